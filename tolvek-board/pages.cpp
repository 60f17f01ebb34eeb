/*
 * Renders the board's HTML pages in Japanese or English with HtmlWriter. Page wraps every page in
 * the same head, a header with the language switch, and a footer about verification; each public
 * page passes a lambda that writes inside main. GameTable, ListSection and UploadForm are pieces
 * shared by several pages. RankingHref and GameOnItsList build links into the ranking page with
 * the same query parameters in the same order. Counts, places and games come in already computed
 * from the caller; nothing here reads storage.
 */
#include "tolvek-board/pages.h"

#include <cstdio>
#include <ctime>
#include <functional>

#include "engine/game_state.h"
#include "tolvek-board/board_paths.h"
#include "tolvek-board/html_writer.h"
#include "tolvek-board/svg_charts.h"

namespace tolvek::board {

// Below 60rem (where the whole table no longer fits) the tables of games become one block per
// game (place, name and score on the first line, the figures on the next, then the date and the
// proof code, each on a line of its own and wrapping), so nothing scrolls sideways to show a
// code. Below 40rem the charts' words are larger: a chart is drawn 600 units wide and shrinks to
// the page, so 19 units are 11 px on a 390 px phone.
const char* const kStyleSheet =
    R"(:root{color-scheme:light dark;--ink:#1d1d1f;--paper:#fbfaf6;--line:#d8d4c8;--accent:#2f6b3b;--warn:#9a4a00;--soft:#eef3ea;--mark:#fff1a8}
@media (prefers-color-scheme:dark){:root{--ink:#ecebe6;--paper:#1c1d1b;--line:#45463f;--accent:#8fd19e;--warn:#ffb066;--soft:#242c22;--mark:#4d4418}}
body{margin:0 auto;max-width:64rem;padding:0 1rem 3rem;font:16px/1.5 "IPAGothic","Noto Sans CJK JP",sans-serif;color:var(--ink);background:var(--paper)}
header{display:flex;flex-wrap:wrap;gap:.25rem 1.5rem;align-items:baseline;border-bottom:2px solid var(--accent);padding:.75rem 0}
header .home{color:inherit;text-decoration:none;font-weight:bold;font-size:1.25rem}
header .language{margin-left:auto}
h1,h2{font-weight:bold;line-height:1.25}h1{font-size:1.5rem}h2{font-size:1.2rem;margin-top:2rem}
a{color:var(--accent)}.switch a,.switch strong{margin-right:1rem;display:inline-block}.unusual{color:var(--warn)}
section.list{border:1px solid var(--line);border-radius:.5rem;padding:0 1rem .5rem;margin:1.5rem 0}
section.list h2{margin-top:1rem}section.main{border-top:.35rem solid var(--accent)}section.own{border-top:.35rem solid var(--warn)}
.count{font-weight:bold}.note{font-size:.9rem}
.verified{display:inline-block;border:1px solid var(--accent);border-radius:1rem;padding:0 .6rem;font-size:.9rem}
p.standing{background:var(--soft);border-left:.35rem solid var(--accent);padding:.5rem .75rem}
.trouble{background:var(--soft);border-left:.35rem solid var(--warn);padding:.5rem .75rem}.detail{font-size:.9rem}
.scroll{overflow-x:auto}table{border-collapse:collapse;width:100%;font-variant-numeric:tabular-nums}
th,td{padding:.3rem .5rem;border-bottom:1px solid var(--line);text-align:right;white-space:nowrap}
th{font-size:.85rem;vertical-align:bottom}td.name,th.name{text-align:left;white-space:normal;min-width:7em;overflow-wrap:anywhere}
td.code{font-family:monospace}td.date{white-space:normal;min-width:6.5em}tr:target{background:var(--mark)}
.tag{font-size:.8rem;border:1px solid currentColor;border-radius:.6rem;padding:0 .35rem;margin-left:.35rem;white-space:nowrap}
form{display:grid;gap:.6rem;max-width:28rem}label{display:grid;gap:.2rem}input,button{font:inherit;padding:.4rem}
dl{display:grid;grid-template-columns:auto 1fr;gap:.2rem 1rem}dt{font-weight:bold}dd{margin:0;min-width:0;overflow-wrap:anywhere}
dd.code{font-family:monospace}
svg.chart{width:100%;height:auto;max-width:600px;display:block;margin:1rem 0}
svg.chart text{font-size:14px;fill:var(--ink)}svg.chart .plot{fill:none;stroke:var(--line)}
svg.chart .grid{stroke:var(--line);stroke-dasharray:2 3}svg.chart .level{stroke:var(--warn);stroke-dasharray:4 3}
svg.chart .score{fill:none;stroke:var(--accent);stroke-width:2}svg.chart .hits{fill:var(--accent)}
svg.chart .misses{fill:var(--warn)}svg.chart .reactions{fill:var(--accent)}
footer{margin-top:3rem;font-size:.85rem;border-top:1px solid var(--line)}
@media (max-width:60rem){
table.games,table.games tbody,table.games td{display:block}table.games thead{display:none}
table.games tr{display:flex;flex-wrap:wrap;align-items:baseline;column-gap:1rem;padding:.55rem .25rem;border-bottom:1px solid var(--line)}
table.games tr::before{content:"";order:4;flex-basis:100%}
table.games td{order:5;border:0;padding:0;text-align:left;white-space:normal;min-width:0}
table.games td.place{order:1;font-weight:bold}table.games td.name{order:2;flex:1 1 0;font-weight:bold}
table.games td.score{order:3;font-weight:bold}table.games td.date,table.games td.code{order:6;flex-basis:100%}
table.games td.code{overflow-wrap:anywhere}
table.games td[data-label]::before{content:attr(data-label) " ";font-size:.8rem;font-weight:normal;color:var(--accent)}
}
@media (max-width:40rem){svg.chart text{font-size:19px}}
@media (max-width:30rem){dl{grid-template-columns:1fr;gap:0}dd{margin-bottom:.4rem}}
)";

namespace {

// Picks a page's words: say("日本語", "English").
struct Say {
  // The language that operator() picks for.
  Language language;
  // The chosen text is copied into a new string, so callers may pass temporaries built with +.
  std::string operator()(std::string_view japanese, std::string_view english) const {
    return std::string(language == Language::Japanese ? japanese : english);
  }
};

std::string ListName(const Say& say, bool dealtSeeds) {
  return dealtSeeds ? say("メインリスト", "main list") : say("自分のシードのリスト", "own-seed list");
}

// The body callback runs between opening and closing main, so it must leave its own Open calls
// closed.
std::string Page(const PageFrame& frame, const std::string& title, const std::function<void(HtmlWriter&)>& body) {
  const Say say{frame.language};
  const bool japanese = frame.language == Language::Japanese;
  HtmlWriter html;
  html.Doctype().Open("html", {{"lang", std::string(LanguageCode(frame.language))}}).Open("head");
  html.Empty("meta", {{"charset", "utf-8"}});
  html.Empty("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}});
  html.Element("title", title + " — " + say("Tolvek スコアボード", "Tolvek score board"));
  html.Empty("link", {{"rel", "stylesheet"}, {"href", "/style.css"}});
  html.Empty("link", {{"rel", "icon"}, {"href", "/favicon.ico"}, {"type", "image/png"}});
  html.Close().Open("body").Open("header");
  html.Element("a", say("Tolvek スコアボード", "Tolvek score board"), {{"href", "/"}, {"class", "home"}});
  html.Element("span", say("リプレイで検証された結果", "results verified by replay"));
  // The switch: the other language, on this very page.
  const Language other = japanese ? Language::English : Language::Japanese;
  // WithLanguage keeps the page's other query parameters, so switching keeps the same view; lang
  // and hreflang mark the link's own language.
  html.Element("a", japanese ? "English" : "日本語",
               {{"href", WithLanguage(frame.target, other)},
                {"class", "language"},
                {"id", "language"},
                {"lang", std::string(LanguageCode(other))},
                {"hreflang", std::string(LanguageCode(other))}});
  html.Close().Open("main");
  body(html);
  html.Close().Open("footer");
  // The footer quotes the recording length from kFramesPerGame, so the text follows that constant.
  const std::string frames = std::to_string(kFramesPerGame);
  html.Open("p").Text(
      say("検証について：ここに載っているゲームはどれも、その記録（乱数のシードと、" + frames +
              " フレームそれぞれで押されていたキー）をこのボードが持つゲームのエンジンで再生し直し、"
              "記録どおりのスコア・数値・証明パスワードになったものです。これで、スコアがその入力から生まれたことは"
              "証明できます。キーを押したのが人間であることは証明できません。プログラムが押したのかもしれません。"
              "入力が人間離れして見えるゲームは、保存はしますが「変わったゲーム」として印をつけ、ふだんの一覧には載せま"
              "せん。",
          "What verification means: every game listed here was replayed on this board's own copy of the game's "
          "engine from its recording — the seed of its random draws and the keys down at each of its " +
              frames +
              " frames — and gave exactly the score, figures and proof code it claims. That proves the score "
              "follows from those inputs. It cannot prove that a person pressed the keys: a program could have "
              "made them. Games whose inputs look inhuman are kept but marked unusual and left off the lists."));
  html.Close();
  return html.Finish();
}

// A table of games. `withPlace`: the list's place column; `withList`: each game says which list
// it ranks on (a player's page mixes both).
void GameTable(HtmlWriter& html, const Say& say, const std::vector<RankedGame>& games, bool withPlace, bool withList) {
  // Each label serves twice: as a column heading and as the cell's data-label, which the style
  // sheet shows before the cell below 60rem, where the table head is hidden.
  const std::string place = say("順位", "Place"), name = say("名前", "Name"), score = say("スコア", "Score"),
                    hits = say("当たり", "Hits"), misses = say("ミス", "Misses"), rate = say("命中率", "Hit rate"),
                    average = say("平均", "Average"), date = say("日時 (UTC)", "Date (UTC)"),
                    code = say("証明パスワード", "Proof code");
  html.Open("div", {{"class", "scroll"}}).Open("table", {{"class", "games"}}).Open("thead").Open("tr");
  const auto column = [&](const std::string& words, const char* cls) {
    html.Element("th", words, {{"class", cls}, {"scope", "col"}});
  };
  // The header cells and the row cells below must stay in the same order and under the same
  // conditions, or the columns shift.
  if (withPlace) column(place, "place");
  column(name, "name");
  column(score, "score");
  column(hits, "hits");
  column(misses, "misses");
  column(rate, "rate");
  column(average, "average");
  column(date, "date");
  column(code, "code");
  html.Close().Close().Open("tbody");
  for (const RankedGame& r : games) {
    const StoredGame& g = r.game;
    // The id "game-<id>" is the fragment GameOnItsList links to, and tr:target highlights it; a
    // usual game gets an empty class.
    html.Open("tr", {{"id", "game-" + std::to_string(g.id)}, {"class", g.unusual ? "unusual" : ""}});
    if (withPlace)
      html.Open("td", {{"class", "place"}})
          .Element("a", std::to_string(r.place), {{"href", GamePagePath(g.id)}, {"title", place}})
          .Close();
    // The name cell stays open until the Close below, so the list and unusual tags land inside it.
    html.Open("td", {{"class", "name"}}).Element("a", g.name, {{"href", PlayerPagePath(g.name)}});
    if (withList)
      html.Element("span", g.dealtSeed ? say("配られたシード", "dealt seed") : say("自分のシード", "own seed"),
                   {{"class", g.dealtSeed ? "tag dealt" : "tag own"}});
    if (g.unusual)
      html.Element("span", say("変わったゲーム", "unusual"), {{"class", "tag unusual"}, {"title", g.unusualWhy}});
    html.Close();
    const GameFigures& f = g.figures;
    html.Open("td", {{"class", "score"}, {"data-label", score}})
        .Element("a", std::to_string(f.score), {{"href", GamePagePath(g.id)}})
        .Close();
    html.Element("td", std::to_string(f.hits), {{"class", "hits"}, {"data-label", hits}});
    html.Element("td", std::to_string(f.misses), {{"class", "misses"}, {"data-label", misses}});
    html.Element("td", std::to_string(f.rate) + "%", {{"class", "rate"}, {"data-label", rate}});
    html.Element("td", AverageText(f.average), {{"class", "average"}, {"data-label", average}});
    html.Element("td", UtcText(g.receivedAt), {{"class", "date"}, {"data-label", date}});
    html.Element("td", f.code, {{"class", "code"}, {"data-label", code}});
    html.Close();
  }
  // Closes tbody, table and the scroll div, in that order.
  html.Close().Close().Close();
}

// `name` refills the name box; FormErrorPage passes back the one that was sent.
void UploadForm(HtmlWriter& html, const Say& say, const std::string& name = "") {
  html.Open("section", {{"id", "upload"}});
  html.Element("h2", say("結果を送る", "Send a result"));
  html.Element("p", say("ゲームが終わるたびに、ランキングファイルの隣のフォルダー recordings/ に記録（.tlvrec）が"
                        "残ります。名前を添えて送ってください。ボードが再生して検証し、検証できれば一覧に載せます。",
                        "Every finished game leaves a recording (.tlvrec) in the folder recordings/ beside the "
                        "ranking file. Send it with your name; the board replays it and lists it if it verifies."));
  // The multipart encoding is needed for the browser to send the file's bytes; the fields are
  // named "name" and "recording".
  html.Open("form", {{"method", "post"}, {"action", std::string(kUploadFormPath)}, {"enctype", "multipart/form-data"}});
  html.Open("label").Text(say("名前（1〜24 文字）", "Name (1–24 characters)"));
  // The maxlength of 24 matches the 1–24 named in the label.
  html.Empty("input", {{"type", "text"},
                       {"name", "name"},
                       {"required", "required"},
                       {"maxlength", "24"},
                       {"id", "name-input"},
                       {"value", name}});
  html.Close().Open("label").Text(say("記録ファイル（.tlvrec）", "Recording (.tlvrec)"));
  html.Empty("input", {{"type", "file"},
                       {"name", "recording"},
                       {"required", "required"},
                       {"accept", ".tlvrec"},
                       {"id", "recording-input"}});
  html.Close().Element("button", say("送る", "Send"), {{"type", "submit"}, {"id", "send"}});
  html.Close().Close();
}

// The address of a ranking page: the list (none: both), the switches, the page.
std::string RankingHref(const char* list, const RankingQuery& q, int64_t offset) {
  std::string query;
  // The first part added is preceded by '?' and every later one by '&'.
  const auto add = [&](const std::string& part) { query += (query.empty() ? "?" : "&") + part; };
  if (list != nullptr) add(std::string("list=") + list);
  // Unusual games are shown only with all games, so unusual=1 always brings all=1 along.
  if (q.allGames || q.unusual) add("all=1");
  if (q.unusual) add("unusual=1");
  // The limit is written only when it differs from a default RankingQuery's. For example, list
  // "dealt", all games, offset 50 and the default limit give "/?list=dealt&all=1&offset=50".
  if (q.limit != RankingQuery{}.limit) add("limit=" + std::to_string(q.limit));
  if (offset > 0) add("offset=" + std::to_string(offset));
  return "/" + query;
}

void ListSection(HtmlWriter& html, const Say& say, const RankingView& view, const ListView& list) {
  const RankingQuery& q = view.query;
  // The next link carries this key, so the following page shows this list alone.
  const char* key = list.dealtSeeds ? "dealt" : "own";
  html.Open("section",
            {{"class", list.dealtSeeds ? "list main" : "list own"}, {"id", list.dealtSeeds ? "main" : "own"}});
  const std::string heading = list.dealtSeeds ? say("メインリスト：このボードが配ったシードのゲーム",
                                                    "Main list: games on seeds this board dealt")
                                              : say("自分のシードのリスト：プレイヤーが自分で引いたシードのゲーム",
                                                    "Own-seed list: games on the player's own seed");
  html.Element("h2", heading);
  if (list.count == 0) {
    html.Element("p", say("この一覧にはまだゲームがありません。", "No games on this list yet."), {{"class", "count"}});
  } else {
    html.Element(
        "p",
        say("この一覧の " + GamesText(Language::Japanese, list.count) + "は、すべてリプレイで検証済みです。",
            GamesText(Language::English, list.count) +
                (list.count == 1 ? " on this list, verified by replay." : " on this list, each verified by replay.")),
        {{"class", "count"}});
  }
  html.Element(
      "p",
      list.dealtSeeds
          ? say("ゲームは始まるときにこのボードからシードを受け取ります。配られてから 1 ゲーム分の時間が過ぎる前に"
                "届いたゲームや、10 分を過ぎて届いたゲームは受け付けません。だから、シードを選ぶことも、遊ぶ前に"
                "そのシードのゲームを作っておくこともできません。キーを押したのが人間であることまでは証明しません。",
                "A game asks this board for its seed as it starts, and is taken only if it arrives no sooner "
                "than a whole game lasts and within 10 minutes: the seed could not be picked, and a game "
                "could not be worked out for it ahead of being played. It does not prove a person pressed "
                "the keys.")
          : say("プレイヤー自身のプログラムが引いたシードで遊んだゲームです。同じように検証済みですが、シードを"
                "前もって選んだり調べたりできたかもしれません。下のフォームで送ったゲームは、このボードが配った"
                "シードで遊んだものでなければ、ここに載ります。",
                "Games played on a seed the player's own program drew: verified just the same, but the "
                "seed could have been chosen and studied beforehand. A game sent with the form below "
                "lands here unless it was played on a seed this board dealt."),
      {{"class", "note"}});
  if (!list.games.empty()) GameTable(html, say, list.games, true, false);
  // A next link is shown only when games remain beyond this page and the page came back full. With
  // limit 50 and count 120, offset 0 links to 50; at offset 100, 150 is not below 120, so there is
  // no link.
  if (q.offset + q.limit < list.count && static_cast<int64_t>(list.games.size()) == q.limit) {
    html.Open("p").Element("a", say("次の " + std::to_string(q.limit) + " 件", "Next " + std::to_string(q.limit)),
                           {{"href", RankingHref(key, q, q.offset + q.limit)}, {"class", "next"}});
    html.Close();
  }
  html.Close();
}

}  // namespace

std::string AverageText(float average) {
  char text[32];
  // Two decimals, so 3.14159 shows as "3.14".
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(average));
  return text;
}

std::string UtcText(int64_t unixSeconds) {
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  // gmtime_r gives the fields in UTC, whatever the server's time zone; for example 0 shows as
  // "1970-01-01 00:00 UTC".
  gmtime_r(&t, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &tm);
  return text;
}

std::string GameOnItsList(const StoredGame& g, int64_t placeAmongAll, int64_t placeOnBoard, int64_t pageSize) {
  const std::string list = g.dealtSeed ? "dealt" : "own";
  const std::string row = "#game-" + std::to_string(g.id);
  const auto at = [&](int64_t place, const std::string& switches) {
    // The offset of the page holding `place`, for a `place` of 1 or more and a `pageSize` above 0.
    // With a pageSize of 50, places 1–50 give 0 and place 120 gives 100.
    const int64_t offset = (place - 1) / pageSize * pageSize;
    std::string href = "/";
    // The list is named only past the first page, since the first page shows both lists. For
    // example, place 120 on the own list, with all games, gives
    // "/?list=own&all=1&offset=100#game-<id>".
    if (offset > 0) href += "?list=" + list + "&";
    if (offset == 0 && !switches.empty()) href += '?';
    if (!switches.empty()) href += switches + (offset > 0 ? "&" : "");
    if (offset > 0) href += "offset=" + std::to_string(offset);
    return href + row;
  };
  // The place among each player's best is preferred; the all-games place is used only when the
  // game has no such place.
  if (placeOnBoard > 0) return at(placeOnBoard, "");
  if (placeAmongAll > 0) return at(placeAmongAll, "all=1");
  return "/?list=" + list + "&all=1&unusual=1" + row;  // an unusual game has no place to page by
}

std::string RankingPage(const PageFrame& frame, const RankingView& view) {
  const Say say{frame.language};
  const RankingQuery& q = view.query;
  const std::string title =
      view.oneList ? (q.dealtSeeds ? say("メインリスト", "Main list") : say("自分のシードのリスト", "Own-seed list"))
                   : say("ランキング", "Ranking");
  return Page(frame, title, [&](HtmlWriter& html) {
    html.Element("h1", title);
    if (view.playable) {
      html.Open("p");
      html.Element("a", say("ブラウザで遊ぶ", "Play in your browser"), {{"href", "/play/"}, {"id", "play"}});
      html.Close();
    }
    // The view now shown is bold text, and the others are links.
    const auto choice = [&](bool on, const std::string& text, const std::string& href) {
      if (on)
        html.Element("strong", text);
      else
        html.Element("a", text, {{"href", href}});
    };
    // With both lists shown, no list is named, so the switches keep both.
    const char* list = view.oneList ? (q.dealtSeeds ? "dealt" : "own") : nullptr;
    // Each switch copies the query and changes only the two flags; RankingHref is called with
    // offset 0, so each switch starts from the first page.
    RankingQuery best = q, all = q, unusual = q;
    best.allGames = best.unusual = false;
    all.allGames = true;
    all.unusual = false;
    unusual.allGames = unusual.unusual = true;
    html.Open("p", {{"class", "switch"}});
    // The three conditions exclude each other and cover every case, so exactly one switch is bold.
    choice(!q.allGames && !q.unusual, say("各プレイヤーの最高", "Each player's best"), RankingHref(list, best, 0));
    choice(q.allGames && !q.unusual, say("すべてのゲーム", "All games"), RankingHref(list, all, 0));
    choice(q.unusual, say("変わったゲームも", "Unusual games too"), RankingHref(list, unusual, 0));
    html.Close();
    if (view.oneList) {
      html.Open("p", {{"class", "switch"}});
      // Keeps the switches and limit but names no list, starting again from offset 0.
      html.Element("a", say("両方の一覧へ", "Both lists"), {{"href", RankingHref(nullptr, q, 0)}});
      html.Close();
    }
    for (const ListView& l : view.lists) ListSection(html, say, view, l);
    UploadForm(html, say);
  });
}

// A place of 0 or less means the game has no place of that kind.
std::string GamePage(const PageFrame& frame, const StoredGame& g, const verify::GameTrace& trace, int64_t placeAmongAll,
                     int64_t placeOnBoard, bool watchable) {
  const Say say{frame.language};
  const std::string title = say("ゲーム ", "Game ") + std::to_string(g.id);
  return Page(frame, title, [&](HtmlWriter& html) {
    html.Element("h1", title);
    html.Open("p").Element("span", say("リプレイで検証済み", "Verified by replay"), {{"class", "verified"}});
    if (g.unusual)
      html.Text(" ").Element("strong", say("変わったゲーム：", "Unusual: ") + g.unusualWhy, {{"class", "unusual"}});
    if (g.hidden)
      html.Text(" ").Element("strong",
                             say("非表示：このボードの管理者がどの一覧からも外しています",
                                 "Hidden: the board's operator took it off every list"),
                             {{"class", "hidden"}});
    html.Close();
    // Where it stands: its list, its place, and the way there.
    const std::string list = ListName(say, g.dealtSeed);
    const std::string among = std::to_string(placeAmongAll), best = std::to_string(placeOnBoard);
    html.Open("p", {{"class", "standing"}, {"id", "place"}});
    // The cases are tried in order: hidden, then a place among the best, then only a place among
    // all games, and else the game is unusual with no place.
    if (g.hidden)
      html.Text(say("「" + list + "」のゲームですが、非表示のため順位はつきません。",
                    "A game of the " + list + ", hidden: it has no place."));
    else if (placeOnBoard > 0)
      html.Text(say(
          "「" + list + "」の各プレイヤーの最高の中で " + best + " 位、すべてのゲームの中で " + among + " 位です。",
          "Place " + best + " on the " + list + " among each player's best; place " + among + " among all its games."));
    else if (placeAmongAll > 0)
      html.Text(
          say("「" + list + "」のすべてのゲームの中で " + among +
                  " 位です（このプレイヤーにはこの一覧でもっと良いゲームがあります）。",
              "Place " + among + " among all games on the " + list + " (the player has a better game on this list)."));
    else
      html.Text(
          say("「" + list + "」に入る変わったゲームで、順位はつきません。「変わったゲームも」を選ぶと一覧に出ます。",
              "An unusual game of the " + list + ": it has no place, and shows on the list with “Unusual games too”."));
    // A hidden game is on no list, so it gets no link there.
    if (!g.hidden)
      html.Text(" ").Element("a", say("一覧で見る", "See it on the list"),
                             {{"href", GameOnItsList(g, placeAmongAll, placeOnBoard)}, {"id", "on-its-list"}});
    html.Close();
    html.Open("dl");
    // `cls` defaults to an empty class.
    const auto row = [&](const std::string& term, const std::string& value, const char* cls = "") {
      html.Element("dt", term).Element("dd", value, {{"class", cls}});
    };
    const GameFigures& f = g.figures;
    // The name row is written by hand because its value is a link.
    html.Element("dt", say("名前", "Name")).Open("dd").Element("a", g.name, {{"href", PlayerPagePath(g.name)}}).Close();
    row(say("スコア", "Score"), std::to_string(f.score));
    row(say("一覧", "List"),
        g.dealtSeed ? say("メインリスト（このボードが配ったシード）", "Main list (a seed this board dealt)")
                    : say("自分のシードのリスト（プレイヤー自身のシード）", "Own-seed list (the player's own seed)"));
    if (placeOnBoard > 0) row(say("順位（各プレイヤーの最高）", "Place (each player's best)"), best);
    if (placeAmongAll > 0) row(say("順位（すべてのゲーム）", "Place (all games)"), among);
    row(say("合計", "Total"), std::to_string(f.appeared));
    row(say("当たり", "Hits"), std::to_string(f.hits));
    row(say("ミス", "Misses"), std::to_string(f.misses));
    // Net hits are worked out here, not stored: 30 hits and 4 misses give 26.
    row(say("命中（当たり − ミス）", "Net hits (hits − misses)"), std::to_string(f.hits - f.misses));
    row(say("命中率", "Hit rate"), std::to_string(f.rate) + "%");
    row(say("平均", "Average"), AverageText(f.average));
    row(say("スコアの証明パスワード", "Score proof code"), f.code, "code");
    row(say("プレイ日時（プレイヤーの時計）", "Played (the player's clock)"), g.playedAt);
    row(say("受付", "Received"), UtcText(g.receivedAt));
    row(say("プログラムのバージョン", "Program version"), g.programVersion);
    html.Close();
    // The download attribute names the saved file, for example tolvek-game-7.tlvrec.
    html.Open("p").Element("a", say("記録をダウンロード", "Download the recording"),
                           {{"href", RecordingPath(g.id)},
                            {"download", "tolvek-game-" + std::to_string(g.id) + ".tlvrec"},
                            {"id", "download"}});
    html.Text(say(" — tolvek-verify FILE で自分でも確かめられます。", " — check it yourself with tolvek-verify FILE."))
        .Close();
    if (watchable) {
      html.Open("p")
          .Element("a", say("ブラウザで再生", "Watch it in your browser"),
                   {{"href", "/play/?watch=" + std::to_string(g.id)}, {"id", "watch"}})
          .Close();
    }
    html.Element("h2", say("スコアの推移", "Score through the game"));
    // All three charts are drawn from the same replay trace, with words in the page's language.
    ScoreChart(html, trace, frame.language);
    html.Element("h2", say("レベルごとの当たりとミス", "Hits and misses per level"));
    LevelChart(html, trace, frame.language);
    html.Element("h2", say("反応時間", "Reaction times"));
    ReactionChart(html, trace, frame.language);
  });
}

std::string PlayerPage(const PageFrame& frame, const std::string& name, const std::vector<StoredGame>& games,
                       const SeedTally& seeds) {
  const Say say{frame.language};
  return Page(frame, name, [&](HtmlWriter& html) {
    html.Element("h1", name);
    html.Element("p", say("プレイヤーのゲーム（スコアの高い順）", "The player's games, best first"));
    const std::string dealt = std::to_string(seeds.dealt), returned = std::to_string(seeds.returned);
    html.Element("p",
                 say("この名前に配られたシード " + dealt + "、そのうちゲームとして戻ったもの " + returned + "。",
                     "Seeds dealt to this name: " + dealt + "; came back as games: " + returned + "."),
                 {{"class", "seeds"}});
    std::vector<RankedGame> rows;
    // The games keep the order given. Place 0 is never shown, because this table is written
    // without its place column.
    for (const StoredGame& g : games) rows.push_back(RankedGame{0, g});
    if (rows.empty()) {
      html.Element("p", say("このプレイヤーのゲームはありません。", "No games by this player."), {{"class", "count"}});
    } else {
      html.Element("p",
                   say(GamesText(Language::Japanese, static_cast<int64_t>(rows.size())),
                       GamesText(Language::English, static_cast<int64_t>(rows.size()))),
                   {{"class", "count"}});
      // withList is on because a player's games come from both lists.
      GameTable(html, say, rows, false, true);
    }
  });
}

std::string NotFoundPage(const PageFrame& frame, const std::string& what) {
  const Say say{frame.language};
  return Page(frame, say("見つかりません", "Not found"), [&](HtmlWriter& html) {
    html.Element("h1", say("見つかりません", "Not found"));
    html.Element("p", what);
    html.Open("p").Element("a", say("ランキングへ", "To the ranking"), {{"href", "/"}}).Close();
  });
}

std::string RefusedPage(const PageFrame& frame) {
  const Say say{frame.language};
  return Page(frame, say("受け付けません", "Refused"), [&](HtmlWriter& html) {
    html.Element("h1", say("受け付けません", "Refused"));
    html.Element("p",
                 say("このボードがゲームとシードを受け付けるのは、ボード自身のページとプログラムからだけです。"
                     "ほかのサイトのページからは受け付けません。",
                     "This board takes games and seeds only from its own pages and from programs, not from "
                     "another site's page."),
                 {{"class", "trouble"}});
    // The fragment "upload" is the id of the form's section on the ranking page.
    html.Open("p")
        .Element("a", say("ボードのページから送ってください", "Send it from the board's own page"),
                 {{"href", "/#upload"}})
        .Close();
  });
}

std::string FormErrorPage(const PageFrame& frame, const FormTrouble& trouble) {
  const Say say{frame.language};
  return Page(frame, say("送れませんでした", "Not sent"), [&](HtmlWriter& html) {
    html.Element("h1", say("送れませんでした", "Not sent"));
    html.Open("div", {{"class", "trouble"}, {"id", "form-error"}});
    html.Element("p", trouble.reason, {{"class", "reason"}});
    // The detail is marked as English so the browser treats it as such on a Japanese page.
    if (!trouble.detail.empty()) html.Element("p", trouble.detail, {{"class", "detail"}, {"lang", "en"}});
    if (trouble.sameGame > 0) {
      html.Open("p")
          .Element("a", say("ゲーム ", "See game ") + std::to_string(trouble.sameGame) + say(" を見る", ""),
                   {{"href", GamePagePath(trouble.sameGame)}, {"id", "same-game"}})
          .Close();
    }
    html.Close();
    html.Open("p").Element("a", say("ランキングへ", "To the ranking"), {{"href", "/"}}).Close();
    UploadForm(html, say, trouble.name);
  });
}

}  // namespace tolvek::board
