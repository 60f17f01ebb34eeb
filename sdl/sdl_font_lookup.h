#pragma once
// Finding the installed font file that stands in for the game's face "ＭＳ Ｐゴシック".
#include <fontconfig/fontconfig.h>

#include <string>

namespace tolvek {

struct FontChoice {
  std::string file;   // empty when no font is installed at all
  int faceIndex = 0;  // face inside a font collection
  std::string family;
  bool japanese = false;  // has the kana, kanji and full-width letters the game prints
};

// Looks for a Japanese proportional Gothic: the game's own face and its known stand-ins by
// family name, then any font for the Japanese language, then any font at all (one stderr
// line naming the package to install), and reports "none" with one stderr line.
// `config` null means the system's fontconfig set.
FontChoice FindGameFont(FcConfig* config = nullptr);

}  // namespace tolvek
