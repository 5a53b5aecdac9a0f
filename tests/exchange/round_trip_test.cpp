// A round trip: prescriptions exported at one installation onto a drive
// (a letter of the drive map pointing at a temporary folder) and imported
// at another, whose own prescriptions go on untouched.
#include <gtest/gtest.h>

#include "exchange/exchange_drives.h"
#include "exchange/exchange_medium.h"
#include "exchange/export_rules.h"
#include "exchange/import_rules.h"
#include "exchange_site.h"
#include "platform/drive_table.h"
#include "routines/scripted_message_box.h"
#include "support/temp_folder.h"

namespace balnex::exchange {
namespace {

using testing::exchange_site;
using testing::serial;
using testing::ymd;

// Every field of the visible rows but the two serials, in record order.
std::vector<std::string> contents(store::tagged_table& t) {
  std::vector<std::string> out;
  // Record numbers start at 1 and the count takes in deleted rows, so the loop has to reach the
  // last number and skip the deleted ones itself.
  for (std::uint32_t r = 1; r <= t.record_count_with_deleted(); ++r) {
    if (t.is_deleted(r)) continue;
    const store::record_view v = t.record(r);
    std::string row;
    for (std::size_t f = 0; f < t.fields().size(); ++f) {
      const std::string& name = t.fields()[f].def.name;
      // The import gives prescriptions new serials, so rows that carried these two fields could
      // not match between sender and receiver.
      if (name == "SORSZAM" || name == "RCPSOR") continue;
      // Each field goes in with its name, so a failed comparison shows which field differs.
      row += name + "=" + std::string(v.raw(f)) + ";";
    }
    out.push_back(row);
  }
  return out;
}

TEST(exchange_round_trip, PrescriptionsOfADayTravelWholeToAnotherInstallationUnderNewSerials) {
  balnex::testing::temp_folder root;
  const Date day = ymd(2024, 6, 3);
  platform::drive_table drives;
  drives.set('C', {platform::drive_kind::fixed, root.folder("c")});
  drives.set('E', {platform::drive_kind::removable, root.folder("stick")});

  exchange_site sender(root / "sender");
  // Each of the two prescriptions gets two items and three occasions: two for the first item,
  // whose quantity is 2, and one for the second.
  for (int s : {31, 32}) {
    sender.add_prescription({s, day, "1000000000000000" + std::to_string(s)});
    sender.add_item(s, "101010101", 2);
    sender.add_item(s, "202020202", 1);
    for (int k : {1, 2}) sender.add_occasion(s, "101010101", k);
    sender.add_occasion(s, "202020202", 1);
  }
  // A prescription of the next day, which the export must leave out. It has an item but no
  // occasion, which decides what is dropped from the expected rows further down.
  sender.add_prescription({33, ymd(2024, 6, 4), "100000000000000033"});
  sender.add_item(33, "101010101");

  // The export window's way: the drive list, the date, the drive, OK.
  const std::string drvout = preset_drive(exchange_drive_rows(drives));
  // C: is fixed and E: is removable, and the removable one is expected to be preselected.
  ASSERT_EQ(drvout, "E:");
  export_tables out{sender.table("forg"), sender.table("forgtet"), sender.table("forgdat")};
  const date_verdict verdict = check_export_date(out, day);
  // Stops the test here if the date is refused, because the range is dereferenced when the medium
  // is written.
  ASSERT_TRUE(verdict.range);
  scripted_message_box sender_box;
  ASSERT_TRUE(check_export_drive(drives, sender_box, drive_letter(drvout)));
  write_medium(sender.areas().files(), out, *verdict.range, *drives.root('E'));
  // The export date is stored in the sender's company table by a separate call, made once the
  // medium has been written.
  store_company_date(sender.table("ceg"), "kidat", day);
  EXPECT_EQ(sender.company_date("kidat"), day);

  exchange_site receiver(root / "receiver");
  // The receiver's own prescription holds serial 500, so the two imported ones are expected as 501
  // and 502.
  receiver.add_prescription({500, ymd(2024, 6, 1), "100000000000000500"});
  receiver.add_item(500, "101010101");
  // Taken before the import, so that the receiver's own item can be compared with its state
  // afterwards.
  const std::vector<std::string> own_items = contents(receiver.table("forgtet"));
  scripted_message_box box;
  ASSERT_EQ(check_import_drive(drives, box, drvout), drive_state::ready);
  const import_result r =
      run_import(receiver.areas(), {*drives.root('E'), receiver.akfog(), receiver.company_date("bedat")},
                 box, silent_import_progress());
  ASSERT_EQ(r.outcome, import_outcome::done);
  EXPECT_EQ(box.texts(), std::vector<std::string>{"Sikeres feldolgozás !"});

  // The middle column holds the sender's serial, 31 or 32, and is blank for the receiver's own
  // prescription.
  EXPECT_EQ(receiver.prescriptions(),
            (std::vector<std::string>{serial(500) + "|      |100000000000000500",
                                      serial(501) + "|    31|100000000000000031",
                                      serial(502) + "|    32|100000000000000032"}));
  // Every other field arrives as it left.
  std::vector<std::string> sent = contents(sender.table("forg"));
  sent.pop_back();  // 33, of another day
  std::vector<std::string> got = contents(receiver.table("forg"));
  // The first row is the receiver's own prescription 500, which the sender does not have.
  got.erase(got.begin());
  EXPECT_EQ(got, sent);
  for (std::string_view alias : {"forgtet", "forgdat"}) {
    std::vector<std::string> sent_rows = contents(sender.table(alias));
    std::vector<std::string> got_rows = contents(receiver.table(alias));
    if (alias == "forgtet") {
      sent_rows.pop_back();  // 33's item
      ASSERT_EQ(got_rows.front(), own_items.front());
    }
    // One own item precedes the imported ones in forgtet. The receiver had no occasions, so
    // nothing is cut from forgdat.
    got_rows.erase(got_rows.begin(), got_rows.begin() + (alias == "forgtet" ? 1 : 0));
    EXPECT_EQ(got_rows, sent_rows) << alias;
  }
  // Three occasions under each new serial show that the link to the prescription was rewritten in
  // the dependent rows too.
  EXPECT_EQ(receiver.serials("forgdat"),
            (std::vector<std::string>{serial(501), serial(501), serial(501), serial(502),
                                      serial(502), serial(502)}));
  EXPECT_EQ(receiver.company_date("bedat"), day);
  // The receiver's tags follow the new rows.
  store::cursor by_serial(receiver.table("forgtet"));
  // The key of this order is the serial followed by the article code, so the seek succeeds only if
  // the index holds the imported item under its new serial 502.
  by_serial.set_order("sorcikk");
  EXPECT_TRUE(by_serial.seek(serial(502) + "202020202"));
}

}  // namespace
}  // namespace balnex::exchange
