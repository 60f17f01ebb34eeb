// The game's Gothic face through fontconfig and SDL_ttf.
#include <fontconfig/fontconfig.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>

#include <unistd.h>

#include "sdl/sdl_font_lookup.h"
#include "sdl/sdl_text.h"

namespace tolvek {
namespace {

using ::testing::HasSubstr;

constexpr const char* kIpaPGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";
constexpr const char* kIpaMinchoDir = "/usr/share/fonts/opentype/ipafont-mincho";
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu";

// Total ink in a mask, as the sum of its 0–255 coverage values; a 2 × 1 mask holding {255, 128}
// gives 383.
int CoverageSum(const TextMask& m) { return std::accumulate(m.coverage.begin(), m.coverage.end(), 0); }

// A fontconfig set holding only the fonts of the given folders, standing in for machines
// with other fonts installed.
struct OwnFontSet {
  // A fresh fontconfig configuration starts with no fonts, so lookups through it see only the
  // folders the constructor adds.
  FcConfig* config = FcConfigCreate();
  // The cache folder is named by the process id, so test processes running side by side each get
  // their own folder.
  std::filesystem::path cache =
      std::filesystem::temp_directory_path() / ("tolvek_fc_cache_" + std::to_string(::getpid()));
  explicit OwnFontSet(std::initializer_list<const char*> dirs) {
    // Points fontconfig's cache at the per-process folder instead of the user's. It is parsed
    // before any folder is added, so the folders added next are cached there.
    const std::string xml = "<fontconfig><cachedir>" + cache.string() + "</cachedir></fontconfig>";
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue);
    // Folders are added as application fonts in list order. An empty list leaves the set with no
    // fonts, which the no-font test relies on.
    for (const char* dir : dirs) FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(dir));
  }
  ~OwnFontSet() {
    // The configuration is freed first and the cache folder removed after it, so no per-process
    // folder is left in the temp directory.
    FcConfigDestroy(config);
    std::filesystem::remove_all(cache);
  }
};

TEST(FontLookup, GameFaceResolvesToIpaPGothic) {
  if (!std::filesystem::exists(kIpaPGothic)) {
    GTEST_SKIP() << "fonts-ipafont-gothic is not installed, so " << kIpaPGothic
                 << " cannot be the game's face here (./test installs it)";
  }
  // Called with no configuration, so it looks through the machine's own fonts.
  const FontChoice face = FindGameFont();
  EXPECT_EQ(face.family, "IPAPGothic");
  // Both paths are resolved first, so the same file reached through a symlink or another path
  // still matches.
  EXPECT_EQ(std::filesystem::canonical(face.file), std::filesystem::canonical(kIpaPGothic));
  EXPECT_TRUE(face.japanese);
}

// Only the family asked for counts: with no alias rules, fontconfig's best match for the
// game's face is whichever font comes first (here a Mincho), not the Gothic stand-in.
TEST(FontLookup, TakesTheGothicByNameOverAnotherJapaneseBestMatch) {
  if (!std::filesystem::exists(kIpaMinchoDir) || !std::filesystem::exists(kIpaPGothic)) {
    GTEST_SKIP() << "needs fonts-ipafont-mincho and fonts-ipafont-gothic";
  }
  // The Mincho folder is added first, so a plain best match would land on it.
  OwnFontSet fonts{kIpaMinchoDir, "/usr/share/fonts/opentype/ipafont-gothic"};
  EXPECT_EQ(FindGameFont(fonts.config).family, "IPAPGothic");
}

// fontconfig answers a request for the game's face with its best Latin font; that must not
// be taken while a Japanese font exists, and a Japanese Mincho beats it.
TEST(FontLookup, LatinBestMatchIsRejectedForAnyJapaneseFont) {
  if (!std::filesystem::exists(kIpaMinchoDir) || !std::filesystem::exists(kDejaVuDir)) {
    GTEST_SKIP() << "needs fonts-ipafont-mincho and fonts-dejavu-core";
  }
  // DejaVu is added ahead of the Mincho, so taking the first or best match would pick the Latin
  // face.
  OwnFontSet fonts{kDejaVuDir, kIpaMinchoDir};
  const FontChoice face = FindGameFont(fonts.config);
  EXPECT_TRUE(face.japanese);
  EXPECT_THAT(face.family, HasSubstr("Mincho"));
}

TEST(FontLookup, WithoutJapaneseFontFallsBackAndNamesThePackage) {
  if (!std::filesystem::exists(kDejaVuDir)) GTEST_SKIP() << "needs fonts-dejavu-core";
  OwnFontSet fonts{kDejaVuDir};
  testing::internal::CaptureStderr();
  const FontChoice face = FindGameFont(fonts.config);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(face.japanese);
  EXPECT_THAT(face.family, HasSubstr("DejaVu"));
  EXPECT_THAT(err, HasSubstr("fonts-ipafont-gothic"));
  // The warning is a single line: exactly one newline in everything written to stderr.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(FontLookup, NoFontAtAllDrawsNothingAndKeepsGoing) {
  // An empty folder list gives a set with no fonts at all.
  OwnFontSet fonts{};
  testing::internal::CaptureStderr();
  const FontChoice face = FindGameFont(fonts.config);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(face.file.empty());
  EXPECT_THAT(err, HasSubstr("no font"));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);

  // The rasterizer is built from the empty choice. Rendering still returns, with a zero-width
  // mask, instead of failing.
  SdlTextRasterizer text(face);
  const TextMask mask = text.Render(FontSpec{}, "終了");
  EXPECT_EQ(mask.width, 0);
  EXPECT_TRUE(mask.coverage.empty());
  EXPECT_GT(text.LineHeight(FontSpec{}), 0);  // printing still moves down a line
}

TEST(TextRasterizer, PointsAt96DotsPerInch) {
  // Pixels are points × 96 / 72. For example, 14.25 × 4 / 3 = 19 and 20.25 × 4 / 3 = 27, each case
  // landing on a whole number.
  const std::pair<float, int> cases[] = {{9.0f, 12}, {12.0f, 16}, {14.25f, 19}, {15.75f, 21}, {20.25f, 27}};
  for (auto [points, pixels] : cases) EXPECT_EQ(SdlTextRasterizer::PixelSize(points), pixels) << points;
}

class SystemFaceText : public ::testing::Test {
 protected:
  // A single rasterizer, built once from the system face, is shared by every test in the suite and
  // deleted after the last.
  static void SetUpTestSuite() { text_ = new SdlTextRasterizer(); }
  static void TearDownTestSuite() {
    delete text_;
    text_ = nullptr;
  }
  void SetUp() override {
    // Runs before each test, so machines without a Japanese face skip instead of failing.
    if (!text_->Face().japanese) GTEST_SKIP() << "no Japanese font installed (fonts-ipafont-gothic)";
  }
  static SdlTextRasterizer* text_;
};
SdlTextRasterizer* SystemFaceText::text_ = nullptr;

TEST_F(SystemFaceText, JapaneseTextGivesCoverageOverTheWholeLine) {
  // The third field is the bold flag, as BoldInksMoreThanRegular shows by setting it to false and
  // true.
  const FontSpec font{"ＭＳ Ｐゴシック", 15.75f, true};
  const TextMask mask = text_->Render(font, "命中率 ﾎｰﾙ ランキング");
  EXPECT_GT(mask.width, 100);
  EXPECT_EQ(mask.height, text_->LineHeight(font));
  // Asserted, not expected, so the indexing below cannot run past the buffer.
  ASSERT_EQ(mask.coverage.size(), static_cast<size_t>(mask.width * mask.height));
  // At least one pixel is fully covered, not only partly shaded.
  EXPECT_EQ(*std::max_element(mask.coverage.begin(), mask.coverage.end()), 255);
  // Ink in both halves: every character was drawn, not only the Latin ones.
  int left = 0, right = 0;
  for (int y = 0; y < mask.height; ++y) {
    // Columns left of width / 2 add to the left total and the rest to the right. With a width of
    // 101, columns 0–49 count as left.
    for (int x = 0; x < mask.width; ++x) (x < mask.width / 2 ? left : right) += mask.coverage[y * mask.width + x];
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(SystemFaceText, EmptyTextGivesEmptyMask) {
  const TextMask mask = text_->Render(FontSpec{}, "");
  EXPECT_EQ(mask.width, 0);
  EXPECT_TRUE(mask.coverage.empty());
}

TEST_F(SystemFaceText, LineHeightAndWidthGrowWithSize) {
  int lastHeight = 0, lastWidth = 0;
  // The same sizes as PointsAt96DotsPerInch. Each step must raise both the line height and the
  // width of the text.
  for (float points : {9.0f, 12.0f, 14.25f, 15.75f, 20.25f}) {
    const FontSpec font{"ＭＳ Ｐゴシック", points, false};
    const int height = text_->LineHeight(font);
    const int width = text_->Render(font, "げーむ").width;
    EXPECT_GT(height, lastHeight) << points;
    // A line is never shorter than the font's pixel size, so 15.75 points needs at least 21
    // pixels.
    EXPECT_GE(height, SdlTextRasterizer::PixelSize(points)) << points;
    EXPECT_GT(width, lastWidth) << points;
    lastHeight = height;
    lastWidth = width;
  }
}

TEST_F(SystemFaceText, BoldInksMoreThanRegular) {
  const TextMask regular = text_->Render(FontSpec{"ＭＳ Ｐゴシック", 9.0f, false}, "SCORE 合計");
  const TextMask bold = text_->Render(FontSpec{"ＭＳ Ｐゴシック", 9.0f, true}, "SCORE 合計");
  // Compares total coverage, not width, so thicker strokes count even where the width stays the
  // same.
  EXPECT_GT(CoverageSum(bold), CoverageSum(regular));
}

TEST_F(SystemFaceText, ProportionalFaceGivesNarrowLettersLessWidth) {
  const FontSpec font{"ＭＳ Ｐゴシック", 12.0f, false};
  // In a proportional face four i's take less width than four W's; in a fixed-width face they
  // would be equal.
  EXPECT_LT(text_->Render(font, "iiii").width, text_->Render(font, "WWWW").width);
}

}  // namespace
}  // namespace tolvek
