#pragma once
// How numbers become text on the pictures and in the proof code.
//
// A printed number item is "sign and number" followed by one blank: a blank for zero or
// more, "-" for a negative value, then the magnitude. Integers are plain decimal; a 32-bit
// float has at most 7 significant digits, no trailing zeros and no decimal point when whole.
// Captions (labels, the net hit rate text) use the plain decimal text with no blanks.
#include <cstdint>
#include <string>
#include <variant>

namespace tolvek {

// One item of a printed line, carrying the type it has in the game.
using PrintItem = std::variant<std::string, int16_t, int32_t, float>;

std::string SignAndNumber(int64_t value);  // " 850", "-50", " 0"
inline std::string SignAndNumber(int32_t value) { return SignAndNumber(static_cast<int64_t>(value)); }
std::string SignAndNumber(float value);  // " 70", " 12.5", "-3"; never fails (NaN, infinities)
// The magnitude of a floating value with at most `digits` significant digits, trailing zeros
// and a bare decimal point removed: "70", "12.5", "1E+07", "NaN", "Inf".
std::string MagnitudeText(double magnitude, int digits);

std::string ItemText(const PrintItem& item);  // strings unchanged, numbers with the trailing blank

// The caption text of a number: "-50", "0", "4000".
std::string CaptionText(int64_t value);
inline std::string CaptionText(int32_t value) { return CaptionText(static_cast<int64_t>(value)); }
// The caption text of a float ("45", "-12"), as the net hit rate is written.
std::string CaptionText(float value);

}  // namespace tolvek
