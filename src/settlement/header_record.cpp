/*
 * Computes how many volumes a settlement takes and replaces the contents of the header table with
 * a single record built from the given values.
 */
#include "settlement/header_record.h"

#include "routines/decimal.h"
#include "routines/text_routines.h"
#include "settlement/fund_file_format.h"
#include "store/table/table.h"

namespace balnex::settlement {

int volume_count(std::size_t records, bool diskette_in_a) {
  if (!diskette_in_a || records == 0) return 1;
  // Adding one less than the divisor rounds up: 3600 records give 1, 3601 give 2.
  return static_cast<int>((records + records_per_diskette - 1) / records_per_diskette);
}

void make_header_record(store::table& tbfej, const header_values& v) {
  // Emptied first, so that a repeated run does not add a second header.
  tbfej.zap();
  store::record_buffer r = tbfej.new_record();
  r.set_text("OEPHIT", v.oepver);
  r.set_text("SWVERZIO", v.swver);
  r.set_text("MEGYEKOD", v.tbkod.substr(0, 2));
  // "123456" splits into "12" and "3456". The size test matters because substr throws when its
  // start lies past the end.
  r.set_text("ELSZKOD", v.tbkod.size() > 2 ? v.tbkod.substr(2, 4) : "");
  r.set_text("FLOPPYDB", STRZERO(Decimal{v.volumes}, 2));
  r.set_text("RECDB", STRZERO(Decimal::from_integer(static_cast<std::int64_t>(v.records)), 6));
  r.set_text("DATUM1", v.datum1.to_yyyymmdd());
  r.set_text("DATUM2", v.datum2.to_yyyymmdd());
  r.set_text("BIZSORSZ", STRZERO(Decimal::from_integer(v.tbsorsz), 10));
  r.set_text("AFAKOR", v.afakor);
  tbfej.append(r);
}

}  // namespace balnex::settlement
