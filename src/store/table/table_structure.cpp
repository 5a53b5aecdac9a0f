// table: the operations that write a whole new file (pack, add and widen a
// column, the copies) and append_from.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "store/table/field_convert.h"
#include "store/table/table.h"
#include "store/table/table_write_scope.h"

namespace balnex::store {

namespace {

// Builds a complete table file beside its destination and renames it into place, so the final name
// is not given to a half-written file. pack, add_column and widen_column derive a new layout and
// give rewrite a per-record transform; rewrite feeds write_new_file and then reopens the table on
// the result. The two copies call write_new_file directly and leave the open table as it is.
// append_from works differently: it adds converted records to the existing file inside a
// write_scope.
constexpr std::size_t write_chunk = 256 * 1024;         // bytes gathered per pager write
// Tested only when a chunk has been written; with chunks of at least 256 KiB, that is a flush
// after at most 32 of them.
constexpr std::uint64_t flush_every = 8 * 1024 * 1024;  // the new file is not journalled

std::vector<field_def> defs_of(const table_layout& l) {
  std::vector<field_def> defs;
  for (const auto& f : l.fields) defs.push_back(f.def);
  return defs;
}

// Entry i names the old field that supplies new field i, so identity(3) is {0, 1, 2}. An empty
// entry, as add_column inserts, means the field has no source.
std::vector<std::optional<std::size_t>> identity(std::size_t n) {
  std::vector<std::optional<std::size_t>> v;
  for (std::size_t i = 0; i < n; ++i) v.emplace_back(i);
  return v;
}

}  // namespace

void table::write_new_file(const std::filesystem::path& to, const table_layout& layout,
                           const std::function<void(const record_sink&)>& fill) {
  // "a.dbf" is built as "a.dbf.tmp" in the same folder, which keeps the final rename within one
  // directory.
  std::filesystem::path temp = to;
  temp += ".tmp";
  try {
    pager out(fs_->create(temp), 64);
    std::vector<std::byte> header = layout.header_bytes;
    const Date d = today();
    if (!d.empty()) {
      // The year takes one byte counted from 1900, so 2024 is stored as 124. When today() is
      // empty, the date bytes of the layout's header stay.
      header[dbf::at::update] = std::byte(static_cast<std::uint8_t>(d.year() - 1900));
      header[dbf::at::update + 1] = std::byte(static_cast<std::uint8_t>(d.month()));
      header[dbf::at::update + 2] = std::byte(static_cast<std::uint8_t>(d.day()));
    }
    // Records start behind the space left for the header, which is written last because the record
    // count is known only then.
    std::uint64_t pos = header.size();
    std::uint64_t flushed = 0;
    std::uint32_t count = 0;
    std::vector<std::byte> chunk;
    // A chunk is written after the record that fills it, so it can pass write_chunk by just under
    // one record; the reserve covers that without reallocating.
    chunk.reserve(write_chunk + layout.record_length());
    auto put_chunk = [&] {
      out.write(pos, chunk);
      pos += chunk.size();
      chunk.clear();
      if (pos - flushed >= flush_every) {
        out.flush();
        flushed = pos;
      }
    };
    if (fill) {
      fill([&](std::string_view record) {
        if (record.size() != layout.record_length())
          throw std::logic_error("write_new_file: record of the wrong length");
        // Tested before the increment, since one more record would wrap the 32-bit count to 0.
        if (count == UINT32_MAX) throw store_error(to.string() + ": too many records");
        const auto* p = reinterpret_cast<const std::byte*>(record.data());
        chunk.insert(chunk.end(), p, p + record.size());
        ++count;
        if (chunk.size() >= write_chunk) put_chunk();
      });
    }
    // The end mark also guarantees that the last chunk is not empty, so one put_chunk() writes
    // both the leftover records and the mark, even for a table without records.
    chunk.push_back(std::byte{dbf::end_of_file});
    put_chunk();
    dbf::put_u32(header.data() + dbf::at::record_count, count);
    out.write(0, header);
    out.flush();
    // The contents must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    out.sync();
  } catch (...) {
    // The failure itself is what the caller must see; a temporary file
    // that cannot be removed as well changes nothing about it.
    try {
      fs_->remove(temp);
    } catch (...) {
    }
    throw;
  }
  fs_->rename(temp, to);
  // Makes the rename itself durable, as it is a change to the folder and not to the file.
  fs_->sync_dir(to.parent_path());
}

// transform returns false to drop a record. It gets the same buffer for each record, so it must
// overwrite every byte or the previous record shows through.
void table::rewrite(const table_layout& layout,
                    const std::function<bool(const record_view&, std::vector<char>&)>& transform) {
  if (options_.mode == open_mode::read_only)
    throw store_error(layout_->file + ": the table is open read-only");
  // Comes first because reopen() later replaces this object's state with what is in the file,
  // after success and failure alike.
  flush();
  std::vector<char> out(layout.record_length());
  try {
    write_new_file(path_, layout, [&](const record_sink& sink) {
      for (std::uint32_t r = 1; r <= count_; ++r) {
        if (transform(record(r), out)) sink({out.data(), out.size()});
      }
    });
  } catch (...) {
    // A failure after the rename leaves the new file under the name: the
    // object follows whichever whole table is there now.
    try {
      reopen();
    } catch (...) {
      failed_ = true;
    }
    throw;
  }
  reopen();
}

// open() completes before the assignment, so if it throws, the object keeps its old state. The two
// flags are set again by hand because the newly opened table does not carry them over.
void table::reopen() {
  const bool keep_auto_flush = auto_flush_;
  const bool keep_lock = keep_lock_;
  *this = open(*fs_, path_, options_);
  auto_flush_ = keep_auto_flush;
  keep_lock_ = keep_lock;
}

void table::pack() {
  auto defs = defs_of(*layout_);
  const table_layout layout =
      derive_layout(layout_.get(), defs, identity(defs.size()), layout_->file);
  rewrite(layout, [](const record_view& v, std::vector<char>& out) {
    if (v.deleted()) return false;
    // The fields and widths are unchanged, so the record can be copied whole, flag byte included.
    std::memcpy(out.data(), v.bytes().data(), out.size());
    return true;
  });
  deleted_ = 0;
}

void table::add_column(const field_def& field) {
  // A table without memo fields has neither the memo version nor a memo
  // file; a memo field added to it would point into nothing.
  if (is_memo_field(field) && !has_memo_fields(*layout_))
    throw std::invalid_argument(layout_->file + ": field " + field.name +
                                ": a memo field can only be added to a table with memo fields");
  auto defs = defs_of(*layout_);
  auto source = identity(defs.size());
  // Visual FoxPro keeps its system fields (_NullFlags) last.
  std::size_t at = defs.size();
  // With NAME, QTY and _NullFlags, at goes from 3 to 2 and the new field lands between QTY and
  // _NullFlags.
  while (at > 0 && (layout_->field_flags[at - 1] & dbf::field_flag::system) &&
         dbf::is_visual_foxpro(layout_->head.version))
    --at;
  defs.insert(defs.begin() + static_cast<std::ptrdiff_t>(at), field);
  // Inserted at the same index as in defs, because the copy loop reads both lists in step.
  source.insert(source.begin() + static_cast<std::ptrdiff_t>(at), std::nullopt);
  const table_layout layout = derive_layout(layout_.get(), defs, source, layout_->file);
  // The reference stays good for the whole copy: layout_ is replaced only by the reopen, after the
  // last transform call.
  const table_layout& old = *layout_;
  rewrite(layout, [&](const record_view& v, std::vector<char>& out) {
    // Starting from the blank record gives the new field its blank value. Byte 0 is the deletion
    // flag, so deleted records stay deleted.
    std::copy(layout.blank_record.begin(), layout.blank_record.end(), out.begin());
    out[0] = v.bytes()[0];
    for (std::size_t i = 0; i < defs.size(); ++i) {
      if (!source[i]) continue;
      const auto& from = old.fields[*source[i]];
      std::memcpy(out.data() + layout.fields[i].offset, v.bytes().data() + from.offset,
                  static_cast<std::size_t>(from.def.width));
    }
    return true;
  });
}

void table::widen_column(std::string_view name, int new_width) {
  const std::size_t index = field_index(name);
  auto defs = defs_of(*layout_);
  field_def& f = defs[index];
  const char type = static_cast<char>(f.type);
  // The type is tested before the width, so a field of another type is refused even when its
  // present width is asked for.
  if (type != 'C' && type != 'N' && type != 'F')
    throw std::invalid_argument(layout_->file + ": field " + f.name + " of type " + type +
                                " has a fixed width");
  if (new_width < f.width)
    throw std::invalid_argument(layout_->file + ": field " + f.name + " is " +
                                std::to_string(f.width) + " wide; widening cannot make it " +
                                std::to_string(new_width));
  if (new_width == f.width) return;
  const int grow = new_width - f.width;
  f.width = new_width;
  const table_layout layout =
      derive_layout(layout_.get(), defs, identity(defs.size()), layout_->file);
  const table_layout& old = *layout_;
  rewrite(layout, [&](const record_view& v, std::vector<char>& out) {
    std::copy(layout.blank_record.begin(), layout.blank_record.end(), out.begin());
    out[0] = v.bytes()[0];
    for (std::size_t i = 0; i < defs.size(); ++i) {
      const auto& from = old.fields[i];
      // Numbers are right-justified, so the new room goes on their left.
      const int shift = (i == index && type != 'C') ? grow : 0;
      // Widening a number from 5 to 8 gives a shift of 3: its five bytes land at offsets 3 to 7 of
      // the field and the blank ones stay in front. A character field has shift 0 and keeps its
      // blanks behind.
      std::memcpy(out.data() + layout.fields[i].offset + shift, v.bytes().data() + from.offset,
                  static_cast<std::size_t>(from.def.width));
    }
    return true;
  });
}

void table::require_no_memo(const char* what) const {
  for (const auto& f : layout_->fields) {
    if (is_memo_field(f.def))
      throw store_error(layout_->file + ": cannot " + what + ": field " + f.def.name +
                        " points into a memo file, which is not copied");
  }
}

table_layout table::copy_layout(const std::filesystem::path& to) const {
  require_no_memo("copy the table");
  // Compares the spelling only, after resolving dots: "data/./a.dbf" equals "data/a.dbf".
  if (to.lexically_normal() == path_.lexically_normal())
    throw std::invalid_argument(layout_->file + ": cannot copy a table onto itself");
  auto defs = defs_of(*layout_);
  return derive_layout(layout_.get(), defs, identity(defs.size()), to.string());
}

void table::copy_structure(const std::filesystem::path& to) {
  // The empty fill leaves a header with count 0 and the end mark.
  write_new_file(to, copy_layout(to), {});
}

std::uint32_t table::copy_records(const std::filesystem::path& to, const record_filter& filter) {
  const table_layout layout = copy_layout(to);
  std::uint32_t copied = 0;
  write_new_file(to, layout, [&](const record_sink& sink) {
    for (std::uint32_t r = 1; r <= count_; ++r) {
      record_view v = record(r);
      // An empty filter accepts all; a given one is not asked about deleted records.
      if (v.deleted() || (filter && !filter(v))) continue;
      sink(v.bytes());
      ++copied;
    }
  });
  return copied;
}

std::uint32_t table::append_from(table& source) {
  std::vector<std::optional<std::size_t>> from;
  // Fields are matched by name, one entry per field of this table. Those the source lacks stay
  // blank, and source fields without a partner are ignored.
  for (const auto& f : layout_->fields) from.push_back(source.find_field(f.def.name));
  write_scope scope(*this);
  // Read once, so the loop's end does not move while records are appended.
  const std::uint32_t n = source.record_count_with_deleted();
  std::vector<char> rec;
  std::uint32_t appended = 0;
  for (std::uint32_t r = 1; r <= n; ++r) {
    record_view v = source.record(r);
    if (v.deleted()) continue;
    // Reset for each record, so no value carries over from the one before.
    rec = layout_->blank_record;
    for (std::size_t i = 0; i < from.size(); ++i) {
      if (!from[i]) continue;
      const auto& slot = layout_->fields[i];
      convert_field(
          v, *from[i], *layout_, i,
          std::span<char>(rec.data() + slot.offset, static_cast<std::size_t>(slot.def.width)));
    }
    append_bytes({rec.data(), rec.size()});
    ++appended;
  }
  // An exception before this point, with auto_flush on, undoes all the records appended by this
  // call.
  scope.done();
  return appended;
}

}  // namespace balnex::store
