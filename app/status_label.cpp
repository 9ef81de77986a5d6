/*
 * Draws the status text as a word-wrapped, line-centred block placed vertically mid-label: SetText
 * stores the text and schedules a repaint, and paintEvent and TextBlock each wrap text_ afresh at
 * the current width, so both give the same offset.
 */
#include "app/status_label.h"

#include <QPainter>

#include "app/fonts.h"
#include "app/wrapped_text.h"

namespace dazizud {

StatusLabel::StatusLabel(QWidget* parent) : QWidget(parent) {
  setFont(WindowFont(window_layout::kStatusFont.pixels, window_layout::kStatusFont.bold));
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, QColor::fromRgb(window_layout::kLabelTextColour));
  setPalette(colours);
}

void StatusLabel::SetText(const QString& text) {
  text_ = text;
  update();
}

QRect StatusLabel::TextBlock() const {
  const int h = WrappedText(text_, font(), width(), true).Height();
  // C++ division truncates toward zero, which is the rule for a block taller than the label.
  return QRect(0, (height() - h) / 2, width(), h);
}

void StatusLabel::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  const WrappedText block(text_, font(), width(), true);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  // Worked example: a 30 px block in a 20 px label starts at (20 - 30) / 2 = -5, losing 5 px at
  // top and bottom.
  block.Draw(painter, QPoint(0, (height() - block.Height()) / 2));
}

}  // namespace dazizud
