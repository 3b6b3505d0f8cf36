#pragma once
// TFslides ("Diapositive"): composes a slide show, the chain of pages that
// starts after a start page, each page moving on to the next after its delay
// (document/slide_chain.h). The dialog shows the chain read from the start
// page, lets the author build it from the document's pages with a delay for
// each, and writes it back on OK. A read-only preview shows the page last
// clicked while "Preview" is checked (kept as the option "SlidePreview").
//
// The caller gives the start page (a page of the document, not a page
// instance) before showing; the main window closes the page it shows
// meanwhile, so that the dialog writes the document's pages themselves.
// Results: 1 after OK, 2 after cancel or when no start page was given.

#include "dialogs/properties/widgets/property_kit.h"
#include "document/slide_chain.h"
#include "dialogs/links/widgets/page_choice_parts.h"

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TAEHListView;
class TAEHoggetto;
class TInsiemeCornici;
class TQoSpinEdit;

class TFslides : public PropertyForm {
  Q_OBJECT
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;
  // The slide list's columns and the role of a row's page reference.
  enum SlideColumn { ColName, ColDelay, ColRef };
  static constexpr int RefRole = Qt::UserRole;

  explicit TFslides(PageChoiceHost host, QWidget* parent = nullptr);
  ~TFslides() override;

  // --- components ---------------------------------------------------------------------------
  QLabel* LpagCorr = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QPushButton *Bup = nullptr, *Bdown = nullptr, *BCanc = nullptr;
  TQoSpinEdit* EtempoCorr = nullptr;
  TAEHListView* AEHListViewPag = nullptr;
  QPushButton *BAddPage = nullptr, *Btutte = nullptr, *SpeedButton4 = nullptr;
  TQoSpinEdit* Etempo = nullptr;
  TInsiemeCornici* Preview = nullptr;
  QCheckBox* CBpreview = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;
  QSplitter* Splitter1 = nullptr;

  // --- inputs -------------------------------------------------------------------------------
  TAEHoggetto* StartPage = nullptr;

  // --- results ------------------------------------------------------------------------------
  // A page of the document was renamed in the page list (kept whatever the
  // dialog's result).
  bool PagesRenamed = false;
  // OK wrote a chain that differs from the pages' own.
  bool ChainChanged = false;

  // --- interfaces ---------------------------------------------------------------------------
  // Adds a row for the page unless it is the start page and the list is
  // empty; a page already listed only has its row selected and shown. At
  // the selection (when a row is selected) the row goes before it and is
  // selected and shown; otherwise it is appended.
  void AddSlide(ObjectRef page, int delay, bool atSelection);
  // The rows, in order: page and delay (1 for a delay text that is no number).
  std::vector<SlideStep> Slides() const;

  void FormShow();
  void FormResize();
  void BAddPageClick();
  void BOkClick();
  void BAnnullaClick();
  // "Tutte (0,1..)": every live page after the start page in index order;
  // "Tutte (A,B..)": every page of the page list in its order.
  void BtutteClick();
  void SpeedButton4Click();
  void BCancClick();
  void BupClick();
  void BdownClick();
  void ListView1Click();
  void ListView1KeyUp(int key, Qt::KeyboardModifiers shift);
  // A row of the slide list dropped on another row (nullptr: below the last),
  // or a page of the page list dropped on the slide list.
  static bool ListView1DragOver(const QObject* source, const QObject* list);
  void ListView1DragDrop(const QObject* source, QTreeWidgetItem* target);
  void AEHListViewPagClick();
  void CBpreviewClick();
  void EtempoCorrChange();
  void PreviewDoLink(TAEHoggetto* target);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int result) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidgetItem* rowOf(ObjectRef page) const;
  QTreeWidgetItem* selectedRow() const;
  // Selects the row, and shows its delay in EtempoCorr.
  void selectRow(QTreeWidgetItem* row);
  void showDelayOf(const QTreeWidgetItem& row);
  void moveSelected(int step);
  // The preview shows the page (when "Preview" is checked).
  void previewPage(ObjectRef page);
  void clearSlides();

  PageChoiceHost host_;
  ObjectRef previewed_ = NoRef;
  bool fillingDelay_ = false;
  // The chain as it stood when the dialog showed it.
  std::vector<SlideStep> shownChain_;
};
