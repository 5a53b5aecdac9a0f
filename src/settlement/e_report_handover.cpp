/*
 * Hands one company's credentials to the external client through a parameter file, and resets that
 * client's own table. Both public starts go through the same path: prepare checks the client and
 * the password and writes the file, then start launches the client and decides whether the file
 * may stay. Expected failures are shown in the message box and returned as a result value. The
 * reset uses only the store and reports by its outcome, without a message.
 */
#include "settlement/e_report_handover.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "masterdata/company/e_report_password.h"
#include "platform/atomic_file.h"
#include "platform/case_insensitive_paths.h"
#include "platform/dos_path.h"
#include "platform/file_error_text.h"
#include "platform/process_launcher.h"
#include "routines/codepage.h"
#include "routines/text_routines.h"
#include "settlement/write_refusal.h"
#include "store/cursor/work_area.h"

namespace balnex::settlement {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> resolved(platform::drives& drives, std::string_view dos_path) {
  return platform::resolve_dos_path(drives, dos_path);
}

message missing_client() {
  return {std::string(ejelent_program), "Hiányzó komponens!", mb_icon::stop, mb_buttons::ok, 1};
}

// Steps 1 and 2 of both starts: the client is there, the password opens,
// the parameter file is on disk. The parameter file's path, or nullopt
// with `failure` set.
std::optional<fs::path> prepare(const e_report_company& company, const e_report_services& with,
                                hand_over_result& failure, fs::path& program) {
  // The checks run before anything is written, so a missing client or a refused password leaves no
  // new parameter file. A folder bearing the client's name counts as missing too.
  const std::optional<fs::path> exe = resolved(with.drives, ejelent_program);
  const std::optional<fs::path> found = exe ? platform::find_existing(*exe) : std::nullopt;
  if (!found || !fs::is_regular_file(*found)) {
    with.box.show(missing_client());
    failure = hand_over_result::client_missing;
    return std::nullopt;
  }
  program = *found;
  const masterdata::revealed_password password = with.passwords.for_hand_over(company.ejelpass);
  if (!password.plain) {
    with.box.show(password.refusal);
    failure = hand_over_result::password_refused;
    return std::nullopt;
  }
  // If the fixed path does not resolve, the file goes beside the client that was found. The
  // fallback is evaluated in either case, which is why `found` must already be checked here.
  const fs::path parameters = platform::resolve_case(
      resolved(with.drives, ejelent_parameters).value_or(found->parent_path() / "ejelent.txt"));
  try {
    platform::write_file_atomically(
        parameters,
        from_utf8(parameter_file_text(company.ejelnev, *password.plain, company.tbutv,
                                      company.tbkod, company.gyfnev),
                  code_page::cp1250),
        0600);
  } catch (const std::system_error& refusal) {
    show_refused_write(with.box, "Az e-jelentés paraméterfájlja nem írható!", refusal, "Hiba");
    failure = hand_over_result::not_written;
    return std::nullopt;
  }
  return parameters;
}

hand_over_result start(const e_report_company& company, const e_report_services& with,
                       bool wait) {
  // Each nullopt return of prepare sets `failure` first, so this starting value is not what the
  // caller gets from there.
  hand_over_result failure = hand_over_result::not_started;
  fs::path program;
  const std::optional<fs::path> parameters = prepare(company, with, failure, program);
  if (!parameters) return failure;
  const platform::launch_result run = with.launcher.run(
      {program, {parameters->string()}, program.parent_path()},
      wait ? platform::window_style::maximised : platform::window_style::normal, wait);
  // A client that did not start will never read the file, so it is removed in both modes. Only a
  // client started without waiting keeps it, as it may still have to read it.
  if (wait || !run.started) {
    // The password leaves the disk as soon as the client no longer needs it.
    std::error_code ec;
    // The error code form does not throw, and a file that is already gone is no error. A failed
    // removal is shown but does not change the result returned.
    fs::remove(*parameters, ec);
    if (ec)
      with.box.show({"Az e-jelentés paraméterfájlja nem törölhető:\n" +
                         platform::file_failure_text(std::system_error(ec, parameters->string())),
                     "Hiba", mb_icon::stop, mb_buttons::ok, 1});
  }
  if (!run.started) {
    with.box.show({std::string(ejelent_program) + "\n" + run.error, "Hiányzó komponens!",
                   mb_icon::stop, mb_buttons::ok, 1});
    return hand_over_result::not_started;
  }
  return wait ? hand_over_result::ended : hand_over_result::started;
}

// An empty value still gives its CR, so the values after it keep their line numbers.
std::string line(std::string_view text) { return std::string(trim_both(text)) + "\r"; }

}  // namespace

std::string parameter_file_text(std::string_view user, std::string_view password,
                                std::string_view folder, std::string_view tbkod,
                                std::string_view gyfnev) {
  // Trimming comes first, since trailing blanks would hide the separator. Just one is taken off:
  // "c:\firm\" becomes "c:\firm".
  std::string_view f = trim_both(folder);
  if (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.remove_suffix(1);
  return line(user) + line(password) + line(f) + line(tbkod) + line(gyfnev);
}

hand_over_result hand_over_and_wait(const e_report_company& company,
                                    const e_report_services& with) {
  return start(company, with, true);
}

hand_over_result start_client(const e_report_company& company, const e_report_services& with) {
  return start(company, with, false);
}

reset_outcome reset_client_table(store::work_areas& areas, platform::drives& drives) {
  const std::optional<fs::path> path = resolved(drives, ejelent_table);
  const std::optional<fs::path> found = path ? platform::find_existing(*path) : std::nullopt;
  if (!found) return {reset_result::no_table, 0};
  const std::string alias = "ejelent_alap";
  reset_outcome out{reset_result::reset, 0};
  try {
    // Opened exclusively, so no other program can change rows during the walk.
    store::work_area& client =
        areas.open({found->string(), alias, "", store::share_mode::exclusive});
    // Whatever fails during the walk, the work area is closed under its alias before the error
    // goes on. A store_error then becomes cannot_open below; other exceptions reach the caller.
    try {
      store::cursor& rows = client.pointer();
      const std::size_t sta = client.table().field_index("sta");
      for (rows.go_top(); !rows.eof(); rows.skip()) {
        const std::string text = rows.record().text(sta);
        const std::string_view status = trim_both(text);
        // Compared after trimming, so "1 " matches while "10" does not.
        if (status.empty() || status == "1") {
          rows.delete_record();
          ++out.deleted;
        }
      }
    } catch (...) {
      areas.close(alias);
      throw;
    }
    areas.close(alias);
  } catch (const store::store_error&) {
    // The count may be above 0 here: rows marked before the failure are still reported.
    return {reset_result::cannot_open, out.deleted};
  }
  return out;
}

}  // namespace balnex::settlement
