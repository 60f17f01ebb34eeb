// The game end's figures and the entry into the ranking: the net hit rate and average as the
// summary shows them, where a result enters, what moves down, what is stored, and when the
// file is written or left alone.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "results_fixture.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

namespace fs = std::filesystem;

struct RateCase {
  const char* what;
  int32_t score;
  int16_t hits, misses, appeared;
  const char* rateText;
  float average;
};

// The second summary line is "命中率 <rate>%  平均   <average>".
TEST(GameEndFigures, RateAndAverageAreRoundedDownAsTheSummaryShowsThem) {
  const RateCase cases[] = {
      {"29 of 100: single precision gives exactly 29", 2900, 29, 0, 100, "29", 100},
      {"57 of 100: likewise 57, not 56", 5700, 57, 0, 100, "57", 100},
      {"net 9 of 20", 850, 12, 3, 20, "45", 70},  // 850 / 12 = 70.8
      {"more misses than hits", -100, 10, 22, 100, "-12", -10},
      {"a negative rate rounds down, away from zero", 0, 1, 2, 3, "-34", 0},
      {"two of three", 150, 2, 0, 3, "66", 75},
      {"a negative average rounds down too", -101, 2, 0, 2, "100", -51},
      {"no hits: the average is 0", -250, 0, 5, 7, "-72", 0},
      {"no mole appeared: the rate is 0", -100, 0, 2, 0, "0", 0},
      {"nothing at all", 0, 0, 0, 0, "0", 0},
  };
  for (const RateCase& c : cases) {
    FormRig rig;
    rig.Load();
    rig.canvasText.ClearLines();
    rig.EndGameWith(c.score, c.hits, c.misses, c.appeared);
    EXPECT_EQ(rig.state().RateText, c.rateText) << c.what;
    EXPECT_EQ(rig.state().AvgPerHit, c.average) << c.what;
    ASSERT_GE(rig.canvasText.lines.size(), 2u) << c.what;
    EXPECT_EQ(rig.canvasText.lines[0].text, "合計    " + NumberItem(c.appeared) + " 命中   " +
                                                NumberItem(c.hits - c.misses) + "  ミス    " + NumberItem(c.misses))
        << c.what;
    EXPECT_EQ(rig.canvasText.lines[1].text,
              std::string("命中率 ") + c.rateText + "%  平均   " + NumberItem(static_cast<int>(c.average)))
        << c.what;
  }
}

struct EntryCase {
  const char* what;
  bool stored;  // the twenty-place ranking of results_fixture.h is in the file; else no file
  int32_t score;
  int place;  // -1: does not enter
  int16_t storedScore;
  float average;
};

// Each result has 12 hits and 3 misses of 20 moles: rate 45.
TEST(GameEndEntry, WhereAResultEntersAndWhatMovesDown) {
  const EntryCase cases[] = {
      {"an empty ranking takes any positive score at place 1", false, 850, 1, 850, 70},
      {"above place 1", true, 1001, 1, 1001, 83},
      {"between places 1 and 2", true, 999, 2, 999, 83},
      {"equal to place 5 and above place 6: below the equal score", true, 840, 6, 840, 70},
      {"just above place 20", true, 241, 20, 241, 20},
      {"equal to place 20: does not enter", true, 240, -1, 0, 20},
      {"below place 20: does not enter", true, 100, -1, 0, 8},
      {"zero never enters a ranking of zeros", false, 0, -1, 0, 0},
      {"nor does a negative score", false, -50, -1, 0, -5},
      {"beyond 16 bits: compared in full, stored as 32767", true, 40000, 1, 32767, 3333},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    FormRig rig;
    std::vector<StoredResult> before(21, StoredResult{0, 0, 0, 0, 0});
    if (c.stored) {
      WriteBytes(rig.RankPath(), StoredRankingBytes());
      for (int i = 1; i <= 20; ++i) before[static_cast<size_t>(i)] = StoredPlace(i);
    }
    rig.Load();
    rig.canvasText.ClearLines();
    rig.EndGameWith(c.score, 12, 3, 20);

    std::vector<StoredResult> after = before;
    if (c.place > 0) {
      after.erase(after.begin() + 20);
      after.insert(after.begin() + c.place, StoredResult{c.storedScore, 12, 3, c.average, 45});
    }
    const RankTable& t = rig.f().RankTable_;
    for (int i = 0; i <= 20; ++i) {
      const StoredResult& e = after[static_cast<size_t>(i)];
      EXPECT_EQ(t.RScore[i], e.score) << "place " << i;
      EXPECT_EQ(t.RHits[i], e.hits) << "place " << i;
      EXPECT_EQ(t.RMisses[i], e.misses) << "place " << i;
      EXPECT_EQ(t.RAvg[i], e.avg) << "place " << i;
      EXPECT_EQ(t.RRate[i], e.rate) << "place " << i;
    }

    // The ranking lines: 20 of them after the two summary lines, the new place in yellow.
    ASSERT_EQ(rig.canvasText.lines.size(), 25u);
    for (int i = 1; i <= 20; ++i) {
      const PrintedLine& line = rig.canvasText.lines[static_cast<size_t>(1 + i)];
      EXPECT_EQ(line.colour, i == c.place ? (Rgb{255, 255, 0}) : (Rgb{255, 255, 255})) << "place " << i;
    }

    if (c.place > 0) {
      const std::vector<uint8_t> file = ReadBytes(rig.RankPath());
      ASSERT_EQ(file.size(), kRankRecordBytes);
      for (int i = 1; i <= 20; ++i) {
        const StoredResult& e = after[static_cast<size_t>(i)];
        const size_t n = static_cast<size_t>(i);
        EXPECT_EQ(FileInt16(file, 2 * n), e.score) << "file place " << i;
        EXPECT_EQ(FileFloat(file, 42 + 4 * n), e.rate) << "file place " << i;
        EXPECT_EQ(FileInt16(file, 126 + 2 * n), e.hits) << "file place " << i;
        EXPECT_EQ(FileInt16(file, 168 + 2 * n), e.misses) << "file place " << i;
        EXPECT_EQ(FileFloat(file, 210 + 4 * n), e.avg) << "file place " << i;
      }
    } else if (c.stored) {
      EXPECT_EQ(ReadBytes(rig.RankPath()), StoredRankingBytes());
    } else {
      EXPECT_FALSE(fs::exists(rig.RankPath()));
    }
  }
}

// A result that does not enter leaves the very same file: same bytes, same inode, same time.
TEST(GameEndEntry, AResultThatDoesNotEnterLeavesTheFileAlone) {
  FormRig rig;
  WriteBytes(rig.RankPath(), StoredRankingBytes());
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(rig.RankPath(), old);
  struct stat before {};
  ASSERT_EQ(::stat(rig.RankPath().c_str(), &before), 0);
  rig.Load();
  rig.EndGameWith(239, 12, 3, 20);
  struct stat after {};
  ASSERT_EQ(::stat(rig.RankPath().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadBytes(rig.RankPath()), StoredRankingBytes());
  EXPECT_EQ(fs::last_write_time(rig.RankPath()), old);
  // Nothing was left beside it either.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(rig.folder.Path())) ++entries;
  EXPECT_EQ(entries, 1);
}

// Place 1 takes the game's two series (elements 1 to 405), which the game never fills, into
// the ranking: zeros over whatever the file held. Other places leave them alone.
TEST(GameEndEntry, PlaceOneStoresTheGamesEmptySeries) {
  for (int place : {1, 2}) {
    SCOPED_TRACE("place " + std::to_string(place));
    FormRig rig;
    // The stored series carry marks, element 0 among them, which the game end never touches.
    // They are in the file, since the game end enters its result into the ranking as the file
    // holds it.
    std::vector<uint8_t> stored = StoredRankingBytes();
    auto putFloat = [&stored](size_t at, float value) { std::memcpy(&stored[at], &value, 4); };
    for (size_t i = 0; i <= 405; ++i) {
      putFloat(294 + 4 * i, static_cast<float>(i) + 0.5f);    // RSeriesX(i)
      putFloat(1918 + 4 * i, -static_cast<float>(i) - 1.0f);  // RSeriesY(i)
    }
    WriteBytes(rig.RankPath(), stored);
    rig.Load();
    Form1& f = rig.f();
    ASSERT_EQ(f.RankTable_.RSeriesX[405], 405.5f);
    rig.EndGameWith(place == 1 ? 5000 : 999, 12, 3, 20);
    const RankTable& t = f.RankTable_;
    const std::vector<uint8_t> file = ReadBytes(rig.RankPath());
    EXPECT_EQ(t.RSeriesX[0], 0.5f);
    EXPECT_EQ(t.RSeriesY[0], -1.0f);
    EXPECT_EQ(FileFloat(file, 294), 0.5f);
    for (int i = 1; i <= 405; ++i) {
      const float x = place == 1 ? 0.0f : static_cast<float>(i) + 0.5f;
      const float y = place == 1 ? 0.0f : -static_cast<float>(i) - 1.0f;
      ASSERT_EQ(t.RSeriesX[i], x) << i;
      ASSERT_EQ(t.RSeriesY[i], y) << i;
      ASSERT_EQ(FileFloat(file, 294 + 4 * static_cast<size_t>(i)), x) << i;
      ASSERT_EQ(FileFloat(file, 1918 + 4 * static_cast<size_t>(i)), y) << i;
    }
  }
}

}  // namespace
}  // namespace tolvek::testing
