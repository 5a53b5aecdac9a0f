// report_text_fit: making a cell's text fit its column.
//
// The renderer never lets text run into the next column: a text that is too
// wide is cut after the last whole character that fits (a letter with its
// accents is one character), and a number or date that is too wide becomes
// asterisks, as a number field that cannot hold its value does. Cutting the
// text itself, rather than clipping the painting, keeps the hidden part out
// of the PDF's text too.
#pragma once

#include <QFontMetricsF>
#include <QString>

namespace balnex {

QString fit_text(const QString& text, const QFontMetricsF& metrics, qreal width, bool cuttable);

}  // namespace balnex
