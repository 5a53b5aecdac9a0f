// parallel_deflate: a long stream of bytes compressed with deflate on
// several threads, into a temporary file, as one piece of a zip entry.
//
// The stream is cut into pieces of a megabyte; each piece is compressed on
// a worker thread with the previous piece's last 32 KiB as its dictionary
// (so the result is about as small as one thread's) and ends with a sync
// flush, so the pieces, written in order, are one valid deflate stream
// that is not yet final: a zip entry is this run with a compressed head
// before it and a final tail after it (deflate_piece). The compressed bytes
// wait in an unnamed file of the system's temporary folder, so memory stays
// at a few pieces however long the stream is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace balnex::platform {

class parallel_deflate {
 public:
  // Throws workbook_error when the temporary file cannot be made.
  explicit parallel_deflate(int level);
  ~parallel_deflate();
  parallel_deflate(const parallel_deflate&) = delete;
  parallel_deflate& operator=(const parallel_deflate&) = delete;

  // Takes `bytes` away (leaving it empty) once it holds a whole piece.
  void take(std::string& bytes);
  // Compresses what is left and waits for every piece. Throws
  // workbook_error when the temporary file cannot be written.
  void finish(std::string& bytes);

  // After finish: the uncompressed length and CRC-32, the last 32 KiB of
  // the uncompressed stream, and the compressed file, rewound.
  std::uint64_t size() const;
  std::uint32_t crc() const;
  const std::string& tail() const;
  std::FILE* compressed();

 private:
  struct state;
  std::unique_ptr<state> state_;
};

// `bytes` compressed on their own with `dictionary` before them: a sync
// flush at the end, or the stream's final block when `last`.
std::string deflate_piece(std::string_view bytes, std::string_view dictionary, int level,
                          bool last);

}  // namespace balnex::platform
