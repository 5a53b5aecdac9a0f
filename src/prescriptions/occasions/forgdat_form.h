// forgdat_form: the occasions window `forgdat` ("<service> kezelési
// dátumok"): the treatment days of one service line of the prescription
// shown in the prescription form, marked in the calendar picker, listed
// with their amounts and removed again.
//
// How the prescription window opens it, modally, for its current line:
//     forgdat_form w(this, ctx, sorszam, forgtet_recno, view_only);
//     w.exec();
// `ctx.areas` must hold the form's open forg, forgtet, forgdat and cikkek
// (as rx_tables_of finds them); `sorszam` is the shown prescription's
// serial and `forgtet_recno` its line. With view_only false (the line
// grid's "Felvétel / módosítás" button, while the prescription is being
// entered or modified) the window writes the line's rows and totals
// through those tables, inside the transaction the form holds open: it
// never begins, commits or rolls back one, and refuses to open for editing
// without one. With view_only true (a right-click on the line grid, in any
// state) it writes nothing. When an edit-mode window closes the form
// recomputes the prescription's totals (summaft).
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "prescriptions/occasions/occasion_session.h"
#include "shell/form_context.h"
#include "shell/grid_view.h"
#include "shell/modal_form.h"

class QToolButton;

namespace balnex::prescriptions {

class occasion_grid_source;

class forgdat_form final : public shell::modal_form {
  Q_OBJECT

 public:
  forgdat_form(QWidget* parent, shell::form_context& ctx, const std::string& sorszam,
               std::uint32_t forgtet_recno, bool view_only);
  ~forgdat_form() override;

  occasion_session& session() { return *session_; }

  // The controls, public for the tests.
  QLineEdit* identifier_box = nullptr;  // "Vény:"
  QLineEdit* taj_box = nullptr;         // "TAJ:"
  QLineEdit* redeemed_box = nullptr;    // "beváltás:"
  shell::grid_view* grid = nullptr;
  std::array<QLineEdit*, 4> totals{};  // "Összesen:" ertek, tbertek, tbtam, terit
  QLabel* count_label = nullptr;
  QPushButton* calendar_button = nullptr;  // "Kezelési dátumok kijelölése"
  QPushButton* delete_button = nullptr;    // "Dátumot töröl"
  QToolButton* exit_button = nullptr;
  QLabel* view_only_label = nullptr;  // "Csak áttekintés !"
  QLineEdit* answer_box = nullptr;    // the calendar's raw answer, developer mode only

  // The grid's current occasion row (0 when there is none).
  std::uint32_t current_occasion() const;

  // What answers in place of the calendar picker (the benchmark's
  // scripted days); by default the picker itself opens.
  using calendar_picker = std::function<std::string(const calendar_ask&)>;
  void set_calendar(calendar_picker pick) { pick_ = std::move(pick); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void mark_days();
  void remove_date();
  void show_values();

  shell::form_context& ctx_;
  std::unique_ptr<occasion_session> session_;
  std::unique_ptr<occasion_grid_source> rows_;
  calendar_picker pick_;
  bool activated_ = false;
};

// The forg record with this serial: the form pointer's record when it is
// that prescription, else the first one found. Throws std::runtime_error
// when there is none.
std::uint32_t prescription_record(store::work_areas& areas, const std::string& sorszam);

}  // namespace balnex::prescriptions
