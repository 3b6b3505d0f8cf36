#pragma once
// The file-search dialog TFTrovaFile ("Trova file"): searches a folder (and
// its subfolders) for the files of a type or of one name, lists them while
// the search runs, previews the selected one (a hypertext in a read-only
// frame set, a picture in an image) and hands back the path chosen.
//
// The search is a TFindFile run in a worker thread. The worker reads only
// FindFile1's properties, set before it starts, and posts each path to the
// dialog's thread as it is found, so the list grows in order of finding.
// "&Interrompi" ends the worker at its next entry and joins it; the paths it
// posted before still reach the list. A new search first ends and joins the
// previous one and drops whatever it posted late (each search has its own
// generation). Closing and destroying the dialog join the worker.
//
// Openers call FindFileDialog: it runs the dialog modally and answers the
// chosen path, empty when cancelled.

#include "document/document_access.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QThread;
class QTimer;
class TAImage;
class TFindFile;
class TInsiemeCornici;
class TQoFileComboBox;
class TQoFileListView;

class TFTrovaFile : public QDialog {
  Q_OBJECT
 public:
  // The drawn height of a list row.
  static constexpr int ItemHeight = 16;
  // How many characters of a path a row shows (ShortenMiddle).
  static constexpr int ShownPathLength = 30;

  explicit TFTrovaFile(QWidget* parent = nullptr);
  ~TFTrovaFile() override;

  // Set before showing: 0 hypertexts, 1 pictures, 2 prototype libraries and
  // hypertexts, 3 HTML pages. Chooses the type list and the button captions.
  int Mode = 0;
  // The chosen path; empty until "&Apri"/"&Ok" is pressed.
  QString FileName;

  // "Cerca solo il file:" with this name (wildcards allowed) in place of the
  // type list; a name with a folder also starts in that folder when it exists.
  void PresetFile(const QString& fileName);
  // The folder searched; empty: the list's, or the home folder.
  void SetFolder(const QString& folder);

  QRadioButton* RBtutti;
  QComboBox* FilterComboBox1;
  QRadioButton* RBuno;
  QLineEdit* Edit1;
  TQoFileListView* QoFileListView1;
  TQoFileComboBox* QoFileComboBox1;
  QCheckBox* CheckBox1;
  QListWidget* ListBox1;
  QPushButton* BCerca;
  QPushButton* BApri;
  QPushButton* BChiudi;
  QLabel* LabelFN;
  TInsiemeCornici* InsiemeCornici1;
  TAImage* Image1;
  TFindFile* FindFile1;
  // The folders, the files found and the preview side by side; their shares
  // are kept with the dialog's place.
  QSplitter* Splitter;

  // What the form does; tests call these directly.
  void FormShow();
  void DriveComboBox1Change();
  void FilterChange();
  void CheckBox1Click();
  void BCercaClick();
  void ListBox1Click();
  void BApriClick();
  void BChiudiClick();
  // The end of a worker (posted to the dialog's thread).
  void WinThreadFindThreadTerminate(std::uint64_t generation);

  // Whether a search is running (BCerca's tag).
  bool Searching() const;
  // Waits for the running worker, if any, to end by itself (tests).
  void WaitForSearch();
  // The full path of a list row.
  QString ItemPath(int row) const;
  // What a list row draws for a path.
  static QString ShownPath(const QString& path);
  // The private document of the hypertext preview.
  TAEHset* PreviewDocument() const { return AEHset1.get(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int result) override;

 private:
  void FormClose();
  void stopWorker();
  void startWorker();
  void WinThreadFindSafeExecCode(std::uint64_t generation, const QString& path);
  void preview(const QString& path);
  void setRunning(bool running);

  aeh::DocumentHandle AEHset1;
  std::unique_ptr<QThread> worker_;
  // The running search's own settings; Stop() ends it.
  std::shared_ptr<TFindFile> running_;
  // The search whose results the list takes; bumped by each new search.
  std::uint64_t generation_ = 0;
  bool folderGuard_ = false;
  QString presetFolder_;
  QTimer* front_ = nullptr;
  QWidget* imageArea_ = nullptr;
  bool closed_ = false;
};

// Runs the dialog modally for an opener: mode as TFTrovaFile::Mode; fileName,
// when given, is searched as one file ("Cerca solo il file:"); caption, when
// given, replaces "Trova file". Answers the chosen path, empty when cancelled.
// run, when given, runs the dialog instead (tests fill it and call its
// handlers) and answers its modal result.
using FindFileRun = std::function<int(TFTrovaFile& dialog)>;
QString FindFileDialog(QWidget* parent, int mode, const QString& fileName = {}, const QString& caption = {},
                       const FindFileRun& run = {});
