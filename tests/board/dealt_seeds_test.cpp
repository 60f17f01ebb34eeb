// Seeds the board deals: what POST /api/seeds answers, which tickets make a game count as on a
// dealt seed and which are refused with 422 (storing nothing), the board that takes only dealt
// seeds, the two lists' places, and the ticket key's file.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "doubles/temp_folder.h"
#include "tests/board/board_fixture.h"
#include "tolvek-board/ticket_key_file.h"

namespace tolvek::testing {
namespace {

Request PostSeed(const std::string& client = "10.0.0.1") { return Post("/api/seeds", "", client); }

TEST(DealtSeeds, TheBoardDealsARandomSeedWithATicketForIt) {
  BoardRig rig(BoardSettings{.submissionsPerMinute = 0, .seedsPerMinute = 2});
  const json first = rig.Json(PostSeed(), 201);
  const json second = rig.Json(PostSeed(), 201);
  for (const json* dealt : {&first, &second}) {
    ASSERT_TRUE((*dealt)["seed"].is_number_unsigned()) << dealt->dump();
    const std::string ticket = (*dealt)["ticket"];
    EXPECT_TRUE(std::regex_match(ticket, std::regex("[A-Za-z0-9._-]{1,200}"))) << ticket;
    EXPECT_TRUE(IsCarriableTicket(ticket));
    EXPECT_EQ((*dealt)["issuedAt"], "2026-12-13T12:00:00Z");
    EXPECT_EQ((*dealt)["expiresInSeconds"], 600);
    // The ticket is this board's, for this seed, once a game has had its time.
    const board::TicketCheck check = board::CheckTicket(TestTicketKey(), ticket, (*dealt)["seed"].get<uint32_t>(),
                                                        kTestNow + board::kSoonestGameSeconds);
    EXPECT_EQ(check.verdict, board::TicketVerdict::Genuine) << check.reason;
  }
  EXPECT_NE(first["ticket"], second["ticket"]);
  // A third seed within the minute from the same address is refused; another address gets one.
  const json refused = rig.Json(PostSeed(), 429);
  EXPECT_NE(refused["error"].get<std::string>().find("Too many seeds"), std::string::npos);
  rig.Json(PostSeed("10.0.0.2"), 201);
  EXPECT_EQ(rig.Send(Get("/api/seeds")).status, 405);
}

TEST(DealtSeeds, SeedsAreSpreadOverAllThirtyTwoBits) {
  BoardRig rig(BoardSettings{.submissionsPerMinute = 0, .seedsPerMinute = 0});
  uint32_t ored = 0, anded = 0xFFFFFFFFu;
  for (int n = 0; n < 64; ++n) {
    const uint32_t seed = rig.Json(PostSeed(), 201)["seed"];
    ored |= seed;
    anded &= seed;
  }
  EXPECT_EQ(ored, 0xFFFFFFFFu);
  EXPECT_EQ(anded, 0u);
}

// Tickets and recordings as a player might send them, and what the board makes of each.
struct TicketCase {
  const char* what;
  std::function<std::string(const std::string& recording)> make;
  int status;
  const char* says;  // part of the refusal's sentence, or "" for a game taken
  bool dealtSeed = false;
};

// The id attribute of a game's row in a list.
std::string RowId(const json& game) {
  std::string id = "id=\"game-";
  id += game["id"].dump();
  id += '"';
  return id;
}

std::string Nonce(int n) {
  char hex[33];
  std::snprintf(hex, sizeof hex, "%032x", n);
  return hex;
}

TEST(DealtSeeds, OnlyAGenuineFreshTicketForTheGamesSeedMakesItADealtSeedGame) {
  const board::TicketKey ours = TestTicketKey(), theirs = TestTicketKey(2);
  const std::vector<TicketCase> cases = {
      {"no ticket: the player's own seed", [](const std::string& r) { return r; }, 201, "", false},
      {"genuine", [](const std::string& r) { return Dealt(r); }, 201, "", true},
      {"genuine, arriving at the very end of its time",
       [](const std::string& r) { return Dealt(r, 1, kTestNow - 600); }, 201, "", true},
      {"one digit of the signature changed",
       [](const std::string& r) {
         std::string ticket = board::SignTicket(TestTicketKey(), SeedOf(r), kTestNow - 60, Nonce(1));
         ticket.back() = ticket.back() == '0' ? '1' : '0';
         return WithTicket(r, ticket);
       },
       422, "forged"},
      {"the nonce changed (a second game from one ticket)",
       [](const std::string& r) {
         std::string ticket = board::SignTicket(TestTicketKey(), SeedOf(r), kTestNow - 60, Nonce(1));
         ticket.replace(ticket.size() - 66, 1, "7");
         return WithTicket(r, ticket);
       },
       422, "forged"},
      {"signed by another board", [&](const std::string& r) { return Dealt(r, 1, kTestNow - 60, theirs); }, 422,
       "another board"},
      {"signed with another key under this board's id",
       [&](const std::string& r) {
         std::string ticket = board::SignTicket(theirs, SeedOf(r), kTestNow - 60, Nonce(1));
         ticket.replace(2, ours.boardId.size(), ours.boardId);
         return WithTicket(r, ticket);
       },
       422, "forged"},
      {"expired by a second", [](const std::string& r) { return Dealt(r, 1, kTestNow - 601); }, 422, "expired"},
      {"a day old", [](const std::string& r) { return Dealt(r, 1, kTestNow - 86400); }, 422, "expired"},
      {"dealt for another seed",
       [](const std::string& r) {
         return WithTicket(r, board::SignTicket(TestTicketKey(), SeedOf(r) + 1, kTestNow - 60, Nonce(1)));
       },
       422, "not played on the seed its ticket deals"},
      {"not a ticket at all", [](const std::string& r) { return WithTicket(r, "hello-board"); }, 422,
       "not one a board issues"},
      {"a ticket of a later kind",
       [](const std::string& r) {
         std::string ticket = board::SignTicket(TestTicketKey(), SeedOf(r), kTestNow - 60, Nonce(1));
         ticket[0] = '2';
         return WithTicket(r, ticket);
       },
       422, "not one a board issues"},
  };
  const std::string& recording = SharedRecordings().usual[0];
  for (const TicketCase& c : cases) {
    BoardRig rig;
    const Response r = rig.Submit("player", c.make(recording));
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    const json answer = json::parse(r.body, nullptr, false);
    if (c.status == 201) {
      EXPECT_EQ(answer["dealtSeed"], c.dealtSeed) << c.what;
      EXPECT_EQ(answer["place"], 1) << c.what;
      EXPECT_EQ(rig.storage.GameCount(), 1) << c.what;
    } else {
      EXPECT_NE(answer["error"].get<std::string>().find(c.says), std::string::npos) << c.what << ": " << r.body;
      EXPECT_EQ(rig.storage.GameCount(), 0) << c.what;
    }
  }
}

// A game a program wrote on the seed `seed` json dealt: the keys of headless game 2, replayed
// on that seed and its figures and code made to follow, carrying the seed's ticket.
std::string WrittenOn(const json& seed) {
  DecodedRecording d = DecodeRecording(reinterpret_cast<const uint8_t*>(SharedRecordings().usual[2].data()),
                                       SharedRecordings().usual[2].size());
  d.recording->seed = seed["seed"].get<uint32_t>();
  d.recording->ticket = seed["ticket"].get<std::string>();
  const std::vector<uint8_t> bytes = EncodeRecording(*d.recording);
  return ProgramWritten(std::string(bytes.begin(), bytes.end()), [](std::vector<uint16_t>&) {});
}

TEST(DealtSeeds, AGameOnADealtSeedArrivesNoSoonerThanAGameLastsAndWithinTheTicketsLife) {
  struct Case {
    int64_t after;  // seconds from the deal to the game's arrival
    int status;
    const char* says;
  };
  const std::vector<Case> cases = {
      {0, 422, "sooner than a game lasts"},
      {1, 422, "sooner than a game lasts"},
      {39, 422, "sooner than a game lasts"},
      {40, 201, ""},  // 42.021 s less the 2 s tolerance
      {44, 201, ""},
      {600, 201, ""},
      {601, 422, "expired"},
  };
  BoardRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    rig.now = kTestNow;
    const json seed = rig.Json(Post("/api/seeds?name=Ann", ""), 201);
    const std::string game = WrittenOn(seed);
    rig.now = kTestNow + c.after;
    const Response r = rig.Submit("Ann", game);
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_NE(r.body.find(c.says), std::string::npos) << r.body;
    if (r.status == 201) {
      EXPECT_TRUE(json::parse(r.body)["dealtSeed"].get<bool>());
    }
  }
  // Every deal was kept under the name, and those taken came back as games.
  const Response page = rig.Send(GetIn("/players/Ann", "en"));
  EXPECT_NE(page.body.find("Seeds dealt to this name: 7; came back as games: 3."), std::string::npos) << page.body;
  const Response japanese = rig.Send(Get("/players/Ann"));
  EXPECT_NE(japanese.body.find("この名前に配られたシード 7、そのうちゲームとして戻ったもの 3。"), std::string::npos)
      << japanese.body;
}

TEST(DealtSeeds, SeedsAreLimitedPerHourPerAddressPerIpv6NetworkAndPerName) {
  BoardRig rig(
      BoardSettings{.submissionsPerMinute = 0, .seedsPerMinute = 0, .seedsPerHour = 3, .seedsPerNamePerHour = 2});
  struct Ask {
    const char* client;
    const char* name;  // "" for none
    int status;
    const char* why;
  };
  const std::vector<Ask> asks = {
      // One /64: every address of it is one client.
      {"2001:db8:1:2::1", "", 201, "first of the /64"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "", 201, "second of the /64"},
      {"2001:db8:1:2::ffff", "", 201, "third of the /64"},
      {"2001:db8:1:2::2", "", 429, "the /64's fourth in the hour"},
      {"2001:db8:1:3::1", "", 201, "the next /64 is another client"},
      // An IPv4 address and the same address written as IPv6 are one client.
      {"192.0.2.7", "", 201, "IPv4 first"},
      {"::ffff:192.0.2.7", "", 201, "the same address as IPv6"},
      {"192.0.2.7", "", 201, "IPv4 third"},
      {"192.0.2.7", "", 429, "IPv4 fourth"},
      {"192.0.2.8", "", 201, "the next IPv4 address"},
      // A name counts over every address.
      {"198.51.100.1", "Ann", 201, "Ann first"},
      {"198.51.100.2", "Ann", 201, "Ann second, elsewhere"},
      {"198.51.100.3", "Ann", 429, "Ann third"},
      {"198.51.100.3", "Bo", 201, "another name from there"},
  };
  for (const Ask& a : asks) {
    const std::string target = std::string("/api/seeds") + (*a.name ? std::string("?name=") + a.name : "");
    const Response r = rig.Send(Post(target, "", a.client));
    EXPECT_EQ(r.status, a.status) << a.why << ": " << r.body;
  }
  // An hour later each has its allowance again.
  rig.now += 3600;
  EXPECT_EQ(rig.Send(Post("/api/seeds", "", "2001:db8:1:2::9")).status, 201);
  EXPECT_EQ(rig.Send(Post("/api/seeds?name=Ann", "", "198.51.100.9")).status, 201);
  EXPECT_EQ(rig.Send(Post("/api/seeds?name=%20", "", "198.51.100.9")).status, 400);  // a name is checked
}

TEST(DealtSeeds, ATicketServesOneGameOnly) {
  BoardRig rig;
  const std::string& recording = SharedRecordings().usual[0];
  const std::string dealt = Dealt(recording, 5);
  ASSERT_EQ(rig.Submit("first", dealt).status, 201);
  // The same recording again is the same game (409), and so is the same game written again
  // with another byte (its end time); another game on the same seed with the same ticket is a
  // second use of the ticket.
  EXPECT_EQ(rig.Submit("first", dealt).status, 409);
  DecodedRecording d = DecodeRecording(reinterpret_cast<const uint8_t*>(dealt.data()), dealt.size());
  ASSERT_TRUE(d.recording);
  d.recording->time.second = static_cast<uint8_t>((d.recording->time.second + 1) % 60);
  const std::vector<uint8_t> again = EncodeRecording(*d.recording);
  EXPECT_EQ(rig.Submit("second", std::string(again.begin(), again.end())).status, 409);
  const std::string other = ProgramWritten(dealt, [](std::vector<uint16_t>& keys) { keys.assign(keys.size(), 0); });
  const Response reused = rig.Submit("second", other);
  EXPECT_EQ(reused.status, 422) << reused.body;
  EXPECT_NE(reused.body.find("used before"), std::string::npos) << reused.body;
  EXPECT_EQ(rig.storage.GameCount(), 1);
  // A ticket the board really dealt works once as well.
  const json seed = rig.Json(PostSeed(), 201);
  const std::string own = SharedRecordings().usual[1];
  // (The headless game was not played on that seed, so the board sees the mismatch.)
  EXPECT_EQ(rig.Submit("third", WithTicket(own, seed["ticket"])).status, 422);
}

TEST(DealtSeeds, ABoardOfDealtSeedsOnlyRefusesGamesOnTheirOwnSeed) {
  BoardRig rig(BoardSettings{.submissionsPerMinute = 0, .dealtSeedsOnly = true});
  const Response own = rig.Submit("player", SharedRecordings().usual[0]);
  EXPECT_EQ(own.status, 422);
  EXPECT_NE(own.body.find("only games played on a seed it dealt"), std::string::npos) << own.body;
  EXPECT_EQ(rig.storage.GameCount(), 0);
  EXPECT_EQ(rig.Submit("player", Dealt(SharedRecordings().usual[0])).status, 201);
}

// Games 0..4 alternating between the lists: each list's places count its own games only.
TEST(DealtSeeds, EachListCountsItsOwnGames) {
  BoardRig rig;
  std::vector<json> entries;
  for (int n = 0; n < 5; ++n) {
    const std::string& r = SharedRecordings().usual[static_cast<size_t>(n)];
    const std::string name = std::string(1, static_cast<char>('p' + n));
    entries.push_back(rig.Json(Post(NameQuery(name), n % 2 == 0 ? Dealt(r, n) : r), 201));
  }
  const json dealt = rig.Json(Get("/api/ranking?all=1"), 200);
  const json own = rig.Json(Get("/api/ranking?list=own&all=1"), 200);
  EXPECT_EQ(dealt["list"], "dealt");
  EXPECT_EQ(own["list"], "own");
  ASSERT_EQ(dealt["games"].size(), 3u);
  ASSERT_EQ(own["games"].size(), 2u);
  for (const auto& [list, isDealt] : {std::pair{&dealt, true}, std::pair{&own, false}}) {
    for (size_t i = 0; i < (*list)["games"].size(); ++i) {
      const json& g = (*list)["games"][i];
      EXPECT_EQ(g["dealtSeed"], isDealt);
      EXPECT_EQ(g["place"], i + 1);
      // Its place now, from its own answer, and the one told when it arrived before the later
      // games of its list.
      EXPECT_EQ(rig.Json(Get("/api/games/" + g["id"].dump()), 200)["place"], i + 1);
      EXPECT_EQ(rig.Json(Get("/api/games/" + g["id"].dump()), 200)["placeOnBoard"], i + 1);
    }
  }
  // The place told on arrival counted only the games of its list stored before it.
  for (size_t n = 0; n < entries.size(); ++n) {
    int64_t better = 0;
    for (size_t m = 0; m < n; ++m)
      if (m % 2 == n % 2 && entries[m]["score"] >= entries[n]["score"]) ++better;
    EXPECT_EQ(entries[n]["place"], better + 1) << n;
  }
  rig.Json(Get("/api/ranking?list=mine"), 400);

  // The pages: the front page shows the main list of dealt seeds, then apart the own-seed list;
  // ?list=own the second list alone.
  const std::string front = rig.Send(GetIn("/?all=1", "en")).body;
  const size_t ownAt = front.find("<section class=\"list own\"");
  ASSERT_NE(ownAt, std::string::npos) << front;
  const std::string mainList = front.substr(0, ownAt), ownList = front.substr(ownAt);
  EXPECT_NE(mainList.find("Main list: games on seeds this board dealt"), std::string::npos);
  EXPECT_NE(ownList.find("Own-seed list: games on the player&#39;s own seed"), std::string::npos);
  const Response second = rig.Send(Get("/?list=own&all=1"));
  for (const json& g : dealt["games"]) {
    EXPECT_NE(mainList.find(RowId(g)), std::string::npos);
    EXPECT_EQ(ownList.find(RowId(g)), std::string::npos);
    EXPECT_EQ(second.body.find(RowId(g)), std::string::npos);
  }
  for (const json& g : own["games"]) {
    EXPECT_EQ(mainList.find(RowId(g)), std::string::npos);
    EXPECT_NE(ownList.find(RowId(g)), std::string::npos);
    EXPECT_NE(second.body.find(RowId(g)), std::string::npos);
  }
  EXPECT_EQ(second.body.find("<section class=\"list main\""), std::string::npos);
  const Response dealtPage = rig.Send(GetIn(dealt["games"][0]["page"].get<std::string>(), "en"));
  const Response ownPage = rig.Send(GetIn(own["games"][0]["page"].get<std::string>(), "en"));
  EXPECT_NE(dealtPage.body.find("Main list (a seed this board dealt)"), std::string::npos);
  EXPECT_NE(ownPage.body.find("Own-seed list (the player&#39;s own seed)"), std::string::npos);
}

TEST(TicketKeyFile, MadeAtFirstStartForItsOwnerAloneAndRefusedWhenOthersMayReadIt) {
  doubles::TempFolder folder;
  const std::string path = folder.Path() + "/ticket.key";
  const std::vector<uint8_t> made = board::LoadOrMakeTicketKey(path);
  EXPECT_EQ(made.size(), board::kTicketKeyBytes);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(board::LoadOrMakeTicketKey(path), made);
  // Two boards, two keys, two ids.
  const std::vector<uint8_t> other = board::LoadOrMakeTicketKey(folder.Path() + "/other.key");
  EXPECT_NE(other, made);
  EXPECT_NE(board::TicketKeyFrom(other).boardId, board::TicketKeyFrom(made).boardId);

  struct Bad {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* says;
  };
  const std::vector<Bad> cases = {
      {"readable by the group", [](const std::string& p) { ::chmod(p.c_str(), 0640); }, "others may read it"},
      {"readable by everyone", [](const std::string& p) { ::chmod(p.c_str(), 0644); }, "others may read it"},
      {"too short", [](const std::string& p) { std::filesystem::resize_file(p, 16); }, "holds 16 bytes"},
      {"a link to the key",
       [&](const std::string& p) {
         std::filesystem::remove(p);
         std::filesystem::create_symlink(path, p);
       },
       "cannot read it"},
      {"a folder",
       [](const std::string& p) {
         std::filesystem::remove(p);
         std::filesystem::create_directory(p);
       },
       "not a regular file"},
  };
  for (const Bad& c : cases) {
    const std::string p = folder.Path() + "/bad.key";
    std::filesystem::remove_all(p);
    {
      std::ofstream out(p, std::ios::binary);
      out << std::string(board::kTicketKeyBytes, 'k');
    }
    ::chmod(p.c_str(), 0600);
    c.make(p);
    try {
      board::LoadOrMakeTicketKey(p);
      ADD_FAILURE() << c.what << ": taken";
    } catch (const std::runtime_error& e) {
      const std::string why = e.what();
      EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
      EXPECT_NE(why.find(p), std::string::npos) << c.what << ": " << why;
    }
  }
}

}  // namespace
}  // namespace tolvek::testing
