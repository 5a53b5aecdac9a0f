/*
 * Lets the operator start the reporting client or reset its table from one small window. The
 * constructor copies the first record of ceg into company_, and send() passes that copy on, so a
 * later change to the record does not reach it. The buttons work through the reference ctx_, whose
 * objects must outlive the window.
 */
#include "settlement/window/jelent_form.h"

#include "masterdata/company/e_report_password.h"
#include "routines/scrambler.h"
#include "routines/text_routines.h"
#include "shell/form_style.h"
#include "store/cursor/work_area.h"

namespace balnex::settlement {
namespace {

// Trailing padding is cut before decoding so that it is not decoded as text; the second trim drops
// blanks that belonged to the decoded value.
std::string plain(std::string_view scrambled) {
  return std::string(trim_both(DECRYPT_text(trim_right(scrambled))));
}

e_report_company read_company(store::work_areas& areas, const std::string& tbutv) {
  e_report_company c;
  c.tbutv = tbutv;
  // An area that is already open is reused and left open for its owner; one opened here is closed
  // again. An empty table leaves just tbutv filled.
  const bool opened_here = areas.find("ceg") == nullptr;
  store::work_area& ceg = opened_here ? areas.open({"ceg"}) : areas.area("ceg");
  store::cursor walk(ceg.table());
  if (walk.go_top()) {
    const store::record_view r = walk.record();
    c.ejelnev = std::string(trim_both(r.text("ejelnev")));
    // Unlike the two fields below, the password is not decoded here: it keeps its stored form
    // without the trailing blanks.
    c.ejelpass = std::string(trim_right(r.raw("ejelpass")));
    c.tbkod = plain(r.raw("tbkod"));
    c.gyfnev = plain(r.raw("gyfnev"));
  }
  if (opened_here) areas.close("ceg");
  return c;
}

}  // namespace

jelent_form::jelent_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("E-Jelentés küldése")), ctx_(ctx) {
  // After a read failure the window still opens, with company_ left as it was constructed.
  try {
    company_ = read_company(*ctx.areas, ctx.env.tbutv);
  } catch (const store::store_error& e) {
    ctx.mb.show({std::string("A cég adatai nem olvashatók:\n") + e.what(), "Hiba", mb_icon::stop,
                 mb_buttons::ok, 1});
  }
  QVBoxLayout* column = shell::form_column(this);
  send_button = new QPushButton(QStringLiteral("E-Jelentés"));
  reset_button = new QPushButton(QStringLiteral("E_jelent alapállapot"));
  exit_button = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  for (QPushButton* b : {send_button, reset_button}) {
    b->setMinimumSize(220, 40);
    column->addWidget(b);
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(exit_button);
  column->addLayout(row);
  connect(send_button, &QPushButton::clicked, this, [this] { send(); });
  connect(reset_button, &QPushButton::clicked, this, [this] { reset(); });
  connect(exit_button, &QToolButton::clicked, this, [this] { reject(); });
  shell::style_form(this);
  send_button->setFocus();
}

void jelent_form::send() {
  const masterdata::e_report_password passwords(std::filesystem::path(ctx_.env.fokonyvtar) /
                                                masterdata::secret_key_file_name);
  const hand_over_result result =
      start_client(company_, {*ctx_.drives, *ctx_.launcher, ctx_.mb, passwords});
  if (result == hand_over_result::client_missing) return;
  accept();
}

void jelent_form::reset() {
  if (reset_client_table(*ctx_.areas, *ctx_.drives).result == reset_result::cannot_open) reject();
}

}  // namespace balnex::settlement
