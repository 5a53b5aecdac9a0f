// table: opening, reading and the record-level writes. The structural
// operations are in table_structure.cpp.
#include "store/table/table.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "store/file/lock_offsets.h"
#include "store/table/companion_path.h"
#include "store/table/field_codec.h"
#include "store/table/memo_file.h"
#include "store/table/table_write_scope.h"

namespace balnex::store {

namespace {

std::span<std::byte> as_bytes(std::vector<char>& v) {
  return {reinterpret_cast<std::byte*>(v.data()), v.size()};
}

}  // namespace

// Only stores its arguments. pager_ and layout_ stay null until open() fills them, so nothing that
// reads the table may be called before that. create() uses such a bare object just to reach
// write_new_file().
table::table(vfs& fs, std::filesystem::path path, table_options options)
    : fs_(&fs),
      path_(std::move(path)),
      options_(std::move(options)),
      auto_flush_(options_.auto_flush) {}

// Defaulted here and not in the header, because memo_ points to memo_file, which the header only
// forward-declares; destroying it needs the full type.
table::table(table&&) noexcept = default;
table& table::operator=(table&&) noexcept = default;
table::~table() = default;

table table::open(vfs& fs, const std::filesystem::path& path, table_options options) {
  table t(fs, path, std::move(options));
  t.pager_ = std::make_unique<pager>(fs.open(path, t.options_.mode), t.options_.cache_pages);
  const std::uint64_t size = t.pager_->size();
  // The header is read twice: first its fixed part, which declares the full length, then that full
  // length. A dBASE III table with three fields declares 32 + 3 * 32 + 1 = 129 bytes.
  std::vector<std::byte> region(std::min<std::uint64_t>(size, dbf::header_size));
  t.pager_->read(0, region);
  // The maximum keeps a header that declares too small a length from shrinking the region below
  // what was already read; the minimum in the resize below keeps the second read inside the file.
  const std::uint64_t wanted =
      std::max<std::uint64_t>(declared_header_length(region), region.size());
  region.resize(std::min(size, wanted));
  t.pager_->read(0, region);
  t.layout_ = std::make_unique<table_layout>(parse_layout(region, size, path.string()));
  // Needs layout_ in place, since the header and record lengths it computes with come from there.
  t.load_state();
  return t;
}

table table::create(vfs& fs, const std::filesystem::path& path, std::span<const field_def> fields,
                    table_kind kind, table_options options) {
  // The layout is derived before any file is touched, so a field list that is refused here leaves
  // an existing table as it was.
  const table_layout layout = derive_layout(nullptr, fields, {}, path.string(), kind);
  table maker(fs, path, options);
  if (!has_memo_fields(layout)) {
    maker.write_new_file(path, layout, {});
    return open(fs, path, std::move(options));
  }
  // Two files, each put in place by a rename; their order keeps every
  // moment whole. Without a memo file of the new one's extension beside the
  // table, the new one goes in first: a table never lies without its memo
  // file, and an old table under the name has no memo file there to point
  // into. With one, the new table goes in first: being empty, it points
  // into no memo file, and the old table's memos stay whole until it is
  // replaced.
  const std::uint8_t version = layout.head.version;
  const std::filesystem::path memo = new_memo_path(path, version);
  const bool replaces_memo = find_companion(fs, path, new_memo_extension(version)).has_value();
  if (!replaces_memo) write_empty_memo_file(fs, memo, version);
  maker.write_new_file(path, layout, {});
  if (replaces_memo) write_empty_memo_file(fs, memo, version);
  // Comes last, when the new table and its own memo file are both in place.
  remove_other_memo_files(fs, path, memo);
  return open(fs, path, std::move(options));
}

// Taken before the state is read, so that a write coming in between is
// seen at the next claim rather than missed.
table::file_stamp table::stamp_now() {
  const std::int64_t mtime = fs_->mtime_ns(path_);
  return {pager_->file().size(), mtime};
}

// Under the lock the answer is the time seen at the claim or at the last flush; changes still
// waiting in the cache do not show in it.
std::int64_t table::file_mtime_ns() { return locked_ ? stamp_.mtime_ns : fs_->mtime_ns(path_); }

// Refreshes what writes can change: count, flags, date and the state derived from them. The layout
// object and its field positions are kept, so record buffers made from it still pass the pointer
// check in append().
void table::load_state() {
  if (tracks_writers()) stamp_ = stamp_now();
  const std::uint64_t size = pager_->size();
  auto& l = *layout_;
  // Must precede the read of the last byte below: with an empty file, size - 1 would wrap around.
  if (size < l.header_length())
    throw store_error(l.file + ": the file is shorter than its header (" + std::to_string(size) +
                      " bytes)");
  std::array<std::byte, dbf::header_size> head;
  pager_->read(0, head);
  const dbf::header h = dbf::decode_header(head);
  l.head.record_count = h.record_count;
  l.head.flags = h.flags;
  l.head.year = h.year;
  l.head.month = h.month;
  l.head.day = h.day;
  std::byte last{0};
  pager_->read(size - 1, std::span(&last, 1));
  // The callback lets the check look at single deletion flags without loading whole records.
  check_ = check_record_count(l, size, last, [&](std::uint32_t recno) {
    std::byte flag;
    pager_->read(record_offset(recno), std::span(&flag, 1));
    return flag;
  });
  // From here on the table works with the number of records found in the file, which may differ
  // from the header's count until the first write corrects it.
  count_ = check_.records_in_file;
  deleted_.reset();
  stamped_ = false;
  // All three must hold, or begin_write() repairs the tail. With a 129-byte header and three
  // 20-byte records, the file must be 129 + 60 + 1 = 190 bytes long, end with the end-of-file byte
  // and have a header count of 3.
  tail_ok_ = size == record_offset(count_ + 1) + 1 && last == std::byte{dbf::end_of_file} &&
             h.record_count == count_;
}

// If load_state() throws, failed_ keeps its value and the lock stays held. The lock is given up
// only after the state has been read.
void table::reload_after_discard() {
  load_state();
  failed_ = false;
  if (!keep_lock_) release_append_lock();
}

bool table::claim_append_lock() {
  // False also when the lock is already held: a batch claims it once, and its later writes go on
  // without another look at the file.
  if (!tracks_writers() || locked_) return false;
  if (!pager_->file().lock_waiting(lock_offsets::append_byte, 1, true, options_.append_lock_wait))
    throw store_error(layout_->file +
                      ": another process (or work area) is writing the table; try again");
  locked_ = true;
  try {
    // An unchanged stamp means the cached pages still match the file, so they can be kept.
    if (stamp_now() == stamp_) return false;
    // Nothing is pending here (every write holds the lock until it is
    // flushed), so the cache can go whole.
    pager_->invalidate();
    load_state();
    return true;
  } catch (...) {
    // Without this, a failed reload would leave the byte locked and keep other writers waiting.
    release_append_lock();
    throw;
  }
}

void table::release_append_lock() {
  if (!locked_) return;
  locked_ = false;
  pager_->file().unlock(lock_offsets::append_byte, 1);
}

std::size_t table::field_index(std::string_view name) const {
  auto i = layout_->find(name);
  if (!i) no_such_field(*layout_, name);
  return *i;
}

// Records count from 1. With a 129-byte header and 20-byte records, record 1 starts at 129 and
// record 4 at 189. Passing count_ + 1 gives the end of the records. The multiplication is done in
// 64 bits because large tables pass the 32-bit range.
std::uint64_t table::record_offset(std::uint32_t recno) const {
  return layout_->header_length() + std::uint64_t{recno - 1} * layout_->record_length();
}

void table::check_recno(std::uint32_t recno) const {
  if (recno == 0 || recno > count_)
    throw store_error(layout_->file + ": record " + std::to_string(recno) + " does not exist (" +
                      std::to_string(count_) + " records)");
}

Date table::today() const {
  if (options_.today) return options_.today();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // An empty date makes begin_write() leave the header's date alone.
  return Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(Date{});
}

// Prepares the file for a write. The claim comes before the tail and stamp steps because it may
// reload the state, and with it count_, tail_ok_ and stamped_.
void table::begin_write() {
  if (failed_) throw store_error(layout_->file + ": the table is unusable after a failed write");
  if (options_.mode == open_mode::read_only)
    throw store_error(layout_->file + ": the table is open read-only");
  claim_append_lock();
  if (!tail_ok_) {
    // The first write puts the end of the file in order: the records the
    // file holds, their count in the header, then the end-of-file byte;
    // only bytes that form no record are dropped.
    const std::uint64_t end = record_offset(count_ + 1);
    pager_->truncate(end);
    const std::byte eof{dbf::end_of_file};
    pager_->write(end, std::span(&eof, 1));
    if (layout_->head.record_count != count_) write_count();
    tail_ok_ = true;
  }
  // Done once per round of writes: flush() and load_state() clear stamped_, so the next write
  // looks again.
  if (!stamped_) {
    // Last update date, and the structural-index bit cleared: an index of
    // another program's format would no longer match the records.
    const Date d = today();
    // The year is stored as an offset from 1900: 15 March 2024 becomes the bytes 124, 3, 15.
    std::array<std::byte, 3> date{};
    if (!d.empty())
      date = {std::byte(static_cast<std::uint8_t>(d.year() - 1900)),
              std::byte(static_cast<std::uint8_t>(d.month())),
              std::byte(static_cast<std::uint8_t>(d.day()))};
    std::array<std::byte, 3> old;
    pager_->read(dbf::at::update, old);
    if (old != date && !d.empty()) pager_->write(dbf::at::update, date);
    auto& flags = layout_->head.flags;
    if (flags & dbf::table_flag::structural_cdx) {
      flags = static_cast<std::uint8_t>(flags & ~dbf::table_flag::structural_cdx);
      const std::byte b{flags};
      pager_->write(dbf::at::flags, std::span(&b, 1));
    }
    stamped_ = true;
  }
}

void table::end_write() {
  if (auto_flush_) flush();
}

// The order matters: pages first, then the stamp, then the release. A stamp taken before the pages
// were written would make this table's own change look foreign; one taken after the release could
// hide another writer's change.
void table::flush() {
  pager_->flush();
  stamped_ = false;
  if (!locked_) return;
  stamp_ = {pager_->size(), fs_->mtime_ns(path_)};
  if (!keep_lock_) release_append_lock();
}

void table::sync() { pager_->sync(); }

// Keeps the header in memory equal to the one written, since begin_write() compares the two
// counts.
void table::write_count() {
  std::array<std::byte, 4> b;
  dbf::put_u32(b.data(), count_);
  pager_->write(dbf::at::record_count, b);
  layout_->head.record_count = count_;
}

// deleted_ is empty until the first call here and after each load_state(), which makes the next
// call scan all flags again.
std::uint32_t table::record_count() {
  if (!deleted_) {
    std::uint32_t n = 0;
    for (std::uint32_t r = 1; r <= count_; ++r) n += is_deleted(r);
    deleted_ = n;
  }
  return count_ - *deleted_;
}

record_view table::record(std::uint32_t recno) {
  check_recno(recno);
  const std::uint64_t off = record_offset(recno);
  const std::size_t len = layout_->record_length();
  auto v = pager_->view(off, len);
  // An empty view means the pager cannot hand out these bytes directly. They are then copied to
  // scratch_, which later calls reuse; this is one reason a view does not outlive the next call.
  if (!v.empty()) return {*layout_, reinterpret_cast<const char*>(v.data()), recno};
  scratch_.resize(len);
  pager_->read(off, as_bytes(scratch_));
  return {*layout_, scratch_.data(), recno};
}

void table::read_records(std::uint32_t first, std::uint32_t count, std::span<char> out) {
  // Returns before first is checked, so asking for nothing works on an empty table too, and count
  // - 1 below cannot wrap.
  if (count == 0) return;
  check_recno(first);
  // Written as a subtraction so that first + count cannot overflow 32 bits. With 10 records and
  // first 8, a count of 3 passes (2 > 2 is false) and a count of 4 throws (3 > 2).
  if (count - 1 > count_ - first)
    throw store_error(layout_->file + ": records " + std::to_string(first) + " to " +
                      std::to_string(std::uint64_t{first} + count - 1) + " asked of " +
                      std::to_string(count_));
  const std::size_t bytes = std::size_t{count} * layout_->record_length();
  if (out.size() < bytes) throw store_error(layout_->file + ": buffer too short for the records");
  pager_->read_through(record_offset(first),
                       std::span<std::byte>(reinterpret_cast<std::byte*>(out.data()), bytes));
}

std::string table::memo_text(std::uint32_t recno, std::size_t field) {
  if (field >= layout_->fields.size()) no_such_field(*layout_, "number " + std::to_string(field));
  const auto& f = layout_->fields[field].def;
  if (!is_memo_field(f)) wrong_field_type(*layout_, field, "is no memo field");
  const auto block = memo_block(record(recno).raw(field));
  const std::string where =
      layout_->file + ": record " + std::to_string(recno) + ", field " + f.name;
  if (!block) throw store_error(where + ": the memo block number is not a number");
  // Returns before the memo file is opened, so empty memos can be read even when that file is
  // missing.
  if (*block == 0) return {};
  if (!memo_)
    memo_ = std::make_unique<memo_file>(memo_file::open(*fs_, path_, layout_->head.version));
  // Rethrown so that the message also names the record and the field.
  try {
    return to_utf8(memo_->read(*block), layout_->page);
  } catch (const store_error& e) {
    throw store_error(where + ": " + e.what());
  }
}

// Reads just the first byte of the record, which holds the deletion flag.
bool table::is_deleted(std::uint32_t recno) {
  check_recno(recno);
  std::byte flag;
  const std::uint64_t off = record_offset(recno);
  auto v = pager_->view(off, 1);
  if (!v.empty())
    flag = v[0];
  else
    pager_->read(off, std::span(&flag, 1));
  return flag == std::byte{dbf::deleted_mark};
}

// Writes the record and a new end-of-file byte in one go, over the old end-of-file byte. With a
// 129-byte header and three 20-byte records, 21 bytes go to offset 189 and the file ends at 210.
// The caller must hold a write scope, whose start has put the tail in order.
void table::append_bytes(std::string_view record) {
  if (count_ == UINT32_MAX) throw store_error(layout_->file + ": the table is full");
  scratch_.assign(record.begin(), record.end());
  scratch_.push_back(static_cast<char>(dbf::end_of_file));
  pager_->write(record_offset(count_ + 1), as_bytes(scratch_));
  ++count_;
  write_count();
  // The tally is adjusted only if it is known; otherwise the next record_count() counts afresh.
  if (deleted_ && record[0] == dbf::deleted_mark) ++*deleted_;
}

std::uint32_t table::append(const record_buffer& record) {
  // Compares the layout object itself, not its contents: a buffer from another table is refused
  // even if the fields are the same.
  if (&record.view().layout() != layout_.get())
    throw store_error(layout_->file + ": append of a record made for another table layout");
  write_scope scope(*this);
  append_bytes(record.bytes());
  // Reached only when nothing threw, which is how the scope tells a finished write from a failed
  // one.
  scope.done();
  return count_;
}

std::uint32_t table::append_blank() {
  write_scope scope(*this);
  append_bytes({layout_->blank_record.data(), layout_->blank_record.size()});
  scope.done();
  return count_;
}

std::uint32_t table::append_raw(std::string_view bytes) {
  if (bytes.size() != layout_->record_length())
    throw store_error(layout_->file + ": a record of " + std::to_string(bytes.size()) +
                      " bytes appended to records of " +
                      std::to_string(layout_->record_length()));
  write_scope scope(*this);
  append_bytes(bytes);
  scope.done();
  return count_;
}

void table::rewrite_record(std::uint32_t recno, std::string_view bytes) {
  // Checked early to refuse a bad number without taking the lock. is_deleted() checks it again
  // inside the scope, where the count may have been reread.
  check_recno(recno);
  if (bytes.size() != layout_->record_length())
    throw store_error(layout_->file + ": record " + std::to_string(recno) + " rewritten with " +
                      std::to_string(bytes.size()) + " bytes");
  write_scope scope(*this);
  const bool was = is_deleted(recno);
  pager_->write(record_offset(recno),
                std::span(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()));
  const bool now = bytes[0] == dbf::deleted_mark;
  if (deleted_ && was != now) *deleted_ = now ? *deleted_ + 1 : *deleted_ - 1;
  scope.done();
}

// Goes by the count in the file's header and not by count_, which can include appends that have
// not been flushed.
std::optional<std::string> table::record_in_file(std::uint32_t recno) {
  vfs_file& f = pager_->file();
  std::array<std::byte, 4> count{};
  if (recno == 0 || f.read_at(dbf::at::record_count, count) != count.size()) return std::nullopt;
  if (recno > dbf::get_u32(count.data())) return std::nullopt;
  std::string out(layout_->record_length(), '\0');
  const std::size_t got = f.read_at(
      record_offset(recno), std::span(reinterpret_cast<std::byte*>(out.data()), out.size()));
  if (got != out.size()) return std::nullopt;
  return out;
}

// Shared path of the replace functions: fn gets the field's current bytes and overwrites them,
// either in the cached page or in a copy that is written back. Its result is handed to the caller.
template <class Fn>
bool table::modify_field(std::uint32_t recno, std::size_t field, Fn&& fn) {
  // Before the scope, so a wrong field number neither takes the lock nor touches the file.
  if (field >= layout_->fields.size()) no_such_field(*layout_, "number " + std::to_string(field));
  write_scope scope(*this);
  check_recno(recno);  // against the count read under the append lock
  const auto& s = layout_->fields[field];
  const std::uint64_t off = record_offset(recno) + static_cast<std::uint64_t>(s.offset);
  const auto width = static_cast<std::size_t>(s.def.width);
  bool result;
  auto w = pager_->view_for_write(off, width);
  if (!w.empty()) {
    result = fn(std::span<char>(reinterpret_cast<char*>(w.data()), width));
  } else {
    scratch_.resize(width);
    pager_->read(off, as_bytes(scratch_));
    result = fn(std::span<char>(scratch_));
    pager_->write(off, as_bytes(scratch_));
  }
  scope.done();
  return result;
}

void table::replace_text(std::uint32_t recno, std::size_t field, std::string_view utf8) {
  modify_field(recno, field, [&](std::span<char> out) {
    write_text(*layout_, field, out, utf8);
    return true;
  });
}

void table::replace_raw(std::uint32_t recno, std::size_t field, std::string_view bytes) {
  modify_field(recno, field, [&](std::span<char> out) {
    write_raw(*layout_, field, out, bytes);
    return true;
  });
}

bool table::replace_number(std::uint32_t recno, std::size_t field, Decimal value) {
  // The result only reports whether the number fitted; the field is written in both cases.
  return modify_field(
      recno, field, [&](std::span<char> out) { return write_number(*layout_, field, out, value); });
}

void table::replace_date(std::uint32_t recno, std::size_t field, Date value) {
  modify_field(recno, field, [&](std::span<char> out) {
    write_date(*layout_, field, out, value);
    return true;
  });
}

void table::replace_logical(std::uint32_t recno, std::size_t field, bool value) {
  modify_field(recno, field, [&](std::span<char> out) {
    write_logical(*layout_, field, out, value);
    return true;
  });
}

void table::replace_integer(std::uint32_t recno, std::size_t field, std::int32_t value) {
  modify_field(recno, field, [&](std::span<char> out) {
    write_integer(*layout_, field, out, value);
    return true;
  });
}

// Changes the flag byte alone. The field bytes stay, so recall() brings a deleted record back
// whole. Marking a record that already has the mark leaves the tally unchanged.
void table::set_flag(std::uint32_t recno, char mark) {
  write_scope scope(*this);
  const bool was = is_deleted(recno);
  const std::byte b{static_cast<std::uint8_t>(mark)};
  pager_->write(record_offset(recno), std::span(&b, 1));
  const bool now = mark == dbf::deleted_mark;
  if (deleted_ && was != now) *deleted_ = now ? *deleted_ + 1 : *deleted_ - 1;
  scope.done();
}

void table::delete_record(std::uint32_t recno) { set_flag(recno, dbf::deleted_mark); }

void table::recall(std::uint32_t recno) { set_flag(recno, dbf::active_mark); }

// Cuts the file back to its header and puts the end-of-file byte right after it, so a 129-byte
// header leaves a 130-byte file. The field definitions stay, and appending starts again at record
// 1.
void table::zap() {
  write_scope scope(*this);
  const std::uint64_t end = layout_->header_length();
  pager_->truncate(end);
  const std::byte eof{dbf::end_of_file};
  pager_->write(end, std::span(&eof, 1));
  count_ = 0;
  write_count();
  // Known to be zero, so the next record_count() needs no scan.
  deleted_ = 0;
  scope.done();
}

}  // namespace balnex::store
