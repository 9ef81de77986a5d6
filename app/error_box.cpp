#include "app/error_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace dazizud {

void ShowErrorBox(QWidget* owner, const std::string& message) {
  const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(ProgramTitle(executable.toStdString())),
                  QString::fromStdString(ErrorBoxText(message)), QMessageBox::Ok, owner);
  // Plain text: a file name or a reason could otherwise be taken for markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace dazizud
