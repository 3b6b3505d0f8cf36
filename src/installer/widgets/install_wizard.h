#pragma once
// TFinst: the install wizard. Seven pages in a stack (welcome, licence,
// components, folder, copy, readme, closing), a row of buttons under them
// and a page manager that decides, page by page, where "Avanti" and
// "Indietro" lead; pages with a decision of their own (licence, folder, copy,
// closing) show their own button in place of "Avanti". The folder and copy
// pages run the install procedure.

#include "installer/install_procedure.h"

#include <QDialog>
#include <QPixmap>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QWidget;
class TQoDirTree;
class TfDisk;

class TFinst : public QDialog {
  Q_OBJECT
 public:
  enum Page { Benvenuto, Licenza, Custom, UtentiDir, CopiaFile, FineInstQ, InstFinita, PageCount };

  // installerPath: the installer program; arguments: its command line
  // without the program (the first one, when given, names the install list).
  TFinst(const QString& installerPath, const QStringList& arguments, QWidget* parent = nullptr);
  ~TFinst() override;

  // --- components ----------------------------------------------------------
  QStackedWidget* Notebook1 = nullptr;
  QWidget* BtnPanel = nullptr;
  QLabel* ImageSet1 = nullptr;
  QLabel* ImageSet3 = nullptr;
  QLabel* ImageSet5 = nullptr;
  QLabel* ImageSet7 = nullptr;
  QLabel* ImageSet8 = nullptr;
  QPlainTextEdit* MemoWel = nullptr;
  QPlainTextEdit* MemoLicence = nullptr;
  QTreeWidget* LVcomp = nullptr;
  QLineEdit* EBaseDir = nullptr;
  TQoDirTree* DIrectoryListBoxBaseDir = nullptr;
  QLabel* LFilName = nullptr;
  QProgressBar* Gauge1 = nullptr;
  QPlainTextEdit* MemoReadme = nullptr;
  QPlainTextEdit* MemoGoodBye = nullptr;
  QPushButton* BAnnulla = nullptr;
  QPushButton* BPrev = nullptr;
  QPushButton* BNext = nullptr;
  QPushButton* BNo = nullptr;
  QPushButton* BSi = nullptr;
  QPushButton* BFine = nullptr;
  QPushButton* BInstalla = nullptr;
  QPushButton* BAvantiDir = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* TimerOff = nullptr;
  TfDisk* fDisk = nullptr;

  // --- state ---------------------------------------------------------------
  InstallProcedure& Procedure() { return *procedure_; }
  bool ShowLicence = false;
  int ComponentCount = 0;
  // Runs a window modally; tests answer it without showing it.
  std::function<int(QDialog& dialog)> RunModal;
  // The installer's end: closes the backdrop.
  std::function<void()> OnClosed;

  int PageIndex() const;
  // Goes to a page through the page manager: the old page's leave event,
  // the new page's enter event, the buttons.
  void SetPage(int page);

  // --- handlers ------------------------------------------------------------
  void FormCreate();
  bool FormCloseQuery();
  void FormClose();
  void BannullaClick();
  int PageManager1GetNextPage(int page) const;
  int PageManager1GetPriorPage(int page) const;
  void BNextClick();
  void BPrevClick();
  void BenvenutoEnter();
  void LicenzaEnter();
  void LicenzaLeave();
  void UtentiDirEnter();
  void UtentiDirLeave();
  void CopiaFileEnter();
  void CopiaFileLeave();
  void FineInstQEnter();
  void InstFinitaEnter();
  void InstFinitaLeave();
  void BSiClick();
  void EBaseDirChange();
  void DIrectoryListBoxBaseDirChange();
  void Timer1Timer();
  void TimerOffTimer();
  void BAvantiDirClick();
  void BInstallaClick();
  // The next-disk window; true when it closed with OK.
  bool AskForDisk(const QString& text, QString& folder);

  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* makePage(const QString& name, QLabel** picture);
  void enterPage(int page);
  void leavePage(int page);
  void updateButtons();
  void bringToFront();
  void setPicture(const QPixmap& picture);
  void followTypedFolder();
  // The copy, then the registration ("Installa").
  void runInstallation();
  // Closes for good: the procedure stops and the installer ends.
  void finish(int result);

  std::unique_ptr<InstallProcedure> procedure_;
  QString installerFolder_;
  bool closing_ = false;
  bool followingTree_ = false;
};
