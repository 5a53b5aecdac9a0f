/*
 * Shortens a text to a given width, or replaces it with asterisks when it must not be cut; text
 * that already fits comes back unchanged.
 */
#include "shell/report/report_text_fit.h"

#include <QTextBoundaryFinder>
#include <vector>

namespace balnex {

QString fit_text(const QString& text, const QFontMetricsF& metrics, qreal width, bool cuttable) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  if (!cuttable) {
    const qreal star = metrics.horizontalAdvance(QLatin1Char('*'));
    // Rounds down so the stars stay inside: width 50 with a star of 8 gives 6.
    const int count = star > 0 ? static_cast<int>(width / star) : 0;
    return QString(count, QLatin1Char('*'));
  }
  // Character boundaries after the first character; binary search for the
  // longest prefix that still fits.
  std::vector<qsizetype> ends;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
    ends.push_back(at);
  }
  std::size_t low = 0;  // ends[0 .. low) fit
  std::size_t high = ends.size();
  // For "abcd" with room for two letters, ends is 1, 2, 3, 4: three letters fail, two fit, low
  // stops at 2 and ends[1] cuts after "ab".
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    if (metrics.horizontalAdvance(text.left(ends[mid])) <= width) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low == 0 ? QString() : text.left(ends[low - 1]);
}

}  // namespace balnex
