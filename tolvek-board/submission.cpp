/*
 * Turns submitted bytes into either a game ready to store or a refusal with its HTTP status. The
 * checks run in this order: size, decoding, header, engine version, the optional seed check, then
 * the replay's verdict. Each failure returns at once with its status and sentence. Only a
 * recording that passes them all gets its hash, game key, figures, play time and unusual-play
 * sentence.
 */
#include "tolvek-board/submission.h"

#include <openssl/evp.h>

#include <cstdio>

#include "contract/board_api.h"
#include "tolvek-board/game_key.h"
#include "tolvek-board/unusual_play.h"
#include "verify/engine_versions.h"
#include "verify/game_trace.h"
#include "verify/recording_verifier.h"

namespace tolvek::board {

// SHA-256 gives 32 bytes, written high nibble first, so byte 0x3f becomes "3f" and the whole
// digest is 64 digits.
std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string PlayedAtText(const RecordingTime& t) {
  char text[40];
  // Each field is zero-padded, so month 3, day 7 reads "-03-07".
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

Submission CheckRecording(std::string_view bytes, const SeedCheck& seedCheck) {
  Submission out;
  if (bytes.size() > kLargestRecordingBytes) {
    out.status = 413;
    out.error = LargerThanARecording();
    return out;
  }
  // Decoding comes before the header check because HeaderFault needs the decoded recording as well
  // as the raw bytes.
  const DecodedRecording d = DecodeRecording(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  if (!d.recording) {
    out.status = 400;
    out.error = "The recording is damaged: " + d.reason + ".";
    return out;
  }
  const Recording& r = *d.recording;
  if (std::string fault = HeaderFault(r, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      !fault.empty()) {
    out.status = 400;
    out.error = std::move(fault);
    return out;
  }
  if (!verify::PlaysOnThisEngine(r.programVersion)) {
    out.status = 422;
    out.error = "The recording was made by Tolvek " + r.programVersion +
                ", whose engine this board does not have; it replays games of version " +
                std::string(verify::kEngineVersions[0]) + ".";
    return out;
  }
  // The seed check runs before the replay, so a refused seed is never replayed. Whatever it writes
  // into out.game stays, since the steps below set other fields.
  if (seedCheck) {
    if (std::optional<std::string> refusal = seedCheck(r, out.game)) {
      out.status = 422;
      out.error = std::move(*refusal);
      return out;
    }
  }
  const verify::GameTrace trace = verify::TraceRecording(r);
  const verify::Verification v = verify::VerdictOf(r, trace.game, "the recording");
  if (v.verdict != verify::Verdict::Ok) {
    out.status = 422;
    // Drops the verdict line's lead-in up to its first ": " and keeps the reason that follows.
    out.error = "The figures do not follow from the inputs: " + v.line.substr(v.line.find(": ") + 2) + ".";
    return out;
  }
  StoredGame& g = out.game;
  g.hash = Sha256Hex(bytes);
  g.gameKey = GameKey(r, trace);
  g.figures = r.figures;
  g.programVersion = r.programVersion;
  g.playedAt = PlayedAtText(r.time);
  g.unusualWhy = UnusualPlay(trace, r.masks);
  // The flag is derived from the sentence, so a game is unusual exactly when it has a reason.
  g.unusual = !g.unusualWhy.empty();
  g.recording.assign(bytes.begin(), bytes.end());
  return out;
}

}  // namespace tolvek::board
