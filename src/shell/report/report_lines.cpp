/*
 * Turns rows and a layout into the flat list of lines to print, in their final order.
 * build_report_lines() checks the layout, feeds a line_builder row by row in one pass and calls
 * finish() at the end. Between rows the builder keeps the keys, names and running sums of the open
 * groups; a changed key closes groups, with totals where asked for, and opens new ones. Only
 * neighbouring rows are compared, so the source must deliver rows sorted by the group keys, or a
 * key that comes back opens a second group.
 */
#include "shell/report/report_lines.h"

#include <map>
#include <stdexcept>
#include <string_view>

namespace balnex {
namespace {

std::string_view trim_right(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// Group keys compare as the tables do: texts over their whole length with
// trailing blanks ignored, other values exactly.
bool same_key(const report_value& a, const report_value& b) {
  const auto* ta = std::get_if<std::string>(&a);
  const auto* tb = std::get_if<std::string>(&b);
  if (ta != nullptr && tb != nullptr) return trim_right(*ta) == trim_right(*tb);
  return a == b;
}

// A value outside any column (a group name field that is not printed):
// decimals with as many places as they need.
std::string plain_text(const report_value& value) {
  if (const auto* t = std::get_if<std::string>(&value)) return std::string(trim_right(*t));
  if (const auto* d = std::get_if<Decimal>(&value)) {
    std::string text = d->to_screen(Decimal::scale_digits);
    // The comma stops the search, so zeros of the whole part stay: "100,00" becomes "100," and
    // then "100", while "12,50" becomes "12,5".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == ',') text.pop_back();
    return text;
  }
  if (const auto* date = std::get_if<Date>(&value)) return date->to_text();
  return {};
}

std::string replace_name(std::string caption, const std::string& name) {
  // The search goes on behind the inserted name, so a name that itself holds "%1" is not replaced
  // again and the loop ends.
  for (auto at = caption.find("%1"); at != std::string::npos;
       at = caption.find("%1", at + name.size())) {
    caption.replace(at, 2, name);
  }
  return caption;
}

[[noreturn]] void layout_fault(const report_layout& layout, const std::string& what) {
  throw std::invalid_argument("report '" + layout.name + "': " + what);
}

void check_layout(const report_layout& layout) {
  if (layout.columns.empty()) layout_fault(layout, "no columns");
  for (const auto& column : layout.columns) {
    if (column.total && column.kind != cell_kind::decimal) {
      layout_fault(layout, "column '" + column.head + "' is totalled but holds no numbers");
    }
  }
}

// Numbers and dates are not to be shortened, as a part of one reads like another value; one that a
// text column's format turns into words may be.
bool is_cuttable(const report_column& column, const report_value& value) {
  if (std::holds_alternative<Decimal>(value) || std::holds_alternative<Date>(value)) {
    return column.format && column.kind == cell_kind::text;
  }
  return true;
}

class line_builder {
 public:
  line_builder(const report_layout& layout, std::vector<report_line>& out)
      : layout_(layout),
        out_(out),
        level_sums_(layout.groups.size()),
        keys_(layout.groups.size()),
        names_(layout.groups.size()) {
    for (const auto& column : layout.columns) {
      if (column.total) totalled_ = true;
    }
    clear(grand_);
  }

  void add_row(std::size_t row, report_row_source& rows) {
    try {
      read_row(row, rows);
    } catch (const std::invalid_argument& e) {
      layout_fault(layout_, "row " + std::to_string(row + 1) + ": " + e.what());
    }
  }

  void finish() {
    // Without rows no group was opened and none is closed, yet the grand total still prints, with
    // zeros.
    if (started_) close_groups(0);
    if (totalled_ && !layout_.grand_total_caption.empty()) {
      out_.push_back(total_line(line_kind::grand_total, 0, layout_.grand_total_caption, grand_));
    }
    for (const auto& text : layout_.closing_lines) {
      out_.push_back({line_kind::closing, 0, false, text, {}});
    }
  }

 private:
  void read_row(std::size_t row, report_row_source& rows) {
    // Each field is fetched from the source at most once per row. References into a map stay valid
    // while further fields are added, which value_of() relies on.
    std::map<std::size_t, report_value> values;
    auto value_of = [&](std::size_t field) -> const report_value& {
      auto found = values.find(field);
      if (found == values.end()) found = values.emplace(field, rows.cell(row, field)).first;
      return found->second;
    };

    // The outermost level whose key differs. With three levels and a new key at level 1, levels 2
    // and 1 are closed, then 1 and 2 opened, and level 0 runs on. If no key differs it equals the
    // number of levels, so nothing closes or opens. The first row opens every level from 0.
    std::size_t changed = 0;
    if (started_) {
      changed = keys_.size();
      for (std::size_t level = 0; level < keys_.size(); ++level) {
        if (!same_key(keys_[level], value_of(layout_.groups[level].key_field))) {
          changed = level;
          break;
        }
      }
      // Has to come before the keys, names and sums are overwritten below, as the total lines
      // still need those of the old group.
      close_groups(changed);
    }
    for (std::size_t level = changed; level < keys_.size(); ++level) {
      const auto& group = layout_.groups[level];
      keys_[level] = value_of(group.key_field);
      names_[level] = name_text(group.name_field.value_or(group.key_field), value_of);
      clear(level_sums_[level]);
      if (!group.head.empty()) {
        out_.push_back(
            {line_kind::group_head, level, true, replace_name(group.head, names_[level]), {}});
      }
    }
    started_ = true;

    report_line line{line_kind::row, 0, rows.style(row) == row_style::bold, {}, {}};
    for (std::size_t c = 0; c < layout_.columns.size(); ++c) {
      const auto& column = layout_.columns[c];
      const report_value& value = value_of(column.field);
      line.cells.push_back({format_report_value(column, value), is_cuttable(column, value)});
      // Empty values are skipped. Each level gets the number directly, so closing an inner group
      // need not carry its sum outwards.
      if (const auto* number = std::get_if<Decimal>(&value); number != nullptr && column.total) {
        grand_[c] += *number;
        for (auto& sums : level_sums_) sums[c] += *number;
      }
    }
    out_.push_back(std::move(line));
  }

  // The first column that prints the field lends its formatting, so the name in a caption looks as
  // it does in the rows.
  template <class value_fn>
  std::string name_text(std::size_t field, value_fn& value_of) {
    for (const auto& column : layout_.columns) {
      if (column.field == field) return format_report_value(column, value_of(field));
    }
    return plain_text(value_of(field));
  }

  void clear(std::vector<Decimal>& sums) const { sums.assign(layout_.columns.size(), Decimal{}); }

  // Closes the groups from the innermost out to `outermost`, each with its
  // total line.
  void close_groups(std::size_t outermost) {
    // The test compares before it decrements: with 3 levels and outermost 1 the body sees 2, then
    // 1; with outermost 0 it ends after level 0 without using a wrapped index.
    for (std::size_t level = keys_.size(); level-- > outermost;) {
      const auto& group = layout_.groups[level];
      if (totalled_ && !group.total_caption.empty()) {
        out_.push_back(total_line(line_kind::group_total, level,
                                  replace_name(group.total_caption, names_[level]),
                                  level_sums_[level]));
      }
    }
  }

  report_line total_line(line_kind kind, std::size_t level, std::string caption,
                         const std::vector<Decimal>& sums) const {
    report_line line{kind, level, true, std::move(caption), {}};
    for (std::size_t c = 0; c < layout_.columns.size(); ++c) {
      const auto& column = layout_.columns[c];
      if (column.total) {
        line.cells.push_back({format_report_value(column, sums[c]), false});
      } else {
        // An empty cell holds the place, so that cells keep matching the columns by index.
        line.cells.push_back({});
      }
    }
    return line;
  }

  const report_layout& layout_;
  std::vector<report_line>& out_;
  bool totalled_ = false;
  bool started_ = false;
  std::vector<Decimal> grand_;
  std::vector<std::vector<Decimal>> level_sums_;
  std::vector<report_value> keys_;
  std::vector<std::string> names_;
};

}  // namespace

std::string format_report_value(const report_column& column, const report_value& value) {
  // A column's own format comes first, so it also receives empty values and kinds that the checks
  // below would refuse.
  if (column.format) return column.format(value);
  if (std::holds_alternative<std::monostate>(value)) return {};
  const auto* text = std::get_if<std::string>(&value);
  const auto* date = std::get_if<Date>(&value);
  if (column.kind == cell_kind::decimal && (text != nullptr || date != nullptr)) {
    throw std::invalid_argument("column '" + column.head + "' shows numbers, the row brings " +
                                (text != nullptr ? "a text" : "a date"));
  }
  if (column.kind == cell_kind::date && !std::holds_alternative<Date>(value)) {
    throw std::invalid_argument("column '" + column.head + "' shows dates, the row brings " +
                                (text != nullptr ? "a text" : "a number"));
  }
  if (const auto* number = std::get_if<Decimal>(&value)) return number->to_screen(column.decimals);
  return plain_text(value);
}

std::vector<report_line> build_report_lines(const report_layout& layout, report_row_source& rows) {
  check_layout(layout);
  std::vector<report_line> lines;
  line_builder builder(layout, lines);
  const std::size_t count = rows.row_count();
  for (std::size_t row = 0; row < count; ++row) builder.add_row(row, rows);
  builder.finish();
  return lines;
}

}  // namespace balnex
