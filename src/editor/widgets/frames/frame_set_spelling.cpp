// The frame set's spelling commands: the modal check from the caret and of
// every page, the background recheck, and what a text box's spelling menu
// asks of the linked spell checker.

#include "editor/widgets/frames/frame_set.h"

#include "document/document_access.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "editor/widgets/text_box/text_box.h"

namespace {

TAEHpage* pageViewOfBox(TAEHbox* box) { return box ? dynamic_cast<TAEHpage*>(box->PageView()) : nullptr; }

} // namespace

TQoSpellChecker* TAEHCustomFrameSet::openSpellChecker() const {
  TQoSpellChecker* checker = LinkedSpellChecker;
  return checker && checker->Active() ? checker : nullptr;
}

QObject* TAEHCustomFrameSet::FrameSetSpellChecker() const { return LinkedSpellChecker.data(); }

QStringList TAEHCustomFrameSet::SpellSuggestions(const QString& Word) {
  TQoSpellChecker* checker = openSpellChecker();
  return checker ? checker->Suggest(Word) : QStringList();
}

QStringList TAEHCustomFrameSet::SpellSuggestionsAt(const QString& Text, int Offset, int Length) {
  TQoSpellChecker* checker = openSpellChecker();
  return checker ? checker->SuggestAt(Text, Offset, Length) : QStringList();
}

bool TAEHCustomFrameSet::SpellWordIsRight(const QString& Word) {
  TQoSpellChecker* checker = openSpellChecker();
  return checker && checker->VerifyWord(Word);
}

void TAEHCustomFrameSet::SpellIgnoreWord(const QString& Word) {
  TQoSpellChecker* checker = openSpellChecker();
  if (!checker) return;
  checker->IgnoreAlways(Word);
  recheckShownPages();
}

void TAEHCustomFrameSet::SpellAddWord(const QString& Word) {
  TQoSpellChecker* checker = openSpellChecker();
  if (!checker) return;
  checker->AddWord(Word);
  recheckShownPages();
}

void TAEHCustomFrameSet::recheckShownPages() {
  for (TAEHpage* view : PageViews()) view->ScheduleSpelling(true);
}

// The dialog opens at the misspelled word the box's menu was shown for.
void TAEHCustomFrameSet::SpellDialogAt(QObject* Box, const QString& Word) {
  (void)Word;
  auto* box = qobject_cast<TAEHbox*>(Box);
  if (!box) return;
  spellCheckBoxFrom(box, {box->SpellWord.paragraph, box->SpellWord.first});
}

void TAEHCustomFrameSet::RecheckSpelling() {
  if (!openSpellChecker()) return;
  if (TAEHpage* view = pageViewOfBox(CurrentBox())) view->RecheckSpelling();
}

void TAEHCustomFrameSet::SpellShownPages() {
  for (TAEHpage* view : PageViews()) view->ScheduleSpelling(false);
}

void TAEHCustomFrameSet::SpellCheckFromCaret() {
  TAEHbox* box = CurrentBox();
  if (!box) return;
  spellCheckBoxFrom(box, box->CaretPos);
}

// The checks change the text: a read-only frame set is not checked, as it is
// neither spelt in the background nor searched for replacing.
void TAEHCustomFrameSet::spellCheckBoxFrom(TAEHbox* Box, TextPosition At) {
  TQoSpellChecker* checker = openSpellChecker();
  QPointer<TAEHpage> view = pageViewOfBox(Box);
  if (!checker || !view || ReadOnly) return;
  const bool autoSpell = AutoSpellCheck;
  AutoSpellCheck = false;
  view->StopSpellingAndWait();
  view->PrepareModalSpelling();
  view->SetWalkStart(Box, At, At);
  checker->ModalDialog = true;
  checker->AllowSkipPage = false;
  const int accepted = checker->WordsAccepted;
  checker->ShowDialog();
  AutoSpellCheck = autoSpell;
  // A word added or ignored in the dialog is right from now on: the pages
  // shown are checked again whole, so that its other occurrences lose their
  // marks too, in the other frames as well.
  if (checker->WordsAccepted != accepted) recheckShownPages();
  else if (view) view->ScheduleSpelling(false);
}

void TAEHCustomFrameSet::SpellCheckAllPages() {
  QPointer<TQoSpellChecker> checker = openSpellChecker();
  if (!checker || !linked_ || ReadOnly) return;
  const bool nested = ShowNested();
  const int page = MainPageNumber();
  const bool autoSpell = AutoSpellCheck;
  const int accepted = checker->WordsAccepted;
  SetShowNested(false);
  AutoSpellCheck = false;
  for (int i = 0; linked_ && checker && i < aeh::KindCount(*linked_, 0); ++i) {
    SetMainPageNumber(i);
    // A deleted slot leaves the page before it shown: it was checked already.
    if (MainPageNumber() != i) continue;
    TAEHpage* view = pageViewOfBox(CurrentBox());
    if (!view) continue;
    view->StopSpellingAndWait();
    view->PrepareModalSpelling();
    checker->ModalDialog = true;
    checker->AllowSkipPage = true;
    checker->ShowDialog();
    if (checker->Cancelled) break;
  }
  const bool recheck = checker && checker->WordsAccepted != accepted;
  if (checker) checker->AllowSkipPage = false;
  SetShowNested(nested);
  if (linked_) SetMainPageNumber(page);
  AutoSpellCheck = autoSpell;
  if (recheck) recheckShownPages();
  else if (TAEHpage* view = pageViewOfBox(CurrentBox())) view->ScheduleSpelling(false);
}
