#pragma once
// Undo and redo of a document. Every change the editor makes to a page, an
// object view, a table, a picture or a paragraph style is first recorded as a
// step that saves just enough state to put the change back. Each document
// owns one undo list; the editing commands, the object views and the
// property dialogs record the steps, the main window undoes them.
//
// A step never holds a pointer to the control it belongs to: frame sets, page
// views and their controls may have been rebuilt since it was recorded. It
// holds a chain of small indexes, from its control outwards:
//
//   control's index in its page view's registry, (enclosing controls' indexes),
//   page view's index in its frame set's registry,
//   frame set's index in the document's registry of frame sets.
//
// Resolving the chain goes the other way: the last entry names the frame set,
// the one before it the page view, the first the control. Registries never
// reuse an index, and a control made again is put back at its old one, so an
// older step finds it still.
//
// The lists own their steps: a step goes when it is restored, dropped by the
// depth limit or by a later push, or cleared with the document.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TAEHset;
class TAEHundoList;

// A control that has a place in undo chains: a frame set, a page view, a text
// box. Controls that only add their index (object views) are found through
// DocumentObjectView::UndoIndex instead.
class UndoChainLink {
 public:
  virtual ~UndoChainLink() = default;
  // The index this control adds to a chain being recorded. A page view and a
  // text box are marked modified here, since a change is being recorded.
  virtual int UndoChainIndex() = 0;
  // A frame set ends the walk; its document keeps the undo list.
  virtual bool EndsUndoChain() const { return false; }
  virtual TAEHset* UndoChainDocument() const { return nullptr; }
  // The control at an index of this control's registry (a frame set's page
  // views, a page view's controls); nullptr when none.
  virtual QObject* UndoChainEntry(int index) const {
    (void)index;
    return nullptr;
  }
  // A text box given back by a step that is not the last of a multiple undo
  // loses its selection.
  virtual void ClearSelectionAfterUndo() {}
};

// What a step returns when it restored something and has no control of its
// own to give the focus to: the caller then leaves the focus alone.
QObject* NoFocusControl();

class TAEHbackup {
 public:
  // The base part of a step of a control: the chain is walked from the control
  // through its parents. A control with no frame set above it gives a step
  // without a document, which Push drops.
  TAEHbackup(QObject* control, int mode, const QString& caption);
  // A step without a chain (a document object step).
  TAEHbackup(TAEHset* document, int mode, const QString& caption);
  virtual ~TAEHbackup();
  TAEHbackup(const TAEHbackup&) = delete;
  TAEHbackup& operator=(const TAEHbackup&) = delete;

  // Puts the change back; returns the control that should take the focus,
  // NoFocusControl, or nullptr when nothing was restored.
  virtual QObject* Restore() = 0;

  // Hands a step to its document's undo list (mode 0) or redo list (mode 1);
  // returns it, or nullptr when it has no document (it is then freed).
  static TAEHbackup* Push(std::unique_ptr<TAEHbackup> step);
  template <class Step>
  static Step* Push(std::unique_ptr<Step> step) {
    return static_cast<Step*>(Push(std::unique_ptr<TAEHbackup>(std::move(step))));
  }

  // Resolves the chain; nullptr (after the chain message when a frame set or
  // page view is missing) when the control cannot be found.
  QObject* FindControl();

  std::vector<std::int32_t> Chain;
  TAEHset* Document = nullptr;
  TAEHundoList* UndoList = nullptr;
  QString Caption;
  int Mode = 0;  // 0 undo, 1 redo
  // The control the last resolution found.
  QPointer<QObject> Control;
  // Told apart from every other step of the program's run (a run of typing
  // asks whether its step is still the newest one).
  const std::uint64_t Serial;
};

class TAEHundoList {
 public:
  explicit TAEHundoList(TAEHset* document);
  ~TAEHundoList();
  TAEHundoList(const TAEHundoList&) = delete;
  TAEHundoList& operator=(const TAEHundoList&) = delete;

  TAEHset* Document() const { return document_; }

  void Clear();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  QObject* Undo() { return UndoLast(); }
  // The newest undo step restored, freed and removed; nullptr when none.
  QObject* UndoLast();
  // The newest redo step restored, freed and removed; nullptr when none.
  QObject* RedoStep();
  // Nothing: no part of the program records a redo step.
  void RedoLast() {}
  // Values below 2 are ignored; otherwise the oldest undo steps go until at
  // most that many remain.
  void SetDepth(int depth);
  int Depth() const { return depth_; }
  // Empties the redo list; drops the oldest undo step when more than the
  // depth are held; appends the step.
  void PushUndo(const QString& caption, std::unique_ptr<TAEHbackup> step);
  void PushRedo(const QString& caption, std::unique_ptr<TAEHbackup> step);
  // The drop-down list under the control (Mode 0 undo, 1 redo): the steps
  // chosen from the newest are undone (redone) one by one, newest first;
  // returns what the last one returned.
  QObject* ShowPickList(int mode, QObject* control);

  // Captions, oldest first.
  QStringList UndoCaptions() const;
  QStringList RedoCaptions() const;
  int UndoCount() const { return static_cast<int>(undo_.size()); }
  // The newest undo step; nullptr when none. For comparing, not for keeping.
  const TAEHbackup* NewestUndo() const { return undo_.empty() ? nullptr : undo_.back().second.get(); }

  // The steps pushed between BeginGroup and its EndGroup become one step of
  // the list, undone together newest first (a replacement through a page is
  // one step, however many places it changed). Groups nest; the outermost
  // gives the caption. A group of one step keeps that step as it is.
  void BeginGroup(const QString& caption);
  void EndGroup();

  // True while the drop-down list is open: the main window refuses undo.
  bool Busy = false;
  // Shows the drop-down list of the captions (newest first) under the
  // control and answers how many of them the user chose from the top, 0 for
  // none. Set by the program to the editor's list box; without it nothing is
  // chosen.
  std::function<int(QObject* control, const QStringList& captions)> PickList;

 private:
  using Entry = std::pair<QString, std::unique_ptr<TAEHbackup>>;
  // Takes the newest step off the list, restores it and frees it.
  static QObject* restoreNewest(std::vector<Entry>& list);

  TAEHset* document_;
  std::vector<Entry> undo_;
  std::vector<Entry> redo_;
  int depth_ = 10;
  int groupDepth_ = 0;
  QString groupCaption_;
  std::vector<std::unique_ptr<TAEHbackup>> group_;
};

// Keeps a group of the document's undo list open for its lifetime.
class UndoGroup {
 public:
  UndoGroup(TAEHset* document, const QString& caption);
  ~UndoGroup();
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

 private:
  TAEHundoList* list_ = nullptr;
};

// A document object changed as a whole by a dialog (a picture, a paragraph
// style): a copy of it as it was, kept only for a registered object.
class TogBackup : public TAEHbackup {
 public:
  TogBackup(class TAEHoggetto& object, int mode, const QString& caption);
  QObject* Restore() override;

 private:
  int kind_ = -1;
  int index_ = -1;
  std::unique_ptr<QByteArray> copy_;  // the object in the copy format
};
