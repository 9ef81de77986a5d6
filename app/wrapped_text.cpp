#include "app/wrapped_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

#include "app/fonts.h"

namespace dazizud {

WrappedText::WrappedText(const QString& text, const QFont& font, int width, bool wrap) {
  if (text.isEmpty()) return;
  const CellMetrics cell = WindowCellMetrics(font);
  overstrike_ = BoldFaceDrawsThinStrokes(font);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
  // Tab stops every eight average characters, as expanded tabs always were.
  option.setTabStopDistance(8 * QFontMetricsF(font).averageCharWidth());

  QString normalised = text;
  normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (!wrap) normalised.replace(QLatin1Char('\n'), QLatin1Char(' '));

  int top = 0;
  for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
    auto layout = std::make_unique<QTextLayout>(paragraph, font);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      line.setLineWidth(width);
      // Whole pixels, as the block's own position is: the text never lands between pixels.
      const int left = (width - static_cast<int>(std::lround(line.naturalTextWidth()))) / 2;
      // The toolkit puts the baseline at its own ascent; move the line so the baseline sits
      // at the cell's ascent instead.
      line.setPosition(QPointF(left, top + cell.ascent - line.ascent()));
      top += cell.Height();
      ++line_count_;
    }
    layout->endLayout();
    paragraphs_.push_back(std::move(layout));
  }
  height_ = top;
}

void WrappedText::Draw(QPainter& painter, QPoint top_left) const {
  for (const auto& paragraph : paragraphs_) {
    paragraph->draw(&painter, top_left);
    if (overstrike_) paragraph->draw(&painter, top_left + QPoint(1, 0));
  }
}

}  // namespace dazizud
