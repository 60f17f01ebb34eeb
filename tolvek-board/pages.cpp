#include "tolvek-board/pages.h"

#include <cstdio>
#include <ctime>
#include <functional>

#include "engine/game_state.h"
#include "tolvek-board/board_paths.h"
#include "tolvek-board/html_writer.h"
#include "tolvek-board/svg_charts.h"

namespace tolvek::board {

const char* const kStyleSheet =
    R"(:root{color-scheme:light dark;--ink:#1d1d1f;--paper:#fbfaf6;--line:#d8d4c8;--accent:#2f6b3b;--warn:#9a4a00}
@media (prefers-color-scheme:dark){:root{--ink:#ecebe6;--paper:#1c1d1b;--line:#45463f;--accent:#8fd19e;--warn:#ffb066}}
body{margin:0 auto;max-width:60rem;padding:0 1rem 3rem;font:16px/1.5 "IPAGothic","Noto Sans CJK JP",sans-serif;color:var(--ink);background:var(--paper)}
header{display:flex;flex-wrap:wrap;gap:.5rem 1.5rem;align-items:baseline;border-bottom:2px solid var(--accent);padding:.75rem 0}
header a{color:inherit;text-decoration:none;font-weight:bold;font-size:1.25rem}
h1,h2{font-weight:bold;line-height:1.25}h1{font-size:1.5rem}h2{font-size:1.2rem;margin-top:2rem}
.en{font-weight:normal;color:var(--accent);font-size:.85em;margin-left:.4em}
.scroll{overflow-x:auto}table{border-collapse:collapse;width:100%;font-variant-numeric:tabular-nums}
th,td{padding:.3rem .5rem;border-bottom:1px solid var(--line);text-align:right;white-space:nowrap}
th{font-size:.85rem}td.name,th.name{text-align:left;white-space:normal;min-width:7em;overflow-wrap:anywhere}
td.code{font-family:monospace}a{color:var(--accent)}
.switch a,.switch strong{margin-right:1rem}.unusual{color:var(--warn)}
.verified{display:inline-block;border:1px solid var(--accent);border-radius:1rem;padding:0 .6rem;font-size:.9rem}
form{display:grid;gap:.6rem;max-width:28rem}input,button{font:inherit;padding:.4rem}
dl{display:grid;grid-template-columns:auto 1fr;gap:.2rem 1rem}dt{font-weight:bold}dd{margin:0}
svg.chart{width:100%;height:auto;max-width:600px;display:block;margin:1rem 0}
svg.chart text{font-size:11px;fill:var(--ink)}svg.chart .plot{fill:none;stroke:var(--line)}
svg.chart .grid{stroke:var(--line);stroke-dasharray:2 3}svg.chart .level{stroke:var(--warn);stroke-dasharray:4 3}
svg.chart .score{fill:none;stroke:var(--accent);stroke-width:2}svg.chart .hits{fill:var(--accent)}
svg.chart .misses{fill:var(--warn)}svg.chart .reactions{fill:var(--accent)}
footer{margin-top:3rem;font-size:.85rem;border-top:1px solid var(--line)}
)";

namespace {

// A heading in Japanese with its English beside it, as the game's own screens are read.
void Heading(HtmlWriter& html, Word tag, std::string_view japanese, std::string_view english) {
  html.Open(tag).Text(japanese).Element("span", english, {{"class", "en"}}).Close();
}

std::string Page(const std::string& title, const std::function<void(HtmlWriter&)>& body) {
  HtmlWriter html;
  html.Doctype().Open("html", {{"lang", "ja"}}).Open("head");
  html.Empty("meta", {{"charset", "utf-8"}});
  html.Empty("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}});
  html.Element("title", title + " — Tolvek スコアボード");
  html.Empty("link", {{"rel", "stylesheet"}, {"href", "/style.css"}});
  html.Close().Open("body").Open("header");
  html.Element("a", "Tolvek スコアボード (score board)", {{"href", "/"}});
  html.Element("span", "リプレイで検証された結果 — results verified by replay");
  html.Close().Open("main");
  body(html);
  html.Close().Open("footer");
  html.Open("p").Text(
      "検証について (what verification means): every game listed here was replayed on this board's "
      "own copy of the game's engine from its recording — the seed of its random draws and the keys "
      "down at each of its " +
      std::to_string(kFramesPerGame) +
      " frames — and gave exactly the score, figures and proof code it "
      "claims. That proves the score follows from those inputs. It cannot prove that a person "
      "pressed the keys: a program could have made them. Games whose inputs look inhuman are kept "
      "but marked unusual and left off the main board.");
  html.Close();
  return html.Finish();
}

void GameTable(HtmlWriter& html, const std::vector<RankedGame>& games, bool withPlace) {
  html.Open("div", {{"class", "scroll"}}).Open("table").Open("thead").Open("tr");
  const auto column = [&](std::string_view japanese, std::string_view english, const char* cls = "") {
    html.Open("th", {{"class", cls}, {"scope", "col"}}).Text(japanese).Empty("br").Text(english).Close();
  };
  if (withPlace) column("順位", "place");
  column("名前", "name", "name");
  column("スコア", "score");
  column("命中", "hits");
  column("ミス", "misses");
  column("命中率", "rate");
  column("平均", "average");
  column("日時", "date (UTC)");
  column("証明パスワード", "proof code");
  html.Close().Close().Open("tbody");
  for (const RankedGame& r : games) {
    const StoredGame& g = r.game;
    html.Open("tr", {{"id", "game-" + std::to_string(g.id)}, {"class", g.unusual ? "unusual" : ""}});
    if (withPlace) html.Open("td").Element("a", std::to_string(r.place), {{"href", GamePagePath(g.id)}}).Close();
    html.Open("td", {{"class", "name"}}).Element("a", g.name, {{"href", PlayerPagePath(g.name)}});
    if (g.dealtSeed) html.Text(" ").Element("span", "(配られたシード dealt seed)", {{"class", "dealt"}});
    if (g.unusual) html.Text(" ").Element("span", "(変わった unusual)", {{"title", g.unusualWhy}});
    html.Close();
    const GameFigures& f = g.figures;
    html.Open("td").Element("a", std::to_string(f.score), {{"href", GamePagePath(g.id)}}).Close();
    html.Element("td", std::to_string(f.hits));
    html.Element("td", std::to_string(f.misses));
    html.Element("td", std::to_string(f.rate) + "%");
    html.Element("td", AverageText(f.average));
    html.Element("td", UtcText(g.receivedAt));
    html.Element("td", f.code, {{"class", "code"}});
    html.Close();
  }
  html.Close().Close().Close();
}

void UploadForm(HtmlWriter& html) {
  Heading(html, "h2", "結果を送る", "send a result");
  html.Open("p").Text(
      "Every finished game leaves a recording (.tlvrec) in the folder recordings/ beside the "
      "ranking file. Send it with your name; the board replays it and lists it if it verifies.");
  html.Close();
  html.Open("form", {{"method", "post"}, {"action", std::string(kUploadFormPath)}, {"enctype", "multipart/form-data"}});
  html.Open("label").Text("名前 (name, 1–24 characters) ");
  html.Empty("input",
             {{"type", "text"}, {"name", "name"}, {"required", "required"}, {"maxlength", "24"}, {"id", "name-input"}});
  html.Close().Open("label").Text("記録 (recording) ");
  html.Empty("input", {{"type", "file"},
                       {"name", "recording"},
                       {"required", "required"},
                       {"accept", ".tlvrec"},
                       {"id", "recording-input"}});
  html.Close().Element("button", "送る (send)", {{"type", "submit"}, {"id", "send"}});
  html.Close();
}

}  // namespace

std::string AverageText(float average) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(average));
  return text;
}

std::string UtcText(int64_t unixSeconds) {
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &tm);
  return text;
}

std::string RankingPage(const RankingView& view) {
  const RankingQuery& q = view.query;
  return Page(q.dealtSeeds ? "ランキング" : "自分のシード", [&](HtmlWriter& html) {
    if (q.dealtSeeds)
      Heading(html, "h1", "ランキング", "ranking: games on seeds this board dealt");
    else
      Heading(html, "h1", "自分のシードのゲーム", "games on the player's own seed");
    const auto choice = [&](bool on, std::string_view text, const std::string& href) {
      if (on)
        html.Element("strong", text);
      else
        html.Element("a", text, {{"href", href}});
    };
    if (view.playable) {
      html.Open("p");
      html.Element("a", "ブラウザで遊ぶ (play in your browser)", {{"href", "/play/"}});
      html.Close();
    }
    html.Open("p", {{"class", "switch"}});
    choice(q.dealtSeeds, "配られたシード (dealt seeds)", "/");
    choice(!q.dealtSeeds, "自分のシード (own seeds)", "/?list=own");
    html.Close();
    const std::string list = q.dealtSeeds ? "" : "list=own";
    const auto href = [&](const std::string& rest) {
      const std::string query = list.empty() ? rest : rest.empty() ? list : list + "&" + rest;
      return query.empty() ? std::string("/") : "/?" + query;
    };
    html.Open("p", {{"class", "switch"}});
    choice(!q.allGames && !q.unusual, "各プレイヤーの最高 (each player's best)", href(""));
    choice(q.allGames && !q.unusual, "すべてのゲーム (all games)", href("all=1"));
    choice(q.unusual, "変わったゲームも (unusual games too)", href("all=1&unusual=1"));
    html.Close();
    html.Element("p", q.dealtSeeds ? "A game asks this board for its seed as it starts, and is taken only if it "
                                     "arrives no sooner than a whole game lasts and within 10 minutes: the seed "
                                     "could not be picked, and a game could not be worked out for it ahead of "
                                     "being played. It does not prove a person pressed the keys."
                                   : "Games played on a seed the player's own program drew: verified just the "
                                     "same, but the seed could have been chosen and studied beforehand.");
    html.Element("p", std::to_string(view.gameCount) + " games verified by replay (リプレイで検証済み).");
    if (view.games.empty())
      html.Element("p", "まだ結果がありません (no results yet).");
    else
      GameTable(html, view.games, true);
    if (q.offset + q.limit < view.gameCount && static_cast<int64_t>(view.games.size()) == q.limit) {
      std::string next = href("offset=" + std::to_string(q.offset + q.limit));
      if (q.allGames) next += "&all=1";
      if (q.unusual) next += "&unusual=1";
      html.Open("p").Element("a", "次の100 (next 100)", {{"href", next}}).Close();
    }
    UploadForm(html);
  });
}

std::string GamePage(const StoredGame& g, const verify::GameTrace& trace, int64_t placeAmongAll, int64_t placeOnBoard,
                     bool watchable) {
  return Page("ゲーム " + std::to_string(g.id), [&](HtmlWriter& html) {
    html.Open("h1").Text("ゲーム " + std::to_string(g.id)).Element("span", "game", {{"class", "en"}}).Close();
    html.Open("p").Element("span", "リプレイで検証済み — verified by replay", {{"class", "verified"}});
    if (g.unusual)
      html.Text(" ").Element("strong", "変わったゲーム (unusual): " + g.unusualWhy, {{"class", "unusual"}});
    if (g.hidden)
      html.Text(" ").Element("strong", "非表示 / hidden: by the board's operator, on no list", {{"class", "hidden"}});
    html.Close();
    html.Open("dl");
    const auto row = [&](std::string_view term, const std::string& value) {
      html.Element("dt", term).Element("dd", value);
    };
    const GameFigures& f = g.figures;
    html.Element("dt", "名前 (name)").Open("dd").Element("a", g.name, {{"href", PlayerPagePath(g.name)}}).Close();
    row("スコア (score)", std::to_string(f.score));
    row("シード (seed)", g.dealtSeed ? "配られたシード (dealt seed): ranks on the main board"
                                     : "自分のシード (own seed): ranks on the list of own seeds");
    if (placeOnBoard > 0) row("順位 (place on its list)", std::to_string(placeOnBoard));
    if (placeAmongAll > 0) row("順位 (place among all games of its list)", std::to_string(placeAmongAll));
    row("命中 (hits)", std::to_string(f.hits));
    row("ミス (misses)", std::to_string(f.misses));
    row("合計 (moles)", std::to_string(f.appeared));
    row("命中率 (rate)", std::to_string(f.rate) + "%");
    row("平均 (average)", AverageText(f.average));
    row("証明パスワード (proof code)", f.code);
    row("プレイ (played, player's clock)", g.playedAt);
    row("受付 (received)", UtcText(g.receivedAt));
    row("バージョン (program version)", g.programVersion);
    html.Close();
    html.Open("p").Element("a", "記録をダウンロード (download the recording)",
                           {{"href", RecordingPath(g.id)},
                            {"download", "tolvek-game-" + std::to_string(g.id) + ".tlvrec"},
                            {"id", "download"}});
    html.Text(" — check it yourself with tolvek-verify FILE.").Close();
    if (watchable) {
      html.Open("p")
          .Element("a", "ブラウザで再生 (watch it in your browser)",
                   {{"href", "/play/?watch=" + std::to_string(g.id)}, {"id", "watch"}})
          .Close();
    }
    Heading(html, "h2", "スコアの推移", "score through the game");
    ScoreChart(html, trace);
    Heading(html, "h2", "レベルごとの命中とミス", "hits and misses per level");
    LevelChart(html, trace);
    Heading(html, "h2", "反応時間", "reaction times");
    ReactionChart(html, trace);
  });
}

std::string PlayerPage(const std::string& name, const std::vector<StoredGame>& games, const SeedTally& seeds) {
  return Page(name, [&](HtmlWriter& html) {
    html.Open("h1").Text(name).Element("span", "player's games (プレイヤーのゲーム)", {{"class", "en"}}).Close();
    html.Element("p",
                 "配られたシード (seeds dealt to this name): " + std::to_string(seeds.dealt) +
                     "; ゲームとして戻った (came back as games): " + std::to_string(seeds.returned) + ".",
                 {{"class", "seeds"}});
    std::vector<RankedGame> rows;
    for (const StoredGame& g : games) rows.push_back(RankedGame{0, g});
    if (rows.empty())
      html.Element("p", "このプレイヤーのゲームはありません (no games by this player).");
    else
      GameTable(html, rows, false);
  });
}

std::string NotFoundPage(const std::string& what) {
  return Page("見つかりません", [&](HtmlWriter& html) {
    Heading(html, "h1", "見つかりません", "not found");
    html.Element("p", what);
  });
}

std::string RefusedPage(const std::string& why) {
  return Page("受け付けません", [&](HtmlWriter& html) {
    Heading(html, "h1", "受け付けません", "refused");
    html.Element("p", why);
    html.Open("p")
        .Element("a", "ボードのページから送ってください — send it from the board's own page", {{"href", "/"}})
        .Close();
  });
}

}  // namespace tolvek::board
