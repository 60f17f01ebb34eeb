// Tolvek in a page: the game's window over the web backend. The page's script
// (web/page/tolvek.js) calls these functions: it starts the game once the files are in place,
// runs a pass when the time the last pass asked for has come or input arrived, draws the
// picture, feeds the sound, and hands the board's answers back.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "media/media_devices.h"
#include "platform/error_line.h"
#include "ranking/recording_folder.h"
#include "screen/form1.h"
#include "web/web_devices.h"
#include "web/web_host.h"
#include "web/web_image.h"
#include "web/web_text.h"

namespace {

using namespace tolvek;

// Where the page's script puts the game's files and keeps the player's.
constexpr const char* kDataFolder = "/game";
constexpr const char* kFontFile = "/game/tolvek-gothic.ttf";
constexpr const char* kRankingFile = "/save/Tolvek.DAT";

// clang-format off
EM_JS(void, PageGameRecorded, (const char* path), {
  Module.tolvekPage.gameRecorded(UTF8ToString(path));
});
EM_JS(void, PageEnded, (), {
  Module.tolvekPage.ended();
});
// clang-format on

struct WebGame {
  WebHost host;
  WebTextRasterizer text{kFontFile};
  WebImageLoader images;
  WebClipboard clipboard;
  WebAudio audio;
  MediaDevices media{&audio};
  WebMediaHooks hooks{media, kDataFolder};
  WebSeedDealer seeds;
  std::optional<Recording> watched;
  std::unique_ptr<Form1> form;

  // `watch`: a recorded game to play back instead of a game to play (null: play).
  WebGame(bool boardSeeds, const Recording* watch) {
    if (watch != nullptr) watched = *watch;
    media.CloseSoundWhenIdle(host.Timers());
    form = std::make_unique<Form1>(
        Form1Devices{.text = &text,
                     .images = images,
                     .clipboard = clipboard,
                     .clock = host.Clock(),
                     .keys = host.Keys(),
                     .cues = media.Cues(),
                     .timers = host.Timers(),
                     .media = hooks,
                     .folder = kDataFolder,
                     .endNow = [] { PageEnded(); },
                     .rankingFile = std::string(kRankingFile),
                     .watch = watched ? &*watched : nullptr,
                     .sound = &media.Sound(),
                     .seeds = boardSeeds ? &seeds : nullptr,
                     .gameRecorded = [](const SavedRecording& saved) { PageGameRecorded(saved.path.c_str()); }});
    form->Form_Load();
    host.Show(form->window(), &form->Pacing());
    // A game pauses when the page loses the keyboard, as the desktop's does with its window.
    host.onFocusLost = [this] { form->Form_LostFocus(); };
    if (watched) {
      // Watching, as the desktop's --watch: only P or Pause reach the game; the page's
      // buttons and the board are left alone, and the replay starts at once.
      form->window().keyFilter = [](const KeyEvent& key) { return key.key == Key::P || key.key == Key::Pause; };
      form->NewGame_Click();
    }
  }
};

WebGame* game = nullptr;

}  // namespace

extern "C" {

// Starts the game; `boardSeeds`: new games ask the page's board for their seeds.
EMSCRIPTEN_KEEPALIVE void tolvek_start(int boardSeeds) {
  if (game == nullptr) game = new WebGame(boardSeeds != 0, nullptr);
}

// Starts the game watching the recording at `path` (in the page's file system): 1 when it
// plays, 0 when the recording is damaged (one console line saying why; no game starts).
EMSCRIPTEN_KEEPALIVE int tolvek_start_watching(const char* path) {
  if (game != nullptr) return 0;
  const DecodedRecording decoded = ReadRecordingFile(path);
  if (!decoded.recording) {
    Complain(path, "cannot watch this recording: " + decoded.reason);
    return 0;
  }
  game = new WebGame(false, &*decoded.recording);
  return 1;
}

// One pass: the milliseconds until the next is due, 0 for at once, -1 for none until input.
EMSCRIPTEN_KEEPALIVE int32_t tolvek_pass() { return game->host.Pass(); }

EMSCRIPTEN_KEEPALIVE const uint8_t* tolvek_picture() { return game->host.Picture(); }
// The area of the picture the last pass changed (x, y, width, height; width 0: none).
EMSCRIPTEN_KEEPALIVE int tolvek_changed(int part) {
  const Rect r = game->host.Changed();
  return part == 0 ? r.x : part == 1 ? r.y : part == 2 ? r.w : r.h;
}
EMSCRIPTEN_KEEPALIVE void tolvek_redraw_all() { game->host.RedrawAll(); }

EMSCRIPTEN_KEEPALIVE void tolvek_key_down(const char* code, const char* key, int repeat, int shift, int ctrl, int alt) {
  game->host.KeyDown(code, key, repeat != 0, shift != 0, ctrl != 0, alt != 0);
}
EMSCRIPTEN_KEEPALIVE void tolvek_key_up(const char* code) { game->host.KeyUp(code); }

// `what`: 0 down, 1 move, 2 up; (x, y) on the 640 x 480 screen, `inside` false off it.
EMSCRIPTEN_KEEPALIVE void tolvek_mouse(int what, int x, int y, int inside, int shift) {
  game->host.MouseAt(static_cast<WebHost::Pointer>(what), x, y, inside != 0, shift != 0);
}
EMSCRIPTEN_KEEPALIVE void tolvek_finger(int what, int finger, int x, int y, int inside) {
  game->host.FingerAt(static_cast<WebHost::Pointer>(what), finger, x, y, inside != 0);
}
// A game controller (the Gamepad API's index `pad`): `button` 0 up, 1 down, 2 left, 3 right,
// 4 the south button, 5 Start, 6 Back; `axis` 0 the left stick's x, 1 its y, `value` of 32767.
EMSCRIPTEN_KEEPALIVE void tolvek_pad_button(int pad, int button, int down) {
  if (button >= 0 && button <= static_cast<int>(GamepadHoles::Button::Back))
    game->host.PadButton(pad, static_cast<GamepadHoles::Button>(button), down != 0);
}
EMSCRIPTEN_KEEPALIVE void tolvek_pad_stick(int pad, int axis, int value) {
  game->host.PadStick(pad, axis == 0 ? GamepadHoles::Axis::StickX : GamepadHoles::Axis::StickY,
                      static_cast<int16_t>(std::clamp(value, -32768, 32767)));
}
EMSCRIPTEN_KEEPALIVE void tolvek_pad_gone(int pad) { game->host.PadGone(pad); }
EMSCRIPTEN_KEEPALIVE void tolvek_focus_lost() { game->host.FocusLost(); }

// The page's own buttons for the commands a browser may keep for itself: 1 a new game (F1),
// 2 the end (F2), 3 the ranking.
EMSCRIPTEN_KEEPALIVE void tolvek_command(int command) {
  game->host.Post([command] {
    if (command == 1) game->form->NewGame_Click();
    if (command == 2) game->form->EndGame_Click();
    if (command == 3) game->form->runking_Click();
  });
}

EMSCRIPTEN_KEEPALIVE const int16_t* tolvek_audio(int frames) { return game->audio.Render(frames); }

EMSCRIPTEN_KEEPALIVE void tolvek_seed(uint32_t question, uint32_t seed, const char* ticket) {
  game->host.Post([question, seed, ticket = std::string(ticket)] {
    game->seeds.Answered(question, BoardSeed{.seed = seed, .ticket = ticket});
  });
}

// The board's word on the last game, in both languages; the window shows the one it speaks.
EMSCRIPTEN_KEEPALIVE void tolvek_board_notice(const char* japanese, const char* english) {
  game->host.Post([ja = std::string(japanese), en = std::string(english)] {
    game->form->ShowBoardNotice(
        [ja, en](TextLanguage language) { return language == TextLanguage::English ? en : ja; });
  });
}

}  // extern "C"
