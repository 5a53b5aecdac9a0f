/*
 * Builds the Hungarian texts of the deletion, from the refusals and the question to the reports of
 * the run and of the recovery at the next start. The functions only compose a message from the
 * plan or from the values passed in; showing it and acting on the answer is left to the caller.
 * Refusals and failures share the stop form, while the recovery's reports carry an exclamation
 * mark.
 */
#include "masterdata/company/pruning_messages.h"

#include "routines/decimal.h"

namespace balnex::masterdata {
namespace {

std::string count_text(std::uint32_t n) {
  return Decimal(static_cast<std::int64_t>(n)).to_screen(0);
}

// The heading line every message of a run begins with.
std::string heading(int first_year) {
  return first_kept_day(first_year).to_text() + " előtti vények törlése";
}

// These names repeat what backup_name produces, as in forgtet + ment = forgtetment, so a change of
// that suffix has to be made here too.
constexpr const char* backups_line =
    "Az előző állapot a forgment, forgtetment és forgdatment táblákban van.";

message stop(std::string text) {
  return {.text = std::move(text), .title = "HIBA", .icon = mb_icon::stop};
}

}  // namespace

message pruning_in_use_message() {
  return stop(
      "A vények állományait (forg, forgtet, forgdat) most egy másik munkahely is használja!\n"
      "A régi vények törléséhez ott lépjen ki a programból, majd próbálja újra.");
}

// Needs plan.first_unsettled to be set, since it is dereferenced; plan_and_ask calls this only
// then. An empty tbzar, as when ceg has no record, is shown as not given.
message pruning_unsettled_message(const pruning_plan& plan) {
  const std::string settled =
      plan.tbzar.empty() ? std::string("nincs megadva") : plan.tbzar.to_text();
  return stop(heading(plan.first_year) + "\n\n" + "Ezek között még el nem számolt vény is van (" +
              plan.first_unsettled->to_text() + ")!\nUtolsó elszámolás: " + settled +
              ".\nA megadható legnagyobb év: " + std::to_string(highest_allowed_year(plan)) + ".");
}

message pruning_nothing_message(const pruning_plan& plan) {
  return {
      .text = first_kept_day(plan.first_year).to_text() + " előtti vény nincs, nincs mit törölni.",
      .title = "",
      .icon = mb_icon::information};
}

// The cast of the kept count loses nothing, because plan_and_ask refuses more than 999 999 before
// asking. The second button, No, is the default, so a hasty Enter deletes nothing.
message pruning_question(const pruning_plan& plan) {
  return {.text = heading(plan.first_year) + "\n\nTörlődik: " + count_text(plan.deleted) +
                  " vény, a tételeivel és kezelési alkalmaival együtt.\nMegmarad: " +
                  count_text(static_cast<std::uint32_t>(plan.kept.size())) +
                  " vény, 1-től új sorszámmal.\n\nValóban törli a régi vényeket?",
          .title = "FIGYELEM!",
          .icon = mb_icon::question,
          .buttons = mb_buttons::yes_no,
          .default_button = 2};
}

message pruning_done_message(int first_year, std::uint32_t deleted, std::uint32_t kept) {
  return {.text = heading(first_year) + " kész.\nTörölve: " + count_text(deleted) +
                  " vény, megmaradt: " + count_text(kept) + " vény.\n" + backups_line,
          .title = "",
          .icon = mb_icon::information};
}

// Shown after undo_preparation, for a run broken off before the switch.
message pruning_failed_message(const std::string& failure) {
  return stop("A régi vények törlése nem sikerült, a vények változatlanok!\n" + failure);
}

// Here the switch was already noted, so the text asks for a restart, which completes the deletion,
// and not for another attempt.
message pruning_unfinished_message(const std::string& failure) {
  return stop(
      "A régi vények törlése nem fejeződött be!\n"
      "Lépjen ki a programból, és indítsa újra: indításkor a program befejezi a törlést.\n" +
      failure);
}

// The recovery has no plan, so the year comes from the note; the code is the folder's name without
// its first character.
message pruning_rolled_back_message(const std::string& code, int first_year) {
  return {.text = "Elszámolási kód: " + code + "\n" + heading(first_year) +
                  " a program előző futásakor félbeszakadt.\n"
                  "A törlés visszavonva, a vények változatlanok.",
          .title = "FIGYELEM!",
          .icon = mb_icon::exclamation};
}

// The counts come from the note as well, where they were stored before the tables were renamed.
message pruning_completed_message(const std::string& code, int first_year, std::uint32_t deleted,
                                  std::uint32_t kept) {
  return {.text = "Elszámolási kód: " + code + "\n" + heading(first_year) +
                  " a program előző futásakor félbeszakadt.\nA törlés most befejeződött: törölve " +
                  count_text(deleted) + " vény, megmaradt " + count_text(kept) + " vény.\n" +
                  backups_line,
          .title = "FIGYELEM!",
          .icon = mb_icon::exclamation};
}

}  // namespace balnex::masterdata
