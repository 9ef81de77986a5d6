#include "app/status_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>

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
#include "run/sender_settings.h"
#include "window_model/window_layout.h"

namespace dazizud {
namespace {

namespace layout = window_layout;

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QRect Place(const layout::Rectangle& r) { return QRect(r.x, r.y, r.width, r.height); }

QColor Colour(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

QFont FontOf(const layout::Font& font) { return WindowFont(font.pixels, font.bold); }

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
      StatusWindowModel(std::move(folder), ReadSenderSettings,
                        send_run ? SendRun([this, send_run] { send_run(*this); }) : SendRun()),
      reporter_(std::move(reporter)) {
  if (!reporter_) reporter_ = [](QWidget&, const std::string& message) { ShowErrorBox(nullptr, message); };
  setObjectName(QStringLiteral("FrmDAzizud"));
  setWindowTitle(QString());
  setWindowIcon(ApplicationIcon());
  setFixedSize(layout::kWidth, layout::kHeight);
  setFont(FontOf(layout::kWindowFont));
  Fill(*this, Colour(layout::kWindowColour));
  BuildElements();

  Timer1.setObjectName(QStringLiteral("Timer1"));
  Timer1.setInterval(Timer1Interval());  // never started: it has no tick handler
  Timer2.setObjectName(QStringLiteral("Timer2"));
  Timer2.setInterval(StartTimerInterval());
  Timer2.setSingleShot(true);
  // The run starts when the interval has passed or later, never earlier: the default coarse
  // timer may fire up to 5 % (150 ms) before its interval ends.
  Timer2.setTimerType(Qt::PreciseTimer);
  connect(&Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
  connect(pnlUygula, &BottomBar::clicked, this, [this] { pnlUygulaClick(); });
}

TFrmDAzizud::~TFrmDAzizud() {
  if (BusyCursorShown()) QGuiApplication::restoreOverrideCursor();
}

void TFrmDAzizud::BuildElements() {
  Panel7 = new QWidget(this);
  Panel7->setObjectName(QStringLiteral("Panel7"));
  Panel7->setGeometry(Place(layout::kHeaderBar));
  Fill(*Panel7, Colour(layout::kHeaderColour));

  imgFirma = new LogoView(Panel7, layout::kLogoHeight);
  imgFirma->setObjectName(QStringLiteral("imgFirma"));
  imgFirma->SetPicture(BuiltInLogo());

  DurumMesaji = new StatusLabel(this);
  DurumMesaji->setObjectName(QStringLiteral("DurumMesaji"));
  DurumMesaji->setGeometry(Place(layout::kStatusLabel));

  {
    // The box lays its empty text out while it is made, in the application's font: with the
    // window's font in place for that moment, the desktop's face is never loaded at start-up.
    const ApplicationFontScope window_font(FontOf(layout::kErrorBoxFont));
    RE_Log1 = new QPlainTextEdit(this);
  }
  RE_Log1->setObjectName(QStringLiteral("RE_Log1"));
  RE_Log1->setGeometry(Place(layout::kErrorBox));
  RE_Log1->setFont(FontOf(layout::kErrorBoxFont));
  RE_Log1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RE_Log1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RE_Log1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  RE_Log1->setTabChangesFocus(true);
  QPalette box = RE_Log1->palette();
  box.setColor(QPalette::Base, Colour(layout::kBoxColour));
  box.setColor(QPalette::Text, Colour(layout::kBoxTextColour));
  RE_Log1->setPalette(box);
  RE_Log1->setFocus();

  pnlUygula = new BottomBar(this);
  pnlUygula->setObjectName(QStringLiteral("pnlUygula"));
  pnlUygula->setGeometry(Place(layout::kBottomBar));

  // It carries the run's handler but is never shown, so it can never be clicked.
  Btn_Test = new QWidget(this);
  Btn_Test->setObjectName(QStringLiteral("Btn_Test"));
  Btn_Test->hide();
}

void TFrmDAzizud::ShowPlaced() {
  move(StartPositionOn(*QGuiApplication::primaryScreen()));
  ClearNativeTitle(*this);
  show();  // a new window maps on top of the stack: no raise needed
  activateWindow();
}

void TFrmDAzizud::ShowDealerLogo(const std::string& path) { imgFirma->SetPicture(LoadLogoFile(path)); }

void TFrmDAzizud::ArmStartTimer(int milliseconds) { Timer2.start(milliseconds); }

void TFrmDAzizud::StartRun(std::function<void()> work) {
  RunBesideEvents(work);
  RunEnded();
}

void TFrmDAzizud::LockErrorBox(bool locked) {
  // Read-only still lets the user select and copy.
  RE_Log1->setReadOnly(locked);
}

void TFrmDAzizud::closeEvent(QCloseEvent* event) {
  if (CloseRequested()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TFrmDAzizud::OnWindowThread(const std::function<void()>& call) { CallOnThreadOf(*this, call); }

void TFrmDAzizud::ShowStatus(const std::string& text) { DurumMesaji->SetText(FromUtf8(text)); }

void TFrmDAzizud::ShowErrorText(const std::string& text) { RE_Log1->setPlainText(FromUtf8(text)); }

std::string TFrmDAzizud::ErrorBoxText() const { return RE_Log1->toPlainText().toStdString(); }

void TFrmDAzizud::ShowBarEnabled(bool enabled) { pnlUygula->setEnabled(enabled); }

void TFrmDAzizud::ShowBarCaption(const std::string& caption) { pnlUygula->SetCaption(FromUtf8(caption)); }

void TFrmDAzizud::ShowBusyCursor(bool on) {
  if (on) {
    QGuiApplication::setOverrideCursor(BusyCursor());
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace dazizud
