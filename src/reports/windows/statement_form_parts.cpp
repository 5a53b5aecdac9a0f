/*
 * Builds the pieces the statement windows have in common, so that they look and behave alike. The
 * window's constructor makes its date boxes and fills its own grid rows, then calls
 * finish_statement_form(), which adds the last row, lays out the window and returns the widgets
 * the caller must keep and connect.
 */
#include "reports/windows/statement_form_parts.h"

#include <QFontMetrics>
#include <QHBoxLayout>

#include "reports/statements/statement_texts.h"
#include "shell/leave_guard.h"

namespace balnex::reports {

namespace {

// The length is passed along because a string_view need not end in a NUL.
QString text_of(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

shell::date_box* statement_date_box(shell::form_context& ctx, Date& value) {
  auto* box = new shell::date_box(ctx);
  box->set_calendar_years(2020, 2050);
  box->setToolTip(QStringLiteral("Jobb egérgomb: Naptár"));
  box->bind(shell::bind_variable(value));
  // The measured text has eleven characters, one more than a date such as 2024.03.15, which leaves
  // room for the cursor.
  box->setMaximumWidth(QFontMetrics(shell::form_font()).horizontalAdvance(QStringLiteral("0000.00.000")) + 16);
  return box;
}

QLayout* date_range(shell::date_box* from, shell::date_box* to) {
  auto* row = new QHBoxLayout;
  row->setSpacing(shell::form_spacing);
  row->addWidget(from);
  row->addWidget(new QLabel(QStringLiteral("-")));
  row->addWidget(to);
  row->addStretch(1);
  return row;
}

statement_form_bottom finish_statement_form(shell::modal_form* window, shell::field_grid* grid) {
  // The grid must already hold the window's own rows, as the Excel row is appended to it.
  // "Kilépés" is connected here, while "Kimutatás" is left to the caller, whose run differs.
  statement_form_bottom b{};
  b.excel_place = new QLineEdit(text_of(excel_place_text));
  b.excel_place->setEnabled(false);
  grid->add_row(QStringLiteral("Excel tábla helye:"), b.excel_place);
  QVBoxLayout* column = shell::form_column(window);
  column->addLayout(grid);
  b.notice = new QLabel(text_of(processing_notice));
  b.notice->setFont(shell::form_font(shell::form_font_points, true));
  b.notice->setAlignment(Qt::AlignCenter);
  b.notice->setVisible(false);
  column->addWidget(b.notice);
  b.run_button = new QPushButton(QStringLiteral("Kimutatás"));
  b.exit_button = new QPushButton(QStringLiteral("Kilépés"));
  shell::leave_guard::exempt(b.exit_button);
  QObject::connect(b.exit_button, &QPushButton::clicked, window, &QDialog::reject);
  column->addLayout(shell::button_row({b.run_button, b.exit_button}));
  window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  shell::style_form(window);
  return b;
}

}  // namespace balnex::reports
