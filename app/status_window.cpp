#include "app/status_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <exception>

#include "app/bottom_bar.h"
#include "app/busy_cursor.h"
#include "app/error_box.h"
#include "app/fonts.h"
#include "app/logo_file.h"
#include "app/logo_view.h"
#include "app/native_title.h"
#include "app/own_pictures.h"
#include "app/placement.h"
#include "app/run_beside_events.h"
#include "app/status_label.h"
#include "run/error_text.h"
#include "run/sender_settings.h"

namespace dazizud {
namespace {

constexpr int kWidth = 488;
constexpr int kHeight = 229;
constexpr int kHeaderHeight = 35;
constexpr int kStartDelayMs = 3000;

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Holds the application's font at `font` for as long as it lives, then puts the previous one
// back, so menus and message boxes keep the desktop's font.
class ApplicationFontScope {
 public:
  explicit ApplicationFontScope(const QFont& font) : previous_(QApplication::font()) { QApplication::setFont(font); }
  ~ApplicationFontScope() { QApplication::setFont(previous_); }
  ApplicationFontScope(const ApplicationFontScope&) = delete;
  ApplicationFontScope& operator=(const ApplicationFontScope&) = delete;

 private:
  QFont previous_;
};

void Fill(QWidget& widget, QColor colour) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::Window, colour);
  widget.setPalette(colours);
  widget.setAutoFillBackground(true);
}

QIcon ApplicationIcon() { return QIcon(QPixmap::fromImage(ApplicationIconPicture())); }

}  // namespace

TFrmDAzizud::TFrmDAzizud(WorkingFolder folder, SendRunHook send_run, ErrorReporter reporter)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      folder_(std::move(folder)),
      send_run_(std::move(send_run)),
      reporter_(std::move(reporter)) {
  if (!reporter_) reporter_ = [](QWidget&, const std::string& message) { ShowErrorBox(nullptr, message); };
  setObjectName(QStringLiteral("FrmDAzizud"));
  setWindowTitle(QString());
  setWindowIcon(ApplicationIcon());
  setFixedSize(kWidth, kHeight);
  setFont(WindowFont(kWindowFontPixels, false));
  Fill(*this, QColor(0x80, 0x80, 0x80));
  BuildElements();

  Timer1.setObjectName(QStringLiteral("Timer1"));
  Timer1.setInterval(kStartDelayMs);  // never started: it has no tick handler
  Timer2.setObjectName(QStringLiteral("Timer2"));
  Timer2.setInterval(kStartDelayMs);
  Timer2.setSingleShot(true);
  // The run starts 3000 ms after the show or later, never earlier: the default coarse timer
  // may fire up to 5 % (150 ms) before its interval ends.
  Timer2.setTimerType(Qt::PreciseTimer);
  connect(&Timer2, &QTimer::timeout, this, &TFrmDAzizud::Timer2Timer);
  connect(pnlUygula, &BottomBar::clicked, this, &TFrmDAzizud::pnlUygulaClick);
}

TFrmDAzizud::~TFrmDAzizud() {
  while (busy_depth_ > 0) BusyCursorOff();
}

void TFrmDAzizud::BuildElements() {
  Panel7 = new QWidget(this);
  Panel7->setObjectName(QStringLiteral("Panel7"));
  Panel7->setGeometry(0, 0, kWidth, kHeaderHeight);
  Fill(*Panel7, QColor(0x42, 0x67, 0xB2));

  imgFirma = new LogoView(Panel7, kHeaderHeight);
  imgFirma->setObjectName(QStringLiteral("imgFirma"));
  imgFirma->SetPicture(BuiltInLogo());

  DurumMesaji = new StatusLabel(this);
  DurumMesaji->setObjectName(QStringLiteral("DurumMesaji"));
  DurumMesaji->setGeometry(0, kHeaderHeight, kWidth, 40);

  {
    // The box lays its empty text out while it is made, in the application's font: with the
    // window's font in place for that moment, the desktop's face is never loaded at start-up.
    const ApplicationFontScope window_font(WindowFont(kWindowFontPixels, false));
    RE_Log1 = new QPlainTextEdit(this);
  }
  RE_Log1->setObjectName(QStringLiteral("RE_Log1"));
  RE_Log1->setGeometry(40, 89, 409, 89);
  RE_Log1->setFont(WindowFont(kWindowFontPixels, false));
  RE_Log1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RE_Log1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RE_Log1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  RE_Log1->setTabChangesFocus(true);
  QPalette box = RE_Log1->palette();
  box.setColor(QPalette::Base, Qt::white);
  box.setColor(QPalette::Text, Qt::black);
  RE_Log1->setPalette(box);
  RE_Log1->setFocus();

  pnlUygula = new BottomBar(this);
  pnlUygula->setObjectName(QStringLiteral("pnlUygula"));
  pnlUygula->setGeometry(3, 186, 482, 40);

  // It carries the run's handler but is never shown, so it can never be clicked.
  Btn_Test = new QWidget(this);
  Btn_Test->setObjectName(QStringLiteral("Btn_Test"));
  Btn_Test->hide();
}

void TFrmDAzizud::ShowMainWindow() {
  FormShow();
  const QScreen* screen = QGuiApplication::primaryScreen();
  move(StartPosition(screen->availableGeometry(), screen->virtualGeometry(), size()));
  ClearNativeTitle(*this);
  show();  // a new window maps on top of the stack: no raise needed
  activateWindow();
}

void TFrmDAzizud::FormShow() {
  try {
    ReadSenderSettings(folder_, form_);
    if (form_.logo_choice == "1") {
      imgFirma->SetPicture(LoadLogoFile(folder_.FirstDealerLogo()));
    } else if (form_.logo_choice == "2") {
      imgFirma->SetPicture(LoadLogoFile(folder_.SecondDealerLogo()));
    }
    pnlUygula->setEnabled(false);
    SetStatus("E-Fatura Gönderiliyor...");
    Timer2.start();
  } catch (const std::exception& error) {
    // The remaining steps are skipped: the bar stays enabled and the timer off, so the
    // window waits for the click that ends the program without ever running.
    reporter_(*this, error.what());
  }
}

void TFrmDAzizud::Timer2Timer() { Btn_TestClick(); }

void TFrmDAzizud::Btn_TestClick() {
  if (!send_run_ || run_busy_) return;
  // A run on the window's thread would freeze it until the run ends, and a long upload would
  // have the desktop offer to kill the program in the middle of a submission.
  run_busy_ = true;
  // Keystrokes would land between the run's lines: the box is read-only until the run ends
  // (it still lets the user select and copy).
  RE_Log1->setReadOnly(true);
  std::exception_ptr failure;
  try {
    RunBesideEvents([this] { send_run_(*this); });
  } catch (...) {
    failure = std::current_exception();
  }
  RE_Log1->setReadOnly(false);
  run_busy_ = false;
  if (close_pending_) close();
  if (failure) std::rethrow_exception(failure);
}

void TFrmDAzizud::pnlUygulaClick() {
  if (run_busy_) return;
  close();
}

void TFrmDAzizud::closeEvent(QCloseEvent* event) {
  if (run_busy_) {
    // Ending now would cut the run off half-way through a submission: close when it ends.
    close_pending_ = true;
    event->ignore();
    return;
  }
  // A close during the three-second wait ends the program without a run.
  Timer2.stop();
  event->accept();
}

void TFrmDAzizud::SetStatus(const std::string& text) {
  CallOnThreadOf(*this, [&] { DurumMesaji->SetText(FromUtf8(text)); });
}

void TFrmDAzizud::SetErrorText(const std::string& text) {
  CallOnThreadOf(*this, [&] { RE_Log1->setPlainText(FromUtf8(text)); });
}

void TFrmDAzizud::AppendErrorLine(const std::string& line) {
  CallOnThreadOf(*this, [&] {
    // The box's own text is the base: the user may have typed into it.
    std::string box = ErrorText();
    AppendLineToErrorText(box, line);
    RE_Log1->setPlainText(FromUtf8(box));
  });
}

void TFrmDAzizud::EnableBar() {
  CallOnThreadOf(*this, [&] { pnlUygula->setEnabled(true); });
}

void TFrmDAzizud::SetBarCaption(const std::string& caption) {
  CallOnThreadOf(*this, [&] { pnlUygula->SetCaption(FromUtf8(caption)); });
}

void TFrmDAzizud::BusyCursorOn() {
  CallOnThreadOf(*this, [&] {
    ++busy_depth_;
    QGuiApplication::setOverrideCursor(BusyCursor());
  });
}

void TFrmDAzizud::BusyCursorOff() {
  CallOnThreadOf(*this, [&] {
    if (busy_depth_ == 0) return;
    --busy_depth_;
    QGuiApplication::restoreOverrideCursor();
  });
}

void TFrmDAzizud::StopStartTimer() {
  CallOnThreadOf(*this, [&] { Timer2.stop(); });
}

void TFrmDAzizud::StopTimer1() {
  CallOnThreadOf(*this, [&] { Timer1.stop(); });
}

void TFrmDAzizud::StoreBufferText(std::string text) {
  CallOnThreadOf(*this, [&] { RE_Log2 = std::move(text); });
}

// Only the run writes the buffer, and its write waited for the window's thread to finish it.
const std::string& TFrmDAzizud::BufferText() const { return RE_Log2; }

std::string TFrmDAzizud::StatusText() const { return DurumMesaji->Text().toStdString(); }

std::string TFrmDAzizud::ErrorText() const { return RE_Log1->toPlainText().toStdString(); }

std::string TFrmDAzizud::BarCaption() const { return pnlUygula->Caption().toStdString(); }

bool TFrmDAzizud::BarEnabled() const { return pnlUygula->isEnabled(); }

}  // namespace dazizud
