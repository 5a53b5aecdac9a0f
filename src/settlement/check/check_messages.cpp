/*
 * Builds the texts, titles and icons of the check's messages without showing anything; displaying
 * them is left to the caller. Two helpers fix the icon and the single OK button, and the public
 * functions supply the text, with the failure title as the default for exclamations. Header and
 * data damage share damage_text, so the advice to the user is worded the same for both.
 */
#include "settlement/check/check_messages.h"

namespace balnex::settlement::check {
namespace {

constexpr const char* failure_title = "Hiba";
constexpr const char* done_title = "Rendben";
constexpr const char* read_error = "Olvasási hiba !";
// The old program ended each line of its longer messages with LF CR.
constexpr const char* line_end = "\n\r";

message exclamation(std::string text, std::string title = failure_title) {
  return {std::move(text), std::move(title), mb_icon::exclamation, mb_buttons::ok, 1};
}

message information(std::string text, std::string title) {
  return {std::move(text), std::move(title), mb_icon::information, mb_buttons::ok, 1};
}

}  // namespace

std::string damage_text(const std::string& path) {
  // The path is followed by a no-break space, so a comparison with this text must use U+00A0 there
  // and not an ordinary blank.
  return "A lemezen levő " + path + "\u00A0állomány hibás !" + line_end +
         "Ismételje meg a TB elszámolást, " + line_end +
         "ellenőrizze az adatállományt és hiba esetén hívja cégünket !" + line_end;
}

message header_missing(const std::string& path) {
  return exclamation("Hiányzik a " + path + " állomány!");
}

message header_unreadable(const std::string& path) {
  return exclamation("A " + path + " állományt nem lehet megnyitni!");
}

message header_short(const std::string& path) {
  return exclamation(read_error + damage_text(path));
}

message header_line_end_damaged(const std::string& path) { return exclamation(damage_text(path)); }

message data_missing(const std::string& path) {
  return exclamation("Hiányzik az " + path + " állomány!");
}

message data_unreadable(const std::string& path) {
  return exclamation("A " + path + " állományt nem lehet megnyitni !");
}

std::string unit_number_text(std::size_t unit) {
  std::string n = std::to_string(unit);
  // Unit 42 becomes four blanks and "42". A number of six or more digits is returned whole, never
  // cut; the size test also keeps 6 - n.size() from wrapping round.
  return n.size() >= 6 ? n : std::string(6 - n.size(), ' ') + n;
}

message data_damaged(const std::string& path, std::size_t unit) {
  // The damaged unit's number appears only in the title, where it replaces the usual failure
  // title.
  return exclamation(read_error + damage_text(path), "Hibás rekord:" + unit_number_text(unit));
}

message not_a_fund_file(const std::string& path) {
  // Here the path is the title, and the text does not name the file.
  return {"Ez nem TB adatfile!", path, mb_icon::question, mb_buttons::ok, 1};
}

message header_rewritten() { return information("A jelentés fejadatok módosultak.", done_title); }

message data_rewritten() { return information("A jelentés tételadatok módosultak.", done_title); }

message length_differs(const std::string& chosen, const std::string& scratch) {
  // Both paths come first, each on its own line, then a blank line and the shared sentence that
  // nothing was changed.
  return information(chosen + "\n" + scratch + "\n\n" + rewrite_failed_text,
                     "Rekordhossz eltérés !");
}

message line_not_on_disk() {
  return exclamation("A megadott sorszámú tétel nem található a lemezen !");
}

}  // namespace balnex::settlement::check
