// A block of text laid out the way the window's labels have always drawn text: lines in
// window character cells (see WindowCellMetrics), each line centred horizontally.
#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

class QPainter;

namespace dazizud {

class WrappedText {
 public:
  // wrap: break lines at word boundaries to fit width (a word longer than the width stays
  // whole), start a new line at each line break and expand tabs; otherwise one line, line
  // breaks shown as blanks.
  WrappedText(const QString& text, const QFont& font, int width, bool wrap);

  // The block's height: lines times the cell height; 0 for an empty text.
  int Height() const { return height_; }
  int LineCount() const { return line_count_; }
  // Draws the block with its top-left corner at top_left; a bold face with the regular face's
  // strokes (BoldFaceDrawsThinStrokes) is drawn twice, the second time one pixel to the right.
  void Draw(QPainter& painter, QPoint top_left) const;

 private:
  std::vector<std::unique_ptr<QTextLayout>> paragraphs_;
  bool overstrike_ = false;  // a bold face with regular strokes: drawn again 1 px to the right
  int height_ = 0;
  int line_count_ = 0;
};

}  // namespace dazizud
