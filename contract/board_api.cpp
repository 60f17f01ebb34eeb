/*
 * Builds the submission target and the board's 413 sentence with the byte limit; for example, the
 * name "Ann Lee" gives "/api/games?name=Ann%20Lee".
 */
#include "contract/board_api.h"

#include "contract/percent_encoding.h"

namespace tolvek {

std::string GameSubmissionTarget(std::string_view name) {
  return std::string(kGamesPath) + "?" + std::string(kNameParameter) + "=" + PercentEncoded(name);
}

std::string LargerThanARecording() {
  return "The body is larger than a recording can be (" + std::to_string(kLargestRecordingBytes) + " bytes).";
}

}  // namespace tolvek
