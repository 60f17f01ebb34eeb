#pragma once
// The language of the board's pages: Japanese or English, one at a time. A page's language is
// the one its address asks for (?lang=ja or ?lang=en: the switch on every page), else the one
// the visitor chose before (the cookie that switch sets), else the first of the two that the
// browser's Accept-Language takes, else Japanese. The JSON API has no language.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvek::board {

enum class Language { Japanese, English };

// The cookie the switch sets: tolvek_lang=ja or tolvek_lang=en.
inline constexpr std::string_view kLanguageCookie = "tolvek_lang";
// The query parameter of the switch.
inline constexpr std::string_view kLanguageParameter = "lang";

struct LanguageChoice {
  Language language = Language::Japanese;
  bool fromAddress = false;  // ?lang= named it: the answer sets the cookie
};

// `query`: the value of ?lang= (empty when there is none); `cookie`: the Cookie header;
// `acceptLanguage`: the Accept-Language header.
LanguageChoice ChooseLanguage(std::string_view query, std::string_view cookie, std::string_view acceptLanguage);

// The language Accept-Language takes first of the two (highest q, then the order written; a tag
// counts by its first part, "en-GB" as "en"; "*" is Japanese; q=0 refuses), or Japanese.
Language FromAcceptLanguage(std::string_view header);

// "ja" or "en".
std::string_view LanguageCode(Language language);

// The Set-Cookie value that keeps a chosen language for a year.
std::string LanguageCookie(Language language);

// `target` (a path and its query) with ?lang= set to `language`, every other part as it was.
std::string WithLanguage(std::string_view target, Language language);

// A count of games: "1 game", "2 games"; "1 件".
std::string GamesText(Language language, int64_t count);

}  // namespace tolvek::board
