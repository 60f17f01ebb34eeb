#include "sdl/sdl_font_lookup.h"

#include <SDL_ttf.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/error_line.h"

namespace tolvek {
namespace {

// Asked for in this order; a match counts only when its family is the name asked for,
// because fontconfig's best match for an unknown name is some Latin-only font.
constexpr const char* kFaceNames[] = {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "VL PGothic"};

// Characters the game prints: katakana, kanji, half-width katakana, hiragana, full-width letters.
constexpr Uint32 kNeededGlyphs[] = {0x30A2 /*ア*/, 0x5408 /*合*/, 0xFF8E /*ﾎ*/, 0x3052 /*げ*/, 0xFF24 /*Ｄ*/};

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

bool HasFamily(FcPattern* font, const char* name) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(name)) == 0) return true;
  }
  return false;
}

bool SpeaksJapanese(FcPattern* font) {
  FcLangSet* langs = nullptr;
  if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch) return false;
  return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
}

FontChoice ChoiceOf(FcPattern* font) {
  FontChoice choice;
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return choice;
  choice.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(font, FC_INDEX, 0, &choice.faceIndex);
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
    choice.family = reinterpret_cast<const char*>(family);
  }
  return choice;
}

// Only a regular file is handed to the font library, which opens it blocking: a FIFO or
// device where a font should be is passed over rather than waited on.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Opens the face and checks it can draw every character in kNeededGlyphs.
bool HasGameGlyphs(const FontChoice& choice) {
  if (!IsRegularFile(choice.file)) return false;
  TTF_Font* font = TTF_OpenFontIndex(choice.file.c_str(), 12, choice.faceIndex);
  if (font == nullptr) return false;
  bool all = true;
  for (Uint32 ch : kNeededGlyphs) all = all && TTF_GlyphIsProvided32(font, ch) != 0;
  TTF_CloseFont(font);
  return all;
}

bool Opens(const FontChoice& choice) {
  if (!IsRegularFile(choice.file)) return false;
  TTF_Font* font = TTF_OpenFontIndex(choice.file.c_str(), 12, choice.faceIndex);
  if (font == nullptr) return false;
  TTF_CloseFont(font);
  return true;
}

Pattern Prepared(FcConfig* config, const char* query) {
  Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(query)));
  if (!pattern) return pattern;
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

std::optional<FontChoice> ByFamilyName(FcConfig* config, const char* name) {
  Pattern pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern font(FcFontMatch(config, pattern.get(), &result));
  if (!font || !HasFamily(font.get(), name)) return std::nullopt;
  FontChoice choice = ChoiceOf(font.get());
  choice.japanese = true;
  if (choice.file.empty() || !HasGameGlyphs(choice)) return std::nullopt;
  return choice;
}

// Walks fontconfig's ranking for `query` and returns the first font `accept` takes.
template <typename Accept>
std::optional<FontChoice> FirstSorted(FcConfig* config, const char* query, Accept accept) {
  Pattern pattern = Prepared(config, query);
  if (!pattern) return std::nullopt;
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
  if (!fonts) return std::nullopt;
  for (int i = 0; i < fonts->nfont; ++i) {
    Pattern font(FcFontRenderPrepare(config, pattern.get(), fonts->fonts[i]));
    if (!font) continue;
    FontChoice choice = ChoiceOf(font.get());
    if (!choice.file.empty() && accept(font.get(), choice)) return choice;
  }
  return std::nullopt;
}

}  // namespace

FontChoice FindGameFont(FcConfig* config) {
  const bool ttfReady = TTF_Init() == 0;
  FontChoice found;
  if (!ttfReady) {
    Complain("fonts", std::string("the font library did not start (") + TTF_GetError() + "); text is not drawn");
    return found;
  }
  if (config == nullptr && FcInit() == FcFalse) {
    Complain("fonts", "fontconfig did not start; text is not drawn");
    TTF_Quit();
    return found;
  }

  std::optional<FontChoice> choice;
  for (const char* name : kFaceNames) {
    if ((choice = ByFamilyName(config, name))) break;
  }
  if (!choice) {
    choice = FirstSorted(config, "sans-serif:lang=ja", [](FcPattern* font, FontChoice& c) {
      c.japanese = SpeaksJapanese(font) && HasGameGlyphs(c);
      return c.japanese;
    });
  }
  // Mended [missing-files]: without a Japanese face any installed face draws the text.
  if (!choice) {
    choice = FirstSorted(config, "sans-serif", [](FcPattern*, FontChoice& c) { return Opens(c); });
    if (choice) {
      Complain("fonts", "no Japanese font is installed; Japanese text shows as boxes in " + choice->family +
                            " (install the package fonts-ipafont-gothic)");
    }
  }
  if (!choice) {
    Complain("fonts", "no font is installed; the game runs without text (install the package fonts-ipafont-gothic)");
  }
  TTF_Quit();
  return choice.value_or(FontChoice{});
}

}  // namespace tolvek
