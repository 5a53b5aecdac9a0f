/*
 * Turns finished report lines into painted pages. render builds a page_painter for the device,
 * which measures the fonts and derives column spans, header and footer heights; paginate splits
 * the lines by those heights, and paint then draws the wanted pages. Splitting first is what lets
 * the footer show the total page count. The heights used for splitting and the offsets used for
 * drawing are written separately, so a change to one needs the same change in the other.
 */
#include "shell/report/report_renderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <stdexcept>

#include "shell/report/report_columns.h"
#include "shell/report/report_pagination.h"
#include "shell/report/report_text_fit.h"
#include "shell/report/report_wording.h"

namespace balnex {
namespace {

QString qt_text(const std::string& text) { return QString::fromStdString(text); }

QFont report_font(int points, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

// An explicit alignment wins; automatic leaves the switch and goes by the column's kind, decimals
// to the right and everything else to the left.
Qt::Alignment column_alignment(const report_column& column) {
  switch (column.alignment) {
    case cell_alignment::left:
      return Qt::AlignLeft;
    case cell_alignment::right:
      return Qt::AlignRight;
    case cell_alignment::centre:
      return Qt::AlignHCenter;
    case cell_alignment::automatic:
      break;
  }
  return column.kind == cell_kind::decimal ? Qt::AlignRight : Qt::AlignLeft;
}

// One report measured on one device: its fonts, the printable area, the
// fixed page header and footer, and the column positions. Device units
// throughout; pt() turns points into them.
class page_painter {
 public:
  page_painter(const report_layout& layout, QPagedPaintDevice& device)
      : layout_(layout),
        unit_(device.logicalDpiY() / 72.0),
        width_(device.width()),
        height_(device.height()),
        body_(report_font(layout.font_points, false)),
        bold_(report_font(layout.font_points, true)),
        small_(report_font(layout.font_points - 1, false)),
        title_(report_font(layout.font_points + 4, true)),
        body_metrics_(body_, &device),
        bold_metrics_(bold_, &device),
        small_metrics_(small_, &device),
        title_metrics_(title_, &device),
        line_(std::max(body_metrics_.lineSpacing(), bold_metrics_.lineSpacing())),
        gap_(pt(6)),
        spans_(place_columns(layout.columns, body_metrics_.horizontalAdvance(QLatin1Char('0')),
                             width_, gap_)) {
    // Must add up to what paint_header advances; the terms stand in the order it draws them. If
    // the two drift apart, the lines of a full page run into the footer or leave a gap above it.
    header_height_ = small_metrics_.lineSpacing() + pt(4) + title_metrics_.lineSpacing() +
                     static_cast<double>(layout.subtitles.size()) * body_metrics_.lineSpacing() +
                     pt(6) + line_ + pt(3);
    footer_height_ = small_metrics_.lineSpacing() + pt(4);
  }

  std::vector<page_range> paginate(const std::vector<report_line>& lines) const {
    std::vector<double> heights;
    std::vector<bool> keep;
    for (const auto& line : lines) {
      heights.push_back(height_of(line.kind));
      keep.push_back(line.kind == line_kind::group_head);
    }
    return balnex::paginate(heights, keep, height_ - header_height_ - footer_height_);
  }

  void paint(QPainter& painter, const std::vector<report_line>& lines, page_range range, int page,
             int pages) const {
    painter.setPen(QPen(Qt::black, pt(0.5)));
    double y = paint_header(painter);
    // y grows by the same height_of that paginate summed, so lines counted as fitting the body do
    // fit when drawn.
    for (std::size_t i = range.first; i < range.last; ++i) {
      paint_line(painter, lines[i], y);
      y += height_of(lines[i].kind);
    }
    paint_footer(painter, page, pages);
  }

 private:
  // Points to device units: at 600 dpi unit_ is 600 / 72 = 8.33, so pt(6) is 50 units.
  double pt(double points) const { return points * unit_; }

  double height_of(line_kind kind) const {
    switch (kind) {
      case line_kind::row:
        return line_;
      case line_kind::group_head:
      case line_kind::group_total:
      case line_kind::grand_total:
        return line_ + pt(5);
      case line_kind::closing:
        return line_ + pt(8);
    }
    return line_;
  }

  void text(QPainter& painter, const QFont& font, const QFontMetricsF& metrics, QRectF box,
            Qt::Alignment alignment, const QString& value, bool cuttable = true) const {
    // A box can have no width: when the first column is totalled, the caption of a total line
    // would have to end gap_ left of the table's own edge, so it is not drawn.
    if (box.width() <= 0) return;
    painter.setFont(font);
    painter.drawText(box, alignment | Qt::AlignVCenter | Qt::TextSingleLine,
                     fit_text(value, metrics, box.width(), cuttable));
  }

  void rule(QPainter& painter, double left, double right, double y) const {
    painter.drawLine(QPointF(left, y), QPointF(right, y));
  }

  // front() and back() need at least one span; report_renderer's constructor refuses a layout
  // without columns.
  double table_left() const { return spans_.front().left; }
  double table_right() const { return spans_.back().right(); }

  // Returns where the body starts.
  double paint_header(QPainter& painter) const {
    double y = 0;
    const double small_line = small_metrics_.lineSpacing();
    const QString date = qt_text(print_date_text(layout_.print_date));
    const double date_width = small_metrics_.horizontalAdvance(date);
    text(painter, small_, small_metrics_, {0, y, width_, small_line}, Qt::AlignRight, date);
    text(painter, small_, small_metrics_, {0, y, width_ - date_width - pt(12), small_line},
         Qt::AlignLeft, qt_text(layout_.institution));
    y += small_line + pt(4);

    text(painter, title_, title_metrics_, {0, y, width_, title_metrics_.lineSpacing()},
         Qt::AlignHCenter, qt_text(layout_.title));
    y += title_metrics_.lineSpacing();
    for (const auto& subtitle : layout_.subtitles) {
      text(painter, body_, body_metrics_, {0, y, width_, body_metrics_.lineSpacing()},
           Qt::AlignHCenter, qt_text(subtitle));
      y += body_metrics_.lineSpacing();
    }
    y += pt(6);

    // spans_ and layout_.columns are read with the same index here and in the cell and total
    // painting, so the spans must stay in the order of the layout's columns.
    for (std::size_t c = 0; c < spans_.size(); ++c) {
      const auto& column = layout_.columns[c];
      text(painter, bold_, bold_metrics_, {spans_[c].left, y, spans_[c].width, line_},
           column_alignment(column), qt_text(column.head));
    }
    y += line_;
    rule(painter, table_left(), table_right(), y + pt(1));
    return y + pt(3);
  }

  void paint_footer(QPainter& painter, int page, int pages) const {
    const double small_line = small_metrics_.lineSpacing();
    rule(painter, 0, width_, height_ - small_line - pt(2));
    text(painter, small_, small_metrics_, {0, height_ - small_line, width_, small_line},
         Qt::AlignRight, qt_text(page_number_text(page, pages)));
  }

  void paint_cells(QPainter& painter, const report_line& line, double y) const {
    const QFont& font = line.bold ? bold_ : body_;
    const QFontMetricsF& metrics = line.bold ? bold_metrics_ : body_metrics_;
    for (std::size_t c = 0; c < spans_.size() && c < line.cells.size(); ++c) {
      const auto& cell = line.cells[c];
      if (cell.text.empty()) continue;
      text(painter, font, metrics, {spans_[c].left, y, spans_[c].width, line_},
           column_alignment(layout_.columns[c]), qt_text(cell.text), cell.cuttable);
    }
  }

  // A total line: its caption across the columns before the first total
  // column, a rule over the totalled columns (two across the table for the
  // grand total), the sums in bold.
  void paint_total(QPainter& painter, const report_line& line, double y) const {
    // spans_.size() stands for "no totalled column"; the caption then gets the full table width.
    std::size_t first_total = spans_.size();
    for (std::size_t c = 0; c < spans_.size(); ++c) {
      if (layout_.columns[c].total) {
        first_total = std::min(first_total, c);
        if (line.kind == line_kind::group_total) {
          rule(painter, spans_[c].left, spans_[c].right(), y + pt(1));
        }
      }
    }
    if (line.kind == line_kind::grand_total) {
      rule(painter, table_left(), table_right(), y + pt(1));
      rule(painter, table_left(), table_right(), y + pt(2.5));
    }
    const double text_top = y + pt(3);
    const double indent = pt(8) * static_cast<double>(line.level);
    // If column 2 is the first totalled one, the caption runs from the table's left edge, plus 8
    // pt per level, to gap_ before column 2; a level 2 total thus starts 16 pt in.
    const double caption_right =
        first_total < spans_.size() ? spans_[first_total].left - gap_ : table_right();
    text(painter, bold_, bold_metrics_,
         {table_left() + indent, text_top, caption_right - table_left() - indent, line_},
         Qt::AlignLeft, qt_text(line.caption));
    // The caption above is drawn in the bold font regardless, but the sums follow line.bold, so
    // whoever builds the line has to set it for the two to match.
    paint_cells(painter, line, text_top);
  }

  void paint_line(QPainter& painter, const report_line& line, double y) const {
    switch (line.kind) {
      case line_kind::row:
        paint_cells(painter, line, y);
        break;
      case line_kind::group_head: {
        const double indent = pt(8) * static_cast<double>(line.level);
        text(painter, bold_, bold_metrics_,
             {table_left() + indent, y + pt(5), table_right() - table_left() - indent, line_},
             Qt::AlignLeft, qt_text(line.caption));
        break;
      }
      case line_kind::group_total:
      case line_kind::grand_total:
        paint_total(painter, line, y);
        break;
      case line_kind::closing:
        text(painter, body_, body_metrics_, {0, y + pt(8), width_, line_}, Qt::AlignLeft,
             qt_text(line.caption));
        break;
    }
  }

  // Members are initialised in the order declared here, and that order matters: gap_ needs unit_
  // through pt(), the metrics need the fonts, and spans_ needs body_metrics_, width_ and gap_.
  // layout_ is only a reference, so the layout must outlive this object.
  const report_layout& layout_;
  double unit_;
  double width_;
  double height_;
  QFont body_, bold_, small_, title_;
  QFontMetricsF body_metrics_, bold_metrics_, small_metrics_, title_metrics_;
  double line_;
  double gap_;
  std::vector<column_span> spans_;
  double header_height_ = 0;
  double footer_height_ = 0;
};

}  // namespace

QPageLayout report_page_layout(const report_layout& layout) {
  const auto orientation = layout.orientation == page_orientation::landscape
                               ? QPageLayout::Landscape
                               : QPageLayout::Portrait;
  // Margins go left, top, right, bottom: in portrait the 210 x 297 mm sheet leaves 180 x 273 mm to
  // paint on.
  return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(15, 12, 15, 12),
                     QPageLayout::Millimeter);
}

report_renderer::report_renderer(report_layout layout, std::vector<report_line> lines)
    : layout_(std::move(layout)), lines_(std::move(lines)) {
  // Checks the member, since the parameter has been moved from by now.
  if (layout_.columns.empty()) {
    throw std::invalid_argument("report '" + layout_.name + "': no columns");
  }
}

int report_renderer::render(QPagedPaintDevice& device) const {
  QPainter painter;
  if (!painter.begin(&device)) {
    throw std::runtime_error("report '" + layout_.name + "': the page device cannot be painted on");
  }
  const page_painter pages(layout_, device);
  const auto ranges = pages.paginate(lines_);
  const int count = static_cast<int>(ranges.size());
  // The pages chosen in the print dialog; none chosen means all.
  const QPageRanges wanted = device.pageRanges();
  bool first = true;
  for (int page = 0; page < count; ++page) {
    if (!wanted.isEmpty() && !wanted.contains(page + 1)) continue;
    // The device starts with a page ready, so newPage is called only between painted pages. With
    // range 3-4 of 5, page 3 goes on the first sheet, one newPage follows, then page 4; their
    // footers read 3 / 5 and 4 / 5.
    if (!first && !device.newPage()) {
      throw std::runtime_error("report '" + layout_.name + "': the device refused page " +
                               std::to_string(page + 1));
    }
    first = false;
    pages.paint(painter, lines_, ranges[static_cast<std::size_t>(page)], page + 1, count);
  }
  // Ends the painting before returning, so that a PDF writer has completed its output when the
  // caller reads it.
  painter.end();
  return count;
}

}  // namespace balnex
