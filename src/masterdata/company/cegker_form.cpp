/*
 * Reads cegek once into memory, shows it in a grid and stores the folder of the chosen code in
 * balnex. A grid row and its entry in codes_ share one index, so choose() turns a row into a code
 * without going back to the table. The constructor opens both tables and gathers what kinyit
 * returns in opened_; close_tables() hands that to becsuk, from choose() or from the destructor,
 * whichever comes first.
 */
#include "masterdata/company/cegker_form.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "masterdata/company/company_tables.h"
#include "routines/scrambler.h"
#include "shell/form_style.h"
#include "store/cursor/work_area_routines.h"

namespace balnex::masterdata {
namespace {

// Paints the current code's row on its own colour, selected or not.
class current_row_delegate : public QStyledItemDelegate {
 public:
  current_row_delegate(const int& row, QObject* parent) : QStyledItemDelegate(parent), row_(row) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (index.row() != row_) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    // The fill comes before the base class paints, since a later fill would cover the text.
    painter->fillRect(o.rect, cegker_form::current_code_colour());
    o.backgroundBrush = cegker_form::current_code_colour();
    // A selected row is drawn in the highlight colour, so here it becomes a darker green:
    // darker(140) divides the brightness by 1.4, from 255 to about 182.
    o.palette.setColor(QPalette::Highlight, cegker_form::current_code_colour().darker(140));
    o.palette.setColor(QPalette::Base, cegker_form::current_code_colour());
    o.palette.setColor(QPalette::AlternateBase, cegker_form::current_code_colour());
    QStyledItemDelegate::paint(painter, o, index);
  }

 private:
  // Refers to the form's current_row_, which must outlive the delegate; its starting value -1
  // matches no row.
  const int& row_;
};

// Open afresh: a table open under the name already is closed first.
std::string reopen(store::work_areas& areas, const std::filesystem::path& file,
                   const std::string& alias) {
  if (areas.is_open(alias)) areas.close(alias);
  return store::kinyit(areas, file.string(), alias);
}

}  // namespace

cegker_form::cegker_form(QWidget* parent, shell::form_context& ctx,
                         std::function<void()> end_program)
    : modal_form(parent, QStringLiteral("Elszámolási kódok kiválasztása")),
      ctx_(ctx),
      end_program_(std::move(end_program)),
      rows_({"Gyógyfürdő", "Város", "TB kód"}) {
  store::work_areas& areas = *ctx.areas;
  const auto home = program_folder(ctx.env, areas);
  opened_ = reopen(areas, home / "cegek", "cegek");
  opened_ += reopen(areas, home / "balnex", "balnex");
  const std::string current = current_code_of(settings_record(areas, "balnex").text("aktdir"));

  std::vector<shell::vector_row_source::row> rows;
  store::cursor& c = areas.area("cegek").pointer();
  for (bool on = c.go_top(); on; on = c.skip()) {
    const std::string code = DECRYPT_text(c.record().raw("tbkod"));
    // The size before the push is this record's row index. If the code occurs twice, the later row
    // is marked.
    if (code == current) current_row_ = static_cast<int>(rows.size());
    codes_.push_back(code);
    rows.push_back({c.text("gyfnev"), c.text("varos"), code});
  }
  rows_.set_rows(std::move(rows));
  rows_.set_width(0, 40);
  rows_.set_width(1, 30);
  rows_.set_width(2, 8);

  QVBoxLayout* column = shell::form_column(this);
  grid_ = new shell::grid_view(rows_);
  grid_->setItemDelegate(new current_row_delegate(current_row_, grid_));
  grid_->setMinimumWidth(720);
  column->addWidget(grid_);
  exit_ = new QPushButton(QStringLiteral("Kilépés"));
  column->addLayout(shell::button_row({exit_}));
  connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_, &shell::grid_view::row_activated, this, [this](int row) {
    // Only the name column chooses (Enter stays there unless the user moved).
    if (grid_->currentIndex().column() == 0) choose(row);
  });
  // Starting in column 0 lets Enter choose at once; an empty list has no cell to go to.
  if (!codes_.empty()) grid_->setCurrentIndex(grid_->model()->index(0, 0));
  grid_->setFocus();
}

cegker_form::~cegker_form() { close_tables(); }

void cegker_form::choose(int row) {
  if (row < 0 || row >= static_cast<int>(codes_.size())) return;
  store::work_areas& areas = *ctx_.areas;
  // Code 123456 gives the folder D123456, from which current_code_of() takes the last six
  // characters back.
  const auto aktdir = program_folder(ctx_.env, areas) / ("D" + codes_[row]);
  settings_record(areas, "balnex").replace_text("aktdir", aktdir.string());
  ctx_.mb.show({.text = "Indítsa újra!", .title = "A program most kilép.",
                .icon = mb_icon::information});
  // The tables are closed and the dialog accepted before end_program_ runs, as that call may end
  // the program.
  close_tables();
  accept();
  if (end_program_) end_program_();
}

void cegker_form::close_tables() {
  if (opened_.empty()) return;
  store::becsuk(*ctx_.areas, opened_);
  // Emptied so that the destructor's call after choose() does not close the tables again.
  opened_.clear();
}

}  // namespace balnex::masterdata
