#pragma once
// A score board's seeds as a headless game sees them: each new game's request is answered
// with `answer` at once (as a board on the same machine would be, well before the countdown
// ends), or, without one, never (a board that is down or too slow).
#include <optional>

#include "platform/devices.h"

namespace tolvek::doubles {

class ScriptedSeedDealer : public SeedDealer {
 public:
  std::optional<BoardSeed> answer;
  int requests = 0;
  int takes = 0;

  void Request() override {
    ++requests;
    pending_ = answer;
  }
  std::optional<BoardSeed> Take() override {
    ++takes;
    std::optional<BoardSeed> taken = pending_;
    pending_.reset();
    return taken;
  }

 private:
  std::optional<BoardSeed> pending_;
};

}  // namespace tolvek::doubles
