// pad_form: the documentation viewer "Dokumentáció megtekintése". It shows
// nothing itself: "Megjelenítés" hands the document named in the box
// ("Dokumentáció neve", the manual kezikonyv.pdf of the current folder at
// the start) to the desktop's program for its type through explorercmd;
// "Tallóz" picks another doc or pdf file.
//
// An empty box makes "Megjelenítés" do nothing. A missing file is handed
// over like any other (the reader says it is missing). When the desktop
// cannot take the document at all (the opener fails or answers that
// nothing could be started), the window says a PDF reader is missing and
// closes; otherwise it stays open.
#pragma once

#include <QPushButton>

#include "platform/document_opener.h"
#include "platform/file_open_dialog.h"
#include "shell/form_context.h"
#include "shell/icon_button.h"
#include "shell/line_box.h"
#include "shell/modal_form.h"

namespace balnex::maintenance::docs {

class pad_form : public shell::modal_form {
  Q_OBJECT

 public:
  // `opener` and `dialog` must outlive the window.
  pad_form(QWidget* parent, shell::form_context& ctx, platform::document_opener& opener,
           platform::file_open_dialog& dialog);

  shell::line_box* name_box = nullptr;
  QPushButton* browse_button = nullptr;
  QPushButton* show_button = nullptr;
  shell::icon_button* exit_button = nullptr;

  void browse();
  void show_document();

 private:
  shell::form_context& ctx_;
  platform::document_opener& opener_;
  platform::file_open_dialog& dialog_;
};

// The message shown when no program can open the document.
extern const char* const missing_reader_text;

}  // namespace balnex::maintenance::docs
