/*
 * Rebuilds the indexes while showing progress in a list. The first show queues the run, which asks
 * for consent, makes the plan from the current container and hands it to the reindexing with a
 * callback. That callback adds a row and redraws the window from within the run, so the list grows
 * while the work still occupies the event loop.
 */
#include "maintenance/windows/indexel_form.h"

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>

#include "maintenance/reindex/reindex_run.h"
#include "shell/form_style.h"

namespace balnex::maintenance {

indexel_form::indexel_form(QWidget* parent, shell::form_context& ctx)
    : modal_form(parent, QStringLiteral("Állományok indexelése")),
      ctx_(ctx),
      rows_({"Állománynév", "Indexnév", "Tételszám"}) {
  if (ctx.areas == nullptr || ctx.areas->current_container() == nullptr)
    throw std::logic_error("the reindexing needs the current container");
  rows_.set_width(0, 10);
  rows_.set_width(1, 10);
  rows_.set_width(2, 9);
  QVBoxLayout* column = shell::form_column(this);
  grid_ = new shell::grid_view(rows_);
  grid_->setMinimumSize(420, 360);
  column->addWidget(grid_);
  shell::style_form(this);
}

void indexel_form::showEvent(QShowEvent* event) {
  modal_form::showEvent(event);
  if (started_) return;
  started_ = true;
  // The zero timer fires only when control is back in the event loop, so the question does not
  // hold up the show event itself.
  QTimer::singleShot(0, this, &indexel_form::run);
}

void indexel_form::run() {
  if (ctx_.mb.show(reindex_question()) != mb_answer::yes) {
    reject();
    return;
  }
  const auto plan =
      reindex_plan(*ctx_.areas->current_container(), ctx_.areas->program_folder(), ctx_.env.vanbno);
  run_reindex({*ctx_.areas, ctx_.mb,
               [this](const reindex_row& r) {
                 // The whole list is handed over again for each tag, and the newest row becomes
                 // the current one: after the third tag the size is 3 and the row index 2.
                 listed_.push_back({r.table, r.tag, std::to_string(r.records)});
                 rows_.set_rows(listed_);
                 rows_.set_current_row(static_cast<int>(listed_.size()) - 1);
                 grid_->refresh();
                 // repaint() draws at once, whereas an ordinary update would wait for the event
                 // loop, which does not get its turn until the run ends.
                 grid_->repaint();
                 last_shown_ = grab();
                 // Other pending events are handled here, but clicks and keys stay queued, so the
                 // user cannot act on the window halfway through the reindexing.
                 QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
               }},
              plan);
  accept();
}

}  // namespace balnex::maintenance
