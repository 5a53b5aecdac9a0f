// key_collator: the Hungarian collation of text parts of index keys.
//
// Wraps one ICU collator for "hu" at secondary strength with blanks
// counted: letters order as in Hungarian (c < cs < d, o < ö, s < sz < t,
// z < zs), accents count, letter case does not, so a value typed in
// capitals seeks exactly the keys of the same text in small letters, and
// right-aligned serials order by number because blanks sort before digits.
//
// Opening a collator is expensive, so each thread opens one on first use
// and keeps it (for_this_thread()); its buffers grow to the longest key
// seen and are reused, so a key costs no allocation once warm.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/index/key_bytes.h"

struct UCollator;

namespace balnex::store {

class key_collator {
 public:
  static key_collator& for_this_thread();

  key_collator();
  ~key_collator();
  key_collator(const key_collator&) = delete;
  key_collator& operator=(const key_collator&) = delete;

  // Appends the sort key of `text` (its terminating zero byte included);
  // bytes beyond max_key_bytes are cut.
  void append_sort_key(std::u16string_view text, key_bytes& out);
  // Appends only the primary level (no terminator): what every text that
  // begins with `text` shares, for upper bounds of prefixes.
  void append_primary(std::u16string_view text, key_bytes& out);

  // The collation's version: keys built under another version differ, so
  // an index records it and is rebuilt when it changes.
  std::array<std::uint8_t, 4> version() const;

  // A text buffer for callers that assemble a key's text; reused per thread.
  std::u16string& text_buffer() { return text_; }

 private:
  std::size_t sort_key(std::u16string_view text);  // into buffer_, returns the length

  UCollator* collator_ = nullptr;
  std::vector<std::uint8_t> buffer_;
  std::u16string text_;
};

}  // namespace balnex::store
