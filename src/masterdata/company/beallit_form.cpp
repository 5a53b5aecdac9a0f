/*
 * Shows the first company settings and writes each one to the ceg record as its box is left. A box
 * changes data_, then the callback given to boxes_ names the field and write_through copies that
 * one value to the table. finish() therefore saves nothing: it only checks the date and the serial
 * and closes the form.
 */
#include "masterdata/company/beallit_form.h"

#include "masterdata/company/company_checks.h"
#include "shell/box_recheck.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::masterdata {
namespace {

store::cursor& company_record(shell::form_context& ctx) {
  store::cursor& ceg = ctx.areas->area("ceg").pointer();
  // An empty table gets its record here, so every later write has one to go to.
  if (!go_to_company(ceg)) ceg.append_blank();
  return ceg;
}

}  // namespace

// The members are initialised in the order of their declaration: the table must be open before
// data_ is read, and data_ must be filled before boxes_ binds to it.
beallit_form::beallit_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Cég adatai")),
      ctx_(ctx),
      opened_(store::kinyit(*ctx.areas, "ceg", "ceg")),
      data_(read_company(company_record(ctx))),
      boxes_(ctx, data_, 40, [this](std::string_view field) { write_through(field); }) {
  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new shell::field_grid;
  boxes_.add_to(*grid, QStringLiteral("Utolsó TB elszámolás sorszáma"));
  column->addLayout(grid);
  ok_ = new QPushButton(QStringLiteral("OK"));
  connect(ok_, &QPushButton::clicked, this, [this] { finish(); });
  column->addLayout(shell::button_row({ok_}));
  boxes_.irsz->setFocus();
}

beallit_form::~beallit_form() {
  if (!opened_.empty()) store::becsuk(*ctx_.areas, opened_);
}

void beallit_form::write_through(std::string_view field) {
  store::cursor& ceg = company_record(ctx_);
  // A field name that matches no branch writes nothing. In the tbsorsz branch the write itself is
  // part of the condition, so the exception comes only when the number does not fit.
  if (field == "irsz") ceg.replace_text("irsz", data_.irsz);
  else if (field == "varos") ceg.replace_text("varos", data_.varos);
  else if (field == "utca") ceg.replace_text("utca", data_.utca);
  else if (field == "tulnev") ceg.replace_text("tulnev", data_.tulnev);
  else if (field == "tbdb") ceg.replace_text("tbdb", data_.tbdb);
  else if (field == "afakor") ceg.replace_text("afakor", data_.afakor);
  else if (field == "tbzar") ceg.replace_date("tbzar", data_.tbzar);
  else if (field == "tbsorsz" && !ceg.replace_number("tbsorsz", data_.tbsorsz))
    throw std::out_of_range("ceg.tbsorsz cannot hold " + data_.tbsorsz.to_screen(0));
}

void beallit_form::finish() {
  if (!shell::recheck_boxes(this)) return;
  const auto faults = first_settings_faults(data_.tbzar, data_.tbsorsz);
  // When this returns false, faults must hold at least one entry, as back() is called on it below.
  if (report_first_settings_faults(ctx_.mb, faults)) {
    accept();
    return;
  }
  // Each message sends the focus to its box; the last one is where it stays.
  if (faults.back().where == settings_fault::box::tbzar)
    boxes_.tbzar->setFocus();
  else
    boxes_.tbsorsz->setFocus();
}

}  // namespace balnex::masterdata
