// Whole games through the real tolvek-replay, compared line by line with checked-in output.
// mole_life and two_games were reasoned out from the game's rules (golden/write_hand_goldens.py);
// random_long was produced by the runner and reviewed, and shows where a change alters play.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/replay/replay_program.h"

namespace tolvek::replay::testing {
namespace {

const std::filesystem::path kGolden = std::filesystem::path(TOLVEK_SOURCE_DIR) / "tests/replay/golden";

// The expected outputs are kept gzipped (each game is 2001 frames of ten lines).
std::string ReadGzip(const std::filesystem::path& path) {
  std::string text;
  FILE* in = popen(("gzip -dc " + Quote(path.string())).c_str(), "r");
  if (in == nullptr) return text;
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
  EXPECT_EQ(pclose(in), 0) << "gzip -dc " << path;
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Names the first line that differs instead of printing two files of 20000 lines each.
::testing::AssertionResult SameLines(const std::string& got, const std::string& expected) {
  const auto g = Lines(got), e = Lines(expected);
  for (size_t i = 0; i < std::max(g.size(), e.size()); ++i) {
    const std::string gl = i < g.size() ? g[i] : "<no more lines>";
    const std::string el = i < e.size() ? e[i] : "<no more lines>";
    if (gl != el)
      return ::testing::AssertionFailure() << "line " << i + 1 << "\n  expected: " << el << "\n  got:      " << gl;
  }
  if (!got.empty() && got.back() != '\n') return ::testing::AssertionFailure() << "the output does not end a line";
  return ::testing::AssertionSuccess();
}

struct Golden {
  const char* name;
  const char* table;  // nullptr: no --table
  friend void PrintTo(const Golden& g, std::ostream* os) { *os << g.name; }
};

class GoldenReplay : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenReplay, PrintsTheCheckedInFrames) {
  const Golden g = GetParam();
  std::string args;
  if (g.table != nullptr) args += "--table " + Quote((kGolden / g.table).string()) + " ";
  args += Quote((kGolden / (std::string(g.name) + ".txt")).string());
  const Ran ran = RunReplay(args);
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.err, "");
  const std::string expected = ReadGzip(kGolden / (std::string(g.name) + ".expected.gz"));
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(SameLines(ran.out, expected));
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenReplay,
                         ::testing::Values(Golden{"mole_life", nullptr}, Golden{"two_games", "two_games_table.dat"},
                                           Golden{"random_long", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// The game end enters the result and saves the ranking; in a replay that save goes to a scratch
// folder that is gone afterwards. The table given with --table and its folder stay as they were.
TEST(ReplayRanking, NeverWritesTheTableFileOrLeavesScratchFiles) {
  TempFolder folder, tmp;
  const std::string original = ReadFile(kGolden / "two_games_table.dat");
  const auto table = folder.Write("Tolvek.DAT", original);
  const Ran ran = RunReplay("--table " + Quote(table) + " " + Quote((kGolden / "two_games.txt").string()),
                            "TMPDIR=" + Quote(tmp.Path()) + " ");
  ASSERT_EQ(ran.status, 0) << ran.err;
  ASSERT_NE(ran.out.find("Rank=3"), std::string::npos);  // the second game did enter the ranking
  EXPECT_EQ(ReadFile(table), original);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++files;
  EXPECT_EQ(files, 1);
  EXPECT_TRUE(std::filesystem::is_empty(tmp.Path())) << "the scratch folder was left behind";
}

}  // namespace
}  // namespace tolvek::replay::testing
