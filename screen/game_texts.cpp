/*
 * Holds the game's texts in one table indexed by TextId and hands them out per language;
 * TextFilled puts a number or a reason into a text's "{}", and FullScreenHint joins both languages
 * of one entry.
 */
#include "screen/game_texts.h"

#include <array>
#include <cstddef>

namespace tolvek {
namespace {

// In the order of TextId. The English is chosen to fit the same boxes in the same face.
constexpr std::array<GameText, static_cast<size_t>(TextId::Count)> kTexts = {{
    {"げーむ", "Game"},
    {"はじめる", "Start"},
    {"おわる", "Quit"},
    {"ランキング", "Ranking"},
    {"バージョン情報", "About"},
    {"終了", "Quit"},
    {"ランキングを保存できませんでした (not saved)", "The ranking could not be saved"},
    {"ＳＤＬ２版", "SDL2 edition"},
    {"バージョン", "Version"},
    {"2026年12月 Tolvek開発チーム", "December 2026, the Tolvek team"},
    {"このプログラムに関する感想バグ等はこちらまで", "Please send comments and bugs to"},
    {"合計    ", "Total   "},
    {" 命中   ", " Net hits  "},
    {"  ミス    ", "  Misses  "},
    {"命中率 ", "Hit rate "},
    {"  平均   ", "  Average  "},
    {"平", "Avg"},
    {"命", "Rate"},
    {"スコアの証明パスワード", "Score proof code"},
    {"1位のスコアの証明パスワード", "Proof code of place 1"},
    {"ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰされました(ﾏｳｽ右ｸﾘｯｸでﾍﾟｰｽﾄできます)", "Copied to the clipboard (Ctrl+V to paste)"},
    {"一時停止", "PAUSED"},
    {"L: English", "L: 日本語"},
    {"送信中…", "sending…"},
    {"ボード {}位", "board: place {}"},
    {"ボードに送信しました", "sent to the board"},
    {"拒否: {}", "refused: {}"},
    {"ボードに届きません", "board unreachable"},
    {"ボードが混雑中 (あとで送信)", "board busy: sent later"},
    {"ボードの応答が不正です", "bad answer from the board"},
    {"送信用に保存できませんでした", "not kept for the board"},
    {"ウィンドウ", "window"},
    {"再生", "replay"},
}};

constexpr std::string_view kFillerMark = "{}";

}  // namespace

// The table's rows follow TextId's order, so an id's value is its row; the table has exactly Count
// rows, and the id must be below Count.
const GameText& GameTextOf(TextId id) { return kTexts[static_cast<size_t>(id)]; }

// Any language other than English gets the Japanese text.
std::string_view TextOf(TextId id, TextLanguage language) {
  const GameText& text = GameTextOf(id);
  return language == TextLanguage::English ? text.english : text.japanese;
}

std::string TextFilled(TextId id, TextLanguage language, std::string_view filler) {
  std::string text(TextOf(id, language));
  // Only the first "{}" is replaced, and a text without one comes back unchanged; BoardPlace in
  // English with filler "3" gives "board: place 3".
  if (const size_t mark = text.find(kFillerMark); mark != std::string::npos)
    text.replace(mark, kFillerMark.size(), filler);
  return text;
}

TextLanguage OtherLanguage(TextLanguage language) {
  return language == TextLanguage::English ? TextLanguage::Japanese : TextLanguage::English;
}

std::string FullScreenHint() {
  const GameText& window = GameTextOf(TextId::FullScreenHintWindow);
  // It takes no language, so it is the same whichever language is chosen.
  return "Alt+Enter: " + std::string(window.japanese) + " / " + std::string(window.english);
}

}  // namespace tolvek
