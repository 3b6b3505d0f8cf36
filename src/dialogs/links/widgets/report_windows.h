#pragma once
// Three small modal windows used across the program:
//
// - TFErr, the report window: a heading and the report's lines in a read-only
//   memo, closed with Ok. Callers set its caption, heading and lines and may
//   show the load, save and copy buttons. Its download mode fetches an update
//   file (a hypertext) from a web address into TargetFile and says whether it
//   came: the file is received beside the target under a temporary name and
//   takes the target's place only when it arrived whole, holds at least 80
//   bytes and begins with the document signature "QORV"; otherwise nothing is
//   left behind and the target stays as it was.
// - TFlistErr ("Errori"): a list of error lines (a failed save).
// - TFlist ("Scegli:"): chooses one line of a list.
//
// Each brings itself to the front 600 ms after it is shown and keeps its
// place under "forms\".

#include "foundation/widgets/property_form.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QNetworkAccessManager;
class QNetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSaveFile;
class QTextEdit;
class QTimer;
class QVBoxLayout;
class TQoOpenDialog;
class TQoSaveDialog;

class TFErr : public PropertyForm {
  Q_OBJECT
 public:
  // The report of lines under that caption, shown modally until closed.
  static void Show(QWidget* parent, const QString& caption, const QStringList& lines);
  explicit TFErr(QWidget* parent = nullptr);
  ~TFErr() override;

  // --- components ------------------------------------------------------------------------
  QLabel* Label1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  // A rich-text report; shown when a caller puts text in it, never in
  // download mode.
  QTextEdit* MemoPr = nullptr;
  // Shows "100%" once Ok is pressed.
  QLabel* Memo1 = nullptr;
  QPushButton *Button1 = nullptr, *BAnnullaC = nullptr, *BLoad = nullptr, *Bsave = nullptr, *Bcopy = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* LabelWarn = nullptr;
  TQoOpenDialog* OpenDialog1 = nullptr;
  TQoSaveDialog* SaveDialog1 = nullptr;

  // The report's lines (Memo2).
  void SetLines(const QStringList& lines);
  QStringList Lines() const;

  // --- download mode ---------------------------------------------------------------------
  // An https address (an http one is accepted; without a scheme https is
  // used); empty: no download.
  QString DownloadUrl;
  QString TargetFile;
  enum DownloadState { dsNone = 0, dsPending = 1, dsRunning = 2, dsDone = 3, dsFailed = 4 };
  int State() const { return state_; }
  // The bounds of one download: its size, the whole time it may take and the
  // longest silence of the server.
  qint64 MaxDownloadBytes = qint64(512) * 1024 * 1024;
  int DownloadTimeLimitMs = 30 * 60 * 1000;
  int StallTimeoutMs = 60 * 1000;
  // The transfer bar at the memo's top (made by the first show in download
  // mode).
  QProgressBar* TransferBar() const { return transferBar_; }

  // --- handlers ----------------------------------------------------------------------------
  void FormShow();
  // The front timer's work: with a download pending, it starts.
  void StartPendingDownload();
  void Button1Click();
  void BAnnullaCClick();
  void BLoadClick();
  void BsaveClick();
  void BcopyClick();

  // F1 (TMainForm.ShowHelp).
  std::function<void(QWidget* form)> ShowHelp;
  // Run the file dialogs in place of showing them (tests): true with a file
  // chosen.
  std::function<bool(QString& fileName)> OpenFileHook;
  std::function<bool(QString& fileName)> SaveFileHook;

 signals:
  // The download ended (State() is dsDone or dsFailed).
  void downloadEnded();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void startDownload();
  void receive();
  void finishDownload();
  // The download fails: nothing it wrote stays.
  void dropTransfer();
  void failDownload();
  void reportOutcome();
  void abortDownload();

  QVBoxLayout* memoColumn_ = nullptr;
  QProgressBar* transferBar_ = nullptr;
  int state_ = dsNone;
  QNetworkAccessManager* network_ = nullptr;
  QPointer<QNetworkReply> reply_;
  std::unique_ptr<QSaveFile> incoming_;
  QByteArray head_;
  qint64 received_ = 0;
  QTimer* deadline_ = nullptr;
  bool closing_ = false;
};

class TFlistErr : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFlistErr(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QListWidget* ListaErr = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  void BOkClick() { accept(); }
  void BAnnullaClick() { reject(); }
};

class TFlist : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFlist(QWidget* parent = nullptr);

  QListWidget* ListBox = nullptr;
  QPushButton *BOk = nullptr, *BAnnulla = nullptr;

  void BOkClick() { accept(); }
  void BAnnullaClick() { reject(); }
};

// Runs TFlist modally on the lines with the preselected one (none when out of
// range). False when cancelled; on OK chosen is the selected line's index, -1
// when none is selected. run replaces the modal run (tests); it answers the
// dialog's result.
bool ChooseListLine(QWidget* parent, const QStringList& lines, int preselected, int& chosen,
                    const std::function<int(TFlist&)>& run = {});
