/*
 * Builds the closing's messages from fixed Hungarian texts plus the code, year, table path or
 * failure passed in. Three helpers hold the shared parts: the error box, the opening lines about
 * an interrupted closing, and the list of files left behind. Nothing is shown here; callers
 * receive a message value.
 */
#include "maintenance/year_end/closing_messages.h"

namespace balnex::maintenance {
namespace {

message stop(std::string text) {
  return {.text = std::move(text), .title = "HIBA", .icon = mb_icon::stop};
}

// Ends with a newline so that the caller's sentence starts on its own line. Year 2024 gives "A
// 2024. év zárása" on the second line.
std::string interrupted(const std::string& code, int year) {
  return "Elszámolási kód: " + code + "\nA " + std::to_string(year) +
         ". év zárása a program előző futásakor félbeszakadt.\n";
}

// Each entry brings its own leading newline, so an empty list adds nothing to the text and two
// entries add two lines.
std::string left_lines(const std::vector<std::string>& left) {
  std::string out;
  for (const std::string& l : left) out += "\nNem törölhető elszámolási állomány: " + l;
  return out;
}

}  // namespace

// The year is written out in the text; if first_closable_year changes, this sentence must change
// with it.
message closing_year_refused_message() {
  return {.text = "2021 előtti év nem zárható le!", .title = "", .icon = mb_icon::exclamation};
}

message closing_in_use_message() {
  return stop(
      "A cég állományait (ceg, forg, forgtet, forgdat) most egy másik munkahely is használja!\n"
      "Az éves záráshoz ott lépjen ki a programból, majd próbálja újra.");
}

message closing_client_in_use_message(const std::string& table) {
  return stop("Az E-jelentés programjának táblázatát (" + table +
              ") most egy másik program használja!\n"
              "Zárja be az E-jelentés programot, majd próbálja újra.");
}

message closing_done_message(const std::vector<std::string>& left) {
  return {.text = "A program most kilép, indítsa újra!" + left_lines(left),
          .title = "Az éves zárás megtörtént!",
          .icon = mb_icon::exclamation};
}

// Tells the user the data are unchanged, so it fits only a failure before the prepared tables
// start to take over.
message closing_failed_message(const std::string& failure) {
  return stop("Az éves zárás nem sikerült, az adatok változatlanok!\n" + failure);
}

// Promises that the next start completes the closing, so it fits only when a note in the
// "switching" state is left for that start to find.
message closing_unfinished_message(const std::string& failure) {
  return stop(
      "Az éves zárás nem fejeződött be!\n"
      "A program most kilép; indítsa újra: indításkor a program befejezi a zárást.\n" +
      failure);
}

message closing_rolled_back_message(const std::string& code, int year) {
  return {.text = interrupted(code, year) + "A zárás visszavonva, az adatok változatlanok.",
          .title = "FIGYELEM!",
          .icon = mb_icon::exclamation};
}

// Differs from the rolled-back message in that the closing went through, so undeleted settlement
// files can be listed here too.
message closing_completed_message(const std::string& code, int year,
                                  const std::vector<std::string>& left) {
  return {.text = interrupted(code, year) + "A zárás most befejeződött." + left_lines(left),
          .title = "FIGYELEM!",
          .icon = mb_icon::exclamation};
}

}  // namespace balnex::maintenance
