#pragma once
// The folder of the running program file, so data files are found beside it whatever the
// working directory.
#include <string>

namespace tolvek {

std::string ProgramFolder();

}  // namespace tolvek
