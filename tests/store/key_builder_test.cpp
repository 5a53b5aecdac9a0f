// Key order of tags: Hungarian collation, compound keys, numbers, dates, seeks.
#include "store/index/key_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace balnex::store {
namespace {

// A table layout and records built from UTF-8 field values.
class layout {
 public:
  // Fields are laid end to end from byte 1, and byte 0 stays free for the delete mark that begins
  // a dbf record. Widths 6, 9, 3, 8 and 12 give the offsets 1, 7, 16, 19 and 27 and a record of 39
  // bytes.
  explicit layout(std::vector<field_def> defs, code_page page = code_page::cp1250) : page_(page) {
    int offset = 1;
    for (auto& d : defs) {
      slots_.push_back({d, offset});
      offset += d.width;
    }
    size_ = static_cast<std::size_t>(offset);
  }
  // The parts name their fields, so one layout can serve several builders, each with its own tag
  // over the same records.
  key_builder builder(std::vector<key_part> parts) const {
    return key_builder(slots_, page_, tag_def{"t", std::move(parts), false});
  }
  // Values in field order; text is padded on the right, numbers given as
  // their field text are right-aligned, dates as yyyymmdd.
  std::string record(const std::vector<std::string>& values) const {
    // The record starts as blanks, so a field without a value reads as an empty one. Tests can
    // leave out trailing values; values beyond the last field are ignored.
    std::string r(size_, ' ');
    for (std::size_t i = 0; i < values.size() && i < slots_.size(); ++i) {
      const field_def& d = slots_[i].def;
      // Text is converted before it is measured, because field widths count bytes of the code
      // page: "Kád" takes four bytes in UTF-8 but three in cp1250.
      std::string v = d.type == field_type::character ? from_utf8(values[i], page_) : values[i];
      // Cutting the value to the field's width also keeps the unsigned subtraction for the padding
      // below from wrapping round.
      v = v.substr(0, static_cast<std::size_t>(d.width));
      std::size_t pad = static_cast<std::size_t>(d.width) - v.size();
      // With "42" in a numeric field of width 10 at offset 1 the padding is 8, so the digits land
      // in bytes 9 and 10, the last two of the field.
      std::size_t at = static_cast<std::size_t>(slots_[i].offset) + (d.type == field_type::numeric ? pad : 0);
      r.replace(at, v.size(), v);
    }
    return r;
  }
  // Goes through a full record instead of encoding the values directly, so the tests also cover
  // how the builder finds its fields by offset. Each call starts from a fresh key.
  key_bytes key(const key_builder& b, const std::vector<std::string>& values) const {
    key_bytes k;
    b.record_key(record(values), k);
    return k;
  }

 private:
  code_page page_;
  std::vector<field_slot> slots_;
  std::size_t size_ = 1;
};

field_def C(std::string name, int width) { return {std::move(name), field_type::character, width, 0}; }
field_def N(std::string name, int width, int dec) { return {std::move(name), field_type::numeric, width, dec}; }
field_def D(std::string name) { return {std::move(name), field_type::date, 8, 0}; }
field_def L(std::string name) { return {std::move(name), field_type::logical, 1, 0}; }

// A comparison promises only the sign of its result, so it is reduced to -1, 0 or 1 before a test
// compares it with an expected order.
int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// `rows` must be in ascending key order already; shuffled, sorted by key,
// they come back in the same order.
template <class Key>
void expect_sorted_order(const std::vector<std::string>& names, const std::vector<Key>& keys) {
  std::vector<std::size_t> idx(keys.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  // The fixed seed makes a failure repeat from run to run.
  std::mt19937 rng(7);
  std::shuffle(idx.begin(), idx.end(), rng);
  // A stable sort leaves equal keys in their shuffled order, so two rows that wrongly share a key
  // usually come out swapped here.
  std::stable_sort(idx.begin(), idx.end(),
                   [&](std::size_t a, std::size_t b) { return compare_keys(keys[a], keys[b]) < 0; });
  std::vector<std::string> got;
  for (std::size_t i : idx) got.push_back(names[i]);
  EXPECT_EQ(got, names);
  // The sort can still put tied rows right by luck. Requiring each key to be strictly below the
  // next one rules ties out, so callers must not pass rows with equal keys.
  for (std::size_t i = 1; i < keys.size(); ++i)
    EXPECT_LT(compare_keys(keys[i - 1], keys[i]), 0) << names[i - 1] << " / " << names[i];
}

TEST(key_builder, text_follows_hungarian_collation) {
  layout t({C("nev", 20)});
  key_builder b = t.builder({{"nev"}});
  // The list holds the cases where Hungarian order departs from byte order. Cs and Zs are letters
  // of their own, so "Czuczor" comes before "Csaba" and "Zuhany" before "Zsolt". Ö follows O, but
  // Ö and Ő rank together, so "Ödön" and "Őrség" are decided by d and r. Á differs from A only
  // when the rest is equal: "kad", "kád", then "Kádár".
  const std::vector<std::string> ascending = {
      "Bajnok", "Cukor",   "Czuczor", "Csaba",  "Csúcs",  "Dénes",  "kad",   "kád",
      "Kádár",  "Kádfürdő", "Kagyló", "Olajos", "Ozora",  "Ödön",   "Őrség", "Sándor",
      "Suli",   "Szabó",   "Szüts",   "Tamás",  "Zuhany", "Zsolt",  "Zsuzsa"};
  std::vector<key_bytes> keys;
  for (const auto& n : ascending) keys.push_back(t.key(b, {n}));
  expect_sorted_order(ascending, keys);
}

TEST(key_builder, letter_case_does_not_count_and_trailing_blanks_are_ignored) {
  layout t({C("nev", 20)});
  key_builder b = t.builder({{"nev"}});
  struct row {
    std::string a, b;
    int order;  // sign of a against b
  };
  // An accent weighs less than a further letter, so "Kád" comes after "Kad" but before "Kadb".
  // Blanks inside a text do count, which puts "A  B" before "AB", while the blanks that end "AB  "
  // do not.
  const std::vector<row> rows = {
      {"KÁDFÜRDŐ", "Kádfürdő", 0}, {"kádfürdő", "Kádfürdő", 0}, {"ÖDÖN", "ödön", 0},
      {"Kad", "Kád", -1},          {"Kád", "Kadb", -1},         {"A  B", "AB", -1},
      {"Ab", "AB  ", 0},
  };
  for (const row& r : rows)
    EXPECT_EQ(sign(compare_keys(t.key(b, {r.a}), t.key(b, {r.b}))), r.order) << r.a << " / " << r.b;
  // A value typed in capitals is an exact seek of the stored text.
  key_bytes typed;
  b.search_key("KÁDFÜRDŐ", key_bound::lower, typed);
  // The typed value has 8 letters and the field 20 bytes, so equality also shows that a search
  // value needs no padding.
  EXPECT_EQ(typed, t.key(b, {"Kádfürdő"}));
}

TEST(key_builder, right_aligned_serials_order_by_number) {
  layout t({C("sorszam", 6)});
  key_builder b = t.builder({{"sorszam"}});
  // A blank sorts before a digit, so the alignment makes text order agree with numeric order: "
  // 9" and "    10" first differ in the fifth character, blank against 1. Without the leading
  // blanks "10" would come before "9".
  const std::vector<std::string> ascending = {"     1", "     9", "    10", "    99", "   100", "999999"};
  std::vector<key_bytes> keys;
  for (const auto& n : ascending) keys.push_back(t.key(b, {n}));
  expect_sorted_order(ascending, keys);
}

// The occasion table's tags: sorszam + cikk, and sorszam + cikk + kdat as text.
class occasion_keys : public ::testing::Test {
 protected:
  // The layout has to be declared before the two builders, since members are initialised in order
  // of declaration and both builders are made from it.
  layout t{{C("sorszam", 6), C("cikk", 9), N("ksor", 3, 0), D("kdat"), N("far", 12, 2)}};
  key_builder sorcikk = t.builder({{"sorszam"}, {"cikk"}});
  key_builder sordat = t.builder({{"sorszam"}, {"cikk"}, {"kdat", key_form::date_text}});
};

TEST_F(occasion_keys, compound_text_orders_like_the_joined_text) {
  // The serial decides first, and then the article is compared as text from the left, so
  // "111111111" comes before "2" and "2" before "21". The last row shows that an empty article is
  // still a valid key.
  const std::vector<std::vector<std::string>> ascending = {
      {"     9", "111111111"}, {"     9", "2"},         {"     9", "21"},
      {"    10", "111111111"}, {"    10", "Z"},         {"   100", ""}};
  std::vector<std::string> names;
  std::vector<key_bytes> keys;
  for (const auto& r : ascending) {
    names.push_back(r[0] + "|" + r[1]);
    keys.push_back(t.key(sorcikk, r));
  }
  expect_sorted_order(names, keys);
  // The whole compound text typed as one value seeks the record exactly.
  key_bytes typed;
  // The serial must be typed with its full six characters so that the article starts where it does
  // in the joined text. The article is the last part and needs no trailing blanks.
  sorcikk.search_key("    10Z", key_bound::lower, typed);
  EXPECT_EQ(typed, t.key(sorcikk, {"    10", "Z"}));
}

TEST_F(occasion_keys, date_text_part_puts_empty_dates_first_within_their_service) {
  // The values stand in field order, so the third one, for ksor, is left empty: it is not part of
  // this tag. The names leave it out as well.
  const std::vector<std::vector<std::string>> ascending = {
      {"     1", "A", "", ""},         {"     1", "A", "", "20231231"}, {"     1", "A", "", "20240105"},
      {"     1", "B", "", ""},         {"     1", "B", "", "19990101"}, {"     2", "A", "", ""},
      {"     2", "A", "", "20240101"}};
  std::vector<std::string> names;
  std::vector<key_bytes> keys;
  for (const auto& r : ascending) {
    names.push_back(r[0] + "|" + r[1] + "|" + r[3]);
    keys.push_back(t.key(sordat, r));
  }
  expect_sorted_order(names, keys);
  key_bytes typed;
  // The date_text part is searched for as yyyy.mm.dd, although the record stores 20240105. The
  // article is padded to nine characters here because another part follows it.
  sordat.search_key("     1A        2024.01.05", key_bound::lower, typed);
  EXPECT_EQ(typed, t.key(sordat, {"     1", "A", "", "20240105"}));
}

TEST_F(occasion_keys, seek_bounds_enclose_every_key_that_begins_with_the_value) {
  // Keys of serial 1 lie between the lower and the upper bound of "     1".
  key_bytes lower, upper;
  sordat.search_key("     1", key_bound::lower, lower);
  sordat.search_key("     1", key_bound::upper, upper);
  // The rows run from the emptiest record of serial 1 to one filled with high values, so they test
  // both ends of the range.
  for (const auto& r : std::vector<std::vector<std::string>>{
           {"     1", "", "", ""}, {"     1", "A", "", "20240105"}, {"     1", "ZZZZZZZZZ", "", "99991231"}}) {
    key_bytes k = t.key(sordat, r);
    // Equality is allowed at the lower end, because a record with nothing after the serial may
    // have the very key of the bound. The upper bound must stay strictly above.
    EXPECT_LE(compare_keys(lower, k), 0);
    EXPECT_LT(compare_keys(k, upper), 0);
  }
  // The neighbouring serials are tried at their nearest points: the highest record of serial 0 has
  // to stay below the range, and the emptiest one of serial 2 above it.
  EXPECT_LT(compare_keys(t.key(sordat, {"     0", "ZZZZZZZZZ", "", "99991231"}), lower), 0);
  EXPECT_GT(compare_keys(t.key(sordat, {"     2", "", "", ""}), upper), 0);
}

TEST(key_builder, a_short_value_in_capitals_seeks_the_first_text_at_or_after_it) {
  layout t({C("cikknev", 40)});
  key_builder b = t.builder({{"cikknev"}});
  const std::vector<std::string> names = {"Iszapkezelés", "Kád", "Kádfürdő", "Kádfürdő szénsavas",
                                          "Kagyló", "Masszázs"};
  std::vector<key_bytes> keys;
  for (const auto& n : names) keys.push_back(t.key(b, {n}));
  // Gives the index of the first key not below k, as a seek in an index would, or 6, the number of
  // keys, when there is none. It relies on the names being listed in key order.
  auto first_at_or_after = [&](const key_bytes& k) {
    return std::find_if(keys.begin(), keys.end(), [&](const key_bytes& x) { return compare_keys(x, k) >= 0; }) -
           keys.begin();
  };
  key_bytes lower, upper;
  b.search_key("KÁD", key_bound::lower, lower);
  b.search_key("KÁD", key_bound::upper, upper);
  EXPECT_EQ(first_at_or_after(lower), 1);  // "Kád": equal at secondary strength
  EXPECT_EQ(first_at_or_after(upper), 4);  // past "Kádfürdő szénsavas"
  // One more letter moves the lower bound past "Kád" at index 1 to "Kádfürdő" at index 2.
  b.search_key("KÁDF", key_bound::lower, lower);
  EXPECT_EQ(first_at_or_after(lower), 2);
  // An empty value begins every text, so its lower bound stands before the first key and its upper
  // bound after the last.
  b.search_key("", key_bound::lower, lower);
  EXPECT_EQ(first_at_or_after(lower), 0);
  b.search_key("", key_bound::upper, upper);
  EXPECT_EQ(first_at_or_after(upper), 6);
}

TEST(key_builder, mixed_compound_keys_order_part_by_part) {
  layout t({C("cikk", 9), N("ksor", 3, 0), D("kdat"), L("folytat")});
  struct tagcase {
    std::vector<key_part> parts;
    std::vector<std::vector<std::string>> ascending;  // cikk, ksor, kdat, folytat
  };
  // In the first case ("A", 10) comes before ("AB", 1), so the end of a text part must weigh less
  // than a further letter, whatever number follows. In the second the blank number equals 0, which
  // leaves "A" and "B" to decide. In the last two an empty date comes before any other, and false
  // before true.
  const std::vector<tagcase> cases = {
      {{{"cikk"}, {"ksor"}}, {{"A", "-5"}, {"A", "2"}, {"A", "10"}, {"AB", "1"}, {"B", "-100"}}},
      {{{"ksor"}, {"cikk"}}, {{"Z", "-5"}, {"A", ""}, {"B", "0"}, {"", "1"}, {"A", "1"}, {"A", "2"}}},
      {{{"kdat"}, {"cikk"}},
       {{"Z", "", ""}, {"A", "", "19990101"}, {"B", "", "19990101"}, {"A", "", "20240101"}}},
      {{{"folytat"}, {"kdat"}}, {{"", "", "20240101", "F"}, {"", "", "", "T"}, {"", "", "20240101", "T"}}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The checks sit in a shared helper, so the trace is what tells which case failed.
    SCOPED_TRACE(i);
    key_builder b = t.builder(cases[i].parts);
    std::vector<std::string> names;
    std::vector<key_bytes> keys;
    for (const auto& r : cases[i].ascending) {
      std::string n;
      for (const auto& v : r) n += v + "|";
      names.push_back(n);
      keys.push_back(t.key(b, r));
    }
    expect_sorted_order(names, keys);
  }
}

TEST(key_builder, search_values_for_numbers_dates_and_logicals_match_record_keys) {
  layout t({N("sor", 10, 0), D("kdat"), L("folytat"), C("cikk", 9), N("far", 12, 2)});
  key_builder sor = t.builder({{"sor"}});
  key_builder mixed = t.builder({{"kdat"}, {"folytat"}, {"cikk"}, {"far"}});
  key_bytes k;
  key_value v = key_value::number(Decimal(42));
  sor.search_key(std::span(&v, 1), key_bound::lower, k);
  EXPECT_EQ(k, t.key(sor, {"42"}));

  // The values follow the order of the tag's parts, not of the fields. Decimal counts in
  // millionths, so 12'500'000 units are 12.50.
  std::vector<key_value> all = {key_value::date(*Date::from_ymd(2024, 3, 1)), key_value::logical(true),
                                key_value::text("ABC"), key_value::number(Decimal::from_units(12'500'000))};
  mixed.search_key(all, key_bound::lower, k);
  EXPECT_EQ(k, t.key(mixed, {"", "20240301", "T", "abc", "12.50"}));
  // Leading values only: a prefix of the record's key, and the upper bound
  // lies above it.
  key_bytes lower, upper;
  mixed.search_key(std::span(all).first(2), key_bound::lower, lower);
  mixed.search_key(std::span(all).first(2), key_bound::upper, upper);
  key_bytes full = t.key(mixed, {"", "20240301", "T", "ZZZ", "99999.99"});
  // Comparing just the first lower.size() bytes shows that the bound is a true prefix of the
  // record's key, so a seek with fewer values than parts finds the start of the group.
  EXPECT_EQ(compare_keys(full.span().first(lower.size()), lower), 0);
  EXPECT_LT(compare_keys(full, upper), 0);
  // The next day with false and empty fields is the lowest key after the group of 1 March with
  // true, and it must already lie beyond the upper bound.
  EXPECT_GT(compare_keys(t.key(mixed, {"", "20240302", "F", "", ""}), upper), 0);
}

TEST(key_builder, code_page_852_tables_give_the_same_keys) {
  layout t1250({C("nev", 20)}, code_page::cp1250), t852({C("nev", 20)}, code_page::cp852);
  key_builder b1250 = t1250.builder({{"nev"}}), b852 = t852.builder({{"nev"}});
  for (const std::string n : {"Ödön", "Őrség", "Szüts Ágnes", "Zsófia"}) {
    // The stored bytes have to differ, or equal keys would prove nothing. Ö, for one, is D6 in
    // cp1250 and 99 in cp852.
    EXPECT_NE(t1250.record(std::vector<std::string>{n}), t852.record(std::vector<std::string>{n}));
    EXPECT_EQ(t1250.key(b1250, {n}), t852.key(b852, {n})) << n;
  }
}

TEST(key_builder, long_keys_are_cut_the_same_way_everywhere) {
  layout t({C("muvelet", 254)});
  key_builder b = t.builder({{"muvelet"}});
  // The two texts differ only in their 246th letter, which lies beyond the part that fits into a
  // key.
  std::string long_a(245, 'x'), long_b(245, 'x');
  long_a += "a";
  long_b += "b";
  key_bytes ka = t.key(b, {long_a}), kb = t.key(b, {long_b});
  EXPECT_EQ(ka.size(), max_key_bytes);
  EXPECT_TRUE(ka.cut());
  // Equal keys therefore do not prove equal texts once a key is cut, and cut() is how a caller can
  // tell.
  EXPECT_EQ(ka, kb);
  key_bytes typed;
  // The search value is cut at the same point as the record's text, so a long value still finds
  // its record.
  b.search_key(long_a, key_bound::lower, typed);
  EXPECT_EQ(typed, ka);
}

TEST(key_builder, rejects_layouts_and_values_that_cannot_make_a_key) {
  // The slots are written by hand because they include a memo field, which cannot be a key part.
  // The last field starts at 20 and is 3 wide, which gives the 23 bytes checked below.
  std::vector<field_slot> fields = {{C("cikk", 9), 1},
                                    {{"memo", field_type::memo, 10, 0}, 10},
                                    {N("ksor", 3, 0), 20}};
  auto make = [&](std::vector<key_part> parts) {
    return key_builder(fields, code_page::cp1250, tag_def{"t", std::move(parts), false});
  };
  // The constructor refuses, in turn, an unknown field, a memo field, the date form on a text
  // field and a tag without parts, so a bad tag fails before any record is read.
  EXPECT_THROW(make({{"nincs"}}), std::invalid_argument);
  EXPECT_THROW(make({{"memo"}}), std::invalid_argument);
  EXPECT_THROW(make({{"cikk", key_form::date_text}}), std::invalid_argument);
  EXPECT_THROW(make({}), std::invalid_argument);

  key_builder b = make({{"CIKK"}, {"ksor"}});  // field names without letter case
  EXPECT_EQ(b.record_size(), 23u);
  key_bytes k;
  // With 10 bytes the record ends before ksor at offset 20, so it must be refused rather than read
  // past its end.
  std::string short_record(10, ' ');
  EXPECT_THROW(b.record_key(std::as_bytes(std::span(short_record.data(), short_record.size())), k),
               std::invalid_argument);
  // The first part is text, so a number cannot stand for it. The next list fails for its length:
  // three values for two parts.
  std::vector<key_value> wrong = {key_value::number(Decimal(1))};
  EXPECT_THROW(b.search_key(wrong, key_bound::lower, k), std::invalid_argument);
  std::vector<key_value> too_many = {key_value::text("A"), key_value::number(Decimal(1)), key_value::number(Decimal(2))};
  EXPECT_THROW(b.search_key(too_many, key_bound::lower, k), std::invalid_argument);
}

}  // namespace
}  // namespace balnex::store
