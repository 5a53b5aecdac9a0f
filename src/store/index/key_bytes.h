// key_bytes: the bytes of one index key, held in place without allocation.
//
// Built by key_builder, stored in and compared by the index file. Keys
// compare with memcmp (a shorter key that is a prefix of a longer one comes
// first). A key longer than max_key_bytes is cut at that length, by the
// builder and by the index alike, so the cut is the same everywhere: keys
// that differ only past the cut compare equal and their entries fall back
// on record-number order.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace balnex::store {

inline constexpr std::size_t max_key_bytes = 240;

class key_bytes {
 public:
  key_bytes() = default;
  explicit key_bytes(std::span<const std::byte> bytes) { append(bytes); }

  std::span<const std::byte> span() const { return {data_.data(), size_}; }
  operator std::span<const std::byte>() const { return span(); }  // NOLINT: a key is its bytes
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // True when something appended did not fit and was cut off.
  bool cut() const { return cut_; }

  void clear() {
    size_ = 0;
    cut_ = false;
  }
  void push_back(std::byte b) {
    if (size_ < max_key_bytes)
      data_[size_++] = b;
    else
      cut_ = true;
  }
  void push_back(std::uint8_t b) { push_back(std::byte{b}); }
  void append(std::span<const std::byte> bytes) {
    std::size_t n = std::min(bytes.size(), max_key_bytes - size_);
    if (n < bytes.size()) cut_ = true;
    if (n > 0) std::memcpy(data_.data() + size_, bytes.data(), n);
    size_ += n;
  }
  // Shortens the key to `n` bytes (no effect when it is shorter).
  void resize_down(std::size_t n) { size_ = std::min(size_, n); }

  friend bool operator==(const key_bytes& a, const key_bytes& b) {
    return a.size_ == b.size_ && std::memcmp(a.data_.data(), b.data_.data(), a.size_) == 0;
  }

 private:
  std::array<std::byte, max_key_bytes> data_{};
  std::size_t size_ = 0;
  bool cut_ = false;
};

// A key as the index stores it: cut to max_key_bytes.
inline std::span<const std::byte> cut_key(std::span<const std::byte> key) {
  return key.first(std::min(key.size(), max_key_bytes));
}

// memcmp order of two keys: negative, zero or positive.
inline int compare_keys(std::span<const std::byte> a, std::span<const std::byte> b) {
  std::size_t n = std::min(a.size(), b.size());
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace balnex::store
