/*
 * Puts an occasion_session on screen: the session reads and changes the tables, and the window
 * copies its answers into the controls. The constructor builds the controls, and the first show
 * activates the session, which counts the rows and decides on the calendar button. After that each
 * button handler calls the session, and show_values reloads the grid, totals and label unless the
 * window closes. The grid reads from rows_, so the two must be created and destroyed in the right
 * order.
 */
#include "prescriptions/occasions/forgdat_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <stdexcept>

#include "prescriptions/occasions/occasion_grid_source.h"
#include "prescriptions/rx_rows.h"
#include "routines/text_routines.h"
#include "shell/calendar_form.h"
#include "shell/form_style.h"
#include "shell/icon_button.h"
#include "shell/jo_datum.h"
#include "store/container/container.h"

namespace balnex::prescriptions {
namespace {

const QString calendar_tooltip = QStringLiteral(
    "Egyszerre egy hónap napjai jelölhetők. +A naptárban ahány kattintás a napon:, annyi "
    "bejegyzés az adotta napra.  Jobb-egérgomb: a nap bejegyzésének törlése");

// Must match the position of kdat in the column table of occasion_grid_source.
constexpr int date_column = 1;

// The view-only grid: grey, with the date column on white.
class view_only_delegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The background goes down first, because the base class then draws the cell's text over it.
    painter->fillRect(option.rect, index.column() == date_column ? QColor(Qt::white)
                                                                 : QColor(192, 192, 192));
    QStyledItemDelegate::paint(painter, option, index);
  }
};

QLineEdit* shown_box(int chars, bool right = false) {
  auto* box = new QLineEdit;
  box->setReadOnly(true);
  box->setFocusPolicy(Qt::NoFocus);
  if (right) box->setAlignment(Qt::AlignRight);
  // Room for that many digits in the box's font plus 12 pixels; being a minimum, it still lets the
  // layout stretch the box.
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + 12);
  return box;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

void require_transaction(shell::form_context& ctx) {
  store::container* c = ctx.areas->current_container();
  // The transaction is asked for only when a container is current; with free tables there is none
  // to ask, and editing goes ahead.
  if (c && !c->transactions().in_transaction())
    throw std::logic_error("forgdat opened for editing outside the prescription's transaction");
}

}  // namespace

std::uint32_t prescription_record(store::work_areas& areas, const std::string& sorszam) {
  store::cursor& p = areas.area("forg").pointer();
  // The end-of-file test comes first, as there is no record to compare past the end. Only trailing
  // blanks are ignored: serials are right-aligned, so a "12" without its leading blanks does not
  // match the stored form.
  if (!p.eof() && trim_right(p.record().raw("sorszam")) == trim_right(sorszam)) return p.recno();
  const std::vector<std::uint32_t> found = rows_of(areas.area("forg").table(), sorszam);
  if (found.empty()) throw std::runtime_error("forgdat: no prescription with serial " + sorszam);
  return found.front();
}

forgdat_form::forgdat_form(QWidget* parent, shell::form_context& ctx, const std::string& sorszam,
                           std::uint32_t forgtet_recno, bool view_only)
    : modal_form(parent, QString()), ctx_(ctx) {
  // Both checks run before the session reads any table; a throw here means that the window does
  // not open.
  if (!ctx.areas) throw std::logic_error("forgdat needs the prescription form's tables");
  if (!view_only) require_transaction(ctx);
  const rx_tables t = rx_tables_of(*ctx.areas);
  session_ = std::make_unique<occasion_session>(t, prescription_record(*ctx.areas, sorszam),
                                                forgtet_recno, view_only);
  rows_ = std::make_unique<occasion_grid_source>(t.forgdat);
  setWindowTitle(qs(session_->caption()));

  QVBoxLayout* column = shell::form_column(this);
  auto* head = new QHBoxLayout;
  identifier_box = shown_box(18);
  taj_box = shown_box(12);
  redeemed_box = shown_box(10);
  head->addWidget(new QLabel(QStringLiteral("Vény:")));
  head->addWidget(identifier_box, 2);
  head->addWidget(new QLabel(QStringLiteral("TAJ:")));
  head->addWidget(taj_box, 1);
  head->addWidget(new QLabel(QStringLiteral("beváltás:")));
  head->addWidget(redeemed_box, 1);
  column->addLayout(head);

  view_only_label = new QLabel(QStringLiteral("Csak áttekintés !"));
  view_only_label->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
  view_only_label->setVisible(view_only);
  column->addWidget(view_only_label);

  grid = new shell::grid_view(*rows_);
  grid->setMinimumSize(620, 260);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  if (view_only) {
    // The delegate paints its own background, so the striping of alternate rows is switched off.
    grid->setAlternatingRowColors(false);
    grid->setItemDelegate(new view_only_delegate(grid));
  }
  column->addWidget(grid, 1);

  auto* sums = new QHBoxLayout;
  sums->addStretch(1);
  sums->addWidget(new QLabel(QStringLiteral("Összesen:")));
  for (QLineEdit*& box : totals) {
    box = shown_box(11, true);
    sums->addWidget(box);
  }
  column->addLayout(sums);

  count_label = new QLabel;
  count_label->setStyleSheet(QStringLiteral("color: #c00000;"));
  answer_box = shown_box(30);
  answer_box->setVisible(ctx.env.j_fejl);

  calendar_button = new QPushButton(QStringLiteral("Kezelési dátumok kijelölése"));
  calendar_button->setToolTip(calendar_tooltip);
  calendar_button->setVisible(false);  // the first activation decides
  delete_button = new QPushButton(QStringLiteral("Dátumot töröl"));
  // This depends on the mode alone and is known now, while the calendar button has to wait for the
  // count of undated rows.
  delete_button->setVisible(session_->delete_button_shown());
  exit_button = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  auto* bottom = shell::button_row({calendar_button, delete_button});
  bottom->insertWidget(0, count_label);
  bottom->insertWidget(1, answer_box);
  bottom->addWidget(exit_button);
  column->addLayout(bottom);
  shell::style_form(this);

  connect(calendar_button, &QPushButton::clicked, this, [this] { mark_days(); });
  connect(delete_button, &QPushButton::clicked, this, [this] { remove_date(); });
  // Leaving accepts the dialog, with nothing to confirm or discard: changes went into the tables
  // as they were made, and the form's transaction decides their fate.
  connect(exit_button, &QToolButton::clicked, this, [this] { accept(); });

  identifier_box->setText(qs(session_->identifier()));
  taj_box->setText(qs(session_->taj()));
  redeemed_box->setText(qs(session_->redeemed().to_text()));
  // The rows can be shown already, but the count label and tbertek are filled by the activation,
  // so showEvent calls this again.
  show_values();
}

// The grid reads the rows until it goes, so it goes before them.
forgdat_form::~forgdat_form() { delete grid; }

void forgdat_form::showEvent(QShowEvent* event) {
  modal_form::showEvent(event);
  // A window can get more than one show event; the flag keeps the count and the choice of focus to
  // the first.
  if (activated_) return;
  activated_ = true;
  session_->activate();
  // Must follow activate(), which works out the answer. The button is not reconsidered after days
  // are marked or removed; mark_days itself answers a click when no row is free.
  calendar_button->setVisible(session_->calendar_button_shown());
  show_values();
  if (calendar_button->isVisible())
    calendar_button->setFocus();
  else
    grid->setFocus();
}

std::uint32_t forgdat_form::current_occasion() const { return rows_->current_record(); }

void forgdat_form::show_values() {
  // Loaded before the refresh, so that the grid redraws from the new rows and not from the old
  // copy.
  rows_->load(session_->rows());
  grid->refresh();
  const occasion_totals s = session_->totals();
  // Same order and number as `totals`: the loop runs over the boxes and uses their index here, so
  // a fifth box would need a fifth value.
  const Decimal values[] = {s.ertek, s.tbertek, s.tbtam, s.terit};
  for (std::size_t i = 0; i < totals.size(); ++i) totals[i]->setText(qs(values[i].to_screen(2)));
  count_label->setText(qs(session_->count_label()));
}

void forgdat_form::mark_days() {
  const marking done = session_->mark_days(
      [this](const calendar_ask& ask) {
        // Looked up at the time of the click, so set_calendar may be called at any time before it.
        if (pick_) return pick_(ask);
        shell::calendar_request r{ask.start, ask.minyear, ask.maxyear, ask.maxnapdb, {}};
        // With two or more rows free the redemption date becomes a rule for the picker; with one
        // free row jo_datum stays empty.
        if (ask.multi_day()) r.jo_datum = shell::jo_datum_rule(ask.redeemed, ctx_.mb);
        return shell::run_calendar(this, ctx_, std::move(r));
      },
      ctx_.mb);
  // When the session closes without asking the calendar, this is still the answer from the time
  // before.
  answer_box->setText(qs(session_->last_answer()));
  if (done == marking::closes) {
    // accept() ends the dialog but not this function, so the return is needed to skip the refresh.
    accept();
    return;
  }
  show_values();
  if (done == marking::recorded) exit_button->setFocus();
}

void forgdat_form::remove_date() {
  const std::uint32_t recno = current_occasion();
  // 0 stands for an empty grid: there is nothing to remove.
  if (recno == 0) return;
  session_->remove_date(recno);
  show_values();
}

}  // namespace balnex::prescriptions
