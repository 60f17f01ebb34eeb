/*
 * Maps a client's address text to the key the limits count it under, and checks that a forwarded
 * address is exactly one address. Both parse with inet_pton and write the usual text back with
 * inet_ntop.
 */
#include "tolvek-board/client_address.h"

#include <arpa/inet.h>

#include <cstring>

namespace tolvek::board {

std::string ClientKey(const std::string& address) {
  in6_addr v6{};
  // Text that does not parse as IPv6 (a plain IPv4 address too) is returned unchanged.
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
  static constexpr uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  char text[INET6_ADDRSTRLEN];
  if (std::memcmp(v6.s6_addr, kMapped, sizeof kMapped) == 0) {
    in_addr v4{};
    std::memcpy(&v4, v6.s6_addr + 12, 4);
    return inet_ntop(AF_INET, &v4, text, sizeof text);
  }
  // Zeroing the interface half leaves only the prefix, so each address in one /64 prints as the
  // same compressed text.
  std::memset(v6.s6_addr + 8, 0, 8);
  return std::string(inet_ntop(AF_INET6, &v6, text, sizeof text)) + "/64";
}

std::optional<std::string> CanonicalAddress(const std::string& t) {
  char text[INET6_ADDRSTRLEN];
  in_addr v4{};
  if (inet_pton(AF_INET, t.c_str(), &v4) == 1) return std::string(inet_ntop(AF_INET, &v4, text, sizeof text));
  in6_addr v6{};
  if (inet_pton(AF_INET6, t.c_str(), &v6) == 1) return std::string(inet_ntop(AF_INET6, &v6, text, sizeof text));
  return std::nullopt;
}

}  // namespace tolvek::board
