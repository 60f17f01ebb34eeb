#pragma once
// The score proof code: the digit string a player reports to prove a result.
//
//   characters  1-5 score, 6-8 net hit rate, 9-11 average points per hit,
//               12-14 hits, 15-17 misses, 18-20 check
//
// Each figure is written by PadField: its sign-and-number text without the sign character, at
// most 9 characters, zeros in front up to the field width. Figures are never shortened, so a
// long figure pushes the later fields right and the code grows past 20 characters; a negative
// figure loses its sign.
// Intended [code-figures]: both, because codes already reported were made this way.
//
// The check is the sum of digit value times weight over characters 1 to 17 (weights 17, 16,
// ..., 1; any character that is not a digit counts 0), modulo 997.
#include <cstdint>
#include <string>

namespace tolvek {

std::string PadField(int64_t value, int width);
std::string PadField(int32_t value, int width);  // also takes the 16-bit counters
std::string PadField(float value, int width);
std::string PadField(double value, int width);
// A figure that arrives as text (the net hit rate at the game end) is read as a number first.
std::string PadField(const std::string& numberText, int width);

// Reads a number from the start of a text, forgivingly: blanks, tabs and line feeds are skipped
// wherever they are, reading stops at the first character that does not fit, and a text with
// no number in it (an empty one, say) reads as 0. The rate reaches the code this way, from its
// caption text, so every code ever reported depends on it.
double ReadNumber(const std::string& text);

// The check over the first 17 characters of `code` (fewer if it is shorter): 0 to 996.
int32_t ProofCheck(const std::string& code);

// The game end's code: the rate arrives as its caption text ("45", "-12").
std::string ProofCode(int32_t score, const std::string& rateText, float average, int16_t hits, int16_t misses);
// The ranking view's code from the figures stored at place 1. For the same result it equals
// the game end's code, because the stored rate is the number read from that text.
std::string ProofCode(int16_t score, float rate, float average, int16_t hits, int16_t misses);

}  // namespace tolvek
