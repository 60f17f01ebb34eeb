// The hole keys as the window sees them (through the SDL event router): never, neither as
// keys nor as the text they type, while Ctrl shortcuts on the same keys still work; and Esc
// and Return answering the about panel.
#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hole_keys.h"
#include "sdl/letterbox.h"
#include "sdl/sdl_input_router.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

struct BoardKey {
  SDL_Scancode scancode;
  SDL_Keycode keycode;  // as a US board names it
  const char* text;     // what it types (none for the keypad with NumLock off)
};

const BoardKey kHoleKeys[] = {
    {SDL_SCANCODE_KP_1, SDLK_KP_1, "1"}, {SDL_SCANCODE_KP_2, SDLK_KP_2, "2"},     {SDL_SCANCODE_KP_3, SDLK_KP_3, "3"},
    {SDL_SCANCODE_KP_4, SDLK_KP_4, "4"}, {SDL_SCANCODE_KP_5, SDLK_KP_5, nullptr}, {SDL_SCANCODE_KP_6, SDLK_KP_6, "6"},
    {SDL_SCANCODE_KP_7, SDLK_KP_7, "7"}, {SDL_SCANCODE_KP_8, SDLK_KP_8, "8"},     {SDL_SCANCODE_KP_9, SDLK_KP_9, "9"},
    {SDL_SCANCODE_7, SDLK_7, "7"},       {SDL_SCANCODE_8, SDLK_8, "8"},           {SDL_SCANCODE_9, SDLK_9, "9"},
    {SDL_SCANCODE_U, SDLK_u, "u"},       {SDL_SCANCODE_I, SDLK_i, "i"},           {SDL_SCANCODE_O, SDLK_o, "o"},
    {SDL_SCANCODE_J, SDLK_j, "j"},       {SDL_SCANCODE_K, SDLK_k, "k"},           {SDL_SCANCODE_L, SDLK_l, "l"},
    {SDL_SCANCODE_Q, SDLK_q, "q"},       {SDL_SCANCODE_W, SDLK_w, "w"},           {SDL_SCANCODE_E, SDLK_e, "e"},
    {SDL_SCANCODE_A, SDLK_a, "a"},       {SDL_SCANCODE_S, SDLK_s, "s"},           {SDL_SCANCODE_D, SDLK_d, "d"},
    {SDL_SCANCODE_Z, SDLK_z, "z"},       {SDL_SCANCODE_X, SDLK_x, "x"},           {SDL_SCANCODE_C, SDLK_c, "c"},
};

// Sends SDL's events for one key press, as it sends them: the key, the text it types (if
// any), then the key's release.
class Keyboard {
 public:
  explicit Keyboard(Window& window) : window_(window) {}
  void Type(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod, const char* text) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    e.key.keysym.mod = mod;
    router.Route(e, window_, box_);
    if (text != nullptr) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      SDL_strlcpy(t.text.text, text, sizeof(t.text.text));
      router.Route(t, window_, box_);
    }
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    router.Route(e, window_, box_);
  }
  void Click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    router.Route(e, window_, box_);
    e.type = SDL_MOUSEBUTTONUP;
    router.Route(e, window_, box_);
  }
  SdlInputRouter router;

 private:
  Window& window_;
  Letterbox box_{640, 480, 640, 480};
};

TEST(HoleKeyInput, NoHoleKeyReachesTheWindowUnlessCtrlOrAltMakesItAShortcut) {
  Window window(nullptr);
  std::vector<KeyEvent> reached;
  window.onUnusedKey = [&](const KeyEvent& k) { reached.push_back(k); };
  Keyboard keyboard(window);
  for (const BoardKey& k : kHoleKeys) {
    keyboard.Type(k.scancode, k.keycode, KMOD_NONE, k.text);
    keyboard.Type(k.scancode, k.keycode, KMOD_LSHIFT | KMOD_NUM, k.text);
  }
  // With NumLock off the keypad's keys name the caret keys, which the code box would act on.
  const BoardKey numLockOff[] = {
      {SDL_SCANCODE_KP_7, SDLK_HOME, nullptr},   {SDL_SCANCODE_KP_8, SDLK_UP, nullptr},
      {SDL_SCANCODE_KP_9, SDLK_PAGEUP, nullptr}, {SDL_SCANCODE_KP_4, SDLK_LEFT, nullptr},
      {SDL_SCANCODE_KP_6, SDLK_RIGHT, nullptr},  {SDL_SCANCODE_KP_1, SDLK_END, nullptr},
      {SDL_SCANCODE_KP_2, SDLK_DOWN, nullptr},   {SDL_SCANCODE_KP_3, SDLK_PAGEDOWN, nullptr},
  };
  for (const BoardKey& k : numLockOff) keyboard.Type(k.scancode, k.keycode, KMOD_NONE, k.text);
  EXPECT_TRUE(reached.empty()) << reached.size() << " hole keys reached the window, the first "
                               << static_cast<int>(reached.front().key);
  // The same keys with Ctrl or Alt are shortcuts; keys of no hole go through as before.
  reached.clear();
  keyboard.Type(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, nullptr);
  keyboard.Type(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, nullptr);
  keyboard.Type(SDL_SCANCODE_X, SDLK_x, KMOD_LALT, nullptr);
  keyboard.Type(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr);
  keyboard.Type(SDL_SCANCODE_V, SDLK_v, KMOD_NONE, "v");
  ASSERT_EQ(reached.size(), 5u);
  EXPECT_EQ(reached[0].key, Key::A);
  EXPECT_TRUE(reached[0].ctrl);
  EXPECT_EQ(reached[1].key, Key::C);
  EXPECT_EQ(reached[2].key, Key::X);
  EXPECT_TRUE(reached[2].alt);
  EXPECT_EQ(reached[3].key, Key::Escape);
  EXPECT_EQ(reached[4].key, Key::V);
}

// L through SDL's events: the right hand's bottom-right hole key switches the language
// outside a game and stays a hole key in one; on a board where the letter L sits on no hole's
// key (Dvorak puts it where P is) it switches outside a game all the same.
TEST(HoleKeyInput, LSwitchesTheLanguageOnlyOutsideAGame) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  Keyboard keyboard{f.window()};
  std::vector<uint16_t> holes;
  f.window().onHolePress = [&, previous = f.window().onHolePress](Key key) {
    holes.push_back(static_cast<uint16_t>(key));
    previous(key);
  };
  keyboard.Type(SDL_SCANCODE_L, SDLK_l, KMOD_NONE, "l");
  EXPECT_EQ(f.Language(), TextLanguage::English);
  keyboard.Type(SDL_SCANCODE_L, SDLK_l, KMOD_LSHIFT, "L");
  EXPECT_EQ(f.Language(), TextLanguage::Japanese);
  keyboard.Type(SDL_SCANCODE_P, SDLK_l, KMOD_NONE, "l");  // Dvorak
  EXPECT_EQ(f.Language(), TextLanguage::English);
  keyboard.Type(SDL_SCANCODE_K, SDLK_k, KMOD_NONE, "k");  // another hole key: nothing
  EXPECT_EQ(f.Language(), TextLanguage::English);
  EXPECT_EQ(holes, (std::vector<uint16_t>{static_cast<uint16_t>(Key::L), static_cast<uint16_t>(Key::L),
                                          static_cast<uint16_t>(Key::Unknown)}));
  EXPECT_EQ(rig.languagesChosen,
            (std::vector<TextLanguage>{TextLanguage::English, TextLanguage::Japanese, TextLanguage::English}));

  f.NewGame_Click();  // the countdown
  keyboard.Type(SDL_SCANCODE_L, SDLK_l, KMOD_NONE, "l");
  keyboard.Type(SDL_SCANCODE_P, SDLK_l, KMOD_NONE, "l");
  ASSERT_TRUE(rig.RunTimersUntil([&] { return rig.state().Playing; }));
  keyboard.Type(SDL_SCANCODE_L, SDLK_l, KMOD_NONE, "l");
  EXPECT_EQ(f.Language(), TextLanguage::English);
  EXPECT_EQ(rig.languagesChosen.size(), 3u);
  EXPECT_EQ(HoleOfScanCode(38), 3) << "L's key is hole 3's";
}

class CodeBox : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Load();
    rig.EndGameWith(850, 12, 3, 20);
    rig.f().runking_Click();
    code = rig.f().Text2.Text();
    ASSERT_EQ(code.size(), 20u);
    ASSERT_TRUE(rig.f().Text2.Shown());
    keyboard.Click(290, 20 + 392 + 8);  // into the code box
    ASSERT_EQ(rig.f().window().Focus(), &rig.f().Text2);
  }
  std::string LastCopied() const { return rig.clipboard.texts.empty() ? "" : rig.clipboard.texts.back(); }

  FormRig rig;
  Keyboard keyboard{rig.f().window()};
  std::string code;
};

TEST_F(CodeBox, HoleKeysTypedIntoTheCodeBoxLeaveTheCodeAsItIs) {
  keyboard.Type(SDL_SCANCODE_END, SDLK_END, KMOD_NONE, nullptr);
  for (const BoardKey& k : kHoleKeys) {
    keyboard.Type(k.scancode, k.keycode, KMOD_NONE, k.text);
    EXPECT_EQ(rig.f().Text2.Text(), code) << "after " << SDL_GetScancodeName(k.scancode);
    keyboard.Type(k.scancode, k.keycode, KMOD_LSHIFT, k.text);  // Shift+Q types "q" here; it does not matter
    EXPECT_EQ(rig.f().Text2.Text(), code) << "after Shift+" << SDL_GetScancodeName(k.scancode);
  }
  // A key of no hole still types: the box itself is not locked.
  keyboard.Type(SDL_SCANCODE_M, SDLK_m, KMOD_NONE, "m");
  EXPECT_EQ(rig.f().Text2.Text(), code + "m");
}

TEST_F(CodeBox, CtrlAAndCtrlCStillCopyTheCodeThoughAAndCAreHoleKeys) {
  const size_t copiesBefore = rig.clipboard.texts.size();
  keyboard.Type(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, nullptr);
  keyboard.Type(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, nullptr);
  ASSERT_EQ(rig.clipboard.texts.size(), copiesBefore + 1);
  EXPECT_EQ(LastCopied(), code);

  // On an AZERTY board the A is where a US board has Q: Ctrl+A is still select-all.
  keyboard.Click(290, 20 + 392 + 8);  // the caret, no selection
  keyboard.Type(SDL_SCANCODE_Q, SDLK_a, KMOD_RCTRL, nullptr);
  keyboard.Type(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, nullptr);
  ASSERT_EQ(rig.clipboard.texts.size(), copiesBefore + 2);
  EXPECT_EQ(LastCopied(), code);
  EXPECT_EQ(rig.f().Text2.Text(), code);
}

class AboutPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Load();
    keyboard.router.onToggleFullScreen = [this] { ++toggles; };
  }
  FormRig rig;
  Keyboard keyboard{rig.f().window()};
  int toggles = 0;
};

TEST_F(AboutPanel, EscAndReturnCloseItAsItsOkButtonDoes) {
  Form1& f = rig.f();
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN}) {
    const SDL_Scancode scancode = key == SDLK_ESCAPE ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_RETURN;
    f.Varsion_Click();
    ASSERT_TRUE(f.Picture4.Visible());
    keyboard.Type(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " ");  // other keys leave it
    keyboard.Type(SDL_SCANCODE_S, SDLK_s, KMOD_NONE, "s");
    keyboard.Type(SDL_SCANCODE_F3, SDLK_F3, KMOD_NONE, nullptr);
    EXPECT_TRUE(f.Picture4.Visible()) << SDL_GetKeyName(key);
    keyboard.Type(scancode, key, KMOD_NONE, key == SDLK_RETURN ? "\r" : nullptr);
    EXPECT_FALSE(f.Picture4.Visible()) << SDL_GetKeyName(key);
    // With nothing to close the key does nothing either.
    keyboard.Type(scancode, key, KMOD_NONE, nullptr);
    EXPECT_FALSE(f.Picture4.Visible()) << SDL_GetKeyName(key);
  }
}

TEST_F(AboutPanel, TheMenuAndAltReturnKeepTheirKeys) {
  Form1& f = rig.f();
  f.Varsion_Click();
  keyboard.Type(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, nullptr);  // full screen, not O.K
  EXPECT_EQ(toggles, 1);
  EXPECT_TRUE(f.Picture4.Visible());
  keyboard.Type(SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, nullptr);  // the menu bar takes the keys
  keyboard.Type(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr);
  EXPECT_FALSE(f.window().Menu().KeyboardMode());
  EXPECT_TRUE(f.Picture4.Visible());
  keyboard.Type(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr);
  EXPECT_FALSE(f.Picture4.Visible());
}

TEST_F(AboutPanel, ReturnClosesItAlsoWhileATextBoxHasTheFocus) {
  Form1& f = rig.f();
  rig.EndGameWith(850, 12, 3, 20);
  f.runking_Click();
  keyboard.Click(290, 20 + 392 + 8);
  ASSERT_EQ(f.window().Focus(), &f.Text2);
  const std::string code = f.Text2.Text();
  f.Varsion_Click();
  keyboard.Type(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, "\r");
  EXPECT_FALSE(f.Picture4.Visible());
  EXPECT_EQ(f.Text2.Text(), code);
}

}  // namespace
}  // namespace tolvek::testing
