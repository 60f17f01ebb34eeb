// The screen handed to an X server through the MIT-SHM extension, without waiting for it.
//
// SDL's own window surface on X11 waits for the server after every update (a round trip that
// puts the game to sleep and wakes it again each frame). Here the changed areas are written
// into a shared-memory XImage, XShmPutImage asks the server to copy them to the window and to
// send a completion event when it has, and the game goes on at once. That event never wakes
// the event loop: between frames the loop sleeps on the clock alone and reads the connection,
// without waiting, once the sleep is over, so by the next frame the completion has normally
// been read with it. Only when it has not does the game wait (XSync) before writing into the
// image again, so the server never reads a half-drawn frame. Where memory cannot be shared (a remote
// server, no extension, a segment refused) the image lives in our memory and XPutImage sends
// it over the connection.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/color.h"
#include "platform/error_line.h"
#include "platform/window.h"
#include "sdl/screen_scaler.h"
#include "sdl/sdl_screen_output.h"

namespace tolvek {
namespace {

constexpr int kWidth = Window::kScreenWidth;
constexpr int kHeight = Window::kScreenHeight;

// Set by our X error handler while XShmAttach is tried: the server refusing our segment is an
// X error, which Xlib's default handler would answer by ending the program.
bool errorSeen = false;
int NoteError(Display*, XErrorEvent*) {
  errorSeen = true;
  return 0;
}

// The place of an 8-bit channel in a 32-bit pixel with this mask, or -1 when the mask is
// not 8 bits wide on a byte boundary (the sharp mixing works on whole bytes).
int ByteShift(unsigned long mask) {
  for (int shift = 0; shift <= 24; shift += 8) {
    if (mask == (0xFFul << shift)) return shift;
  }
  return -1;
}

// True when an XImage's pixels are 32-bit words with 8-bit channels, which the sharp mixing
// writes; any other image is destroyed.
bool WordPixels(XImage* image) {
  if (image == nullptr) return false;
  if (image->bits_per_pixel == 32 && ByteShift(image->red_mask) >= 0 && ByteShift(image->green_mask) >= 0 &&
      ByteShift(image->blue_mask) >= 0)
    return true;
  XDestroyImage(image);
  return false;
}

class X11SharedOutput : public ScreenOutput {
 public:
  X11SharedOutput(SDL_Window* window, Display* display, ::Window xwindow, Visual* visual, int depth, bool share,
                  size_t largestSegment)
      : window_(window),
        display_(display),
        xwindow_(xwindow),
        visual_(visual),
        depth_(depth),
        share_(share),
        largestSegment_(largestSegment) {
    gc_ = XCreateGC(display_, xwindow_, 0, nullptr);
  }
  ~X11SharedOutput() override {
    DropPicture();
    XFreeGC(display_, gc_);
  }

  // Makes the XImage for the window's current size: a shared-memory one where the server can
  // attach our segment, otherwise one sent with XPutImage. False (and nothing kept) only when
  // the window's visual is not 32-bit words with 8-bit channels.
  bool MakePicture(int width, int height) {
    if (share_ && MakeSharedPicture(width, height)) return true;
    if (share_) {
      // Mended [pictures-go-on]: the screen froze until the next size change when no shared
      // picture could be made at this size; it is sent to the server instead, said once.
      Complain("display", "cannot share a " + std::to_string(width) + " x " + std::to_string(height) +
                              " picture with the X server; the picture is sent to it instead");
      share_ = false;
    }
    return MakeSentPicture(width, height);
  }

  // The MIT-SHM image: a System V shared-memory segment that only our own user (and the server,
  // when it runs as root) may read or write.
  bool MakeSharedPicture(int width, int height) {
    DropPicture();
    // The XImage keeps a pointer to its XShmSegmentInfo: it lives in the output.
    XShmSegmentInfo& segment = segment_;
    segment = XShmSegmentInfo{};
    XImage* image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!WordPixels(image)) return false;
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
    segment.shmid = bytes <= largestSegment_ ? shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600) : -1;
    if (segment.shmid < 0) {
      XDestroyImage(image);
      return false;
    }
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    bool attached = false;
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) {
      errorSeen = false;
      XErrorHandler before = XSetErrorHandler(NoteError);
      attached = XShmAttach(display_, &segment) != 0;
      XSync(display_, False);
      XSetErrorHandler(before);
      attached = attached && !errorSeen;
    }
    // IPC_RMID at once: the segment goes when both sides have detached, even if we crash.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
      if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
      image->data = nullptr;
      XDestroyImage(image);
      return false;
    }
    Keep(image, width, height);
    shared_ = true;
    return true;
  }

  // An XImage in our own memory, sent to the server in the XPutImage requests that show it (as
  // over a network): slower, but it needs nothing of the server and no memory anyone else can
  // see.
  bool MakeSentPicture(int width, int height) {
    DropPicture();
    XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!WordPixels(image)) return false;
    image->data =
        static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), static_cast<size_t>(height)));
    if (image->data == nullptr) {
      XDestroyImage(image);
      return false;
    }
    Keep(image, width, height);
    shared_ = false;
    return true;
  }

  void Keep(XImage* image, int width, int height) {
    const int red = ByteShift(image->red_mask), green = ByteShift(image->green_mask),
              blue = ByteShift(image->blue_mask);
    image_ = image;
    width_ = width;
    height_ = height;
    if (palette_.empty()) {
      palette_ = ColourTable(
          [=](Rgb c) { return (uint32_t{c.r} << red) | (uint32_t{c.g} << green) | (uint32_t{c.b} << blue); });
    }
    scaler_.reset();
  }

  void Show(const Surface565& screen, const std::vector<Rect>& changed) override {
    int width = kWidth, height = kHeight;
    SDL_GetWindowSize(window_, &width, &height);
    bool fresh = false;
    if (image_ == nullptr || width != width_ || height != height_) {
      if (!MakePicture(width, height)) return;  // not an 8-bit visual: it cannot change
      fresh = true;
    }
    if (scaler_ == nullptr) {  // a new picture or a new scale mode
      scaler_ = std::make_unique<ScreenScaler>(Letterbox(width_, height_, kWidth, kHeight, mode_ == ScaleMode::Integer),
                                               width_, height_, palette_, mode_);
      fresh = true;
    }
    WaitForServer();
    const std::vector<Rect> shown = scaler_->DrawFrame(
        screen, changed, fresh, reinterpret_cast<uint32_t*>(image_->data), image_->bytes_per_line, 0);
    if (shown.empty()) return;
    if (caption_ != nullptr) {
      caption_->DrawOver(reinterpret_cast<uint32_t*>(image_->data), image_->bytes_per_line, width_, height_, shown);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      const Rect& r = shown[i];
      // A completion event for the last area only (the server copies them in order).
      const Bool report = i + 1 == shown.size() ? True : False;
      if (shared_) {
        XShmPutImage(display_, xwindow_, gc_, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), report);
      } else {
        XPutImage(display_, xwindow_, gc_, image_, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                  static_cast<unsigned>(r.h));
      }
    }
    if (shared_) lastCopy_ = XNextRequest(display_) - 1;
    XFlush(display_);
  }

  void Reset() override { scaler_.reset(); }
  void SetScaleMode(ScaleMode mode) override {
    mode_ = mode;
    scaler_.reset();
  }
  std::string Name() const override { return shared_ ? "X11 shared memory" : "X11"; }

 private:
  // The server may still be copying out of the shared image: the event loop's look at the
  // connection after its sleep normally brought the completion event already (the last request known processed is past
  // the copy), and only otherwise is it waited for.
  void WaitForServer() {
    if (lastCopy_ != 0 && XLastKnownRequestProcessed(display_) < lastCopy_) XSync(display_, False);
    lastCopy_ = 0;
  }

  void DropPicture() {
    if (image_ == nullptr) return;
    if (shared_) {
      XShmDetach(display_, &segment_);
      XSync(display_, False);
      shmdt(segment_.shmaddr);
      image_->data = nullptr;
    }
    XDestroyImage(image_);  // a sent picture's memory goes with it
    image_ = nullptr;
    lastCopy_ = 0;
  }

  SDL_Window* window_;
  Display* display_;
  ::Window xwindow_;
  Visual* visual_;
  int depth_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  int width_ = 0;
  int height_ = 0;
  unsigned long lastCopy_ = 0;  // the XShmPutImage request of the last area shown; 0: none pending
  ScaleMode mode_ = ScaleMode::Sharp;
  std::vector<uint32_t> palette_;
  std::unique_ptr<ScreenScaler> scaler_;
  bool share_;             // a shared-memory image is (still) worth trying
  size_t largestSegment_;  // the largest segment asked for (the system has its own limit too)
  bool shared_ = false;    // the image kept is in shared memory
};

}  // namespace

bool OnX11(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

std::unique_ptr<ScreenOutput> MakeX11Output(SDL_Window* window, X11Sharing sharing, size_t largestSegment) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  const ::Window xwindow = info.info.x11.window;
  // A server on another machine cannot see our memory: its display name has a host part. The
  // extension is looked up by name first: asking a server without it for its version makes
  // Xlib print a line of its own.
  const char* name = DisplayString(display);
  const bool local = name != nullptr && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
  int opcode = 0, event = 0, error = 0, major = 0, minor = 0;
  Bool pixmaps = False;
  const bool share = sharing == X11Sharing::WherePossible && local &&
                     XQueryExtension(display, "MIT-SHM", &opcode, &event, &error) != 0 &&
                     XShmQueryVersion(display, &major, &minor, &pixmaps) != 0;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, xwindow, &attributes) == 0) return nullptr;
  auto output = std::make_unique<X11SharedOutput>(window, display, xwindow, attributes.visual, attributes.depth, share,
                                                  largestSegment);
  int width = kWidth, height = kHeight;
  SDL_GetWindowSize(window, &width, &height);
  if (!output->MakePicture(width, height)) return nullptr;
  return output;
}

}  // namespace tolvek
