// SPDX-License-Identifier: MIT
// The bytes of one fuzzer input, read from the front; past the end a read
// gives 0, so that any byte string is a whole input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vibrelo::fuzz {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Little endian. Every read is a statement of its own: the operands of one
  // expression are read in an order each compiler picks.
  std::uint16_t U16() {
    const unsigned lo = U8();
    const unsigned hi = U8();
    return static_cast<std::uint16_t>(lo | (hi << 8));
  }
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    const std::uint32_t hi = U16();
    return lo | (hi << 16);
  }
  std::uint64_t U64() {
    const std::uint64_t lo = U32();
    const std::uint64_t hi = U32();
    return lo | (hi << 32);
  }
  // An index below n (n > 0).
  std::size_t Below(std::size_t n) { return n ? U16() % n : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace vibrelo::fuzz
