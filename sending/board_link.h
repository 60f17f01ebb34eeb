#pragma once
// The game's side of a score board, when the player set one (--board): each finished game's
// recording goes to the board, the notice line says how it went, and a new game asks the board
// for a seed. The sending runs on the sender's own thread (sending/board_sender.h); this class
// lives on the game's thread and only hands over and picks up.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/devices.h"
#include "ranking/recording_folder.h"
#include "screen/form1.h"
#include "sending/board_request.h"
#include "sending/board_sender.h"
#include "sending/board_settings.h"

namespace tolvek {

class BoardLink : public SeedDealer {
 public:
  // `wake` breaks the event loop's sleep (called from the sender's thread). The notice line's
  // words follow the window's language.
  BoardLink(BoardSettings settings, std::function<void()> wake, RequestLimits limits = {});

  // Fills the window's devices: its seeds come from here, its finished games come here.
  void Attach(Form1Devices& devices);
  // The window is made and loaded: its recordings folder holds unsent/. What waits there
  // from earlier runs is sent now. Without a ranking folder nothing is recorded, so nothing
  // is sent either.
  void Connect(Form1& form);

  // A game ended and its recording was saved: its bytes are sent, and the line says so.
  void GameRecorded(const SavedRecording& recording);
  // The event loop was woken: the sender's reports on the game shown reach its notice line.
  void Woken();

  // SeedDealer: the sender's, while there is one.
  void Request() override;
  std::optional<BoardSeed> Take() override;

  BoardSender* Sender() { return sender_.get(); }

 private:
  BoardSettings settings_;
  std::function<void()> wake_;
  RequestLimits limits_;
  Form1* form_ = nullptr;
  std::string shown_;  // the unsent name of the game whose results are shown
  std::unique_ptr<BoardSender> sender_;
};

}  // namespace tolvek
