#pragma once
// TFimp ("Importazione"): the dialog through which the author turns outside
// files into pages of the open hypertext: HTML pages (chosen one by one, or
// found by following the links of a start page), plain text and text in the
// program's xText notation. It chooses the files, the format and the options
// (kept per format in the settings under "imp\" + the format number), runs
// the import through the import driver (import_driver.h) with the dialog as
// its window, and shows the first new page afterwards.
//
// RTF is split into pages (format 1) or read one page per file (format 2);
// with the headings option the new pages get navigation links and are listed
// in an index put at the caret of the page the editor showed. WinHelp topic
// files (format 3) become one page per topic, and the import's report of
// pages and keywords is shown afterwards. The word-processor formats
// converted through automation are never listed here (there is no such
// automation on this system).
//
// The dialog trades values with its host (ImportDialogHost): the document,
// the converters, and what the editor does before and after an import.

#include "converters/import_driver.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TAEHoggetto;
class TAEHset;
class TQoFileComboBox;
class TQoFileListView;
class FolderBrowser;

struct ImportDialogHost {
  TAEHset* Document = nullptr;
  HypertextConverters Converters;
  // The editor stops showing its page before the import (its page may be
  // rewritten), and shows a page afterwards (-1: the one it showed before).
  std::function<void()> ClosePage;
  std::function<void(int page)> ShowPage;
  // The page the editor shows (-1: none).
  std::function<int()> ShownPage;
  // The index of an RTF import with headings goes in at the caret of the
  // editor's active text box (page 0 shown first when the editor shows no
  // page), each line linked to its page.
  std::function<void(const IndexLines& lines)> InsertIndex;
  // The program's help (F1).
  std::function<void(QWidget* parent)> ShowHelp;
};

class TFimp : public QDialog {
  Q_OBJECT
 public:
  explicit TFimp(ImportDialogHost host, QWidget* parent = nullptr);
  ~TFimp() override;

  // --- components -------------------------------------------------------------------------
  QComboBox* CBformato = nullptr;
  QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;
  QWidget *TSpath = nullptr, *TSopzioni = nullptr, *TSordine = nullptr, *TSnormalPath = nullptr,
          *TSrecur = nullptr;
  // "Path": the folder, the file list and the chosen files.
  QLineEdit* Edit1 = nullptr;
  QPushButton *BCerca = nullptr, *Bnuovacart = nullptr, *SpeedButton12 = nullptr, *ToolbarButton972 = nullptr,
              *BSfileexpl = nullptr, *BAggiungiFile = nullptr, *BcancFil = nullptr;
  TQoFileComboBox* QoFileComboBox1 = nullptr;
  TQoFileListView* QoFileListView1 = nullptr;
  QTreeWidget* FilesScelti = nullptr;
  QLabel *LabelMain = nullptr, *Lmain = nullptr;
  // "Importa seguendo automaticamente i collegamenti".
  QLineEdit* Eroot = nullptr;
  QPushButton *BRoot = nullptr, *BDetLista = nullptr, *BLevaPag = nullptr;
  QSpinBox* ELivelli = nullptr;
  QTreeWidget* LVpages = nullptr;
  QLabel* LabNum = nullptr;
  // "Opzioni".
  QCheckBox *Cbgif = nullptr, *CBsummary = nullptr, *CBskipTable = nullptr, *CBcomune = nullptr,
            *CBsfondo = nullptr;
  QSpinBox *ENumParPerPag = nullptr, *Etit = nullptr;
  // The encoding of HTML pages that declare none (item data: its name, empty
  // for "Automatica": UTF-8 when the bytes are UTF-8, else windows-1252).
  QComboBox* CBcodifica = nullptr;
  QFrame* SColSfondo2 = nullptr;
  QPushButton *BcoloreSfondo = nullptr, *BVisImmagine = nullptr;
  // The bottom row.
  QLabel* LabelStatus = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  // --- state --------------------------------------------------------------------------------
  quint8 Format = 1;
  bool OpenedDirectly = false;
  // The background colour of the new pages (0xBBGGRR, as the document keeps colours).
  qint32 BackColor = 0xFFFFFF;

  // Tests choose the colour and the background picture file instead of the
  // desktop's dialogs; true with a choice made.
  std::function<bool(qint32& color)> ColorDialogHook;
  std::function<bool(QString& file)> PictureDialogHook;
  std::function<bool(QString& file)> RootDialogHook;
  // Tests read the import's report instead of the report window.
  std::function<void(const QString& caption, const QStringList& lines)> ReportHook;

  // --- interfaces -----------------------------------------------------------------------------
  void AddFile(const QString& path);
  bool IsFormatFile(const QString& path) const;
  void CBformatoClick();
  void LoadFormatOptions();
  void SaveFormatOptions();
  void BAggiungiFileClick();
  void BcancFilClick();
  void BCercaClick();
  void BRootClick();
  void BDetListaClick();
  void BLevaPagClick();
  void BcoloreSfondoClick();
  void BVisImmagineClick();
  void BOkClick();
  // The progress of an import; phase 10 steps the bar. False once Annulla
  // was pressed.
  bool ImportProgress(int pag, int tot, int phase);
  // The files the import of the format would take, in order.
  QStringList ChosenFiles() const;
  // The first page the last import made (-1: none).
  int FirstNewPage() const { return firstNewPage_; }
  // Whether the last import wrote characters its files held as "?".
  bool CharactersLost() const { return charactersLost_; }
  // The background picture chosen for the new pages (owned until the import
  // registers it).
  TAEHoggetto* BackgroundPicture() const { return backPicture_.get(); }

  // The settings key of a format's options, and its extension lists.
  static QString FormatKey(int format);
  static QString FormatExtensions(int format);
  // Whether the format's converter exists here.
  static bool FormatAvailable(int format);
  // The lines of a WinHelp import's report (import_driver.h).
  static QStringList WinHelpReportLines(const std::vector<std::pair<QString, int>>& report) {
    return ::WinHelpReportLines(report);
  }
  // The first format offered here whose extensions hold the file's (its
  // letters' case aside); -1 when none does.
  static int FormatOfFile(const QString& path);

  // Files dropped from the desktop onto the dialog: nothing unless the first
  // is a text, RTF or word-processor file that a format offered here reads;
  // with no file chosen yet, it chooses the format (AddFile); every other
  // file of the current format is added unless chosen already.
  void DropShellFiles(const QStringList& files);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildPathTab();
  void buildRecurTab();
  void buildOptionsTab();
  void selectFormat(int format);
  void updateMainLabel();
  void showColor();
  void addChosen(const QString& path);
  // The link-following page shown (on the "Path" page).
  bool linkPageActive() const;
  // The pages found through the links are what the import reads: the
  // link-following page is the one the "Path" page holds open, also while
  // the author sets the options before Import.
  bool linksChosen() const;
  // What the author chose, as the import driver takes it.
  ImportRequest chosenRequest(const QStringList& files);
  ImportOutcome runImport(ImportRequest request);
  void showReport(const QString& caption, const QStringList& lines);

  ImportDialogHost host_;
  // The folder-browsing panel of "Path" (owned by its sheet).
  FolderBrowser* folders_ = nullptr;
  // The dialog as the window of its import.
  class RunWindow;
  std::unique_ptr<TAEHoggetto> backPicture_;
  int firstNewPage_ = -1;
  bool charactersLost_ = false;
  int steps_ = 0;
  bool running_ = false;
  bool cancelRun_ = false;
};
