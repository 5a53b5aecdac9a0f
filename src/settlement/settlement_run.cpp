/*
 * Carries one settlement from the stored prescriptions to the written files. settle() opens the
 * tables and a run_pass walks each date range; take() leads one prescription through place
 * rewriting, the place filter, reading, checking and line building, and ends in either lines and
 * totals or a row of tbhiba. Counters, totals and errors gather in one run_outcome, which the pass
 * holds by reference. open_settlement() comes earlier, since it erases the work tables and yields
 * the proposal that settle() takes. The header record is made after the last line because it
 * carries the line count.
 */
#include "settlement/settlement_run.h"

#include <algorithm>

#include "routines/codepage.h"
#include "routines/scrambler.h"
#include "routines/text_routines.h"
#include "routines/utf8.h"
#include "settlement/header_record.h"
#include "settlement/prescription_reader.h"
#include "settlement/settlement_line.h"
#include "store/cursor/work_area.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::settlement {
namespace {

// A table the run reads under its own name: the one the window has open
// under that alias, or one opened for the run and closed after it.
class borrowed_area {
 public:
  borrowed_area(store::work_areas& areas, const std::string& name, const std::string& tag = {},
                store::share_mode mode = store::share_mode::shared)
      : areas_(areas), alias_(name) {
    // An area that is already open is used as it stands: `tag` and `mode` take effect only when
    // the area is opened here. A caller that needs exclusive use must therefore ask the area
    // itself, as pack_places() does.
    area_ = areas.find(alias_);
    if (!area_) {
      area_ = &areas.open({name, alias_, tag, mode});
      opened_ = true;
    }
  }
  ~borrowed_area() {
    // Closing an area that was merely found would take it away from the window. Copying is deleted
    // for a like reason: two copies would both close the alias.
    if (opened_) areas_.close(alias_);
  }
  borrowed_area(const borrowed_area&) = delete;
  borrowed_area& operator=(const borrowed_area&) = delete;

  store::work_area& operator*() { return *area_; }
  store::work_area* operator->() { return area_; }

 private:
  store::work_areas& areas_;
  std::string alias_;
  store::work_area* area_ = nullptr;
  bool opened_ = false;
};

// The field's blank fill is cut before decoding, so that it is not decoded as if it were text; the
// blanks around the decoded value go afterwards.
std::string plain(std::string_view scrambled) {
  return std::string(trim_both(DECRYPT_text(trim_right(scrambled))));
}

company_values read_company(store::work_areas& areas) {
  borrowed_area ceg(areas, "ceg");
  store::cursor c(ceg->table());
  company_values v;
  // An empty table is no error here: every value keeps its default.
  if (!c.go_top()) return v;
  const store::record_view r = c.record();
  v.tbkod = plain(r.raw("tbkod"));
  v.gyfnev = plain(r.raw("gyfnev"));
  v.tbdb = std::string(trim_both(r.text("tbdb")));
  v.afakor = std::string(trim_both(r.text("afakor")));
  v.tbzar = r.date("tbzar").value_or(Date{});
  v.tbsorsz = r.number("tbsorsz").value_or(Decimal{}).round_to_integer();
  v.tulnev = std::string(trim_both(r.text("tulnev")));
  v.address = std::string(trim_both(r.text("irsz"))) + " " +
              std::string(trim_both(r.text("varos"))) + ", " +
              std::string(trim_both(r.text("utca")));
  v.ejelnev = std::string(trim_both(r.text("ejelnev")));
  v.ejelpass = std::string(trim_right(r.raw("ejelpass")));
  return v;
}

// ftaj through forg's taj tag: the few rows of one patient are sought when
// a prescription reaches row 30, instead of listing a year's table at the
// start. The run changes no field ftaj holds, so the rows are the same.
class forg_cures final : public cure_register {
 public:
  forg_cures(store::tagged_table& forg, int year)
      : by_taj_(forg),
        year_(year),
        taj_(forg.field_index("taj")),
        orvos_(forg.field_index("orvos")),
        fdat_(forg.field_index("fdat")),
        bdat_(forg.field_index("bdat")),
        sorszam_(forg.field_index("sorszam")),
        korr_(forg.field_index("korr")),
        folytat_(forg.field_index("folytat")) {
    by_taj_.set_order("taj");
  }

  std::vector<cure_row> rows_of(std::string_view taj) override {
    std::vector<cure_row> out;
    const std::string sought(trim_right(taj));
    // A blank number would match every key as a prefix, so it gives no rows at all.
    if (sought.empty() || !by_taj_.seek(sought)) return out;
    for (; !by_taj_.eof(); by_taj_.skip()) {
      const store::record_view r = by_taj_.record();
      const std::string t = r.text_trimmed(taj_);
      if (!t.starts_with(sought)) break;  // past the keys that begin with it
      // A longer number is skipped without ending the walk. With "12" sought, a row "123" is
      // passed over here, while "13" ends the loop above. Rows with a filled korr or with folytat
      // set are left out as well.
      if (t != sought || !trim_both(r.text(korr_)).empty() || r.logical(folytat_)) continue;
      const std::optional<Date> bdat = r.date(bdat_);
      if (!bdat || bdat->empty() || bdat->year() != year_) continue;
      out.push_back({t, r.text_trimmed(orvos_), r.date(fdat_).value_or(Date{}), r.text(sorszam_)});
    }
    // The sort is stable, so rows with the same orvos stay in the order in which the tag gave
    // them.
    std::stable_sort(out.begin(), out.end(), [](const cure_row& a, const cure_row& b) {
      return a.orvos < b.orvos;
    });
    return out;
  }

 private:
  store::cursor by_taj_;
  int year_;
  std::size_t taj_, orvos_, fdat_, bdat_, sorszam_, korr_, folytat_;
};

// Packs the dispensing places when the table can be had for exclusive
// use (another desk may have it open: then its deleted rows wait for the
// next run) and returns telepsz.
int pack_places(store::work_areas& areas) {
  std::optional<borrowed_area> places;
  try {
    // When the constructor throws, the optional stays empty and there is nothing to close, so the
    // shared attempt below starts afresh. If that one fails too, its exception leaves the function
    // and ends the run.
    places.emplace(areas, "forghely", "forghely", store::share_mode::exclusive);
  } catch (const store::store_error&) {
    places.emplace(areas, "forghely", "forghely");
  }
  // Asked of the area rather than inferred from the attempt that succeeded, because the first one
  // may have found an area that was already open in shared mode.
  if ((*places)->exclusive()) (*places)->pack();
  const int count = static_cast<int>((*places)->table().record_count());
  // One less than the records, but not below zero: 5 records give 4, while 1 or 0 give 0.
  return count > 0 ? count - 1 : 0;
}

// "3" followed by the last three characters; "" when the code stays.
std::string rewritten_place(std::string_view code) {
  const std::string_view c = trim_right(code);
  if (c.empty() || c.front() == '3') return {};
  // Counted in characters, not bytes, so an accented letter is not split. "12345" becomes "3345"
  // and the short "12" becomes "312". The result begins with "3", so a later run leaves it alone.
  const std::size_t n = utf8_length(c);
  return "3" + std::string(utf8_substr(c, n > 3 ? n - 3 : 0));
}

class run_pass {
 public:
  run_pass(const run_proposal& proposal, const run_inputs& in, const run_setup& setup,
           const run_services& with, store::work_area& forg, store::tagged_table& forgtet,
           store::tagged_table& forgdat, work_tables& tables, run_outcome& out)
      : in_(in),
        with_(with),
        forg_(forg),
        reader_(forgtet, forgdat),
        cures_(forg.table(), in.datum1.year()),
        tables_(tables),
        lines_(tables.tbforg),
        out_(out),
        place_field_(forg.table().field_index("forghely")),
        datum_field_(forg.table().field_index("datum")) {
    context_.datum1 = in.datum1;
    context_.datum2 = in.datum2;
    context_.csoportos = setup.csoportos;
    context_.bno_check = setup.vanbno && in.bnoellen;
    // The callback captures `this` and reads bdat_ when it is called, not now. A run_pass must
    // therefore stay where it was constructed, and take() must set bdat_ before it calls ellen1().
    if (context_.bno_check)
      context_.bno_known = [&areas = with.areas, this](std::string_view bno) {
        return store::BNOPAROS(areas, bno, bdat_);
      };
    line_context_ = {proposal.company.tbkod, in.datum1, in.datum2, setup.pecset6,
                     proposal.company.afakor};
  }

  // The prescriptions whose record date lies in [from, to], in date order
  // and, within a day, in stored order.
  void take_range(Date from, Date to) {
    store::cursor by_date(forg_.table());
    by_date.set_order("datum");
    for (by_date.seek_at_or_after({store::key_value::date(from)}); !by_date.eof();
         by_date.skip()) {
      // A row for which date() gives no value does not end the walk and is taken like the others;
      // only a date after `to` ends it, which is right because the tag runs in date order.
      const std::optional<Date> datum = by_date.record().date(datum_field_);
      if (datum && *datum > to) break;
      take(by_date.recno());
    }
  }

 private:
  void take(std::uint32_t recno) {
    std::string place = forg_.table().record(recno).text_trimmed(place_field_);
    // Done before the filter, so the code is rewritten even for a prescription that the filter
    // then leaves out.
    if (std::string moved = rewritten_place(place); !moved.empty()) {
      store_place(recno, moved);
      place = std::move(moved);
    }
    // The filter sees the new code: asking for "3345" also takes a prescription stored as "12345".
    // A blank filter takes every place.
    if (!trim_both(in_.forghely).empty() && trim_both(place) != trim_both(in_.forghely)) return;

    prescription rx;
    try {
      rx = reader_.read(forg_.table(), recno);
    } catch (const unreadable_field& e) {
      // rx was not assigned when read() threw, so the error row is taken from the stored record
      // instead of the header.
      refuse(unreadable_row(recno, place), {1, cut("Olvashatatlan " + e.field())});
      return;
    }
    rx.header.forghely = place;  // also when another desk kept the record from being rewritten
    bdat_ = rx.header.bdat;
    const check_result checked = ellen1(rx, context_, forvos_, cures_, with_.questions);
    if (!checked.accepted()) {
      refuse(row_of(rx.header), checked);
      return;
    }
    // Lines and totals on copies: nothing of a prescription whose amount
    // does not fit is kept.
    run_counters counters = out_.summary.counters;
    vat_totals totals = out_.summary.totals;
    std::vector<settlement_line> lines;
    try {
      lines = build_lines(rx, line_context_, counters, totals);
    } catch (const amount_does_not_fit& e) {
      refuse(row_of(rx.header), {3, cut("Túl nagy: " + std::string(field_name(e.field())))});
      return;
    }
    // Reached only after build_lines() has returned for the whole prescription, so no part of a
    // refused one is in the table.
    for (const settlement_line& line : lines) lines_.append(line);
    // The copies began with the running values and build_lines() carried them on, so they replace
    // the old ones; adding them would count earlier prescriptions twice. The number of lines is
    // not part of them and is added here.
    out_.summary.counters = counters;
    out_.summary.totals = totals;
    out_.summary.lines += lines.size();
    ++out_.summary.prescriptions;
  }

  // The rewrite is stored under the record's lock, so that it cannot
  // cross an edit of the prescription at another desk; a record held
  // there keeps its code until the next run (its lines carry the new one).
  void store_place(std::uint32_t recno, const std::string& code) {
    if (!forg_.lock_record(recno)) return;
    forg_.table().replace_text(recno, place_field_, code);
    forg_.unlock_record(recno);
  }

  // Limits a message to the characters hibamezo holds; cutting by characters keeps the UTF-8 text
  // whole.
  static std::string cut(const std::string& text) {
    return std::string(utf8_substr(text, 0, hibamezo_chars));
  }

  // The error class and text stay empty here, because refuse() fills them in for both kinds of
  // row.
  static tbhiba_row row_of(const rx_header& h) {
    return {0, h.sorszam, h.datum, h.forghely, h.orvos, h.jog, {}};
  }

  // A date or number without a value becomes the empty date or 0, so the row can still be listed.
  // `place` is passed in because it may be the rewritten code, which the record need not hold yet.
  tbhiba_row unreadable_row(std::uint32_t recno, const std::string& place) {
    const store::record_view r = forg_.table().record(recno);
    tbhiba_row row;
    row.sorszam = r.text("sorszam");
    row.datum = r.date(datum_field_).value_or(Date{});
    row.forghely = place;
    row.orvos = r.text_trimmed("orvos");
    row.jog = static_cast<int>(r.number("jog").value_or(Decimal{}).round_to_integer());
    return row;
  }

  void refuse(tbhiba_row row, const check_result& why) {
    row.hiba = why.hiba;
    row.hibamezo = why.text;
    append_tbhiba(tables_.tbhiba, row);
    // Comes last because the row is moved away. Each refusal goes to the table and to the list
    // together, so both have the same order.
    out_.errors.push_back(std::move(row));
  }

  // The references must outlive the pass; settle() declares it after everything it refers to.
  const run_inputs& in_;
  const run_services& with_;
  store::work_area& forg_;
  indexed_prescription_reader reader_;
  forg_cures cures_;
  // One register for the whole pass: ellen1() gets the same object for the period and for the
  // missed range.
  identifier_register forvos_;
  work_tables& tables_;
  line_store lines_;
  run_outcome& out_;
  check_context context_;
  line_context line_context_;
  std::size_t place_field_, datum_field_;
  Date bdat_;  // of the prescription being checked, for BNOPAROS
};

}  // namespace

run_proposal open_settlement(store::work_areas& areas, const run_setup& setup) {
  erase_work_tables(setup.code_folder);
  return propose(read_company(areas));
}

run_outcome settle(const run_proposal& proposal, const run_inputs& in, const run_setup& setup,
                   const run_services& with) {
  run_outcome out;
  out.trial = is_trial(in);
  out.refused = missed_range_refusal(in);
  if (out.refused) return out;

  run_summary& s = out.summary;
  s.gyfnev = proposal.company.gyfnev;
  s.tulnev = proposal.company.tulnev;
  s.address = proposal.company.address;
  s.datum1 = in.datum1;
  s.datum2 = in.datum2;
  s.elszdat = in.datum2;
  s.tbsorsz = in.tbsorsz;
  s.onkorrjkv = in.onkorrjkv;
  s.egyedidb = in.egyedidb;
  // The borrowed area ends with the call, so exclusive use lasts no longer than the packing and
  // the count.
  s.telepsz = pack_places(with.areas);

  work_tables tables = open_work_tables(setup.code_folder, setup.pecset6);
  {
    // The block ends the pass before the areas it reads, since locals are destroyed in reverse
    // order, and closes the areas opened here before the files are written.
    borrowed_area forg(with.areas, "forg", "datum");
    borrowed_area forgtet(with.areas, "forgtet", "sorszam");
    borrowed_area forgdat(with.areas, "forgdat", "sorcikk");
    std::optional<borrowed_area> catalogue;
    // The same condition sets bno_check in run_pass, so the catalogue is held open whenever the
    // diagnosis callback can be called.
    if (setup.vanbno && in.bnoellen) catalogue.emplace(with.areas, "bnotorzs", "bno");
    progress_scope shown(with.progress, "TB elszámolás", "Vények ellenőrzése, tételek készítése");
    run_pass pass(proposal, in, setup, with, *forg, forgtet->table(), forgdat->table(), tables,
                  out);
    pass.take_range(in.datum1, in.datum2);
    // The same pass goes on, so the lines of the missed range follow those of the period and add
    // to the same counters and totals.
    if (has_missed_pass(in)) pass.take_range(in.missed_from, in.missed_to);
  }
  tables.tbforg.flush();

  // Filled by position, so the order must follow the members of header_values. s.lines is final
  // only now, after both ranges, and the volume count depends on it too.
  header_values header{setup.oepver,
                       setup.swver,
                       proposal.company.tbkod,
                       volume_count(s.lines, in.output == 'A' && in.output_removable),
                       s.lines,
                       in.datum1,
                       in.datum2,
                       in.tbsorsz,
                       proposal.company.afakor};
  make_header_record(tables.tbfej, header);

  out.destinations = {proposal.company.tbdb, in.datum1, in.datum2, setup.tb_path, setup.c_root};
  out.files = write_run_files(out.destinations, tables.tbfej, tables.tbforg, with.box);
  return out;
}

}  // namespace balnex::settlement
