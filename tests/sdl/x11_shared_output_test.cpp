// The picture shared with the X server shows exactly what SDL's own window pixels show, bars
// included, also when the next frame is drawn before the server has said it is done with the
// last one. Needs a real X server: ctest runs these under Xvfb (sdl_x11_shared_output); with
// any other video driver they are skipped.
// gtest first: X11's headers define None and Bool as macros.
#include <gtest/gtest.h>
// (keep this order)
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/color.h"
#include "sdl/sdl_screen_output.h"

namespace tolvek {
namespace {

constexpr int kW = 1440, kH = 1080;  // 2.25 times the screen: sharp mixing at every edge

Surface565 TestScreen() {
  Surface565 s(640, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) s.Set(x, y, static_cast<uint16_t>(x * 97 + y * 1031 + 7));
  }
  return s;
}

class X11SharedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) GTEST_SKIP() << "needs SDL's x11 video driver";
    // Side by side on a screen wide enough for both, so neither hides part of the other.
    shared_ = SDL_CreateWindow("shared", 0, 0, kW, kH, 0);
    reference_ = SDL_CreateWindow("reference", kW + 10, 0, kW, kH, 0);
    ASSERT_NE(shared_, nullptr) << SDL_GetError();
    ASSERT_NE(reference_, nullptr) << SDL_GetError();
    SDL_PumpEvents();
  }
  void TearDown() override {
    if (shared_ != nullptr) SDL_DestroyWindow(shared_);
    if (reference_ != nullptr) SDL_DestroyWindow(reference_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // What the X server holds in the window, as 24-bit colours row by row.
  static std::vector<uint32_t> Grab(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    std::vector<uint32_t> rgb;
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return rgb;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, kW, kH, AllPlanes, ZPixmap);
    if (image == nullptr) return rgb;
    rgb.reserve(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) rgb.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    }
    XDestroyImage(image);
    return rgb;
  }

  SDL_Window* shared_ = nullptr;
  SDL_Window* reference_ = nullptr;
};

TEST_F(X11SharedOutputTest, ShowsWhatTheWindowPixelsShowFrameAfterFrame) {
  std::unique_ptr<ScreenOutput> shared = MakeX11Output(shared_);
  std::unique_ptr<ScreenOutput> reference = MakeWindowPixelsOutput(reference_);
  ASSERT_TRUE(shared) << "a local X server with shared memory gave no shared picture";
  ASSERT_TRUE(reference);

  Surface565 screen = TestScreen();
  const std::vector<Rect> all{Rect{0, 0, 640, 480}};
  shared->Show(screen, all);
  reference->Show(screen, all);
  // Then a few frames in quick succession, each before any event is read: every one must wait
  // for the server to be done with the last before drawing into the shared picture.
  for (int frame = 0; frame < 5; ++frame) {
    const Rect hole{30 + 80 * frame, 270 - 20 * frame, 68, 68};
    for (int y = hole.y; y < hole.y + hole.h; ++y) {
      for (int x = hole.x; x < hole.x + hole.w; ++x) {
        screen.Set(x, y, ToRgb565(Rgb{static_cast<uint8_t>(50 * frame), 0, 255}));
      }
    }
    shared->Show(screen, {hole});
    reference->Show(screen, {hole});
  }

  const std::vector<uint32_t> seen = Grab(shared_), wanted = Grab(reference_);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kW) * kH);
  ASSERT_EQ(wanted.size(), seen.size());
  size_t differing = 0, firstAt = 0;
  for (size_t i = 0; i < seen.size(); ++i) {
    if (seen[i] != wanted[i] && differing++ == 0) firstAt = i;
  }
  EXPECT_EQ(differing, 0u) << "first at x=" << firstAt % kW << " y=" << firstAt / kW;
  // The picture is really there: the last hole's colour at its centre, enlarged.
  const size_t centre = static_cast<size_t>(224 * 9 / 4 + 1) * kW + 384 * 9 / 4 + 1;  // screen (384, 224)
  const Rgb last = FromRgb565(ToRgb565(Rgb{200, 0, 255}));
  EXPECT_EQ(seen[centre], (uint32_t{last.r} << 16) | (uint32_t{last.g} << 8) | last.b);
}

TEST_F(X11SharedOutputTest, AnExposeSendsTheBarsAgain) {
  SDL_SetWindowSize(shared_, kW + 100, kH);  // bars of 50 pixels either side
  SDL_PumpEvents();
  std::unique_ptr<ScreenOutput> shared = MakeX11Output(shared_);
  ASSERT_TRUE(shared);
  Surface565 screen = TestScreen();
  shared->Show(screen, {Rect{0, 0, 640, 480}});
  // Paint over the window behind the game's back, as a lost picture would look.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(shared_, &info), SDL_TRUE);
  Display* display = info.info.x11.display;
  GC gc = XCreateGC(display, info.info.x11.window, 0, nullptr);
  XSetForeground(display, gc, 0x00FF00);
  XFillRectangle(display, info.info.x11.window, gc, 0, 0, kW + 100, kH);
  XFreeGC(display, gc);
  // The whole screen shown again (what the game does after an expose).
  shared->Show(screen, {Rect{0, 0, 640, 480}});
  XSync(display, False);
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, kW + 100, kH, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(XGetPixel(image, 10, 500) & 0xFFFFFFu, 0u) << "left bar";
  EXPECT_EQ(XGetPixel(image, kW + 90, 500) & 0xFFFFFFu, 0u) << "right bar";
  const Rgb c = FromRgb565(screen.At(0, 0));
  EXPECT_EQ(XGetPixel(image, 51, 1) & 0xFFFFFFu, (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b);
  XDestroyImage(image);
}

// The segments this process made that are still there, with their modes.
std::vector<unsigned> OurSegmentModes() {
  std::vector<unsigned> modes;
  std::ifstream in("/proc/sysvipc/shm");
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long long key = 0, id = 0, size = 0, creator = 0;
    unsigned mode = 0;
    fields >> key >> id >> std::oct >> mode >> std::dec >> size >> creator;
    if (creator == ::getpid()) modes.push_back(mode & 0777);
  }
  return modes;
}

// Where no picture can be shared, our own output sends it to the server: the same pixels as
// the shared one, and no memory segment at all; a shared one is private to our user.
TEST_F(X11SharedOutputTest, ASentPictureShowsTheSameAndNoSegmentIsOpenToOthers) {
  std::unique_ptr<ScreenOutput> sent = MakeX11Output(reference_, X11Sharing::Never);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Name(), "X11");
  std::unique_ptr<ScreenOutput> shared = MakeX11Output(shared_);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->Name(), "X11 shared memory");
  Surface565 screen = TestScreen();
  for (int frame = 0; frame < 3; ++frame) {
    const std::vector<Rect> changed{frame == 0 ? Rect{0, 0, 640, 480} : Rect{100 * frame, 50, 68, 68}};
    for (int y = changed[0].y; frame > 0 && y < changed[0].y + 68; ++y)
      for (int x = changed[0].x; x < changed[0].x + 68; ++x) screen.Set(x, y, static_cast<uint16_t>(0xF81F));
    sent->Show(screen, changed);
    shared->Show(screen, changed);
    for (unsigned mode : OurSegmentModes()) EXPECT_LE(mode, 0600u) << std::oct << mode;
  }
  const std::vector<uint32_t> seen = Grab(reference_), wanted = Grab(shared_);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kW) * kH);
  EXPECT_TRUE(seen == wanted) << "the sent picture differs from the shared one";
  shared.reset();
  EXPECT_TRUE(OurSegmentModes().empty()) << "a segment outlived the output";
}

// The window grows (Alt+Enter to a large full screen) past what may be shared: the picture is
// sent from then on, said in one line, and the screen goes on showing every frame.
TEST_F(X11SharedOutputTest, APictureTooLargeToShareAfterAResizeIsSentAndKeepsUpdating) {
  SDL_SetWindowSize(shared_, 640, 480);
  SDL_PumpEvents();
  std::unique_ptr<ScreenOutput> output = MakeX11Output(shared_, X11Sharing::WherePossible, 640 * 480 * 4);
  ASSERT_TRUE(output);
  Surface565 screen = TestScreen();
  output->Show(screen, {Rect{0, 0, 640, 480}});
  EXPECT_EQ(output->Name(), "X11 shared memory");

  SDL_SetWindowSize(shared_, kW, kH);
  SDL_PumpEvents();
  std::unique_ptr<ScreenOutput> reference = MakeWindowPixelsOutput(reference_);
  ASSERT_TRUE(reference);
  ::testing::internal::CaptureStderr();
  for (int frame = 0; frame < 3; ++frame) {
    const Rect hole{40 + 90 * frame, 200, 68, 68};
    for (int y = hole.y; y < hole.y + hole.h; ++y)
      for (int x = hole.x; x < hole.x + hole.w; ++x) screen.Set(x, y, static_cast<uint16_t>(0x07E0 + frame));
    output->Show(screen, {frame == 0 ? Rect{0, 0, 640, 480} : hole});
    reference->Show(screen, {frame == 0 ? Rect{0, 0, 640, 480} : hole});
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(output->Name(), "X11");
  EXPECT_EQ(said,
            "tolvek: display: cannot share a 1440 x 1080 picture with the X server; the picture is sent to it "
            "instead\n");
  const std::vector<uint32_t> seen = Grab(shared_), wanted = Grab(reference_);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kW) * kH);
  EXPECT_TRUE(seen == wanted) << "the screen stopped following the frames after the resize";
}

}  // namespace
}  // namespace tolvek
