/*
 * Checks the status window and the pieces it is built from, using GoogleTest with a running Qt
 * application. The pieces are the built-in pictures, fonts and text wrapping, the painted layout,
 * dealer logos, show-time failures, the error box, the bottom bar, the start timer, loading the
 * send engine module and the error box's title and text rules. StatusWindowTest builds each window
 * over a temporary working folder that has an Icons subfolder. It counts calls of the run callback
 * and records each reported error, together with whether the window was visible at that moment. A
 * test writes the settings file before it makes the window it wants to read them. One font test
 * clears the application fonts and registers both faces again at its end, so the tests after it
 * draw as before.
 */
#include "app/status_window.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <memory>

#include "app/bottom_bar.h"
#include "app/error_box.h"
#include "app/fonts.h"
#include "app/logo_view.h"
#include "app/own_pictures.h"
#include "app/placement.h"
#include "app/send_engine.h"
#include "app/send_engine_entry.h"
#include "app/status_label.h"
#include "app/wrapped_text.h"
#include "run/send_run.h"
#include "tests/support/refusing_port.h"
#include "tests/support/temp_dir.h"
#include "window_model/layout_samples.h"

namespace dazizud {
namespace {

// The QApplication comes from dazizud_qt_test_environment.

const QColor kGrey(0x80, 0x80, 0x80);
// Header colour, expected just right of a dealer logo that is narrower than the header.
const QColor kHeader(0x42, 0x67, 0xB2);
// Background of the bottom bar; the bar's caption is found as the pixels that differ from it.
const QColor kGreen(0x06, 0xAA, 0x40);
// A status long enough to need two lines at the window's 488 px width in the status label's bold
// font.
const char kLongStatus[] = "Gönderilecek dosya bulunamadı. Faturayı oluşturduğunuzdan emin olunuz.";

// A solid single-colour ARGB32 PNG. An ASSERT inside a void helper only returns from the helper,
// but the failure is still recorded for the test.
void WritePng(const std::string& path, int width, int height, QColor colour) {
  QImage picture(width, height, QImage::Format_ARGB32);
  picture.fill(colour);
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG")) << path;
}

// A PNG file of the artwork, decoded.
QImage ArtworkFile(const char* name) { return QImage(QStringLiteral(DAZIZUD_ARTWORK "/") + QLatin1String(name), "png"); }

// Each built-in picture must equal its artwork file pixel for pixel. The file is converted to
// ARGB32 first, so the decoder's chosen format does not decide the comparison.
TEST(OwnPicturesTest, AreThePixelsOfTheirPngFiles) {
  const struct {
    const char* file;
    QImage picture;
  } pictures[] = {{"logo.png", BuiltInLogo()}, {"dazizud.png", ApplicationIconPicture()}, {"busy_cursor.png", BusyCursorPicture()}};
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.file);
    const QImage file = ArtworkFile(picture.file);
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(picture.picture.size(), file.size());
    EXPECT_EQ(picture.picture, file.convertToFormat(QImage::Format_ARGB32));
  }
}

// Fixture state lives for one test, so tests that loop over cases reset errors_ and
// visible_at_error_ themselves.
class StatusWindowTest : public ::testing::Test {
 protected:
  // Dealer logos are looked up under Icons in the working folder, and the logo tests write their
  // PNGs there.
  StatusWindowTest() { folder_.MakeDir("Icons"); }

  // A fresh window over the test's working folder; runs and reported errors are counted.
  std::unique_ptr<TFrmDAzizud> MakeWindow() {
    // The error callback stores whether its owner was visible when the error came. This lets a
    // test tell an error shown before the window appears from one shown after.
    return std::make_unique<TFrmDAzizud>(
        WorkingFolder(folder_.Path()), [this](TFrmDAzizud&) { ++runs_; },
        [this](QWidget& owner, const std::string& message) {
          errors_.push_back(message);
          visible_at_error_ = owner.isVisible();
        });
  }
  // Must be called before MakeWindow for the window to see the new settings.
  void WriteSettings(const std::string& text) { folder_.Write("Velmora.ini", text); }

  template <typename T>
  static T* Element(TFrmDAzizud& window, const char* name) {
    // Looks a child up by object name. A missing child is reported as a failure here, and null is
    // returned to the caller.
    T* element = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(element, nullptr) << name;
    return element;
  }
  // grab() paints the widget into a pixmap even when it is not on screen, so pixel checks work
  // offscreen.
  static QImage Render(QWidget& widget) { return widget.grab().toImage(); }
  static bool IsBuiltInLogo(TFrmDAzizud& window) {
    return Element<LogoView>(window, "imgFirma")->Picture() == ArtworkFile("logo.png");
  }

  // Holds the working folder; the fixture's constructor adds Icons to it.
  testing::TempDir folder_;
  int runs_ = 0;
  std::vector<std::string> errors_;
  // Starts true so that a false value can only come from an error reported while the window was
  // hidden.
  bool visible_at_error_ = true;
};

TEST_F(StatusWindowTest, IsAFramelessOnTopWindowWithItsElementsInPlace) {
  auto window = MakeWindow();
  EXPECT_EQ(window->objectName(), "FrmDAzizud");
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->windowType(), Qt::Window);  // a window of its own, so it has a taskbar entry
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(window->windowTitle(), QString());
  EXPECT_FALSE(window->windowIcon().isNull());
  // Equal minimum and maximum sizes fix the window at 488 × 229.
  EXPECT_EQ(window->minimumSize(), QSize(488, 229));
  EXPECT_EQ(window->maximumSize(), QSize(488, 229));

  // Each entry names an element and its expected geometry. The ASSERT ends the test at the first
  // missing element, before geometry() would be called on null.
  for (const layout_samples::Place& place : layout_samples::kPlaces) {
    SCOPED_TRACE(place.element);
    QWidget* widget = Element<QWidget>(*window, place.element);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), QRect(place.x, place.y, place.width, place.height));
  }
  // Btn_Test exists among the children but is never shown.
  EXPECT_TRUE(Element<QWidget>(*window, "Btn_Test")->isHidden());
  EXPECT_TRUE(IsBuiltInLogo(*window));
  EXPECT_TRUE(window->BarEnabled());
  EXPECT_EQ(window->BarCaption(), "");
  EXPECT_EQ(window->StatusText(), "");

  // Timer2 is the single-shot start timer that StartTimerActive reports. Neither timer runs before
  // the window is shown.
  auto* timer1 = Element<QTimer>(*window, "Timer1");
  auto* timer2 = Element<QTimer>(*window, "Timer2");
  EXPECT_EQ(timer1->interval(), 3000);
  EXPECT_FALSE(timer1->isActive());
  EXPECT_EQ(timer2->interval(), 3000);
  EXPECT_TRUE(timer2->isSingleShot());
  EXPECT_FALSE(timer2->isActive());
}

TEST_F(StatusWindowTest, PaintsItsColoursInTheirPlaces) {
  auto window = MakeWindow();
  window->FormShow();
  const QImage image = Render(*window);
  ASSERT_EQ(image.size(), QSize(488, 229));
  // Each sample is a point and its expected colour in the window as painted after FormShow.
  for (const layout_samples::Sample& sample : layout_samples::kColours) {
    SCOPED_TRACE(sample.where);
    EXPECT_EQ(image.pixelColor(sample.x, sample.y), QColor::fromRgb(sample.rgb));
  }
  // The built-in logo's white lettering lies within its 133 px.
  bool lettering = false;
  // Searches the logo's 133 × 35 area for at least one pure white pixel.
  for (int x = 0; x < 133 && !lettering; ++x)
    for (int y = 0; y < 35 && !lettering; ++y) lettering = image.pixelColor(x, y) == Qt::white;
  EXPECT_TRUE(lettering);
}

TEST_F(StatusWindowTest, ElementsUseTheirPixelFonts) {
  const QFont desktop_font = QApplication::font();
  auto window = MakeWindow();
  // The window's font is the application's only while the error box is made: menus and
  // message boxes keep the desktop's.
  EXPECT_EQ(QApplication::font(), desktop_font);
  const struct {
    const char* name;
    int pixels;
    bool bold;
  } fonts[] = {{"DurumMesaji", 17, true}, {"RE_Log1", 11, false}, {"pnlUygula", 15, true}, {"FrmDAzizud", 11, false}};
  // The family name is checked only where that font file exists. Without it, only pixel size and
  // weight are checked.
  const bool tahoma = QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
  for (const auto& font : fonts) {
    SCOPED_TRACE(font.name);
    // The window itself is checked under its own object name, since findChild only searches
    // children.
    QWidget* widget = font.name == std::string("FrmDAzizud") ? window.get() : Element<QWidget>(*window, font.name);
    EXPECT_EQ(widget->font().pixelSize(), font.pixels);
    EXPECT_EQ(widget->font().bold(), font.bold);
    if (tahoma) {
      EXPECT_EQ(QFontInfo(widget->font()).family(), "Tahoma");
    }
  }
}

// The bounding box of what is drawn over a plain background (text with its smoothed edges);
// empty when nothing is.
QRect InkArea(const QImage& image, QColor background) {
  // An empty QRect united with a 1 × 1 rect gives that rect. For example, ink at (3,5) and at
  // (10,7) gives QRect(3,5,8,3).
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != background) area |= QRect(x, y, 1, 1);
  return area;
}

// How much light a line drawn in the font puts on a black ground, as the labels draw it.
long Ink(const QFont& font) {
  // Mixes capitals, thin letters and Turkish letters, so stroke weight shows across a range of
  // shapes.
  const WrappedText line(QStringLiteral("Illinois TAMAM ğış"), font, 300, false);
  QImage image(300, 40, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  painter.setPen(Qt::white);
  line.Draw(painter, QPoint(0, 0));
  painter.end();
  // Sums the red channel of white-on-black text. A full pixel adds 255 and a smoothed edge adds
  // less, so the total grows with stroke weight.
  long ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y).red();
  return ink;
}

// Bold text visibly heavier than regular text of the same size, however the face gets there.
void ExpectBoldLooksBold(int pixels) {
  SCOPED_TRACE(pixels);
  // Bold must put out more than 1.3 times the light of regular text; with integer maths, regular
  // 20000 means bold must exceed 26000.
  EXPECT_GT(Ink(WindowFont(pixels, true)), 13 * Ink(WindowFont(pixels, false)) / 10);
}

// Skipped unless the bold face file is on the system.
TEST(WindowFontsTest, BoldTextIsDrawnInTahomaBoldItself) {
  if (!QFile::exists(QString::fromUtf8(kTahomaBoldFile))) GTEST_SKIP() << "fonts-wine is not installed";
  for (int pixels : {15, 17}) {  // the bottom bar's caption and the status label
    SCOPED_TRACE(pixels);
    const QFont font = WindowFont(pixels, true);
    EXPECT_EQ(QFontInfo(font).family(), "Tahoma");
    EXPECT_TRUE(QFontInfo(font).bold());
    // The raw font shows which face actually draws the text, not only what the font asks for.
    const QRawFont face = QRawFont::fromFont(font);
    EXPECT_EQ(face.familyName(), "Tahoma");
    EXPECT_EQ(face.styleName(), "Bold");  // the face itself, not the regular one thickened
    // Every Turkish letter the window's texts use must come from the bold face itself.
    for (const QChar letter : QStringLiteral("ğĞıİşŞçÇöÖüÜ")) {
      EXPECT_TRUE(face.supportsCharacter(letter)) << static_cast<int>(letter.unicode());
    }
  }
  // Regular 11 px text, as the error box uses, must not resolve to the bold face.
  EXPECT_NE(QRawFont::fromFont(WindowFont(11, false)).styleName(), "Bold");
  EXPECT_FALSE(BoldFaceDrawsThinStrokes(WindowFont(17, false)));
  ExpectBoldLooksBold(15);
  ExpectBoldLooksBold(17);
}

// For each glyph, the outline width kept in the font's tables must match the width of the drawn
// outline. At pixel size 100, a 55 px wide outline is 0.55 em, and the stored value must lie
// between 0.53 and 0.57.
TEST(WindowFontsTest, StoredOutlineBoxesMatchTheOutlines) {
  // Tahoma's faces and DejaVu Sans keep their glyph offsets in different widths.
  QFont dejavu(QStringLiteral("DejaVu Sans"));
  dejavu.setPixelSize(100);
  QList<QFont> fonts = {dejavu};
  if (QFile::exists(QString::fromUtf8(kTahomaBoldFile))) fonts += {WindowFont(100, false), WindowFont(100, true)};
  for (const QFont& font : fonts) {
    const QRawFont face = QRawFont::fromFont(font);
    SCOPED_TRACE((face.familyName() + QLatin1Char(' ') + face.styleName()).toStdString());
    for (const quint32 glyph : face.glyphIndexesForString(QStringLiteral("lWğİ"))) {
      const double outline = face.pathForGlyph(glyph).boundingRect().width() / face.pixelSize();
      EXPECT_NEAR(StoredOutlineWidthInEm(face, glyph), outline, 0.02) << glyph;
    }
    // A space has no outline, so its stored width is 0.
    EXPECT_EQ(StoredOutlineWidthInEm(face, face.glyphIndexesForString(QStringLiteral(" ")).value(0)), 0);  // no outline
    // A glyph index beyond the face's table also yields 0 instead of failing.
    EXPECT_EQ(StoredOutlineWidthInEm(face, 1000000), 0);  // past the table
  }
}

// Each case offers a bold file that cannot serve as the bold face. Bold text must then still look
// bold, drawn from whatever face remains.
TEST(WindowFontsTest, WithoutAReadableBoldFaceBoldTextIsTheRegularFaceThickened) {
  if (!QFile::exists(QString::fromUtf8(kTahomaRegularFile))) GTEST_SKIP() << "fonts-wine is not installed";
  testing::TempDir folder;
  folder.MakeDir("folder.ttf");
  folder.Write("garbage.ttf", "not a font at all");
  const struct {
    const char* what;
    std::string regular, bold;
    bool regular_registered;
  } cases[] = {
      {"missing bold face", kTahomaRegularFile, folder.File("missing.ttf"), true},
      {"a folder", kTahomaRegularFile, folder.File("folder.ttf"), true},
      {"not a font", kTahomaRegularFile, folder.File("garbage.ttf"), true},
      {"another family's bold face", kTahomaRegularFile, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", true},
      {"bold face without the regular one", folder.File("missing.ttf"), kTahomaBoldFile, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's registrations, so each case starts with no application fonts.
    QFontDatabase::removeAllApplicationFonts();
    const RegisteredFaces faces = RegisterWindowFonts(c.regular.c_str(), c.bold.c_str());
    EXPECT_EQ(faces.regular, c.regular_registered);
    // The bold face is never registered in these cases. The regular one is registered only when
    // its file exists.
    EXPECT_FALSE(faces.bold);
    const QFont bold = WindowFont(17, true);
    EXPECT_TRUE(QFontInfo(bold).bold());
    if (c.regular_registered) {
      EXPECT_EQ(QFontInfo(bold).family(), "Tahoma");
      EXPECT_NE(QRawFont::fromFont(bold).styleName(), "Bold");  // the regular face, thickened
      EXPECT_FALSE(BoldFaceDrawsThinStrokes(bold));  // the toolkit thickens it itself
    } else {
      // When the regular face is missing too, all text falls back to the toolkit's default family.
      EXPECT_NE(QFontInfo(bold).family(), "Tahoma");  // the toolkit's fallback for all text
    }
    ExpectBoldLooksBold(17);
  }
  // The rest of the tests draw with both faces again.
  QFontDatabase::removeAllApplicationFonts();
  // Default arguments register the installed faces. The bold one counts only when its file exists.
  const RegisteredFaces faces = RegisterWindowFonts();
  EXPECT_TRUE(faces.regular);
  EXPECT_EQ(faces.bold, QFile::exists(QString::fromUtf8(kTahomaBoldFile)));
}

// Each status must wrap at 488 px in the status label's own font to the expected number of lines.
TEST_F(StatusWindowTest, StatusTextsTakeTheirLinesInTheBoldFace) {
  auto window = MakeWindow();
  const QFont font = Element<StatusLabel>(*window, "DurumMesaji")->font();
  const struct {
    const char* status;
    int lines;
  } statuses[] = {
      {"E-Fatura Gönderiliyor...", 1},
      {"Gönderim başarılı. Dosya indirildi.", 1},
      {"Gönderilecek dosya bulunamadı", 1},
      {"Dosya gönderimde hata var.", 1},
      {kLongStatus, 2},
  };
  for (const auto& s : statuses) {
    SCOPED_TRACE(s.status);
    EXPECT_EQ(WrappedText(QString::fromUtf8(s.status), font, 488, true).LineCount(), s.lines);
  }
}

// The caption must lie inside the bar and be centred in it. Centred means left + right ≈ width −
// 1: in a bar 100 px wide, a caption spanning columns 30 to 69 sums to 99.
TEST_F(StatusWindowTest, TamamCaptionFitsCentredInTheBar) {
  auto window = MakeWindow();
  auto* bar = Element<BottomBar>(*window, "pnlUygula");
  window->SetBarCaption("TAMAM");
  const QRect caption = InkArea(Render(*bar), kGreen);
  ASSERT_FALSE(caption.isEmpty());
  EXPECT_GT(caption.top(), 0);
  EXPECT_LT(caption.bottom(), bar->height() - 1);
  EXPECT_NEAR(caption.left() + caption.right(), bar->width() - 1, 3);
  EXPECT_NEAR(caption.top() + caption.bottom(), bar->height() - 1, 6);  // capitals sit above the cell's centre
  // The width bounds keep a stray pixel or a runaway line from passing as the caption.
  EXPECT_GT(caption.width(), 40);  // five capitals of 15 px, not a stray pixel
  EXPECT_LT(caption.width(), 80);
}

TEST_F(StatusWindowTest, LongStatusWrapsOntoTwoCentredLines) {
  auto window = MakeWindow();
  window->SetStatus(kLongStatus);
  const QImage image = Render(*window);
  // White text, its smoothed edges included.
  const std::vector<layout_samples::Band> bands =
      layout_samples::StatusTextLines([&](int x, int y) { return image.pixelColor(x, y) != kGrey; });
  ASSERT_EQ(bands.size(), 2u);
  for (const layout_samples::Band& band : bands) {
    SCOPED_TRACE(band.first_row);
    EXPECT_NEAR(band.left + band.right, 487, 4);  // centred on the 488-px width
  }
  const QRect block = Element<StatusLabel>(*window, "DurumMesaji")->TextBlock();
  EXPECT_GT(block.height(), 40);
  // The block is centred on a 40 px band even when it is taller, which gives a negative top. C++
  // integer division rounds toward zero, so a height of 45 gives (40 − 45) / 2 = −2.
  EXPECT_EQ(block.top(), (40 - block.height()) / 2);
}

TEST_F(StatusWindowTest, ShortStatusIsCentredVertically) {
  auto window = MakeWindow();
  window->SetStatus("E-Fatura Gönderiliyor...");
  const QRect block = Element<StatusLabel>(*window, "DurumMesaji")->TextBlock();
  // A single line fits inside the band; a 21 px block starts at (40 − 21) / 2 = 9.
  EXPECT_LT(block.height(), 40);
  EXPECT_EQ(block.top(), (40 - block.height()) / 2);
}

// Which logo lis picks is the model's rule; here: how the picture fills the header.
TEST_F(StatusWindowTest, ADealerLogoIsSqueezedToTheHeadersHeight) {
  // Two logos: one taller than the header, one exactly its size.
  WritePng(folder_.File("Icons/bayi_velmora.png"), 200, 50, Qt::red);
  WritePng(folder_.File("Icons/bayi_korvena.png"), 133, 35, Qt::blue);
  const struct {
    const char* lis;
    int width;
    QColor colour;  // at the logo's top-left; invalid: the built-in logo
  } cases[] = {{"1", 200, Qt::red}, {"2", 133, Qt::blue}, {"", 133, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("lis=\"") + c.lis + "\"");
    WriteSettings(std::string("lis=") + c.lis + "\n");
    auto window = MakeWindow();
    window->FormShow();
    EXPECT_TRUE(errors_.empty());
    auto* logo = Element<LogoView>(*window, "imgFirma");
    // The 200 × 50 picture keeps its width and is brought down to the header's 35 px height.
    EXPECT_EQ(logo->geometry(), QRect(0, 0, c.width, 35));
    EXPECT_EQ(IsBuiltInLogo(*window), !c.colour.isValid());
    if (c.colour.isValid()) {
      const QImage image = Render(*window);
      EXPECT_EQ(image.pixelColor(0, 0), c.colour);
      EXPECT_EQ(image.pixelColor(c.width - 1, 34), c.colour);  // squeezed to 35 px, not cut
      // The pixel just past the logo must already be the header's own colour.
      EXPECT_EQ(image.pixelColor(c.width, 17), kHeader);
    }
    // Whatever logo is chosen, showing the window starts the wait before the run.
    EXPECT_TRUE(window->StartTimerActive());
  }
}

TEST_F(StatusWindowTest, ShowTimeFailureIsReportedAndNoRunFollows) {
  // A folder standing at the first logo's path makes opening it fail.
  folder_.MakeDir("Icons/bayi_velmora.png");
  const std::string second = folder_.File("Icons/bayi_korvena.png");
  // What stands at the second logo's path.
  enum class Second { kMissing, kGarbage, kFifo };
  const struct {
    const char* settings;
    Second second;
    std::string message_starts;
  } cases[] = {
      {"lis=2\n", Second::kMissing, "Cannot open file \"" + second + "\". No such file or directory"},
      {"lis=1\n", Second::kGarbage, "Cannot open file \"" + folder_.File("Icons/bayi_velmora.png") + "\". Is a directory"},
      {"lis=2\n", Second::kGarbage, "The file \"" + second + "\" is not a valid PNG picture: "},
      // A FIFO without a writer is refused at once instead of holding the window forever.
      {"lis=2\n", Second::kFifo, "Cannot open file \"" + second + "\". Invalid argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message_starts);
    // Clears whatever the previous case left at the second path, whether a file or a FIFO.
    // QFile::remove does nothing when the path is missing.
    QFile::remove(QString::fromStdString(second));
    if (c.second == Second::kGarbage) folder_.Write("Icons/bayi_korvena.png", "not a picture at all");
    if (c.second == Second::kFifo) {
      // A FIFO with no writer; the program must refuse it instead of waiting for data.
      ASSERT_EQ(mkfifo(second.c_str(), 0666), 0);
    }
    WriteSettings(c.settings);
    // The fixture persists across the loop, so captured errors and visibility are reset for each
    // case.
    errors_.clear();
    visible_at_error_ = true;
    auto window = MakeWindow();
    window->ShowMainWindow();
    ASSERT_EQ(errors_.size(), 1u);
    // rfind with position 0 only matches at the start, so this checks a prefix; the rest of the
    // message can vary.
    EXPECT_EQ(errors_[0].rfind(c.message_starts, 0), 0u) << errors_[0];
    EXPECT_FALSE(visible_at_error_);  // the box comes before the window appears
    EXPECT_TRUE(window->isVisible());
    // After a show-time failure, the window stays as first made: built-in logo, no status, bar
    // enabled, no start timer.
    EXPECT_TRUE(IsBuiltInLogo(*window));
    EXPECT_EQ(window->StatusText(), "");
    EXPECT_TRUE(window->BarEnabled());
    EXPECT_EQ(window->BarCaption(), "");
    EXPECT_FALSE(window->StartTimerActive());

    // Clicking the enabled bar hides the window without any run.
    QTest::mouseClick(Element<QWidget>(*window, "pnlUygula"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(runs_, 0);
  }
}

// The append rule is the model's; here: the box shows plain text, markup and line breaks as given.
TEST_F(StatusWindowTest, ErrorBoxShowsPlainText) {
  auto window = MakeWindow();
  auto* box = Element<QPlainTextEdit>(*window, "RE_Log1");
  window->SetErrorText("<b>ERROR</b> & ş");
  window->AppendErrorLine("<i>x</i>");
  window->AppendErrorLine("");
  // Markup stays literal text. The final empty line leaves a trailing newline, which makes three
  // blocks.
  EXPECT_EQ(box->toPlainText().toStdString(), "<b>ERROR</b> & ş\n<i>x</i>\n");
  EXPECT_EQ(box->document()->blockCount(), 3);
  // The box stays editable; only scroll bars are switched off and lines wrap at the widget's
  // width.
  EXPECT_FALSE(box->isReadOnly());
  EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(StatusWindowTest, ErrorBoxHasTheFocusWhenTheWindowIsActive) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  // Focus only settles once the window is active, so the test waits up to 2 s for that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 2000));
  EXPECT_EQ(QApplication::focusWidget(), Element<QWidget>(*window, "RE_Log1"));
  // With these elements refusing focus, the error box is the only one left to take it.
  for (const char* name : {"Panel7", "imgFirma", "DurumMesaji", "pnlUygula"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Element<QWidget>(*window, name)->focusPolicy(), Qt::NoFocus);
  }
  // A shown window sits at the start position computed for the primary screen.
  EXPECT_EQ(window->pos(), StartPositionOn(*QGuiApplication::primaryScreen()));
}

TEST_F(StatusWindowTest, DisabledBarLooksTheSameAndIgnoresClicks) {
  auto window = MakeWindow();
  // Right after showing, the bar is disabled, so the click below must leave the window open.
  window->ShowMainWindow();
  auto* bar = Element<BottomBar>(*window, "pnlUygula");
  window->SetBarCaption("TAMAM");
  const QImage disabled = Render(*bar);
  EXPECT_FALSE(bar->testAttribute(Qt::WA_SetCursor));  // the window's arrow shows through
  QTest::mouseClick(bar, Qt::LeftButton);
  EXPECT_TRUE(window->isVisible());

  window->EnableBar();
  // Enabling the bar changes its cursor but not a single pixel of its look.
  EXPECT_EQ(Render(*bar), disabled);
  EXPECT_EQ(bar->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(disabled.pixelColor(2, 2), kGreen);
  bool caption = false;
  // Row 20 crosses the caption, so a white pixel on it shows the caption is drawn.
  for (int x = 0; x < disabled.width() && !caption; ++x) caption = disabled.pixelColor(x, 20) == Qt::white;
  EXPECT_TRUE(caption);
  EXPECT_EQ(runs_, 0);
}

TEST_F(StatusWindowTest, ClickOnTheEnabledBarEndsTheProgramWithStatusZero) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  window->EnableBar();
  window->SetBarCaption("TAMAM");
  // The click is queued to run once the event loop below has started.
  QTimer::singleShot(0, window.get(), [&] { QTest::mouseClick(Element<QWidget>(*window, "pnlUygula"), Qt::LeftButton); });
  // Exits the loop with 1 after 2 s, so a click that does nothing shows as status 1 instead of
  // hanging the test.
  QTimer guard;  // only fires when the click failed to end the loop
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(2000);
  // The enabled bar's click must end the loop with status 0.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(runs_, 0);
}

TEST_F(StatusWindowTest, TheTickRunsTheSendOnce) {
  auto window = MakeWindow();
  auto* timer = Element<QTimer>(*window, "Timer2");
  // A 1 ms wait lets the tick come at once.
  window->SetStartTimerInterval(1);  // the wait itself is not under test here
  window->FormShow();
  QSignalSpy tick(timer, &QTimer::timeout);
  ASSERT_TRUE(tick.wait(2000));
  // One timeout gives exactly one run.
  EXPECT_EQ(runs_, 1);
  EXPECT_FALSE(window->StartTimerActive());  // single shot: nothing left to tick
}

TEST_F(StatusWindowTest, TheRunStartsNoEarlierThan3000MsAfterTheShow) {
  QElapsedTimer since_show;
  qint64 run_at = -1;
  // This window is built with only a run callback; run_at records when the run began after the
  // show.
  TFrmDAzizud window(WorkingFolder(folder_.Path()), [&](TFrmDAzizud&) { run_at = since_show.elapsed(); });
  auto* timer = Element<QTimer>(window, "Timer2");
  // A coarse timer may fire up to 5 % (150 ms) early; a precise one never does.
  EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
  QSignalSpy tick(timer, &QTimer::timeout);
  since_show.start();
  window.FormShow();
  // The spy's wait is far above 3000 ms, so only a tick that never comes fails the wait itself.
  ASSERT_TRUE(tick.wait(15000));
  EXPECT_GE(run_at, 3000);
}

TEST_F(StatusWindowTest, CloseDuringTheWaitMeansNoRun) {
  auto window = MakeWindow();
  window->ShowMainWindow();
  ASSERT_TRUE(window->StartTimerActive());
  // Closing during the wait stops the start timer, so the run never happens.
  window->close();
  EXPECT_FALSE(window->StartTimerActive());
  EXPECT_EQ(runs_, 0);
}

TEST_F(StatusWindowTest, DisplayOperationsChangeTheWindow) {
  auto window = MakeWindow();
  window->FormShow();
  window->StopStartTimer();
  EXPECT_FALSE(window->StartTimerActive());
  window->StopTimer1();
  window->EnableBar();
  window->SetBarCaption("TAMAM");
  window->SetStatus("Gönderim başarılı. Dosya indirildi.");
  EXPECT_TRUE(window->BarEnabled());
  EXPECT_EQ(window->BarCaption(), "TAMAM");
  EXPECT_EQ(window->StatusText(), "Gönderim başarılı. Dosya indirildi.");

  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  window->BusyCursorOff();  // unbalanced: nothing to restore
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The busy cursor is a 32 × 32 bitmap with its hot spot at the top-left corner.
  window->BusyCursorOn();
  const QCursor* busy = QGuiApplication::overrideCursor();
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(busy->shape(), Qt::BitmapCursor);
  EXPECT_EQ(busy->hotSpot(), QPoint(0, 0));
  EXPECT_EQ(busy->pixmap().size(), QSize(32, 32));
  // Off removes the cursor that On set, leaving no override cursor behind.
  window->BusyCursorOff();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(StatusWindowTest, ASendEngineThatCannotBeLoadedEndsTheRunWithItsReason) {
  folder_.Write("garbage.so", "not a shared object");
  // Three modules that cannot load: a path under a bin folder that does not exist, a file that is
  // not a shared object, and a directory.
  const std::string cases[] = {SendEngineModulePath(folder_.File("bin")), folder_.File("garbage.so"),
                               folder_.Path()};
  for (const std::string& module : cases) {
    SCOPED_TRACE(module);
    auto window = MakeWindow();
    window->FormShow();  // waiting: bar disabled, start timer on
    // The run gets the window's form, the window itself, its working folder and the default
    // deployment settings.
    RunSendEngine(module, window->Form(), *window, window->Folder(), DefaultDeploymentSettings());
    EXPECT_FALSE(window->StartTimerActive());
    EXPECT_EQ(window->StatusText(), kRunFailedStatus);
    // The error text starts with the module-load reason and the module's path. The loader's own
    // message follows, and is not checked.
    const std::string reason = "Gönderim modülü yüklenemedi: " + module + ": ";
    EXPECT_EQ(window->ErrorText().rfind(reason, 0), 0u) << window->ErrorText();
    // After a failed load, the bar is enabled with its caption, so the user can end the program.
    EXPECT_TRUE(window->BarEnabled());  // the user can still end the program
    EXPECT_EQ(window->BarCaption(), "TAMAM");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}

TEST_F(StatusWindowTest, TheSendEngineModuleRunsTheSend) {
  // A login against a port that refuses: the real run's catch-all shows the transport's reason.
  const dazizud::testing::RefusingPort port;
  // Port 0 would mean no refusing port could be opened.
  ASSERT_NE(port.Port(), 0);
  DeploymentSettings deployment = DefaultDeploymentSettings();
  deployment.ServiceEndpoint = "http://127.0.0.1:" + std::to_string(port.Port()) + "/DAzizudEDM/DAzizudEDM.svc";
  // A 5 s connect timeout keeps the run short if the connection is not refused at once.
  deployment.ConnectTimeout = 5;
  // The module path goes from the program's folder up one level and into the engine's folder.
  EXPECT_EQ(SendEngineModulePath("/usr/bin"), "/usr/bin/../" DAZIZUD_SEND_ENGINE_DIR "/dazizud-send-engine.so");

  auto window = MakeWindow();
  window->FormShow();
  RunSendEngine(DAZIZUD_SEND_ENGINE, window->Form(), *window, window->Folder(), deployment);
  EXPECT_FALSE(window->StartTimerActive());
  EXPECT_EQ(window->StatusText(), kRunFailedStatus);
  // The port number in the text shows that the transport's own reason reached the error box.
  EXPECT_NE(window->ErrorText().find(std::to_string(port.Port())), std::string::npos) << window->ErrorText();
  // The error must not read as a failed module load, because the module did load and run.
  EXPECT_EQ(window->ErrorText().find("Gönderim modülü"), std::string::npos) << window->ErrorText();
  EXPECT_TRUE(window->BarEnabled());
  EXPECT_EQ(window->BarCaption(), "TAMAM");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the run's busy cursor is off again
}

TEST_F(StatusWindowTest, TheSendEngineRefusesARequestOfAnotherInterface) {
  // RTLD_NOW resolves every symbol at load, so a broken module fails here instead of mid-run.
  void* module = dlopen(DAZIZUD_SEND_ENGINE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  const auto entry = reinterpret_cast<DazizudSendEngineEntry>(dlsym(module, kSendEngineEntryName));
  ASSERT_NE(entry, nullptr);
  auto window = MakeWindow();
  const DeploymentSettings deployment = DefaultDeploymentSettings();
  std::string failure;
  // The interface number is one off the engine's own, and the result string is handed over through
  // failure.
  const SendEngineRequest request{kSendEngineInterface + 1, &window->Form(), window.get(), &window->Folder(),
                                  &deployment, &failure};
  // The entry returns 1 for the mismatch, writes its reason and leaves the window untouched.
  EXPECT_EQ(entry(&request), 1);
  EXPECT_EQ(failure, "Gönderim modülü bu programın sürümüne ait değil.");
  EXPECT_EQ(window->StatusText(), "");  // nothing ran
  // Unloads the module once the window no longer needs it.
  dlclose(module);
}

// Titles as the table expects them: the text before the first dot, first letter upper-case and the
// rest lower-case. A name starting with a dot gives an empty title.
TEST(ErrorBoxTest, TitleAndTextRules) {
  const struct {
    const char* file_name;
    const char* title;
  } titles[] = {{"dazizud", "dazizud"}, {"DAzizud.exe", "Dazizud"}, {"MY.app.bin", "My"}, {"", ""}, {".hidden", ""}};
  for (const auto& t : titles) {
    SCOPED_TRACE(t.file_name);
    EXPECT_EQ(ProgramTitle(t.file_name), t.title);
  }
  const struct {
    const char* message;
    const char* text;
  } texts[] = {{"Cannot open file \"x\". No such file or directory", "Cannot open file \"x\". No such file or directory."},
               {"Done.", "Done."},
               {"Stop!", "Stop!"},
               {"ends with a comma,", "ends with a comma,"},
               {"Gönderilemedi ş", "Gönderilemedi ş."},
               {"", ""}};
  for (const auto& t : texts) {
    SCOPED_TRACE(t.message);
    EXPECT_EQ(ErrorBoxText(t.message), t.text);
  }
}

}  // namespace
}  // namespace dazizud
