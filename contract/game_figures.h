#pragma once
// The seven figures a finished game comes to: what the game end prints, the recording keeps,
// the replay works out again and the board stores and answers with. One value, so that the
// recorder, the verifier and the board hand it on whole instead of field by field.
#include <cstdint>
#include <string>

namespace tolvek {

struct GameFigures {
  int32_t score = 0;
  int16_t hits = 0, misses = 0;
  int16_t appeared = 0;  // moles that came up
  int32_t rate = 0;      // the net hit rate, a whole number of percent
  float average = 0;     // points per hit, rounded down
  std::string code;      // the score proof code, as printed
};

}  // namespace tolvek
