// forg_form: the prescription form "Vények rögzítése": one prescription
// at a time through the record controller, its header boxes with their
// checks and typing aids, and below them its service lines.
//
// Opens the code's company record, services, places, prescriptions, lines
// and occasions (shared), the lists of countries, form types and
// correction types, and the diagnosis list when the installation has one;
// closes exactly those when it closes. It shows the prescription with the
// highest serial first.
//
// Everything New or Modify starts, up to Save or Undo, is one transaction
// of the company's database: the header, the lines the line area adds or
// deletes and their occasion rows, and the placeholder record a new
// prescription removes. Undo leaves the three tables as they were. A
// confirmed Delete takes the prescription's lines and occasions with it.
//
// Other desks on the folder: New takes its serial under the lock the
// desks respect (desk_serial_taker), so no two desks get the same one and
// Undo frees it. Modify holds the header's record lock, so another desk
// cannot modify or delete the same prescription meanwhile; a Save after
// another desk's commit keeps both desks' work. What the controller tells
// at Save keeps the edit with everything typed, for Save again or Undo: a
// line or occasion another desk changed too without the header's lock (a
// true conflict), or the database's commit lock kept too long elsewhere.
//
// The header's checks are the prescription rules (prescriptions/*.h); the
// form binds each box to its field, shows the rule's message and keeps or
// moves the focus. The tab order is the one the rules rely on: the
// identifier before the stamp, the ÁNTSZ identifier and the specialist's
// stamp; the country before the TAJ; the correction type before the BNO;
// the TAJ and the identifier before the prescribing date, which comes
// before the redemption date; the deadline exemption last, whose leaving
// goes back to the record date.
//
// The line area: "Felvitel" adds a line through the service lookup,
// "Legutóbbi" one with the last-used service, "Törlés" deletes the current
// line after asking. While a line's service or counts are being typed the
// grid stays on that line; Esc in those boxes abandons the typing (a line
// being added goes again, the counts of an existing line stay as they
// were) and the focus goes to "Felvitel", so a second Esc is the
// controller's Undo. Enter or a double click on a line while editing opens
// its counts again.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <string>

#include "editing/edit_hooks.h"
#include "editing/store_backend.h"
#include "editing/unigomb.h"
#include "masterdata/catalogue/form_tables.h"
#include "prescriptions/new_prescription.h"
#include "prescriptions/rx_tables.h"
#include "prescriptions/service_lines.h"
#include "prescriptions/window/line_grid.h"
#include "prescriptions/window/occasions_opener.h"
#include "shell/check_box.h"
#include "shell/date_box.h"
#include "shell/drop_down.h"
#include "shell/form_context.h"
#include "shell/form_registry.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"
#include "shell/number_box.h"
#include "shell/scoped_cursor.h"

namespace balnex::prescriptions {

// What the form is handed besides its context.
struct forg_options {
  // Print opens the prescription list "forglist" through it (its
  // placeholder while it is not there); none: nothing opens.
  const shell::form_registry* forms = nullptr;
  // Empty: the occasions window forgdat.
  occasions_opener occasions;
  // Where a new prescription's serial comes from; empty: the desk's
  // (desk_serial_taker).
  serial_taker take_serial;
  // The service lookup; empty: cikker over the form's services table.
  std::function<std::string(QWidget* parent, std::string_view typed)> lookup;
};

// The light cyan of the box that has the focus.
inline constexpr const char* forg_focus_colour = "#80ffff";

class forg_form final : public shell::modal_form, public editing::edit_hooks {
  Q_OBJECT

 public:
  forg_form(QWidget* parent, shell::form_context& ctx, forg_options options = {});
  ~forg_form() override;

  // ---- The header, in tab order ----
  shell::line_box* sorszam = nullptr;  // display only
  shell::date_box* datum = nullptr;
  shell::drop_down* forghely = nullptr;
  shell::line_box* orvos = nullptr;
  shell::line_box* orvos_shown = nullptr;  // the identifier again, read-only
  shell::line_box* pecset = nullptr;
  shell::check_box* folytat = nullptr;
  shell::drop_down* jog = nullptr;
  shell::line_box* kgyszam = nullptr;
  shell::line_box* antsz = nullptr;
  shell::drop_down* orszag = nullptr;
  shell::drop_down* nyomtip = nullptr;
  shell::line_box* taj = nullptr;
  shell::date_box* szuldat = nullptr;
  shell::date_box* fdat = nullptr;
  shell::date_box* bdat = nullptr;
  shell::drop_down* korr = nullptr;
  shell::line_box* bno = nullptr;
  shell::line_box* naplo = nullptr;
  shell::line_box* szpecs = nullptr;
  shell::date_box* szjdat_box = nullptr;  // the form value szjdat
  shell::line_box* szjho = nullptr;       // months, display only
  shell::line_box* hely = nullptr;
  shell::check_box* jnodatv = nullptr;
  QLabel* blank_label = nullptr;  // "Biankó vény"
  QLabel* recno_label = nullptr;  // developer mode only

  // ---- The line area ----
  line_grid* lines = nullptr;
  shell::line_box* cikk = nullptr;     // display only
  shell::line_box* cikknev = nullptr;  // only while a line is added
  shell::number_box* fmenny = nullptr;  // "Felírt"
  shell::number_box* menny = nullptr;   // "Elvégzendő"
  QPushButton* felvitel = nullptr;
  QPushButton* legutobbi = nullptr;
  QPushButton* torles = nullptr;
  shell::number_box *sertek = nullptr, *stbtam = nullptr, *sterit = nullptr;

  editing::unigomb* gomb = nullptr;

  // ---- Form values ----
  bool datumhiba() const { return datumhiba_; }
  Date szjdat() const { return szjdat_; }
  const std::string& eorvos() const { return eorvos_; }
  bool okjog() const { return okjog_; }
  // Group mode's remembered values of the first prescription saved.
  Date feldat() const { return feldat_; }
  Date bedat() const { return bedat_; }
  const std::string& remembered_antsz() const { return antsz_; }
  std::optional<Date> ujbdat() const { return ujbdat_; }

  // What a line's typing is at: none, a line added by "Felvitel" (service
  // and counts), one added by "Legutóbbi" (counts), or the counts of a
  // line that was there.
  enum class line_typing { none, added, last_used, counts };
  line_typing typing() const { return typing_; }

  void done(int result) override;

 protected:
  void on_escape() override {}  // Esc is the controller's (Exit or Undo)
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // edit_hooks
  bool modify_before_function() override { return true; }
  bool modify_after_function() override;
  bool append_before_function() override;
  bool append_after_function() override;
  bool delete_function() override { return true; }
  void delete_confirmed_function() override;
  void find_function() override;
  void print_function() override;
  void set_etc_control() override;
  void set_etc_control2() override;

  // Building (forg_form.cpp, forg_header.cpp, forg_lines.cpp).
  void open_tables();
  void build_header(QGridLayout* grid);
  void build_lines(QVBoxLayout* column);
  void wire_header();
  void wire_lines();
  void set_tab_order();
  void override_buttons();

  // The header (forg_header.cpp).
  bool editing() const;
  bool on_record();
  std::uint32_t forg_recno();
  void show_record_values();
  void after_identifier();
  void after_title();
  void after_country();
  void after_prescribing_date();
  void after_recommendation();
  void apply_stamp_shape();
  void control_settings();
  bool leave_focused_box();

  // The lines (forg_lines.cpp).
  void follow_prescription();
  void show_line();
  bool may_move_lines() const { return typing_ == line_typing::none; }
  bool on_line();
  void begin_typing(line_typing kind, QWidget* focus_to);
  void end_typing();
  bool line_event(QObject* watched, QEvent* event);
  int line_menny();
  void add_line();
  void last_used_line_click();
  void delete_current_line();
  void type_counts_of_current();
  bool service_name_leave(const std::string& typed);
  void count_box_entered();
  bool prescribed_leave(const Decimal& v);
  bool settled_leave(const Decimal& v);
  void settled_accepted(const Decimal& v);
  void abandon_typing();
  void open_occasions(bool view_only);
  void totals();
  void item_buttons_bold(bool bold);

  // The overridden controller buttons (forg_hooks.cpp).
  void move_click(editing::button b);
  void save_click();
  void undo_click();

  shell::form_context& ctx_;
  forg_options options_;
  masterdata::form_tables tables_;
  editing::store_backend backend_;
  store::work_area* forg_area_ = nullptr;
  store::work_area* forgtet_area_ = nullptr;
  store::work_area* ceg_area_ = nullptr;
  std::unique_ptr<rx_tables> tables_of_;
  std::unique_ptr<store::cursor> line_walker_;
  std::unique_ptr<shell::scoped_cursor> line_pointer_, line_walker_scope_;

  bool datumhiba_ = false;
  Date szjdat_;
  std::string eorvos_;
  bool okjog_ = true;
  Date feldat_, bedat_;
  std::string antsz_;
  bool masodveny_ = false;
  std::optional<Date> ujbdat_;
  int stamp_length_ = 5;
  line_typing typing_ = line_typing::none;
  bool counts_accepted_ = false;
};

}  // namespace balnex::prescriptions
