#pragma once
// Little-endian fields, the byte order of both files the game writes (the ranking and the
// recordings), whatever the order of the machine running it. Floats keep their exact bits
// (NaN payloads, -0.0).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvek {

// Appends fields to a byte string.
class LittleEndianWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  // `width` bytes: the text, cut or followed by zero bytes.
  void Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) U8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads fields one after another from `size` bytes; a field past the end reads as zero bytes,
// so a short file gives what is there and zeros for the rest.
class LittleEndianReader {
 public:
  LittleEndianReader(const uint8_t* data, size_t size) : data_(data), size_(data == nullptr ? 0 : size) {}
  uint8_t U8() {
    const uint8_t v = at_ < size_ ? data_[at_] : 0;
    ++at_;
    return v;
  }
  uint16_t U16() {
    const uint16_t lo = U8();
    return static_cast<uint16_t>(lo | (U8() << 8));
  }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | (static_cast<uint32_t>(U16()) << 16);
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }
  // `width` bytes of text; its zero bytes are left out.
  std::string Text(size_t width) {
    std::string s;
    for (size_t i = 0; i < width; ++i) {
      const char c = static_cast<char>(U8());
      if (c != '\0') s += c;
    }
    return s;
  }
  // `width` bytes exactly as they stand, zero bytes included.
  std::string Raw(size_t width) {
    std::string s;
    for (size_t i = 0; i < width; ++i) s += static_cast<char>(U8());
    return s;
  }
  size_t At() const { return at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace tolvek
