/*
 * Runs a modal search over the prescription headers that works directly on the caller's record
 * pointer. Sorting, searching and the list all act on that one pointer, so a pick only has to
 * leave it where it is and report true. Escape returns it to the record it had when the form was
 * built. The caller's sort order is put back by forgker after either ending.
 */
#include "prescriptions/search/forgker_form.h"

#include <QPainter>
#include <QTableView>
#include <map>
#include <memory>

#include "prescriptions/rx_rows.h"
#include "shell/form_style.h"
#include "shell/grid_look.h"

namespace balnex::prescriptions {
namespace {

// Sections below this one are cast straight to search_order, so the order of the first four
// columns and the values of that type must agree.
constexpr int place_column = 4;

// Puts the pointer's record on the list's top row: a list of one row has
// it there, and growing the list back keeps it there.
void current_on_top(shell::cursor_grid* list) {
  const int rows = list->rows().capacity();
  list->rows().set_capacity(1);
  list->rows().set_capacity(rows);
  list->refresh();
}

}  // namespace

order_header::order_header(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setSectionResizeMode(QHeaderView::Interactive);
  setStretchLastSection(true);
}

void order_header::set_active(int section) {
  active_ = section;
  // A header paints on its viewport, so that is the widget to be redrawn when the active section
  // changes.
  viewport()->update();
}

QColor order_header::section_colour(int section) const {
  return section == active_ ? QColor(224, 224, 224) : QColor(192, 192, 192);
}

void order_header::paintSection(QPainter* painter, const QRect& rect, int section) const {
  painter->save();
  painter->fillRect(rect, section_colour(section));
  painter->setPen(QColor(128, 128, 128));
  // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and height,
  // so it is drawn in at the right and bottom.
  painter->drawRect(rect.adjusted(0, 0, -1, -1));
  painter->setPen(Qt::black);
  const QString text = model() ? model()->headerData(section, orientation()).toString() : QString();
  painter->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
  painter->restore();
}

forgker_form::forgker_form(QWidget* parent, store::work_areas& areas, store::work_area& forg)
    : modal_form(parent, QStringLiteral("Vények - keresés")),
      areas_(areas),
      forg_(forg),
      shown_before_(forg.pointer().recno()) {
  QVBoxLayout* column = shell::form_column(this);
  std::vector<shell::grid_column> columns = {
      {"Sorszám", "sorszam", 8},
      {"Dátum", "datum", 11},
      {"Orvoskód", "orvos", 19},
      {"TAJ", "taj", 12},
      {"Forg. hely", "", 24,
       [this](const store::record_view& r) { return place_name(r); }},
  };
  forg.pointer().set_order(tag_of(search_order::serial));
  list = new shell::cursor_grid(forg.pointer(), std::move(columns));
  list->setMinimumSize(720, 360);
  header = new order_header(list->view());
  list->view()->setHorizontalHeader(header);
  const int widths[] = {8, 11, 19, 12, 24};
  for (int c = 0; c < 5; ++c) shell::set_column_width(list->view(), c, widths[c]);
  column->addWidget(list, 1);

  auto* bottom = new shell::field_grid;
  search = new shell::line_box;
  search->set_max_length(30);
  bottom->add_row(QStringLiteral("Keresés:"), search);
  column->addLayout(bottom);
  shell::style_form(this);

  connect(header, &QHeaderView::sectionClicked, this, [this](int s) { header_clicked(s); });
  connect(search, &shell::text_entry::left, this, [this] { search_now(); });
  connect(list, &shell::cursor_grid::row_activated, this, [this](int, bool) { pick(); });

  // Stands last because sort_by uses both the list and the header.
  sort_by(search_order::serial);
}

std::string forgker_form::place_name(const store::record_view& r) {
  store::work_area* places = areas_.find("forghely");
  // Without the table of places the column stays blank and the search still works.
  if (!places) return {};
  const std::string code = r.text_trimmed("forghely");
  const std::vector<std::uint32_t> found =
      exact_matches(places->table(), "forghely", "forghely", code);
  return found.empty() ? std::string() : text_of(places->table(), found.front(), "forgnev");
}

void forgker_form::header_clicked(int section) {
  // The place is looked up in another table and has no order here, so a click on its heading
  // changes nothing.
  if (section < 0 || section >= place_column) return;
  sort_by(static_cast<search_order>(section));
}

void forgker_form::sort_by(search_order order) {
  order_ = order;
  forg_.pointer().set_order(tag_of(order));
  header->set_active(static_cast<int>(order));
  current_on_top(list);
  list->set_current_column(static_cast<int>(order));
  list->setFocus();
}

void forgker_form::search_now() {
  // The seek moves the pointer directly, so the list has to be refreshed to show where it landed.
  seek_search_value(forg_.pointer(), order_, search->value());
  list->refresh();
}

void forgker_form::pick() {
  // With no record under the pointer there is nothing to pick, and the form stays open.
  if (forg_.pointer().eof()) return;
  kilep_adat_ = true;
  accept();
}

void forgker_form::on_escape() {
  kilep_adat_ = false;
  // The pointer belongs to the caller, so cancelling must undo the moves made by browsing and
  // searching.
  forg_.pointer().go_to(shown_before_);
  reject();
}

bool forgker(QWidget* parent, shell::form_context& ctx) {
  store::work_area& forg = ctx.areas->area("forg");
  const std::string order = forg.pointer().order();
  bool picked = false;
  {
    forgker_form form(parent, *ctx.areas, forg);
    form.exec();
    picked = form.kilep_adat();
  }
  // The inner block has already destroyed the form, so no list is attached to the pointer when its
  // order changes back.
  forg.pointer().set_order(order);
  return picked;
}

}  // namespace balnex::prescriptions
