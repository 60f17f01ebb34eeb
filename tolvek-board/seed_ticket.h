#pragma once
// Seeds the board deals and the tickets that go with them. A ticket names the board, the seed,
// the second it was issued and a random nonce, and carries an HMAC-SHA256 of all that under the
// board's secret key, so only the board can make one and any change to it shows:
//
//   1.<board id, 16 hex>.<seed>.<issued at, Unix seconds>.<nonce, 32 hex>.<HMAC, 64 hex>
//
// The board id is taken from the key itself, so boards with different keys have different ids
// and a ticket of one is told apart from a forgery at another. The game never looks inside.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvek::board {

inline constexpr size_t kTicketKeyBytes = 32;
inline constexpr int64_t kTicketLifetimeSeconds = 600;  // from the deal to the game's arrival
// The soonest a game on a dealt seed can arrive after the deal: a game is 2001 frames of 21 ms
// (42.021 s) after a seed that came before its countdown, less 2 s because the deal and the
// arrival are whole seconds and instances sharing a database may differ by a second.
inline constexpr int64_t kGameFrames = 2001, kFrameMilliseconds = 21;
inline constexpr int64_t kSeedToGameToleranceSeconds = 2;
inline constexpr int64_t kSoonestGameSeconds = kGameFrames * kFrameMilliseconds / 1000 - kSeedToGameToleranceSeconds;

// The board's signing key and the id it gives the board.
struct TicketKey {
  std::vector<uint8_t> secret;
  std::string boardId;
};
TicketKey TicketKeyFrom(std::vector<uint8_t> secret);

// `count` bytes from the system's cryptographic generator; throws when it has none to give.
std::vector<uint8_t> RandomBytes(size_t count);

struct DealtSeed {
  uint32_t seed = 0;
  int64_t issuedAt = 0;
  std::string ticket;
  std::string nonce;  // the ticket's, 32 hex digits
};
// A fresh random seed and its ticket, issued at `now`.
DealtSeed DealSeed(const TicketKey& key, int64_t now);
// The ticket for a seed, a time and a nonce (32 hex digits), signed with `key`.
std::string SignTicket(const TicketKey& key, uint32_t seed, int64_t issuedAt, const std::string& nonce);

enum class TicketVerdict { Genuine, Damaged, OtherBoard, Forged, SeedDiffers, Expired, TooSoon };

struct TicketCheck {
  TicketVerdict verdict = TicketVerdict::Damaged;
  std::string nonce;   // set when genuine: what makes the ticket single-use
  std::string reason;  // one sentence when not genuine
};

// Whether `ticket` is one this board issued for `seed` no more than `lifetime` and no less than
// kSoonestGameSeconds seconds before `now`. It does not know whether the ticket was used before: the storage does.
TicketCheck CheckTicket(const TicketKey& key, const std::string& ticket, uint32_t seed, int64_t now,
                        int64_t lifetime = kTicketLifetimeSeconds, int64_t soonest = kSoonestGameSeconds);

}  // namespace tolvek::board
