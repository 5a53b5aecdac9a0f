/*
 * Builds the message values that the backup and the restore pass to the message box; nothing is
 * shown from here. Two helpers fix the icon for warnings and errors, and the other functions add
 * the text, with a file name or failure reason put in by the caller. Several texts also tell what
 * state the data is in, so they fit only at the step where that claim holds.
 */
#include "maintenance/backup/backup_messages.h"

namespace balnex::maintenance {
namespace {

message exclamation(std::string text, std::string title = "") {
  return {.text = std::move(text), .title = std::move(title), .icon = mb_icon::exclamation};
}

message stop(std::string text) {
  return {.text = std::move(text), .title = "HIBA", .icon = mb_icon::stop};
}

// Starts with a line break because it is added straight after a finished sentence, while
// interrupted ends with one because it comes first.
constexpr const char* leave_there = "\nOtt lépjen ki a programból, majd próbálja újra.";
constexpr const char* interrupted =
    "A mentett adatok visszaállítása a program előző futásakor félbeszakadt.\n";

}  // namespace

message backup_choose_message() { return exclamation("Válasszon !"); }

message backup_folder_failed_message() {
  return exclamation("Mentés könyvtár létrehozása sikertelen!");
}

message backup_nothing_message() { return stop("Nincs menthető adat!"); }

message backup_result_message(const std::string& report) {
  return {.text = report, .title = "Mentés eredménye:", .icon = mb_icon::information};
}

message backup_in_use_message(const std::string& file) {
  return stop("A mentés nem indítható: a(z) " + file +
              " állományt most egy másik munkahely is használja!" + leave_there);
}

message backup_failed_message(const std::string& failure) {
  return stop("A mentés nem sikerült, a mentés könyvtára nem készült el!\n" + failure);
}

// The second button of the yes/no pair is preselected, and restore_job goes on only when the
// answer is yes.
message restore_question() {
  return {.text = "Biztosan ?",
          .title = "",
          .icon = mb_icon::question,
          .buttons = mb_buttons::yes_no,
          .default_button = 2};
}

message restore_wrong_folder_message() { return exclamation("Nem megfelelő könyvtár"); }

message restore_nothing_message() { return stop("Nincs visszatölthető adat!"); }

message restore_exit_message() {
  return exclamation("A BALNEX program most kilép, kérem indítsa újra!", "FIGYELEM!");
}

message restore_in_use_message(const std::string& file) {
  return stop("A visszaállítás nem indítható: a(z) " + file +
              " állományt most egy másik munkahely is használja!\n"
              "Az adatok változatlanok." +
              leave_there);
}

message restore_failed_message(const std::string& failure) {
  return stop("A visszaállítás nem sikerült, a program adatai változatlanok!\n" + failure);
}

// Used once the restore note is written: some files may already be replaced, so unlike
// restore_failed_message it does not say that the data is unchanged.
message restore_unfinished_message(const std::string& failure) {
  return stop(
      "A visszaállítás nem fejeződött be!\n"
      "Indítsa újra a programot: indításkor a program befejezi a visszaállítást.\n" +
      failure);
}

message restore_completed_message() {
  // The conversion to std::string is needed, since two character pointers cannot be added.
  return exclamation(std::string(interrupted) + "A visszaállítás most befejeződött.", "FIGYELEM!");
}

message restore_rolled_back_message() {
  return exclamation(
      std::string(interrupted) + "A visszaállítás visszavonva, az adatok változatlanok.",
      "FIGYELEM!");
}

}  // namespace balnex::maintenance
