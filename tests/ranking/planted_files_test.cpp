// Two players share a group-writable game folder (mode 2775). One of them plants links, FIFOs
// and guessed names where the other's game will write at its end. The player's game must
// neither follow nor wait: the player's own files stay untouched, the result is saved or kept
// in memory with one line, and each game end is over within seconds.
//
// The players are two throw-away user ids in one group, taken by forked children of this
// test, so it needs root; as anyone else it is skipped.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "doubles/temp_folder.h"
#include "file_bytes.h"
#include "ranking/game_result.h"
#include "ranking/rank_file.h"
#include "ranking/recording_folder.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using testing::Entries;
using testing::ReadBytes;

constexpr uid_t kPlayer = 47101;
constexpr uid_t kOther = 47102;
constexpr gid_t kGroup = 47100;
constexpr int kSecondsAllowed = 10;

// What a child reports through its exit status.
constexpr int kSaved = 1;         // the ranking (or the recording) was saved
constexpr int kKept = 2;          // the result is kept in memory (the red notice shows)
constexpr int kTimedOut = -2;     // it did not finish in time
constexpr int kChildFailed = -1;  // it crashed or could not become the user

// Runs `steps` in a child as `uid` of the shared group, with umask 022 like a usual login, and
// its stderr in `log`. The child is killed after kSecondsAllowed: a hang is a failure.
int RunAs(uid_t uid, const std::string& log, const std::function<int()>& steps) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(kSecondsAllowed);
    if (!log.empty() && std::freopen(log.c_str(), "w", stderr) == nullptr) ::_exit(101);
    const gid_t groups[] = {kGroup};
    if (::setgroups(1, groups) != 0 || ::setresgid(kGroup, kGroup, kGroup) != 0 || ::setresuid(uid, uid, uid) != 0)
      ::_exit(100);
    ::umask(022);
    const int outcome = steps();
    std::fflush(stderr);
    ::_exit(outcome);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return kChildFailed;
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? kTimedOut : kChildFailed;
  return WEXITSTATUS(status) >= 100 ? kChildFailed : WEXITSTATUS(status);
}

std::string Text(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A game end of the player: the ranking read at start-up, a result of 500 entered and saved.
int PlayerGameEnd(const std::string& rankPath) {
  RankFile file(rankPath);
  RankFile::Merged merged = file.SaveMerged(file.Read(), [](RankTable& t) {
    const int place = FindPlace(t, 500);
    if (place > 0) EnterResult(t, place, 500, "50", 10.0f, 5, 1);
    return place;
  });
  if (merged.place <= 0) return 99;
  return (merged.saved ? kSaved : 0) | (file.HoldsUnsaved() ? kKept : 0);
}

Recording ARecording() {
  Recording r;
  r.programVersion = "1.3.0";
  r.time = RecordingTime{2026, 12, 13, 3, 15, 2};
  r.figures.code = "01234045061020002301";
  r.masks.assign(kRecordedFrames, 0);
  return r;
}

int PlayerRecords(const std::string& folder) { return SaveRecording(folder, ARecording()) ? kSaved : 0; }

class PlantedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two players";
    // /tmp/tolvek-XXXX/{shared (2775, the group's), home (the player's own, 0700)}
    ::chmod(base_.Path().c_str(), 0755);
    fs::create_directory(Shared());
    ASSERT_EQ(::chown(Shared().c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(Shared().c_str(), 02775), 0);
    fs::create_directories(Home() + "/Documents");
    WriteAs(Home() + "/メモ.txt", "the player's own notes\n");
    ASSERT_EQ(::chmod((Home() + "/メモ.txt").c_str(), 0600), 0);
    for (const std::string& p : {Home(), Home() + "/Documents", Home() + "/メモ.txt"})
      ASSERT_EQ(::chown(p.c_str(), kPlayer, kPlayer), 0);
    ASSERT_EQ(::chmod(Home().c_str(), 0700), 0);
  }

  static void WriteAs(const std::string& path, const std::string& text) {
    testing::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string Shared() const { return base_.File("shared"); }
  std::string Home() const { return base_.File("home"); }
  std::string Log() const { return base_.File("player.log"); }
  std::string Memo() const { return Home() + "/メモ.txt"; }

  // The other player plants something, as that user, in the shared folder.
  void Plant(const std::function<void()>& plant) {
    ASSERT_EQ(RunAs(kOther, "",
                    [&] {
                      plant();
                      return 0;
                    }),
              0);
  }

  doubles::TempFolder base_;
};

// Each thing planted before the player's game end, and what the player's game must do.
TEST_F(PlantedFiles, NothingPlantedRedirectsOrBlocksTheRanking) {
  struct Case {
    const char* name;
    std::function<void(const std::string& shared, const std::string& memo)> plant;
    int outcome;            // kSaved or kKept
    const char* saidAbout;  // a word the player's one stderr line has, or null for none
  };
  const Case cases[] = {
      {"Tolvek.DAT: a link to the player's notes",
       [](const std::string& s, const std::string& memo) { fs::create_symlink(memo, s + "/Tolvek.DAT"); }, kKept,
       "symbolic link of another user"},
      {"Tolvek.DAT: a FIFO",
       [](const std::string& s, const std::string&) { ::mkfifo((s + "/Tolvek.DAT").c_str(), 0666); }, kKept,
       "not a regular file"},
      {"the lock: a link to the player's notes",
       [](const std::string& s, const std::string& memo) { fs::create_symlink(memo, s + "/Tolvek.DAT.lock"); }, kKept,
       "symbolic link of another user"},
      {"the lock: a FIFO",
       [](const std::string& s, const std::string&) { ::mkfifo((s + "/Tolvek.DAT.lock").c_str(), 0666); }, kKept,
       "not a regular file"},
      {"the .bak: a link to the player's notes",
       [](const std::string& s, const std::string& memo) { fs::create_symlink(memo, s + "/Tolvek.DAT.bak"); }, kSaved,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Shared());  // a fresh shared folder and home for each case
    fs::remove_all(Home());
    SetUp();
    // The ranking a first game of the player left (so there is an old file to keep as .bak).
    ASSERT_EQ(RunAs(kPlayer, "", [&] { return RankFile(Shared() + "/Tolvek.DAT").Write(RankTable{}) ? 0 : 1; }), 0);
    if (std::string(c.name).rfind("Tolvek.DAT:", 0) == 0) fs::remove(Shared() + "/Tolvek.DAT");
    Plant([&] { c.plant(Shared(), Memo()); });
    const std::string memoBefore = Text(Memo());
    const auto homeBefore = Entries(Home());

    const auto start = std::chrono::steady_clock::now();
    const int outcome = RunAs(kPlayer, Log(), [&] { return PlayerGameEnd(Shared() + "/Tolvek.DAT"); });
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string log = Text(Log());

    EXPECT_EQ(outcome, c.outcome) << log;
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(Text(Memo()), memoBefore) << "the player's notes were written";
    EXPECT_EQ(Entries(Home()), homeBefore) << "files were made beside the player's notes";
    if (c.saidAbout == nullptr) {
      EXPECT_EQ(log, "");
    } else {
      EXPECT_NE(log.find(c.saidAbout), std::string::npos) << log;
      EXPECT_NE(log.find("kept in memory only"), std::string::npos) << log;
      EXPECT_LE(Lines(log), 2) << log;  // the read's line (if the file itself was planted) and the save's
    }
  }
}

// The other player fills the folder with the temporary names a save of the player's next game
// would have used ("<name>.tmp.<pid>.<n>" for the counters saves used to count with): the save
// still goes through.
TEST_F(PlantedFiles, GuessedTemporaryNamesDoNotStopTheSave) {
  ASSERT_EQ(RunAs(kPlayer, "", [&] { return RankFile(Shared() + "/Tolvek.DAT").Write(RankTable{}) ? 0 : 1; }), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t player = ::fork();
  if (player == 0) {
    char go = 0;
    ::close(ready[1]);
    if (::read(ready[0], &go, 1) != 1) ::_exit(100);
    ::_exit(RunAs(kPlayer, Log(), [&] { return PlayerGameEnd(Shared() + "/Tolvek.DAT"); }));
  }
  ::close(ready[0]);
  // The player's game runs in a grandchild whose pid is at most a few above the child's.
  Plant([&] {
    for (pid_t pid = player; pid < player + 8; ++pid)
      for (unsigned n : {0u, 1u, 2u, 1u << 20, (1u << 20) + 1, 1u << 24, (1u << 24) + 1}) {
        const std::string prefix = Shared() + "/Tolvek.DAT.tmp." + std::to_string(pid) + "." + std::to_string(n);
        ::close(::open(prefix.c_str(), O_CREAT | O_WRONLY, 0644));
      }
    ::mkfifo((Shared() + "/Tolvek.DAT.tmp.fifo").c_str(), 0666);
  });
  ASSERT_EQ(::write(ready[1], "g", 1), 1);
  ::close(ready[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(player, &status, 0), player);
  const std::string log = Text(Log());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kSaved) << log;
  EXPECT_EQ(log, "");
  EXPECT_EQ(RankFile(Shared() + "/Tolvek.DAT").Read().RScore[1], 500);
}

// Recordings: a planted "recordings" link is not followed (the player's Documents stay as they
// were); links and FIFOs under the names temporary recordings used to have do not catch the
// recording.
TEST_F(PlantedFiles, NothingPlantedCatchesARecording) {
  const std::string folder = Shared() + "/recordings";
  {
    SCOPED_TRACE("recordings: a link to the player's Documents");
    Plant([&] { fs::create_symlink(Home() + "/Documents", folder); });
    EXPECT_EQ(RunAs(kPlayer, Log(), [&] { return PlayerRecords(folder); }), 0);
    const std::string log = Text(Log());
    EXPECT_EQ(Lines(log), 1) << log;
    EXPECT_NE(log.find("symbolic link of another user"), std::string::npos) << log;
    EXPECT_TRUE(Entries(Home() + "/Documents").empty());
    fs::remove(folder);
  }
  {
    SCOPED_TRACE("names temporary recordings used to take");
    // The other player made the folder (a group-shared one) and fills it with traps for the
    // player's next game end.
    Plant([&] {
      fs::create_directory(folder);
      ::chmod(folder.c_str(), 02775);
      for (pid_t pid = ::getpid() - 20; pid < ::getpid() + 200; ++pid) {
        const std::string name = folder + "/.recording.tmp." + std::to_string(pid);
        if (pid % 2 == 0) {
          ::mkfifo(name.c_str(), 0666);
        } else {
          ::symlink(Memo().c_str(), name.c_str());
        }
      }
    });
    const std::string memoBefore = Text(Memo());
    const int outcome = RunAs(kPlayer, Log(), [&] {
      const int saved = PlayerRecords(folder);
      PruneRecordings(folder);
      return saved;
    });
    EXPECT_EQ(outcome, kSaved) << Text(Log());
    EXPECT_EQ(Text(Log()), "");
    EXPECT_EQ(Text(Memo()), memoBefore);
    EXPECT_TRUE(fs::is_regular_file(folder + "/20261213-031502-score00000.tlvrec"));
  }
}

// A folder shared by a group: whoever plays first makes "recordings" and the lock, and the
// other player of the group still saves the ranking and records into them.
TEST_F(PlantedFiles, TheSecondPlayerOfAGroupSavesAndRecords) {
  const std::string rank = Shared() + "/Tolvek.DAT";
  const std::string folder = Shared() + "/recordings";
  for (uid_t player : {kOther, kPlayer}) {
    SCOPED_TRACE(player);
    EXPECT_EQ(RunAs(player, Log(),
                    [&] {
                      const int saved = PlayerGameEnd(rank);
                      return (saved & kSaved) != 0 && PlayerRecords(folder) == kSaved ? kSaved : 0;
                    }),
              kSaved)
        << Text(Log());
  }
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07070, 02070) << std::oct << info.st_mode;  // group-writable, group kept
  EXPECT_EQ(info.st_gid, kGroup);
  EXPECT_EQ(Entries(folder).size(), 2u);
}

}  // namespace
}  // namespace tolvek
