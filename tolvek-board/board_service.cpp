/*
 * Turns each HTTP Request into a Response for the score board. Handle parses the target and picks
 * the page language. It runs Route inside a catch that turns any std::exception into a 503. It
 * then adds Vary and the language cookie to pages, an ETag and 304 to successful GETs, and copies
 * a shared body out where the connection cannot send it. Route dispatches by segments and method;
 * the form and the API both submit through Submit, which checks, replays and stores a recording.
 * Ranking answers are kept in cache_ under cacheMutex_, and each stored game clears it.
 */
#include "tolvek-board/board_service.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string_view>

#include "contract/board_answer_fields.h"
#include "contract/board_api.h"
#include "contract/player_name.h"
#include "platform/error_line.h"
#include "platform/file_io.h"
#include "ranking/recording.h"
#include "tolvek-board/board_paths.h"
#include "tolvek-board/browser_guard.h"
#include "tolvek-board/client_address.h"
#include "tolvek-board/favicon_png.h"
#include "tolvek-board/multipart_form.h"
#include "tolvek-board/page_language.h"
#include "tolvek-board/pages.h"
#include "tolvek-board/request_target.h"
#include "tolvek-board/submission.h"
#include "verify/game_trace.h"

namespace tolvek::board {
namespace {

// Whether an Accept-Encoding header takes gzip: the token, any case, not refused with q=0.
bool TakesGzip(std::string_view header) {
  // Walks the header item by item. In "deflate, GZIP;q=0.5" the token GZIP matches in any case,
  // and its q=0.5 holds a 5 past the q=, so gzip is taken; "gzip;q=0.0" is refused. Only the first
  // gzip item decides.
  while (!header.empty()) {
    const size_t comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    // With no comma left the header empties, so this item is the last one looked at.
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    const size_t semicolon = item.find(';');
    std::string_view token = item.substr(0, semicolon);
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    // The size test comes first so std::equal reads only four characters of the literal; only the
    // header's side is lowered, since the literal already is.
    if (token.size() != 4 || !std::equal(token.begin(), token.end(), "gzip", [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
      continue;
    if (semicolon == std::string_view::npos) return true;
    // Spaces are dropped so "q = 0" reads as q=0; any parameters that do not start with q=0 leave
    // gzip taken.
    std::string parameters(item.substr(semicolon + 1));
    std::erase(parameters, ' ');
    // From index 2, just past "q=", only zeros and dots may follow for a refusal: q=0, q=0.0 and
    // q=0. refuse, while q=0.5 and q=0.01 do not.
    return !(parameters.starts_with("q=0") && parameters.find_first_not_of("0.", 2) == std::string::npos);
  }
  return false;
}

// Whether PATH.gz is there and no older than PATH (a page file replaced without its
// compressed copy is served as it is).
bool CompressedCopyIsCurrent(const std::string& path) {
  struct stat plain {};
  struct stat packed {};
  // Either stat failing, as for a missing .gz, means the plain file is served; otherwise seconds
  // are compared first, then nanoseconds, and equal times count as current.
  if (stat(path.c_str(), &plain) != 0 || stat((path + ".gz").c_str(), &packed) != 0) return false;
  return packed.st_mtim.tv_sec > plain.st_mtim.tv_sec ||
         (packed.st_mtim.tv_sec == plain.st_mtim.tv_sec && packed.st_mtim.tv_nsec >= plain.st_mtim.tv_nsec);
}

using nlohmann::json;

// kRankingLimitMost bounds ?limit= in QueryOf; kPlayerGamesShown is how many of a player's games
// PlayerPage asks the store for.
constexpr int64_t kRankingLimitMost = 1000;
constexpr int64_t kPlayerGamesShown = 500;

Response JsonResponse(int status, const json& value) {
  // Compact dump with a trailing newline; error_handler_t::replace puts a replacement character
  // for invalid UTF-8 instead of throwing, so a stray byte in a name cannot become Handle's 503.
  return Response{status, "application/json", value.dump(-1, ' ', false, json::error_handler_t::replace) + "\n", {}};
}

Response Html(int status, std::string body) {
  return Response{status, "text/html; charset=utf-8", std::move(body), {}};
}

std::string IsoUtc(int64_t unixSeconds) {
  // Formats in UTC through gmtime_r; the 20 characters of a four-digit year fit the 32-byte
  // buffer.
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

json GameJsonValue(const StoredGame& g) {
  namespace field = answer_field;
  const GameFigures& f = g.figures;
  // Holds each stored field except the places, which callers add: PutPlaces in Submit and
  // GameJson, and the ranked row's place in RankingJson. playedAt goes out as stored, receivedAt
  // as ISO text.
  return json{{field::kId, g.id},
              {field::kName, g.name},
              {field::kScore, f.score},
              {field::kHits, f.hits},
              {field::kMisses, f.misses},
              {field::kMoles, f.appeared},
              {field::kRate, f.rate},
              {field::kAverage, f.average},
              {field::kCode, f.code},
              {field::kProgramVersion, g.programVersion},
              {field::kPlayedAt, g.playedAt},
              {field::kReceivedAt, IsoUtc(g.receivedAt)},
              {field::kVerified, "by replay"},
              {field::kUnusual, g.unusual},
              {field::kUnusualWhy, g.unusualWhy},
              {field::kDealtSeed, g.dealtSeed},
              {field::kHidden, g.hidden},
              {field::kPage, GamePagePath(g.id)},
              {field::kRecording, RecordingPath(g.id)}};
}

// A game's places in the entry: null where it has none.
void PutPlaces(json& entry, int64_t place, int64_t placeOnBoard) {
  // A place of 0 or below means the game has none, and it goes out as JSON null.
  entry[answer_field::kPlace] = place > 0 ? json(place) : json(nullptr);
  entry[answer_field::kPlaceOnBoard] = placeOnBoard > 0 ? json(placeOnBoard) : json(nullptr);
}

// 64-bit FNV-1a of the body, as an entity tag.
std::string EntityTag(const std::string& body) {
  // One pass over the bytes; the 16 hex digits are quoted, as an entity tag must be, and with the
  // quotes and terminator they fit in 24 characters.
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
  char text[24];
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(h));
  return text;
}

bool Flag(const Target& t, const char* key) {
  const auto it = t.query.find(key);
  // Only 1, true and on count as set; any other value, or none, is false.
  return it != t.query.end() && (it->second == "1" || it->second == "true" || it->second == "on");
}

// Absent parameters keep RankingQuery's defaults and unknown ones are ignored; any value that is
// present but unfit gives nullopt, which callers answer with a 400.
std::optional<RankingQuery> QueryOf(const Target& t) {
  RankingQuery q;
  q.allGames = Flag(t, "all");
  q.unusual = Flag(t, "unusual");
  if (const auto it = t.query.find("list"); it != t.query.end()) {
    if (it->second != "dealt" && it->second != "own") return std::nullopt;
    q.dealtSeeds = it->second == "dealt";
  }
  if (const auto it = t.query.find("limit"); it != t.query.end()) {
    const auto v = WholeNumber(it->second, kRankingLimitMost);
    // WholeNumber bounds limit at 1000, and a limit of 0 is refused, so 1 to 1000 passes.
    if (!v || *v == 0) return std::nullopt;
    q.limit = *v;
  }
  if (const auto it = t.query.find("offset"); it != t.query.end()) {
    const auto v = WholeNumber(it->second, int64_t{1} << 40);
    if (!v) return std::nullopt;
    q.offset = *v;
  }
  return q;
}

// The board's pages are for everyone to find; the API, the game's own files and the health check
// are for programs and players.
constexpr char kRobots[] =
    "# tolvek-board: its pages are for everyone; the API and the game at /play/ are for programs and players.\n"
    "User-agent: *\n"
    "Disallow: /api/\n"
    "Disallow: /play/\n"
    "Disallow: /healthz\n";

// Whether the request is the upload form's, whose refusals are pages.
bool FromTheForm(const Request& request, const Target& t) {
  // Only a POST to /games itself counts; a POST under it, such as /games/12, does not.
  return request.method == "POST" && SegmentsUnder(t.segments, kUploadFormPath);
}

// A refusal of the form's game: the page with the reason and the form again. `japanese` is the
// reason on a Japanese page; with `sumsUp` it sums up `english`, which goes under it.
Response FormRefusal(const PageFrame& frame, int status, const std::string& english, const std::string& japanese,
                     bool sumsUp = false, const std::string& name = "", int64_t sameGame = 0) {
  // An English page shows only `english`; a Japanese one shows `japanese`, with `english` as the
  // detail only when `sumsUp` is set. The name refills the form, and sameGame carries an already
  // stored game's id.
  FormTrouble trouble;
  if (frame.language == Language::English) {
    trouble.reason = english;
  } else {
    trouble.reason = japanese;
    if (sumsUp) trouble.detail = english;
  }
  trouble.name = name;
  trouble.sameGame = sameGame;
  return Html(status, FormErrorPage(frame, trouble));
}

// The page's language from ?lang=, the cookie or Accept-Language, and the address its switch
// leads to: the page itself, or for a form's answer the front page with its form.
LanguageChoice LanguageOf(const Request& request, const Target& t) {
  const auto asked = t.query.find(std::string(kLanguageParameter));
  return ChooseLanguage(asked == t.query.end() ? "" : asked->second, request.cookie, request.acceptLanguage);
}

PageFrame FrameOf(const Request& request, const Target& t) {
  // A GET's language switch returns to its own target; any other method's, such as the form's
  // POST, returns to /.
  return PageFrame{LanguageOf(request, t).language, request.method == "GET" ? request.target : std::string("/")};
}

// The form's page for a file larger than a recording can be.
Response TooLargeForTheForm(const PageFrame& frame, const std::string& name) {
  const std::string most = std::to_string(kLargestRecordingBytes);
  return FormRefusal(frame, 413,
                     "The file is larger than a recording can be (" + most +
                         " bytes); choose the .tlvrec file the game left in recordings/.",
                     "このファイルは記録にしては大きすぎます（記録は最大 " + most +
                         " バイト）。ゲームが recordings/ に残した .tlvrec ファイルを選んでください。",
                     false, name);
}

Response MethodNotAllowed(const char* allowed) {
  // A JSON 405 even for page addresses, with Allow naming the one method taken.
  Response r = JsonError(405, std::string("This address answers only ") + allowed + ".");
  r.headers.emplace_back("Allow", allowed);
  return r;
}

}  // namespace

Response JsonError(int status, const std::string& sentence) {
  // Every JSON error has one shape: an object whose only field is answer_field::kError.
  return JsonResponse(status, json{{answer_field::kError, sentence}});
}

Response TooLargeAnswer(const Request& request) {
  // The form's POST gets its page with no name to refill, plus the Vary header that Handle gives
  // pages; every other request gets the JSON 413.
  const Target t = ParseTarget(request.target);
  if (!FromTheForm(request, t)) return JsonError(413, LargerThanARecording());
  Response r = TooLargeForTheForm(FrameOf(request, t), "");
  r.headers.emplace_back("Vary", "Accept-Language, Cookie");
  return r;
}

// The limiters read settings_ after it has been moved in, so settings_ must stay declared before
// them. verifications_ gets at least one slot even when concurrentVerifications is 0 or less.
Board::Board(Storage& storage, BoardSettings settings)
    : storage_(storage),
      settings_(std::move(settings)),
      limiter_(settings_.submissionsPerMinute),
      seedLimiter_(settings_.seedsPerMinute),
      verifications_(std::max<std::ptrdiff_t>(1, settings_.concurrentVerifications)) {
  if (!settings_.now) settings_.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
  // With no secret given, a random key is made; tickets it signs check only with this Board, not
  // with one built later from another random key.
  if (settings_.ticketKey.secret.empty()) settings_.ticketKey = TicketKeyFrom(RandomBytes(kTicketKeyBytes));
}

Response Board::Handle(const Request& request) {
  // The language is chosen before Route so that a 503 page still gets its Vary header and cookie.
  const Target target = ParseTarget(request.target);
  const LanguageChoice language = LanguageOf(request, target);
  const PageFrame frame = FrameOf(request, target);
  Response r;
  // Any std::exception out of Route is logged and answered as a database failure: a page for the
  // form, JSON otherwise. Other throws are not caught here.
  try {
    r = Route(request, frame);
  } catch (const std::exception& e) {
    ErrorLine(kBoardProgram,
              std::string("the database failed (") + e.what() + "); the request got 503 and nothing was stored");
    const std::string why = "The board cannot use its database right now; nothing was stored. Try again later.";
    r = FromTheForm(request, target)
            ? FormRefusal(frame, 503, why,
                          "ボードがいまデータベースを使えません。何も保存していません。あとでもう一度送ってください。")
            : JsonError(503, why);
  }
  // A page is in the language its request asked for: a cache keeps one per language, and a
  // switch's choice (?lang=) is kept in a cookie for the pages after it.
  if (r.contentType.starts_with("text/html")) {
    r.headers.emplace_back("Vary", "Accept-Language, Cookie");
    if (language.fromAddress) r.headers.emplace_back("Set-Cookie", LanguageCookie(language.language));
  }
  if (r.status == 200 && request.method == "GET") {
    // A cached page carries its tag already, so the page most asked for is not hashed each time.
    std::string tag;
    // A tag already set, as Cached sets one, is used as it is; if there are several, the last one
    // wins.
    for (const auto& [name, value] : r.headers)
      if (name == "ETag") tag = value;
    if (tag.empty()) r.headers.emplace_back("ETag", tag = EntityTag(r.body));
    // If-None-Match must equal the tag exactly or be *; a list of tags matches only as that same
    // whole string.
    if (request.ifNoneMatch == tag || request.ifNoneMatch == "*") {
      // A 304 keeps its headers, the ETag among them, but loses both bodies.
      r.status = 304;
      r.body.clear();
      r.sharedBody.reset();
    }
  }
  // A shared body is copied into body for a request that cannot send it; after a 304 there is none
  // to copy.
  if (r.sharedBody && !request.takesSharedBody) {
    r.body = *r.sharedBody;
    r.sharedBody.reset();
  }
  return r;
}

Response Board::Route(const Request& request, const PageFrame& frame) {
  // Parses the target again, apart from Handle's parse; a broken escape is a 400 before any route
  // is tried.
  const Target t = ParseTarget(request.target);
  if (!t.ok) return JsonError(400, "The address holds a broken percent escape.");
  const std::vector<std::string>& s = t.segments;
  const bool get = request.method == "GET", post = request.method == "POST";
  // id(at) is nullopt for a segment that is not a whole number up to INT64_MAX / 2; each route
  // calls it only after SegmentsUnder has proved the segment exists.
  const auto id = [&](size_t at) { return WholeNumber(s[at], INT64_MAX / 2); };

  // This test comes before every route, so no cross-site browser POST reaches Submit or DealSeed.
  if (post && FromAnotherSite(request)) {
    // Mended [cross-site-post]: another site's page could post a game or ask a seed through a
    // visitor's browser and it was taken; a browser's cross-site POST is refused instead.
    const std::string why =
        "This board takes games and seeds only from its own pages and from programs, not from "
        "another site's page.";
    // A POST to the form gets a refusal page; any other address gets the JSON.
    if (SegmentsUnder(s, kUploadFormPath)) return Html(403, RefusedPage(frame));
    return JsonError(403, why);
  }
  if (s.empty()) return get ? RankingPage(request, frame) : MethodNotAllowed("GET");
  if (s.size() == 1 && s[0] == "favicon.ico") {
    if (!get) return MethodNotAllowed("GET");
    // The game's own icon (assets/icons, 32 x 32), built into the program: found wherever it runs.
    Response r{200, "image/png", std::string(reinterpret_cast<const char*>(kFaviconPng), sizeof kFaviconPng), {}};
    r.headers.emplace_back("Cache-Control", "max-age=86400");
    return r;
  }
  if (s.size() == 1 && s[0] == "robots.txt") {
    if (!get) return MethodNotAllowed("GET");
    Response r{200, "text/plain; charset=utf-8", kRobots, {}};
    r.headers.emplace_back("Cache-Control", "max-age=3600");
    return r;
  }
  if (s.size() == 1 && s[0] == "style.css") {
    if (!get) return MethodNotAllowed("GET");
    Response r{200, "text/css; charset=utf-8", kStyleSheet, {}};
    r.headers.emplace_back("Cache-Control", "max-age=3600");
    return r;
  }
  if (s.size() == 1 && s[0] == "healthz") {
    if (!get) return MethodNotAllowed("GET");
    // The count itself is unused; a failing database throws, and Handle answers 503.
    storage_.GameCount();  // throws when the database is gone
    return JsonResponse(200, json{{"status", "ok"}});
  }
  if (SegmentsUnder(s, kUploadFormPath)) {
    if (!post) return MethodNotAllowed("POST");
    const auto form = ParseMultipartForm(request.contentType, request.body);
    if (!form)
      return FormRefusal(frame, 400, "The form could not be read; send it again with the form below.",
                         "フォームを読めませんでした。下のフォームからもう一度送ってください。");
    // A missing name field is an empty name, left for CheckPlayerName to judge; the recording
    // field must be present and not empty.
    const auto name = form->find("name");
    const std::string given = name == form->end() ? "" : name->second;
    const auto recording = form->find("recording");
    if (recording == form->end() || recording->second.empty())
      return FormRefusal(frame, 400, "No recording was chosen; choose the game's .tlvrec file.",
                         "記録ファイルが選ばれていません。ゲームの .tlvrec ファイルを選んでください。", false, given);
    return Submit(request, given, recording->second, &frame);
  }
  // A segment that id(1) refuses falls through the remaining routes to the JSON 404.
  if (SegmentsUnder(s, kUploadFormPath, 1) && id(1)) return get ? GamePage(*id(1), frame) : MethodNotAllowed("GET");
  // Without a play folder, /play falls through to the 404 like any unknown address.
  if (!s.empty() && s[0] == "play" && !settings_.playFolder.empty()) {
    if (!get) return MethodNotAllowed("GET");
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    if (s.size() == 1 && !path.ends_with("/")) {
      // The page's files are named relative to it: /play/, not /play (the query goes along).
      Response r{301, "text/plain; charset=utf-8", "", {}};
      // For example, /play?lang=ja is sent to /play/?lang=ja.
      r.headers.emplace_back("Location", "/play/" + request.target.substr(path.size()));
      return r;
    }
    // /play/ serves index.html and /play/NAME serves the file NAME; a deeper path passes an empty
    // name, which PlayFile answers with a 404.
    return PlayFile(s.size() == 1 ? "index.html" : s.size() == 2 ? s[1] : "", TakesGzip(request.acceptEncoding));
  }
  if (SegmentsUnder(s, kPlayersPath, 1)) return get ? PlayerPage(s[1], frame) : MethodNotAllowed("GET");
  if (SegmentsUnder(s, kGamesPath)) {
    if (!post) return MethodNotAllowed("POST");
    const auto name = t.query.find(std::string(kNameParameter));
    // The API takes the name from the query and the whole body as the recording.
    return Submit(request, name == t.query.end() ? "" : name->second, request.body, nullptr);
  }
  if (SegmentsUnder(s, kRankingPath)) return get ? RankingJson(request) : MethodNotAllowed("GET");
  if (SegmentsUnder(s, kSeedsPath)) return post ? DealSeed(request) : MethodNotAllowed("POST");
  if (SegmentsUnder(s, kGamesPath, 1) && id(2)) return get ? GameJson(*id(2)) : MethodNotAllowed("GET");
  // s[3] exists because SegmentsUnder with 2 more requires exactly four segments.
  if (SegmentsUnder(s, kGamesPath, 2) && id(2) && s[3] == kRecordingSegment)
    return get ? Recording(*id(2)) : MethodNotAllowed("GET");
  return JsonError(404, "There is nothing at this address.");
}

Response Board::Submit(const Request& request, const std::string& givenName, std::string_view bytes,
                       const PageFrame* form) {
  // A refusal: the API's JSON as it always was; for the form a page in its language with the
  // reason and the form again (the name as it was given). `japanese` is the reason on a Japanese
  // page; with `sumsUp` it sums up `english`, which goes under it.
  const auto refuse = [&](int status, const std::string& english, const std::string& japanese, bool sumsUp = false) {
    if (form == nullptr) return JsonError(status, english);
    return FormRefusal(*form, status, english, japanese, sumsUp, givenName);
  };
  // Checks run cheapest first: the size, the per-minute limiter, the name, a verification slot,
  // then the replay. A body that is too large is refused before the limiter is asked.
  if (bytes.size() > kLargestRecordingBytes)
    return form == nullptr ? JsonError(413, LargerThanARecording()) : TooLargeForTheForm(*form, givenName);
  if (!limiter_.Allow(ClientKey(request.client))) {
    Response r = refuse(429, "Too many games from your address; wait a minute and send again.",
                        "このアドレスから送られたゲームが多すぎます。1 分待ってから送ってください。");
    r.headers.emplace_back("Retry-After", "60");
    return r;
  }
  const NameCheck name = CheckPlayerName(givenName);
  if (!name.ok)
    return refuse(400, name.error,
                  "この名前は使えません。1〜24 "
                  "文字で、制御文字や見えない文字を含まず、見た目の紛らわしくない名前にしてください。",
                  true);
  // Waits up to verificationWait for a verification slot; on a timeout, a 503 asks for a retry
  // after one second.
  if (!verifications_.try_acquire_for(settings_.verificationWait)) {
    Response r = refuse(503, "The board is busy checking other games; send again in a moment.",
                        "ボードはほかのゲームの検証で混んでいます。少し待ってから送ってください。");
    r.headers.emplace_back("Retry-After", "1");
    return r;
  }
  Submission submission;
  // The slot is held only for the replay, not for the store. catch(...) gives it back and
  // rethrows, so Handle still answers 503 and the slot is not kept.
  try {
    submission = CheckRecording(bytes, [this](const tolvek::Recording& r, StoredGame& g) { return CheckSeed(r, g); });
  } catch (...) {
    verifications_.release();
    throw;
  }
  verifications_.release();
  // A size refusal from the replay gets the same too-large page as one caught above.
  if (submission.status == 413 && form != nullptr) return TooLargeForTheForm(*form, givenName);
  if (submission.status != 0) {
    // The English reason is the replay's own; the Japanese sums it up by status, with one wording
    // for 400 and another for the rest.
    return refuse(submission.status, submission.error,
                  submission.status == 400 ? "このファイルはゲームの記録として読めません。ゲームが recordings/ "
                                             "に残した .tlvrec ファイルを選んでください。"
                                           : "この記録は受け付けられませんでした。",
                  true);
  }

  StoredGame& g = submission.game;
  // The stored name is CheckPlayerName's result, not the text as given.
  g.name = name.name;
  g.nameSkeleton = NameSkeleton(g.name);
  g.receivedAt = settings_.now();
  // Stored with the games verified beside it, in one transaction, and answered once committed.
  const AddOutcome added = commits_.Add(g);
  // The store's refusals are answered in this order: a ticket used before, a look-alike name, then
  // a recording sent before.
  if (added.ticketUsed)
    return refuse(422, "The recording's ticket was used before: a dealt seed counts for one game only.",
                  "この記録のチケットは前に使われています。配られたシードで数えられるのは 1 ゲームだけです。");
  // Mended [look-alike-names]: a new name that looks the same as a player's was another player
  // beside them; it is refused, naming the player it would be taken for.
  if (!added.nameLooksLike.empty()) {
    const std::string why = "The name looks the same as \"" + added.nameLooksLike +
                            "\", a player this board has; choose a name of your own.";
    return refuse(422, why,
                  "この名前は、このボードのプレイヤー「" + added.nameLooksLike +
                      "」と同じに見えます。自分だけの名前を選んでください。");
  }
  if (!added.added) {
    // A duplicate sent through the form gets a page carrying the stored game's id; the API gets a
    // 409 JSON with that id and its page.
    if (form != nullptr) {
      const std::string number = std::to_string(added.id);
      return FormRefusal(*form, 409, "This recording was sent before; it is game " + number + ".",
                         "この記録は前に送られています。ゲーム " + number + " です。", false, givenName, added.id);
    }
    return JsonResponse(409, json{{answer_field::kError,
                                   "This recording was sent before; it is game " + std::to_string(added.id) + "."},
                                  {answer_field::kId, added.id},
                                  {answer_field::kPage, GamePagePath(added.id)}});
  }
  g.id = added.id;
  {
    // Each kept ranking answer may now be out of date, so the whole cache is dropped.
    std::lock_guard lock(cacheMutex_);
    cache_.clear();
  }
  const std::string page = GamePagePath(g.id);
  // The form gets a 303 to the new game's page, so a reload fetches that page instead of posting
  // again; the API gets a 201 with the entry, its places and a Location.
  if (form != nullptr) {
    Response r{303, "text/plain; charset=utf-8", "Stored; see " + page + "\n", {}};
    r.headers.emplace_back("Location", page);
    return r;
  }
  json entry = GameJsonValue(g);
  PutPlaces(entry, storage_.PlaceAmongAll(g), storage_.PlaceOnBoard(g));
  Response r = JsonResponse(201, entry);
  r.headers.emplace_back("Location", EntryPath(g.id));
  return r;
}

Response Board::DealSeed(const Request& request) {
  // The per-minute limiter comes first, then the optional name, then the deal and the hourly
  // limits the store keeps.
  const std::string client = ClientKey(request.client);
  if (!seedLimiter_.Allow(client)) {
    Response r = JsonError(429, "Too many seeds asked from your address; wait a minute and ask again.");
    r.headers.emplace_back("Retry-After", "60");
    return r;
  }
  std::string name;
  if (const Target t = ParseTarget(request.target); t.query.contains("name")) {
    const NameCheck check = CheckPlayerName(t.query.at("name"));
    if (!check.ok) return JsonError(400, check.error);
    name = check.name;
  }
  board::DealtSeed dealt;
  // A deal that throws is logged and answered with a 503, and the game can then play on its own
  // seed.
  try {
    dealt = board::DealSeed(settings_.ticketKey, settings_.now());
  } catch (const std::exception& e) {
    ErrorLine(kBoardProgram, std::string("no seed could be dealt (") + e.what() + "); the request got 503");
    return JsonError(503, "The board cannot deal a seed right now; play on your own seed.");
  }
  // The hour window starts at issuedAt - 3600 + 1: a seed dealt at 10000 counts the deals from
  // 6401 on, the last 3600 seconds.
  const DealOutcome kept =
      storage_.RecordDeal(DealRecord{dealt.nonce, dealt.seed, dealt.issuedAt, request.client, client, name},
                          DealLimits{dealt.issuedAt - 3600 + 1, settings_.seedsPerHour, settings_.seedsPerNamePerHour});
  if (kept != DealOutcome::Recorded) {
    // ClientLimit names the address; any other outcome except Recorded names the name.
    Response r = JsonError(429, kept == DealOutcome::ClientLimit
                                    ? "Too many seeds asked from your address this hour; play on your own seed."
                                    : "Too many seeds asked for this name this hour; play on your own seed.");
    r.headers.emplace_back("Retry-After", "3600");
    return r;
  }
  Response r = JsonResponse(201, json{{answer_field::kSeed, dealt.seed},
                                      {answer_field::kTicket, dealt.ticket},
                                      {answer_field::kIssuedAt, IsoUtc(dealt.issuedAt)},
                                      {answer_field::kExpiresInSeconds, settings_.ticketLifetime}});
  // no-store, because each answer carries a freshly dealt seed and ticket.
  r.headers.emplace_back("Cache-Control", "no-store");
  return r;
}

// A recording without a ticket was played on the player's own seed; one with a ticket counts
// on the main board only when this board dealt its seed, lately, for this very seed.
std::optional<std::string> Board::CheckSeed(const tolvek::Recording& r, StoredGame& g) {
  // Returns nullopt to accept the game, or the reason to refuse it.
  if (r.ticket.empty()) {
    if (settings_.dealtSeedsOnly)
      return "This board takes only games played on a seed it dealt; with the board set, the game asks for one "
             "at each new game.";
    return std::nullopt;
  }
  const TicketCheck check = CheckTicket(settings_.ticketKey, r.ticket, r.seed, settings_.now(),
                                        settings_.ticketLifetime, settings_.soonestGame);
  // Any verdict except Genuine refuses with the check's reason; a genuine ticket marks the game as
  // dealt and keeps its nonce with it.
  if (check.verdict != TicketVerdict::Genuine) return check.reason;
  g.dealtSeed = true;
  g.ticketNonce = check.nonce;
  return std::nullopt;
}

// A kept page's body is shared by every answer that sends it (Response::sharedBody), never
// copied for one; a new page replaces it, and the last answer still sending the old one frees it.
Response Board::Cached(const std::string& key, const std::function<Response()>& make) {
  // The time is taken before make runs, so an entry's age counts from the start of its building.
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(cacheMutex_);
    const auto it = cache_.find(key);
    // A fresh hit returns a copy of the kept Response that shares its body pointer.
    if (it != cache_.end() && now - it->second.made < settings_.rankingCacheTime) return it->second.response;
  }
  // The lock is not held while make runs, so two threads may build the same key, and the later
  // entry replaces the earlier one.
  Response r = make();
  // Only 200 answers are kept; errors such as a bad ?limit= are built again each time.
  if (r.status == 200) {
    r.headers.emplace_back("ETag", EntityTag(r.body));
    r.sharedBody = std::make_shared<const std::string>(std::move(r.body));
    r.body.clear();
    std::lock_guard lock(cacheMutex_);
    // Above 256 entries the whole cache is dropped before this one goes in.
    if (cache_.size() > 256) cache_.clear();
    cache_[key] = CachedResponse{now, r};
  }
  return r;
}

// The browser build's files, by name only: nothing else of the folder is served. A browser
// that takes gzip gets NAME.gz where the build left one no older than NAME.
Response Board::PlayFile(const std::string& file, bool takesGzip) {
  // Only these six names are read; the asked name must equal one of them, so no other path in the
  // folder reaches the disk.
  static const std::pair<const char*, const char*> kFiles[] = {
      {"index.html", "text/html; charset=utf-8"}, {"tolvek.js", "text/javascript; charset=utf-8"},
      {"tolvek.css", "text/css; charset=utf-8"},  {"game.js", "text/javascript; charset=utf-8"},
      {"game.wasm", "application/wasm"},          {"game.data", "application/octet-stream"}};
  for (const auto& [name, type] : kFiles) {
    if (file != name) continue;
    const std::string path = settings_.playFolder + "/" + name;
    const bool gzipped = takesGzip && CompressedCopyIsCurrent(path);
    // Reads at most 64 MiB and refuses a larger file; a file that cannot be read is logged and
    // answered with a 404.
    const FileBytes read = ReadFileBounded(gzipped ? path + ".gz" : path, 64u << 20, BeyondLimit::Refuse);
    if (!read.Read()) {
      ErrorLine(kBoardProgram,
                path + (gzipped ? ".gz" : "") + ": cannot be read (" + read.why + "); /play answers 404");
      break;
    }
    Response r{200, type, std::string(read.bytes.begin(), read.bytes.end()), {}};
    // no-cache makes browsers revalidate with the ETag that Handle adds; Vary is set because gzip
    // or not depends on Accept-Encoding.
    r.headers.emplace_back("Cache-Control", "no-cache");
    r.headers.emplace_back("Vary", "Accept-Encoding");
    if (gzipped) r.headers.emplace_back("Content-Encoding", "gzip");
    return r;
  }
  return JsonError(404, "There is nothing at this address.");
}

// The front page: the main list and the own-seed list, each with its count; ?list= one of them.
// Kept per address and language.
Response Board::RankingPage(const Request& request, const PageFrame& frame) {
  // Keyed by the whole target and the language code, so one address is kept once per language.
  return Cached(request.target + " " + std::string(LanguageCode(frame.language)), [&] {
    const Target t = ParseTarget(request.target);
    const auto q = QueryOf(t);
    if (!q) return JsonError(400, "limit must be 1 to 1000, offset a whole number and list dealt or own.");
    RankingView view;
    view.query = *q;
    view.oneList = t.query.contains("list");
    view.playable = !settings_.playFolder.empty();
    // The dealt-seed list goes first, then the own-seed list; with ?list= only the one asked for
    // is built.
    for (const bool dealt : {true, false}) {
      if (view.oneList && dealt != q->dealtSeeds) continue;
      RankingQuery list = *q;
      list.dealtSeeds = dealt;
      view.lists.push_back(ListView{dealt, storage_.Ranking(list), storage_.ListCount(list)});
    }
    return Html(200, board::RankingPage(frame, view));
  });
}

Response Board::RankingJson(const Request& request) {
  // Keyed by the target alone, since the JSON does not depend on the language.
  return Cached(request.target, [&] {
    const auto q = QueryOf(ParseTarget(request.target));
    if (!q) return JsonError(400, "limit must be 1 to 1000, offset a whole number and list dealt or own.");
    json games = json::array();
    for (const RankedGame& r : storage_.Ranking(*q)) {
      json g = GameJsonValue(r.game);
      g[answer_field::kPlace] = r.place;
      games.push_back(std::move(g));
    }
    // The query is echoed back, defaults included, beside the games.
    return JsonResponse(200, json{{"list", q->dealtSeeds ? "dealt" : "own"},
                                  {"limit", q->limit},
                                  {"offset", q->offset},
                                  {"all", q->allGames},
                                  {"unusual", q->unusual},
                                  {"games", std::move(games)}});
  });
}

Response Board::GameJson(int64_t id) {
  // Not cached: the places are counted afresh on each request.
  const auto g = storage_.Game(id, false);
  if (!g) return JsonError(404, "There is no game " + std::to_string(id) + ".");
  json value = GameJsonValue(*g);
  PutPlaces(value, storage_.PlaceAmongAll(*g), storage_.PlaceOnBoard(*g));
  return JsonResponse(200, value);
}

Response Board::GamePage(int64_t id, const PageFrame& frame) {
  const auto g = storage_.Game(id, true);
  if (!g) {
    const std::string number = std::to_string(id);
    return Html(404, NotFoundPage(frame, frame.language == Language::English ? "There is no game " + number + "."
                                                                             : "ゲーム " + number + " はありません。"));
  }
  const DecodedRecording d = DecodeRecording(g->recording.data(), g->recording.size());
  // A stored recording that no longer decodes gets a JSON 500, even on this page address.
  if (!d.recording) return JsonError(500, "The stored recording of this game no longer reads.");
  const verify::GameTrace trace = verify::TraceRecording(*d.recording);
  return Html(200, board::GamePage(frame, *g, trace, storage_.PlaceAmongAll(*g), storage_.PlaceOnBoard(*g),
                                   !settings_.playFolder.empty()));
}

Response Board::Recording(int64_t id) {
  const auto g = storage_.Game(id, true);
  if (!g) return JsonError(404, "There is no game " + std::to_string(id) + ".");
  Response r{200, "application/octet-stream", std::string(g->recording.begin(), g->recording.end()), {}};
  // Game 12 downloads as tolvek-game-12.tlvrec.
  r.headers.emplace_back("Content-Disposition",
                         "attachment; filename=\"tolvek-game-" + std::to_string(id) + ".tlvrec\"");
  return r;
}

Response Board::PlayerPage(const std::string& name, const PageFrame& frame) {
  // Found by its form alone: a player stored before the look rules keeps the page.
  const NameCheck check = ComposePlayerName(name);
  // A name that does not compose gets a 404 page; one that does gets a 200 with whatever the store
  // holds for it.
  if (!check.ok)
    return Html(404, NotFoundPage(frame, frame.language == Language::English ? "There is no such player."
                                                                             : "そのプレイヤーはいません。"));
  return Html(200, board::PlayerPage(frame, check.name, storage_.PlayerGames(check.name, kPlayerGamesShown),
                                     storage_.PlayerSeeds(check.name)));
}

}  // namespace tolvek::board
