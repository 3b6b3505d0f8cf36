// The toolbar that greys out or disappears when disabled, and the web-link
// label: the address it opens for its caption, its colours and its click.

#include "foundation/url_address.h"
#include "foundation/widgets/tool_bar.h"
#include "foundation/widgets/url_label.h"

#include "look_pictures.h"

#include <QDesktopServices>
#include <QMainWindow>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Under Fusion the toolbar draws its background from a narrow strip: docked
// alone on its row, first or last of several rows, it looks exactly as
// QToolBar looks in the same place.
TEST(ToolBar97, ItsBackgroundIsQtsToThePixel) {
  QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
  ASSERT_NE(fusion, nullptr);
  const auto pictures = [fusion](bool ours) {
    QMainWindow window;
    window.setStyle(fusion);
    QList<QToolBar*> bars;
    for (int i = 0; i < 3; ++i) {
      QToolBar* bar = ours ? new TQoToolBar97(QStringLiteral("Barra"), &window) : new QToolBar(&window);
      bar->setStyle(fusion);
      bar->addAction(QStringLiteral("Comando %1").arg(i));
      if (i > 0) window.addToolBarBreak();
      window.addToolBar(bar);
      bars << bar;
    }
    window.resize(640, 300);
    window.show();
    QCoreApplication::processEvents();
    QList<QImage> images;
    for (QToolBar* bar : bars) images << bar->grab().toImage();
    return images;
  };
  const QList<QImage> ours = pictures(true);
  const QList<QImage> qts = pictures(false);
  ASSERT_EQ(ours.size(), qts.size());
  for (qsizetype i = 0; i < ours.size(); ++i) {
    EXPECT_GT(ours[i].width(), 500) << i;
    EXPECT_EQ(ours[i], qts[i]) << i;
  }
  delete fusion;
}

TEST(ToolBar97, DisablingGreysOutOrHidesByVisibleMode) {
  QMainWindow window;
  auto* bar = new TQoToolBar97(QStringLiteral("Inserimenti"), &window);
  window.addToolBar(bar);
  bar->addAction(QStringLiteral("Tabella"));
  window.show();
  ASSERT_EQ(bar->VisibleMode(), vmAuto);
  ASSERT_FALSE(bar->Disabled());

  // vmAuto: disappears and comes back, never greyed.
  bar->SetDisabled(true);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(bar->isEnabled());
  bar->SetDisabled(false);
  EXPECT_TRUE(bar->isVisible());

  // vmEverVisible: stays and greys out.
  bar->SetVisibleMode(vmEverVisible);
  bar->SetDisabled(true);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_FALSE(bar->isEnabled());

  // vmEverInvisible: hidden whatever happens, enabled unless disabled.
  bar->SetVisibleMode(vmEverInvisible);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(bar->isEnabled());
  bar->SetDisabled(false);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(bar->isEnabled());

  // The mode is applied again even when unchanged; Disabled only on a change.
  bar->SetVisibleMode(vmAuto);
  bar->hide();
  bar->SetDisabled(false);
  EXPECT_FALSE(bar->isVisible());
  bar->SetVisibleMode(vmAuto);
  EXPECT_TRUE(bar->isVisible());
}

TEST(URLLabelAddress, OnlyWebAndMailAddressesAreOpened) {
  const struct {
    const char* caption;
    THTTPorMAIL kind;
    const char* address;
  } rows[] = {
      {"www.esempio.it", hmHTTP, "http://www.esempio.it"},
      {"posta@esempio.it", hmMAIL, "mailto:posta@esempio.it"},
      {"http://www.esempio.it", hmMAIL, "http://www.esempio.it"},
      {"HTTPS://Esempio.it/a?b=1&c=2", hmHTTP, "HTTPS://Esempio.it/a?b=1&c=2"},
      {"MailTo:posta@esempio.it", hmHTTP, "MailTo:posta@esempio.it"},
      {"  www.esempio.it ", hmHTTP, "http://www.esempio.it"},
      // A caption that merely holds an address somewhere is no address: it
      // gets the prefix like any other text, and never opens as a file or a
      // program.
      {"file:///etc/passwd#http://x", hmHTTP, "http://file:///etc/passwd#http://x"},
      {"/usr/bin/xterm mailto:", hmMAIL, "mailto:/usr/bin/xterm mailto:"},
      {"", hmHTTP, ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(URLLabelAddress(QString::fromLatin1(row.caption), row.kind), QString::fromLatin1(row.address))
        << row.caption;
}

namespace {

// Takes the addresses the desktop would have opened.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  UrlCatcher() {
    for (const char* scheme : {"http", "https", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
  }
  ~UrlCatcher() override {
    for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  std::vector<std::string>* events = nullptr;
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) {
    urls.append(url);
    if (events) events->push_back("open");
  }
};

} // namespace

TEST(URLLabel, AClickFiresTheEventThenOpensTheAddress) {
  UrlCatcher catcher;
  std::vector<std::string> events;
  catcher.events = &events;
  QWidget form;
  auto* label = new TURLLabel(&form);
  label->SetCaption(QStringLiteral("posta@esempio.it"));
  label->SetHTTPorMail(hmMAIL);
  label->adjustSize();
  label->OnClick = [&](QObject*) { events.push_back("click"); };
  form.show();

  EXPECT_TRUE(label->font().underline());
  EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(label->FontColor(), QColor(0, 0, 255));
  QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(label->FontColor(), QColor(255, 0, 0));
  QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(label->FontColor(), QColor(0, 0, 255));

  EXPECT_EQ(events, (std::vector<std::string>{"click", "open"}));
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0].scheme(), "mailto");
  EXPECT_EQ(catcher.urls[0].path(), "posta@esempio.it");

  // Let go outside the label: no click.
  QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
  QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-20, 2));
  EXPECT_EQ(catcher.urls.size(), 1);

  label->SetURLColStd(0x008000);
  EXPECT_EQ(label->FontColor(), QColor(0, 128, 0));
  look::save(form.grab().toImage(), "url_label");
}

#include "toolbar_and_link_test.moc"
