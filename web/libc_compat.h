#pragma once
// Given to every file of the browser build before its own includes: what emscripten's C and
// C++ libraries lack and the game uses. The game's code compiles unchanged.
#include <bit>
#include <type_traits>

// Its libc++ (13) lacks std::bit_cast, which its compiler does as a builtin. The bits are the
// same.
#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// Its libc has no renameat2 (the recordings' folder renames without replacing where it cannot
// link); libc_compat.cpp gives the no-replace rename on the page's one-threaded file system.
#if defined(__EMSCRIPTEN__)
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1u
#endif
extern "C" int renameat2(int oldFolder, const char* oldName, int newFolder, const char* newName, unsigned flags);
#endif
