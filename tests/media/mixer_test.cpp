/*
 * Drives the Mixer the way a game would: load a WavSound into a numbered buffer, set pan,
 * frequency or position on that buffer's Voice, call Play, then pull stereo 16-bit frames with
 * Render and check the exact sample values. The helpers build ramp buffers whose values show which
 * frame is playing. They also render into output prefilled with a nonzero marker, so every written
 * sample is visible, and count the frames that carry sound. Cases cover pan gains in hundredths of
 * a decibel, rate conversion with interpolation, byte positions, clipping of summed buffers,
 * unloaded buffers, and a muted mixer run in lockstep with one never muted.
 */
#include "media/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tolvek {
namespace {

// A buffer whose frame i holds (left, right) = (first + i * slope, same) so a rendered value
// tells which frame (or which point between two frames) was played.
WavSound Ramp(int32_t rate, int frames, int16_t first = 100, int16_t slope = 10) {
  WavSound s;
  s.sampleRate = rate;
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(first + i * slope);
    // The same value is pushed twice because samples are interleaved left then right, so one frame
    // takes two entries.
    s.samples.push_back(v);
    s.samples.push_back(v);
  }
  return s;
}

// Slope 0 makes every frame equal to value, so any frame played at full gain reads value on both
// sides.
WavSound Constant(int32_t rate, int frames, int16_t value) { return Ramp(rate, frames, value, 0); }

std::vector<int16_t> RenderFrames(Mixer& m, int frames) {
  // Prefilled with 12345 rather than 0, so a Render that skipped a frame instead of writing
  // silence would show up as sound.
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
  m.Render(out.data(), frames);
  return out;
}

// Frames with any sound in them, on either side.
int SoundingFrames(const std::vector<int16_t>& out) {
  int n = 0;
  for (size_t i = 0; i < out.size(); i += 2) n += (out[i] != 0 || out[i + 1] != 0);
  return n;
}

// Rewinds to byte 0 between Stop and Play because Play after Stop resumes at the kept position, as
// the position test shows; without the rewind a restart would carry on mid-sound.
void Restart(Voice& v) {
  v.Stop();
  v.SetCurrentPosition(0);
  v.Play(0);
}

TEST(Mixer, PanLowersOneSideByHundredthsOfADecibel) {
  struct Case {
    int32_t pan;
    double left;
    double right;
  };
  // Pan 5000 is a 50.00 dB cut on the left, so 30000 * 10^(-50/20) is about 94.9; pan 1200 gives
  // 30000 * 0.251, about 7536. Pans of ±10000 and beyond silence the far side entirely.
  const double minus50dB = std::pow(10.0, -50.0 / 20.0);
  const double minus12dB = std::pow(10.0, -12.0 / 20.0);
  const Case cases[] = {
      {0, 1.0, 1.0},     {5000, minus50dB, 1.0}, {-5000, 1.0, minus50dB}, {1200, minus12dB, 1.0},
      {10000, 0.0, 1.0}, {-10000, 1.0, 0.0},     {25000, 0.0, 1.0},       {-25000, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    Mixer m;
    m.Load(0, Constant(44100, 64, 30000));
    m.Voices(0).SetPan(c.pan);
    m.Voices(0).Play(0);
    const auto out = RenderFrames(m, 8);
    // Half a unit of tolerance allows for rounding the scaled sample to the nearest int16_t.
    EXPECT_NEAR(out[0], 30000 * c.left, 0.5) << "pan " << c.pan;
    EXPECT_NEAR(out[1], 30000 * c.right, 0.5) << "pan " << c.pan;
    // Indices 14 and 15 are frame 7, so the gain must hold across frames and not just at the
    // first.
    EXPECT_EQ(out[14], out[0]);
    EXPECT_EQ(out[15], out[1]);
  }
}

TEST(Mixer, PlaysOnceAtItsOwnRateThenStopsInSilence) {
  Mixer m;
  m.Load(2, Ramp(44100, 100));
  EXPECT_EQ(SoundingFrames(RenderFrames(m, 50)), 0) << "nothing plays before Play";
  m.Voices(2).Play(0);
  EXPECT_TRUE(m.IsPlaying(2));
  const auto out = RenderFrames(m, 300);
  // At the file's own rate each device frame is one buffer frame, so frame i reads 100 + 10 * i
  // exactly; 300 frames are asked for, but only the first 100 may sound.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(out[2 * i], 100 + 10 * i) << "frame " << i;
  EXPECT_EQ(SoundingFrames(out), 100);
  EXPECT_FALSE(m.IsPlaying(2));
  // Having played to its end it is back at its start: Play alone plays it again.
  m.Voices(2).Play(0);
  EXPECT_EQ(RenderFrames(m, 1)[0], 100);
}

TEST(Mixer, FrequencySetsHowFastTheBufferIsPlayed) {
  struct Case {
    const char* what;
    int32_t fileRate;
    std::vector<int32_t> frequencies;  // SetFrequency calls, in order
    int frames;                        // how long a 1000-frame buffer then sounds
  };
  const Case cases[] = {
      {"file rate 44100", 44100, {}, 1000},
      {"half rate by SetFrequency", 44100, {22050}, 2000},
      {"file recorded at 22050", 22050, {}, 2000},
      {"double rate, the last call wins", 44100, {11025, 88200}, 500},
      {"0 brings back the file's rate", 22050, {44100, 0}, 2000},
      {"end cue rate 11500", 44100, {11500}, 3835},  // 1000 * 44100 / 11500 = 3834.8
  };
  for (const Case& c : cases) {
    Mixer m;
    m.Load(0, Constant(c.fileRate, 1000, 1000));
    for (int32_t f : c.frequencies) m.Voices(0).SetFrequency(f);
    m.Voices(0).Play(0);
    // The constant value 1000 keeps every played frame nonzero, so the sounding count is the
    // played length: 1000 frames times 44100 over the effective rate, e.g. 1000 * 44100 / 22050 =
    // 2000.
    EXPECT_EQ(SoundingFrames(RenderFrames(m, 5000)), c.frames) << c.what;
  }
}

TEST(Mixer, SlowerRatesInterpolateBetweenFrames) {
  Mixer m;
  m.Load(1, Ramp(44100, 4, 0, 100));  // 0, 100, 200, 300
  m.Voices(1).SetFrequency(22050);
  m.Voices(1).Play(0);
  // At half rate each device frame moves half a buffer frame, so odd frames fall midway and take
  // the mean of their neighbours (0 and 100 give 50); after frame 3 the buffer ends, so frame 8 is
  // silent.
  const auto out = RenderFrames(m, 9);
  const int16_t expected[] = {0, 50, 100, 150, 200, 250, 300, 300, 0};  // the last frame holds
  for (int i = 0; i < 9; ++i) EXPECT_EQ(out[2 * i], expected[i]) << "frame " << i;
}

TEST(Mixer, RestartWhilePlayingBeginsAgainFromTheStart) {
  Mixer m;
  m.Load(0, Ramp(44100, 1000));
  m.Voices(0).Play(0);
  // At 300 frames in, the voice is still playing when it is restarted.
  RenderFrames(m, 300);
  Restart(m.Voices(0));
  const auto out = RenderFrames(m, 1200);
  EXPECT_EQ(out[0], 100);
  // Frame 999 reads the ramp's last value, so the whole buffer from frame 0 played after the
  // restart.
  EXPECT_EQ(out[2 * 999], 100 + 10 * 999);
  EXPECT_EQ(SoundingFrames(out), 1000) << "the full sound again, not its remaining 700 frames";
}

TEST(Mixer, PositionIsInBytesOfStereo16FramesAndStopKeepsIt) {
  Mixer m;
  m.Load(3, Ramp(22050, 1000));  // the position counts the buffer's own frames, not the device's
  // 44100 for a 22050 buffer plays one buffer frame per device frame, so the 10 frames rendered
  // before Stop advance exactly from frame 100 to frame 110.
  m.Voices(3).SetFrequency(44100);
  m.Voices(3).SetCurrentPosition(400);  // frame 100
  m.Voices(3).Play(0);
  // 400 bytes over 4 bytes per stereo 16-bit frame is frame 100, which reads 100 + 10 * 100 =
  // 1100.
  EXPECT_EQ(RenderFrames(m, 1)[0], 100 + 10 * 100);
  RenderFrames(m, 9);
  m.Voices(3).Stop();
  EXPECT_FALSE(m.IsPlaying(3));
  EXPECT_EQ(SoundingFrames(RenderFrames(m, 20)), 0);
  m.Voices(3).Play(0);
  EXPECT_EQ(RenderFrames(m, 1)[0], 100 + 10 * 110) << "Play after Stop goes on where it was";

  m.Voices(3).SetCurrentPosition(1'000'000);  // past the end: nothing left to play
  m.Voices(3).Play(0);
  EXPECT_EQ(SoundingFrames(RenderFrames(m, 10)), 0);
  m.Voices(3).SetCurrentPosition(-8);  // before the start counts as the start
  m.Voices(3).Play(0);
  EXPECT_EQ(RenderFrames(m, 1)[0], 100);
}

TEST(Mixer, LoudBuffersTogetherClipInsteadOfWrapping) {
  Mixer m;
  WavSound loud;
  loud.sampleRate = 44100;
  // Two frames, each +30000 on the left and -30000 on the right.
  loud.samples = {30000, -30000, 30000, -30000};
  m.Load(0, loud);
  m.Load(1, loud);
  m.Load(2, Constant(44100, 2, 1000));
  m.Voices(0).Play(0);
  m.Voices(1).Play(0);
  m.Voices(2).Play(0);
  // Per side the three buffers sum to 30000 + 30000 + 1000 = 61000 and -30000 - 30000 + 1000 =
  // -59000; each is expected held at the int16_t limit instead of wrapping to the opposite sign.
  const auto out = RenderFrames(m, 2);
  EXPECT_EQ(out[0], 32767) << "61000 clipped";
  EXPECT_EQ(out[1], -32768) << "-59000 clipped";
  EXPECT_EQ(out[2], 32767);
  EXPECT_EQ(out[3], -32768);
}

TEST(Mixer, BuffersAddUpAndEachKeepsItsOwnSettings) {
  Mixer m;
  m.Load(0, Constant(44100, 100, 1000));
  m.Load(4, Constant(44100, 50, 2000));
  m.Voices(0).SetPan(-10000);  // left only
  m.Voices(0).Play(0);
  m.Voices(4).Play(0);
  const auto out = RenderFrames(m, 100);
  // Left is 1000 from buffer 0 plus 2000 from the centred buffer 4; right gets only buffer 4.
  EXPECT_EQ(out[0], 3000);
  EXPECT_EQ(out[1], 2000);
  EXPECT_EQ(out[2 * 60], 1000) << "buffer 4 ended after 50 frames, buffer 0 goes on";
  EXPECT_EQ(out[2 * 60 + 1], 0);
}

TEST(Mixer, EmptyOrUnloadedBuffersAcceptEveryCallSilently) {
  Mixer m;
  m.Load(1, Constant(44100, 100, 500));
  m.Voices(1).Play(0);
  // The buffer is unloaded while it plays, and the loop below expects it to report not playing,
  // like the buffers never loaded.
  m.Unload(1);
  // Every index up to kBufferCount, loaded or not, takes the full set of voice calls without
  // sounding.
  for (int i = 0; i < Mixer::kBufferCount; ++i) {
    Voice& v = m.Voices(i);
    v.SetPan(3000);
    v.SetFrequency(11500);
    Restart(v);
    EXPECT_FALSE(m.IsPlaying(i));
  }
  EXPECT_EQ(SoundingFrames(RenderFrames(m, 600)), 0);
}

// The same calls and renders on two mixers, one muted for a while: the muted one is silent
// meanwhile, and everything it plays afterwards (and whether each buffer still plays) is what
// the one never muted plays at the same moment.
TEST(Mixer, MutedItIsSilentWhileEveryBufferMovesOnAsIfHeard) {
  Mixer heard, muted;
  // Both mixers get identical buffers, one at 22050 so rate conversion is compared too, with ramps
  // whose values tell positions apart.
  for (Mixer* m : {&heard, &muted}) {
    m->Load(0, Ramp(44100, 3000, 100, 7));
    m->Load(2, Ramp(22050, 900, -2000, 3));
    m->Load(4, Ramp(44100, 5000, 50, 5));
  }
  struct Step {
    const char* what;
    // A plain function pointer works because the lambdas capture nothing, and the same calls can
    // run on each mixer.
    void (*calls)(Mixer&);
    bool mute;  // the muted mixer's state for this step's render
    int frames;
  };
  const Step steps[] = {
      {"hit on 0, right column",
       [](Mixer& m) {
         m.Voices(0).SetPan(5000);
         Restart(m.Voices(0));
       },
       false, 700},
      {"muted mid-sound; a miss starts", [](Mixer& m) { Restart(m.Voices(2)); }, true, 900},
      {"level up while muted", [](Mixer& m) { Restart(m.Voices(4)); }, true, 1300},
      {"the end cue while muted",
       [](Mixer& m) {
         m.Voices(0).SetFrequency(11500);
         m.Voices(0).SetPan(0);
         m.Voices(0).SetCurrentPosition(0);
         m.Voices(0).Play(0);
       },
       true, 500},
      {"back on: each goes on where it has got to", [](Mixer&) {}, false, 2000},
      {"muted again, then a stop", [](Mixer& m) { m.Voices(4).Stop(); }, true, 300},
      {"back on: Play after the muted stop", [](Mixer& m) { m.Voices(4).Play(0); }, false, 4000},
  };
  for (const Step& st : steps) {
    // Calls reach both mixers before the mute state is set, so a call made while muted moves
    // positions, pans and rates just as it does on the heard mixer.
    st.calls(heard);
    st.calls(muted);
    muted.SetMuted(st.mute);
    EXPECT_EQ(muted.Muted(), st.mute);
    const auto reference = RenderFrames(heard, st.frames);
    const auto out = RenderFrames(muted, st.frames);
    EXPECT_GT(SoundingFrames(reference), 0) << st.what << ": a step with nothing to hear proves nothing";
    if (st.mute) {
      EXPECT_EQ(SoundingFrames(out), 0) << st.what;
    } else {
      // Whole-vector equality after unmuting shows that positions kept advancing while muted.
      EXPECT_EQ(out, reference) << st.what;
    }
    // IsPlaying must agree for every buffer, including those that ended or were stopped during a
    // muted step.
    for (int i = 0; i < Mixer::kBufferCount; ++i) EXPECT_EQ(muted.IsPlaying(i), heard.IsPlaying(i)) << st.what;
    EXPECT_EQ(muted.AnyPlaying(), heard.AnyPlaying()) << st.what;
  }
  // Both play out to silence at the same frame.
  EXPECT_EQ(RenderFrames(muted, 20000), RenderFrames(heard, 20000));
  EXPECT_FALSE(muted.AnyPlaying());
}

}  // namespace
}  // namespace tolvek
