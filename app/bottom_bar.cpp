#include "app/bottom_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/fonts.h"
#include "app/wrapped_text.h"

namespace dazizud {

BottomBar::BottomBar(QWidget* parent) : QWidget(parent) {
  setFont(WindowFont(window_layout::kBarFont.pixels, window_layout::kBarFont.bold));
  ApplyPointer();
}

void BottomBar::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void BottomBar::paintEvent(QPaintEvent*) {
  // Fixed colours instead of the palette: the palette's disabled group would grey the bar.
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgb(window_layout::kBarColour));
  painter.setPen(QColor::fromRgb(window_layout::kLabelTextColour));
  const WrappedText line(caption_, font(), width(), false);
  line.Draw(painter, QPoint(0, (height() - line.Height()) / 2));
}

void BottomBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    pressed_ = false;
    ApplyPointer();
  }
  QWidget::changeEvent(event);
}

void BottomBar::ApplyPointer() {
  // Unset rather than an explicit arrow, so the window's (possibly busy) pointer shows through.
  if (isEnabled()) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
}

void BottomBar::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
}

void BottomBar::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && isEnabled()) emit clicked();
}

}  // namespace dazizud
