#pragma once
// TFKeywords ("Parole chiave"): the window in which the author keeps the
// document's global keywords (objects of kind keyword) and the keywords of
// the page being edited (its 20 slots, document/page_keywords.h). The main
// window makes it once, keeps it, shows it without blocking, tells it the
// text box whose page it shows at every edit start in a text box, and asks
// it to refresh after a document is loaded.
//
// The page shown is held through its text box: the page instance is asked of
// the box whenever the window acts, so a page the editor has left (and its box
// with it) is never written. A change of the page's slots marks the editor
// modified, so that the instance is committed with them.

#include "dialogs/properties/widgets/property_kit.h"
#include "dialogs/links/widgets/page_choice_parts.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QTreeWidgetItem;
class TAEHbox;
class TAEHListView;
class TAEHoggetto;
class TAEHtesto;

class TFKeywords : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFKeywords(PageChoiceHost host, QWidget* parent = nullptr);
  ~TFKeywords() override;

  // --- components ---------------------------------------------------------------------------
  QLabel* Label1 = nullptr;
  // The page's keywords; each row's data is its slot number.
  QListWidget* KeyList = nullptr;
  QPushButton* CancellaParolaChiave = nullptr;
  QLabel* Label2 = nullptr;
  TAEHListView* AEHListViewKW = nullptr;
  QPushButton *NuovaParolaGlobale = nullptr, *AddKeyGloToPage = nullptr, *CancellaKeyGlob = nullptr,
              *CercaKey = nullptr;
  QCheckBox* CBListaPag = nullptr;
  TAEHListView* AEHListViewPag = nullptr;
  QSplitter *Splitter1 = nullptr, *Splitter2 = nullptr;

  // --- state --------------------------------------------------------------------------------
  // The index of the keyword that filters the page list; -2 when none.
  int FilterKeyword = -2;
  // Asks for the text "Cerca" looks for; false when the author cancels. An
  // input box by default; tests answer it.
  std::function<bool(QString& text)> AskSearchText;

  // --- interfaces ---------------------------------------------------------------------------
  // Shows the keywords of the page the box edits (a cell box stands for its
  // page's box); nullptr shows none.
  void ShowPageKeywords(TAEHbox* Box);
  // The page instance shown; nullptr when none (or when its box is gone).
  TAEHtesto* ShownPage() const;
  // Empties the page's and the pages' lists, forgets the filter keyword,
  // reloads the global list and shows the keywords of the editor's current
  // box.
  void Refresh();

  void FormShow();
  void FormResize();
  void KeyListClick();
  void KeyListKeyUp(int key, Qt::KeyboardModifiers shift);
  // A drag from a list of document objects (TAEHListView) may end on KeyList.
  static bool KeyListDragOver(const QObject* source);
  void KeyListDragDrop(const QObject* source);
  void CancellaParolaChiaveClick();
  void AEHListViewKWClick();
  void AEHListViewKWDel(QObject* sender, QTreeWidgetItem* item, bool& allow);
  void CancellaKeyGlobClick();
  void AddKeyGloToPageClick();
  void NuovaParolaGlobaleClick();
  void CercaKeyClick();
  void CBListaPagClick();
  void AEHListViewPagFilter(QObject* sender, TAEHoggetto* object, bool& show);
  void AEHListViewPagClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Rebuilds KeyList from the page shown.
  void fillKeyList();
  // The page list holds a row whose page is no live page any more.
  bool listsGonePage() const;
  // The slots of the page changed: the list follows, the editor commits them.
  void pageChanged();
  // The page instances the editor shows (their commit writes their slots).
  std::vector<TAEHoggetto*> shownInstances() const;
  // The global keyword selected; nullptr when none.
  TAEHoggetto* selectedKeyword() const;

  PageChoiceHost host_;
  QPointer<TAEHbox> box_;
};
