// The program folder follows the program file, whatever the working directory: a copy of
// this test program in another folder, started from a third one, finds its own folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/program_folder.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
constexpr const char* kReportVariable = "TOLVEK_PROGRAM_FOLDER_REPORT";

// Run only inside the copied program: writes what it found to the file the parent named.
TEST(ProgramFolderChild, DISABLED_Report) {
  const char* report = std::getenv(kReportVariable);
  ASSERT_NE(report, nullptr);
  std::ofstream(report) << ProgramFolder() << '\n';
}

TEST(ProgramFolder, FollowsTheProgramFileNotTheWorkingDirectory) {
  const fs::path root = fs::temp_directory_path() / ("tolvek_folder_test_" + std::to_string(::getpid()));
  const fs::path gameCopy = root / "copied game";
  const fs::path elsewhere = root / "elsewhere";
  fs::create_directories(gameCopy);
  fs::create_directories(elsewhere);
  const fs::path program = gameCopy / "tolvek_copy";
  fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
  const fs::path report = root / "report.txt";

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(elsewhere.c_str()) != 0) _exit(3);
    if (FILE* quiet = std::freopen("/dev/null", "w", stdout); quiet == nullptr) _exit(5);
    setenv(kReportVariable, report.c_str(), 1);
    execl(program.c_str(), program.c_str(), "--gtest_also_run_disabled_tests",
          "--gtest_filter=ProgramFolderChild.DISABLED_Report", static_cast<char*>(nullptr));
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  std::ifstream in(report);
  std::string folder;
  std::getline(in, folder);
  EXPECT_EQ(fs::canonical(folder), fs::canonical(gameCopy));
  fs::remove_all(root);
}

}  // namespace
}  // namespace tolvek
