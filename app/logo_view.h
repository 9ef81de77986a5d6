// The logo imgFirma: as high as its parent's header bar and as wide as the picture, which is
// scaled to fill it (so it keeps its width and is drawn 35 px high), blended over the header
// colour by its alpha.
#pragma once

#include <QImage>
#include <QWidget>

namespace dazizud {

class LogoView : public QWidget {
  Q_OBJECT

 public:
  LogoView(QWidget* parent, int height);

  // Replaces the picture and takes its width. A null image leaves a zero-width logo.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace dazizud
