// The bottom bar pnlUygula: a solid green panel with a one-line white caption. Disabled, it
// looks exactly as when enabled; it only ignores clicks and shows the window's arrow pointer
// instead of the hand.
#pragma once

#include <QString>
#include <QWidget>

namespace dazizud {

class BottomBar : public QWidget {
  Q_OBJECT

 public:
  explicit BottomBar(QWidget* parent);

  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }

 signals:
  // A left click (press and release inside the bar) while enabled.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ApplyPointer();

  QString caption_;
  bool pressed_ = false;
};

}  // namespace dazizud
