/*
 * Builds the folders a start-up test works on and runs the start-up sequence over them with
 * doubles for clock, drives, boxes, windows and containers. Tables are written by the store engine
 * from its own definitions; an older layout is made by dropping or narrowing fields before the
 * table is created. A test first fills a program_folder, then passes it to a startup_rig, which
 * keeps a reference to it, and calls run. The rig's recorders can be read afterwards.
 */
#include "startup_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "routines/codepage.h"
#include "routines/scrambler.h"
#include "store/table/schema.h"
#include "store/table/table.h"

namespace balnex::testing {

namespace fs = std::filesystem;

// Only for dates that exist: the result of from_ymd is dereferenced without a check.
Date ymd(int y, int m, int d) { return *Date::from_ymd(y, m, d); }

namespace {

store::table create(const fs::path& folder, const std::string& name,
                    const std::vector<store::field_def>& fields) {
  return store::table::create(store::posix_vfs(), folder / (name + ".dbf"), fields);
}

store::table create_defined(const fs::path& folder, const std::string& name) {
  return create(folder, name, store::table_definition(name).fields);
}

// Right-aligned in six characters, so 7 becomes five blanks and "7". n may have at most six
// digits; with more, the unsigned subtraction would wrap round to a huge length.
std::string serial(int n) {
  std::string s = std::to_string(n);
  return std::string(6 - s.size(), ' ') + s;
}

}  // namespace

program_folder::program_folder() { fs::create_directories(path() / "data"); }

void program_folder::make_balnex(const std::string& aktdir, Date tb400dat, bool without_tb400dat) {
  std::vector<store::field_def> fields = store::table_definition("balnex").fields;
  // Relies on tb400dat being the last field of the definition. The row below must then leave it
  // out too, as the table has no such column.
  if (without_tb400dat) fields.pop_back();
  auto t = create(path(), "balnex", fields);
  auto row = t.new_record();
  row.set_text("aktdir", aktdir);
  if (!without_tb400dat) row.set_date("tb400dat", tb400dat);
  t.append(row);
}

fs::path program_folder::make_current_folder(const std::string& name, const code_company& company,
                                             int prescriptions) {
  const fs::path folder = path() / name;
  fs::create_directories(folder);
  make_ceg(folder, company, true);
  make_current_tables(folder, prescriptions);
  return folder;
}

void program_folder::write_file(const std::string& name, const std::string& bytes) const {
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before a program is started on it. Binary mode keeps CR and LF as given.
  std::ofstream(path() / name, std::ios::binary) << bytes;
}

std::string program_folder::read_file(const std::string& name) const {
  // A missing file reads as an empty string, so a test that has to tell the two apart must check
  // for existence.
  std::ifstream in(path() / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void make_ceg(const fs::path& folder, const code_company& company, bool with_besor) {
  std::vector<store::field_def> fields = store::table_definition("ceg").fields;
  if (!with_besor) {
    // The older layout also kept the e-report password plain, in 20 characters.
    fields.pop_back();
    for (auto& f : fields)
      if (f.name == "ejelpass") f.width = 20;
  }
  auto t = create(folder, "ceg", fields);
  auto row = t.new_record();
  // Scrambled values go in as raw bytes, since set_text is meant for readable text.
  row.set_raw("gyfnev", CRYPT_text(company.name));
  row.set_text("varos", company.town);
  row.set_raw("tbkod", CRYPT_text(company.code));
  row.set_date("tbzar", company.tbzar);
  row.set_text("ejelnev", company.ejelnev);
  if (!with_besor) row.set_text("ejelpass", "titok");
  t.append(row);
}

void make_current_tables(const fs::path& folder, int prescriptions) {
  auto cikkek = create_defined(folder, "cikkek");
  for (const char* code : {"111111110", "222222220"}) {
    auto row = cikkek.new_record();
    row.set_text("cikk", code);
    row.set_number("far", Decimal(1000));
    cikkek.append(row);
  }
  // Left empty; only the table has to exist.
  create_defined(folder, "forghely");
  auto forg = create_defined(folder, "forg");
  auto forgtet = create_defined(folder, "forgtet");
  auto forgdat = create_defined(folder, "forgdat");
  // The default of two prescriptions gives 2 records in forg, 4 in forgtet and 12 in forgdat; 0
  // leaves all three empty. The serial and the service code link the tables, and the three
  // occasions agree with the menny of 3.
  for (int p = 1; p <= prescriptions; ++p) {
    auto head = forg.new_record();
    head.set_text("sorszam", serial(p));
    forg.append(head);
    for (const char* code : {"111111110", "222222220"}) {
      auto item = forgtet.new_record();
      item.set_text("sorszam", serial(p));
      item.set_text("cikk", code);
      item.set_number("menny", Decimal(3));
      forgtet.append(item);
      for (int k = 1; k <= 3; ++k) {
        auto occasion = forgdat.new_record();
        occasion.set_text("sorszam", serial(p));
        occasion.set_text("cikk", code);
        occasion.set_number("ksor", Decimal(k));
        forgdat.append(occasion);
      }
    }
  }
}

void recording_ui::open_form(std::string_view name) {
  // Recorded before the callback runs, so on_form already finds its own form in the list.
  forms.emplace_back(name);
  if (on_form) on_form(name);
}

startup_rig::startup_rig(const program_folder& f, Date today) : folder(f), clock(today) {
  // Drive C points into the temporary folder, so a path on C: cannot reach the real machine. The
  // folder c_drive itself is not created here.
  drives.set('C', {platform::drive_kind::fixed, folder.path() / "c_drive"});
}

// The services refer to the rig's own members, so the rig has to outlive whatever uses them.
startup_services startup_rig::services(bool developer_mode) {
  return {.program_folder = folder.path(),
          .files = files,
          .drives = drives,
          .clock = clock,
          .box = box,
          .ui = ui,
          .containers = containers,
          .developer_mode = developer_mode};
}

startup_end startup_rig::run(bool developer_mode) {
  // Kept as a member and not as a local, so what the sequence holds lasts beyond the run, as in a
  // program that is still open. env is not reset, so a second run on the same rig sees the values
  // left by the first.
  sequence = std::make_unique<startup_sequence>(env, services(developer_mode));
  return sequence->run();
}

}  // namespace balnex::testing
