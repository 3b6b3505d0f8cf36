#pragma once
// TFscegliPag ("Scegli pagine"): the shared modal page chooser. The author
// picks pages from the document's page list (searching it by title, looking
// at each in a preview, following its links) into the list of chosen pages;
// after OK the opener reads that list in order (ChosenPages, or the rows of
// PagScelte with their references). OK on an empty choice takes the page
// selected in the page list, and does nothing when there is none.

#include "dialogs/links/widgets/page_choice_parts.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TAEHListView;
class TQoSingleTimer;

class TFscegliPag : public QDialog {
  Q_OBJECT
 public:
  explicit TFscegliPag(PageChoiceHost host, QWidget* parent = nullptr);
  ~TFscegliPag() override;

  // --- components ---------------------------------------------------------------------------
  TAEHListView* AEHListViewPag = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* BCerca = nullptr;
  TInsiemeCornici* Preview = nullptr;
  QPushButton *BIndietro = nullptr, *Bcover = nullptr, *BSummary = nullptr, *BCurPage = nullptr;
  QCheckBox* CBsegna = nullptr;
  QPushButton* BAggiungiPagina = nullptr;
  TChosenPagesList* PagScelte = nullptr;
  QPushButton *BCestinaFile = nullptr, *BOk = nullptr, *BAnnulla = nullptr;

  // --- state ----------------------------------------------------------------------------------
  // Set by OK: a caption edited in the page list is kept only then.
  bool OkFlag = false;
  TQoSingleTimer* FrontTimer = nullptr;

  // --- interfaces -----------------------------------------------------------------------------
  std::vector<ObjectRef> ChosenPages() const { return PagScelte->Pages(); }
  void FormShow();
  void FormClose();
  void BCercaClick();
  // The page selected in the page list goes into the preview.
  void ShowSelectedPage();
  void BAggiungiPaginaClick();
  void BcoverClick();
  void BSummaryClick();
  void BCurPageClick();
  void BIndietroClick();
  void BCestinaFileClick();
  void BOkClick();
  void BAnnullaClick();
  // A link followed in the preview (the preview's OnDoLink).
  void PreviewDoLink(TAEHoggetto* target);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  // The selected row of the page list goes into the chosen list.
  bool addSelectedPage();
  // The preview shows the page, and the page list selects it.
  void showAndSelect(int page);

  PageChoiceHost host_;
};
