/*
 * Parses a multipart/form-data body into a map from part name to content. After each delimiter the
 * loop expects "--" (the end) or CRLF, then header lines up to a blank line, then content up to
 * the next CRLF and delimiter. Any malformed step rejects the whole body, never returning a
 * partial map.
 */
#include "tolvek-board/multipart_form.h"

#include <cctype>

namespace tolvek::board {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The value of `key=` in a header's parameters ("form-data; name=\"x\""), quoted or not.
std::optional<std::string> Parameter(std::string_view header, std::string_view key) {
  // Lowercasing keeps the length, so positions found in lower index the original header, whose
  // value keeps its case.
  const std::string lower = Lower(header);
  for (size_t at = lower.find(key); at != std::string::npos; at = lower.find(key, at + 1)) {
    // The key must start a parameter: in filename="y"; name="x" the hit inside filename is
    // skipped.
    if (at > 0 && lower[at - 1] != ' ' && lower[at - 1] != ';') continue;
    size_t v = at + key.size();
    if (v >= header.size() || header[v] != '=') continue;
    ++v;
    if (v < header.size() && header[v] == '"') {
      const size_t end = header.find('"', v + 1);
      // An unclosed quote gives no value; a quoted value ends at its next quote.
      if (end == std::string_view::npos) return std::nullopt;
      return std::string(header.substr(v + 1, end - v - 1));
    }
    const size_t end = header.find(';', v);
    std::string_view value = header.substr(v, end == std::string_view::npos ? std::string_view::npos : end - v);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    return std::string(value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::map<std::string, std::string>> ParseMultipartForm(std::string_view contentType,
                                                                     std::string_view body) {
  if (Lower(contentType).rfind("multipart/form-data", 0) != 0) return std::nullopt;
  const auto boundary = Parameter(contentType, "boundary");
  if (!boundary || boundary->empty() || boundary->size() > 200) return std::nullopt;
  const std::string delimiter = "--" + *boundary;
  std::map<std::string, std::string> fields;
  size_t at = body.find(delimiter);
  if (at == std::string_view::npos) return std::nullopt;
  for (;;) {
    at += delimiter.size();
    if (body.substr(at, 2) == "--") return fields;  // the closing delimiter
    if (body.substr(at, 2) != "\r\n") return std::nullopt;
    at += 2;
    const size_t headersEnd = body.find("\r\n\r\n", at);
    if (headersEnd == std::string_view::npos) return std::nullopt;
    std::optional<std::string> name;
    for (size_t line = at; line < headersEnd;) {
      const size_t end = std::min(body.find("\r\n", line), headersEnd);
      const std::string_view header = body.substr(line, end - line);
      // "content-disposition:" is exactly 20 characters; a part without one leaves name unset and
      // fails the form below.
      if (Lower(header.substr(0, 20)) == "content-disposition:") name = Parameter(header.substr(20), "name");
      line = end + 2;
    }
    const size_t contentStart = headersEnd + 4;
    // The CRLF before the next delimiter belongs to the delimiter, not to the part's content.
    const size_t next = body.find("\r\n" + delimiter, contentStart);
    if (next == std::string_view::npos || !name) return std::nullopt;
    // A repeated name keeps the last part's content.
    fields[*name] = std::string(body.substr(contentStart, next - contentStart));
    at = next + 2;
  }
}

}  // namespace tolvek::board
