#include "media/sound_cues.h"

namespace tolvek {

void VoiceCues::Restart(int16_t buffer) {
  Voice* v = voices_[static_cast<size_t>(buffer)];
  if (!v) return;
  v->Stop();
  v->SetCurrentPosition(0);
  v->Play(0);
}

void VoiceCues::Hit(int16_t buffer, int32_t pan) {
  if (Voice* v = voices_[static_cast<size_t>(buffer)]) v->SetPan(pan);
  Restart(buffer);
}

void VoiceCues::Miss(int16_t buffer) { Restart(buffer); }

void VoiceCues::LevelUp() { Restart(4); }

// Intended [slow-hit-buffer]: the end cue is not stopped first, and its frequency is never set
// back: from the first game end on, hits played on buffer 0 sound lower than those on buffer 1.
// Players know it.
void VoiceCues::End() {
  Voice* v = voices_[0];
  if (!v) return;
  v->SetFrequency(11500);
  v->SetPan(0);
  v->SetCurrentPosition(0);
  v->Play(0);
}

}  // namespace tolvek
