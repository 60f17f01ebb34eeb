/*
 * Writes markup into one growing string, while a stack of open tag names lets Close and Finish
 * write end tags in reverse order. Text and attribute values pass through Escaped.
 */
#include "tolvek-board/html_writer.h"

namespace tolvek::board {

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Both quote kinds are escaped, so the text cannot end a quoted attribute value of either
    // kind.
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void HtmlWriter::Start(Word tag, std::initializer_list<Attribute> attributes) {
  out_ += '<';
  out_ += tag.text();
  for (const Attribute& a : attributes) {
    out_ += ' ';
    out_ += a.name.text();
    out_ += "=\"";
    out_ += Escaped(a.value);
    out_ += '"';
  }
}

HtmlWriter& HtmlWriter::Open(Word tag, std::initializer_list<Attribute> attributes) {
  Start(tag, attributes);
  out_ += '>';
  // The stored view refers to the literal behind Word, so it outlives this call.
  open_.push_back(tag.text());
  return *this;
}

HtmlWriter& HtmlWriter::Close() {
  // Close with nothing open writes nothing.
  if (open_.empty()) return *this;
  out_ += "</";
  out_ += open_.back();
  out_ += '>';
  open_.pop_back();
  return *this;
}

HtmlWriter& HtmlWriter::Empty(Word tag, std::initializer_list<Attribute> attributes) {
  Start(tag, attributes);
  out_ += "/>";
  return *this;
}

HtmlWriter& HtmlWriter::Doctype() {
  out_ += "<!DOCTYPE html>\n";
  return *this;
}

HtmlWriter& HtmlWriter::Text(std::string_view text) {
  out_ += Escaped(text);
  return *this;
}

HtmlWriter& HtmlWriter::Element(Word tag, std::string_view text, std::initializer_list<Attribute> attributes) {
  return Open(tag, attributes).Text(text).Close();
}

std::string HtmlWriter::Finish() {
  while (!open_.empty()) Close();
  // The buffer is moved out, so Finish is the writer's last use.
  return std::move(out_);
}

}  // namespace tolvek::board
