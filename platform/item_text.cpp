/*
 * Formats print items and captions: integers as the decimal text of their magnitude, floats
 * through printf's %G with a bare point or trailing zeros removed, each preceded by a blank or a
 * minus. ItemText picks the format by the variant's alternative and adds the trailing blank; the
 * float CaptionText drops the leading blank.
 */
#include "platform/item_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tolvek {
namespace {

std::string Signed(bool negative, const std::string& magnitude) { return (negative ? "-" : " ") + magnitude; }

}  // namespace

std::string MagnitudeText(double magnitude, int digits) {
  if (std::isnan(magnitude)) return "NaN";
  if (std::isinf(magnitude)) return "Inf";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", digits, magnitude);
  std::string s = buf;
  const size_t e = s.find('E');
  std::string mantissa = s.substr(0, e);
  const std::string exponent = e == std::string::npos ? "" : s.substr(e);
  // Only the part before the E is trimmed, and only when it has a point, so "100" keeps its zeros.
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + exponent;
}

std::string SignAndNumber(int64_t value) {
  // The negation is done unsigned so INT64_MIN gives 9223372036854775808 instead of overflowing.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return Signed(value < 0, std::to_string(magnitude));
}

std::string SignAndNumber(float value) {
  // NaN and zero never take a minus, so -0.0 prints as " 0".
  return Signed(std::signbit(value) && !std::isnan(value) && value != 0.0f,
                MagnitudeText(std::fabs(static_cast<double>(value)), 7));
}

std::string ItemText(const PrintItem& item) {
  if (const auto* s = std::get_if<std::string>(&item)) return *s;
  if (const auto* v = std::get_if<int16_t>(&item)) return SignAndNumber(static_cast<int64_t>(*v)) + " ";
  if (const auto* v = std::get_if<int32_t>(&item)) return SignAndNumber(static_cast<int64_t>(*v)) + " ";
  return SignAndNumber(std::get<float>(item)) + " ";
}

std::string CaptionText(int64_t value) { return std::to_string(value); }

std::string CaptionText(float value) {
  const std::string s = SignAndNumber(value);
  return s[0] == ' ' ? s.substr(1) : s;
}

}  // namespace tolvek
