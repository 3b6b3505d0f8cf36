#pragma once
// The programs' file dialogs. Both families run Qt's own (non-native) file
// dialog, so that the host can follow it while it is open:
//
// - TQorvOpenDialog and TQorvSaveDialog (on TCommonDialogQo) are components
//   of the main window: they report selection, folder and type changes while
//   open, and FileName and FilterIndex answer from the open dialog.
// - TQoOpenDialog and TQoSaveDialog (on TSimpleOpenSaveCommon) are made in
//   code by dialogs that only need a file name.
//
// Filters are the programs' "description|patterns" pairs (file_dialog_filter.h);
// patterns match regardless of case. A dialog given no starting folder opens
// in the folder of the file last chosen in one of them (ofNoChangeDir leaves
// that folder as it was), else in the current folder. The overwrite, file and
// path checks of the options ask and warn through platform::messageBox, so
// tests answer them like every other box.

#include "foundation/widgets/align_layout.h"

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QDialog;
class QMimeData;
class QFileDialog;
class QWidget;

enum TOpenOption : unsigned {
  ofReadOnly = 1u << 0,
  ofOverwritePrompt = 1u << 1,
  ofHideReadOnly = 1u << 2,
  ofNoChangeDir = 1u << 3,
  ofShowHelp = 1u << 4,
  ofNoValidate = 1u << 5,
  ofAllowMultiSelect = 1u << 6,
  ofExtensionDifferent = 1u << 7,
  ofPathMustExist = 1u << 8,
  ofFileMustExist = 1u << 9,
  ofCreatePrompt = 1u << 10,
  ofShareAware = 1u << 11,
  ofNoReadOnlyReturn = 1u << 12,
  ofNoTestFileCreate = 1u << 13,
  ofNoNetworkButton = 1u << 14,
  ofNoLongNames = 1u << 15,
  ofOldStyleDialog = 1u << 16,
  ofNoDereferenceLinks = 1u << 17,
};
Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenOptions)

// The base of the main window's dialog components (and of the folder
// picker): runs a dialog modally, centred, brought to the front a second
// after it opens, and fires OnShow when it appears and OnClose when it ends.
class TCommonDialogQo : public QObject {
  Q_OBJECT
 public:
  explicit TCommonDialogQo(QObject* owner = nullptr);

  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool on) { ctl3D_ = on; }
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int context) { helpContext_ = context; }

  TNotifyEvent OnClose, OnShow;

  // The dialog while it is open, else none.
  QDialog* Handle() const { return handle_; }

  virtual bool Execute() = 0;

 protected:
  // Runs the dialog modally over the active window; true when accepted.
  bool TaskModalDialog(QDialog& dialog);
  virtual void DoShow();
  virtual void DoClose();

 private:
  bool ctl3D_ = true;
  int helpContext_ = 0;
  QPointer<QDialog> handle_;
};

class TQorvOpenDialog : public TCommonDialogQo {
  Q_OBJECT
  Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
  Q_PROPERTY(QString Title READ Title WRITE SetTitle)
 public:
  explicit TQorvOpenDialog(QObject* owner = nullptr);

  bool ShowPlacesBar() const { return showPlacesBar_; }
  void SetShowPlacesBar(bool on) { showPlacesBar_ = on; }
  QString DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const QString& extension) { defaultExt_ = extension; }
  // While the dialog is open: the file it shows now.
  QString FileName() const { return GetFileName(); }
  QString GetFileName() const;
  // While the dialog is open, it shows the name at once.
  void SetFileName(const QString& fileName);
  QString Filter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }
  // 1-based. While the dialog is open: the type the user has chosen now.
  int FilterIndex() const { return GetFilterIndex(); }
  int GetFilterIndex() const;
  void SetFilterIndex(int index) { filterIndex_ = index; }
  QString InitialDir() const { return initialDir_; }
  // Without a trailing separator (TrimInitialDir).
  void SetInitialDir(const QString& folder);
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions options) { options_ = options; }
  QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  // Kept for the forms that name one; Qt's dialog has no templates.
  QString Template() const { return template_; }
  void SetTemplate(const QString& name) { template_ = name; }

  // The files chosen, full paths.
  QStringList Files() const { return files_; }

  TNotifyEvent OnFolderChange, OnSelectionChange, OnTypeChange;

  bool Execute() override;
  // The dialog's client rectangle while it is open; empty otherwise.
  virtual void GetStaticRect(QRect& rect) const;

 protected:
  virtual bool SaveMode() const { return false; }

 private:
  void typeChanged();

  bool showPlacesBar_ = true;
  QString defaultExt_;
  QString fileName_;
  QString filter_;
  int filterIndex_ = 1;
  QString initialDir_;
  TOpenOptions options_ = ofHideReadOnly;
  QString title_;
  QString template_;
  QStringList files_;
  QPointer<QFileDialog> open_;
  QStringList nameFilters_;
};

class TQorvSaveDialog : public TQorvOpenDialog {
  Q_OBJECT
 public:
  explicit TQorvSaveDialog(QObject* owner = nullptr) : TQorvOpenDialog(owner) {}

 protected:
  bool SaveMode() const override { return true; }
};

// The dialogs made in code: no events, no live queries.
class TSimpleOpenSaveCommon : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
  Q_PROPERTY(QString Title READ Title WRITE SetTitle)
 public:
  explicit TSimpleOpenSaveCommon(QObject* owner = nullptr);

  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions options) { options_ = options; }
  QString Filter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }
  QString InitialDir() const { return initialDir_; }
  void SetInitialDir(const QString& folder) { initialDir_ = folder; }
  QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  QString FileName() const { return fileName_; }
  void SetFileName(const QString& fileName) { fileName_ = fileName; }
  QString DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const QString& extension) { defaultExt_ = extension; }
  // The control whose window owns the dialog; callers set their form.
  QWidget* OwnerWindow() const { return ownerWindow_; }
  void SetOwnerWindow(QWidget* window) { ownerWindow_ = window; }

  virtual bool Execute() = 0;

 protected:
  bool Run(bool save);

 private:
  TOpenOptions options_ = ofHideReadOnly;
  QString filter_;
  QString initialDir_;
  QString title_;
  QString fileName_;
  QString defaultExt_;
  QPointer<QWidget> ownerWindow_;
};

class TQoOpenDialog : public TSimpleOpenSaveCommon {
  Q_OBJECT
 public:
  explicit TQoOpenDialog(QObject* owner = nullptr) : TSimpleOpenSaveCommon(owner) {}
  bool Execute() override { return Run(false); }
};

class TQoSaveDialog : public TSimpleOpenSaveCommon {
  Q_OBJECT
 public:
  explicit TQoSaveDialog(QObject* owner = nullptr) : TSimpleOpenSaveCommon(owner) {}
  bool Execute() override { return Run(true); }
};

// The files of this machine that a drag brings (addresses of other places
// are no files); empty when it brings none.
QStringList DroppedLocalFiles(const QMimeData* data);
