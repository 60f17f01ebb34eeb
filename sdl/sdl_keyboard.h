#pragma once
// The game's key snapshot from SDL: 256 bytes indexed by PC keyboard (set 1) scan codes, the
// extended keys at 128 + their second byte (Up 200, Left 203, Right 205, Down 208, ...),
// 128 while a key is down and 0 otherwise. SDL names keys by position, so the keypad's
// 1..9 give 79..73 whether NumLock is on or off.
#include <cstdint>

#include "platform/devices.h"
#include "platform/hole_presses.h"

namespace tolvek {

// The PC scan code of an SDL scancode; 0 for keys that have none.
uint8_t PcScanCodeOf(int sdlScancode);

// Fills `state` from SDL's key array (`sdlKeyCount` entries, one per SDL scancode); a hole's
// keypad code is also down while one of its letter-layout keys is (platform/hole_keys.h).
void FillPcKeyState(const uint8_t* sdlState, int sdlKeyCount, uint8_t (&state)[256]);

// True for the 27 keys of the holes: the keypad's 1..9 and the two letter layouts.
bool IsHoleKey(int sdlScancode);

// Reads the keyboard as SDL last saw it through its events, so the snapshot is as fresh as the
// last event dispatch. Intended [keys-with-focus]: keys are read only while our window has the
// focus; keys meant for other programs never hit a hole.
// With `presses` (the host's, see SdlHost::Presses), the holes held by the mouse, fingers and
// game controllers and the taps of every device since the last snapshot are down too, on the
// hole's keypad code, exactly as if its key were held.
class SdlKeySnapshot : public KeySnapshotSource {
 public:
  explicit SdlKeySnapshot(HolePresses* presses = nullptr) : presses_(presses) {}
  void Snapshot(uint8_t (&state)[256]) override;
  void ForgetTaps() override;

 private:
  HolePresses* presses_;
};

}  // namespace tolvek
