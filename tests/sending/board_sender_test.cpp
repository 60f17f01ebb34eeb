// The sender on its own thread against servers on this machine: boards that cannot be reached,
// are slow, answer garbage or send the request round in circles leave the game waiting in
// unsent/; the real tolvek-board takes games, refuses damaged ones into refused/ with its
// reason, deals seeds, and takes what waited once it is up again. Quitting while a game is
// on its way loses nothing.
#include "sending/board_sender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "sending/unsent_files.h"
#include "tests/board/board_games.h"
#include "tests/sending/local_servers.h"

namespace tolvek::testing {
namespace {

namespace fs = std::filesystem;
using Outcome = SendReport::Outcome;
using doubles::TempFolder;

// A board's answer to a posted game, used as the 201 body by the scripted servers.
constexpr const char* kEntry = R"({"id": 1, "place": 2, "placeOnBoard": 1, "dealtSeed": false})";

// A player's home in a temporary folder, with the recordings folder in it. Every test builds its
// sender from this through Setup.
struct Player {
  TempFolder home{"tolvek-sender"};
  std::string recordings = home.Path() + "/recordings";
  // Counts calls of the wake callback that Setup hands the sender.
  std::atomic<int> wakes{0};

  Player() { fs::create_directory(recordings); }
  // A finished game's recording as the game saves it (game `n` of the board's tests): the
  // file, and the bytes it wrote there.
  SavedRecording Finished(int n, const std::string& name) const {
    const std::string path = recordings + "/" + name;
    const std::string bytes = RecordedGame(n);
    // The file on disk is written before the SavedRecording is returned, so a later call with the
    // same name replaces it while this returned copy of the bytes stays as it was.
    std::ofstream(path, std::ios::binary) << bytes;
    return {.path = path, .bytes = {bytes.begin(), bytes.end()}};
  }
  // The 60000 ms back-off is what makes the stderr line read "sent again in 1 min". A test that
  // needs retries within its run sets its own shorter list.
  SenderSetup Setup(const std::string& board, RequestLimits limits = {}) {
    return SenderSetup{.board = board,
                       .name = "Ann",
                       .recordingsFolder = recordings,
                       .limits = limits,
                       .backOffMs = {60000},
                       .wake = [this] { ++wakes; }};
  }
  // The games still waiting in the recordings folder's unsent/ folder.
  std::vector<std::string> Waiting() const { return UnsentRecordings(recordings); }
};

// The reports of `sender` once `count` have come.
std::vector<SendReport> Reports(BoardSender& sender, size_t count, int32_t ms = 20000) {
  // Reports are drained with TakeReports on each poll and gathered here, so none is lost between
  // polls. On timeout the caller gets fewer than `count` and its size check fails.
  std::vector<SendReport> all;
  WaitFor(
      [&] {
        for (SendReport& r : sender.TakeReports()) all.push_back(std::move(r));
        return all.size() >= count;
      },
      ms);
  return all;
}

TEST(BoardSender, BoardsThatDoNotTakeTheGameLeaveItWaiting) {
  // The scripted server answers every request with these same bytes, so following this 307 only
  // ever gets the same 307 again.
  const std::string loop = ScriptedServer::Reply(307, "", "Location: /api/games?name=Ann\r\n");
  struct Case {
    const char* name;
    std::string answer;  // the scripted server's; empty: a port nothing listens on
    int32_t delayMs;
    std::string scheme;
    Outcome outcome;
    const char* reason;
  };
  const Case cases[] = {
      {"refusing connections", "", 0, "http", Outcome::Unreachable, "unreachable"},
      {"slower than the time limit", ScriptedServer::Reply(201, kEntry), 5000, "http", Outcome::Unreachable,
       "unreachable"},
      {"garbage instead of HTTP", "garbage\r\ngarbage\r\n\r\n", 0, "http", Outcome::Garbage, "not a board's"},
      {"a page that is not JSON", ScriptedServer::Reply(200, "<html>welcome</html>"), 0, "http", Outcome::Garbage,
       "not a board's"},
      {"a redirect loop", loop, 0, "http", Outcome::Garbage, "redirect loop"},
      {"an answer longer than 64 KiB", ScriptedServer::Reply(201, std::string(70000, ' ') + kEntry), 0, "http",
       Outcome::Garbage, "longer than"},
      {"busy", ScriptedServer::Reply(503, R"({"error": "The board is busy."})"), 0, "http", Outcome::Busy, "503"},
      {"too many games at once", ScriptedServer::Reply(429, R"({"error": "Too many."})"), 0, "http", Outcome::Busy,
       "429"},
      {"not http(s)", ScriptedServer::Reply(201, kEntry), 0, "ftp", Outcome::Unreachable, "unreachable"},
      // Only the board's own JSON refusal gives a game up: a proxy's or a portal's 4xx is not one.
      {"a proxy's HTML 403",
       "HTTP/1.1 403 Forbidden\r\nContent-Type: text/html\r\nContent-Length: 22\r\nConnection: close\r\n\r\n"
       "<h1>Access denied</h1>",
       0, "http", Outcome::Garbage, "not a board's"},
      {"a 403 in JSON without an error sentence", ScriptedServer::Reply(403, R"({"message": "denied"})"), 0, "http",
       Outcome::Garbage, "not a board's"},
      {"a board's words sent as text/plain",
       "HTTP/1.1 400 X\r\nContent-Type: text/plain\r\nContent-Length: 14\r\nConnection: close\r\n\r\n"
       "{\"error\": \"x\"}",
       0, "http", Outcome::Garbage, "not a board's"},
      {"a portal's 407", ScriptedServer::Reply(407, "", "Proxy-Authenticate: Basic\r\n"), 0, "http", Outcome::Garbage,
       "not a board's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player player;
    std::optional<ScriptedServer> server;
    // By default the URL points at a port nothing listens on. Cases with an answer replace it with
    // the scripted server's URL.
    std::string url = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/";
    if (!c.answer.empty()) {
      server.emplace(c.answer, c.delayMs);
      url = server->Url();
    }
    url = c.scheme + url.substr(4);
    const auto start = std::chrono::steady_clock::now();
    ::testing::internal::CaptureStderr();
    {
      // With 1000 ms limits, the 5000 ms server must count as unreachable. The whole case must
      // also end within the 4 s checked below.
      BoardSender sender(player.Setup(url, RequestLimits{.connectMs = 1000, .wholeMs = 1000}));
      // SendGame gives back the name of the copy it kept in unsent/. An empty result would mean no
      // copy was kept.
      ASSERT_TRUE(sender.SendGame(player.Finished(1, "20261213-031502-score01234.tlvrec")));
      const std::vector<SendReport> reports = Reports(sender, 1);
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].outcome, c.outcome) << reports[0].reason;
      EXPECT_NE(reports[0].reason.find(c.reason), std::string::npos) << reports[0].reason;
      // The wake callback from Setup is what raises this count.
      EXPECT_GE(player.wakes, 1) << "the event loop is woken for the report";
    }
    // The sender was destroyed when the block above closed, so everything it wrote to stderr is in
    // `said`.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "the time limit holds";
    // None of these outcomes gives the game up, so its copy stays in unsent/ and nothing is moved
    // to refused/.
    EXPECT_EQ(player.Waiting().size(), 1u) << "the game waits in unsent/";
    EXPECT_FALSE(fs::exists(player.recordings + "/refused"));
    // One failed send writes exactly one line to stderr.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("wait in " + player.recordings + "/unsent and are sent again in 1 min"), std::string::npos)
        << said;
  }
}

TEST(BoardSender, QuittingWhileAGameIsOnItsWayLosesNothing) {
  Player player;
  // The answer would come only after 20 s, far longer than the 3 s the quit may take.
  ScriptedServer slow(ScriptedServer::Reply(201, kEntry), 20000);
  auto sender = std::make_unique<BoardSender>(player.Setup(slow.Url()));
  sender->SendGame(player.Finished(1, "20261213-031502-score01234.tlvrec"));
  // The test waits until the request has reached the server, so the sender is destroyed while the
  // game is on its way and not before it was sent.
  ASSERT_TRUE(WaitFor([&] { return slow.Requests() == 1; }));
  const auto start = std::chrono::steady_clock::now();
  // Destroying the sender must break off the request in flight and not wait out the server's
  // delay.
  sender.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "the request is ended at once";
  // The copy handed over stays in unsent/ for a later start.
  EXPECT_EQ(player.Waiting().size(), 1u);
}

// Two games that end in the same second with the same score are handed over under one name
// while the thread is still posting a game of an earlier run (the second game's recording has
// even replaced the first's file): the copies in unsent/ are the name and its "-2", and each
// game posts the very bytes it handed over; the earlier game's are read from unsent/.
TEST(BoardSender, EachGamePostsTheBytesItHandedOver) {
  Player player;
  const std::string name = "20261213-031502-score01234.tlvrec";
  const std::string earlier = RecordedGame(3);
  fs::create_directory(player.recordings + "/unsent");
  // This game sits in unsent/ before the sender starts, so only SendUnsent can find it. Its bytes
  // are game 3's, which tells its body apart from the other two.
  std::ofstream(player.recordings + "/unsent/20261212-101010-score00050.tlvrec", std::ios::binary) << earlier;
  const SavedRecording first = player.Finished(1, name);
  // This call overwrites the file `first` was saved to. From here, first.bytes exists only in
  // memory.
  const SavedRecording second = player.Finished(2, name);
  ASSERT_NE(first.bytes, second.bytes);

  // The 500 ms delay keeps the thread busy on the earlier game while the two new games are handed
  // over.
  ScriptedServer slow(ScriptedServer::Reply(201, kEntry), 500);
  BoardSender sender(player.Setup(slow.Url()));
  sender.SendUnsent();
  // The test waits for the earlier game's request, so both hand-overs happen while it is still in
  // flight.
  ASSERT_TRUE(WaitFor([&] { return slow.Requests() == 1; }));
  EXPECT_EQ(sender.SendGame(first), name);
  // The name is already taken in unsent/, so the second copy is kept with "-2" added.
  EXPECT_EQ(sender.SendGame(second), "20261213-031502-score01234-2.tlvrec");
  const std::vector<SendReport> reports = Reports(sender, 3);
  ASSERT_EQ(reports.size(), 3u);
  // All three games must reach the board, whatever names they were kept under.
  for (const SendReport& r : reports) EXPECT_EQ(r.outcome, Outcome::Placed) << r.file << ": " << r.reason;
  // Each body posted, by the game whose bytes it is.
  std::vector<std::string> posted;
  for (const std::string& body : slow.Bodies()) {
    // Bodies are compared by their bytes. "other" marks a body that matches none of the three
    // games.
    const std::vector<uint8_t> bytes(body.begin(), body.end());
    posted.push_back(body == earlier         ? "earlier"
                     : bytes == first.bytes  ? "first"
                     : bytes == second.bytes ? "second"
                                             : "other");
  }
  // Only which games were posted is checked, not their order.
  EXPECT_THAT(posted, ::testing::UnorderedElementsAre("earlier", "first", "second"));
  // After a Placed report, the game's copy leaves unsent/.
  EXPECT_TRUE(player.Waiting().empty());
}

#ifdef TOLVEK_BOARD_PROGRAM

TEST(BoardSenderOnARealBoard, AGameIsTakenAndPlacedAndLeavesUnsent) {
  Player player;
  TempFolder data("tolvek-sender-board");
  LocalBoard board(TOLVEK_BOARD_PROGRAM, data.Path() + "/data");
  BoardSender sender(player.Setup(board.Url()));
  // The kept name is compared below with the report's file.
  const std::optional<std::string> kept = sender.SendGame(player.Finished(1, "20261213-031502-score01234.tlvrec"));
  ASSERT_TRUE(kept);
  const std::vector<SendReport> reports = Reports(sender, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].file, *kept);
  EXPECT_EQ(reports[0].outcome, Outcome::Placed) << reports[0].reason;
  // This is the first and only game on a fresh board, so it takes place 1.
  EXPECT_EQ(reports[0].place, 1);
  EXPECT_FALSE(reports[0].dealtSeed) << "the game's own seed";
  EXPECT_TRUE(player.Waiting().empty());
  // Only the copy in unsent/ is removed. The recording the game saved stays where it was.
  EXPECT_TRUE(fs::exists(player.recordings + "/20261213-031502-score01234.tlvrec")) << "the game's own copy stays";
  // Entry 1 is the game just posted, and the board stored it under the name from Setup.
  const std::string entry = HttpGet(board.Port(), "/api/games/1");
  EXPECT_NE(entry.find(R"("name":"Ann")"), std::string::npos) << entry;
}

TEST(BoardSenderOnARealBoard, DownThenUpTheGameGoesAtTheNextStart) {
  Player player;
  TempFolder data("tolvek-sender-board");
  // The board is started later on this same port, so the URL the waiting games were kept with
  // stays valid.
  const uint16_t port = RefusingPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  ::testing::internal::CaptureStderr();
  {
    BoardSender down(player.Setup(url));
    down.SendGame(player.Finished(1, "20261213-031502-score01234.tlvrec"));
    down.SendGame(player.Finished(2, "20261213-031600-score00999.tlvrec"));
    // The test waits until both games have had their round and the thread is idle, so no send is
    // still running when the sender goes.
    ASSERT_TRUE(WaitFor([&] { return down.Rounds() >= 2 && down.Idle(); }));
    // TakeReports also clears the reports, so none carry over.
    for (const SendReport& r : down.TakeReports()) EXPECT_EQ(r.outcome, Outcome::Unreachable);
  }
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(player.Waiting().size(), 2u) << "both wait for the next start";

  // The board now listens on the port that refused before, and a fresh sender sends what waited.
  LocalBoard board(TOLVEK_BOARD_PROGRAM, data.Path() + "/data", port);
  BoardSender next(player.Setup(url));
  next.SendUnsent();
  const std::vector<SendReport> reports = Reports(next, 2);
  ASSERT_EQ(reports.size(), 2u);
  // The game kept as 031502 is sent before the one kept as 031600.
  EXPECT_EQ(reports[0].file, "20261213-031502-score01234.tlvrec") << "the oldest first";
  for (const SendReport& r : reports) EXPECT_EQ(r.outcome, Outcome::Placed) << r.reason;
  EXPECT_TRUE(player.Waiting().empty());
}

TEST(BoardSenderOnARealBoard, WhileTheGameRunsUnsentIsTriedAgainAfterAWait) {
  Player player;
  TempFolder data("tolvek-sender-board");
  const uint16_t port = RefusingPort();
  SenderSetup setup = player.Setup("http://127.0.0.1:" + std::to_string(port) + "/");
  // Short back-off waits let further rounds come within the test without SendUnsent being called.
  setup.backOffMs = {300, 600};
  BoardSender sender(setup);
  ::testing::internal::CaptureStderr();
  sender.SendGame(player.Finished(1, "20261213-031502-score01234.tlvrec"));
  // At least two rounds show the game was retried without being asked while the board was still
  // down.
  ASSERT_TRUE(WaitFor([&] { return sender.Rounds() >= 2; })) << "tried again without being asked";
  LocalBoard board(TOLVEK_BOARD_PROGRAM, data.Path() + "/data", port);
  std::vector<SendReport> reports;
  // Unreachable reports from earlier rounds may come first. The test waits until the latest report
  // is Placed.
  ASSERT_TRUE(WaitFor([&] {
    for (SendReport& r : sender.TakeReports()) reports.push_back(std::move(r));
    return !reports.empty() && reports.back().outcome == Outcome::Placed;
  }));
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(player.Waiting().empty());
}

TEST(BoardSenderOnARealBoard, ARefusedGameGoesToRefusedWithTheBoardsReasonAndIsNotSentAgain) {
  Player player;
  TempFolder data("tolvek-sender-board");
  LocalBoard board(TOLVEK_BOARD_PROGRAM, data.Path() + "/data");
  std::string damaged = RecordedGame(1);
  damaged[100] = static_cast<char>(damaged[100] ^ 0x55);  // the checksum no longer matches
  fs::create_directory(player.recordings + "/unsent");
  // The damaged game is put straight into unsent/, so SendUnsent is what sends it.
  std::ofstream(player.recordings + "/unsent/20261213-031502-score01234.tlvrec", std::ios::binary) << damaged;

  BoardSender sender(player.Setup(board.Url()));
  ::testing::internal::CaptureStderr();
  sender.SendUnsent();
  const std::vector<SendReport> reports = Reports(sender, 1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].outcome, Outcome::Refused);
  EXPECT_NE(reports[0].reason.find("checksum"), std::string::npos) << reports[0].reason;
  EXPECT_TRUE(player.Waiting().empty());
  const std::string refused = player.recordings + "/refused/20261213-031502-score01234.tlvrec";
  // The refused copy keeps the damaged bytes unchanged.
  EXPECT_EQ(FileText(refused), damaged);
  // The reason file holds the board's reason as reported, followed by a newline.
  EXPECT_EQ(FileText(refused + ".reason.txt"), reports[0].reason + "\n");
  EXPECT_NE(said.find("is not sent again"), std::string::npos) << said;

  // A second SendUnsent runs one more round. The refused game is no longer in unsent/, so nothing
  // is posted.
  sender.SendUnsent();
  ASSERT_TRUE(WaitFor([&] { return sender.Rounds() == 2 && sender.Idle(); }));
  // An empty report list shows that the refused game was not sent again.
  EXPECT_TRUE(sender.TakeReports().empty()) << "nothing was sent the second time";
}

TEST(BoardSenderOnARealBoard, ASeedComesWithItsTicketOnlyWhileItIsAskedFor) {
  Player player;
  TempFolder data("tolvek-sender-board");
  LocalBoard board(TOLVEK_BOARD_PROGRAM, data.Path() + "/data");
  BoardSender sender(player.Setup(board.Url()));
  // Request asks the board for a seed on the thread, and Take hands it out.
  sender.Request();
  ASSERT_TRUE(WaitFor([&] { return sender.Idle(); }));
  const std::optional<BoardSeed> dealt = sender.Take();
  ASSERT_TRUE(dealt);
  EXPECT_TRUE(IsCarriableTicket(dealt->ticket));
  // The ticket must contain the seed between dots. For example, seed 42 gives ".42.".
  std::string seedPart = ".";
  seedPart += std::to_string(dealt->seed);
  seedPart += '.';
  EXPECT_NE(dealt->ticket.find(seedPart), std::string::npos) << dealt->ticket;
  // A second Take finds nothing, because the first one used up the seed.
  EXPECT_FALSE(sender.Take()) << "a seed serves one game";

  // Taken before the answer came (the countdown was over): the late answer is dropped.
  ScriptedServer slow(ScriptedServer::Reply(201, R"({"seed": 5, "ticket": "a.b"})"), 500);
  BoardSender late(player.Setup(slow.Url()));
  late.Request();
  // The request has reached the slow server, and its answer is still 500 ms away.
  ASSERT_TRUE(WaitFor([&] { return slow.Requests() == 1; }));
  // Nothing has come yet, so Take returns nothing.
  EXPECT_FALSE(late.Take());
  ASSERT_TRUE(WaitFor([&] { return late.Idle(); }));
  // After the answer has come and the sender is idle, Take still returns nothing: the late seed
  // was not kept.
  EXPECT_FALSE(late.Take());
}

#endif  // TOLVEK_BOARD_PROGRAM

}  // namespace
}  // namespace tolvek::testing
