// The program's entry point: the window steps of start-up around the
// start-up sequence, the main menu, and the way out through kilep, with
// every failure on the way handed to ERRHAND.
#include <QLibraryInfo>
#include <QTranslator>
#include <QLocale>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include "exchange/window/exchange_forms.h"
#include "maintenance/console/console_forms.h"
#include "maintenance/docs/docs_forms.h"
#include "maintenance/interrupted_work.h"
#include "maintenance/maintenance_forms.h"
#include "masterdata/catalogue/catalogue_forms.h"
#include "masterdata/company/company_forms.h"
#include "maintenance/update/update_forms.h"
#include "platform/clock.h"
#include "prescriptions/window/prescription_forms.h"
#include "platform/posix_process_launcher.h"
#include "platform/system_drives.h"
#include "reports/windows/report_forms.h"
#include "routines/environment.h"
#include "settlement/window/settlement_forms.h"
#include "settlement/check/check_forms.h"
#include "shell/form_registry.h"
#include "shell/qt_message_box.h"
#include "shell/shell_forms.h"
#include "startup/app/balnex_application.h"
#include "startup/app/main_window_frame.h"
#include "startup/app/menu_form.h"
#include "startup/app/qt_startup_ui.h"
#include "startup/app/test_autoclose.h"
#include "startup/drive_map_report.h"
#include "startup/errhand.h"
#include "startup/shutdown.h"
#include "startup/startup_sequence.h"
#include "startup/store_container_service.h"
#include "store/file/vfs.h"
#include "store/cursor/work_area.h"

namespace {

#ifdef BALNEX_DEVELOPER_MODE
constexpr bool developer_build = true;
#else
constexpr bool developer_build = false;
#endif

// Empties the shutdown actions when the objects they refer to go.
struct shutdown_actions_scope {
  ~shutdown_actions_scope() { balnex::program_shutdown() = {}; }
};

// Builds the long-lived objects first, then runs start-up and the menu inside the try block. The
// return value becomes the exit code: 0 after kilep, also when the start-up sequence stopped
// early, and errhand_exit_code after a failure given to ERRHAND.
int run(balnex::app::balnex_application& app, balnex::message_box& box) {
  using namespace balnex;
  const bool autoclose = app::autoclose_requested();
  std::unique_ptr<app::autoclose_filter> filter;
  if (autoclose) {
    filter = std::make_unique<app::autoclose_filter>(app::fault_requested());
    app.installEventFilter(filter.get());
  }

  // Step 3: dates, numbers and texts follow the program's own types; Qt's
  // widgets format as in Hungary.
  QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
  // The working directory is taken as the program folder, so the program has to be started from
  // there.
  const std::filesystem::path program_folder = std::filesystem::current_path();
  environment env;
  platform::local_clock local;
  std::optional<platform::fixed_date_clock> test_clock;
  if (const std::optional<Date> today = app::test_today()) test_clock.emplace(*today);
  // The tables, the forms and the start-up sequence all get the date through this one reference,
  // so a test date reaches them alike.
  platform::clock& clock = test_clock ? static_cast<platform::clock&>(*test_clock) : local;
  platform::system_drives drives(program_folder);
  platform::posix_process_launcher launcher;  // kulso_exe
  store::table_options table_defaults;
  table_defaults.today = [&clock] { return clock.today(); };
  store::work_areas areas(store::posix_vfs(), program_folder, table_defaults);
  store_container_service containers(areas.files(), &areas);

  app::main_window_frame frame;  // step 2
  // Taken before frame.prepare, so that restore_original has the state of before start-up to go
  // back to.
  frame.remember_original();
  // Declared after the frame, the containers and the work areas, so it is destroyed before them,
  // and the lambdas below, which refer to them, are gone first.
  const shutdown_actions_scope actions_scope;
  program_shutdown().restore_main_window = [&frame] { frame.restore_original(); };
  program_shutdown().rollback_transaction = [&containers] {
    return containers.rollback_transaction();
  };
  program_shutdown().close_all_tables = [&areas] { areas.close_all(); };
  program_shutdown().close_all_containers = [&containers] { containers.close_all(); };
  try {
    frame.prepare(env.fejlec, program_folder);  // step 5
    if (const auto report = drive_map_report(drives.map_problems())) box.show(*report);

    // ctx, forms, ui and start live inside the try block, so they are already destroyed when the
    // handler calls ERRHAND; the frame, the work areas and the containers are not.
    shell::form_context ctx{env, box, clock, &areas, &launcher, &drives};
    shell::form_registry forms;
    shell::register_shell_forms(forms);
    masterdata::register_catalogue_forms(forms);
    prescriptions::register_prescription_forms(forms);
    settlement::register_settlement_forms(forms);
    exchange::register_exchange_forms(forms);
    reports::register_report_forms(forms);
    settlement::register_check_forms(forms);
    maintenance::console::register_console_forms(forms);
    maintenance::docs::register_docs_forms(forms);
    maintenance::register_maintenance_forms(forms);
    maintenance::update::register_update_forms(forms);
    // Choosing another settlement code ends the program; the next start
    // opens the new one.
    masterdata::register_company_forms(forms, [] {
      // The shutdown actions run before Qt is told to leave its event loop.
      kilep();
      QCoreApplication::exit(0);
    });
    app::register_main_menu(forms);
    app::qt_startup_ui ui(forms, frame, ctx);

    // Stays in scope until the block ends, so the use guards it keeps on the balnex and ceg tables
    // last until after the menu form has returned and kilep has run.
    startup_sequence start(env, {.program_folder = program_folder,
                                 .files = areas.files(),
                                 .drives = drives,
                                 .clock = clock,
                                 .box = box,
                                 .ui = ui,
                                 .containers = containers,
                                 .developer_mode = developer_build,
                                 .finish_interrupted_program_work =
                                     [&areas, &box, &program_folder] {
                                       maintenance::finish_interrupted_program_work(
                                           areas.files(), program_folder, box);
                                     },
                                 .finish_interrupted_work =
                                     [&areas, &box](const std::filesystem::path& folder) {
                                       maintenance::finish_interrupted_work(areas.files(),
                                                                            folder, box);
                                     }});
    if (start.run() == startup_end::open_menu) {
      // Tables left open by start-up are closed before the menu begins. The action may be empty,
      // hence the test.
      if (auto& close = program_shutdown().close_all_tables) close();  // step 25
      ui.open_form(app::main_menu_form);
    }
    kilep();
    return 0;
  } catch (...) {
    // Caught here, while the window and the tables are still there for
    // the handler to close.
    ERRHAND(std::current_exception(), "main");
  }
  return errhand_exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  // A malformed test date ends the program with code 2 before the Qt application exists, so the
  // complaint goes to stderr and not to a window. run reads the same value again later.
  try {
    (void)balnex::app::test_today();
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "balnex: %s\n", e.what());
    return 2;
  }
  balnex::app::balnex_application app(argc, argv);
  // Qt's own dialogs (print preview, file choice) speak Hungarian too.
  QTranslator qt_hungarian;
  // A translation that cannot be loaded is no error: Qt's own texts then stay untranslated. The
  // translator is a local of main because installTranslator does not take ownership.
  if (qt_hungarian.load(QLocale(QLocale::Hungarian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(&qt_hungarian);
  balnex::shell::qt_message_box window_box;
  balnex::app::autoclose_message_box test_box;
  balnex::message_box& box =
      balnex::app::autoclose_requested() ? static_cast<balnex::message_box&>(test_box) : window_box;
  // Installed before the terminate handler and run, since both of them may call ERRHAND.
  balnex::install_errhand(box);  // step 1
  // A terminate handler must not return, so abort follows in case ERRHAND does. The exception
  // pointer is null when terminate was called with no exception being handled.
  std::set_terminate([] {
    balnex::ERRHAND(std::current_exception(), "terminate");
    std::abort();
  });
  try {
    return run(app, box);
  } catch (...) {
    // Gets what the handler in run does not: failures while its long-lived objects are built, or
    // anything thrown by ERRHAND itself. By then those objects are destroyed and the shutdown
    // actions are empty.
    balnex::ERRHAND(std::current_exception(), "main");
  }
  return balnex::errhand_exit_code;
}
