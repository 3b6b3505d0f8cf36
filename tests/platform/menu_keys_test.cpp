// Access keys shared by items of one menu: each press goes on to the next
// item bearing the key, disabled ones included, so an enabled item after a
// disabled one is reached, and Enter runs only an enabled item. On a menu
// bar, the presses of a key go only to the menus shown.

#include "platform/widgets/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A menu as the main window's "Formato": "Segui collegamento" (disabled
// while no link is selected) and "Gestione avanzata" share the G.
struct SharedKeyMenu {
  std::unique_ptr<QStyle> style{platform::newMenuKeysStyle()};
  QMenu menu;
  QAction* follow = menu.addAction(QStringLiteral("Se&gui collegamento..."));
  QAction* frames = menu.addAction(QStringLiteral("&Gestione avanzata disposizione cornici / frames..."));
  QAction* other = menu.addAction(QStringLiteral("&Carattere..."));

  SharedKeyMenu() {
    menu.setStyle(style.get());
    follow->setEnabled(false);
    menu.popup(QPoint(10, 10));
    menu.setActiveAction(other);
  }
  ~SharedKeyMenu() { menu.hide(); }
};

} // namespace

TEST(MenuKeys, AKeySharedWithADisabledItemReachesTheEnabledOneAfterIt) {
  SharedKeyMenu m;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m.menu));
  QSignalSpy followRan(m.follow, &QAction::triggered);
  QSignalSpy framesRan(m.frames, &QAction::triggered);

  // The first press stops on the disabled item, where Enter does nothing.
  QTest::keyClick(&m.menu, Qt::Key_G);
  EXPECT_EQ(m.menu.activeAction(), m.follow);
  QTest::keyClick(&m.menu, Qt::Key_Return);
  EXPECT_EQ(followRan.count(), 0);
  ASSERT_TRUE(m.menu.isVisible());

  // The next goes on to the enabled item, which Enter runs.
  QTest::keyClick(&m.menu, Qt::Key_G);
  EXPECT_EQ(m.menu.activeAction(), m.frames);
  QTest::keyClick(&m.menu, Qt::Key_Return);
  EXPECT_EQ(framesRan.count(), 1);
  EXPECT_EQ(followRan.count(), 0);
}

// The disabled item a key stopped on shows as chosen: drawn as the others,
// the first press of the G seemed to do nothing.
TEST(MenuKeys, TheDisabledItemAKeyStoppedOnShowsAsChosen) {
  SharedKeyMenu m;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m.menu));
  const QColor mark = m.menu.palette().color(QPalette::Active, QPalette::Highlight);
  // Whether most of the item's row has the colour of the chosen item.
  const auto shownChosen = [&](QAction* item) {
    const QImage row = m.menu.grab(m.menu.actionGeometry(item)).toImage();
    qsizetype marked = 0;
    for (int y = 0; y < row.height(); ++y)
      for (int x = 0; x < row.width(); ++x)
        if (row.pixelColor(x, y) == mark) ++marked;
    return marked * 2 > qsizetype(row.width()) * row.height();
  };
  EXPECT_FALSE(shownChosen(m.follow));
  QTest::keyClick(&m.menu, Qt::Key_G);
  ASSERT_EQ(m.menu.activeAction(), m.follow);
  EXPECT_TRUE(shownChosen(m.follow));
  QTest::keyClick(&m.menu, Qt::Key_G);
  ASSERT_EQ(m.menu.activeAction(), m.frames);
  EXPECT_TRUE(shownChosen(m.frames));
  EXPECT_FALSE(shownChosen(m.follow));
}

TEST(MenuKeys, TheStyleChangesNothingElseOfTheApplicationsStyle) {
  std::unique_ptr<QStyle> style{platform::newMenuKeysStyle()};
  EXPECT_EQ(style->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled), 1);
  for (const QStyle::StyleHint hint : {QStyle::SH_Menu_SpaceActivatesItem, QStyle::SH_Menu_KeyboardSearch,
                                       QStyle::SH_MenuBar_AltKeyNavigation, QStyle::SH_UnderlineShortcut})
    EXPECT_EQ(style->styleHint(hint), QApplication::style()->styleHint(hint)) << hint;
  EXPECT_EQ(style->pixelMetric(QStyle::PM_MenuHMargin), QApplication::style()->pixelMetric(QStyle::PM_MenuHMargin));
}

// The main window's bar: "Inserisci" bears the I, and so do the picture's
// menu, shown only while a picture is edited, and a menu the program keeps
// hidden. Each press of Alt+I opens a menu shown, with its first item
// chosen; other keys are Qt's own.
TEST(MenuKeys, AKeyOfTheBarOpensOnlyTheMenusShown) {
  std::unique_ptr<QStyle> style{platform::newMenuKeysStyle()};
  QMainWindow window;
  QMenuBar* bar = window.menuBar();
  bar->setStyle(style.get());
  QMenu* insert = bar->addMenu(QStringLiteral("&Inserisci"));
  QAction* firstInsert = insert->addAction(QStringLiteral("&Files di testo..."));
  insert->addAction(QStringLiteral("Immagine/&mappa..."));
  QMenu* picture = bar->addMenu(QStringLiteral("&Immagine"));
  picture->addAction(QStringLiteral("50%"));
  QMenu* hidden = bar->addMenu(QStringLiteral("&Internet - Oxel"));
  hidden->addAction(QStringLiteral("&Prendi"));
  QMenu* internet = bar->addMenu(QStringLiteral("I&nternet"));
  internet->addAction(QStringLiteral("&Pubblica"));
  picture->menuAction()->setVisible(false);
  hidden->menuAction()->setVisible(false);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  const auto press = [&](Qt::Key key) {
    if (QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) open->hide();
    QTest::keyClick(&window, key, Qt::AltModifier);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  };
  for (int time = 0; time < 3; ++time) {
    QMenu* open = press(Qt::Key_I);
    ASSERT_EQ(open, insert) << time;
    EXPECT_EQ(insert->activeAction(), firstInsert);
  }
  picture->menuAction()->setVisible(true);
  EXPECT_EQ(press(Qt::Key_I), picture);
  EXPECT_EQ(press(Qt::Key_I), insert);
  EXPECT_EQ(press(Qt::Key_N), internet);
  if (QWidget* open = QApplication::activePopupWidget()) open->hide();
}
