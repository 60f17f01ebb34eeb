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
    {"ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰされました(ﾏｳｽ右ｸﾘｯｸでﾍﾟｰｽﾄできます)", "Copied to the clipboard (right-click to paste)"},
    {"一時停止", "PAUSED"},
    {"L: English", "L: 日本語"},
}};

}  // namespace

const GameText& GameTextOf(TextId id) { return kTexts[static_cast<size_t>(id)]; }

std::string_view TextOf(TextId id, TextLanguage language) {
  const GameText& text = GameTextOf(id);
  return language == TextLanguage::English ? text.english : text.japanese;
}

TextLanguage OtherLanguage(TextLanguage language) {
  return language == TextLanguage::English ? TextLanguage::Japanese : TextLanguage::English;
}

}  // namespace tolvek
