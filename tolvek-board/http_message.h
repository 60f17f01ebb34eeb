#pragma once
// A request and a response as the handlers see them: plain values, with no socket behind
// them, so every handler is tested in a table and the HTTP layer only fills and sends them.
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
};

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type and -Length
};

}  // namespace tolvek::board
