/*
 * Lists the treatment occasions of one service on a prescription in a small modal window. The rows
 * are formatted as text once, while the window is built, and the grid then reads that copy, so
 * later changes in the table do not appear. The opener builds the window on the stack and returns
 * after it closes.
 */
#include "prescriptions/window/occasions_window.h"

#include <QLabel>
#include <QPushButton>

#include "prescriptions/rx_rows.h"
#include "shell/form_style.h"

namespace balnex::prescriptions {
namespace {

std::vector<shell::vector_row_source::row> occasion_rows(store::tagged_table& forgdat,
                                                         const occasions_request& r) {
  std::vector<shell::vector_row_source::row> rows;
  // Rows are picked by serial and service together, so occasions of the prescription's other
  // services stay out.
  for (std::uint32_t recno : rows_of(forgdat, r.sorszam, r.cikk)) {
    const store::record_view o = forgdat.record(recno);
    auto amount = [&o](const char* field) {
      const auto v = o.number(field);
      // A number that cannot be read gives an empty cell instead of a zero; amounts have two
      // decimals, the occasion number none.
      return v ? v->to_screen(2) : std::string();
    };
    const auto ksor = o.number("ksor");
    rows.push_back({ksor ? ksor->to_screen(0) : std::string(),
                    o.date("kdat").value_or(Date{}).to_text(), amount("far"), amount("tbft"),
                    amount("terit")});
  }
  return rows;
}

}  // namespace

occasions_list_window::occasions_list_window(QWidget* parent, store::tagged_table& forgdat,
                                             const occasions_request& request)
    : modal_form(parent, QString::fromStdString("Kezelési időpontok - " + request.cikknev)) {
  setObjectName(QStringLiteral("keznez"));
  QVBoxLayout* column = shell::form_column(this);
  // The headings must keep the order in which occasion_rows fills its cells, as they are matched
  // by position alone.
  rows_ = std::make_unique<shell::vector_row_source>(
      std::vector<std::string>{"Sorsz.", "Dátum", "Fogy. ár", "TB támogatás", "Térítés"},
      occasion_rows(forgdat, request));
  list_ = new shell::grid_view(*rows_, this);
  list_->setMinimumSize(460, 260);
  column->addWidget(list_);
  // Only a request to record gets the note; the list itself is the same for both kinds.
  if (!request.view_only) {
    auto* note = new QLabel(
        QStringLiteral("A kezelési időpontok rögzítése ebben a változatban még nem érhető el."));
    note->setObjectName(QStringLiteral("not_yet"));
    column->addWidget(note);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  column->addLayout(shell::button_row({ok}));
  shell::style_form(this);
  ok->setFocus();
}

// The grid reads the rows until it goes, so it goes first.
occasions_list_window::~occasions_list_window() { delete list_; }

occasions_opener occasions_list_opener() {
  return [](QWidget* parent, store::tagged_table& forgdat, const occasions_request& request) {
    occasions_list_window window(parent, forgdat, request);
    // exec blocks until the window closes, so the references to the table and the request need to
    // last only for this call.
    window.exec();
  };
}

}  // namespace balnex::prescriptions
