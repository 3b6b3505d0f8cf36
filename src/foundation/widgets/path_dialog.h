#pragma once
// The folder picker of the programs (TPathDialog) and EnsureWritableFolder,
// which asks for another folder until it has one that can be written.
//
// The picker is Qt's own (non-native) folder dialog under a line of status
// text, so that it looks alike on every desktop and can be driven while it is
// open.

#include <QObject>
#include <QString>

class QFileDialog;

enum TPathFlags : unsigned {
  pfBrowseForComputer = 0x01,
  pfBrowseForPrinter = 0x02,
  pfDontGoBelowDomain = 0x04,
  pfReturnFSancestors = 0x08,
  pfReturnOnlyFSDirs = 0x10,
  pfStatusText = 0x20,
};
using TPathOptions = unsigned;

// The browse flags of a set of options, by the values the programs stored.
unsigned PathBrowseFlags(TPathOptions options);

class TPathDialog : public QObject {
  Q_OBJECT
 public:
  static constexpr TPathOptions DefaultOptions = pfReturnOnlyFSDirs | pfStatusText;

  explicit TPathDialog(QObject* owner = nullptr);

  TPathOptions Options() const { return options_; }
  void SetOptions(TPathOptions value) { options_ = value; }
  // Shown above the folders.
  QString StatusText() const { return statusText_; }
  void SetStatusText(const QString& value) { statusText_ = value; }
  // The folder selected on opening; after a confirmed run the chosen folder,
  // without trailing "/".
  QString Directory() const { return directory_; }
  void SetDirectory(const QString& value) { directory_ = value; }

  // Runs the picker; true when the user confirmed a folder. A cancelled run
  // leaves Directory as it was.
  bool Execute();

  // The open picker's folder dialog while Execute runs (for hosts that steer
  // it, and tests); none otherwise.
  QFileDialog* OpenDialog() const { return open_; }

 private:
  TPathOptions options_ = DefaultOptions;
  QString statusText_;
  QString directory_;
  QFileDialog* open_ = nullptr;
};

// A folder that exists and can be written, in outFolder: folder itself (made
// with its parents when missing) when it can be written; otherwise the picker
// asks (showing prompt) until a chosen folder can be written. Empty when the
// user gives up.
void EnsureWritableFolder(const QString& folder, const QString& prompt, QString& outFolder);
