#pragma once
// A request and a response as the handlers see them: plain values, with no socket behind
// them, so every handler is tested in a table and the HTTP layer only fills and sends them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvek::board {

struct Request {
  std::string method;       // "GET", "POST", ...
  std::string target;       // path and query as sent: "/api/ranking?limit=10"
  std::string contentType;  // of the body
  std::string ifNoneMatch;  // the If-None-Match header, if any
  std::string client;       // the client's address
  std::string body;
  std::string acceptEncoding = {};  // the Accept-Encoding header, if any
  std::string origin = {};          // the Origin header a browser sends with a POST, if any
  std::string fetchSite = {};       // the Sec-Fetch-Site header: same-origin, same-site, cross-site, none
  std::string host = {};            // the Host header: the board's name as the client addressed it
  std::string acceptLanguage = {};  // the Accept-Language header: the pages' language
  std::string cookie = {};          // the Cookie header: the language the visitor chose
  // Set by the HTTP layer, which sends a Response's sharedBody as it is: the answer may carry a
  // kept page there instead of a copy in body. Requests made as values (the tests) get body.
  bool takesSharedBody = false;
};

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type and -Length
  // The body when set (body is then empty): a page the board keeps, immutable, shared by every
  // answer that sends it until the page changes. Only for a request that takesSharedBody.
  std::shared_ptr<const std::string> sharedBody = {};
};

}  // namespace tolvek::board
