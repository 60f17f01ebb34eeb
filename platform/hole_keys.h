#pragma once
// The keys of the nine holes, by PC scan code (key position, not the letter printed on it, so
// AZERTY and QWERTZ boards keep the same shape). Each hole has three keys:
//
//   numeric keypad    right hand (top row, letters)    left hand
//     7 8 9              7 8 9                          Q W E
//     4 5 6              U I O                          A S D
//     1 2 3              J K L                          Z X C
//
// Intended [letter-keys]: the game itself looks only at the keypad's nine codes; FoldHoleKeys
// marks a hole's keypad code down whenever any of its keys is down, so the letter layouts play
// exactly as the keypad.
#include <array>
#include <cstdint>

namespace tolvek {

// The keypad scan code of hole 1..9 (index 0 unused): the code the game reads for the hole.
inline constexpr std::array<uint8_t, 10> kKeypadScanCodeOfHole = {0, 79, 80, 81, 75, 76, 77, 71, 72, 73};

struct HoleKey {
  uint8_t scanCode;
  uint8_t hole;
};

// All 27 hole keys: the keypad, then the right-hand and the left-hand letters, row by row
// from the top.
inline constexpr std::array<HoleKey, 27> kHoleKeys = {{
    {71, 7}, {72, 8}, {73, 9}, {75, 4}, {76, 5}, {77, 6}, {79, 1}, {80, 2}, {81, 3},  // keypad
    {8, 7},  {9, 8},  {10, 9}, {22, 4}, {23, 5}, {24, 6}, {36, 1}, {37, 2}, {38, 3},  // 789 UIO JKL
    {16, 7}, {17, 8}, {18, 9}, {30, 4}, {31, 5}, {32, 6}, {44, 1}, {45, 2}, {46, 3},  // QWE ASD ZXC
}};

// The hole 1..9 a scan code belongs to; 0 for a key that is no hole's.
int HoleOfScanCode(uint8_t scanCode);

// In a 256-byte key snapshot (non-zero while a key is down), sets the keypad code of every hole
// one of whose keys is down to 128. Other bytes are left as they are.
void FoldHoleKeys(uint8_t (&state)[256]);

}  // namespace tolvek
