/*
 * Adds, fills and deletes a prescription's rows in forgtet and keeps the occasion rows of forgdat
 * in step with them. Occasions are tied to a line by serial and service code, so the old code has
 * to be read before cikk is overwritten or the line is deleted. Both ways of giving a line its
 * service first look for a duplicate on the prescription and then fill the line through
 * take_service; where that finds nothing, the line is deleted.
 */
#include "prescriptions/service_lines.h"

#include "prescriptions/rx_rows.h"
#include "routines/text_routines.h"

namespace balnex::prescriptions {

std::uint32_t append_line(store::tagged_table& forgtet, std::string_view sorszam) {
  store::record_buffer r = forgtet.new_record();
  r.set_raw("sorszam", sorszam);
  return forgtet.append(r);
}

bool service_on_prescription(store::tagged_table& forgtet, std::string_view sorszam,
                             std::string_view cikk, std::uint32_t except_line) {
  for (std::uint32_t line : rows_of(forgtet, sorszam, cikk))
    if (line != except_line) return true;
  return false;
}

leave_verdict service_unique_check(store::tagged_table& forgtet, std::uint32_t line,
                                   std::string_view cikk) {
  // Passing the line itself as the exception lets it be given the service it already has.
  if (!service_on_prescription(forgtet, raw_text(forgtet, line, "sorszam"), cikk, line))
    return leave_verdict::pass();
  return leave_verdict::block(exclamation(duplicate_service_text));
}

bool take_service(const rx_tables& t, std::uint32_t line, std::string_view cikk,
                  bool chosen_by_name) {
  const std::vector<std::uint32_t> found = exact_matches(t.cikkek, service_code_tag, "cikk", cikk);
  // Nothing has been written yet, so the caller gets the line back unchanged and decides whether
  // to delete it.
  if (found.empty()) return false;
  const store::record_view s = t.cikkek.record(found.front());
  // Texts untrimmed: the classes are right-aligned, their leading blanks
  // are part of them.
  for (const char* f : {"kisz", "cikk", "cikknev", "afa", "tbsz"})
    t.forgtet.replace_text(line, f, s.text(f));
  const std::uint32_t service = found.front();
  for (const char* f : {"far", "tbar", "tbft"})
    put_number(t.forgtet, line, f, stored_number(t.cikkek, service, f));
  put_number(t.forgtet, line, "etbft", stored_number(t.cikkek, service, "tbft"));
  if (chosen_by_name) t.forgtet.replace_text(line, "fttt", text_of(t.cikkek, service, "cikk"));
  return true;
}

namespace {

// A line that had another service before: its rows joined it by that
// service, so they go, and with them what they added up to.
void forget_occasions(const rx_tables& t, std::uint32_t line, std::string_view before) {
  // rows_of answers a list of record numbers, complete before the first deletion, so deleting
  // inside the loop cannot upset the walk.
  for (std::uint32_t occasion : rows_of(t.forgdat, raw_text(t.forgtet, line, "sorszam"), before))
    t.forgdat.delete_record(occasion);
  for (const char* f : {"ertek", "tbtam", "terit", "tmenny"}) put_number(t.forgtet, line, f, 0);
}

}  // namespace

name_outcome leave_service_name(const rx_tables& t, std::uint32_t line, std::string_view typed,
                                service_chooser& lookup, message_box& mb, std::string& utsocikk) {
  // Read now because take_service overwrites cikk, and the old code is needed at the end to find
  // the old occasions.
  const std::string before(trim_right(raw_text(t.forgtet, line, "cikk")));
  const std::string code = trim_both(typed).empty() ? std::string() : lookup.choose(typed);
  if (trim_both(code).empty()) {
    delete_line(t, line);
    return name_outcome::line_deleted;
  }
  if (!show_verdict(mb, service_unique_check(t.forgtet, line, code)))
    return name_outcome::duplicate_refused;
  // Set only past the duplicate check, so a refused service does not become the last-used one.
  utsocikk = std::string(trim_right(code));
  if (!take_service(t, line, code, true)) {
    // The lookup answers codes of the catalogue; one that vanished in the
    // meantime is a cancelled choice.
    delete_line(t, line);
    return name_outcome::line_deleted;
  }
  // Both codes are compared without trailing blanks, so choosing the same service again keeps its
  // occasions and amounts.
  if (!before.empty() && before != trim_right(code)) forget_occasions(t, line, before);
  return name_outcome::service_taken;
}

std::optional<std::uint32_t> add_last_used_line(const rx_tables& t, std::string_view sorszam,
                                                std::string_view utsocikk, message_box& mb) {
  if (trim_both(utsocikk).empty()) return std::nullopt;
  // Checked before the append, so a refusal leaves no new line behind.
  if (service_on_prescription(t.forgtet, sorszam, utsocikk)) {
    mb.show(exclamation(duplicate_service_text));
    return std::nullopt;
  }
  const std::uint32_t line = append_line(t.forgtet, sorszam);
  if (!take_service(t, line, utsocikk, false)) {
    // The line has no service yet and so no occasions; removing the record alone is enough.
    t.forgtet.delete_record(line);
    return std::nullopt;
  }
  return line;
}

// While another line of the prescription has the same service, the occasions stay, since they join
// that line too.
void delete_line(const rx_tables& t, std::uint32_t line) {
  const std::string sorszam = raw_text(t.forgtet, line, "sorszam");
  const std::string cikk = raw_text(t.forgtet, line, "cikk");
  // A line without a service (one being added) has no rows of its own:
  // rows of another line are never taken for its.
  if (!trim_both(cikk).empty() && !service_on_prescription(t.forgtet, sorszam, cikk, line))
    for (std::uint32_t occasion : rows_of(t.forgdat, sorszam, cikk))
      t.forgdat.delete_record(occasion);
  t.forgtet.delete_record(line);
}

bool delete_line_asked(const rx_tables& t, std::uint32_t line, message_box& mb) {
  const message question{.text = std::string(delete_line_question),
                         .title = text_of(t.forgtet, line, "cikknev"),
                         .icon = mb_icon::question,
                         .buttons = mb_buttons::yes_no,
                         .default_button = 2};
  // Anything but an explicit Yes leaves the line and its occasions alone.
  if (mb.show(question) != mb_answer::yes) return false;
  delete_line(t, line);
  return true;
}

// Selects by serial alone, so occasions whose service matches no line go too; 2 lines with 5
// occasions answer 7.
int delete_prescription_rows(const rx_tables& t, std::string_view sorszam) {
  int n = 0;
  for (std::uint32_t occasion : rows_of(t.forgdat, sorszam)) {
    t.forgdat.delete_record(occasion);
    ++n;
  }
  for (std::uint32_t line : rows_of(t.forgtet, sorszam)) {
    t.forgtet.delete_record(line);
    ++n;
  }
  return n;
}

}  // namespace balnex::prescriptions
