#pragma once
// The board's HTTP/1.1 server over Boost.Beast: keep-alive connections served by a pool of
// threads, each request read into a Request value, handed to the handler and its Response
// written back, with one access-log line per request on stdout. Limits: header size, body size
// (by the address: a recording, or a form holding one), the time to send a request, the idle
// time between requests and the number of connections. SIGTERM and SIGINT stop accepting,
// let the requests in flight finish and close the idle connections.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tolvek-board/http_message.h"

namespace tolvek::board {

struct ServerSettings {
  std::string address = "127.0.0.1";
  uint16_t port = 8080;  // 0: any free port (see Port())
  int threads = 2;
  // Take the client's address from X-Real-IP, only on a connection from the proxy (a loopback
  // address, or proxyAddress when set) and only when it is an IP address.
  bool trustProxy = false;
  std::string proxyAddress;
  size_t headerBytes = 8 * 1024;
  // To send a whole request, header and body: from the connection's start for its first
  // request, from a request's first byte for the next ones on a kept-alive connection.
  std::chrono::seconds requestTime{10};
  std::chrono::seconds idleTime{30};  // between requests on a kept-alive connection
  size_t connections = 10000;
  // Open connections from one client (an address, an IPv6 /64; client_address.h); the proxy
  // with trustProxy is not counted so. 0: no cap.
  size_t connectionsPerClient = 64;
  bool accessLog = true;
};

class HttpServer {
 public:
  using Handler = std::function<Response(const Request&)>;
  // Binds and listens at once; throws std::runtime_error with one line when it cannot.
  HttpServer(ServerSettings settings, Handler handler);
  ~HttpServer();
  uint16_t Port() const;
  // Serves until SIGTERM or SIGINT (or Stop), then finishes what is in flight and returns.
  void Run();
  void Stop();

  struct State;  // the listener, its threads and its connections (http_server.cpp)

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tolvek::board
