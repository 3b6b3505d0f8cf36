#pragma once
// The controls that put the server-extension client on a form:
// - TOxel3TxRxBar: a 25-pixel bar that owns the client (TOxel3Comm), shows
//   its progress while a job runs (a scrolling stop button, a gauge, a
//   label) and stops it;
// - TOxel3ComboBox: the sections the user may publish to; choosing one makes
//   it the client's section and reloads the linked list;
// - TOxel3ListView: the hypertexts published in the section, read from its
//   list page, sortable, deletable from the server.
// The box and the list reach the client through the bar; each control's
// links to the others are guarded pointers, cleared when the other goes.

#include "foundation/widgets/view_style.h"

#include <QComboBox>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;
class TOxel3Comm;
class TOxel3ComboBox;
class TOxel3ListView;

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TOnStatusEvent = std::function<void(QObject* Sender, const QString& Text)>;

enum TServerFileSortType { fstName, fstSize, fstType, fstTime };

class TOxel3TxRxBar : public QWidget {
  Q_OBJECT
 public:
  explicit TOxel3TxRxBar(QWidget* parent = nullptr);
  ~TOxel3TxRxBar() override;

  TOxel3Comm* Comm() const { return comm_; }
  TOxel3ComboBox* LinkedOxelCombo() const { return combo_; }
  void SetLinkedOxelCombo(TOxel3ComboBox* combo);
  TOxel3ListView* LinkedOxelList() const { return list_; }
  void SetLinkedOxelList(TOxel3ListView* list);
  TNotifyEvent OnStopClick;

  void ShowBusy();
  void HideBusy();
  // One tick of the 150 ms timer (public for tests).
  void TimerTick();

  QToolButton* StopButton() const { return stop_; }
  QProgressBar* Gauge() const { return gauge_; }
  QLabel* Label() const { return label_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutParts();

  TOxel3Comm* comm_;
  QToolButton* stop_;
  QProgressBar* gauge_;
  QLabel* label_;
  QTimer* timer_;
  QPointer<TOxel3ComboBox> combo_;
  QPointer<TOxel3ListView> list_;
};

class TOxel3ComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TOxel3ComboBox(QWidget* parent = nullptr);

  TOxel3TxRxBar* LinkedOxelBar() const { return bar_; }
  void SetLinkedOxelBar(TOxel3TxRxBar* bar);
  TNotifyEvent OnSezChange;
  int SelectedSection() const { return selected_; }

  // Fetches the rights and fills the box; selects section index when it is
  // one. Returns the client's status (-1 without a bar).
  int Refresh(int index);
  int Reload() { return Refresh(0); }
  void SelectSection(int index);
  // Empties the box and selects nothing (the client has no sections).
  void Forget();

 private:
  void userChose(int index);
  void markSelected();

  QPointer<TOxel3TxRxBar> bar_;
  int selected_ = -1;
  bool reentry_ = false;
};

class TOxel3ListView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TOxel3ListView(QWidget* parent = nullptr);

  TOxel3TxRxBar* LinkedOxelBar() const { return bar_; }
  void SetLinkedOxelBar(TOxel3TxRxBar* bar);
  TServerFileSortType FileSortType() const { return sortType_; }
  void SetFileSortType(TServerFileSortType value);
  bool RightMouseSelect() const { return rightMouseSelect_; }
  void SetRightMouseSelect(bool value) { rightMouseSelect_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle style);
  TNotifyEvent OnReload;
  TOnStatusEvent OnStatus;
  // Fired by a click (also the right-button selection) and a key in the list.
  TNotifyEvent OnClick;
  TNotifyEvent OnKeyUp;

  QString StatusText() const { return statusText_; }
  void SetStatusText(const QString& text) { statusText_ = text; }
  void FireStatus(QObject* sender);

  void Reload();
  void DeleteSelected();
  // Sorts the rows by kind: 0 caption, 1 size, 2 extension, 3 time (newest first).
  void SortBy(int kind);
  QStringList Captions() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  TOxel3Comm* comm() const;

  QPointer<TOxel3TxRxBar> bar_;
  TServerFileSortType sortType_ = fstType;
  bool rightMouseSelect_ = true;
  bool readOnly_ = true;
  TViewStyle viewStyle_ = vsReport;
  QString statusText_;
  // The last reload told that the section's list could not be shown.
  bool unreadTold_ = false;
};
