// Form localisation: finding a block's values, and a form whose texts a block
// overwrites while everything the block does not name keeps its design.

#include "foundation/localization_block.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/languager.h"

#include "look_pictures.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(LocalizationBlock, ValuesAreFoundByKeyAndDecoded) {
  // A key line is followed by its value on the next line, whose first character is dropped. In the
  // value "§!" stands for a line break, "§§" for one "§" and a doubled apostrophe for a single
  // one. The last key has no line after it on purpose.
  const QStringList lines = SplitBlockLines(QStringLiteral(
      "header line\r\n"
      "*_*form1_caption\r\n"
      " Titolo\r\n"
      "*_*Label1_Caption\r\n"
      " A§!B\r\n"
      "*_*bok_caption\r\n"
      "xOK\r\n"
      "*_*memo_hint\r\n"
      " l''altro §§ 50€ Ωmega §\r\n"
      "*_*last_caption"));
  const struct {
    const char* item;
    std::optional<QString> value;
  } rows[] = {
      {"form1_caption", QStringLiteral("Titolo")},
      {"FORM1_CAPTION", QStringLiteral("Titolo")},  // keys ignore case
      {"label1_caption", QStringLiteral("A\r\nB")},
      {"bok_caption", QStringLiteral("OK")},  // the first character always goes
      // Escapes decoded around characters outside the 8-bit code page; a
      // "§" at the end is dropped.
      {"memo_hint", QStringLiteral("l'altro § 50€ Ωmega ")},
      {"last_caption", std::nullopt},  // a key on the last line has no value
      {"form1_hint", std::nullopt},
  };
  for (const auto& row : rows)
    EXPECT_EQ(FindLocalizedValue(lines, QStringLiteral("_"), QString::fromLatin1(row.item)), row.value) << row.item;
  // Another section is another key.
  EXPECT_EQ(FindLocalizedValue(lines, QStringLiteral("x"), QStringLiteral("form1_caption")), std::nullopt);
  // Lone CR and LF end lines too, and a final line break adds no line.
  EXPECT_EQ(SplitBlockLines(QStringLiteral("a\rb\nc\r\n")), (QStringList{"a", "b", "c"}));
}

TEST(LocalizationBlock, ListsNeedTheirCountAndKeepMissingEntries) {
  const QStringList lines = SplitBlockLines(QStringLiteral(
      "*_.cbscelta_items*count\r\n 3\r\n"
      "*_.cbscelta_items*item0\r\n Prima\r\n"
      "*_.cbscelta_items*item2\r\n Terza\r\n"
      "*_.bad_items*count\r\n tre\r\n"));
  // The count sets the length, and an item the block lacks is taken from the same place in the
  // given list: item1 is absent, so "two" stays.
  EXPECT_EQ(FindLocalizedList(lines, QStringLiteral("CBscelta"), QStringLiteral("items"), {"one", "two"}),
            (QStringList{"Prima", "two", "Terza"}));
  EXPECT_EQ(FindLocalizedList(lines, QStringLiteral("other"), QStringLiteral("items"), {"one"}), std::nullopt);
  // A count that is not a number gives no list at all, just like a missing one.
  EXPECT_EQ(FindLocalizedList(lines, QStringLiteral("bad"), QStringLiteral("items"), {"one"}), std::nullopt);
}

namespace {

// A form with one component of each kind the blocks address.
struct Form {
  // The form is the Qt parent of the components below, so it deletes them; the pointers only refer
  // to them.
  QDialog form;
  TQoLanguager* languager;
  QLabel* label;
  QPushButton* button;
  QLineEdit* edit;
  QLineEdit* unnamed;
  QComboBox* combo;
  QListWidget* list;
  QPlainTextEdit* memo;
  QGroupBox* group;
  QTabWidget* tabs;
  QWidget* page;
  QTreeWidget* tree;
  QAction* action;
  TQorvOpenDialog* openDialog;

  Form() {
    // Blocks address a component by its object name without regard to case, so "Femail" here is
    // "femail" in the keys.
    form.setObjectName(QStringLiteral("Femail"));
    form.setWindowTitle(QStringLiteral("Femail"));
    languager = new TQoLanguager(&form);
    languager->setObjectName(QStringLiteral("QoLanguager1"));
    auto* layout = new QVBoxLayout(&form);
    label = add(new QLabel(QStringLiteral("Label1")), "Label1");
    button = add(new QPushButton(QStringLiteral("Button1")), "BOk");
    edit = add(new QLineEdit(QStringLiteral("Edit1")), "Eindirizzo");
    // It has no name, so the key "_text" would fit it if empty names were not passed over.
    unnamed = add(new QLineEdit(QStringLiteral("senza nome")), "");
    combo = add(new QComboBox, "CBscelta");
    combo->addItems({"a", "b", "c"});
    // Not the first item, so that a lost choice can be told from a kept one.
    combo->setCurrentIndex(1);
    list = add(new QListWidget, "LBlista");
    list->addItems({"x"});
    memo = add(new QPlainTextEdit(QStringLiteral("Memo1")), "Memo1");
    group = add(new QGroupBox(QStringLiteral("GroupBox1")), "GBopzioni");
    tabs = add(new QTabWidget, "PageControl1");
    page = new QWidget;
    // The page is named directly, since addTab() gives it a parent inside the tab widget and add()
    // would make it a child of the form.
    page->setObjectName(QStringLiteral("TabSheet1"));
    tabs->addTab(page, QStringLiteral("TabSheet1"));
    tree = add(new QTreeWidget, "LVfile");
    tree->setHeaderLabels({"Name", "Size"});
    action = new QAction(QStringLiteral("Item1"), &form);
    action->setObjectName(QStringLiteral("MIapri"));
    openDialog = new TQorvOpenDialog(&form);
    openDialog->setObjectName(QStringLiteral("OpenDialog1"));
    // Only direct children go into the layout; the tab page and the inner parts of the other
    // widgets belong to their own parents.
    for (QWidget* widget : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) layout->addWidget(widget);
  }

  template <class W>
  W* add(W* widget, const char* name) {
    widget->setParent(&form);
    widget->setObjectName(QString::fromLatin1(name));
    // Every widget starts with the same hint, so one that the block does not name can be checked
    // for it later.
    widget->setToolTip(QStringLiteral("design"));
    return widget;
  }
};

} // namespace

TEST(QoLanguager, ABlockSetsTheNamedTextsAndLeavesTheRest) {
  Form f;
  // The block uses each way of naming a text: single values for captions, hints and filters, and
  // counted lists for items, lines and columns. It also holds a key with an empty component name,
  // and it leaves out LBlista and the hint of Label1.
  f.languager->SetLocalizationString(QStringLiteral(
      "*_*femail_caption\r\n Invia posta\r\n"
      "*_*femail_width\r\n 10\r\n"
      "*_*LABEL1_caption\r\n Destinatario:§!(uno solo)\r\n"
      "*_*bok_caption\r\n &Invia\r\n"
      "*_*bok_hint\r\n Invia il messaggio\r\n"
      "*_*eindirizzo_text\r\n posta@esempio.it\r\n"
      "*_*_text\r\n rubato\r\n"
      "*_.cbscelta_items*count\r\n 2\r\n*_.cbscelta_items*item0\r\n Prima\r\n*_.cbscelta_items*item1\r\n Seconda\r\n"
      "*_.memo1_lines*count\r\n 2\r\n*_.memo1_lines*item0\r\n riga 1\r\n*_.memo1_lines*item1\r\n riga 2\r\n"
      "*_*gbopzioni_caption\r\n Opzioni\r\n"
      "*_*tabsheet1_caption\r\n Generale\r\n"
      "*_.lvfile_columns*count\r\n 2\r\n*_.lvfile_columns*item0\r\n Nome\r\n*_.lvfile_columns*item1\r\n Dimensione\r\n"
      "*_*miapri_caption\r\n &Apri...\r\n"
      "*_*miapri_hint\r\n Apre un documento\r\n"
      "*_*opendialog1_filter\r\n Documenti (*.aeh)|*.aeh\r\n"
      "*_*opendialog1_title\r\n Apri documento\r\n"));

  EXPECT_EQ(f.form.windowTitle(), "Invia posta");
  // The "§!" of the block has become a real line break inside the label.
  EXPECT_EQ(f.label->text(), "Destinatario:\r\n(uno solo)");
  EXPECT_EQ(f.button->text(), "&Invia");
  EXPECT_EQ(f.button->toolTip(), "Invia il messaggio");
  EXPECT_EQ(f.edit->text(), "posta@esempio.it");
  // The block's "_text" value must not reach the edit field without a name.
  EXPECT_EQ(f.unnamed->text(), "senza nome");
  // The list is replaced, not filled up: the design had three items and the block gives two.
  EXPECT_EQ(f.combo->count(), 2);
  EXPECT_EQ(f.combo->itemText(1), "Seconda");
  EXPECT_EQ(f.combo->currentIndex(), 1);  // the design choice stays
  EXPECT_EQ(f.memo->toPlainText(), "riga 1\nriga 2");
  EXPECT_EQ(f.group->title(), "Opzioni");
  // The caption of a page is the text on its tab, so it is set through the tab widget.
  EXPECT_EQ(f.tabs->tabText(0), "Generale");
  EXPECT_EQ(f.tree->headerItem()->text(1), "Dimensione");
  EXPECT_EQ(f.action->text(), "&Apri...");
  // The hint of a menu action goes to its status tip, where the widgets above show theirs as a
  // tool tip.
  EXPECT_EQ(f.action->statusTip(), "Apre un documento");
  EXPECT_EQ(f.openDialog->Filter(), "Documenti (*.aeh)|*.aeh");
  EXPECT_EQ(f.openDialog->Title(), "Apri documento");
  // Not named by the block: design values.
  EXPECT_EQ(f.label->toolTip(), "design");
  EXPECT_EQ(f.list->item(0)->text(), "x");

  // grab() draws the form without it being shown on screen.
  look::save(f.form.grab().toImage(), "localised_form");
}

TEST(QoLanguager, PropertiesListNamesWhatEachComponentCanTake) {
  Form f;
  QStringList names;
  // This first call also builds the list that the last part of the test relies on, so it has to
  // come before the label is deleted.
  for (const TLocalizedProperty& entry : f.languager->PropertiesList()) names.append(entry.name);
  // The form first, with only caption and hint; a menu item likewise.
  EXPECT_EQ(names.mid(0, 2), (QStringList{"femail.caption", "femail.hint"}));
  // A component may appear more than once: the combo box takes both its items and its text.
  for (const char* name : {"label1.caption", "label1.hint", "bok.caption", "eindirizzo.text", "cbscelta.items",
                           "cbscelta.text", "memo1.lines", "gbopzioni.caption", "tabsheet1.caption",
                           "lvfile.columns", "miapri.caption", "miapri.hint", "opendialog1.filter",
                           "opendialog1.title"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
  // These must be missing: a text for components that have only caption and hint, the languager
  // itself, items for a label, and the entry that an empty name would give.
  for (const char* name : {"miapri.text", "femail.text", "qolanguager1.caption", "label1.items", ".text"})
    EXPECT_FALSE(names.contains(QString::fromLatin1(name))) << name;

  // Once asked for, the list is kept: a component destroyed since is
  // skipped, not touched.
  delete f.label;
  // The deleted label is named first, so the button's new text shows that the work went on past
  // it.
  f.languager->SetLocalizationString(QStringLiteral("*_*label1_caption\r\n X\r\n*_*bok_caption\r\n Y\r\n"));
  EXPECT_EQ(f.button->text(), "Y");
}
