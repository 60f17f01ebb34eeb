/*
 * Maps scan codes to holes through the kHoleKeys table, and marks each hole's keypad code down in
 * a key snapshot when any key of that hole is down.
 */
#include "platform/hole_keys.h"

namespace tolvek {

int HoleOfScanCode(uint8_t scanCode) {
  for (const HoleKey& k : kHoleKeys) {
    if (k.scanCode == scanCode) return k.hole;
  }
  return 0;
}

void FoldHoleKeys(uint8_t (&state)[256]) {
  bool down[10] = {};
  for (const HoleKey& k : kHoleKeys) {
    if (state[k.scanCode] != 0) down[k.hole] = true;
  }
  for (int h = 1; h <= 9; ++h) {
    if (down[h]) state[kKeypadScanCodeOfHole[h]] = 128;
  }
}

}  // namespace tolvek
