// The status label DurumMesaji: white bold text across the full width, wrapped at word
// boundaries, each line centred; the wrapped block starts (height - h) / 2 px below the top
// (h = the block's height, truncated toward zero), so a block taller than the label starts
// above it and is clipped at both edges. It has no background of its own.
#pragma once

#include <QString>
#include <QWidget>

namespace dazizud {

class StatusLabel : public QWidget {
  Q_OBJECT

 public:
  explicit StatusLabel(QWidget* parent);

  // Replaces the text; shown at the next repaint.
  void SetText(const QString& text);
  const QString& Text() const { return text_; }

  // The rectangle the wrapped block is drawn in, in the label's coordinates.
  QRect TextBlock() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

}  // namespace dazizud
