/*
 * Issues and checks signed seed tickets. DealSeed draws random bytes for the seed and the nonce,
 * and SignTicket joins the fields with dots and appends the hex HMAC-SHA256 of that text under the
 * key's secret. CheckTicket splits a ticket back into its fields and checks their form, then the
 * board id, signature, seed and age in that order, returning the first refusal. The key from
 * TicketKeyFrom must be built first, since both sides read the board id it derives.
 */
#include "tolvek-board/seed_ticket.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace tolvek::board {
namespace {

constexpr size_t kNonceBytes = 16;
constexpr size_t kBoardIdBytes = 8;

// Writes each byte as two lowercase digits, high nibble first: 0xA5 gives "a5", so the result is
// twice `size` long.
std::string Hex(const uint8_t* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * size);
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

// With SHA-256, `length` comes back as 32, so the signature is 64 hex digits, the length
// CheckTicket requires of the last field.
std::string Hmac(const std::vector<uint8_t>& secret, std::string_view text) {
  uint8_t mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const uint8_t*>(text.data()),
           text.size(), mac, &length) == nullptr)
    throw std::runtime_error("the ticket signature could not be computed");
  return Hex(mac, length);
}

bool IsLowerHex(std::string_view s, size_t length) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A whole decimal number of at most `digits` digits, without sign or leading zeros.
template <typename Number>
bool Decimal(std::string_view s, size_t digits, Number& out) {
  // Leading zeros are refused so each number has one spelling, the one std::to_string writes;
  // from_chars then rejects values too big for Number, so "4294967296" fails for uint32_t.
  if (s.empty() || s.size() > digits || (s.size() > 1 && s[0] == '0')) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

TicketCheck Refused(TicketVerdict verdict, std::string reason) {
  TicketCheck c;
  c.verdict = verdict;
  c.reason = std::move(reason);
  return c;
}

}  // namespace

TicketKey TicketKeyFrom(std::vector<uint8_t> secret) {
  TicketKey key;
  key.secret = std::move(secret);
  // The first 16 hex digits of the HMAC of a fixed label, so the id depends only on the secret.
  key.boardId = Hmac(key.secret, "tolvek-board id").substr(0, 2 * kBoardIdBytes);
  return key;
}

std::vector<uint8_t> RandomBytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
    throw std::runtime_error("the system's random generator gave nothing");
  return bytes;
}

std::string SignTicket(const TicketKey& key, uint32_t seed, int64_t issuedAt, const std::string& nonce) {
  const std::string body =
      "1." + key.boardId + "." + std::to_string(seed) + "." + std::to_string(issuedAt) + "." + nonce;
  return body + "." + Hmac(key.secret, body);
}

DealtSeed DealSeed(const TicketKey& key, int64_t now) {
  const std::vector<uint8_t> random = RandomBytes(4 + kNonceBytes);
  DealtSeed dealt;
  // Little-endian: the bytes 01 02 03 04 give the seed 0x04030201.
  dealt.seed = static_cast<uint32_t>(random[0]) | static_cast<uint32_t>(random[1]) << 8 |
               static_cast<uint32_t>(random[2]) << 16 | static_cast<uint32_t>(random[3]) << 24;
  dealt.issuedAt = now;
  dealt.nonce = Hex(random.data() + 4, kNonceBytes);
  dealt.ticket = SignTicket(key, dealt.seed, now, dealt.nonce);
  return dealt;
}

TicketCheck CheckTicket(const TicketKey& key, const std::string& ticket, uint32_t seed, int64_t now, int64_t lifetime,
                        int64_t soonest) {
  std::vector<std::string_view> parts;
  std::string_view rest = ticket;
  // Splits on every dot, so a ticket with an extra dot yields seven parts and is refused below as
  // damaged.
  for (size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
    parts.push_back(rest.substr(0, dot));
    rest.remove_prefix(dot + 1);
  }
  parts.push_back(rest);
  uint32_t ticketSeed = 0;
  int64_t issuedAt = 0;
  if (parts.size() != 6 || parts[0] != "1" || !IsLowerHex(parts[1], 2 * kBoardIdBytes) ||
      !Decimal(parts[2], 10, ticketSeed) || !Decimal(parts[3], 12, issuedAt) ||
      !IsLowerHex(parts[4], 2 * kNonceBytes) || !IsLowerHex(parts[5], 64))
    return Refused(TicketVerdict::Damaged, "The recording's ticket is not one a board issues.");
  if (parts[1] != key.boardId)
    return Refused(TicketVerdict::OtherBoard, "The recording's seed was dealt by another board, not this one.");
  // After the checks above the ticket ends in a dot and 64 hex digits; cutting those 65 characters
  // leaves exactly the signed text.
  const std::string_view body(ticket.data(), ticket.size() - 65);
  const std::string expected = Hmac(key.secret, body);
  // CRYPTO_memcmp takes the same time wherever the two 64-digit strings differ.
  if (CRYPTO_memcmp(expected.data(), parts[5].data(), expected.size()) != 0)
    return Refused(TicketVerdict::Forged, "The recording's ticket is forged: its signature is not this board's.");
  if (ticketSeed != seed)
    return Refused(TicketVerdict::SeedDiffers, "The recording was not played on the seed its ticket deals.");
  // With lifetime 600 and issuedAt 1000, arriving at 1601 (601 s) is refused, at 1600 still
  // accepted.
  if (now - issuedAt > lifetime)
    return Refused(TicketVerdict::Expired, "The recording's ticket has expired: the game arrived more than " +
                                               std::to_string(lifetime / 60) + " minutes after its seed was dealt.");
  // The default soonest is 2001 * 21 / 1000 = 42, less 2, so 40: a game arriving 39 s after the
  // deal is refused.
  if (now - issuedAt < soonest)
    return Refused(TicketVerdict::TooSoon, "The game arrived " + std::to_string(now - issuedAt) +
                                               " s after its seed was dealt, sooner than a "
                                               "game lasts (42 s): it was not played on that seed as it came.");
  TicketCheck genuine;
  genuine.verdict = TicketVerdict::Genuine;
  // The nonce is given back only for a genuine ticket, for storage to make it single-use.
  genuine.nonce = std::string(parts[4]);
  return genuine;
}

}  // namespace tolvek::board
