// The prescription form: its tables, its layout and the tab order.
#include "prescriptions/window/forg_form.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "masterdata/catalogue/record_bindings.h"
#include "prescriptions/code_lists.h"
#include "prescriptions/header_checks.h"
#include "prescriptions/identifier.h"
#include "prescriptions/rx_rows.h"
#include "prescriptions/stamp.h"
#include "shell/form_style.h"

namespace balnex::prescriptions {
namespace {

constexpr const char* total_mask = "99,999,999.99";
constexpr const char* calendar_tip = "Jobb egérgomb: Naptár";

// Builds the drop-down items in the order of the list. In each item the text to show comes first
// and the value to store second; swapping them would write the caption into the field.
std::vector<shell::drop_down::item> items_of(const std::vector<list_entry>& entries) {
  std::vector<shell::drop_down::item> out;
  for (const list_entry& e : entries) out.push_back({e.shown, e.stored});
  return out;
}

QLabel* caption(const char* text) { return new QLabel(QString::fromUtf8(text)); }

}  // namespace

// The steps depend on each other: the tables open before any box is bound, the boxes exist before
// the tab order is set, and the wiring is in place before the controller starts.
forg_form::forg_form(QWidget* parent, shell::form_context& ctx, forg_options options)
    : modal_form(parent, QStringLiteral("Vények rögzítése")),
      ctx_(ctx),
      options_(std::move(options)),
      tables_(*ctx.areas),
      backend_(*ctx.areas) {
  setObjectName(QStringLiteral("forg"));
  if (!options_.occasions) options_.occasions = forgdat_opener(ctx_);
  if (!options_.take_serial) options_.take_serial = desk_serial_taker(*ctx_.areas);
  // build_header reads the code lists from these tables at once, and build_lines dereferences the
  // two line cursors made in open_tables, which are null until then.
  open_tables();
  QVBoxLayout* column = shell::form_column(this);
  auto* header = new QGridLayout;
  header->setHorizontalSpacing(shell::form_spacing * 2);
  header->setVerticalSpacing(shell::form_spacing);
  build_header(header);
  column->addLayout(header);
  build_lines(column);
  set_tab_order();

  // Must come before wire_header, which puts an event filter on the controller's undo button.
  // Until this line gomb is null, which editing() takes as not editing.
  gomb = new editing::unigomb(backend_, *this, ctx.mb, this);
  column->addWidget(gomb);
  shell::style_form(this);
  // The prescription form's own colour for the box with the focus.
  setStyleSheet(styleSheet() +
                QStringLiteral("QLineEdit:focus, QComboBox:focus, QCheckBox:focus "
                               "{ background-color: %1; }")
                    .arg(QString::fromLatin1(forg_focus_colour)));
  wire_header();
  wire_lines();
  override_buttons();
  // Connected before start(), so that a refresh the controller reports while starting already
  // reaches follow_prescription.
  connect(gomb, &editing::unigomb::refreshed, this, [this] { follow_prescription(); });
  gomb->start();
}

// The grid reads through the line cursors, which go before the child
// widgets do.
forg_form::~forg_form() { delete lines; }

void forg_form::open_tables() {
  tables_.open("ceg", "ceg", "");
  tables_.open("cikkek", "cikkek", "cikk");
  tables_.open("forghely", "forghely", "forghely");
  forg_area_ = &tables_.open("forg", "forg", serial_tag);
  forgtet_area_ = &tables_.open("forgtet", "forgtet", serial_tag);
  tables_.open("forgdat", "forgdat", serial_tag);
  for (const char* list : {"korrtip", "nyomtip", "orszag"}) tables_.open(list, list, "");
  // The diagnosis check in wire_header tests the same setting before it calls BNOPAROS. The two
  // conditions have to stay alike, or the check would look in a table that was not opened here.
  if (ctx_.env.vanbno) tables_.open("bnotorzs", "bnotorzs", "bno");
  ceg_area_ = &ctx_.areas->area("ceg");
  tables_of_ = std::make_unique<rx_tables>(rx_tables_of(*ctx_.areas));
  // A second cursor on the line table, with a position of its own: it can run through the lines
  // while the area's pointer stays on the current line, which the line boxes read.
  line_walker_ = std::make_unique<store::cursor>(forgtet_area_->table());
  line_pointer_ =
      std::make_unique<shell::scoped_cursor>(forgtet_area_->pointer(), std::string(serial_tag),
                                             "sorszam");
  line_walker_scope_ = std::make_unique<shell::scoped_cursor>(*line_walker_, std::string(serial_tag),
                                                               "sorszam");
  ctx_.areas->select("forg");
  forg_area_->pointer().go_bottom();  // the prescription with the highest serial
}

// Lays the header out in six columns, three pairs of label and box, and binds the boxes. The
// variable row counts the rows and cells advances it, so anything placed by hand in a row has to
// be added before that row's cells call.
void forg_form::build_header(QGridLayout* grid) {
  store::work_area& f = *forg_area_;
  using masterdata::date_field;
  using masterdata::logical_field;
  using masterdata::text_field;
  int row = 0;
  auto put = [grid](int r, int c, QWidget* w, int span = 1) { grid->addWidget(w, r, c, 1, span); };
  auto label = [grid](int r, int c, const char* text, QWidget* buddy) {
    QLabel* l = caption(text);
    l->setBuddy(buddy);
    grid->addWidget(l, r, c, Qt::AlignRight | Qt::AlignVCenter);
  };
  // Up to three labelled boxes across a row; a null box leaves its place.
  struct cell {
    const char* text;
    QWidget* box;
  };
  auto cells = [&](std::initializer_list<cell> row_cells) {
    int c = 0;
    for (const cell& x : row_cells) {
      if (x.box != nullptr) {
        label(row, c, x.text, x.box);
        put(row, c + 1, x.box);
      }
      // Outside the test, so a null box still uses up its two columns: in the specialist's row the
      // second entry is null, and the third lands in columns 4 and 5 instead of 2 and 3.
      c += 2;
    }
    ++row;
  };
  auto date = [this, &f](const char* field) {
    auto* box = new shell::date_box(ctx_);
    box->bind(date_field(f, field));
    box->setToolTip(QString::fromUtf8(calendar_tip));
    return box;
  };

  sorszam = new shell::line_box;
  sorszam->bind(text_field(f, "sorszam"));
  sorszam->setEnabled(false);
  sorszam->setAlignment(Qt::AlignRight);
  sorszam->setMaximumWidth(80);
  datum = date("datum");
  forghely = new shell::drop_down;
  forghely->set_items(items_of(place_list(ctx_.areas->area("forghely").table())));
  forghely->bind(text_field(f, "forghely"));
  cells({{"Sorszám", sorszam}, {"Dátum", datum}, {"Forgalmazói hely", forghely}});

  orvos = new shell::line_box;
  orvos->set_max_length(18);
  // f is itself a reference, so the functions hold on to the work area and not to a local of
  // build_header; they stay usable after it returns, while the area is open. Both test eof first,
  // because there is then no record to read or write.
  orvos->bind(shell::bind_functions<std::string>(
      [&f] { return f.pointer().eof() ? std::string() : f.pointer().text("orvos"); },
      [&f](const std::string& v) {
        // The identifier is stored with ö turned into 0, so 12ö4 typed becomes 1204.
        // after_identifier then refreshes the box to show the stored form.
        if (!f.pointer().eof()) f.pointer().replace_text("orvos", o_umlaut_to_zero(v));
      }));
  pecset = new shell::line_box;
  pecset->bind(shell::bind_functions<std::string>(
      [&f] { return f.pointer().eof() ? std::string() : f.pointer().text("pecset"); },
      [this, &f](const std::string& v) {
        // Stores the stamp as the rule returns it, which may differ from the text typed.
        // stamp_length_ is read at each call, so the length that apply_stamp_shape set last is the
        // one that counts.
        if (!f.pointer().eof()) f.pointer().replace_text("pecset", stamp_leave(v, stamp_length_).stamp);
      }));
  folytat = new shell::check_box(QStringLiteral("Folytatás vény"));
  folytat->bind(logical_field(f, "folytat"));
  blank_label = new QLabel;
  blank_label->setObjectName(QStringLiteral("bianko"));
  blank_label->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
  blank_label->setMinimumWidth(110);
  auto* flags = new QHBoxLayout;
  flags->addWidget(folytat);
  flags->addWidget(blank_label, 1);
  grid->addLayout(flags, row, 5);
  cells({{"Vény", orvos}, {"Pecsét", pecset}});

  jog = new shell::drop_down;
  jog->set_items(items_of(title_list()));
  jog->bind(shell::bind_functions<std::string>(
      [&f]() -> std::string {
        if (f.pointer().eof()) return {};
        const auto v = f.pointer().number("jog");
        return v ? std::to_string(v->round_to_integer()) : std::string();
      },
      [&f](const std::string& v) {
        // With nothing chosen the stored title stays as it was. std::stoi throws on text that does
        // not start with a number, so the stored values in title_list must be numeric.
        if (!f.pointer().eof() && !v.empty())
          (void)f.pointer().replace_number("jog", Decimal(std::stoi(v)));
      }));
  kgyszam = new shell::line_box;
  kgyszam->set_max_length(13);
  kgyszam->bind(text_field(f, "kgyszam"));
  antsz = new shell::line_box;
  antsz->set_max_length(9);
  antsz->bind(text_field(f, "antsz"));
  cells({{"Jogcím", jog}, {"Közgyógy ig.", kgyszam}, {"9 jegyű azon.\n(ÁNTSZ)", antsz}});

  orszag = new shell::drop_down;
  orszag->set_items(items_of(country_list(ctx_.areas->area("orszag").table())));
  orszag->bind(text_field(f, "orszag"));
  nyomtip = new shell::drop_down;
  nyomtip->set_items(items_of(form_type_list(ctx_.areas->area("nyomtip").table())));
  nyomtip->bind(text_field(f, "nyomtip"));
  nyomtip->setEnabled(false);  // only for a foreign country
  taj = new shell::line_box;
  taj->set_max_length(20);
  taj->bind(text_field(f, "taj"));
  cells({{"Ország", orszag}, {"Nyomtatvány", nyomtip}, {"TAJ", taj}});

  szuldat = date("szuldat");
  szuldat->set_calendar_years(1800, 2050);
  fdat = date("fdat");
  bdat = date("bdat");
  cells({{"Születési dátum", szuldat}, {"Felírás dátuma", fdat}, {"Beváltás dátuma", bdat}});

  korr = new shell::drop_down;
  korr->set_items(items_of(correction_list(ctx_.areas->area("korrtip").table())));
  korr->bind(text_field(f, "korr"));
  bno = new shell::line_box;
  bno->set_upper(true);
  bno->set_max_length(5);
  bno->bind(shell::bind_functions<std::string>(
      [&f] { return f.pointer().eof() ? std::string() : f.pointer().text("bno"); },
      [this, &f](const std::string& v) {
        // The empty third argument leaves out the catalogue: storing only needs the code as the
        // rule returns it, and the catalogue belongs to the warning check in wire_header. The
        // correction type is read from its box, so korr has to exist before this runs.
        if (!f.pointer().eof()) f.pointer().replace_text("bno", bno_leave(v, korr->value(), {}).bno);
      }));
  naplo = new shell::line_box;
  naplo->set_mask("!!99999999");
  naplo->bind(text_field(f, "naplo"));
  cells({{"Korrekció típusa", korr}, {"BNO", bno}, {"Forgalmi napló", naplo}});

  szpecs = new shell::line_box;
  szpecs->set_mask("99999");
  szpecs->bind(text_field(f, "szpecs"));
  szjdat_box = new shell::date_box(ctx_);
  // Bound to the form's variable, not to the record: the field szjdat holds text, which
  // after_recommendation derives from this date and writes itself.
  szjdat_box->bind(shell::bind_variable(szjdat_));
  szjdat_box->setToolTip(QString::fromUtf8(calendar_tip));
  szjho = new shell::line_box;
  szjho->bind(shell::bind_functions<std::string>(
      [&f]() -> std::string {
        if (f.pointer().eof()) return {};
        const std::string months = f.pointer().text("szjdat");
        return months.empty() ? months : std::to_string(serial_number(months));
      },
      [](const std::string&) {}));
  szjho->setEnabled(false);
  szjho->setMaximumWidth(40);
  szjho->setAlignment(Qt::AlignRight);
  hely = new shell::line_box;
  hely->set_upper(true);
  hely->set_max_length(1);
  hely->setMaximumWidth(40);
  hely->bind(text_field(f, "hely"));
  label(row, 2, "Sz.orvos jav. dátum ", szjdat_box);
  auto* recommendation = new QHBoxLayout;
  recommendation->addWidget(szjdat_box, 1);
  recommendation->addWidget(szjho);
  grid->addLayout(recommendation, row, 3);
  cells({{"Sz.orvos pecsét ", szpecs}, {"", nullptr}, {"Helyettesíthető", hely}});

  jnodatv = new shell::check_box(QString::fromUtf8(
      "TB elszámoláskor ne zárja ki a határidőn túli vénybeváltást (EÜ válsághelyzet)"));
  jnodatv->bind(logical_field(f, "jnodatv"));
  put(row, 1, jnodatv, 5);
  ++row;

  recno_label = new QLabel;
  recno_label->setObjectName(QStringLiteral("recno"));
  recno_label->setVisible(ctx_.env.j_fejl);
  put(row, 5, recno_label);
}

void forg_form::build_lines(QVBoxLayout* column) {
  using masterdata::number_field;
  using masterdata::text_field;
  store::work_area& t = *forgtet_area_;
  auto* heading = new QHBoxLayout;
  auto* title = caption("Szolgáltatások");
  title->setFont(shell::form_font(shell::form_font_points, true));
  heading->addWidget(title);
  heading->addStretch(1);
  orvos_shown = new shell::line_box;
  orvos_shown->bind(text_field(*forg_area_, "orvos"));
  orvos_shown->setEnabled(false);
  orvos_shown->setMinimumWidth(180);
  heading->addWidget(caption("Vény"));
  heading->addWidget(orvos_shown);
  column->addLayout(heading);

  // The grid reads through these two cursors, so it has to be deleted before them. It is also
  // given may_move_lines, which answers no while a line's service or counts are being typed.
  lines = new line_grid(*line_pointer_, *line_walker_scope_, [this] { return may_move_lines(); });
  lines->setMinimumSize(1060, 150);
  column->addWidget(lines, 1);

  auto* boxes = new QHBoxLayout;
  cikk = new shell::line_box;
  cikk->bind(text_field(t, "cikk"));
  cikk->setEnabled(false);
  cikk->setMaximumWidth(100);
  cikknev = new shell::line_box;
  cikknev->set_max_length(40);
  cikknev->bind(shell::bind_functions<std::string>(
      [&t] { return t.pointer().eof() ? std::string() : t.pointer().text("cikknev"); },
      [](const std::string&) {}));  // the chosen service writes the name
  cikknev->setEnabled(false);
  cikknev->setMinimumWidth(260);
  fmenny = new shell::number_box("999");
  fmenny->bind(number_field(t, "fmenny"));
  fmenny->setEnabled(false);
  fmenny->setMaximumWidth(60);
  menny = new shell::number_box("999");
  menny->bind(number_field(t, "menny"));
  menny->setEnabled(false);
  menny->setMaximumWidth(60);
  boxes->addWidget(cikk);
  boxes->addWidget(cikknev, 1);
  boxes->addWidget(caption("Felírt"));
  boxes->addWidget(fmenny);
  boxes->addWidget(caption("Elvégzendő"));
  boxes->addWidget(menny);
  column->addLayout(boxes);

  auto* buttons = new QHBoxLayout;
  felvitel = new QPushButton(QStringLiteral("&Felvitel"));
  legutobbi = new QPushButton(QStringLiteral("&Legutóbbi"));
  legutobbi->setToolTip(QStringLiteral("Felvitel a legutóbbi kezelés adataival"));
  torles = new QPushButton(QStringLiteral("&Törlés"));
  for (QPushButton* b : {felvitel, legutobbi, torles}) {
    // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter in a box could
    // then press one of them.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  buttons->addWidget(caption("Összesen:"));
  // Pairs the address of each member with its field, so the loop can create the box and store it
  // in the member. The totals are fields of the prescription, not sums made here.
  for (auto [box, field] : {std::pair{&sertek, "sertek"}, std::pair{&stbtam, "stbtam"},
                            std::pair{&sterit, "sterit"}}) {
    *box = new shell::number_box(total_mask);
    (*box)->bind(number_field(*forg_area_, field));
    (*box)->setEnabled(false);
    (*box)->setMaximumWidth(120);
    buttons->addWidget(*box);
  }
  column->addLayout(buttons);
}

void forg_form::set_tab_order() {
  // The widgets must all exist by now. Disabled ones are listed too: Qt passes over them while
  // they are disabled, and nyomtip, for one, has its place when a foreign country enables it.
  const std::vector<QWidget*> order = {
      sorszam, datum,  forghely, orvos,   pecset,  folytat, jog,     kgyszam, antsz,
      orszag,  nyomtip, taj,     szuldat, fdat,    bdat,    korr,    bno,     naplo,
      szpecs,  szjdat_box, szjho, hely,   jnodatv, lines,   cikk,    cikknev, fmenny,
      menny,   felvitel, legutobbi, torles, orvos_shown, sertek, stbtam, sterit};
  // Each call puts the second widget right after the first, so the pairs run from front to back:
  // sorszam and datum, then datum and forghely.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void forg_form::done(int result) {
  // The grid's cursors stand on the tables that close here.
  delete lines;
  // The destructor deletes lines as well; on a null pointer that does nothing.
  lines = nullptr;
  line_pointer_.reset();
  // The scope was made on *line_walker_, so it goes before that cursor does, and both go before
  // the tables close.
  line_walker_scope_.reset();
  line_walker_.reset();
  tables_.close();
  modal_form::done(result);
}

}  // namespace balnex::prescriptions
