// A bad script or command line: tolvek-replay exits with 2 and says what and where in one
// stderr line.
#include <gtest/gtest.h>

#include <string>

#include "tests/replay/replay_program.h"

namespace tolvek::replay::testing {
namespace {

// A game in which no mole ever comes out draws once per hole per frame.
std::string QuietGameDraws() {
  // With 9 holes and 2001 frames this is 9 * 2001 = 18009 values, which is the count the
  // EmptyQueueInTheSecondGame case expects.
  std::string draws = "draws";
  for (int i = 0; i < 9 * 2001; ++i) draws += " 0.5";
  return draws + "\n";
}

// `line` is the 1-based script line that the message must name, and `says` is a piece of text that
// the message must contain.
struct Fault {
  const char* name;
  std::string script;
  int line;
  std::string says;
  // gtest prints the case name instead of the struct's raw bytes.
  friend void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
};

class ScriptFaults : public ::testing::TestWithParam<Fault> {};

// Every fault must give exit status 2 and exactly one stderr line.
TEST_P(ScriptFaults, ExitWithTwoAndOneLineNamingTheLine) {
  const Fault& f = GetParam();
  TempFolder folder;
  const auto script = folder.Write("script.txt", f.script);
  const Ran ran = RunReplay(Quote(script));
  EXPECT_EQ(ran.status, 2);
  const auto lines = ran.ErrLines();
  ASSERT_EQ(lines.size(), 1u) << ran.err;
  // rfind with position 0 only matches at the start, so this checks that the line begins with
  // "tolvek-replay: <path>:<line>: ".
  EXPECT_EQ(lines[0].rfind("tolvek-replay: " + script + ":" + std::to_string(f.line) + ": ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(f.says), std::string::npos) << lines[0];
  // The HugeWord case has a 3,000,000-byte word, so this bound only holds if the message quotes a
  // short piece of the script.
  EXPECT_LT(lines[0].size(), 400u) << "the error line quotes too much of the script";
  // The cast to unsigned char keeps bytes of 0x80 and above from turning negative and being
  // counted as control bytes, so only unescaped bytes below 0x20 fail the check.
  for (char c : lines[0]) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << "a control byte in the error line";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptFaults,
    ::testing::Values(Fault{"UnknownStatement", "game\n# fine so far\nkey 3 5\n", 3, "unknown statement 'key'"},
                      Fault{"HoleTen", "game\nkeys 3 5 10\n", 2, "hole 10 is not a hole"},
                      Fault{"HoleZero", "game\nkeys 3 0\n", 2, "hole 0 is not a hole"},
                      Fault{"NoHoles", "game\nkeys 3\n", 2, "keys needs a frame range and at least one hole"},
                      Fault{"ValueOne", "draws 0.5 1.0 0.25\n", 1, "draw value 1.0 is not in [0, 1)"},
                      Fault{"NegativeValue", "draws -0.5\n", 1, "draw value -0.5 is not in [0, 1)"},
                      Fault{"NotANumber", "draws 0.5x\n", 1, "draw value '0.5x' is not a number"},
                      Fault{"NotASingle", "\n\ndraws 0.1\n", 3, "0.1 is not an exact single-precision number"},
                      Fault{"NoValues", "draws   # nothing\n", 1, "draws needs at least one value"},
                      Fault{"KeysBeforeAnyGame", "draws 0.5\nkeys 1-5 5\ngame\n", 2, "keys before any game"},
                      Fault{"RangeBackwards", "game\nkeys 9-3 1\n", 2,
                            "bad frame range '9-3': it ends before it starts"},
                      Fault{"FrameZero", "game\nkeys 0 1\n", 2, "bad frame range '0'"},
                      Fault{"RangeOpen", "game\nkeys 4- 1\n", 2, "bad frame range '4-'"},
                      Fault{"PastTheLastFrame", "game\nkeys 2000-2002 1\n", 2, "a game has 2001 frames"},
                      Fault{"GameWithValue", "game 2\n", 1, "game takes nothing after it"},
                      // The queue runs dry in the third hole's draw of frame 1: 2 values were drawn.
                      Fault{"EmptyQueue", "draws 0.5 0.5\ngame\n", 2,
                            "random queue is empty when frame 1 of this game draws (2 values"},
                      // The first game takes exactly its 18009 values; the second finds none.
                      Fault{"EmptyQueueInTheSecondGame", "game\n" + QuietGameDraws() + "game\n", 3,
                            "frame 1 of this game draws (18009 values drawn in all)"},
                      // Script bytes in the message: control bytes escaped, at most 80 of them quoted.
                      Fault{"EscapeSequence", "game\n\x1b[31mkeys 1 2\n", 2, "unknown statement '\\x1B[31mkeys'"},
                      Fault{"NulInAWord", std::string("game\nke\0ys 1 2\n", 14), 2, "unknown statement 'ke\\x00ys'"},
                      Fault{"BellInAHole", "game\nkeys 1 \a\n", 2, "hole \\x07 is not a hole"},
                      Fault{"HugeWord", "game\n" + std::string(3000000, 'k') + "\n", 2,
                            "unknown statement '" + std::string(80, 'k') + "...' (the statements"},
                      Fault{"HugeDrawValue", "draws 0." + std::string(500, '5') + "x\n", 1,
                            "draw value '0." + std::string(78, '5') + "...' is not a number"}),
    [](const auto& info) { return std::string(info.param.name); });

// `args` go to the shell as they are, so the paths in them are already quoted.
struct BadCall {
  const char* name;
  std::string args;
  const char* says;
  friend void PrintTo(const BadCall& b, std::ostream* os) { *os << b.name; }
};

class CommandLineFaults : public ::testing::TestWithParam<BadCall> {};

// A bad command line must also write nothing to stdout.
TEST_P(CommandLineFaults, ExitWithTwoAndOneLine) {
  const Ran ran = RunReplay(GetParam().args);
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.out, "");
  const auto lines = ran.ErrLines();
  ASSERT_EQ(lines.size(), 1u) << ran.err;
  EXPECT_NE(lines[0].find(GetParam().says), std::string::npos) << lines[0];
}

// A valid script, so that in each case only the option or argument under test is wrong.
const std::string kScript = std::string(TOLVEK_SOURCE_DIR) + "/tests/replay/golden/mole_life.txt";

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineFaults,
    ::testing::Values(
        BadCall{"NoScript", "", "no script given"},
        BadCall{"TwoScripts", Quote(kScript) + " " + Quote(kScript), "expected one script"},
        BadCall{"UnknownOption", "--tabel x " + Quote(kScript), "unknown option --tabel"},
        BadCall{"TableWithoutFile", "--table", "--table needs a file"},
        BadCall{"MissingScript", "/nonexistent/script.txt", "/nonexistent/script.txt: cannot read the script"},
        BadCall{"MissingTable", "--table /nonexistent/Tolvek.DAT " + Quote(kScript),
                "/nonexistent/Tolvek.DAT: cannot read the ranking table"},
        BadCall{"TableIsAFolder", "--table /tmp " + Quote(kScript), "/tmp: cannot read the ranking table"},
        // Endless devices are refused before a byte is read, not read whole.
        BadCall{"TableIsEndless", "--table /dev/zero " + Quote(kScript),
                "/dev/zero: cannot read the ranking table (it is not a regular file)"},
        BadCall{"TableIsRandom", "--table /dev/urandom " + Quote(kScript),
                "/dev/urandom: cannot read the ranking table (it is not a regular file)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvek::replay::testing
