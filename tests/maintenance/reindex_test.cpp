// The reindexing: every tag of the list rebuilt in its order with its
// table's record count, cikkek keeping tags of its own, the others ending
// with exactly their tags, the optional diagnosis list, and a table in use
// stopping it with the tables before it done.
#include "maintenance/reindex/reindex_run.h"

#include <gtest/gtest.h>

#include "maintenance/template/installation_template.h"
#include "maintenance_fixture.h"
#include "routines/scripted_message_box.h"
#include "store/index/tag_consistency.h"
#include "store/table/schema.h"

namespace balnex::maintenance::testing {
namespace {

// Opens the table without naming any tags, so the names come from the index file and not from the
// schema. Sorting lets callers compare without regard to the order in the file.
std::vector<std::string> tag_names(const fs::path& table) {
  store::tagged_table t(store::posix_vfs(), table, {});
  std::vector<std::string> names;
  for (std::size_t i = 0; i < t.tag_count(); ++i) names.push_back(t.tag(i).name);
  std::sort(names.begin(), names.end());
  return names;
}

// The member order matters: s opens a folder of inst, and being declared later it is closed before
// inst goes away.
struct reindex_rig {
  std::vector<reindex_row> run(bool vanbno = false) {
    std::vector<reindex_row> rows;
    // Planned anew at each run, so files a test removed or added beforehand are taken into
    // account.
    const auto plan = reindex_plan(s.container(), inst.program(), vanbno);
    // Rows are collected as they are reported, so a run that stops halfway still returns those of
    // the finished tables.
    outcome = run_reindex({s.areas(), mb, [&](const reindex_row& r) { rows.push_back(r); }}, plan);
    return rows;
  }
  installation inst;
  session s{inst.code_folder()};
  scripted_message_box mb;
  // Starts as stopped, so that a test can see done only if run_reindex returned it.
  reindex_outcome outcome = reindex_outcome::stopped;
};

std::vector<std::string> listed(const std::vector<reindex_row>& rows) {
  std::vector<std::string> out;
  for (const reindex_row& r : rows) out.push_back(r.table + "." + r.tag);
  return out;
}

// Checks the result three ways: the rows reported, the tags found in the index files, and seeks
// that must land on the right record.
TEST(reindex, a_deleted_index_file_is_rebuilt_and_seeks_find_the_right_records_again) {
  reindex_rig r;
  r.s.add_prescription(77, ymd(2024, 10, 1));
  r.s.with_table("forg", [](store::cursor& c) {
    c.go_top();
    c.delete_record();  // counted all the same
  });
  // Brings the new and the deleted record into the table file before its index is taken away.
  r.s.checkpoint();
  std::uint32_t with_deleted = 0;
  r.s.with_table("forg", [&](store::cursor& c) { with_deleted = c.count_with_deleted(); });
  fs::remove(r.inst.code_folder() / "forg.cdx");

  const std::vector<reindex_row> rows = r.run();
  ASSERT_EQ(r.outcome, reindex_outcome::done);
  // The order counts here, both of the tables and of the tags within a table; the test of a table
  // in use relies on forghely coming right after forgdat.
  EXPECT_EQ(listed(rows),
            (std::vector<std::string>{"cikkek.cikk", "cikkek.cikknev", "forg.sorszam", "forg.datum",
                                      "forg.orvos", "forg.taj", "forgdat.sorszam",
                                      "forgdat.sorcikk", "forgdat.sordat", "forghely.forghely",
                                      "forghely.forgnev", "forgtet.sorszam", "forgtet.sorcikk",
                                      "xtbforg.venyaz", "oep.cikk", "oep.cikknev"}));
  // forg has four tags, hence four rows, and each must give the full count including the deleted
  // record.
  for (const reindex_row& row : rows) {
    if (row.table == "forg") {
      EXPECT_EQ(row.records, with_deleted);
    }
  }
  EXPECT_EQ(r.mb.texts(), std::vector<std::string>{"Állományok indexelése elkészült !"});
  EXPECT_EQ(r.mb.messages()[0].icon, mb_icon::exclamation);

  // Every listed table has exactly its tags, fitting its records.
  for (const char* t : {"forg", "forgdat", "forghely", "forgtet", "xtbforg"}) {
    SCOPED_TRACE(t);
    std::vector<std::string> wanted;
    for (const store::tag_def& d : store::table_definition(t).tags) wanted.push_back(d.name);
    std::sort(wanted.begin(), wanted.end());
    // Equality of the sorted lists catches a leftover tag as well as a missing one.
    EXPECT_EQ(tag_names(r.inst.code_folder() / (std::string(t) + ".dbf")), wanted);
    store::table_options read_only;
    read_only.mode = store::open_mode::read_only;
    store::tagged_table table(store::posix_vfs(), r.inst.code_folder() / (std::string(t) + ".dbf"),
                              store::table_definition(t).tags, read_only);
    // Opening with the schema's tags can itself rebuild an index that does not fit. No value here
    // means the file left by the run was accepted as it stood, so the check below judges the run's
    // work and not a repair made on opening.
    EXPECT_FALSE(table.index_was_rebuilt().has_value());
    EXPECT_TRUE(store::check_tags_against_table(table).ok);
  }
  // Seeks through the rebuilt tags.
  store::work_area& forg = r.s.areas().open({"forg", "forg", "sorszam"});
  EXPECT_TRUE(forg.pointer().seek(serial(77)));
  EXPECT_EQ(forg.pointer().date("datum"), ymd(2024, 10, 1));
  // Same work area, other tag: the record must be found by its date as well as by its serial.
  forg.pointer().set_order("datum");
  EXPECT_TRUE(forg.pointer().seek({store::key_value::date(ymd(2024, 10, 1))}));
  EXPECT_EQ(forg.pointer().record().raw("sorszam"), serial(77));
}

// Gives both tables one tag outside their schema, then shows that the run treats them differently:
// kisz survives in cikkek, nev disappears from forghely.
TEST(reindex, cikkek_keeps_a_tag_of_its_own_and_the_others_lose_theirs) {
  reindex_rig r;
  const store::tag_def extra{"kisz", {{"kisz"}}, false};
  for (const char* t : {"cikkek", "forghely"}) {
    const store::tag_def own =
        std::string(t) == "cikkek" ? extra : store::tag_def{"nev", {{"forgnev"}}, false};
    // Lives for one turn of the loop only, so neither table is still open when the run starts.
    store::tagged_table table(store::posix_vfs(), r.inst.code_folder() / (std::string(t) + ".dbf"),
                              store::table_definition(t).tags);
    // keep_others adds the one tag beside the existing ones, so the run meets an index holding
    // both kinds.
    table.rebuild_tags(std::span(&own, 1), store::rebuild_mode::keep_others);
  }
  r.run();
  ASSERT_EQ(r.outcome, reindex_outcome::done);
  EXPECT_EQ(tag_names(r.inst.code_folder() / "cikkek.dbf"),
            (std::vector<std::string>{"cikk", "cikknev", "kisz"}));
  EXPECT_EQ(tag_names(r.inst.code_folder() / "forghely.dbf"),
            (std::vector<std::string>{"forghely", "forgnev"}));
}

TEST(reindex, the_diagnosis_list_only_when_it_is_there) {
  reindex_rig r;
  write_sample_bnotorzs(r.inst.program() / "data");
  // The sample file stays in place for both runs, so the flag alone decides: with true bnotorzs
  // comes last, with false the list ends at oep as usual.
  EXPECT_EQ(r.run(true).back().table, "bnotorzs");
  EXPECT_EQ(r.run(false).back().table, "oep");
}

TEST(reindex, without_xtbforg_it_is_left_out) {
  reindex_rig r;
  // Removed before run() makes its plan; the missing table must neither appear in the rows nor
  // keep the outcome from being done.
  fs::remove(r.inst.code_folder() / "xtbforg.dbf");
  fs::remove(r.inst.code_folder() / "xtbforg.cdx");
  for (const reindex_row& row : r.run()) EXPECT_NE(row.table, "xtbforg");
  EXPECT_EQ(r.outcome, reindex_outcome::done);
}

TEST(reindex, a_table_in_use_stops_it_and_the_tables_before_keep_their_new_tags) {
  reindex_rig r;
  // A second session with its own container and work areas stands in for another copy of the
  // program; it holds forghely open until the test ends.
  session other(r.inst.code_folder());
  other.areas().open({"forghely", "busy"});
  // With the file gone beforehand, finding it again at the end proves that forg was rebuilt before
  // the stop.
  fs::remove(r.inst.code_folder() / "forg.cdx");
  const std::vector<reindex_row> rows = r.run();
  EXPECT_EQ(r.outcome, reindex_outcome::stopped);
  // forgdat is the table just before forghely in the order, so nothing of the busy table or of
  // those after it was reported.
  EXPECT_EQ(rows.back().table, "forgdat");
  // The in-use message is the only one; the closing message of a finished run must not appear.
  ASSERT_EQ(r.mb.messages().size(), 1u);
  EXPECT_EQ(r.mb.messages()[0].text,
            reindex_in_use_message((r.inst.code_folder() / "forghely.dbf").string()).text);
  EXPECT_TRUE(fs::exists(r.inst.code_folder() / "forg.cdx"));
}

}  // namespace
}  // namespace balnex::maintenance::testing
