// The console language's parser: every kind of command, conditions with
// their precedence, and the messages of lines it refuses.
#include "maintenance/console/console_command.h"

#include <gtest/gtest.h>

namespace balnex::maintenance::console {
namespace {

TEST(console_parser, parses_every_kind_of_command) {
  struct row {
    const char* line;
    verb what;
    const char* table;
  };
  const row rows[] = {
      {"sugo", verb::help, ""},
      {"HELP", verb::help, ""},
      {"structure forg", verb::structure, "forg"},
      {"COUNT forg FOR menny > 2", verb::count, "forg"},
      {"list cikkek", verb::list, "cikkek"},
      {"replace cikkek cikknev WITH 'Iszapkezelés' FOR cikk = 'X1'", verb::replace, "cikkek"},
      {"DELETE forg FOR fdat < {2024.01.01}", verb::delete_, "forg"},
      {"RECALL forg", verb::recall, "forg"},
      {"PACK forg", verb::pack, "forg"},
      {"REINDEX forg", verb::reindex, "forg"},
      {"ADD COLUMN cikkek megj C 20", verb::add_column, "cikkek"},
      {"WIDEN cikkek cikknev 60", verb::widen, "cikkek"},
      {"OPEN c128", verb::open_window, "c128"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    const parse_result p = parse_command(r.line);
    ASSERT_TRUE(p.parsed) << p.error;
    EXPECT_EQ(p.parsed->what, r.what);
    EXPECT_EQ(p.parsed->table, r.table);
  }
}

TEST(console_parser, reads_values_and_column_shapes) {
  const parse_result n = parse_command("ADD COLUMN forg osszeg N 12 2");
  ASSERT_TRUE(n.parsed);
  EXPECT_EQ(n.parsed->column_type, 'N');
  EXPECT_EQ(n.parsed->width, 12);
  EXPECT_EQ(n.parsed->decimals, 2);
  const parse_result d = parse_command("ADD COLUMN forg zdat D");
  ASSERT_TRUE(d.parsed);
  EXPECT_EQ(d.parsed->width, 8);

  const parse_result v = parse_command("REPLACE forg far WITH -12.50");
  ASSERT_TRUE(v.parsed);
  EXPECT_EQ(v.parsed->value.type, literal::kind::number);
  EXPECT_EQ(v.parsed->value.number, *Decimal::parse("-12.5"));
  const parse_result e = parse_command("REPLACE forg fdat WITH {}");
  ASSERT_TRUE(e.parsed);
  EXPECT_TRUE(e.parsed->value.date.empty());
  const parse_result l = parse_command("REPLACE forg jel WITH .t.");
  ASSERT_TRUE(l.parsed);
  EXPECT_TRUE(l.parsed->value.logical);
}

TEST(console_parser, and_binds_tighter_than_or_and_not_tightest) {
  const parse_result p = parse_command("COUNT t FOR a = 1 OR NOT b = 2 AND c = 3");
  ASSERT_TRUE(p.parsed) << p.error;
  const condition& c = *p.parsed->where;
  ASSERT_EQ(c.type, condition::kind::or_);
  EXPECT_EQ(c.left->field, "a");
  ASSERT_EQ(c.right->type, condition::kind::and_);
  ASSERT_EQ(c.right->left->type, condition::kind::not_);
  EXPECT_EQ(c.right->left->left->field, "b");
  EXPECT_EQ(c.right->right->field, "c");

  const parse_result q = parse_command("COUNT t FOR (a = 1 OR b <> 'x') AND c >= {2024.10.25}");
  ASSERT_TRUE(q.parsed) << q.error;
  EXPECT_EQ(q.parsed->where->type, condition::kind::and_);
  EXPECT_EQ(q.parsed->where->left->type, condition::kind::or_);
  EXPECT_EQ(q.parsed->where->left->right->op, compare_op::ne);
}

// Lines refused, each with the message the user sees. Paths, drive
// letters, ".." and shell characters never get past the tokenizer.
TEST(console_parser, refuses_with_a_message) {
  const std::pair<const char*, const char*> rows[] = {
      {"", "Üres parancs."},
      {"   ", "Üres parancs."},
      {"FORMAT c", "Ismeretlen parancs: FORMAT. A parancsok listája: SUGO."},
      {"RUN notepad", "Ismeretlen parancs: RUN. A parancsok listája: SUGO."},
      {"COUNT", "Hiányzik a(z) táblanév a(z) 6. helyen."},
      {"COUNT ../balnex", "Érvénytelen karakter a(z) 7. helyen: '.'."},
      {"COUNT ..", "Érvénytelen karakter a(z) 7. helyen: '.'."},
      {"COUNT /etc/passwd", "Érvénytelen karakter a(z) 7. helyen: '/'."},
      {"COUNT c:\\windows\\win", "Érvénytelen karakter a(z) 8. helyen: ':'."},
      {"COUNT data\\oep", "Érvénytelen karakter a(z) 11. helyen: '\\'."},
      {"COUNT forg; rm -rf /", "Érvénytelen karakter a(z) 11. helyen: ';'."},
      {"COUNT forg | sh", "Érvénytelen karakter a(z) 12. helyen: '|'."},
      {"COUNT $(touch x)", "Érvénytelen karakter a(z) 7. helyen: '$'."},
      {"COUNT `touch x`", "Érvénytelen karakter a(z) 7. helyen: '`'."},
      {"OPEN c128 & calc", "Érvénytelen karakter a(z) 11. helyen: '&'."},
      {"OPEN 'vkiment'", "Hiányzik a(z) ablaknév a(z) 6. helyen."},
      {"COUNT forg FOR", "Hiányzik a(z) mezőnév a(z) 15. helyen."},
      {"COUNT forg FOR a", "Összehasonlító jel kell (=, <>, <, <=, >, >=) a(z) 17. helyen."},
      {"COUNT forg FOR a = ", "Érték kell (szöveg, szám, {dátum}, .T. vagy .F.) a(z) 20. helyen."},
      {"COUNT forg FOR (a = 1", "Hiányzik a záró zárójel a(z) 22. helyen."},
      {"COUNT forg FOR a = 'x", "Lezáratlan szöveg a(z) 20. helyen."},
      {"COUNT forg FOR a = {2024.13.01}",
       "Hibás dátum a(z) 20. helyen: {2024.13.01} (éééé.hh.nn alakban kell)."},
      {"COUNT forg x", "Fölösleges szöveg a parancs végén a(z) 12. helyen."},
      {"REPLACE forg a 1", "WITH kell a(z) 16. helyen."},
      {"ADD COLUMN t m X 3", "Mezőtípus kell (C, N, D vagy L) a(z) 16. helyen."},
      {"ADD COLUMN t m C 300", "A(z) szélesség 1 és 254 között lehet, nem 300."},
      {"WIDEN t nagyonhosszumezo 5", "Túl hosszú mezőnév: nagyonhosszumezo (legfeljebb 10 betű)."},
      {"COUNT kádak", "Érvénytelen karakter a(z) 8. helyen: 'á'."},
  };
  for (const auto& [line, message] : rows) {
    SCOPED_TRACE(line);
    const parse_result p = parse_command(line);
    EXPECT_FALSE(p.parsed);
    EXPECT_EQ(p.error, message);
  }
}

}  // namespace
}  // namespace balnex::maintenance::console
