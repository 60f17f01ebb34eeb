#pragma once
// Stand-ins for the engine's devices: a view and cues that write what happened into one log,
// scripted keys by frame, a queue of random values, a clock the test moves and a pump that
// moves it while "waiting".
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/game_engine.h"

namespace tolvek::testing {

struct EventLog {
  std::vector<std::string> lines;
  int frame = 0;  // frame number the lines are tagged with
  void Add(const std::string& s) { lines.push_back(std::to_string(frame) + " " + s); }
  // Lines of one frame, without the frame tag.
  std::vector<std::string> Frame(int f) const {
    std::vector<std::string> out;
    const std::string tag = std::to_string(f) + " ";
    for (const auto& l : lines)
      if (l.rfind(tag, 0) == 0) out.push_back(l.substr(tag.size()));
    return out;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
};

class RecordingView : public GameView {
 public:
  RecordingView(EventLog& log, const GameState& s) : log_(log), s_(s) {}
  void Copy(int h) override { log_.Add("copy " + std::to_string(h) + " y=" + std::to_string(s_.Hole[h].HoleY)); }
  void CopyC(int h) override { log_.Add("copyc " + std::to_string(h) + " y=" + std::to_string(s_.Hole[h].HoleY)); }
  void WipeHole(int h) override { log_.Add("wipe " + std::to_string(h)); }
  void MissCross(int h) override { log_.Add("cross " + std::to_string(h)); }
  void BonusText(int h) override { log_.Add("bonus " + std::to_string(h) + " " + std::to_string(s_.Hole[h].HoleBonus)); }
  void FullTimeBar() override { log_.Add("fullbar"); }
  void TimeBarStrip(double x) override {
    std::ostringstream o;
    o.precision(10);
    o << "strip " << x;
    log_.Add(o.str());
  }
  void SetCaption(Caption which, const std::string& text) override {
    captions[which] = text;
    log_.Add(std::string(which == Caption::Score ? "Label1=" : which == Caption::Level ? "Label2=" : "Label4=") + text);
  }
  void SetMojiColor(Rgb c) override { mojiColor = c; }
  void SetMojiCaption(const std::string& text) override { moji = text; }
  void SetCountdownEnabled(bool enabled) override { countdownEnabled = enabled; }

  std::map<Caption, std::string> captions;
  Rgb mojiColor{255, 0, 0};
  std::string moji;
  bool countdownEnabled = false;

 private:
  EventLog& log_;
  const GameState& s_;
};

class RecordingCues : public SoundCues {
 public:
  explicit RecordingCues(EventLog& log) : log_(log) {}
  void Hit(int16_t buffer, int32_t pan) override { log_.Add("hit buffer=" + std::to_string(buffer) + " pan=" + std::to_string(pan)); }
  void Miss(int16_t buffer) override { log_.Add("miss buffer=" + std::to_string(buffer)); }
  void LevelUp() override { log_.Add("levelup"); }
  void End() override { log_.Add("endcue"); }

 private:
  EventLog& log_;
};

// Keys of holes held down in given frames (the frame number is the log's).
class ScriptedKeys : public KeySnapshotSource {
 public:
  explicit ScriptedKeys(const EventLog& log) : log_(log) {}
  void Hold(int firstFrame, int lastFrame, int hole) {
    for (int f = firstFrame; f <= lastFrame; ++f) down_[f].insert(hole);
  }
  void Snapshot(uint8_t (&state)[256]) override {
    for (auto& b : state) b = 0;
    auto it = down_.find(log_.frame);
    if (it == down_.end()) return;
    for (int h : it->second) state[kHoleScanCode[h]] = 128;
  }

 private:
  const EventLog& log_;
  std::map<int, std::set<int>> down_;
};

// Values given first, then `fallback` (0.999: no mole comes out) for ever.
class QueueRandom : public RandomSource {
 public:
  std::deque<float> queue;
  float fallback = 0.999f;
  int draws = 0;
  float Rnd() override {
    ++draws;
    if (queue.empty()) return fallback;
    const float v = queue.front();
    queue.pop_front();
    return v;
  }
};

class FakeClock : public MillisecondClock {
 public:
  int32_t now = 0;
  int32_t timeGetTime() override { return now; }
};

class FakePump : public EventPump {
 public:
  explicit FakePump(FakeClock& clock) : clock_(clock) {}
  std::function<void()> onDoEvents;
  int waits = 0;
  void DoEvents() override {
    if (onDoEvents) onDoEvents();
  }
  void WaitUntil(int32_t tick) override {
    ++waits;
    if (static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(clock_.now)) > 0) clock_.now = tick;
  }

 private:
  FakeClock& clock_;
};

class StopOnEnd : public GameEnder {
 public:
  StopOnEnd(EventLog& log, GameState& s) : log_(log), s_(s) {}
  void GameEnd() override {
    log_.Add("gameend");
    s_.Playing = false;
  }
  int calls() const { return log_.Count(" gameend"); }

 private:
  EventLog& log_;
  GameState& s_;
};

// A whole engine on stand-ins, the log's frame number counting GLoop calls.
struct EngineRig {
  GameState state;
  EventLog log;
  RecordingView view{log, state};
  RecordingCues cues{log};
  ScriptedKeys keys{log};
  QueueRandom random;
  FakeClock clock;
  FakePump pump{clock};
  StopOnEnd ender{log, state};
  GameEngine engine{state, EngineDevices{view, cues, keys, random, clock, pump, ender}};

  EngineRig() {
    engine.SetStartUpValues();
    state.ReadyPad = std::string(54, ' ');
    NewGame();
  }
  void NewGame() {
    engine.ResetCounters();
    engine.ResetHoles();
    log.frame = 0;
  }
  // Runs the next frame as the pacing loop would.
  void Frame() {
    ++log.frame;
    state.Playing = true;
    engine.GLoop();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A mole of kind 2 comes out of hole h in the next frame (holes are tried in order 1..9 and
  // each empty one draws once).
  void SpawnNext(int h) {
    for (int i = 1; i < h; ++i)
      if (state.Hole[i].HoleState == Empty) random.queue.push_back(0.999f);
    random.queue.push_back(0.0f);
    random.queue.push_back(0.5f);
  }
};

}  // namespace tolvek::testing
