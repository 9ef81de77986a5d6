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

  timer1_.setObjectName(QStringLiteral("Timer1"));
  timer1_.setInterval(Timer1Interval());  // never started: it has no tick handler
  start_timer_.setObjectName(QStringLiteral("Timer2"));
  start_timer_.setInterval(StartTimerInterval());
  start_timer_.setSingleShot(true);
  // The run starts when the interval has passed or later, never earlier: the default coarse
  // timer may fire up to 5 % (150 ms) before its interval ends.
  start_timer_.setTimerType(Qt::PreciseTimer);
  connect(&start_timer_, &QTimer::timeout, this, [this] { Timer2Timer(); });
  connect(bottom_bar_, &BottomBar::clicked, this, [this] { pnlUygulaClick(); });
}

TFrmDAzizud::~TFrmDAzizud() {
  if (BusyCursorShown()) QGuiApplication::restoreOverrideCursor();
}

void TFrmDAzizud::BuildElements() {
  header_bar_ = new QWidget(this);
  header_bar_->setObjectName(QStringLiteral("Panel7"));
  header_bar_->setGeometry(Place(layout::kHeaderBar));
  Fill(*header_bar_, Colour(layout::kHeaderColour));

  logo_view_ = new LogoView(header_bar_, layout::kLogoHeight);
  logo_view_->setObjectName(QStringLiteral("imgFirma"));
  logo_view_->SetPicture(BuiltInLogo());

  status_label_ = new StatusLabel(this);
  status_label_->setObjectName(QStringLiteral("DurumMesaji"));
  status_label_->setGeometry(Place(layout::kStatusLabel));

  {
    // The box lays its empty text out while it is made, in the application's font: with the
    // window's font in place for that moment, the desktop's face is never loaded at start-up.
    const ApplicationFontScope window_font(FontOf(layout::kErrorBoxFont));
    error_box_ = new QPlainTextEdit(this);
  }
  error_box_->setObjectName(QStringLiteral("RE_Log1"));
  error_box_->setGeometry(Place(layout::kErrorBox));
  error_box_->setFont(FontOf(layout::kErrorBoxFont));
  error_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  error_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  error_box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  error_box_->setTabChangesFocus(true);
  QPalette box = error_box_->palette();
  box.setColor(QPalette::Base, Colour(layout::kBoxColour));
  box.setColor(QPalette::Text, Colour(layout::kBoxTextColour));
  error_box_->setPalette(box);
  error_box_->setFocus();

  bottom_bar_ = new BottomBar(this);
  bottom_bar_->setObjectName(QStringLiteral("pnlUygula"));
  bottom_bar_->setGeometry(Place(layout::kBottomBar));

  // It carries the run's handler but is never shown, so it can never be clicked.
  hidden_run_button_ = new QWidget(this);
  hidden_run_button_->setObjectName(QStringLiteral("Btn_Test"));
  hidden_run_button_->hide();
}

void TFrmDAzizud::ShowPlaced() {
  move(StartPositionOn(*QGuiApplication::primaryScreen()));
  ClearNativeTitle(*this);
  show();  // a new window maps on top of the stack: no raise needed
  activateWindow();
}

void TFrmDAzizud::ShowDealerLogo(const std::string& path) { logo_view_->SetPicture(LoadLogoFile(path)); }

void TFrmDAzizud::ArmStartTimer(int milliseconds) { start_timer_.start(milliseconds); }

void TFrmDAzizud::StartRun(std::function<void()> work) {
  RunBesideEvents(work);
  RunEnded();
}

void TFrmDAzizud::LockErrorBox(bool locked) {
  // Read-only still lets the user select and copy.
  error_box_->setReadOnly(locked);
}

void TFrmDAzizud::closeEvent(QCloseEvent* event) {
  if (CloseRequested()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TFrmDAzizud::OnWindowThread(const std::function<void()>& call) { CallOnThreadOf(*this, call); }

void TFrmDAzizud::ShowStatus(const std::string& text) { status_label_->SetText(FromUtf8(text)); }

void TFrmDAzizud::ShowErrorText(const std::string& text) { error_box_->setPlainText(FromUtf8(text)); }

std::string TFrmDAzizud::ErrorBoxText() const { return error_box_->toPlainText().toStdString(); }

void TFrmDAzizud::ShowBarEnabled(bool enabled) { bottom_bar_->setEnabled(enabled); }

void TFrmDAzizud::ShowBarCaption(const std::string& caption) { bottom_bar_->SetCaption(FromUtf8(caption)); }

void TFrmDAzizud::ShowBusyCursor(bool on) {
  if (on) {
    QGuiApplication::setOverrideCursor(BusyCursor());
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace dazizud
