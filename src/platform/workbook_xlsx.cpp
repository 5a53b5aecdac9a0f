#include "platform/workbook_xlsx.h"

#include <locale.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/parallel_deflate.h"
#include "platform/xlsx_repack.h"
#include "platform/xlsx_sheet_rows.h"
#include "routines/utf8.h"

namespace balnex::platform {

namespace fs = std::filesystem;

namespace {

// The text with every malformed byte turned into the character of that
// Latin-1 code: libxlsxwriter copies bytes, and a stray one would make the
// file unreadable.
std::string well_formed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const utf8_char c = utf8_decode_at(text, at);
    if (c.malformed) {
      utf8_append(out, c.code_point);
    } else {
      out.append(text.substr(at, c.size));
    }
    at += c.size;
  }
  return out;
}

bool is_well_formed(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const utf8_char c = utf8_decode_at(text, at);
    if (c.malformed) return false;
    at += c.size;
  }
  return true;
}

// The text itself when it is well-formed (most are plain ASCII), else its
// well-formed copy in `scratch`; either way NUL-terminated for the library.
const char* well_formed_c(const std::string& text, std::string& scratch) {
  if (is_well_formed(text)) return text.c_str();
  scratch = well_formed(text);
  return scratch.c_str();
}

// As well_formed_c, for our own row writer.
std::string_view well_formed_view(std::string_view text, std::string& scratch) {
  if (is_well_formed(text)) return text;
  scratch = well_formed(text);
  return scratch;
}

// For as long as it lives, this thread writes numbers with a decimal point
// whatever the user's locale (which Qt takes on): the library writes
// column widths and margins through printf.
class c_numbers {
 public:
  c_numbers() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (c_ != static_cast<locale_t>(nullptr)) old_ = uselocale(c_);
  }
  ~c_numbers() {
    if (c_ == static_cast<locale_t>(nullptr)) return;
    uselocale(old_);
    freelocale(c_);
  }
  c_numbers(const c_numbers&) = delete;
  c_numbers& operator=(const c_numbers&) = delete;

 private:
  locale_t c_;
  locale_t old_ = static_cast<locale_t>(nullptr);
};

// `file` started for `path`; a folder that refuses it is told as the
// workbook `target` that cannot be written.
void start_file(std::optional<atomic_file>& file, const fs::path& path, const fs::path& target) {
  try {
    file.emplace(path);
  } catch (const std::system_error& refused) {
    throw workbook_error(
        "workbook " + target.string() + " cannot be written: " + refused.code().message(),
        refused.code());
  }
}

// The spreadsheet's serial day number: days since 1899.12.30.
double serial_day(Date date) { return date.days_since(*Date::from_ymd(1899, 12, 30)); }

}  // namespace

struct xlsx_workbook::state {
  fs::path target;
  xlsx_options options;
  // libxlsxwriter writes its file by name: into this one's temporary file,
  // or, when the rows are ours, into `package`'s, from which the file is
  // put together.
  std::optional<atomic_file> file;
  std::optional<atomic_file> package;
  lxw_workbook* book = nullptr;
  std::map<cell_format, lxw_format*> formats;
  // Cells mostly come in runs of one format: the last one is kept at hand.
  std::optional<cell_format> last_format;
  lxw_format* last_made = nullptr;
  std::vector<std::unique_ptr<sheet>> sheets;
  std::vector<std::string> names;

  void require_open() const {
    if (book == nullptr) throw std::logic_error("workbook " + target.string() + " is closed");
  }

  // The libxlsxwriter format for `format`, made once per workbook; null
  // for the plain format.
  lxw_format* format_of(const cell_format& format) {
    if (last_format && *last_format == format) return last_made;
    last_made = find_or_make(format);
    last_format = format;
    return last_made;
  }

  bool own_rows() const { return options.rows_in_order && !options.library_rows; }

  lxw_format* find_or_make(const cell_format& format) {
    if (format.is_plain()) return nullptr;
    if (const auto found = formats.find(format); found != formats.end()) return found->second;
    lxw_format* made = workbook_add_format(book);
    if (made == nullptr) throw workbook_error("workbook: out of memory for a format");
    if (format.bold) format_set_bold(made);
    if (format.italic) format_set_italic(made);
    if (format.font_size > 0) format_set_font_size(made, format.font_size);
    if (format.font_colour)
      format_set_font_color(made, static_cast<lxw_color_t>(*format.font_colour));
    if (format.fill_colour) {
      format_set_pattern(made, LXW_PATTERN_SOLID);
      format_set_bg_color(made, static_cast<lxw_color_t>(*format.fill_colour));
    }
    switch (format.align) {
      case horizontal_alignment::general:
        break;
      case horizontal_alignment::left:
        format_set_align(made, LXW_ALIGN_LEFT);
        break;
      case horizontal_alignment::centre:
        format_set_align(made, LXW_ALIGN_CENTER);
        break;
      case horizontal_alignment::right:
        format_set_align(made, LXW_ALIGN_RIGHT);
        break;
    }
    switch (format.vertical) {
      case vertical_alignment::bottom:
        break;
      case vertical_alignment::centre:
        format_set_align(made, LXW_ALIGN_VERTICAL_CENTER);
        break;
      case vertical_alignment::top:
        format_set_align(made, LXW_ALIGN_VERTICAL_TOP);
        break;
    }
    if (format.border) format_set_border(made, LXW_BORDER_THIN);
    if (format.wrap) format_set_text_wrap(made);
    if (!format.number_format.empty()) format_set_num_format(made, format.number_format.c_str());
    formats.emplace(format, made);
    return made;
  }
};

class xlsx_workbook::sheet final : public worksheet {
 public:
  sheet(state& owner, lxw_worksheet* handle, std::string name, int number)
      : owner_(owner), handle_(handle), name_(std::move(name)), number_(number) {
    if (owner_.own_rows()) {
      rows_.emplace(xml_);
      deflate_.emplace(Z_DEFAULT_COMPRESSION);
    }
  }

  // Registers the merges begun in the row being left (rows_in_order).
  void finish_merges() {
    for (const pending_merge& m : pending_) {
      if (rows_) {
        // Our rows get the cells the library writes for the range; the
        // library records the range (its own cells go unused).
        check(rows_->merge_range(m.first_row, m.first_column, m.last_row, m.last_column, m.text,
                                 m.format),
              [&] { return merge_name(m.first_row, m.first_column, m.last_row, m.last_column); });
      }
      // The library writes the range's cells again as it registers it:
      // those of the first row are refused once the rows below have begun,
      // and they are written already.
      check(worksheet_merge_range(handle_, static_cast<lxw_row_t>(m.first_row),
                                  static_cast<lxw_col_t>(m.first_column),
                                  static_cast<lxw_row_t>(m.last_row),
                                  static_cast<lxw_col_t>(m.last_column), m.text.c_str(), m.format),
            [&] { return merge_name(m.first_row, m.first_column, m.last_row, m.last_column); });
    }
    pending_.clear();
  }

  // Writes out the last row and waits for its compression (own rows).
  std::optional<repacked_sheet> finish_rows() {
    if (!rows_) return std::nullopt;
    rows_->finish();
    deflate_->finish(xml_);
    return repacked_sheet{"xl/worksheets/sheet" + std::to_string(number_) + ".xml",
                          rows_->dimension(), rows_->has_rows(), &*deflate_};
  }

 protected:
  void put(int row, int column, const cell_value& value, const cell_format& format) override {
    owner_.require_open();
    move_to_row(row, [&] { return cell_name(row, column); });
    lxw_format* f = owner_.format_of(format);
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    lxw_error result = LXW_NO_ERROR;
    if (rows_) {
      result = put_own(r, c, value, f);
    } else if (std::holds_alternative<std::monostate>(value)) {
      result = worksheet_write_blank(handle_, r, c, f);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      result = worksheet_write_string(handle_, r, c, well_formed_c(*text, scratch_), f);
    } else if (const auto* number = std::get_if<double>(&value)) {
      result = worksheet_write_number(handle_, r, c, *number, f);
    } else if (const auto* date = std::get_if<Date>(&value)) {
      result = worksheet_write_number(handle_, r, c, serial_day(*date), f);
    } else {
      const auto& sum = std::get<formula>(value);
      result =
          worksheet_write_formula_num(handle_, r, c, well_formed(sum.text).c_str(), f, sum.result);
    }
    check(result, [&] { return cell_name(row, column); });
    if (rows_) deflate_->take(xml_);
  }

  void put_text(int row, int column, std::string_view text, const cell_format& format) override {
    if (!rows_) {
      worksheet::put_text(row, column, text, format);
      return;
    }
    owner_.require_open();
    const auto where = [&] { return cell_name(row, column); };
    move_to_row(row, where);
    check(rows_->write_string(row, column, well_formed_view(text, scratch_), owner_.format_of(format)),
          where);
    deflate_->take(xml_);
  }

  lxw_error put_own(int row, int column, const cell_value& value, lxw_format* f) {
    if (std::holds_alternative<std::monostate>(value)) return rows_->write_blank(row, column, f);
    if (const auto* text = std::get_if<std::string>(&value))
      return rows_->write_string(row, column, well_formed_c(*text, scratch_), f);
    if (const auto* number = std::get_if<double>(&value))
      return rows_->write_number(row, column, *number, f);
    if (const auto* date = std::get_if<Date>(&value))
      return rows_->write_number(row, column, serial_day(*date), f);
    const auto& sum = std::get<formula>(value);
    return rows_->write_formula(row, column, well_formed(sum.text), sum.result, f);
  }

  void put_merge(int first_row, int first_column, int last_row, int last_column,
                 std::string_view text, const cell_format& format) override {
    owner_.require_open();
    const auto where = [&] { return merge_name(first_row, first_column, last_row, last_column); };
    if (owner_.options.rows_in_order) {
      // The range is registered when its first row is left, so that merges
      // side by side over the same rows can all write their first row.
      move_to_row(first_row, where);
      lxw_format* f = owner_.format_of(format);
      std::string clean = well_formed(text);
      if (rows_) {
        check(rows_->write_string(first_row, first_column, clean, f), where);
        for (int c = first_column + 1; c <= last_column; ++c)
          check(rows_->write_blank(first_row, c, f), where);
      } else {
        check(worksheet_write_string(handle_, static_cast<lxw_row_t>(first_row),
                                     static_cast<lxw_col_t>(first_column), clean.c_str(), f),
              where);
        for (int c = first_column + 1; c <= last_column; ++c)
          check(worksheet_write_blank(handle_, static_cast<lxw_row_t>(first_row),
                                      static_cast<lxw_col_t>(c), f),
                where);
      }
      pending_.push_back({first_row, first_column, last_row, last_column, std::move(clean), f});
      return;
    }
    check(worksheet_merge_range(
              handle_, static_cast<lxw_row_t>(first_row), static_cast<lxw_col_t>(first_column),
              static_cast<lxw_row_t>(last_row), static_cast<lxw_col_t>(last_column),
              well_formed(text).c_str(), owner_.format_of(format)),
          where);
  }

  void put_column_width(int first_column, int last_column, double width,
                        const cell_format& format) override {
    owner_.require_open();
    const auto where = [&] {
      return "columns " + std::to_string(first_column) + "-" + std::to_string(last_column);
    };
    lxw_format* f = owner_.format_of(format);
    check(worksheet_set_column(handle_, static_cast<lxw_col_t>(first_column),
                               static_cast<lxw_col_t>(last_column), width, f),
          where);
    if (rows_) check(rows_->set_column(first_column, last_column, f), where);
  }

  void put_row_format(int row, const cell_format& format) override {
    owner_.require_open();
    const auto where = [&] { return "row " + std::to_string(row + 1); };
    move_to_row(row, where);
    if (rows_) {
      check(rows_->set_row(row, owner_.format_of(format)), where);
      return;
    }
    check(worksheet_set_row(handle_, static_cast<lxw_row_t>(row), LXW_DEF_ROW_HEIGHT,
                            owner_.format_of(format)),
          where);
  }

  void put_freeze_panes(int row, int column) override {
    owner_.require_open();
    worksheet_freeze_panes(handle_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column));
  }

 private:
  struct pending_merge {
    int first_row, first_column, last_row, last_column;
    std::string text;
    lxw_format* format;
  };

  // `where` names the cell or range for the message; it is only made for
  // a failure, as this runs for every cell.
  template <class Where>
  void check(lxw_error result, const Where& where) const {
    if (result != LXW_NO_ERROR) {
      throw workbook_error("worksheet " + name_ + ", " + where() + ": " + lxw_strerror(result));
    }
  }

  static std::string merge_name(int first_row, int first_column, int last_row, int last_column) {
    return "merge " + cell_name(first_row, first_column) + ":" + cell_name(last_row, last_column);
  }

  // rows_in_order: refuses a row above the current one, and finishes the
  // current row's merges before a later row begins.
  template <class Where>
  void move_to_row(int row, const Where& where) {
    if (!owner_.options.rows_in_order) return;
    if (row < current_row_) {
      throw workbook_error("worksheet " + name_ + ", " + where() + ": row " +
                           std::to_string(current_row_ + 1) + " is written already");
    }
    if (row > current_row_) {
      finish_merges();
      current_row_ = row;
    }
  }

  state& owner_;
  lxw_worksheet* handle_;
  std::string name_;
  int number_;  // 1 for the first sheet: the number of its part in the package
  std::string scratch_;
  // Own rows: the rows written out and not yet compressed, and their writers.
  std::string xml_;
  std::optional<xlsx_sheet_rows> rows_;
  std::optional<parallel_deflate> deflate_;
  int current_row_ = 0;
  std::vector<pending_merge> pending_;
};

xlsx_workbook::xlsx_workbook(fs::path target, xlsx_options options)
    : state_(std::make_unique<state>()) {
  state_->target = std::move(target);
  state_->options = options;
  start_file(state_->file, state_->target, state_->target);
  lxw_workbook_options lxw_options{};
  lxw_options.constant_memory = options.rows_in_order ? LXW_TRUE : LXW_FALSE;
  if (state_->own_rows()) {
    // Never committed: the library's package is only read back.
    start_file(state_->package, fs::path(state_->target).concat(".package"), state_->target);
  }
  const fs::path& library_file =
      state_->package ? state_->package->temporary_path() : state_->file->temporary_path();
  state_->book = workbook_new_opt(library_file.c_str(), &lxw_options);
  if (state_->book == nullptr) {
    throw workbook_error("workbook " + state_->target.string() + " cannot be started");
  }
}

xlsx_workbook::~xlsx_workbook() {
  if (state_->book != nullptr) lxw_workbook_free(state_->book);
}

worksheet& xlsx_workbook::add_sheet(std::string_view name) {
  state_->require_open();
  const std::string clean = well_formed(name);
  if (auto problem = sheet_name_problem(clean, state_->names)) throw workbook_error(*problem);
  lxw_worksheet* handle = workbook_add_worksheet(state_->book, clean.c_str());
  if (handle == nullptr) throw workbook_error("sheet " + clean + " cannot be added");
  state_->names.push_back(clean);
  state_->sheets.push_back(std::make_unique<sheet>(*state_, handle, clean,
                                                   static_cast<int>(state_->sheets.size()) + 1));
  return *state_->sheets.back();
}

void xlsx_workbook::close() {
  state_->require_open();
  std::vector<repacked_sheet> ours;
  try {
    for (const auto& s : state_->sheets) {
      s->finish_merges();
      if (auto rows = s->finish_rows()) ours.push_back(std::move(*rows));
    }
  } catch (...) {
    lxw_workbook_free(std::exchange(state_->book, nullptr));
    state_->file.reset();
    throw;
  }
  // workbook_close frees the workbook whatever its outcome; the temporary
  // file goes with state_->file when it is not committed.
  lxw_error result = LXW_NO_ERROR;
  {
    const c_numbers decimal_point;
    result = workbook_close(std::exchange(state_->book, nullptr));
  }
  if (result != LXW_NO_ERROR) {
    state_->file.reset();
    throw workbook_error("workbook " + state_->target.string() +
                         " cannot be written: " + lxw_strerror(result));
  }
  if (state_->package) {
    try {
      repack_xlsx(state_->package->temporary_path(), state_->file->temporary_path(), ours,
                  state_->target);
    } catch (...) {
      state_->file.reset();
      throw;
    }
    state_->package.reset();
  }
  try {
    state_->file->commit();
  } catch (const std::system_error& refused) {
    state_->file.reset();
    throw workbook_error(
        "workbook " + state_->target.string() + " cannot be written: " + refused.code().message(),
        refused.code());
  }
}

}  // namespace balnex::platform
