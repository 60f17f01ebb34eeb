#pragma once
// What the board tells a browser about every answer, and which requests a browser made on
// another site's behalf.
//
// Every answer carries a Content-Security-Policy that allows no inline script at all (the board's
// pages have no script; the game's page at /play loads its own files from this origin and
// compiles its WebAssembly), frame-ancestors 'none' and X-Frame-Options DENY (no page of ours in
// another site's frame), X-Content-Type-Options nosniff, Referrer-Policy same-origin, and a
// Cache-Control where the handler set none: pages and the API no-cache (kept, but asked again
// with their ETag), errors no-store. The style sheet keeps its own (an hour).
//
// A POST is refused (403) when a browser says it comes from another site: Sec-Fetch-Site
// cross-site, or an Origin that is not this board's own Host ("null" too, unless Sec-Fetch-Site
// says same-origin). Programs (the game's sender, curl) send neither, and are taken as before.
#include <string_view>

#include "tolvek-board/http_message.h"

namespace tolvek::board {

// Adds the headers above that `response` (to a request for `target`) does not have yet.
void PutBrowserHeaders(Response& response, std::string_view target);

// True when the request is a browser's from a page of another site.
bool FromAnotherSite(const Request& request);

}  // namespace tolvek::board
