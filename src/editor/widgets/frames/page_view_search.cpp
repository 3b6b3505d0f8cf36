// The page view's search: a walk over the paragraphs of its box (the cells of
// the tables in a paragraph before the paragraph) that selects the first text
// found.

#include "editor/widgets/frames/page_view.h"

#include "document/document_access.h"
#include "editor/text_attributes.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "editor/widgets/text_box/text_box.h"
#include "platform/code_page.h"

#include <algorithm>

void TAEHpage::BeginSearch() {
  StartAtPosition = false;
  WalkBox = nullptr;
  if (!Box) {
    Walk.Free();
    return;
  }
  Walk.Start(*Box);
  FrameSetSettings* frameSet = GetFrameSet();
  SearchOptions = frameSet ? frameSet->FrameSetSearchOptions() : 0;
}

void TAEHpage::SetWalkStart(BoxText* Box, TextPosition Start, TextPosition End) {
  StartAtPosition = true;
  StartParagraph = Start.paragraph;
  StartChar = Start.character;
  EndParagraph = End.paragraph;
  EndChar = End.character;
  if (!Box || !this->Box) return;
  if (WalkChainOf(*Box, Start.paragraph).back().Box != this->Box) return;
  if (!Walk.Root) Walk.Start(*this->Box);
  Walk.Seek(*Box, Start.paragraph);
}

bool TAEHpage::FindNextText(const QString& Text) {
  const TAEHset* document = Document();
  const int codePage = document ? aeh::TextCodePage(*document) : platform::DefaultCodePage;
  bool lossy = false;
  const std::string pattern = platform::fromUnicode(Text, codePage, &lossy);
  int found = -1;
  WalkStep step;
  while (found < 0 && Walk.Step(WalkMode::Search, step)) {
    WalkParagraph = step.Index;
    WalkBox = dynamic_cast<TAEHbox*>(step.Box);
    std::string text;
    if (step.Paragraph && IsOwnParagraph(step.Paragraph->Region)) {
      text = SearchTextOf(*step.Paragraph);
      FoundParagraph = WalkParagraph;
    }
    int from = 0;
    if (StartAtPosition) {
      from = EndChar;
      StartAtPosition = false;
    }
    // A text the document's code page cannot hold is in none of its paragraphs.
    if (!lossy) found = FindInText(text, pattern, from, SearchOptions, codePage);
  }
  if (TAEHbox* box = WalkBox) {
    const int start = found >= 0 ? found : 0;
    const int end = found >= 0 ? found + static_cast<int>(pattern.size()) : 0;
    box->SetSelectionShown({FoundParagraph, start}, {FoundParagraph, end});
    box->RepaintInAncestors();
    if (box->CanFocus()) box->SetFocus();
    box->RefreshCaret();
    // Run from another window (the search window keeps the activation), the
    // focus does not reach the box: the frame set is told of it all the same,
    // so that what shows the selection follows.
    FrameSetFocus* frameSet = box->hasFocus() ? nullptr : box->GetFrameSet();
    if (frameSet) frameSet->SetActiveControl(box);
  }
  Walk.Free();
  return found >= 0;
}

// --- modal spelling ------------------------------------------------------------------------------

void TAEHpage::PrepareModalSpelling() {
  StartAtPosition = false;
  WalkBox = nullptr;
  FrameSetSpelling* frameSet = GetFrameSet();
  auto* checker = frameSet ? qobject_cast<TQoSpellChecker*>(frameSet->FrameSetSpellChecker()) : nullptr;
  if (!checker) return;
  if (Box) {
    Walk.Start(*Box);
  } else {
    Walk.Free();
  }
  QPointer<TAEHpage> self(this);
  auto selectWord = [self](TAEHbox* box, int start, int length) {
    box->SetSelectionShown({self->WalkParagraph, start}, {self->WalkParagraph, start + length});
    box->RefreshCaret();
  };
  SpellWrap = {};
  checker->OnGetPar = [self](QObject* sender, QString& text, int& startpos) {
    text.clear();
    startpos = 0;
    auto* asking = qobject_cast<TQoSpellChecker*>(sender);
    if (asking) asking->CheckUntil = -1;
    if (!self) return;
    SpellRound& round = self->SpellWrap;
    WalkStep step;
    // The check walks the page's own text, as the search does: the header
    // and the footer are other pages' texts, shown here but not edited, so
    // no error of theirs is offered and no change lands in them.
    while (text.isEmpty()) {
      if (!self->Walk.Step(WalkMode::Search, step)) {
        if (!round.Pending || !round.Box || !self->Box) break;
        round.Pending = false;
        round.Going = true;
        self->Walk.Start(*self->Box);
        continue;
      }
      self->WalkParagraph = step.Index;
      self->WalkBox = dynamic_cast<TAEHbox*>(step.Box);
      if (step.Paragraph && IsOwnParagraph(step.Paragraph->Region))
        text = SpellingTextOf(*step.Paragraph, self->spellCodePage());
      if (round.Going && step.Box == round.Box.data() && step.Index == round.Paragraph) {
        // Back at the word the check began at: the round is complete. An
        // empty start leaves nothing to check.
        if (round.Character == 0) text.clear();
        if (asking) asking->CheckUntil = round.Character;
        round.Going = false;
        self->Walk.Free();
        break;
      }
      if (self->StartAtPosition) {
        // The check begins at the word that holds the start: the blank
        // before that word, -1 when it begins the text.
        int k = std::clamp(self->StartChar, 0, static_cast<int>(text.size()));
        while (k > 0 && text[k - 1] != QLatin1Char(' ')) --k;
        if (!text.isEmpty()) startpos = k - 1;
        self->StartAtPosition = false;
        round = {true, false, self->WalkBox, step.Index, k};
      }
    }
  };
  checker->OnMisspelling = [self, selectWord](QObject*, TSpellReturnCode, int BufPos, int Len) {
    if (!self) return;
    if (self->SpellSelectBox) self->SpellSelectBox->ClearSelection();
    self->SpellSelectBox = self->WalkBox;
    TAEHbox* box = self->WalkBox;
    if (!box) return;
    selectWord(box, BufPos, Len);
    if (box->CanFocus()) box->SetFocus();
  };
  checker->OnChangeText = [self, selectWord](QObject*, int BufPos, int Len, const QString& NewWord,
                                             TChangeEventType) {
    if (!self) return;
    if (self->SpellReplaceBox) self->SpellReplaceBox->ClearSelection();
    self->SpellReplaceBox = self->WalkBox;
    TAEHbox* box = self->WalkBox;
    if (!box) return;
    selectWord(box, BufPos, Len);
    if (TAEHTextAttributes* attributes = box->GetSelAttributes()) {
      bool lossy = false;
      const std::string bytes = platform::fromUnicode(NewWord, self->spellCodePage(), &lossy);
      if (bytes.empty()) {
        attributes->DeleteSelection();
      } else {
        attributes->ReplaceSelection(bytes);
      }
    }
    box->ClearSelection();
  };
  checker->OnEnd = [self](QObject*) {
    if (!self) return;
    if (self->SpellSelectBox) self->SpellSelectBox->ClearSelection();
    self->SpellSelectBox = nullptr;
    self->SpellWrap = {};
    self->Walk.Free();
  };
}
