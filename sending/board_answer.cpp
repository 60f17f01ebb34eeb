/*
 * Reads a score board's answer bodies. Parsed turns anything that is not a JSON object into a null
 * value, so each reader makes one null check and then checks each field's JSON kind before using
 * it. A wrong kind or an out-of-range number gives nothing or "", never an exception.
 */
#include "sending/board_answer.h"

#include <nlohmann/json.hpp>

#include "contract/board_answer_fields.h"
#include "ranking/recording.h"

namespace tolvek {
namespace {

using nlohmann::json;

json Parsed(std::string_view body) {
  // Parsing with exceptions off yields a discarded value for malformed input; that value is not an
  // object, so it becomes null below.
  json parsed = json::parse(body, nullptr, false);
  // Arrays, strings and numbers count as garbage too, just like text that is not JSON.
  return parsed.is_object() ? parsed : json();
}

std::optional<int32_t> PositivePlace(const json& answer, const char* key) {
  const auto it = answer.find(key);
  if (it == answer.end() || !it->is_number_integer()) return std::nullopt;
  const auto place = it->get<int64_t>();
  // Only 1..INT32_MAX is a place: 3 gives 3, while 0, -2 or 3.0 (a float, not an integer) give
  // nothing.
  if (place < 1 || place > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(place);
}

}  // namespace

std::optional<BoardEntry> EntryInAnswer(std::string_view body) {
  const json answer = Parsed(body);
  if (answer.is_null() || !answer.contains(answer_field::kId)) return std::nullopt;
  BoardEntry entry;
  entry.place = PositivePlace(answer, answer_field::kPlaceOnBoard);
  // When the main-board place is missing or unusable, the place among all the board's games is
  // used instead.
  if (!entry.place) entry.place = PositivePlace(answer, answer_field::kPlace);
  const auto dealt = answer.find(answer_field::kDealtSeed);
  // Only a JSON true counts; the string "true" or the number 1 reads as false.
  entry.dealtSeed = dealt != answer.end() && dealt->is_boolean() && dealt->get<bool>();
  return entry;
}

std::optional<BoardSeed> SeedInAnswer(std::string_view body) {
  const json answer = Parsed(body);
  if (answer.is_null()) return std::nullopt;
  const auto seed = answer.find(answer_field::kSeed);
  const auto ticket = answer.find(answer_field::kTicket);
  // An unsigned number is required, so a negative seed fails here.
  if (seed == answer.end() || ticket == answer.end() || !seed->is_number_unsigned() || !ticket->is_string()) {
    return std::nullopt;
  }
  const auto value = seed->get<uint64_t>();
  // Seeds wider than 32 bits are refused rather than truncated.
  if (value > UINT32_MAX) return std::nullopt;
  BoardSeed dealt{.seed = static_cast<uint32_t>(value), .ticket = ticket->get<std::string>()};
  // One unusable ticket makes the whole seed nothing.
  if (!IsCarriableTicket(dealt.ticket)) return std::nullopt;
  return dealt;
}

bool IsBoardRefusal(std::string_view contentType, std::string_view body) {
  // Parameters are dropped: "Application/JSON ; charset=utf-8" becomes "Application/JSON ", then
  // "application/json" after lowering and trimming.
  const std::string_view type = contentType.substr(0, contentType.find(';'));
  std::string lower(type);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  while (!lower.empty() && lower.back() == ' ') lower.pop_back();
  if (lower != "application/json") return false;
  const json answer = Parsed(body);
  const auto error = answer.is_null() ? answer.end() : answer.find("error");
  // An empty "error" string does not make a refusal.
  return !answer.is_null() && error != answer.end() && error->is_string() && !error->get<std::string>().empty();
}

std::string ReasonInAnswer(std::string_view body) {
  const json answer = Parsed(body);
  if (answer.is_null()) return "";
  const auto error = answer.find(answer_field::kError);
  if (error == answer.end() || !error->is_string()) return "";
  std::string reason;
  for (const char c : error->get<std::string>()) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes and DEL become spaces, so a newline in the reason cannot break the one-line
    // notice.
    reason += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  if (reason.size() > kLongestShownReason) {
    size_t cut = kLongestShownReason;
    while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
    reason.resize(cut);
    // The ellipsis is added after the cut, so a shortened reason is a few bytes longer than
    // kLongestShownReason.
    reason += "…";
  }
  return reason;
}

}  // namespace tolvek
