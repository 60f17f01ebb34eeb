#pragma once
// What the board's limits count as one client: an IPv4 address, or an IPv6 address's /64 (one
// household or one machine is given a whole /64, so its every address is one client). An
// IPv4 address written as IPv6 (::ffff:a.b.c.d) is that IPv4 address.
#include <optional>
#include <string>

namespace tolvek::board {

// "192.0.2.7" → "192.0.2.7"; "2001:db8:1:2:a:b:c:d" → "2001:db8:1:2::/64"; anything that is
// not an address → itself.
std::string ClientKey(const std::string& address);

// The address in its usual text when `text` is exactly an IPv4 or IPv6 address, else nullopt.
std::optional<std::string> CanonicalAddress(const std::string& text);

}  // namespace tolvek::board
