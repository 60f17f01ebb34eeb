// What Form1 tells the sound switch: a game starting at F1, the game over after its end cue,
// and the M key muting and unmuting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/form_rig.h"

namespace tolvek {
namespace {

// Writes each sound-switch call into the rig's cue log, so a test sees sound calls and cues in one
// order; muted_ keeps the last SetMuted so that Muted() answers from it.
class RecordingSound : public SoundSwitch {
 public:
  explicit RecordingSound(testing::EffectLog& log) : log_(log) {}
  void SetMuted(bool muted) override {
    muted_ = muted;
    log_.Line(muted ? "mute" : "unmute");
  }
  bool Muted() const override { return muted_; }
  void GameStarting() override { log_.Line("game starting"); }
  void GameOver() override { log_.Line("game over"); }
  void GamePaused() override { log_.Line("game paused"); }

 private:
  testing::EffectLog& log_;
  bool muted_ = false;
};

// Members start in the order declared: rig first, then sound, which holds rig.cueLog, then form,
// which holds &sound. Reordering them would hand out references to members not yet built.
struct SoundForm {
  testing::FormRig rig;
  RecordingSound sound{rig.cueLog};
  Form1 form{Form1Devices{.text = &rig.text,
                          .images = rig.images,
                          .clipboard = rig.clipboard,
                          .clock = rig.clock,
                          .keys = rig.keys,
                          .cues = rig.cues,
                          .timers = rig.timers,
                          .media = rig.media,
                          .folder = rig.folder.Path(),
                          .endNow = [] {},
                          .random = &rig.random,
                          .sound = &sound}};
  // Drops each log line up to and including its first space, leaving the bare entry. A line
  // without a space is kept whole, since npos + 1 wraps to 0.
  std::vector<std::string> Log() const {
    std::vector<std::string> out;
    for (const std::string& l : rig.cueLog.lines) out.push_back(l.substr(l.find(' ') + 1));
    return out;
  }
};

TEST(FormSound, NewGameWakesTheSoundAndTheGameEndLetsItRestAfterTheEndCue) {
  SoundForm f;
  f.form.Form_Load();
  EXPECT_TRUE(f.Log().empty()) << "start-up says nothing to the sound switch";
  f.form.NewGame_Click();
  EXPECT_EQ(f.Log(), std::vector<std::string>{"game starting"});
  // GameEnd needs a game under way, so the score, hits, appearances and Playing flag are set by
  // hand. The expected log has the end cue before "game over".
  f.form.state.Score = 1200;
  f.form.state.Hits = 12;
  f.form.state.Appeared = 20;
  f.form.state.Playing = true;
  f.form.GameEnd();
  EXPECT_EQ(f.Log(), (std::vector<std::string>{"game starting", "cue end", "game over"}));
}

TEST(FormSound, APauseStopsTheSoundAndGoingOnWakesItBeforeTheCountdownBack) {
  SoundForm f;
  f.form.Form_Load();
  f.form.NewGame_Click();
  // P pauses and Pause goes on. The log expects "game paused" and then a second "game starting".
  f.form.window().OnKeyDown(KeyEvent{Key::P});
  f.form.window().OnKeyDown(KeyEvent{Key::Pause});
  EXPECT_EQ(f.Log(), (std::vector<std::string>{"game starting", "game paused", "game starting"}));
}

TEST(FormSound, MSwitchesTheSoundOffAndOnAndNoOtherKeyDoes) {
  struct Press {
    KeyEvent key;
    bool mutedAfter;
  };
  // Each row is a key and the muted state expected after it. KeyEvent's flags follow in the order
  // shift, ctrl, alt, as the failure message prints them.
  const Press presses[] = {
      {{Key::M}, true},
      {{Key::M}, false},
      {{Key::M, true}, true},                // Shift+M (or Caps Lock) is still M
      {{Key::M, false, true}, true},         // Ctrl+M: not ours
      {{Key::M, false, false, true}, true},  // Alt+M: not ours
      {{Key::A}, true},
      {{Key::Space}, true},
      {{Key::M}, false},
  };
  SoundForm f;
  f.form.Form_Load();
  for (const Press& p : presses) {
    f.form.window().OnKeyDown(p.key);
    EXPECT_EQ(f.sound.Muted(), p.mutedAfter) << "key " << static_cast<int>(p.key.key) << " shift " << p.key.shift
                                             << " ctrl " << p.key.ctrl << " alt " << p.key.alt;
  }
  // Only the four plain and Shift M presses call SetMuted. Ctrl+M and Alt+M would add lines here.
  EXPECT_EQ(f.rig.cueLog.Count("mute"), 4) << "mute, unmute, mute, unmute: one call per M";
}

}  // namespace
}  // namespace tolvek
