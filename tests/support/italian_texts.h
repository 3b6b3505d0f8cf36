#pragma once
// The texts a window shows its user (its title, its menus and their items,
// labels, buttons, tabs, column heads, group titles, the status bar) and a
// check that none of them speaks English: the program's user interface is
// Italian. The check knows a short list of English words that no Italian text
// uses; words Italian texts of the program use as they are ("file",
// "browser", "link", "zoom", "path", "toolbars", the "Edit" of "Edit
// Immagine", the "Help" of "Html Help") are not on it.

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

namespace testing_support {

// Where a text was found and the text itself.
struct ShownText {
  QString where;
  QString text;
};

namespace shown_texts_detail {

inline void addText(std::vector<ShownText>& texts, const QString& where, const QString& text) {
  if (!text.trimmed().isEmpty()) texts.push_back({where, text});
}

inline QString nameOf(const QObject* object) {
  const QString name = object->objectName();
  return name.isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : name;
}

inline void addMenu(std::vector<ShownText>& texts, const QString& where, const QMenu* menu, int depth = 0) {
  if (!menu || depth > 8) return;
  addText(texts, where, menu->title());
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    const QString item = where + QLatin1Char('/') + nameOf(action);
    addText(texts, item, action->text());
    if (action->menu()) addMenu(texts, item, action->menu(), depth + 1);
  }
}

} // namespace shown_texts_detail

// The texts of a window and of every widget and menu it holds.
inline std::vector<ShownText> shownTexts(const QWidget& window) {
  using namespace shown_texts_detail;
  std::vector<ShownText> texts;
  const QString root = nameOf(&window);
  addText(texts, root + QStringLiteral(" (title)"), window.windowTitle());
  if (const auto* main = qobject_cast<const QMainWindow*>(&window)) {
    if (QMenuBar* bar = main->menuBar()) {
      for (const QAction* action : bar->actions()) addMenu(texts, root, action->menu());
    }
    if (QStatusBar* status = main->statusBar()) addText(texts, root + QStringLiteral(" (status)"), status->currentMessage());
  }
  for (const QMenu* menu : window.findChildren<QMenu*>()) addMenu(texts, nameOf(menu), menu);
  for (const QToolBar* bar : window.findChildren<QToolBar*>()) addText(texts, nameOf(bar), bar->windowTitle());
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()))
      addText(texts, nameOf(label), label->text());
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    addText(texts, nameOf(button), button->text());
    addText(texts, nameOf(button) + QStringLiteral(" (hint)"), button->toolTip());
  }
  for (const QGroupBox* group : window.findChildren<QGroupBox*>()) addText(texts, nameOf(group), group->title());
  for (const QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) addText(texts, nameOf(tabs), tabs->tabText(i));
  }
  for (const QTreeWidget* tree : window.findChildren<QTreeWidget*>()) {
    const QTreeWidgetItem* head = tree->headerItem();
    for (int i = 0; head && i < head->columnCount(); ++i) addText(texts, nameOf(tree), head->text(i));
  }
  for (const QAction* action : window.findChildren<QAction*>()) {
    addText(texts, nameOf(action), action->text());
    addText(texts, nameOf(action) + QStringLiteral(" (hint)"), action->toolTip());
  }
  return texts;
}

// The English words of a text (lower case): words of the list, met as whole
// words once the accelerator marks are gone.
inline QStringList englishWordsIn(QString text) {
  static const QSet<QString> english{
      QStringLiteral("the"), QStringLiteral("and"), QStringLiteral("of"), QStringLiteral("not"),
      QStringLiteral("found"), QStringLiteral("update"), QStringLiteral("background"), QStringLiteral("welcome"),
      QStringLiteral("drive"), QStringLiteral("suppress"), QStringLiteral("settings"), QStringLiteral("open"),
      QStringLiteral("save"), QStringLiteral("automatic"), QStringLiteral("semi"), QStringLiteral("with"),
      QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("for"), QStringLiteral("new"),
      QStringLiteral("view"), QStringLiteral("print"), QStringLiteral("options"), QStringLiteral("error"),
      QStringLiteral("close"), QStringLiteral("exit"), QStringLiteral("search"), QStringLiteral("install"),
      QStringLiteral("cancel"), QStringLiteral("yes"), QStringLiteral("next"), QStringLiteral("back"),
      QStringLiteral("finish"), QStringLiteral("folder"), QStringLiteral("your"), QStringLiteral("please"),
      QStringLiteral("this"), QStringLiteral("page"), QStringLiteral("window"), QStringLiteral("properties"),
  };
  text.remove(QLatin1Char('&'));
  QStringList found;
  static const QRegularExpression words(QStringLiteral("[A-Za-z]+"));
  for (auto match = words.globalMatch(text); match.hasNext();) {
    const QString word = match.next().captured(0).toLower();
    if (english.contains(word)) found << word;
  }
  return found;
}

// "where: text [words]" for each text of the window that holds English words.
inline QStringList englishTexts(const QWidget& window) {
  QStringList lines;
  for (const ShownText& shown : shownTexts(window)) {
    const QStringList words = englishWordsIn(shown.text);
    if (!words.isEmpty())
      lines << shown.where + QStringLiteral(": ") + shown.text + QStringLiteral(" [") + words.join(QLatin1Char(',')) +
                   QLatin1Char(']');
  }
  return lines;
}

} // namespace testing_support
