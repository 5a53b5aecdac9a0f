// forgker_form: the prescription search `forgker` ("Vények - keresés"),
// opened by the prescription form's Find button.
//
// A list of every prescription over the form's own forg pointer, sorted
// by a header click on "Sorszám", "Dátum", "Orvoskód" or "TAJ" (each an
// index order of forg; "Forg. hely" sorts nothing), a search box whose
// value is sought in the active order when the box is left
// (search_value.h), and Enter or a double click to pick. The list reads
// only the rows it shows, so a key, a sort and a search cost the same on
// a hundred thousand and on a million prescriptions. The active header is
// light grey (224), the others grey (192).
//
// The answer (`kilep_adat`): true when a prescription was picked, with
// the pointer on it; false after Esc, with the pointer back on the
// prescription shown before. forgker() opens the window and afterwards
// gives the pointer back its earlier index order, keeping its record.
#pragma once

#include <QHeaderView>
#include <cstdint>
#include <string>

#include "prescriptions/search/search_value.h"
#include "shell/cursor_grid.h"
#include "shell/form_context.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"
#include "store/cursor/work_area.h"

namespace balnex::prescriptions {

// The list's header, each section drawn in the colour of its state.
class order_header final : public QHeaderView {
  Q_OBJECT

 public:
  explicit order_header(QWidget* parent = nullptr);
  void set_active(int section);
  int active() const { return active_; }
  QColor section_colour(int section) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int section) const override;

 private:
  int active_ = 0;
};

class forgker_form final : public shell::modal_form {
  Q_OBJECT

 public:
  // `forg` is the prescription form's open forg area (forghely, when open
  // in `areas`, names the dispensing places).
  forgker_form(QWidget* parent, store::work_areas& areas, store::work_area& forg);

  bool kilep_adat() const { return kilep_adat_; }
  search_order order() const { return order_; }

  shell::line_box* search = nullptr;  // "Keresés:", the form value kereses
  shell::cursor_grid* list = nullptr;
  order_header* header = nullptr;

  // A header click: columns 0 to 3 sort, 4 does nothing.
  void header_clicked(int section);

 protected:
  void on_escape() override;

 private:
  void sort_by(search_order order);
  void search_now();
  void pick();
  std::string place_name(const store::record_view& r);

  store::work_areas& areas_;
  store::work_area& forg_;
  std::uint32_t shown_before_;
  search_order order_ = search_order::serial;
  bool kilep_adat_ = false;
};

// Opens the search modally on the form's forg area of `ctx.areas`; the
// answer as kilep_adat.
bool forgker(QWidget* parent, shell::form_context& ctx);

}  // namespace balnex::prescriptions
