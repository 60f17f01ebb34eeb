/*
 * Sends one POST through a libcurl easy handle and sorts the result into a BoardReply kind.
 * PostToBoard first refuses any scheme other than http or https, then sets the limits on the
 * handle. Collect gathers the body up to answerBytes, and Progress polls the stop flag. Both
 * callbacks share one Transfer on the caller's stack. The endpoint helpers join the board's
 * address to an API path.
 */
#include "sending/board_request.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tolvek {
namespace {

struct Transfer {
  std::string body;
  size_t limit = 0;
  bool overflow = false;
  const std::atomic<bool>* stop = nullptr;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // Returning fewer bytes than offered makes libcurl abort with a write error; the overflow flag
  // lets the caller tell this case apart. With a limit of 1000, 900 bytes held and 200 more
  // arriving, the transfer ends.
  if (t.body.size() + bytes > t.limit) {
    t.overflow = true;
    return 0;  // ends the transfer
  }
  t.body.append(data, bytes);
  return bytes;
}

// A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which becomes Stopped.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

void StartCurlOnce() {
  static std::once_flag once;
  // libcurl's global setup runs once per process, whichever thread posts first.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

BoardReply PostToBoard(const std::string& url, const std::vector<uint8_t>& body, const RequestLimits& limits,
                       const std::atomic<bool>& stop) {
  BoardReply reply;
  // Only the web's two schemes are ever spoken (libcurl would know many more).
  std::string scheme = url.substr(0, url.find("://") == std::string::npos ? 0 : url.find("://"));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (scheme != "http" && scheme != "https") {
    reply.why = "not an http:// or https:// address";
    return reply;
  }
  StartCurlOnce();
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    reply.why = "libcurl could not start a request";
    return reply;
  }
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
  headers = curl_slist_append(headers, "Expect:");  // no wait for "100 Continue"
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);
  Transfer transfer{.body = {}, .limit = limits.answerBytes, .overflow = false, .stop = &stop};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Mended [https-redirect-to-http]: a redirect could take a game sent to an https:// board to a
  // plain http:// address. From https, redirects go to https only.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
  // With redirects at 0 nothing is followed, and a 3xx comes back as Answered with that status.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, limits.redirects > 0 ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(limits.redirects));
  // Keeps the method a POST after 301, 302 and 303 instead of switching to GET.
  curl_easy_setopt(c, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // An empty body still passes a non-null pointer with size 0. libcurl does not copy these bytes,
  // so body must outlive curl_easy_perform.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.empty() ? "" : reinterpret_cast<const char*>(body.data()));
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.wholeMs));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM in a program with threads
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  // Without this, the transfer-info callback, and so the stop flag, would never be consulted.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "tolvek");
  // Zeroed, so an empty buffer means libcurl wrote no words, and strerror is used instead.
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

  const CURLcode result = curl_easy_perform(c);
  if (result == CURLE_OK) {
    long status = 0;
    // The status of the last response, after any redirects followed.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.kind = BoardReply::Kind::Answered;
    reply.status = static_cast<int32_t>(status);
    reply.body = std::move(transfer.body);
    char* type = nullptr;
    // The string belongs to the handle, so it is copied before the handle is cleaned up.
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) reply.contentType = type;
    return reply;
  }
  reply.why = error[0] != '\0' ? error : curl_easy_strerror(result);
  if (result == CURLE_ABORTED_BY_CALLBACK) {
    reply.kind = BoardReply::Kind::Stopped;
  } else if (result == CURLE_TOO_MANY_REDIRECTS) {
    reply.kind = BoardReply::Kind::RedirectLoop;
  } else if (transfer.overflow) {
    reply.kind = BoardReply::Kind::Garbage;
    reply.why = "the answer is longer than " + std::to_string(limits.answerBytes) + " bytes";
  } else if (result == CURLE_WEIRD_SERVER_REPLY || result == CURLE_UNSUPPORTED_PROTOCOL ||
             result == CURLE_BAD_CONTENT_ENCODING || result == CURLE_RECV_ERROR || result == CURLE_GOT_NOTHING) {
    reply.kind = BoardReply::Kind::Garbage;
  } else {
    // Everything else, timeouts and TLS failures among them.
    reply.kind = BoardReply::Kind::Unreachable;
  }
  return reply;
}

std::string BoardEndpoint(const std::string& board, std::string_view path) {
  std::string base = board;
  // The address's query and fragment, if any, are no part of where the API lives.
  const size_t cut = base.find_first_of("?#");
  if (cut != std::string::npos) base.resize(cut);
  if (base.empty() || base.back() != '/') base += '/';
  // The API's paths are the board's own: under a board that lives under a path, they go below it.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return base.append(path);
}

std::string SeedsEndpoint(const std::string& board) { return BoardEndpoint(board, kSeedsPath); }

std::string GamesEndpoint(const std::string& board, const std::string& name) {
  return BoardEndpoint(board, GameSubmissionTarget(name));
}

}  // namespace tolvek
