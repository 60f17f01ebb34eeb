// The recordings folder: names that sort by time, saving beside the ranking without ever
// replacing a file, failures that only say so, and pruning that keeps every ranked game and
// the newest 100 others.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/file_io.h"
#include "ranking/recording_folder.h"
#include "recording_fixture.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

TEST(RecordingFolder, NamesSortByTimeAndMarkRankedGames) {
  Recording r = SampleRecording();
  EXPECT_EQ(RecordingFileName(r), "20261213-031502-score01234-ranked.tlvrec");
  r.place = 0;
  r.figures.score = -50;
  r.time = RecordingTime{2027, 1, 2, 23, 5, 9};
  EXPECT_EQ(RecordingFileName(r), "20270102-230509-score-0050.tlvrec");
  EXPECT_EQ(RecordingsFolderBeside("/home/p/.local/share/tolvek/Tolvek.DAT"), "/home/p/.local/share/tolvek/recordings");
  EXPECT_EQ(RecordingsFolderBeside("Tolvek.DAT"), "./recordings");

  struct NameCase {
    const char* name;
    bool ours;
    bool ranked;
  };
  for (const NameCase& c : std::vector<NameCase>{
           {"20261213-031502-score01234.tlvrec", true, false},
           {"20261213-031502-score01234-ranked.tlvrec", true, true},
           {"20261213-031502-score-0050.tlvrec", true, false},
           {"20261213-031502-score01234-2.tlvrec", true, false},
           {"20261213-031502-score01234-ranked-3.tlvrec", true, true},
           {"20261213-031502-score.tlvrec", false, false},
           {"20261213-031502-score01234-mine.tlvrec", false, false},
           {"20261213-031502-score01234.tlvrec.bak", false, false},
           {"2026121-031502-score01234.tlvrec", false, false},
           {"notes.txt", false, false},
           {".recording.tmp.123", false, false},
       }) {
    bool ranked = !c.ranked;
    EXPECT_EQ(IsRecordingFileName(c.name, &ranked), c.ours) << c.name;
    if (c.ours) {
      EXPECT_EQ(ranked, c.ranked) << c.name;
    }
  }
}

TEST(RecordingFolder, SavesIntoANewFolderAndNeverOverAFile) {
  TempFolder home;
  const std::string folder = RecordingsFolderBeside(home.Path() + "/Tolvek.DAT");
  const Recording r = SampleRecording();
  const auto first = SaveRecording(folder, r);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, folder + "/20261213-031502-score01234-ranked.tlvrec");
  const auto second = SaveRecording(folder, r);  // a game ending in the same second
  ASSERT_TRUE(second);
  EXPECT_EQ(second->path, folder + "/20261213-031502-score01234-ranked-2.tlvrec");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"20261213-031502-score01234-ranked.tlvrec",
                                                  "20261213-031502-score01234-ranked-2.tlvrec"}));
  const DecodedRecording back = ReadRecordingFile(first->path);
  ASSERT_TRUE(back.recording) << back.reason;
  EXPECT_EQ(back.recording->masks, r.masks);
  // What is handed on (to the score board's copy) is what the file holds.
  EXPECT_EQ(first->bytes, ReadFileBounded(first->path, kRecordingMaxBytes, BeyondLimit::Refuse).bytes);
}

TEST(RecordingFolder, AFolderThatCannotBeWrittenOnlySaysSo) {
  TempFolder home;
  // A file where the folder should be.
  WriteBytes(home.Path() + "/recordings", {1, 2, 3});
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(SaveRecording(home.Path() + "/recordings", SampleRecording()));
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("tolvek: " + home.Path() + "/recordings: cannot make the recordings folder"), std::string::npos)
      << said;

  if (::geteuid() != 0) {  // root writes anywhere
    const std::string locked = home.Path() + "/locked";
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveRecording(locked, SampleRecording()));
    said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("this game is not recorded"), std::string::npos) << said;
    ::chmod(locked.c_str(), 0700);
  }
}

TEST(RecordingFolder, PruningKeepsRankedGamesAndTheNewest100Others) {
  TempFolder folder;
  std::vector<std::string> unranked;
  std::set<std::string> kept;
  // 130 unranked games over several days, written in shuffled order so that only the names
  // can tell their order; 7 ranked games, older than all of them; and files that are not ours.
  for (int i = 0; i < 130; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "202612%02d-%02d%02d00-score%05d%s.tlvrec", 10 + i / 60, (i / 60) % 24, i % 60,
                  (i * 7919) % 3000, i % 13 == 0 ? "-2" : "");
    unranked.push_back(name);
  }
  std::vector<std::string> order = unranked;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (const std::string& n : order) WriteBytes(folder.Path() + "/" + n, {0});
  for (int i = 0; i < 7; ++i) {
    const std::string n = "2026110" + std::to_string(i + 1) + "-120000-score00100-ranked.tlvrec";
    WriteBytes(folder.Path() + "/" + n, {0});
    kept.insert(n);
  }
  for (const char* n : {"notes.txt", "20200101-000000-score00001.tlvrec.bak", "my-best-game.tlvrec"}) {
    WriteBytes(folder.Path() + "/" + n, {0});
    kept.insert(n);
  }
  std::filesystem::create_directory(folder.Path() + "/20200101-000000-score00002.tlvrec");  // a folder: left alone
  kept.insert("20200101-000000-score00002.tlvrec");

  std::sort(unranked.begin(), unranked.end());
  for (size_t i = 30; i < unranked.size(); ++i) kept.insert(unranked[i]);
  const std::vector<std::string> removed = PruneRecordings(folder.Path());
  EXPECT_EQ(removed, std::vector<std::string>(unranked.begin(), unranked.begin() + 30));
  EXPECT_EQ(Names(folder.Path()), kept);

  // Nothing more goes while there are 100 or fewer.
  EXPECT_TRUE(PruneRecordings(folder.Path()).empty());
  EXPECT_EQ(Names(folder.Path()), kept);
}

}  // namespace
}  // namespace tolvek::testing
