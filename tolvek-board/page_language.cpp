/*
 * Chooses and carries the language of a page. ChooseLanguage tries three sources in turn: the
 * ?lang= value, then the language cookie, then the Accept-Language header through
 * FromAcceptLanguage. All of them go through FromCode, so only "ja" and "en" count. WithLanguage
 * and LanguageCookie write the choice back out for the switch link and for Set-Cookie.
 */
#include "tolvek-board/page_language.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace tolvek::board {
namespace {

// Only spaces and tabs are stripped, from both ends; an all-blank text comes back empty.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Compares ASCII letters without regard to case; the cast to unsigned char keeps std::tolower
// defined for bytes above 127.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// An empty or unknown code gives nullopt, so the caller moves on to its next source.
std::optional<Language> FromCode(std::string_view code) {
  if (SameLetters(code, "ja")) return Language::Japanese;
  if (SameLetters(code, "en")) return Language::English;
  return std::nullopt;
}

// A weight "q=0.5" as thousandths (0 to 1000), or nullopt when it is not one.
std::optional<int> Weight(std::string_view parameter) {
  parameter = Trimmed(parameter);
  // At least "q=" and one character are needed; the 'q' may be either case.
  if (parameter.size() < 3 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') return std::nullopt;
  const std::string_view value = parameter.substr(2);
  if (value.empty() || (value[0] != '0' && value[0] != '1')) return std::nullopt;
  int thousandths = (value[0] - '0') * 1000;
  if (value.size() == 1) return thousandths;
  // A '.' must follow the digit, and at most three decimals may follow it. For example "1.2345" is
  // 6 long and refused, and "0.5" gives 500 through the scales 100, 10 and 1.
  if (value[1] != '.' || value.size() > 5) return std::nullopt;
  int scale = 100;
  for (char c : value.substr(2)) {
    if (c < '0' || c > '9') return std::nullopt;
    thousandths += (c - '0') * scale;
    scale /= 10;
  }
  // Catches "1.5" (1500) and the like.
  if (thousandths > 1000) return std::nullopt;
  return thousandths;
}

}  // namespace

Language FromAcceptLanguage(std::string_view header) {
  std::optional<Language> best;
  int bestWeight = 0;
  while (!header.empty()) {
    const size_t comma = header.find(',');
    const std::string_view item = header.substr(0, comma);
    // The rest of the header is taken before any continue below, so a skipped item cannot stall
    // the loop.
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    const size_t semicolon = item.find(';');
    const std::string_view tag = Trimmed(item.substr(0, semicolon));
    int weight = 1000;
    if (semicolon != std::string_view::npos) {
      const auto w = Weight(item.substr(semicolon + 1));
      // An item with an unreadable weight is ignored entirely.
      if (!w) continue;
      weight = *w;
    }
    // The strict < keeps the earlier tag on a tie. For "en-GB;q=0.8, ja;q=0.9", en is taken at
    // 800, then ja replaces it at 900.
    if (weight == 0 || weight <= bestWeight) continue;
    const std::optional<Language> language = tag == "*" ? Language::Japanese : FromCode(tag.substr(0, tag.find('-')));
    if (!language) continue;
    best = language;
    bestWeight = weight;
  }
  return best.value_or(Language::Japanese);
}

LanguageChoice ChooseLanguage(std::string_view query, std::string_view cookie, std::string_view acceptLanguage) {
  if (const auto asked = FromCode(query)) return LanguageChoice{*asked, true};
  while (!cookie.empty()) {
    const size_t semicolon = cookie.find(';');
    const std::string_view pair = Trimmed(cookie.substr(0, semicolon));
    cookie = semicolon == std::string_view::npos ? std::string_view{} : cookie.substr(semicolon + 1);
    const size_t eq = pair.find('=');
    // The cookie name must match exactly, case included; a pair with a bad value is passed over
    // for a later one.
    if (eq == std::string_view::npos || pair.substr(0, eq) != kLanguageCookie) continue;
    if (const auto kept = FromCode(pair.substr(eq + 1))) return LanguageChoice{*kept, false};
  }
  return LanguageChoice{FromAcceptLanguage(acceptLanguage), false};
}

std::string_view LanguageCode(Language language) { return language == Language::English ? "en" : "ja"; }

std::string LanguageCookie(Language language) {
  std::string cookie(kLanguageCookie);
  cookie += '=';
  cookie += LanguageCode(language);
  // A Max-Age of 31536000 seconds is 365 days.
  cookie += "; Path=/; Max-Age=31536000; SameSite=Lax; HttpOnly";
  return cookie;
}

std::string WithLanguage(std::string_view target, Language language) {
  const size_t mark = target.find('?');
  // A target that is empty or starts with '?' is given the path "/".
  std::string out(mark == 0 || target.empty() ? std::string_view("/") : target.substr(0, mark));
  std::string query;
  std::string_view rest = mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    // Empty pairs (from "&&") and every earlier lang pair, with or without '=', are dropped. For
    // example "/game/7?lang=en&x=1" becomes "/game/7?x=1&lang=ja".
    if (pair.empty() || pair.substr(0, pair.find('=')) == kLanguageParameter) continue;
    query += pair;
    query += '&';
  }
  out += '?';
  out += query;
  out += kLanguageParameter;
  out += '=';
  out += LanguageCode(language);
  return out;
}

std::string GamesText(Language language, int64_t count) {
  std::string text = std::to_string(count);
  // English is singular only for exactly 1, so 0 gives "0 games"; Japanese always uses 件.
  text += language == Language::Japanese ? " 件" : count == 1 ? " game" : " games";
  return text;
}

}  // namespace tolvek::board
