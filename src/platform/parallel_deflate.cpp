/*
 * Compresses a byte stream in pieces, on worker threads when there are any, and writes the result
 * to a temporary file in stream order. submit gives each piece the bytes before it as dictionary
 * and queues it; write_ready writes finished pieces from the front and joins their checksums. The
 * calling thread alone handles the file, the totals, the tail and the list of pieces, while the
 * mutex guards the queue, the stop flag and the done flags. Calls run take, then finish, then
 * compressed. The file holds no final deflate block, so whoever uses it must end the stream.
 */
#include "platform/parallel_deflate.h"

#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/workbook.h"

namespace balnex::platform {

namespace {

constexpr std::size_t piece_size = 1 << 20;
constexpr std::size_t window = 32 * 1024;  // what deflate can look back on
constexpr unsigned most_workers = 4;

[[noreturn]] void refuse(const char* what, int error) {
  throw workbook_error(std::string("workbook: the temporary file of a sheet ") + what + ": " +
                           std::generic_category().message(error),
                       std::error_code(error, std::generic_category()));
}

std::FILE* unnamed_temporary_file() {
  std::error_code unusable;  // TMPDIR naming no folder: the system's own
  std::filesystem::path folder = std::filesystem::temp_directory_path(unusable);
  if (unusable) folder = "/tmp";
  std::string name = (folder / "balnex-sheet-XXXXXX").string();
  // mkstemp writes the real name over the X's, and that name is unlinked at once: the file lives
  // until it is closed and leaves nothing behind after a crash.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) refuse("cannot be made", errno);
  ::unlink(name.c_str());
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) {
    // Saved first, because close may change errno.
    const int error = errno;
    ::close(fd);
    refuse("cannot be made", error);
  }
  return file;
}

// The last `window` bytes of `before` followed by `bytes`.
void keep_tail(std::string& tail, std::string_view bytes) {
  if (bytes.size() >= window) {
    tail.assign(bytes.substr(bytes.size() - window));
    return;
  }
  // A tail of 30000 bytes plus 5000 new ones makes 35000, so the oldest 2232 are dropped to leave
  // 32768.
  tail.append(bytes);
  if (tail.size() > window) tail.erase(0, tail.size() - window);
}

}  // namespace

std::string deflate_piece(std::string_view bytes, std::string_view dictionary, int level,
                          bool last) {
  z_stream z{};
  // Negative window bits ask for raw deflate, with no zlib header or trailer between joined
  // pieces.
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
  struct ender {
    z_stream& z;
    ~ender() { deflateEnd(&z); }
  } end{z};
  // Must come before the first deflate call. Matches may then reach into the preceding piece,
  // whose bytes a reader of the joined stream has already unpacked.
  if (!dictionary.empty() &&
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()),
                           static_cast<uInt>(dictionary.size())) != Z_OK)
    throw std::logic_error("deflate refused its dictionary");
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  // A sync flush ends on a byte boundary without closing the stream, so another piece can follow
  // directly.
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    // Set again in each round, since growing the buffer may move it; total_out marks where writing
    // goes on.
    z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    const int result = deflate(&z, flush);
    // For a piece that is not last, a full output buffer may hide pending bytes, so room must be
    // left over before it counts as complete.
    if (result == Z_STREAM_END || (result == Z_OK && z.avail_out > 0 && z.avail_in == 0 && !last))
      break;
    if (result != Z_OK && result != Z_BUF_ERROR) throw std::logic_error("deflate failed");
    out.resize(out.size() * 2);
  }
  out.resize(z.total_out);
  return out;
}

struct parallel_deflate::state {
  // The worker fills in the results before it sets done under the mutex; once the caller has seen
  // done, it reads them without the lock.
  struct piece {
    std::string data, dictionary, compressed;
    std::uint32_t crc = 0;
    bool done = false;
    std::exception_ptr error;
  };

  int level;
  std::FILE* file = nullptr;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::string tail;
  std::vector<std::string> spare;  // emptied buffers, to be filled again

  std::mutex mutex;
  std::condition_variable work, done;
  std::deque<piece*> queue;                   // waiting for a worker
  std::deque<std::unique_ptr<piece>> pieces;  // in the stream's order, not yet written
  std::vector<std::thread> workers;
  bool stopping = false;

  explicit state(int l) : level(l), file(unnamed_temporary_file()) {}

  // The workers are joined before the pieces they point to are destroyed. Pieces still waiting in
  // the queue are dropped.
  ~state() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    work.notify_all();
    for (std::thread& t : workers) t.join();
    if (file != nullptr) std::fclose(file);
  }

  static void compress(piece& p, int level) {
    try {
      p.crc = static_cast<std::uint32_t>(
          crc32(0, reinterpret_cast<const Bytef*>(p.data.data()), static_cast<uInt>(p.data.size())));
      p.compressed = deflate_piece(p.data, p.dictionary, level, false);
    } catch (...) {
      // An exception leaving a worker thread would end the program, so it is kept here and thrown
      // again by write_ready on the calling thread.
      p.error = std::current_exception();
    }
  }

  void work_loop() {
    for (;;) {
      piece* p = nullptr;
      {
        std::unique_lock lock(mutex);
        work.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        p = queue.front();
        queue.pop_front();
      }
      compress(*p, level);
      {
        std::lock_guard lock(mutex);
        p->done = true;
      }
      done.notify_all();
    }
  }

  void start_workers() {
    const unsigned cores = std::thread::hardware_concurrency();
    // Eight cores give four workers and two give one; one core, or an unknown count of 0, gives
    // none, and submit then compresses by itself.
    const unsigned count = std::min(most_workers, cores > 1 ? cores - 1 : 0u);
    for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { work_loop(); });
  }

  void submit(std::string& bytes) {
    auto p = std::make_unique<piece>();
    p->data.swap(bytes);
    if (!spare.empty()) {
      bytes.swap(spare.back());
      spare.pop_back();
    }
    bytes.clear();
    // Copied before keep_tail runs, or the piece would get its own end as dictionary.
    p->dictionary = tail;
    keep_tail(tail, p->data);
    if (workers.empty() && p->data.size() >= piece_size) start_workers();
    if (workers.empty()) {
      compress(*p, level);
      p->done = true;
      pieces.push_back(std::move(p));
    } else {
      {
        std::lock_guard lock(mutex);
        queue.push_back(p.get());
        pieces.push_back(std::move(p));
      }
      work.notify_one();
    }
    // With four workers up to eight pieces stay in flight, which bounds the memory held; without
    // workers the piece is written at once.
    write_ready(2 * workers.size());
  }

  // Writes the finished pieces at the front; waits while more than `most`
  // are in flight.
  void write_ready(std::size_t most) {
    while (!pieces.empty()) {
      piece& p = *pieces.front();
      {
        std::unique_lock lock(mutex);
        if (!p.done) {
          if (pieces.size() <= most) return;
          done.wait(lock, [&] { return p.done; });
        }
      }
      if (p.error) std::rethrow_exception(p.error);
      if (!p.compressed.empty() &&
          std::fwrite(p.compressed.data(), 1, p.compressed.size(), file) != p.compressed.size())
        refuse("cannot be written", errno);
      // Joining checksums needs the length of the uncompressed piece, so this comes before its
      // buffer is emptied for reuse.
      crc = static_cast<std::uint32_t>(
          crc32_combine(crc, p.crc, static_cast<z_off_t>(p.data.size())));
      size += p.data.size();
      if (spare.size() < 2) {
        p.data.clear();
        spare.push_back(std::move(p.data));
      }
      pieces.pop_front();
    }
  }
};

parallel_deflate::parallel_deflate(int level) : state_(std::make_unique<state>(level)) {}
parallel_deflate::~parallel_deflate() = default;

// Below 1 MiB the bytes stay with the caller, who can go on appending; from there on they are
// taken and the buffer comes back empty.
void parallel_deflate::take(std::string& bytes) {
  if (bytes.size() >= piece_size) state_->submit(bytes);
}

void parallel_deflate::finish(std::string& bytes) {
  if (!bytes.empty()) state_->submit(bytes);
  // Zero makes it wait for all pieces, so size and crc cover the whole stream afterwards.
  state_->write_ready(0);
  if (std::fflush(state_->file) != 0 || std::ferror(state_->file)) refuse("cannot be written", errno);
  std::rewind(state_->file);
}

std::uint64_t parallel_deflate::size() const { return state_->size; }
std::uint32_t parallel_deflate::crc() const { return state_->crc; }
const std::string& parallel_deflate::tail() const { return state_->tail; }
// The file still belongs to the state, which closes it on destruction.
std::FILE* parallel_deflate::compressed() { return state_->file; }

}  // namespace balnex::platform
