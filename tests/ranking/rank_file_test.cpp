#include "ranking/rank_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doubles/temp_folder.h"
#include "file_bytes.h"
#include "ranking_fixture.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using testing::Entries;
using testing::FirstDifference;
using testing::FixtureTable;
using testing::HandFixture;
using testing::ReadBytes;
using testing::ScrambledTable;
using testing::WriteBytes;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A fresh folder under the temporary folder, removed with everything in it afterwards.
using ScratchFolder = doubles::TempFolder;

// What is at `path`, in enough detail to see that nothing was changed there.
std::string Snapshot(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) return "missing";
  if (status.type() == fs::file_type::directory) {
    std::string text = "folder:";
    for (const std::string& name : Entries(path)) text += name + "=" + Snapshot(path + "/" + name) + ";";
    return text;
  }
  if (status.type() == fs::file_type::regular) {
    const auto bytes = ReadBytes(path);
    return "file:" + std::string(bytes.begin(), bytes.end());
  }
  return "other:" + std::to_string(static_cast<int>(status.type()));
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The table after a save: the fixture with a new best result.
RankTable NextTable() {
  RankTable t = FixtureTable();
  t.RScore[1] = 900;
  t.RRate[1] = 75.0f;
  return t;
}

TEST(RankFileTest, WrittenFileIsTheHandBuiltRecord) {
  struct Case {
    const char* name;
    std::vector<uint8_t> oldBytes;  // empty: no old file
  };
  const Case cases[] = {
      {"new file", {}},
      {"over a longer old file", std::vector<uint8_t>(25000, 0xAB)},
      {"over a cut-short old file", std::vector<uint8_t>(100, 0xCD)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string path = folder.File("Tolvek.DAT");
    if (!c.oldBytes.empty()) WriteBytes(path, c.oldBytes);
    CaptureStderr();
    const bool saved = RankFile(path).Write(FixtureTable());
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_TRUE(saved);
    const auto written = ReadBytes(path);
    const auto expected = HandFixture(kRankRecordBytes);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "first different byte at "
                                     << (std::mismatch(written.begin(), written.end(), expected.begin()).first -
                                         written.begin());
    // No temporary left; an old file is kept, as it was, as the previous generation.
    if (c.oldBytes.empty()) {
      EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"Tolvek.DAT"});
    } else {
      EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"Tolvek.DAT", "Tolvek.DAT.bak"}));
      EXPECT_TRUE(ReadBytes(path + ".bak") == c.oldBytes);
    }
  }
}

TEST(RankFileTest, WriteThenReadKeepsEveryBit) {
  ScratchFolder folder;
  const std::string path = folder.File("Tolvek.DAT");
  const RankTable original = ScrambledTable();
  ASSERT_TRUE(RankFile(path).Write(original));
  CaptureStderr();
  const RankTable back = RankFile(path).Read();
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(FirstDifference(back, original), "");
}

// Files that are missing, short, long or unreadable: what Read gives, what it says, and whether
// a later save may replace the file.
TEST(RankFileTest, ReadingOddFiles) {
  RankTable first100;  // the fixture's first 100 bytes: all of RScore, RRate(0) to RRate(14)
  first100.RScore[0] = 0x1234;
  first100.RScore[1] = 850;
  first100.RScore[20] = -50;
  first100.RRate[0] = -0.0f;
  first100.RRate[1] = 60.0f;
  RankTable first3541 = FixtureTable();  // the top byte of the last float is missing
  first3541.RSeriesY[405] = std::bit_cast<float>(0x00800000u);

  struct Case {
    const char* name;
    std::function<std::string(const ScratchFolder&)> make;  // returns the path to read
    RankTable expected;
    int stderrLines;
    bool savingRefused;
  };
  const Case cases[] = {
      {"missing", [](const ScratchFolder& f) { return f.File("Tolvek.DAT"); }, RankTable{}, 0, false},
      {"empty",
       [](const ScratchFolder& f) {
         WriteBytes(f.File("Tolvek.DAT"), {});
         return f.File("Tolvek.DAT");
       },
       RankTable{}, 1, false},
      {"100 bytes",
       [](const ScratchFolder& f) {
         WriteBytes(f.File("Tolvek.DAT"), HandFixture(100));
         return f.File("Tolvek.DAT");
       },
       first100, 1, false},
      {"3541 bytes",
       [](const ScratchFolder& f) {
         WriteBytes(f.File("Tolvek.DAT"), HandFixture(3541));
         return f.File("Tolvek.DAT");
       },
       first3541, 1, false},
      {"3542 bytes, the table alone",
       [](const ScratchFolder& f) {
         WriteBytes(f.File("Tolvek.DAT"), HandFixture(3542));
         return f.File("Tolvek.DAT");
       },
       FixtureTable(), 0, false},
      {"25000 bytes with stray bytes after the table",
       [](const ScratchFolder& f) {
         auto bytes = HandFixture(kRankTableBytes);
         bytes.resize(25000, 0xAB);
         WriteBytes(f.File("Tolvek.DAT"), bytes);
         return f.File("Tolvek.DAT");
       },
       FixtureTable(), 0, false},
      {"a folder",
       [](const ScratchFolder& f) {
         fs::create_directory(f.File("Tolvek.DAT"));
         WriteBytes(f.File("Tolvek.DAT/inside"), {1, 2, 3});
         return f.File("Tolvek.DAT");
       },
       RankTable{}, 1, true},
      {"a path through a plain file",
       [](const ScratchFolder& f) {
         WriteBytes(f.File("plain"), {1, 2, 3});
         return f.File("plain/Tolvek.DAT");
       },
       RankTable{}, 1, true},
      {"a pipe, which must not hang the game",
       [](const ScratchFolder& f) {
         EXPECT_EQ(::mkfifo(f.File("Tolvek.DAT").c_str(), 0644), 0);
         return f.File("Tolvek.DAT");
       },
       RankTable{}, 1, true},
      // Reading the start of our own address space fails with EIO: a real I/O error, even as root.
      {"an I/O error", [](const ScratchFolder&) { return std::string("/proc/self/mem"); }, RankTable{}, 1, true},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string path = c.make(folder);
    const std::string before = Snapshot(path);
    const auto entriesBefore = Entries(folder.Path());
    const std::string prefix = "tolvek: " + path + ": ";
    const bool oldFileThere = fs::is_regular_file(path);

    RankFile file(path);
    CaptureStderr();
    const RankTable read = file.Read();
    const std::string readLog = GetCapturedStderr();
    EXPECT_EQ(FirstDifference(read, c.expected), "");
    EXPECT_EQ(Lines(readLog), c.stderrLines) << readLog;
    if (c.stderrLines > 0) {
      EXPECT_EQ(readLog.rfind(prefix, 0), 0u) << readLog;
    }

    CaptureStderr();
    const bool saved = file.Write(NextTable());
    const std::string saveLog = GetCapturedStderr();
    CaptureStderr();
    const RankTable reread = file.Read();
    const std::string rereadLog = GetCapturedStderr();
    if (c.savingRefused) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(Lines(saveLog), 1) << saveLog;
      EXPECT_EQ(saveLog.rfind(prefix, 0), 0u) << saveLog;
      EXPECT_NE(saveLog.find("kept in memory only"), std::string::npos) << saveLog;
      EXPECT_EQ(Snapshot(path), before);
      EXPECT_EQ(Entries(folder.Path()), entriesBefore);
      // The result is not lost for the rest of the run: reading again gives it back.
      EXPECT_EQ(FirstDifference(reread, NextTable()), "");
      EXPECT_EQ(Lines(rereadLog), 0) << rereadLog;  // said once, by the save
    } else {
      EXPECT_TRUE(saved);
      EXPECT_EQ(saveLog, "");
      EXPECT_EQ(ReadBytes(path).size(), kRankRecordBytes);
      if (oldFileThere) {
        EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"Tolvek.DAT", "Tolvek.DAT.bak"}));
        EXPECT_EQ(Snapshot(path + ".bak"), before);
      } else {
        EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"Tolvek.DAT"});
      }
      EXPECT_EQ(FirstDifference(reread, NextTable()), "");
      EXPECT_EQ(rereadLog, "");
    }
  }
}

// Permission bits do not stop root, so the reading is done by a child process that has
// dropped to the unprivileged user "nobody" when the tests run as root.
TEST(RankFileDeathTest, FileWithoutReadPermissionIsNeverOverwritten) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must see this test's scratch folder
  ScratchFolder folder;
  // Anyone may write in the folder, so only the ranking's own rule keeps the file unchanged.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  const std::string path = folder.File("Tolvek.DAT");
  WriteBytes(path, HandFixture(kRankRecordBytes));
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  const std::string before = Snapshot(path);

  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        RankFile file(path);
        const bool zeros = FirstDifference(file.Read(), RankTable{}).empty();
        const bool refused = !file.Write(NextTable());
        ::_exit(zeros && refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      "tolvek: [^\n]*/Tolvek.DAT: cannot read the ranking \\(Permission denied\\)[^\n]*\n"
      "tolvek: [^\n]*/Tolvek.DAT: [^\n]*kept in memory only");
  EXPECT_EQ(Snapshot(path), before);
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"Tolvek.DAT"});
}

// Lowers the largest file this process may write, and puts it back.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // a refused write then fails with EFBIG
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
  bool ok_ = false;
};

// Saves that fail part way: the old file stays as it was, no temporary is left behind, the
// table is kept in memory, and the next save after the trouble is gone succeeds.
TEST(RankFileTest, FailedSavesLeaveTheOldFile) {
  struct Case {
    const char* name;
    std::function<std::string(const ScratchFolder&)> make;  // returns the ranking path
    const char* reason;
    rlim_t fileSizeLimit;  // 0: none
    std::function<void(const ScratchFolder&)> clear;
  };
  const Case cases[] = {
      {"a folder in the way of the rename",
       [](const ScratchFolder& f) {
         fs::create_directory(f.File("Tolvek.DAT"));
         WriteBytes(f.File("Tolvek.DAT/inside"), {1, 2, 3});
         return f.File("Tolvek.DAT");
       },
       "replacing the old file", 0, [](const ScratchFolder& f) { fs::remove_all(f.File("Tolvek.DAT")); }},
      {"the folder is a plain file",
       [](const ScratchFolder& f) {
         WriteBytes(f.File("plain"), {1, 2, 3});
         return f.File("plain/Tolvek.DAT");
       },
       "cannot create a temporary file", 0,
       [](const ScratchFolder& f) {
         fs::remove(f.File("plain"));
         fs::create_directory(f.File("plain"));
       }},
      {"the disk takes only part of the record",
       [](const ScratchFolder& f) {
         WriteBytes(f.File("Tolvek.DAT"), HandFixture(kRankRecordBytes));
         return f.File("Tolvek.DAT");
       },
       "writing", 4096, [](const ScratchFolder&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const std::string path = c.make(folder);
    const std::string before = Snapshot(path);
    const auto entriesBefore = Entries(folder.Path());
    const RankTable table = ScrambledTable();

    RankFile file(path);
    bool saved = true;
    std::string saveLog;
    {
      std::optional<FileSizeLimit> limit;
      if (c.fileSizeLimit != 0) {
        limit.emplace(c.fileSizeLimit);
        ASSERT_TRUE(limit->Ok());
      }
      CaptureStderr();
      saved = file.Write(table);
      saveLog = GetCapturedStderr();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(Lines(saveLog), 1) << saveLog;
    EXPECT_EQ(saveLog.rfind("tolvek: " + path + ": could not save the ranking (" + c.reason, 0), 0u) << saveLog;
    EXPECT_NE(saveLog.find("any old file is left as it was"), std::string::npos) << saveLog;
    EXPECT_EQ(Snapshot(path), before);
    EXPECT_EQ(Entries(folder.Path()), entriesBefore);

    CaptureStderr();
    const RankTable kept = file.Read();
    EXPECT_EQ(Lines(GetCapturedStderr()), 0);  // said once, by the save
    EXPECT_EQ(FirstDifference(kept, table), "");

    c.clear(folder);
    EXPECT_TRUE(file.Write(table));
    CaptureStderr();
    const RankTable reread = file.Read();
    EXPECT_EQ(GetCapturedStderr(), "");  // from the file again, not the memory
    EXPECT_EQ(FirstDifference(reread, table), "");
  }
}

// The closest thing to a save whose rename fails over a real old file: the old file is marked
// immutable, which refuses the rename even to root. Needs a file system and rights that allow
// the mark; skipped where they do not.
TEST(RankFileTest, RenameRefusedOverImmutableOldFileLeavesItIntact) {
  ScratchFolder folder;
  const std::string path = folder.File("Tolvek.DAT");
  WriteBytes(path, HandFixture(kRankRecordBytes));
  auto setImmutable = [&path](bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
  };
  if (!setImmutable(true)) GTEST_SKIP() << "cannot mark a file immutable here";
  struct Unmark {
    std::function<bool(bool)> set;
    ~Unmark() { set(false); }
  } unmark{setImmutable};

  RankFile file(path);
  CaptureStderr();
  const bool saved = file.Write(ScrambledTable());
  const std::string log = GetCapturedStderr();
  EXPECT_FALSE(saved);
  EXPECT_EQ(log.rfind("tolvek: " + path + ": could not save the ranking (replacing the old file", 0), 0u) << log;
  EXPECT_TRUE(ReadBytes(path) == HandFixture(kRankRecordBytes));
  EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"Tolvek.DAT"});
}

}  // namespace
}  // namespace tolvek
