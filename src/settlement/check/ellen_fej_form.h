// ellen_fej_form: the header viewer ("Lemez ellenőr", captioned with the
// file's path): the ten fields of the header record FEJ in captioned
// boxes, typed into at once. "Módosít" marks the window as being edited
// and enables "Rögzít"; "Rögzít" builds the header file from the boxes
// and writes it back into the chosen file only when it keeps the file's
// length (file_rewrite.h), saying which way it went; a different length
// also closes the viewer. The exit button closes it.
#pragma once

#include <QPushButton>
#include <array>
#include <filesystem>

#include "settlement/check/header_file.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"

namespace balnex::settlement::check {

class ellen_fej_form final : public shell::modal_form {
  Q_OBJECT

 public:
  ellen_fej_form(QWidget* parent, shell::form_context& ctx, std::filesystem::path path,
                 fej_record record);

  std::array<shell::line_box*, header_field_count> boxes{};
  QPushButton* modify = nullptr;
  QPushButton* save = nullptr;
  shell::icon_button* exit = nullptr;

  bool being_edited() const { return being_edited_; }
  // The record as the boxes hold it once each was left.
  const fej_record& record() const { return record_; }

 private:
  void store();

  shell::form_context& ctx_;
  std::filesystem::path path_;
  fej_record record_;
  bool being_edited_ = false;
};

}  // namespace balnex::settlement::check
