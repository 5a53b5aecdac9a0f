/*
 * Lets the user edit one header record and writes it back over its file. Each box is bound to
 * record_ by a pair of functions, one that reads the value and one that stores it. On saving,
 * store first has the boxes left, so that record_ is up to date, then builds the file from record_
 * and hands it to rewrite_fund_file. The outcome decides whether the window stays open.
 */
#include "settlement/check/ellen_fej_form.h"

#include "routines/codepage.h"
#include "settlement/check/check_messages.h"
#include "settlement/check/file_rewrite.h"
#include "settlement/check/val_number.h"
#include "settlement/check/viewer_support.h"
#include "shell/form_style.h"
#include "shell/leave_guard.h"

namespace balnex::settlement::check {
namespace {

// The certification code in capitals, the version free, the rest digits;
// each box as wide as its field.
std::string mask_of(std::size_t field, std::size_t width) {
  if (field == 0) return std::string(width, '!');
  if (field == 1) return std::string(width, 'X');
  return std::string(width, '9');
}

}  // namespace

// The base class is built before path_, so the title is taken from path before the move empties
// it.
ellen_fej_form::ellen_fej_form(QWidget* parent, shell::form_context& ctx,
                               std::filesystem::path path, fej_record record)
    : modal_form(parent, QString::fromStdString(path.string())),
      ctx_(ctx),
      path_(std::move(path)),
      record_(std::move(record)) {
  const header_layout& layout = fej_layout();
  QVBoxLayout* column = shell::form_column(this);
  auto* grid = new shell::field_grid;
  for (std::size_t i = 0; i < header_field_count; ++i) {
    auto* box = new shell::line_box;
    box->set_mask(mask_of(i, layout.fields[i].width));
    if (i == header_count_field) {
      box->bind(shell::bind_functions<std::string>(
          [this] { return std::to_string(record_.tetdb); },
          [this](const std::string& v) {
            // val_units returns millionths: "12" arrives as 12000000 and is stored as 12.
            record_.tetdb = static_cast<std::int64_t>(val_units(v) / 1'000'000);
          }));
    } else {
      // The record holds code page 1250 bytes and the boxes UTF-8, so text is converted both ways.
      // The index is captured by value because the functions outlive the loop.
      box->bind(shell::bind_functions<std::string>(
          [this, i] { return to_utf8(record_.texts[i], code_page::cp1250); },
          [this, i](const std::string& v) { record_.texts[i] = from_utf8(v, code_page::cp1250); }));
    }
    // Room for every character of the field, whatever the font.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(
                             QString(static_cast<int>(layout.fields[i].width) + 2, QLatin1Char('M'))));
    grid->add_row(QString::fromUtf8(layout.captions[i].data(),
                                    static_cast<int>(layout.captions[i].size())),
                  box);
    boxes[i] = box;
  }
  column->addLayout(grid);

  modify = new QPushButton(QStringLiteral("Módosít"));
  save = new QPushButton(QStringLiteral("Rögzít"));
  save->setEnabled(false);
  exit = new shell::icon_button(shell::kit_icon::exit, QStringLiteral("Kilépés"));
  shell::leave_guard::exempt(exit);
  column->addLayout(shell::button_row({modify, save, exit}));
  connect(modify, &QPushButton::clicked, this, [this] {
    being_edited_ = true;
    save->setEnabled(true);
  });
  connect(save, &QPushButton::clicked, this, [this] { store(); });
  connect(exit, &QToolButton::clicked, this, [this] { reject(); });
  shell::style_form(this);
  boxes[0]->setFocus();
}

// After a replacement the window stays open, with save disabled until modify is clicked again. A
// different length closes it through accept, after a message that also names the scratch file. A
// refusal is shown and leaves the window open with the edits still in record_.
void ellen_fej_form::store() {
  // A box that refuses to be left ends the save here, before the editing state or a file is
  // touched.
  for (shell::line_box* box : boxes)
    if (!box->leave()) return;
  being_edited_ = false;
  save->setEnabled(false);
  try {
    const rewrite_result r = rewrite_fund_file(path_, program_folder_of(ctx_), header_scratch_name,
                                               header_file_bytes(record_));
    if (r.outcome == rewrite_outcome::replaced) {
      ctx_.mb.show(header_rewritten());
      return;
    }
    ctx_.mb.show(length_differs(path_.string(), r.scratch.string()));
    accept();
  } catch (const std::system_error& refusal) {
    show_rewrite_refused(ctx_.mb, refusal);
  }
}

}  // namespace balnex::settlement::check
