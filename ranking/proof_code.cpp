#include "ranking/proof_code.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>

#include "platform/item_text.h"

namespace tolvek {
namespace {

constexpr int kCheckFirstWeight = 17;  // weights 17, 16, ..., 1 over characters 1 to 17
constexpr int kCheckLength = 17;
constexpr int32_t kCheckModulus = 997;

// Drops the sign character, keeps at most 9 characters and puts zeros in front up to `width`.
std::string Pad(const std::string& signAndNumber, int width) {
  const std::string body = signAndNumber.empty() ? "" : signAndNumber.substr(1, 9);
  const int missing = width - static_cast<int>(body.size());
  if (missing <= 0) return body;
  // The zeros come from a six-character constant, so no field gets more than six of them.
  return std::string("000000").substr(0, static_cast<size_t>(missing)) + body;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The sign-and-number text of a figure the code reads back from text (the net hit rate's
// caption): as a printed float's, but with up to 15 significant digits.
std::string CodeNumberText(double value) {
  const bool negative = std::signbit(value) && !std::isnan(value) && value != 0.0;
  std::string text(negative ? "-" : " ");
  text += MagnitudeText(std::fabs(value), 15);
  return text;
}

}  // namespace

std::string PadField(int64_t value, int width) { return Pad(SignAndNumber(value), width); }
std::string PadField(int32_t value, int width) { return PadField(static_cast<int64_t>(value), width); }
std::string PadField(float value, int width) { return Pad(SignAndNumber(value), width); }
std::string PadField(double value, int width) { return Pad(CodeNumberText(value), width); }
std::string PadField(const std::string& numberText, int width) { return PadField(ReadNumber(numberText), width); }

double ReadNumber(const std::string& text) {
  std::string squeezed;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') squeezed += c;
  }
  // Longest prefix of the form [sign] digits [. digits] [E|D [sign] digits].
  size_t at = 0;
  bool negative = false;
  if (at < squeezed.size() && (squeezed[at] == '-' || squeezed[at] == '+')) {
    negative = squeezed[at] == '-';
    ++at;
  }
  std::string number;
  bool anyDigit = false;
  while (at < squeezed.size() && IsDigit(squeezed[at])) number += squeezed[at++], anyDigit = true;
  if (at < squeezed.size() && squeezed[at] == '.') {
    number += squeezed[at++];
    while (at < squeezed.size() && IsDigit(squeezed[at])) number += squeezed[at++], anyDigit = true;
  }
  if (!anyDigit) return 0.0;
  if (at < squeezed.size() &&
      (squeezed[at] == 'E' || squeezed[at] == 'e' || squeezed[at] == 'D' || squeezed[at] == 'd')) {
    std::string exponent = "e";
    size_t e = at + 1;
    if (e < squeezed.size() && (squeezed[e] == '-' || squeezed[e] == '+')) exponent += squeezed[e++];
    const size_t digitsFrom = e;
    while (e < squeezed.size() && IsDigit(squeezed[e])) exponent += squeezed[e++];
    if (e > digitsFrom) number += exponent;
  }
  // The text is now plain digits, a point and an exponent, read in the "C" locale so that a
  // decimal comma setting cannot change the figure. Too large reads as infinity, too small as
  // zero; either still prints without trouble.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const double value = strtod_l(number.c_str(), nullptr, cLocale);
  return negative ? -value : value;
}

int32_t ProofCheck(const std::string& code) {
  int32_t sum = 0;
  for (int i = 0; i < kCheckLength && i < static_cast<int>(code.size()); ++i) {
    if (IsDigit(code[i])) sum += (code[i] - '0') * (kCheckFirstWeight - i);
  }
  return sum % kCheckModulus;
}

namespace {

template <typename Score, typename Rate>
std::string BuildCode(Score score, const Rate& rate, float average, int16_t hits, int16_t misses) {
  std::string code = PadField(score, 5);
  code += PadField(rate, 3);
  code += PadField(average, 3);
  code += PadField(static_cast<int32_t>(hits), 3);
  code += PadField(static_cast<int32_t>(misses), 3);
  return code + PadField(ProofCheck(code), 3);
}

}  // namespace

std::string ProofCode(int32_t score, const std::string& rateText, float average, int16_t hits, int16_t misses) {
  return BuildCode(score, rateText, average, hits, misses);
}

std::string ProofCode(int16_t score, float rate, float average, int16_t hits, int16_t misses) {
  return BuildCode(static_cast<int32_t>(score), rate, average, hits, misses);
}

}  // namespace tolvek
