#include "tolvek-board/browser_guard.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tolvek::board {
namespace {

// The board's own pages: no script, styles and pictures from this origin (the charts are inline
// SVG), forms posted here only.
constexpr std::string_view kPagePolicy =
    "default-src 'none'; style-src 'self'; img-src 'self' data:; form-action 'self'; base-uri 'none'; "
    "frame-ancestors 'none'";
// The game's page: its scripts from this origin and no other (none inline), the WebAssembly they
// compile, and fetches of its files, seeds and games from this origin.
constexpr std::string_view kPlayPolicy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; style-src 'self'; "
    "img-src 'self' data: blob:; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

bool Has(const Response& response, std::string_view name) {
  return std::any_of(response.headers.begin(), response.headers.end(), [name](const auto& header) {
    return header.first.size() == name.size() &&
           std::equal(name.begin(), name.end(), header.first.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  });
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

void PutBrowserHeaders(Response& response, std::string_view target) {
  const bool play = target == "/play" || target.starts_with("/play/") || target.starts_with("/play?");
  const auto put = [&response](std::string_view name, std::string_view value) {
    if (!Has(response, name)) response.headers.emplace_back(name, value);
  };
  put("Content-Security-Policy", play ? kPlayPolicy : kPagePolicy);
  put("X-Content-Type-Options", "nosniff");
  put("X-Frame-Options", "DENY");
  // Not no-referrer: under it a browser sends the board's own form with the Origin "null".
  put("Referrer-Policy", "same-origin");
  put("Cache-Control", response.status >= 400 ? "no-store" : "no-cache");
}

bool FromAnotherSite(const Request& request) {
  const std::string site = Lower(request.fetchSite);
  if (site == "cross-site") return true;
  if (request.origin.empty()) return false;
  // An opaque origin ("null": a sandboxed frame, a data: page, or a page whose referrer policy
  // is no-referrer) is taken only when the browser says the request is the board's own.
  if (request.origin == "null") return site != "same-origin";
  // An Origin is scheme://host[:port]; it must name the host the request was sent to.
  const std::string origin = Lower(request.origin);
  const size_t hostAt = origin.find("://");
  if (hostAt == std::string::npos) return true;
  const std::string host = Lower(request.host);
  return host.empty() || origin.substr(hostAt + 3) != host;
}

}  // namespace tolvek::board
