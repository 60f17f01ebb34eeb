// JPEG pictures decoded into the screen's 16-bit colours.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/color.h"
#include "sdl/sdl_image.h"

namespace tolvek {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

fs::path TempFolder() {
  fs::path dir = fs::temp_directory_path() / ("tolvek_image_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// Writes a 32 x 16 JPEG: left half one colour, right half another (whole 8 x 8 blocks, so
// the encoder keeps them flat).
void WriteTwoColourJpeg(const fs::path& file, Rgb left, Rgb right) {
  // Each 24-bit RGB24 pixel is three bytes in r, g, b order, which the loop writes directly; rows
  // are stepped by pitch, since a row may be padded beyond 3 * width bytes.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < 16; ++y) {
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < 32; ++x) {
      const Rgb c = x < 16 ? left : right;
      row[3 * x] = c.r;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.b;
    }
  }
  // Quality 100 keeps each flat half close to its colour. An ASSERT in a void helper returns only
  // from the helper, so the calling test goes on.
  ASSERT_EQ(IMG_SaveJPG(s, file.c_str(), 100), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// A tolerance of 12 per channel allows for JPEG loss and for the 565 round trip, which drops the
// low three bits of red and blue and the low two of green.
void ExpectNear(Rgb got, Rgb want) {
  EXPECT_NEAR(got.r, want.r, 12);
  EXPECT_NEAR(got.g, want.g, 12);
  EXPECT_NEAR(got.b, want.b, 12);
}

TEST(ImageLoader, ReadsJpegIntoRgb565) {
  const fs::path file = TempFolder() / "haikei.jpg";
  const Rgb left{200, 40, 80}, right{10, 220, 130};
  WriteTwoColourJpeg(file, left, right);

  SdlImageLoader loader;
  const std::optional<Surface565> image = loader.Load(file.string());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(image->height, 16);
  ASSERT_EQ(image->pixels.size(), 32u * 16u);
  // (4, 4) and (27, 11) lie well inside the left and right 16-pixel halves, away from the colour
  // change at x = 16.
  ExpectNear(FromRgb565(image->At(4, 4)), left);
  ExpectNear(FromRgb565(image->At(27, 11)), right);
  fs::remove_all(file.parent_path());
}

TEST(ImageLoader, UnreadableFileGivesNothingAndOneLineNamingIt) {
  const fs::path dir = TempFolder();
  const fs::path notJpeg = dir / "back.JPG";
  std::ofstream(notJpeg) << "this is not a picture";
  const fs::path missing = dir / "char.jpg";
  // A FIFO nobody writes to and a folder: refused at once, where an open would wait for ever.
  const fs::path fifo = dir / "haikei.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const fs::path folder = dir / "folder.jpg";
  fs::create_directory(folder);

  SdlImageLoader loader;
  // Each case must fail the same way: no image, and exactly one stderr line that holds the path
  // and mentions the background colour.
  for (const fs::path& file : {missing, notJpeg, fifo, folder}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loader.Load(file.string()).has_value()) << file;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(file.string()));
    EXPECT_THAT(err, HasSubstr("background colour"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tolvek
