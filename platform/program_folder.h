#pragma once
// The folder of the running program file, so data files are found beside it whatever the
// working directory. ProgramFile("\\SE03.wav") follows the old convention of names that begin
// with a backslash and turns it into a path inside that folder.
#include <string>

namespace tolvek {

std::string ProgramFolder();
std::string ProgramFile(const std::string& backslashName);

}  // namespace tolvek
