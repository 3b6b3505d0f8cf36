#pragma once
// The controls through which the FTP publishing dialog shows and drives an
// FTP connection:
// - TQoFtpTxRxBar: a status and progress bar that owns the connection
//   (TQoFtpComm) and offers a running "Stop! " button while an operation of
//   the connection runs;
// - TQoFTPlistView: the entries of the current remote folder; it browses,
//   creates, renames and deletes on the server;
// - TQoFTPComboBox: a drop-down path box with the levels of the list's
//   folder, which jumps to one of them.
// The dialog links them (the bar to the box and the list, the list and the
// box to the bar), and each finds the connection through its bar. Links are
// QPointers: a linked control that goes away leaves an empty link.
//
// A folder is a remote path that ends in "/"; "/" is the server's root.

#include "foundation/widgets/view_style.h"
#include "foundation/widgets/xp_controls.h"
#include "publishing/ftp_connection.h"

#include <QComboBox>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QListView;
class QProgressBar;
class QStackedLayout;
class QStandardItemModel;
class QStandardItem;
class QTimer;
class QTreeView;
class QAbstractItemView;
class QModelIndex;
class TQoFTPComboBox;
class TQoFTPlistView;
class TShellImageList;

class TQoFtpTxRxBar : public TXPPanel, public TQoFtpBarLink {
  Q_OBJECT
 public:
  explicit TQoFtpTxRxBar(QWidget* parent = nullptr);
  ~TQoFtpTxRxBar() override;

  TQoFTPComboBox* LinkedFTPCombo() const { return linkedCombo_; }
  void SetLinkedFTPCombo(TQoFTPComboBox* combo) { linkedCombo_ = combo; }
  TQoFTPlistView* LinkedFTPList() const { return linkedList_; }
  void SetLinkedFTPList(TQoFTPlistView* list) { linkedList_ = list; }
  std::function<void(QObject* Sender)> OnStopClick;

  TXPspeedButton* StopButton = nullptr;
  TQoFtpComm* Comm = nullptr;
  QProgressBar* Gauge = nullptr;
  QLabel* StatusLabel = nullptr;

  // An operation of the connection starts / ends.
  void ShowTransfer() override;
  void HideTransfer() override;
  // "Stop! ": the connection is aborted, then OnStopClick.
  void StopClick();
  // Every 150 ms while an operation runs: the button's text runs, and the
  // label shows the status or the gauge the upload's progress.
  void TimerTick();
  QTimer* Timer() const { return timer_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeParts();

  QPointer<TQoFTPComboBox> linkedCombo_;
  QPointer<TQoFTPlistView> linkedList_;
  QTimer* timer_ = nullptr;
};

enum class TFtpFileSortType { fsName, fsSize, fsType, fsDate };

// One row of the remote list.
struct FtpListRow {
  QString Caption;
  QString Size;  // empty when 0 or less
  QString Type;  // "Directory", "File" or "Link"
  QString Date;  // the modification time as date-time text
  int ImageIndex = 1;
};

class TQoFTPlistView : public QWidget {
  Q_OBJECT
 public:
  explicit TQoFTPlistView(QWidget* parent = nullptr);
  ~TQoFTPlistView() override;

  QString Directory() const { return directory_; }
  // Changes the server's folder and lists it (see the source).
  void SetDirectory(const QString& value);
  TQoFTPComboBox* LinkedFTPCombo() const { return linkedCombo_; }
  void SetLinkedFTPCombo(TQoFTPComboBox* combo) { linkedCombo_ = combo; }
  TQoFtpTxRxBar* LinkedFTPbar() const { return linkedBar_; }
  void SetLinkedFTPbar(TQoFtpTxRxBar* bar) { linkedBar_ = bar; }
  TFtpFileSortType FileSortType() const { return sortType_; }
  void SetFileSortType(TFtpFileSortType value);
  bool RightMouseSelect = true;
  bool ReadOnly = false;
  std::function<void(QObject* Sender, const QString& Text)> OnStatus;
  std::function<void(QObject* Sender)> OnReload, OnDirectoryChange;

  quint8 NeedsFullReload = 1;

  // The connection of the linked bar, nullptr without one.
  TQoFtpComm* Comm() const;
  // True when there is a connection and no operation of it runs.
  bool ConnectionIdle() const;

  void Reload();
  void Disconnect();
  void GoUp();
  void OpenSelected();
  void DoubleClick();
  int MakeDir(const QString& name);
  void DeleteSelected();
  void RenameSelected();
  // The end of a caption edit: the entry is renamed on the server; a refusal
  // puts the old caption back.
  void EndRename(int row, const QString& newText);
  bool IsEditing() const { return editingRow_ >= 0; }
  void ColumnClicked(int column);
  void SortByKey(int key);
  // Compares two rows by a key (0 name, 1 size, 2 type, 3 date).
  static int CompareItems(const FtpListRow& a, const FtpListRow& b, int key);

  QString SelectedType() const;
  QString ItemFileName(int row) const;
  QString FindFolder(const QString& name) const;

  int ItemCount() const { return static_cast<int>(rows_.size()); }
  const FtpListRow& Item(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
  int ItemIndex() const;
  void SetItemIndex(int row);
  std::vector<int> SelectedItems() const;
  void SetMultiSelect(bool on);

  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle style);
  QAbstractItemView* CurrentView() const;
  QTreeView* ReportView() const { return reportView_; }
  QListView* IconView() const { return iconView_; }

  QString StatusText() const { return statusText_; }
  // The format of the date column.
  static QString DateText(const QDateTime& time);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void clearRows();
  void addRow(const FtpListRow& row);
  void rebuildModel();
  void fireStatus(const QString& text);
  void sortRows(int key);
  int rowOfIndex(const QModelIndex& index) const;

  QString directory_ = QStringLiteral("/");
  // The connection's session in which directory_ was entered.
  int session_ = -1;
  QPointer<TQoFTPComboBox> linkedCombo_;
  QPointer<TQoFtpTxRxBar> linkedBar_;
  TFtpFileSortType sortType_ = TFtpFileSortType::fsType;
  std::vector<FtpListRow> rows_;
  QString statusText_;
  TViewStyle viewStyle_ = vsReport;
  int editingRow_ = -1;
  QString editingOld_;
  bool filling_ = false;
  TShellImageList* smallImages_ = nullptr;
  TShellImageList* largeImages_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QTreeView* reportView_ = nullptr;
  QListView* iconView_ = nullptr;
  QStackedLayout* stack_ = nullptr;
};

class TQoFTPComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TQoFTPComboBox(QWidget* parent = nullptr);

  TQoFTPlistView* LinkedFTPList() const { return linkedList_; }
  void SetLinkedFTPList(TQoFTPlistView* list) { linkedList_ = list; }
  TQoFtpTxRxBar* LinkedFTPbar() const { return linkedBar_; }
  void SetLinkedFTPbar(TQoFtpTxRxBar* bar) { linkedBar_ = bar; }
  quint8 Updating = 0;

  void Refill();
  void ShowHostOnly(const QString& host);
  // An item chosen: the list goes to that level.
  void Change();
  bool DroppedDown() const { return droppedDown_; }

 protected:
  void showPopup() override;
  void hidePopup() override;

 private:
  class Delegate;
  QPointer<TQoFTPlistView> linkedList_;
  QPointer<TQoFtpTxRxBar> linkedBar_;
  bool droppedDown_ = false;
};
