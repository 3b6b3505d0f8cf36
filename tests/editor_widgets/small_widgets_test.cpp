/*
 * Exercises three small widgets: the hint window, the outlined label and the wait form. Looks are
 * judged from pixels grabbed into an image, with saveLook given some of those images. Time in the
 * wait form is driven by calling the clock's Timer by hand, so its steps need no real waiting. The
 * form is a client of that clock from construction to destruction, so each test declares the clock
 * first and lets it outlive the form.
 */
#include "document/document_access.h"
#include "editor/widgets/text_box/hint_window.h"
#include "shown_hint.h"
#include "editor/widgets/text_box/outlined_label.h"
#include "editor/widgets/dialogs/wait_form.h"
#include "foundation/shared_timer.h"

#include "widget_fixtures.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

// The bounding box of the pixels that differ from the colour at (0, 0) of the area.
QRect inkBounds(const QImage& image, const QRect& area, const QColor& background) {
  // Starts null, so an area wholly in the background colour gives an invalid rectangle; callers
  // test isValid before reading its edges.
  QRect ink;
  // QRect's bottom and right are the last pixels inside, hence <=: rows 0 to 39 for a height of
  // 40.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // Uniting with a null rectangle gives the other one, so the first differing pixel sets the
      // box and later ones only grow it.
      if (image.pixelColor(x, y) != background) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

} // namespace

TEST(HintWindow, ReadsDocumentTextInTheDocumentsCharacterSet) {
  aeh::DocumentHandle cyrillicHandle = aeh::MakeDocument();
  aeh::DocumentHandle westernHandle = aeh::MakeDocument();
  TAEHset& cyrillic = *cyrillicHandle;
  TAEHset& western = *westernHandle;
  aeh::SetFontCharSet(cyrillic, 204);
  EXPECT_EQ(TQoBoxHintWindow::DocumentText("\xC0\xE1", &cyrillic), QString::fromUtf8("Аб"));
  // Each document its own: another document at the same time reads in its set.
  EXPECT_EQ(TQoBoxHintWindow::DocumentText("\xE0", &western), QString::fromUtf8("à"));
  // With no document, the byte reads as it does in a document whose character set was left alone.
  EXPECT_EQ(TQoBoxHintWindow::DocumentText("\xE0", nullptr), QString::fromUtf8("à"));
}

TEST(HintWindow, PaintsTheTextWrappedAndInsetWithoutMnemonics) {
  TQoBoxHintWindow hint;
  hint.SetHintText(QStringLiteral("&Vai alla pagina"));
  const QImage oneLine = hint.grab().toImage();
  const QColor base = hint.palette().color(QPalette::ToolTipBase);
  // One pixel is cut off each side so that the frame does not count as ink. Coordinates stay those
  // of the whole image: ink from 3 on leaves columns 1 and 2 blank.
  const QRect ink = inkBounds(oneLine, oneLine.rect().adjusted(1, 1, -1, -1), base);
  ASSERT_TRUE(ink.isValid());
  EXPECT_GE(ink.left(), 3);  // the frame, then 2 pixels
  EXPECT_GE(ink.top(), 3);
  // "&" is drawn, not taken as a mnemonic: the text is wider than without it.
  TQoBoxHintWindow plain;
  plain.SetHintText(QStringLiteral("Vai alla pagina"));
  EXPECT_GT(hint.sizeHint().width(), plain.sizeHint().width());

  const int lineHeight = hint.sizeHint().height();
  // The single blank between the two runs of 60 letters is the place to break the line.
  hint.SetHintText(QString(60, QChar('x')).append(' ').append(QString(60, QChar('y'))));
  EXPECT_GT(hint.sizeHint().height(), lineHeight);
  fixtures::saveLook(hint.grab().toImage(), QStringLiteral("hint_window"));
}

TEST(OutlinedLabel, DrawsTheTextOverAnOutlineInTheShadowColour) {
  TOutlLabel label;
  label.resize(160, 40);
  label.setText(QStringLiteral("Titolo"));
  QFont big = label.font();
  // A large bold font gives strokes with pixels in the pure text colour, not only blended edges.
  big.setPixelSize(24);
  big.setBold(true);
  label.setFont(big);
  QPalette p = label.palette();
  p.setColor(QPalette::WindowText, Qt::white);
  label.setPalette(p);
  label.SetColourShadow(QColor(0, 0, 160));
  label.SetColor(QColor(240, 240, 200));
  const QImage image = label.grab().toImage();
  fixtures::saveLook(image, QStringLiteral("outlined_label"));

  EXPECT_EQ(image.pixelColor(150, 35), QColor(240, 240, 200));  // filled in Color
  int shadow = 0, text = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The comparison adds 0 or 1. Only exact matches count, so smoothed edge pixels add to
      // neither sum.
      shadow += c == QColor(0, 0, 160);
      text += c == QColor(Qt::white);
    }
  }
  EXPECT_GT(shadow, 20);
  EXPECT_GT(text, 20);

  // A transparent label leaves its parent's background.
  fixtures::Page page;
  // Declared after its parent, the label is destroyed first and leaves the page's children, so the
  // page does not delete it again.
  TOutlLabel clear(&page);
  clear.setGeometry(0, 0, 160, 40);
  clear.setText(QStringLiteral("Titolo"));
  clear.SetTransparent(true);
  // A colour is set as well, to show that transparency wins over it.
  clear.SetColor(QColor(240, 240, 200));
  page.show();
  const QImage onPage = page.grab(QRect(0, 0, 160, 40)).toImage();
  EXPECT_EQ(onPage.pixelColor(150, 35), QColor(Qt::white));
}

TEST(WaitForm, IsLaidOutAsDesigned) {
  TQo100Timer clock;
  TFTimeElapse form(nullptr, &clock);
  EXPECT_EQ(form.size(), QSize(273, 91));
  EXPECT_EQ(form.Label1->objectName(), QStringLiteral("Label1"));
  EXPECT_EQ(form.Label1->geometry(), QRect(16, 16, 241, 41));
  EXPECT_TRUE(form.Label1->wordWrap());
  EXPECT_EQ(form.ProgressBar1->geometry(), QRect(16, 64, 150, 18));
  EXPECT_EQ(form.ProgressBar1->maximum(), 100);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form.WaitState, TFTimeElapse::Waiting);

  form.setWindowTitle(QStringLiteral("Clipboard"));
  form.Label1->setText(QStringLiteral("L'applicazione sorgente sta copiando in Cartella Appunti..."));
  form.ProgressBar1->setValue(40);
  fixtures::saveLook(form.grab().toImage(), QStringLiteral("wait_form"));
}

TEST(WaitForm, StepsEverySecondWhileShownAndStartsOverAfterTheEnd) {
  TQo100Timer clock;
  // Held by pointer so that the form can be destroyed while the clock is still there to be asked
  // for its clients.
  auto form = std::make_unique<TFTimeElapse>(nullptr, &clock);
  EXPECT_EQ(clock.ClientCount(), 1);
  EXPECT_EQ(form->StepTimer->Interval, 1000);
  for (int i = 0; i < 30; ++i) clock.Timer();
  EXPECT_EQ(form->ProgressBar1->value(), 0);  // not shown yet

  form->show();
  for (int i = 0; i < 10; ++i) clock.Timer();
  EXPECT_EQ(form->ProgressBar1->value(), 10);
  for (int i = 0; i < 90; ++i) clock.Timer();
  EXPECT_EQ(form->ProgressBar1->value(), 100);
  // Ten ticks gave 10 and ninety more gave 100, the maximum; the next ten bring the bar back to 0.
  for (int i = 0; i < 10; ++i) clock.Timer();
  EXPECT_EQ(form->ProgressBar1->value(), 0);

  // The user closes it: the steps stop and the paste sees state 3.
  form->close();
  EXPECT_EQ(form->WaitState, TFTimeElapse::ClosedByUser);
  EXPECT_FALSE(form->StepTimer->Enabled);
  form.reset();
  EXPECT_EQ(clock.ClientCount(), 0);
}

TEST(HintWindow, ShowsEveryTooltipOnceInstalled) {
  InstallBoxHintWindow();
  // A second installation must leave tooltips working as after the first.
  InstallBoxHintWindow();
  QWidget widget;
  widget.setToolTip(QStringLiteral("Vai al segnalibro"));
  widget.show();
  TQoBoxHintWindow* hint = testing_support::askTooltip(widget);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->HintText(), QStringLiteral("Vai al segnalibro"));

  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, so the event may live on the stack and
  // the hint can be checked right after.
  QApplication::sendEvent(&widget, &key);
  EXPECT_FALSE(hint->isVisible());

  // An object's description as its hint (a form field, a button, a marker):
  // the short hint before "|" shows, not the separator and the long hint.
  widget.setToolTip(QStringLiteral("nome|Campo di testo: nome"));
  hint = testing_support::askTooltip(widget);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->HintText(), QStringLiteral("nome"));
}
