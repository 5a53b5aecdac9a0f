/*
 * Turns UTF-16 text into ICU sort keys whose bytes compare in Hungarian order. Both append methods
 * have sort_key fill the shared buffer_, then copy all of it or just its first level into the
 * caller's key. Each call overwrites that buffer, so an instance must not be used by two threads
 * at once.
 */
#include "store/index/key_collator.h"

#include <unicode/ucol.h>

#include <string>

#include "store/file/vfs.h"

namespace balnex::store {
namespace {

constexpr std::uint8_t level_separator = 0x01;  // ICU ends each sort key level with it

void check(UErrorCode status, const char* what) {
  if (U_FAILURE(status))
    throw store_error(std::string("Hungarian collation: ") + what + ": " + u_errorName(status));
}

}  // namespace

key_collator& key_collator::for_this_thread() {
  thread_local key_collator collator;
  return collator;
}

key_collator::key_collator() : buffer_(512) {
  UErrorCode status = U_ZERO_ERROR;
  collator_ = ucol_open("hu", &status);
  check(status, "ucol_open");
  ucol_setStrength(collator_, UCOL_SECONDARY);
  // Blanks and punctuation get weights of their own, and digits compare one by one: " 9" sorts
  // before "10", but an unpadded "9" sorts after it.
  ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
  // A throwing constructor never runs the destructor, so the collator is closed before check
  // throws.
  if (U_FAILURE(status)) ucol_close(collator_);
  check(status, "ucol_setAttribute");
}

key_collator::~key_collator() { ucol_close(collator_); }

std::size_t key_collator::sort_key(std::u16string_view text) {
  for (;;) {
    int32_t needed = ucol_getSortKey(collator_, text.data(), static_cast<int32_t>(text.size()),
                                     buffer_.data(), static_cast<int32_t>(buffer_.size()));
    if (needed <= 0) throw store_error("Hungarian collation: ucol_getSortKey failed");
    // ICU returns the length it needs even when the buffer is too small; the contents are then
    // unusable, so the key is made again after growing.
    if (static_cast<std::size_t>(needed) <= buffer_.size()) return static_cast<std::size_t>(needed);
    buffer_.resize(static_cast<std::size_t>(needed) * 2);
  }
}

void key_collator::append_sort_key(std::u16string_view text, key_bytes& out) {
  std::size_t n = sort_key(text);
  out.append(std::as_bytes(std::span(buffer_.data(), n)));
}

void key_collator::append_primary(std::u16string_view text, key_bytes& out) {
  std::size_t n = sort_key(text);
  std::size_t primary = 0;
  while (primary < n && buffer_[primary] != level_separator) ++primary;
  out.append(std::as_bytes(std::span(buffer_.data(), primary)));
}

std::array<std::uint8_t, 4> key_collator::version() const {
  UVersionInfo v;
  ucol_getVersion(collator_, v);
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace balnex::store
