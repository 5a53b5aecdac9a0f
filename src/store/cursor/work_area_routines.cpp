/*
 * Opens and closes tables by alias for forms, and runs small jobs on the areas of a work_areas
 * session. The text kinyit returns serves as a receipt: it names an alias only when that call
 * opened it, and becsuk closes what it names. BNOPAROS puts this pair around its look-up, while
 * the remaining routines need their area open beforehand.
 */
#include "store/cursor/work_area_routines.h"

#include "routines/text_routines.h"

namespace balnex::store {

std::string kinyit(work_areas& areas, std::string_view path, std::string_view alias,
                   std::string_view tag, bool exclusive) {
  const std::string name(trim_both(path));
  std::string as(trim_both(alias));
  // Settled before the test below, so that the test, the open and the returned text use one name.
  if (as.empty()) as = work_areas::default_alias(name);
  if (areas.is_open(as)) return "";
  areas.open({name, as, std::string(trim_both(tag)),
              exclusive ? share_mode::exclusive : share_mode::shared});
  return as + ",";
}

bool becsuk(work_areas& areas, std::string_view aliases) {
  for (int n = 1;; ++n) {
    // For "a,b," the third field is empty and ends the loop.
    const std::string field = TOKEN(aliases, 1, n, ",");
    if (field.empty()) break;
    areas.close(trim_both(field));
  }
  return true;
}

bool BNOPAROS(work_areas& areas, std::string_view code, Date /*date*/) {
  const std::string_view wanted = trim_both(code);
  if (wanted.empty()) return false;
  work_area* before = areas.selected();
  const std::string selected = before ? before->alias() : std::string();
  // Empty when the list was open already; becsuk then closes nothing.
  const std::string opened = kinyit(areas, "bnotorzs", "bnotorzs", "bno");
  bool found = false;
  try {
    cursor& c = areas.area("bnotorzs").pointer();
    // On a list that was open before, this order and the pointer moved by the seek stay after the
    // return.
    if (c.order().empty()) c.set_order("bno");
    tagged_table& t = c.table();
    const tag_def& tag = t.tag(*t.find_tag(c.order()));
    // Exact: the code must be the whole key, not only its beginning.
    found = c.seek(wanted) && trim_both(c.text(tag.parts.front().field)) == wanted;
  } catch (...) {
    becsuk(areas, opened);
    throw;
  }
  becsuk(areas, opened);
  if (selected.empty())
    areas.select_none();
  else
    areas.select(selected);
  return found;
}

int FIELDPOS(work_areas& areas, std::string_view field_name) {
  work_area* a = areas.selected();
  if (!a) return 0;
  const auto i = a->table().find_field(trim_both(field_name));
  // Index 0 becomes position 1, which leaves 0 free for "not found".
  return i ? static_cast<int>(*i) + 1 : 0;
}

void fill_meghajto(work_areas& areas, std::span<const drive_caption> rows) {
  work_area* a = areas.find("meghajto");
  if (!a) throw store_error("the work table meghajto is not open");
  tagged_table& t = a->table();
  t.zap();
  const std::size_t megh = t.field_index("megh");
  const std::size_t nev = t.field_index("nev");
  for (const auto& [drive, caption] : rows) {
    record_buffer r = t.new_record();
    r.set_text(megh, drive);
    r.set_text(nev, caption);
    t.append(r);
  }
  a->pointer().go_top();
}

}  // namespace balnex::store
