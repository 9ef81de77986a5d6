/*
 * Fixed-height widget that takes its picture's width and paints the picture scaled into its whole
 * area.
 */
#include "app/logo_view.h"

#include <QPainter>

namespace dazizud {

LogoView::LogoView(QWidget* parent, int height) : QWidget(parent) { resize(0, height); }

void LogoView::SetPicture(const QImage& picture) {
  picture_ = picture;
  resize(picture_.width(), height());
  update();
}

void LogoView::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Only the height scales, as the width matches the picture.
  painter.drawImage(rect(), picture_);
}

}  // namespace dazizud
