#pragma once
// Builds the board's HTML and SVG. Tags and attribute names are string literals chosen in the
// code; everything else that goes in — text and attribute values — is escaped on the way, and
// there is no call that adds unescaped text. So a player's name can never become markup.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvek::board {

// A tag or attribute name: only from a literal.
class Word {
 public:
  template <size_t N>
  consteval Word(const char (&text)[N]) : text_(text, N - 1) {}  // NOLINT: implicit on purpose
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

struct Attribute {
  Word name;
  std::string value;
};

class HtmlWriter {
 public:
  // Opens `tag` with its attributes; Close() closes the innermost open tag.
  HtmlWriter& Open(Word tag, std::initializer_list<Attribute> attributes = {});
  HtmlWriter& Close();
  // An element that has no end tag (<meta>, <input>, <br>, or a closed SVG shape).
  HtmlWriter& Empty(Word tag, std::initializer_list<Attribute> attributes = {});
  HtmlWriter& Text(std::string_view text);
  HtmlWriter& Doctype();
  // Open, Text, Close.
  HtmlWriter& Element(Word tag, std::string_view text, std::initializer_list<Attribute> attributes = {});
  // The document so far with every open tag closed.
  std::string Finish();

 private:
  void Start(Word tag, std::initializer_list<Attribute> attributes);
  std::string out_;
  std::vector<std::string_view> open_;
};

// Text escaped for HTML and XML: & < > " ' become entities.
std::string Escaped(std::string_view text);

}  // namespace tolvek::board
