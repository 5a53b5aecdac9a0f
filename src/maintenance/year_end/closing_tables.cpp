/*
 * Divides forg by date in one pass, then copies forg, forgtet, forgdat and ceg in that order from
 * the resulting plan. Both passes over forg use kept_date, so the rows copied match the counts as
 * long as forg doesn't change between plan_closing and write_closing_tables. Each copy is indexed
 * before after_each hears of it.
 */
#include "maintenance/year_end/closing_tables.h"

#include "masterdata/swap/prepared_index.h"
#include "store/table/table.h"

namespace balnex::maintenance {
namespace {

namespace fs = std::filesystem;

// The year itself counts as closed: for 2023, a record of 31 December 2023 goes and one of 1
// January 2024 stays. A date that cannot be read gives false too, so its record goes.
bool kept_date(const store::record_view& r, std::size_t datum, int year) {
  const std::optional<Date> d = r.date(datum);
  return d && !d->empty() && d->year() > year;
}

// The table at `path` with one blank record appended.
void append_blank(store::vfs& files, const fs::path& path) {
  store::table t = store::table::open(files, path);
  t.append_blank();
}

void copy_kept_rows(store::tagged_table& from, const closing_plan& plan, const fs::path& to) {
  const std::size_t sorszam = from.field_index("sorszam");
  from.copy_records(to, [&](const store::record_view& r) {
    // Both sides use the raw field, so a padded serial matches its own form; trimming only one
    // side would miss it. A row whose serial is not in the set stays, even if forg has no such
    // prescription.
    return !plan.gone_serials.contains(std::string(r.raw(sorszam)));
  });
}

}  // namespace

closing_plan plan_closing(store::tagged_table& forg, int year) {
  closing_plan plan;
  plan.year = year;
  const std::size_t datum = forg.field_index("datum");
  const std::size_t sorszam = forg.field_index("sorszam");
  const std::uint32_t count = forg.record_count_with_deleted();
  // Record numbers start at 1, and the count includes deleted records so that the loop reaches the
  // last one. Deleted ones enter neither total.
  for (std::uint32_t r = 1; r <= count; ++r) {
    const store::record_view v = forg.record(r);
    if (v.deleted()) continue;
    if (kept_date(v, datum, year)) {
      ++plan.kept;
    } else {
      ++plan.deleted;
      plan.gone_serials.emplace(v.raw(sorszam));
    }
  }
  return plan;
}

void write_closing_tables(store::vfs& files, const closing_tables& from, const closing_plan& plan,
                          Date tbzar, const prepared_paths& to,
                          const std::function<void()>& after_each) {
  auto done = [&](store::tagged_table& like, const fs::path& path) {
    masterdata::build_prepared_index(files, path, masterdata::tags_of(like));
    if (after_each) after_each();
  };

  // Also true for a forg without live records, where deleted is 0 as well.
  if (plan.kept == 0) {
    from.forg.copy_structure(to.forg);
    append_blank(files, to.forg);
  } else {
    const std::size_t datum = from.forg.field_index("datum");
    const int year = plan.year;
    from.forg.copy_records(to.forg,
                           [&](const store::record_view& r) { return kept_date(r, datum, year); });
  }
  done(from.forg, to.forg);

  if (plan.kept == 0) {
    from.forgtet.copy_structure(to.forgtet);
    append_blank(files, to.forgtet);
  } else {
    copy_kept_rows(from.forgtet, plan, to.forgtet);
  }
  done(from.forgtet, to.forgtet);

  if (plan.kept == 0) {
    from.forgdat.copy_structure(to.forgdat);
  } else {
    copy_kept_rows(from.forgdat, plan, to.forgdat);
  }
  done(from.forgdat, to.forgdat);

  from.ceg.copy_records(to.ceg);
  {
    store::table ceg = store::table::open(files, to.ceg);
    // An empty ceg has no record 1 to set, so its copy stays empty. The enclosing block ends this
    // table object before done() builds the index from the path.
    if (ceg.record_count_with_deleted() > 0) {
      (void)ceg.replace_number(1, "tbsorsz", Decimal(0));
      ceg.replace_date(1, "tbzar", tbzar);
    }
  }
  done(from.ceg, to.ceg);
}

}  // namespace balnex::maintenance
