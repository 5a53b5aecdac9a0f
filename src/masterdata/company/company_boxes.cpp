/*
 * Builds the input widgets over a company_data that the caller owns, and lays them out as form
 * rows. Each editable box is bound by a getter and a setter that hold a reference to the data, so
 * the data must outlive the boxes. A setter changes the data first and then calls the hook with
 * the field's name, so the hook can read the new value from the data. refresh() goes the other way
 * and reloads the editable boxes after the data was changed from outside.
 */
#include "masterdata/company/company_boxes.h"

#include <QHBoxLayout>

#include "routines/environment.h"

namespace balnex::masterdata {
namespace {

// Copies the text once and has no binding, so the data must be filled before the boxes are made;
// refresh() does not reach these boxes. Without focus, the Tab key passes them by.
QLineEdit* read_only_box(const std::string& text) {
  auto* box = new QLineEdit(QString::fromStdString(text));
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

// The setter keeps `field` as a view, not a copy, so callers must pass text that lives on, such as
// a literal. `value` is held by reference for the same lifetime as the data.
shell::line_box* text_box(std::string& value, int chars, const company_boxes::stored_hook& stored,
                          std::string_view field) {
  auto* box = new shell::line_box;
  box->set_max_length(chars);
  box->bind(shell::bind_functions<std::string>(
      [&value] { return value; },
      [&value, stored, field](const std::string& v) {
        value = v;
        // Calling an empty std::function throws, and the hook is optional.
        if (stored) stored(field);
      }));
  return box;
}

}  // namespace

company_boxes::company_boxes(shell::form_context& ctx, company_data& data, int tulnev_chars,
                             stored_hook stored)
    : gyfnev(read_only_box(data.gyfnev)),
      irsz(text_box(data.irsz, 4, stored, "irsz")),
      varos(text_box(data.varos, 30, stored, "varos")),
      utca(text_box(data.utca, 30, stored, "utca")),
      tulnev(text_box(data.tulnev, tulnev_chars, stored, "tulnev")),
      tbkod(read_only_box(data.tbkod)),
      tbdb(new shell::drop_down),
      afakor(new shell::drop_down),
      tbzar(new shell::date_box(ctx)),
      tbsorsz(new shell::number_box("999999")) {
  std::vector<shell::drop_down::item> periods;
  // Caption and value are the same text here; the VAT scopes below pair a caption with a separate
  // code.
  for (const char* n : xelszam) periods.push_back({n, n});
  tbdb->set_items(periods);
  std::vector<shell::drop_down::item> scopes;
  for (const auto& [caption, code] : xafakor) scopes.push_back({caption, code});
  afakor->set_items(scopes);

  // Does for the four boxes below what text_box does for the text fields: the hook is called only
  // if there is one.
  auto pass_on = [stored](std::string_view field) {
    if (stored) stored(field);
  };
  tbdb->bind(shell::bind_functions<std::string>([&data] { return data.tbdb; },
                                                [&data, pass_on](const std::string& v) {
                                                  data.tbdb = v;
                                                  pass_on("tbdb");
                                                }));
  afakor->bind(shell::bind_functions<std::string>([&data] { return data.afakor; },
                                                  [&data, pass_on](const std::string& v) {
                                                    data.afakor = v;
                                                    pass_on("afakor");
                                                  }));
  tbzar->bind(shell::bind_functions<Date>([&data] { return data.tbzar; },
                                          [&data, pass_on](const Date& v) {
                                            data.tbzar = v;
                                            pass_on("tbzar");
                                          }));
  tbsorsz->bind(shell::bind_functions<Decimal>([&data] { return data.tbsorsz; },
                                               [&data, pass_on](const Decimal& v) {
                                                 data.tbsorsz = v;
                                                 pass_on("tbsorsz");
                                               }));
  // Comes after the last bind, so that the boxes are loaded through their getters in one pass.
  refresh();
}

void company_boxes::add_to(shell::field_grid& grid, const QString& serial_caption,
                           QLayout* serial_row_extra) {
  grid.add_row(QStringLiteral("Gyógyfürdő neve"), gyfnev);
  auto* address = new QHBoxLayout;
  // The stretch factors 1, 4 and 4 give the postcode about a ninth of the row's spare width.
  address->addWidget(irsz, 1);
  address->addWidget(varos, 4);
  address->addWidget(utca, 4);
  grid.add_row(QStringLiteral("Címe"), address);
  grid.add_row(QStringLiteral("Tulajdonos neve"), tulnev);
  grid.add_row(QStringLiteral("TB kód"), tbkod);
  grid.add_row(QStringLiteral("Elszámolások száma"), tbdb);
  grid.add_row(QStringLiteral("ÁFA kör"), afakor);
  grid.add_row(QStringLiteral("Utolsó elszámolás"), tbzar);
  auto* serial_row = new QHBoxLayout;
  serial_row->addWidget(tbsorsz);
  if (serial_row_extra) serial_row->addLayout(serial_row_extra);
  // Takes up the spare width, so the serial and any extra controls stay together at the left.
  serial_row->addStretch(1);
  grid.add_row(serial_caption, serial_row);
}

void company_boxes::refresh() {
  irsz->refresh();
  varos->refresh();
  utca->refresh();
  tulnev->refresh();
  tbdb->refresh();
  afakor->refresh();
  tbzar->refresh();
  tbsorsz->refresh();
}

}  // namespace balnex::masterdata
