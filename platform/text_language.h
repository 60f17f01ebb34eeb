#pragma once
// The language the game's texts are shown in. Japanese is the game's own look; English is on
// request (--lang=en, the L key outside a game, or the remembered setting).
namespace tolvek {

enum class TextLanguage { Japanese, English };

}  // namespace tolvek
