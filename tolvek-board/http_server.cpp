#include "tolvek-board/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <cstdio>
#include <ctime>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include <map>

#include "contract/board_api.h"
#include "tolvek-board/access_log.h"
#include "tolvek-board/board_paths.h"
#include "tolvek-board/board_service.h"
#include "tolvek-board/browser_guard.h"
#include "tolvek-board/client_address.h"
#include "tolvek-board/submission.h"

namespace tolvek::board {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// A body may hold a recording, or the upload form with one in it and a name beside it.
constexpr size_t kFormOverhead = 4096;

// POSTs handled at once, for each thread of the event loop: more than its replays at once (the
// board's bound), so that games verified meanwhile can join a transaction being made.
constexpr int kBlockingPerThread = 4;

size_t BodyLimitFor(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  if (path == kGamesPath) return kLargestRecordingBytes;
  if (path == kUploadFormPath) return kLargestRecordingBytes + kFormOverhead;
  return 0;  // nothing else takes a body
}

// The text written into the access log: bytes that could end or forge a line, break its quoting
// or fool a terminal are written as \xHH.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

bool IsLoopback(const std::string& address) {
  beast::error_code ec;
  const auto a = asio::ip::make_address(address, ec);
  if (ec) return false;
  if (a.is_v6() && a.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).is_loopback();
  return a.is_loopback();
}

}  // namespace

struct HttpServer::State : std::enable_shared_from_this<HttpServer::State> {
  ServerSettings settings;
  Handler handler;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::signal_set signals{io, SIGTERM, SIGINT};
  std::atomic<size_t> open{0};
  std::atomic<bool> stopping{false};
  std::unique_ptr<AccessLog> accessLog;  // when settings.accessLog
  // The threads that handle POSTs (kBlockingPerThread for each of the event loop's), whose
  // replays and transactions may take a while.
  std::unique_ptr<asio::thread_pool> blocking;
  std::mutex sessionsMutex;
  std::list<std::weak_ptr<class Session>> sessions;
  std::mutex clientsMutex;
  std::map<std::string, size_t> openByClient;  // counted connections per client

  // Counts a connection from `client`; false when the client has its cap open already.
  bool Admit(const std::string& client) {
    if (settings.connectionsPerClient == 0) return true;
    std::lock_guard lock(clientsMutex);
    size_t& n = openByClient[client];
    if (n >= settings.connectionsPerClient) return false;
    ++n;
    return true;
  }
  void Leave(const std::string& client) {
    if (settings.connectionsPerClient == 0) return;
    std::lock_guard lock(clientsMutex);
    const auto it = openByClient.find(client);
    if (it != openByClient.end() && --it->second == 0) openByClient.erase(it);
  }

  void Accept();
  void BeginStop();
  void Log(const std::string& client, const http::request<http::string_body>& req, int status, size_t bytes,
           std::chrono::steady_clock::duration spent);
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::shared_ptr<HttpServer::State> server, std::string peer, std::string counted,
          bool fromProxy)
      : stream_(std::move(socket)),
        server_(std::move(server)),
        peer_(std::move(peer)),
        counted_(std::move(counted)),
        client_(peer_),
        fromProxy_(fromProxy) {}
  ~Session() {
    if (!counted_.empty()) server_->Leave(counted_);
    --server_->open;
  }

  void Start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
  }

  // Closes the connection if it is waiting for a request (on shutdown).
  void CloseIfIdle() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
      if (!self->busy_) self->stream_.socket().close();
    });
  }

 private:
  void ReadHeader() {
    if (server_->stopping) return Close();
    busy_ = false;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_->settings.headerBytes));
    // The parser checks a declared length against this as soon as the header is in; the limit
    // of the address asked for is set once it is known.
    parser_->body_limit(kLargestRecordingBytes + kFormOverhead);
    if (served_ == 0 || buffer_.size() > 0) return ReadHeaderBy(std::chrono::steady_clock::now());
    // Mended [keep-alive-header-time]: a kept-alive connection's next header had the idle time
    // (30 s) to arrive whole; now the idle time lasts until its first byte, and from there the
    // whole request has the request time, as the first one has.
    stream_.expires_after(server_->settings.idleTime);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return self->Close();
      self->buffer_.commit(n);
      self->ReadHeaderBy(std::chrono::steady_clock::now());
    });
  }

  void ReadHeaderBy(std::chrono::steady_clock::time_point begun) {
    deadline_ = begun + server_->settings.requestTime;
    stream_.expires_at(deadline_);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code ec, size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec == http::error::header_limit) return Refuse(431, "The request's header is larger than 8 KB.");
    if (ec == http::error::body_limit) return Refuse(413, LargerThanARecording());
    if (ec) return Close();
    busy_ = true;
    started_ = std::chrono::steady_clock::now();
    const auto& req = parser_->get();
    const size_t limit = BodyLimitFor(std::string_view(req.target().data(), req.target().size()));
    const auto length = parser_->content_length();
    if (length && *length > limit) {
      if (limit == 0 && req.method() != http::verb::post) return Refuse(400, "This address takes no body.");
      return Refuse(413, LargerThanARecording());
    }
    parser_->body_limit(limit);
    stream_.expires_at(deadline_);  // the body has what is left of the request's time
    // A client that asks first (curl does for larger bodies) is told to go on.
    if (beast::iequals(req[http::field::expect], "100-continue")) {
      auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_, req.version());
      http::async_write(stream_, *go, [self = shared_from_this(), go](beast::error_code ec, size_t) {
        if (ec) return self->Close();
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->OnBody(ec); });
  }

  void OnBody(beast::error_code ec) {
    if (ec == http::error::body_limit) return Refuse(413, LargerThanARecording());
    if (ec) return Close();
    http::request<http::string_body> req = parser_->release();
    Request request;
    const bool head = req.method() == http::verb::head;
    request.method = head ? "GET" : std::string(req.method_string());
    request.target = std::string(req.target());
    request.contentType = std::string(req[http::field::content_type]);
    request.ifNoneMatch = std::string(req[http::field::if_none_match]);
    request.acceptEncoding = std::string(req[http::field::accept_encoding]);
    request.origin = std::string(req[http::field::origin]);
    request.fetchSite = std::string(req["Sec-Fetch-Site"]);
    request.host = std::string(req[http::field::host]);
    request.acceptLanguage = std::string(req[http::field::accept_language]);
    request.cookie = std::string(req[http::field::cookie]);
    // Behind the proxy the client is the address it forwards, when that is an address; a
    // missing or malformed one leaves the proxy's own.
    if (fromProxy_) client_ = CanonicalAddress(std::string(req["X-Real-IP"])).value_or(peer_);
    request.client = client_;
    request.body = std::move(req.body());
    request.takesSharedBody = true;
    if (req.method() != http::verb::post) {
      Response response = server_->handler(request);
      const bool keepAlive = req.keep_alive() && !server_->stopping;
      return Send(req, std::move(response), keepAlive, head);
    }
    // A POST (a game to replay and store, a seed to deal) may wait for a replay and for its
    // transaction: it is handled on the pool of its own (State::blocking), so that the event
    // loop's threads go on serving pages meanwhile, and answered back on this connection's
    // strand. The work guard keeps Run from returning while it is out.
    auto strand = stream_.get_executor();
    auto work = asio::make_work_guard(strand);
    asio::post(*server_->blocking, [self = shared_from_this(), strand, work = std::move(work), req = std::move(req),
                                    request = std::move(request), head]() mutable {
      Response response = self->server_->handler(request);
      asio::post(strand,
                 [self, work = std::move(work), req = std::move(req), response = std::move(response), head]() mutable {
                   const bool keepAlive = req.keep_alive() && !self->server_->stopping;
                   self->Send(req, std::move(response), keepAlive, head);
                 });
    });
  }

  void Refuse(int status, const std::string& sentence) {
    http::request<http::string_body> req;
    if (parser_) req = parser_->release();
    if (status != 413) return Send(req, JsonError(status, sentence), false, false);
    // Too large for a recording: the upload form's sender gets the form's page saying so.
    Request head;
    head.method = std::string(req.method_string());
    head.target = std::string(req.target());
    head.acceptLanguage = std::string(req[http::field::accept_language]);
    head.cookie = std::string(req[http::field::cookie]);
    Send(req, TooLargeAnswer(head), false, false);
  }

  void Send(const http::request<http::string_body>& req, Response response, bool keepAlive, bool head) {
    // Mended [browser-headers]: answers carried no policy, so pages could be framed and types
    // guessed; every answer, a refusal of this layer's too, gets the browser headers here.
    PutBrowserHeaders(response, std::string_view(req.target().data(), req.target().size()));
    const unsigned version = req.version() ? req.version() : 11;
    const auto status = static_cast<http::status>(response.status);
    const size_t bytes = response.sharedBody ? response.sharedBody->size() : response.body.size();
    server_->Log(client_, req, response.status, bytes, std::chrono::steady_clock::now() - started_);
    if (response.sharedBody) {
      // A kept page goes out from the one buffer every answer shares; the answer holds on to it
      // until it is written.
      auto res = std::make_shared<http::response<http::span_body<const char>>>(status, version);
      PutHeaders(*res, response, keepAlive);
      if (head) {
        res->content_length(bytes);
      } else {
        res->body() = boost::span<const char>(response.sharedBody->data(), bytes);
        res->prepare_payload();
      }
      return Write(std::move(res), std::move(response.sharedBody), keepAlive);
    }
    auto res = std::make_shared<http::response<http::string_body>>(status, version);
    PutHeaders(*res, response, keepAlive);
    if (head) {
      res->content_length(bytes);
    } else {
      res->body() = std::move(response.body);
      res->prepare_payload();
    }
    Write(std::move(res), nullptr, keepAlive);
  }

  template <class Message>
  static void PutHeaders(Message& res, const Response& response, bool keepAlive) {
    res.set(http::field::server, "tolvek-board");
    res.set(http::field::content_type, response.contentType);
    for (const auto& [name, value] : response.headers) res.set(name, value);
    res.keep_alive(keepAlive);
  }

  template <class Message>
  void Write(std::shared_ptr<Message> res, std::shared_ptr<const std::string> shared, bool keepAlive) {
    stream_.expires_after(server_->settings.requestTime);
    Message& message = *res;
    http::async_write(stream_, message,
                      [self = shared_from_this(), res = std::move(res), shared = std::move(shared), keepAlive](
                          beast::error_code ec, size_t) {
                        if (ec || !keepAlive) return self->Close();
                        ++self->served_;
                        self->ReadHeader();
                      });
  }

  void Close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.socket().close(ec);
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<HttpServer::State> server_;
  std::string peer_;     // the address the connection comes from
  std::string counted_;  // the client this connection counts against, "" when not counted
  std::string client_;   // the client's address as the board counts it (X-Real-IP behind a proxy)
  bool fromProxy_ = false;
  std::chrono::steady_clock::time_point deadline_;  // for the request being read
  bool busy_ = false;
  size_t served_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// One line per answer, handed to the access log's writer (access_log.h): the request never
// waits for the log's file or pipe.
void HttpServer::State::Log(const std::string& client, const http::request<http::string_body>& req, int status,
                            size_t bytes, std::chrono::steady_clock::duration spent) {
  if (!accessLog) return;
  // The time's text is made once a second on each thread.
  thread_local std::time_t madeFor = -1;
  thread_local char when[32] = "";
  if (const std::time_t now = std::time(nullptr); now != madeFor) {
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    madeFor = now;
  }
  const std::string target = Escaped(std::string_view(req.target().data(), req.target().size()));
  const std::string method = req.method_string().empty()
                                 ? "-"
                                 : Escaped(std::string_view(req.method_string().data(), req.method_string().size()));
  char figures[64];
  std::snprintf(figures, sizeof figures, "\" %d %zu %.2fms\n", status, bytes,
                std::chrono::duration<double, std::milli>(spent).count());
  std::string line;
  line.reserve(64 + client.size() + method.size() + target.size());
  line.append(when).append(" ").append(Escaped(client)).append(" \"").append(method).append(" ");
  line.append(target.empty() ? "-" : target).append(figures);
  accessLog->Write(line);
}

void HttpServer::State::Accept() {
  acceptor.async_accept(asio::make_strand(io), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
    if (ec) {
      if (!self->acceptor.is_open()) return;
    } else if (self->open.load() >= self->settings.connections) {
      beast::error_code ignored;
      socket.close(ignored);  // full: the client may come back later
    } else {
      beast::error_code noPeer;
      const auto remote = socket.remote_endpoint(noPeer);
      const std::string peer = noPeer ? "-" : remote.address().to_string();
      // The proxy's connections carry many clients; every other client has its cap.
      const bool proxy = self->settings.trustProxy &&
                         (self->settings.proxyAddress.empty() ? IsLoopback(peer)
                                                              : CanonicalAddress(peer) == self->settings.proxyAddress);
      const std::string counted = proxy ? "" : ClientKey(peer);
      if (!counted.empty() && !self->Admit(counted)) {
        beast::error_code ignored;
        socket.close(ignored);  // this client holds its share: the others are still served
        self->Accept();
        return;
      }
      ++self->open;
      auto session = std::make_shared<Session>(std::move(socket), self, peer, counted, proxy);
      {
        std::lock_guard lock(self->sessionsMutex);
        if (self->sessions.size() > 2 * self->settings.connections)
          self->sessions.remove_if([](const std::weak_ptr<Session>& s) { return s.expired(); });
        self->sessions.push_back(session);
      }
      session->Start();
    }
    self->Accept();
  });
}

void HttpServer::State::BeginStop() {
  if (stopping.exchange(true)) return;
  asio::post(io, [self = shared_from_this()] {
    beast::error_code ec;
    self->acceptor.close(ec);
    self->signals.cancel(ec);
    std::lock_guard lock(self->sessionsMutex);
    for (auto& weak : self->sessions)
      if (auto s = weak.lock()) s->CloseIfIdle();
    self->sessions.clear();
  });
}

HttpServer::HttpServer(ServerSettings settings, Handler handler) : state_(std::make_shared<State>()) {
  state_->settings = std::move(settings);
  state_->handler = std::move(handler);
  if (state_->settings.accessLog) state_->accessLog = std::make_unique<AccessLog>(stdout);
  state_->blocking = std::make_unique<asio::thread_pool>(
      static_cast<size_t>(kBlockingPerThread * std::max(1, state_->settings.threads)));
  beast::error_code ec;
  const auto address = asio::ip::make_address(state_->settings.address, ec);
  if (ec) throw std::runtime_error("cannot listen at " + state_->settings.address + ": not an IP address");
  const tcp::endpoint at(address, state_->settings.port);
  const std::string where = state_->settings.address + ":" + std::to_string(state_->settings.port);
  state_->acceptor.open(at.protocol(), ec);
  if (!ec) state_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) state_->acceptor.bind(at, ec);
  if (!ec) state_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw std::runtime_error("cannot listen at " + where + ": " + ec.message());
}

HttpServer::~HttpServer() = default;

uint16_t HttpServer::Port() const {
  beast::error_code ec;
  return state_->acceptor.local_endpoint(ec).port();
}

void HttpServer::Stop() { state_->BeginStop(); }

void HttpServer::Run() {
  state_->signals.async_wait([s = state_](beast::error_code ec, int) {
    if (!ec) s->BeginStop();
  });
  state_->Accept();
  std::vector<std::thread> threads;
  for (int i = 1; i < state_->settings.threads; ++i) threads.emplace_back([s = state_] { s->io.run(); });
  state_->io.run();
  for (std::thread& t : threads) t.join();
  state_->blocking->join();  // nothing is left there: each POST out held the event loop's work
  // Every request has been answered: the log's last lines are written before Run returns.
  if (state_->accessLog) state_->accessLog->Stop();
}

}  // namespace tolvek::board
