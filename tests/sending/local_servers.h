#pragma once
// Servers on this machine's loopback for the sender's tests: the real tolvek-board (SQLite in a
// private folder, a free port), and a scripted one that answers every request with the same
// bytes after a delay (slow, garbage, redirects, errors). Both stop when the object goes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "doubles/temp_folder.h"

extern char** environ;

namespace tolvek::testing {

// A loopback port nothing listens on (one the system just gave out and took back).
inline uint16_t RefusingPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t length = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
  ::close(s);
  return ntohs(a.sin_port);
}

// The body of a GET of `path` from 127.0.0.1:`port` ("" when nothing came).
inline std::string HttpGet(uint16_t port, const std::string& path) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  std::string got;
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[4096];
    for (int i = 0; i < 200; ++i) {
      pollfd p{s, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(s);
  const size_t body = got.find("\r\n\r\n");
  return body == std::string::npos ? "" : got.substr(body + 4);
}

// Waits (in real time, up to `ms`) until `done`.
template <typename Done>
bool WaitFor(Done done, int32_t ms = 20000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// tolvek-board on 127.0.0.1 (`port` 0: a free one) with its data in `data`.
class LocalBoard {
 public:
  LocalBoard(const std::string& program, const std::string& data, uint16_t port = 0,
             const std::vector<std::string>& options = {})
      : log_(data + ".log") {
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> words = {program, "--listen", listen, "--data", data};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int failed = posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) throw std::runtime_error("tolvek-board could not be started");
    const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)/)");
    for (int i = 0; i < 300 && port_ == 0; ++i) {
      std::ifstream in(log_);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      std::smatch m;
      if (std::regex_search(text, m, listening)) {
        port_ = static_cast<uint16_t>(std::stoi(m[1]));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    if (port_ == 0) {
      Stop();
      throw std::runtime_error("tolvek-board did not start listening");
    }
  }
  ~LocalBoard() { Stop(); }
  LocalBoard(const LocalBoard&) = delete;
  LocalBoard& operator=(const LocalBoard&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  uint16_t Port() const { return port_; }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// Answers every request on 127.0.0.1 with `answer`, `delayMs` after the request's head came
// (the wait ends early when the server stops). Counts the requests and keeps their bodies.
class ScriptedServer {
 public:
  ScriptedServer(std::string answer, int32_t delayMs) : answer_(std::move(answer)), delayMs_(delayMs) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0) {
      throw std::runtime_error("no loopback port for a scripted server");
    }
    socklen_t length = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedServer() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
    ::close(listener_);
  }
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int32_t Requests() const { return requests_; }
  // The bodies of the requests so far, in the order they came.
  std::vector<std::string> Bodies() const {
    const std::lock_guard lock(mutex_);
    return bodies_;
  }
  // A reply to use as `answer`: an HTTP/1.1 status line, a length and the body.
  static std::string Reply(int status, const std::string& body, const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
  }

 private:
  void Serve() {
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        if (stop_) return;
      }
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept(listener_, nullptr, nullptr);
      if (c < 0) continue;
      ++requests_;
      std::string body = ReadRequest(c);
      std::unique_lock lock(mutex_);
      bodies_.push_back(std::move(body));
      stopped_.wait_for(lock, std::chrono::milliseconds(delayMs_), [this] { return stop_; });
      lock.unlock();
      ::send(c, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      ::shutdown(c, SHUT_RDWR);
      ::close(c);
    }
  }
  // Reads the head and as much body as it announces (bounded, with a time limit); the body.
  static std::string ReadRequest(int c) {
    std::string got;
    char buffer[4096];
    size_t wanted = std::string::npos;
    for (int i = 0; i < 100; ++i) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
      const size_t head = got.find("\r\n\r\n");
      if (head == std::string::npos) continue;
      if (wanted == std::string::npos) {
        std::smatch found;
        const std::regex length("[Cc]ontent-[Ll]ength: *(\\d+)");
        const std::string headText = got.substr(0, head);
        wanted = head + 4 + (std::regex_search(headText, found, length) ? std::stoul(found[1]) : 0);
      }
      if (got.size() >= wanted) break;
    }
    const size_t head = got.find("\r\n\r\n");
    return head == std::string::npos ? "" : got.substr(head + 4);
  }

  std::string answer_;
  int32_t delayMs_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<int32_t> requests_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> bodies_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace tolvek::testing
