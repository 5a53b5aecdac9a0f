// indexel_form: the reindexing window: asks "Indulhat az indexelés ?" when
// it opens (anything but Yes closes it and changes nothing), then lists
// each tag with its table and the table's record count just before the
// tag is built (reindex_run.h), shows the closing message and closes.
#pragma once

#include "shell/form_context.h"
#include "shell/grid_view.h"
#include "shell/modal_form.h"
#include "shell/vector_row_source.h"

namespace balnex::maintenance {

class indexel_form : public shell::modal_form {
  Q_OBJECT

 public:
  // REQUIRES: ctx.areas with the current container.
  indexel_form(QWidget* parent, shell::form_context& ctx);

  shell::grid_view* list() const { return grid_; }
  const shell::vector_row_source& rows() const { return rows_; }
  // What the list showed last (a test saves it as a screenshot).
  QPixmap last_shown() const { return last_shown_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void run();

  shell::form_context& ctx_;
  shell::vector_row_source rows_;
  std::vector<shell::vector_row_source::row> listed_;
  shell::grid_view* grid_ = nullptr;
  QPixmap last_shown_;
  bool started_ = false;
};

}  // namespace balnex::maintenance
