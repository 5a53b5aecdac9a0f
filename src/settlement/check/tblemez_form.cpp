/*
 * Takes one file from choosing to viewing. choose_file() fills chosen_, the state the later steps
 * depend on, and OK is enabled once a recognised file is in it. read_chosen() branches on the kind
 * the name gives: a header is parsed into one record, while data rows are also stored in the check
 * table when maktualis is set. Both paths end in run_viewer with a viewer that lives on the
 * method's stack, so run_viewer must be finished with it when it returns.
 */
#include "settlement/check/tblemez_form.h"

#include "settlement/check/check_messages.h"
#include "settlement/check/check_tables.h"
#include "settlement/check/data_file.h"
#include "settlement/check/ellen_fej_form.h"
#include "settlement/check/ellen_frg_form.h"
#include "settlement/check/file_choice.h"
#include "settlement/check/header_file.h"
#include "shell/qt_file_open_dialog.h"
#include "settlement/check/viewer_support.h"
#include "settlement/write_refusal.h"
#include "shell/form_style.h"
#include "shell/leave_guard.h"
#include "store/cursor/work_area.h"

namespace balnex::settlement::check {
namespace {

constexpr const char* choose_caption =
    "A vizsgálandó TB adatállomány kiválasztása    ( FEJxxxxx.TXT  vagy  FRGxxxxx.TXT )";

}  // namespace

tblemez_form::tblemez_form(QWidget* parent, shell::form_context& ctx,
                           platform::file_open_dialog* dialog)
    : modal_form(parent, QStringLiteral("TB. adatellenőrzés")), ctx_(ctx), dialog_(dialog) {
  // A dialog passed in stays the caller's and must outlive this window; own_dialog_ owns just the
  // one made here.
  if (dialog_ == nullptr) {
    own_dialog_ = std::make_unique<shell::qt_file_open_dialog>(this);
    dialog_ = own_dialog_.get();
  }
  QVBoxLayout* column = shell::form_column(this);
  choose = new QPushButton(QString::fromUtf8(choose_caption));
  column->addWidget(choose);
  auto* grid = new shell::field_grid;
  path_box = new QLineEdit;
  path_box->setReadOnly(true);
  path_box->setFocusPolicy(Qt::NoFocus);
  path_box->setMinimumWidth(520);
  grid->add_row(QStringLiteral("Állomány:"), path_box);
  period = new QLabel;
  grid->add_row(QStringLiteral("Időszak:"), period);
  column->addLayout(grid);
  ok = new QPushButton(QStringLiteral("OK"));
  ok->setEnabled(false);
  exit = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  shell::leave_guard::exempt(exit);
  column->addLayout(shell::button_row({ok, exit}));
  connect(choose, &QPushButton::clicked, this, [this] { choose_file(); });
  connect(ok, &QPushButton::clicked, this, [this] { read_chosen(); });
  connect(exit, &QToolButton::clicked, this, [this] { reject(); });
  shell::style_form(this);
  choose->setFocus();
}

void tblemez_form::choose_file() {
  // The old choice goes before the dialog opens, so after a refused file OK stays disabled and no
  // earlier path is left to read.
  chosen_.clear();
  path_box->clear();
  period->clear();
  ok->setEnabled(false);
  platform::file_open_request request;
  request.title = "TB adatállomány kiválasztása";
  request.open_button = "Kiválaszt";
  request.start_folder =
      ctx_.env.tb_path.empty() ? program_folder_of(ctx_) / "tbfelad" : std::filesystem::path(ctx_.env.tb_path);
  request.filter_name = "Szövegfájlok";
  request.patterns = {"*.txt"};
  const std::optional<std::filesystem::path> file = dialog_->choose(request);
  if (!file) {
    reject();
    return;
  }
  // A name of neither kind is told and the window stays open, so the user can choose again.
  if (!fund_file_kind_of(*file)) {
    ctx_.mb.show(not_a_fund_file(file->string()));
    return;
  }
  chosen_ = *file;
  path_box->setText(QString::fromStdString(chosen_.string()));
  period->setText(QString::fromStdString(period_label(chosen_)));
  ok->setEnabled(true);
  ok->setFocus();
}

void tblemez_form::read_chosen() {
  if (chosen_.empty()) return;
  if (fund_file_kind_of(chosen_) == fund_file_kind::header)
    read_header();
  else
    read_data();
}

void tblemez_form::read_header() {
  header_read r = tbfej(chosen_);
  // A result without a record carries its failure, which is why the message can be dereferenced
  // here.
  if (!r.record) {
    ctx_.mb.show(*r.failure);
    return;
  }
  ellen_fej_form viewer(this, ctx_, chosen_, std::move(*r.record));
  run_viewer(viewer);
}

void tblemez_form::read_data() {
  // Taken once, so the rows are cut, stored and shown by the same layout.
  const bool pecset6 = ctx_.env.pecset6;
  data_read r = tbfor(chosen_, pecset6);
  // Failure and opened are tested separately: a damaged file can set both, and is then told and
  // still shown.
  if (r.failure) ctx_.mb.show(*r.failure);
  if (!r.opened) return;
  const data_layout& layout = frg_layout(pecset6);
  // Stays empty when maktualis is not set; the viewer then receives an empty function as
  // rows_saved.
  std::function<void(std::span<const std::string>)> keep;
  if (!ctx_.env.maktualis.empty()) {
    // The layout is captured by reference and the viewer gets its address too, so both rely on the
    // object frg_layout() returns staying alive.
    keep = [this, &layout](std::span<const std::string> rows) {
      // Both kinds of write error end as a message here, so a refused table write does not keep
      // the viewer from opening.
      try {
        // The work areas' file system is used when there is one, otherwise the plain system files.
        store::vfs& fs = ctx_.areas != nullptr ? static_cast<store::vfs&>(ctx_.areas->files())
                                               : store::posix_vfs();
        store_check_rows(fs, ctx_.env.maktualis, layout, rows);
      } catch (const std::system_error& refusal) {
        show_refused_write(ctx_.mb, "Az ellenőrző tábla írása sikertelen!", refusal, "Hiba");
      } catch (const store::store_error& refusal) {
        ctx_.mb.show({std::string("Az ellenőrző tábla írása sikertelen!\n") + refusal.what(), "Hiba",
                      mb_icon::stop, mb_buttons::ok, 1});
      }
    };
    // Must run before the rows are moved into the setup below, or it would store a moved-from
    // vector.
    keep(r.rows);
  }
  frg_viewer_setup setup;
  setup.path = chosen_;
  setup.layout = &layout;
  setup.rows = std::move(r.rows);
  setup.lemdb = lemdb(chosen_);
  setup.diskette_a = ctx_.drives != nullptr && on_diskette_a(*ctx_.drives, chosen_);
  // The viewer gets the same function, so rows it passes on go to the same table with the same
  // error messages.
  setup.rows_saved = std::move(keep);
  ellen_frg_form viewer(this, ctx_, std::move(setup));
  run_viewer(viewer);
}

}  // namespace balnex::settlement::check
