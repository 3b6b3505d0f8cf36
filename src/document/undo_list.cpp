/*
 * Records changes as steps that can put themselves back, and replays them newest first. A step
 * made for a control walks the parents to find its document and its chain of indexes; Push then
 * hands it to that document's list, which owns it from there on. While a group is open, undo steps
 * gather aside and enter the list as one step when the outermost group closes. Undoing takes a
 * step off its list before running its Restore, so the list no longer holds it meanwhile.
 */
#include "document/undo_list.h"

#include "document/document_container.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"

#include <QBuffer>
#include <algorithm>

QObject* NoFocusControl() {
  // One object for the whole run, so callers can recognise it by comparing pointers.
  static QObject* control = new QObject;
  return control;
}

namespace {

std::uint64_t nextSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

} // namespace

// --- steps -----------------------------------------------------------------------------

TAEHbackup::TAEHbackup(QObject* control, int mode, const QString& caption)
    : Caption(caption), Mode(mode), Serial(nextSerial()) {
  // The chain grows from the inside out: a control with index 5 in page view 2 of frame set 1
  // gives 5, 2, 1. Parents that are neither a link nor an object view add nothing.
  for (QObject* at = control; at; at = at->parent()) {
    if (auto* link = dynamic_cast<UndoChainLink*>(at)) {
      Chain.push_back(link->UndoChainIndex());
      if (link->EndsUndoChain()) {
        Document = link->UndoChainDocument();
        break;
      }
    } else if (auto* view = dynamic_cast<DocumentObjectView*>(at)) {
      Chain.push_back(view->UndoIndex());
    }
  }
  // Without a document there is no registry to resolve the indexes against.
  if (!Document) Chain.clear();
}

TAEHbackup::TAEHbackup(TAEHset* document, int mode, const QString& caption)
    : Document(document), Caption(caption), Mode(mode), Serial(nextSerial()) {}

TAEHbackup::~TAEHbackup() = default;

TAEHbackup* TAEHbackup::Push(std::unique_ptr<TAEHbackup> step) {
  if (!step || !step->Document) return nullptr;
  TAEHundoList& list = step->Document->UndoList();
  step->UndoList = &list;
  TAEHbackup* pushed = step.get();
  // Copied before the step is moved: arguments are evaluated in no fixed order, so step->Caption
  // in the call itself could meet an emptied pointer.
  const QString caption = step->Caption;
  if (step->Mode == 1)
    list.PushRedo(caption, std::move(step));
  else
    list.PushUndo(caption, std::move(step));
  return pushed;
}

QObject* TAEHbackup::FindControl() {
  // Cleared first, so that a failed search does not leave the control of an earlier one.
  Control = nullptr;
  const int n = static_cast<int>(Chain.size());
  if (n == 0 || !Document) return nullptr;
  DocumentFrameSet* frameSet = Document->FrameSetAt(Chain[static_cast<std::size_t>(n - 1)]);
  auto* frameSetLink = dynamic_cast<UndoChainLink*>(frameSet);
  if (!frameSetLink) {
    if (n >= 2) MsgError(QStringLiteral("Errore nella catena undo list!"));
    return nullptr;
  }
  if (n == 1) {
    Control = dynamic_cast<QObject*>(frameSet);
    return Control;
  }
  QObject* pageView = frameSetLink->UndoChainEntry(Chain[static_cast<std::size_t>(n - 2)]);
  if (n == 2) {
    Control = pageView;
    return Control;
  }
  auto* pageLink = dynamic_cast<UndoChainLink*>(pageView);
  if (!pageLink) {
    MsgError(QStringLiteral("Error in undo list chain!"));
    return nullptr;
  }
  // Longer chains skip the enclosing controls: 5, 7, 2, 1 takes frame set 1, page view 2 and
  // control 5 from the page view's registry, and never looks at 7.
  Control = pageLink->UndoChainEntry(Chain[0]);
  return Control;
}

// --- the lists ---------------------------------------------------------------------------

TAEHundoList::TAEHundoList(TAEHset* document) : document_(document) {}

TAEHundoList::~TAEHundoList() { Clear(); }

namespace {

// The steps of a group, restored newest first as one step.
class GroupBackup : public TAEHbackup {
 public:
  GroupBackup(TAEHset* document, const QString& caption, std::vector<std::unique_ptr<TAEHbackup>> steps)
      : TAEHbackup(document, 0, caption), steps_(std::move(steps)) {}

  QObject* Restore() override {
    // Moved out, so a second Restore finds no steps and returns nullptr.
    std::vector<std::unique_ptr<TAEHbackup>> steps = std::move(steps_);
    QObject* result = nullptr;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      // As undoing them one by one from the list: a box given back before
      // the last loses its selection.
      if (auto* box = dynamic_cast<UndoChainLink*>(result)) box->ClearSelectionAfterUndo();
      // A step that restored nothing does not wipe out the control an earlier one gave back.
      if (QObject* restored = (*it)->Restore()) result = restored;
      it->reset();
    }
    return result;
  }

 private:
  std::vector<std::unique_ptr<TAEHbackup>> steps_;
};

} // namespace

void TAEHundoList::Clear() {
  // Taken off the lists first: a step that goes may not see itself listed.
  std::vector<Entry> undo = std::move(undo_);
  // The old steps are freed when these locals go at the end of the function. groupDepth_ is left
  // alone, so a group open now goes on collecting and still needs its EndGroup.
  std::vector<Entry> redo = std::move(redo_);
  std::vector<std::unique_ptr<TAEHbackup>> group = std::move(group_);
  undo_.clear();
  redo_.clear();
  group_.clear();
}

void TAEHundoList::BeginGroup(const QString& caption) {
  if (groupDepth_++ == 0) groupCaption_ = caption;
}

void TAEHundoList::EndGroup() {
  // An EndGroup without a BeginGroup is ignored. With two groups open, the inner end takes the
  // depth from 2 to 1 and returns; the outer one reaches 0 and goes on. The depth must be 0 before
  // the PushUndo calls below, or the steps would land in group_ again.
  if (groupDepth_ == 0 || --groupDepth_ > 0) return;
  std::vector<std::unique_ptr<TAEHbackup>> steps = std::move(group_);
  group_.clear();
  if (steps.empty()) return;
  if (steps.size() == 1) {
    const QString caption = steps.front()->Caption;
    PushUndo(caption, std::move(steps.front()));
    return;
  }
  PushUndo(groupCaption_, std::make_unique<GroupBackup>(document_, groupCaption_, std::move(steps)));
}

UndoGroup::UndoGroup(TAEHset* document, const QString& caption) {
  // Without a document the guard does nothing. Otherwise it keeps a pointer to the document's
  // list, so the document must outlive it.
  if (!document) return;
  list_ = &document->UndoList();
  list_->BeginGroup(caption);
}

UndoGroup::~UndoGroup() {
  if (list_) list_->EndGroup();
}

QObject* TAEHundoList::restoreNewest(std::vector<Entry>& list) {
  if (list.empty()) return nullptr;
  // The step is owned here while it runs, so a change to the list during Restore cannot free it;
  // it goes on return.
  std::unique_ptr<TAEHbackup> step = std::move(list.back().second);
  list.pop_back();
  return step->Restore();
}

// The reader keeps the steps the shared code records but never replays them:
// nothing is undone or redone there, and the pick list is never shown.
QObject* TAEHundoList::UndoLast() { return IsReaderRole() ? nullptr : restoreNewest(undo_); }

QObject* TAEHundoList::RedoStep() { return IsReaderRole() ? nullptr : restoreNewest(redo_); }

void TAEHundoList::SetDepth(int depth) {
  if (depth < 2) return;
  depth_ = depth;
  // With 5 steps held and a new depth of 3, the 2 oldest go.
  if (static_cast<int>(undo_.size()) > depth_) undo_.erase(undo_.begin(), undo_.end() - depth_);
}

// At depth 10 the 11th push finds 10 steps and drops none; the 12th finds 11, drops the oldest and
// leaves 11 again. Steps inside a group bypass this limit, since the group counts as one step once
// closed, but each of them already empties the redo list.
void TAEHundoList::PushUndo(const QString& caption, std::unique_ptr<TAEHbackup> step) {
  redo_.clear();
  if (groupDepth_ > 0) {
    group_.push_back(std::move(step));
    return;
  }
  // The list holds at most depth + 1 steps between two pushes.
  if (depth_ != 0 && static_cast<int>(undo_.size()) > depth_) undo_.erase(undo_.begin());
  undo_.emplace_back(caption, std::move(step));
}

void TAEHundoList::PushRedo(const QString& caption, std::unique_ptr<TAEHbackup> step) {
  redo_.emplace_back(caption, std::move(step));
}

QStringList TAEHundoList::UndoCaptions() const {
  QStringList captions;
  for (const Entry& entry : undo_) captions << entry.first;
  return captions;
}

QStringList TAEHundoList::RedoCaptions() const {
  QStringList captions;
  for (const Entry& entry : redo_) captions << entry.first;
  return captions;
}

QObject* TAEHundoList::ShowPickList(int mode, QObject* control) {
  if (!control || IsReaderRole()) return nullptr;
  Busy = true;
  QStringList captions = mode == 1 ? RedoCaptions() : UndoCaptions();
  // The captions come oldest first; turned round, a choice counted from the top equals the number
  // of steps to replay.
  std::reverse(captions.begin(), captions.end());
  if (captions.isEmpty()) {
    Busy = false;
    return nullptr;
  }
  // An answer above the number of captions is cut down to it, and without a PickList nothing is
  // chosen.
  const int chosen = PickList ? std::min<int>(PickList(control, captions), captions.size()) : 0;
  QObject* result = nullptr;
  if (chosen > 0) {
    TAEHset::BusyScope busy(document_);
    for (int i = 0; i < chosen; ++i) {
      result = mode == 1 ? RedoStep() : UndoLast();
      // When 3 steps are undone, the boxes given back by the first two lose their selection and
      // the third keeps its own.
      if (mode != 1 && i < chosen - 1) {
        if (auto* box = dynamic_cast<UndoChainLink*>(result)) box->ClearSelectionAfterUndo();
      }
    }
  }
  Busy = false;
  return result;
}

// --- a document object ---------------------------------------------------------------------

TogBackup::TogBackup(TAEHoggetto& object, int mode, const QString& caption)
    : TAEHbackup(object.Document(), mode, caption) {
  // copy_ stays null for an unregistered object, and Restore then returns nullptr.
  if (!object.Registered()) return;
  kind_ = object.KindByte();
  index_ = object.Index();
  copy_ = std::make_unique<QByteArray>();
  QBuffer out(copy_.get());
  out.open(QIODevice::WriteOnly);
  object.SaveToStream(out);
}

QObject* TogBackup::Restore() {
  if (!copy_ || !Document) return nullptr;
  // Taking the copy out makes the step good for one restore only. It is declared before the buffer
  // that reads from it, so it outlives that buffer.
  const std::unique_ptr<QByteArray> copy = std::move(copy_);
  QBuffer in(copy.get());
  in.open(QIODevice::ReadOnly);
  // The object is looked up by kind and index, as the step keeps no pointer to it.
  TAEHoggetto* current = Document->ObjectAt(kind_, index_);
  if (current) {
    // Read back into the object the document holds: pages, views and the
    // picture cache may all point at it, so it is never replaced by another.
    current->LoadFromStream(in);
    current->UncachePicture();
    if (current->Kind() == TOggettiHel::immagine) current->GetPicture();
  } else if (kind_ == static_cast<int>(TOggettiHel::immagine)) {
    // The slot no longer holds the picture: the copy takes it again.
    auto restored = std::make_unique<TAEHoggetto>();
    restored->SetDocument(Document);
    if (restored->LoadFromStream(in)) {
      restored->SetDocument(Document);
      if (TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(restored), index_)) registered->GetPicture();
    }
  }
  // The step does not record which pages use the object, so each frame set is laid out again;
  // empty entries are skipped.
  for (DocumentFrameSet* frameSet : Document->FrameSets()) {
    if (frameSet) frameSet->ReformatPages();
  }
  return NoFocusControl();
}
