#include "editor/text_undo_steps.h"

#include "document/page_object.h"
#include "editor/box_text.h"

#include <QBuffer>
#include <algorithm>

namespace {

int paragraphCount(const BoxText& box) { return static_cast<int>(box.Paragraphs.size()); }

// Where the paragraphs first..last stand: the top of the first and the place
// after the last (for an empty range, where the first would stand).
void extentOf(const BoxText& box, int first, int last, int& top, int& next) {
  const int count = paragraphCount(box);
  if (first < count) {
    top = box.Paragraphs[static_cast<std::size_t>(first)]->Top();
  } else {
    top = count > 0 ? box.Paragraphs.back()->Bottom() + 1 : 0;
  }
  next = last >= first && last < count ? box.Paragraphs[static_cast<std::size_t>(last)]->Bottom() + 1 : top;
}

// Lays out the paragraphs that replaced others from where those stood, with
// the range selected, and tells whoever follows the selection.
void layoutRestored(BoxText& box, int first, int count, int top, int oldNext, const TextRange& range) {
  if (count > 0) box.LayoutParagraphs(first, first + count - 1, &range, oldNext, top);
  box.UpdateScrollRange();
}

} // namespace

// --- objects taken out of the text ---------------------------------------------------------

void SavedObjects::Save(BoxText& box, const std::vector<int>& views) {
  for (int index : views) {
    TAEHoggetto* object = box.ViewObjectByIndex(index);
    if (!object) continue;
    SavedObject saved;
    saved.viewIndex = index;
    saved.kind = object->KindByte();
    QBuffer copy(&saved.copy);
    copy.open(QIODevice::WriteOnly);
    object->SaveToStream(copy);
    if (object->Kind() == TOggettiHel::tabellaHtml) saved.cellIndexes = box.TableCellIndexes(*object);
    objects_.push_back(std::move(saved));
  }
}

void SavedObjects::Restore(BoxText& box) const {
  TAEHset* document = box.GetDocument();
  TAEHtesto* instance = box.PageInstance();
  for (const SavedObject& saved : objects_) {
    // A view that is still there keeps its object. Without a page instance
    // nothing would hold a copy: its marker then finds nothing.
    if (box.ViewObjectByIndex(saved.viewIndex) || !instance) continue;
    auto made = std::make_unique<TAEHoggetto>();
    QByteArray bytes = saved.copy;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    if (!made->LoadFromStream(in)) continue;
    made->SetDocument(document);
    made->Context = instance->Context;
    TAEHoggetto* object = instance->AdoptCopy(std::move(made));
    if (!object->CreateVisual(box.ViewOwner())) {
      instance->TakeCopy(object);
      continue;
    }
    box.PutViewBack(*object, saved.viewIndex);
    if (object->Kind() == TOggettiHel::tabellaHtml) box.RestoreTableCellIndexes(*object, saved.cellIndexes);
  }
}

// --- an edit inside one box -----------------------------------------------------------------

TboBackup::TboBackup(BoxText& box, int mode, const QString& caption)
    : TAEHbackup(box.UndoControl(), mode, caption) {
  if (!Document) {
    // No step will be kept, but the box changes all the same.
    box.SetModified();
    return;
  }
  RangeStart = ReplaceStart = box.GetSelStart();
  RangeEnd = ReplaceEnd = box.GetSelEnd();
  QBuffer out(&saved_);
  out.open(QIODevice::WriteOnly);
  const int last = std::min(RangeEnd.paragraph, paragraphCount(box) - 1);
  for (int i = std::max(RangeStart.paragraph, 0); i <= last; ++i)
    box.Paragraphs[static_cast<std::size_t>(i)]->WriteMarkup(out, 1);
  out.write("\0", 1);
}

void TboBackup::SaveObjects(BoxText& box, const std::vector<int>& views) {
  if (!Document) return;
  objects_.Save(box, views);
  // The tables of the selection go with the edit, their cells with them: the
  // paragraphs are kept again with those cells' text (write mode 3), which a
  // read in mode 0 puts into the tables made again. A table outside the
  // selection stays where it is and keeps its cells.
  const int count = paragraphCount(box);
  if (RangeStart.paragraph < 0 || RangeEnd.paragraph >= count || RangeEnd < RangeStart) return;
  saved_.clear();
  QBuffer out(&saved_);
  out.open(QIODevice::WriteOnly);
  for (int i = RangeStart.paragraph; i <= RangeEnd.paragraph; ++i) {
    TAEHparag& p = *box.Paragraphs[static_cast<std::size_t>(i)];
    const int from = i == RangeStart.paragraph ? RangeStart.character : 0;
    const int to = i == RangeEnd.paragraph ? RangeEnd.character : -1;
    p.WriteMarkupRange(out, 3, to, from);
  }
  out.write("\0", 1);
  readMode_ = 0;
}

void TboBackup::SetSelection(TextPosition start, TextPosition end) {
  ReplaceStart = start;
  ReplaceEnd = end;
}

QObject* TboBackup::Restore() {
  auto* box = dynamic_cast<BoxText*>(FindControl());
  if (!box || saved_.isEmpty()) return nullptr;
  BoxText::UpdateScope update(*box);
  const int first = std::clamp(ReplaceStart.paragraph, 0, paragraphCount(*box));
  const int last = std::min(ReplaceEnd.paragraph, paragraphCount(*box) - 1);
  int top = 0, oldNext = 0;
  extentOf(*box, first, last, top, oldNext);
  objects_.Restore(*box);
  // Read while the paragraphs they replace still hold the objects, so that
  // every marker finds its object's view.
  std::vector<std::unique_ptr<TAEHparag>> fresh = box->ReadParagraphs(saved_, readMode_);
  const int count = static_cast<int>(fresh.size());
  box->ReplaceParagraphs(first, last, std::move(fresh));
  layoutRestored(*box, first, count, top, oldNext, {RangeStart, RangeEnd});
  box->SelectionChanged();
  return box->UndoControl();
}

// --- the deletion of a selection ------------------------------------------------------------

TcancelBackup::TcancelBackup(BoxText& box, int mode, const QString& caption)
    : TAEHbackup(box.UndoControl(), mode, caption) {
  if (!Document) {
    box.SetModified();
    return;
  }
  RangeStart = box.GetSelStart();
  RangeEnd = box.GetSelEnd();
  lastLeft_ = RangeStart.paragraph;
  const int count = paragraphCount(box);
  if (RangeStart.paragraph < 0 || RangeEnd.paragraph >= count || RangeEnd < RangeStart) return;
  const TAEHparag& first = *box.Paragraphs[static_cast<std::size_t>(RangeStart.paragraph)];
  const bool onePara = RangeStart.paragraph == RangeEnd.paragraph;
  collapse_ = (onePara && RangeEnd.character == RangeStart.character + 1) ||
              (RangeEnd.paragraph == RangeStart.paragraph + 1 && RangeEnd.character == 0 &&
               RangeStart.character == static_cast<int>(first.Text.size()));

  // The objects of the selection, by the index of their views.
  std::vector<int> views;
  for (int i = RangeStart.paragraph; i <= RangeEnd.paragraph; ++i) {
    const TAEHparag& p = *box.Paragraphs[static_cast<std::size_t>(i)];
    const int from = i == RangeStart.paragraph ? RangeStart.character : 0;
    const int to = i == RangeEnd.paragraph ? RangeEnd.character : -1;
    p.CollectObjectRefs(views, from, to);
  }
  objects_.Save(box, views);

  // The paragraphs whole; a table inside the selection with its cells, the
  // others without (their cells stay where they are).
  QBuffer out(&saved_);
  out.open(QIODevice::WriteOnly);
  for (int i = RangeStart.paragraph; i <= RangeEnd.paragraph; ++i) {
    TAEHparag& p = *box.Paragraphs[static_cast<std::size_t>(i)];
    if (i == RangeStart.paragraph)
      p.WriteMarkupRange(out, 3, onePara ? RangeEnd.character : -1, RangeStart.character);
    else if (i == RangeEnd.paragraph)
      p.WriteMarkupRange(out, 3, RangeEnd.character, 0);
    else
      p.WriteMarkup(out, 0);
  }
  out.write("\0", 1);
}

QObject* TcancelBackup::Restore() {
  auto* box = dynamic_cast<BoxText*>(FindControl());
  if (!box || saved_.isEmpty()) return nullptr;
  BoxText::UpdateScope update(*box);
  box->HideSelection();

  objects_.Restore(*box);

  const int first = std::clamp(RangeStart.paragraph, 0, paragraphCount(*box));
  const int last = std::min(std::max(lastLeft_, first), paragraphCount(*box) - 1);
  int top = 0, oldNext = 0;
  extentOf(*box, first, last, top, oldNext);
  std::vector<std::unique_ptr<TAEHparag>> fresh = box->ReadParagraphs(saved_, 0);
  const int count = static_cast<int>(fresh.size());
  box->ReplaceParagraphs(first, last, std::move(fresh));
  layoutRestored(*box, first, count, top, oldNext, {RangeStart, RangeEnd});
  if (collapse_) {
    box->SetSelection(RangeStart, RangeStart);
    box->SetCaretShown(true);
  } else {
    box->HoldCaretVisible();
  }
  box->SelectionChanged();
  box->PostCellLayout();
  // A step restores once.
  objects_.Clear();
  saved_.clear();
  return box->UndoControl();
}
