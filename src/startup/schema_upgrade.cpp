#include "startup/schema_upgrade.h"

#include <initializer_list>
#include <string_view>

#include "startup/folder_tables.h"
#include "startup/table_upgrade_copy.h"
#include "store/table/schema.h"

namespace balnex {
namespace {

using store::field_def;
using store::field_type;

// The column as the table definitions have it.
field_def column(std::string_view table, std::string_view name) {
  return *store::table_definition(table).field(name);
}

field_def text_column(std::string name, int width) {
  return {std::move(name), field_type::character, width, 0};
}

field_def date_column(std::string name) { return {std::move(name), field_type::date, 8, 0}; }

store::table open(const upgrade_context& c, std::string_view name) {
  return open_folder_table(c.fs, c.folder, name, c.options);
}

bool has(store::table& t, std::string_view field) { return t.find_field(field).has_value(); }

// Adds the columns that are missing, in the order given.
bool add_missing(store::table& t, std::initializer_list<field_def> columns) {
  bool changed = false;
  for (const field_def& f : columns) {
    if (has(t, f.name)) continue;
    t.add_column(f);
    changed = true;
  }
  return changed;
}

bool widen_to(store::table& t, std::string_view field, int width) {
  if (t.fields()[t.field_index(field)].def.width >= width) return false;
  t.widen_column(field, width);
  return true;
}

// field = source for one record, when the source holds a number.
void copy_number(store::table& t, std::uint32_t r, std::size_t to, std::size_t from) {
  if (const auto v = t.record(r).number(from)) t.replace_number(r, to, *v);
}

void copy_raw(store::table& t, std::uint32_t r, std::size_t to, std::size_t from) {
  const std::string bytes(t.record(r).raw(from));
  t.replace_raw(r, to, bytes);
}

// Deleted records are filled too: a service deleted by hand can be brought
// back later (the company form's classification does so) and must then
// carry its previous price set like every other.
void fill_cikkek(store::table& t, bool r100ft_added) {
  const auto at = [&](std::string_view n) { return t.field_index(n); };
  const auto far = at("far"), tbar = at("tbar"), tbft = at("tbft"), tbsz = at("tbsz"),
             r100 = at("r100"), r90ft = at("r90ft"), afa = at("afa"), r100ft = at("r100ft"),
             rfar = at("rfar"), rtbar = at("rtbar"), rtbft = at("rtbft"), rtbsz = at("rtbsz"),
             rr100ft = at("rr100ft"), rr90ft = at("rr90ft"), rafa = at("rafa"), erv = at("erv");
  const Date valid_from = *Date::from_ymd(2004, 7, 1);
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r) {
    if (r100ft_added) {
      if (t.record(r).logical(r100))
        copy_number(t, r, r100ft, tbar);
      else
        t.replace_number(r, r100ft, Decimal(0));
    }
    copy_number(t, r, rfar, far);
    copy_number(t, r, rtbar, tbar);
    copy_number(t, r, rtbft, tbft);
    copy_raw(t, r, rtbsz, tbsz);
    copy_number(t, r, rr100ft, r100ft);
    copy_number(t, r, rr90ft, r90ft);
    copy_raw(t, r, rafa, afa);
    t.replace_date(r, erv, valid_from);
  }
}

void fill_from_menny(store::table& t, std::string_view field) {
  const auto to = t.field_index(field), menny = t.field_index("menny");
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r) copy_number(t, r, to, menny);
}

}  // namespace

bool upgrade_ceg(const upgrade_context& c) {
  auto t = open(c, "ceg");
  bool changed = add_missing(t, {column("ceg", "besor")});
  // The password is kept sealed, which takes more room than the plain
  // text of older releases; a plain one stays as it is until the next save.
  changed |= widen_to(t, "ejelpass", column("ceg", "ejelpass").width);
  return changed;
}

bool upgrade_forgdat(const upgrade_context& c) {
  auto t = open(c, "forgdat");
  if (has(t, "far")) return false;
  const auto f = [](std::string_view n) { return column("forgdat", n); };
  return add_missing(t, {f("far"), f("tbar"), f("tbft"), f("tbsz"), f("kvaft"), f("etbft"),
                         f("terit"), f("afa"), f("jog")});
}

bool upgrade_cikkek(const upgrade_context& c) {
  std::filesystem::path file;
  {
    auto t = open(c, "cikkek");
    if (has(t, "rfar")) return false;
    file = t.path();
  }
  upgrade_in_copy(c.fs, file, c.options, [](store::table& t) {
    const bool r100ft_added = !has(t, "r100ft");
    const auto f = [](std::string_view n) { return column("cikkek", n); };
    add_missing(t, {f("r100ft"), f("rfar"), f("rtbar"), f("rtbft"), f("rtbsz"), f("rr100ft"),
                    f("rr90ft"), f("rafa"), f("erv")});
    fill_cikkek(t, r100ft_added);
  });
  return true;
}

bool upgrade_forg(const upgrade_context& c) {
  auto t = open(c, "forg");
  const auto f = [](std::string_view n) { return column("forg", n); };
  // szpecs comes in at its old width and is widened below, like a szpecs
  // of an older release.
  bool changed = add_missing(t, {f("folytat"), text_column("szpecs", 5), f("szjdat"), f("swazon"),
                                 f("vcikdat"), f("hely"), f("cito"), f("jnodatv")});
  changed |= widen_to(t, "pecset", 8);
  changed |= widen_to(t, "szpecs", 6);
  changed |= add_missing(t, {f("engszam")});
  return changed;
}

bool upgrade_forgtet(const upgrade_context& c) {
  std::filesystem::path file;
  bool fmenny = false, tmenny = false;
  {
    auto t = open(c, "forgtet");
    file = t.path();
    fmenny = !has(t, "fmenny");
    tmenny = !has(t, "tmenny");
    if (!fmenny && !tmenny) return add_missing(t, {column("forgtet", "fttt")});
  }
  upgrade_in_copy(c.fs, file, c.options, [&](store::table& t) {
    add_missing(t, {column("forgtet", "fttt")});
    if (fmenny) {
      t.add_column(column("forgtet", "fmenny"));
      fill_from_menny(t, "fmenny");
    }
    if (tmenny) {
      t.add_column(column("forgtet", "tmenny"));
      fill_from_menny(t, "tmenny");
    }
  });
  return true;
}

void upgrade_code_tables(const upgrade_context& c) {
  upgrade_forgdat(c);
  upgrade_cikkek(c);
  upgrade_forg(c);
  upgrade_forgtet(c);
}

bool add_exchange_dates(const upgrade_context& c) {
  auto t = open(c, "ceg");
  return add_missing(t, {date_column("kidat"), date_column("bedat")});
}

}  // namespace balnex
