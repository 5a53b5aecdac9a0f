// service_lines: a prescription's service lines (forgtet) as the line area
// of the prescription form adds, fills and deletes them.
//
// One service per line and one line per service: occasion rows join their
// line by serial and service code, so two lines of one prescription with
// the same service would share their rows and be settled twice. A second
// line with a service the prescription already has is refused with
// duplicate_service_text.
//
// Called by the form inside its edit's transaction. Qt-free.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "prescriptions/leave_verdict.h"
#include "prescriptions/rx_tables.h"
#include "routines/message_box.h"

namespace balnex::prescriptions {

inline constexpr std::string_view duplicate_service_text =
    "A szolgáltatás már szerepel a vényen, egy szolgáltatás csak egy tételben rögzíthető!";
inline constexpr std::string_view delete_line_question = "Törli a tételt?";

// The service lookup (cikker), opened in the middle of the service name
// box's leave: answers the chosen service code, or "" when the user
// cancels.
class service_chooser {
 public:
  virtual ~service_chooser() = default;
  virtual std::string choose(std::string_view typed) = 0;
};

// A new line of the prescription, otherwise empty; its record number.
std::uint32_t append_line(store::tagged_table& forgtet, std::string_view sorszam);

// Whether a line of the prescription other than `except_line` has the
// service `cikk`.
[[nodiscard]] bool service_on_prescription(store::tagged_table& forgtet, std::string_view sorszam,
                                           std::string_view cikk, std::uint32_t except_line = 0);
// The check before a service is given to line `line`: blocks with
// duplicate_service_text (exclamation icon, empty title) when another line
// of the prescription has it.
leave_verdict service_unique_check(store::tagged_table& forgtet, std::uint32_t line,
                                   std::string_view cikk);

// The line takes the service's current set from the catalogue: kisz,
// cikk, cikknev, far, tbar, tbft, afa, etbft (= tbft) and tbsz; fttt = the
// code too when the service was chosen by name. False when the catalogue
// has no such service (the line is not changed).
bool take_service(const rx_tables& t, std::uint32_t line, std::string_view cikk,
                  bool chosen_by_name);

enum class name_outcome {
  line_deleted,       // empty box, cancelled lookup: the line being added is gone
  service_taken,      // the line has the service; the counts come next
  duplicate_refused,  // the message was shown; the line stays without a service
};
// Leaving the service name box of line `line` ("Felvitel"): an empty text
// deletes the line; otherwise the lookup opens with the text and its
// answer is taken (the code becomes the last-used code `utsocikk`), an
// empty answer deleting the line, a service the prescription has already
// refused with its message. A line that had another service (one the
// title refused when its counts were typed again) loses that service's
// occasion rows and the amounts they added up to: rows join their line by
// its service, and the new one's rows come with its counts.
name_outcome leave_service_name(const rx_tables& t, std::uint32_t line, std::string_view typed,
                                service_chooser& lookup, message_box& mb, std::string& utsocikk);

// "Legutóbbi": a line with the last-used service, without fttt. nullopt
// when there is no last-used code, the catalogue no longer has it (the
// line appended for it is deleted again), or the prescription has it
// already (its message shown, nothing appended).
std::optional<std::uint32_t> add_last_used_line(const rx_tables& t, std::string_view sorszam,
                                                std::string_view utsocikk, message_box& mb);

// "Törlés": asks "Törli a tételt?" (Yes and No, No preselected, question
// icon, the line's trimmed service name as title); on Yes deletes the
// line's occasion rows and then the line. Answers whether it deleted.
// The form recomputes the totals (summaft) either way.
bool delete_line_asked(const rx_tables& t, std::uint32_t line, message_box& mb);
// The deletion alone.
void delete_line(const rx_tables& t, std::uint32_t line);

// Every line and occasion of the prescription, for the confirmed deletion
// of its header; answers how many rows went.
int delete_prescription_rows(const rx_tables& t, std::string_view sorszam);

}  // namespace balnex::prescriptions
