// Submitting recordings to the board's handlers over an in-memory SQLite: what is taken, what
// is refused with which status, and that a refusal stores nothing and the board keeps serving.
#include <cstring>
#include <functional>

#include "contract/board_api.h"
#include "contract/player_name.h"
#include "ranking/recording.h"
#include "tests/board/board_fixture.h"
#include "tests/recording/recording_fixture.h"
#include "tolvek-board/submission.h"

namespace tolvek::testing {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(BoardSubmissions, AVerifiedGameIsStoredOnceWithItsFiguresAndItsBytes) {
  BoardRig rig;
  const std::string& bytes = SharedRecordings().usual[0];
  const DecodedRecording d = DecodeRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  ASSERT_TRUE(d.recording) << d.reason;

  const Response created = rig.Submit("もぐら名人", bytes);
  ASSERT_EQ(created.status, 201) << created.body;
  const json entry = json::parse(created.body);
  EXPECT_EQ(entry["name"], "もぐら名人");
  EXPECT_EQ(entry["score"], d.recording->figures.score);
  EXPECT_EQ(entry["hits"], d.recording->figures.hits);
  EXPECT_EQ(entry["misses"], d.recording->figures.misses);
  EXPECT_EQ(entry["code"], d.recording->figures.code);
  EXPECT_EQ(entry["place"], 1);
  EXPECT_EQ(entry["placeOnBoard"], 1);
  EXPECT_EQ(entry["verified"], "by replay");
  const int64_t id = entry["id"];
  EXPECT_EQ(entry["page"], "/games/" + std::to_string(id));

  const json again = rig.Json(Get("/api/games/" + std::to_string(id)), 200);
  EXPECT_EQ(again["code"], d.recording->figures.code);
  const Response recording = rig.Send(Get("/api/games/" + std::to_string(id) + "/recording"));
  EXPECT_EQ(recording.status, 200);
  EXPECT_EQ(recording.contentType, "application/octet-stream");
  EXPECT_EQ(recording.body, bytes);

  // The same bytes again, even under another name: 409 naming the stored game.
  const json duplicate = rig.Json(Post(NameQuery("someone else"), bytes), 409);
  EXPECT_EQ(duplicate["id"], id);
  EXPECT_EQ(rig.storage.GameCount(), 1);
}

// Each damaged or forged recording, the status it gets and a word its sentence must hold.
struct BadRecording {
  const char* what;
  std::function<std::string(std::vector<uint8_t>)> make;
  int status;
  const char* says;
};

TEST(BoardSubmissions, DamagedAndForgedRecordingsAreRefusedAndNothingIsStored) {
  const std::string& good = SharedRecordings().usual[1];
  const std::vector<BadRecording> cases = {
      {"empty body", [](std::vector<uint8_t>) { return std::string(); }, 400, "truncated"},
      {"a flipped bit in a frame's keys",
       [](std::vector<uint8_t> b) {
         b[MasksAt(b) + 2 * 500] ^= 0x10;
         return Text(b);
       },
       400, "checksum"},
      {"a key bit flipped and the checksum made anew",
       [](std::vector<uint8_t> b) {
         b[MasksAt(b) + 2 * 500] ^= 0x10;
         Reseal(b);
         return Text(b);
       },
       422, "do not follow"},
      {"the score raised and the checksum made anew",
       [](std::vector<uint8_t> b) {
         Put32(b, kScoreAt, Get32(b, kScoreAt) + 100);
         Reseal(b);
         return Text(b);
       },
       422, "score recorded"},
      {"the proof code changed and the checksum made anew",
       [](std::vector<uint8_t> b) {
         b[kCodeAt + 3] = b[kCodeAt + 3] == '9' ? '0' : static_cast<uint8_t>(b[kCodeAt + 3] + 1);
         Reseal(b);
         return Text(b);
       },
       422, "do not follow"},
      {"a program version whose engine the board lacks",
       [](std::vector<uint8_t> b) {
         std::memset(&b[10], 0, 16);
         std::memcpy(&b[10], "0.9.1", 5);
         Reseal(b);
         return Text(b);
       },
       422, "0.9.1"},
      {"a byte more than a recording can be",
       [](std::vector<uint8_t>) { return std::string(kLargestRecordingBytes + 1, 'x'); }, 413, "larger"},
      {"a 100 MB body", [](std::vector<uint8_t>) { return std::string(100u << 20, '\0'); }, 413, "larger"},
  };
  BoardRig rig;
  for (const BadRecording& c : cases) {
    const Response r = rig.Submit("player", c.make(Bytes(good)));
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    const json body = json::parse(r.body, nullptr, false);
    ASSERT_TRUE(body.is_object() && body.contains("error")) << c.what << ": " << r.body;
    EXPECT_NE(body["error"].get<std::string>().find(c.says), std::string::npos) << c.what << ": " << r.body;
  }
  EXPECT_EQ(rig.storage.GameCount(), 0);
  EXPECT_EQ(rig.Submit("player", good).status, 201);  // and the board still takes a sound one
}

TEST(BoardSubmissions, ARecordingCutAtAnyLengthIsRefusedAsDamaged) {
  const std::string& good = SharedRecordings().usual[2];
  BoardRig rig;
  for (size_t length = 0; length < good.size(); ++length) {
    const Response r = rig.Submit("player", good.substr(0, length));
    ASSERT_EQ(r.status, 400) << "cut at " << length << ": " << r.body;
  }
  EXPECT_EQ(rig.storage.GameCount(), 0);
}

// The board asks the contract's rule of every name (tests/contract has the rule's cases): a
// refused name gets 400 and the rule's sentence and stores nothing; a taken one arrives through
// the address whatever it holds and is stored as the rule keeps it, composed.
TEST(BoardSubmissions, NamesAreCheckedComposedAndKeptAsGiven) {
  struct NameCase {
    std::string given;
    int status;
    std::string stored;  // when taken
  };
  const std::vector<NameCase> cases = {
      {"", 400, ""},
      {std::string(10000, 'a'), 400, ""},
      {"ab\xff\xfe", 400, ""},
      {"a\xe2\x80\x8b"
       "b",
       400, ""},
      {"   ", 400, ""},
      {"もぐらたたきの名人もぐらたたきの名人もぐらたたき", 201,
       "もぐらたたきの名人もぐらたたきの名人もぐらたたき"},  // 24
      {"Zoe\xcc\x81", 201, "Zo\xc3\xa9"},                    // e + combining acute becomes é
      {"<b>x</b>&'\"", 201, "<b>x</b>&'\""},
      {"'; DROP TABLE games; --", 201, "'; DROP TABLE games; --"},
      {"a+b=c&name=d%20", 201, "a+b=c&name=d%20"},
  };
  for (const NameCase& c : cases) {
    BoardRig rig;  // a fresh board each time, so one game serves every name
    const Response r = rig.Submit(c.given, SharedRecordings().usual[0]);
    EXPECT_EQ(r.status, c.status) << "name of " << c.given.size() << " bytes: " << r.body;
    const json body = json::parse(r.body);
    if (r.status == 201) {
      EXPECT_EQ(body["name"], c.stored);
    } else {
      EXPECT_EQ(body["error"], PlayerNameProblem(c.given));
    }
    EXPECT_EQ(rig.storage.GameCount(), r.status == 201 ? 1 : 0);
  }
}

TEST(BoardSubmissions, OneAddressMaySendOnlySoManyAMinute) {
  BoardRig rig(BoardSettings{.submissionsPerMinute = 3});
  const Recordings& games = SharedRecordings();
  EXPECT_EQ(rig.Submit("a", games.usual[0], "10.0.0.7").status, 201);
  EXPECT_EQ(rig.Submit("a", "", "10.0.0.7").status, 400);  // refused ones count too
  EXPECT_EQ(rig.Submit("a", games.usual[1], "10.0.0.7").status, 201);
  const Response limited = rig.Submit("a", games.usual[2], "10.0.0.7");
  EXPECT_EQ(limited.status, 429) << limited.body;
  EXPECT_EQ(rig.Submit("a", games.usual[2], "10.0.0.8").status, 201);  // another address
  EXPECT_EQ(rig.storage.GameCount(), 3);
}

}  // namespace
}  // namespace tolvek::testing
