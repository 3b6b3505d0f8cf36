#pragma once
// TFindice ("Inserisci indice"): collects what an index inserted into the
// current page lists: the document's pages in list order (all, or only the
// selected ones), or the ordered page tree with its chapters. After OK the
// caller hands IndexLines, LinkMode and the frame name of Eframe to the text
// box (TAEHTextAttributes::InsertIndex), which writes one linked paragraph
// per line. Results: 1 after OK, 2 after cancel.

#include "dialogs/properties/widgets/property_kit.h"
#include "editor/text_attributes.h"
#include "dialogs/links/widgets/page_choice_parts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TAEHListView;
class TAEHorderedTree;
class TRadioGroup;

class TFindice : public PropertyForm {
  Q_OBJECT
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;

  explicit TFindice(PageChoiceHost host, QWidget* parent = nullptr);
  ~TFindice() override;

  // --- components ---------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSlineare = nullptr, *TSordine = nullptr;
  TAEHListView* AEHListViewPag = nullptr;
  QCheckBox* CBsel = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr;
  TAEHorderedTree* AEHorderedTree1 = nullptr;
  // "Un clic sulle voci dell'indice sostituisce": the whole page (0), the
  // current frame (1), the frame named in Eframe (2).
  TRadioGroup* RGcoll = nullptr;
  QLineEdit* Eframe = nullptr;
  QPushButton *Bok = nullptr, *BAnnulla = nullptr;

  // --- results ------------------------------------------------------------------------------
  ::IndexLines IndexLines;
  int LinkMode = 1;

  void BokClick();
  void BAnnullaClick();

 protected:
  void reject() override;

 private:
  PageChoiceHost host_;
};
