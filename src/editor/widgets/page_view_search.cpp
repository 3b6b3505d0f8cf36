// The page view's search: a walk over the paragraphs of its box (the cells of
// the tables in a paragraph before the paragraph) that selects the first text
// found.

#include "editor/widgets/page_view.h"

#include "document/document_container.h"
#include "editor/widgets/text_box.h"
#include "platform/code_page.h"

void TAEHpage::BeginSearch() {
  StartAtPosition = false;
  WalkBox = nullptr;
  if (!Box) {
    Walk.Free();
    return;
  }
  Walk.Start(*Box);
  FrameSetServices* frameSet = GetFrameSet();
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
  const int codePage = document ? document->TextCodePage() : platform::DefaultCodePage;
  bool lossy = false;
  const std::string pattern = platform::fromUnicode(Text, codePage, &lossy);
  int found = -1;
  WalkStep step;
  while (found < 0 && Walk.Step(WalkMode::Search, step)) {
    WalkParagraph = step.Index;
    WalkBox = dynamic_cast<TAEHbox*>(step.Box);
    std::string_view text;
    if (step.Paragraph && IsOwnParagraph(step.Paragraph->Region)) {
      text = step.Paragraph->Text;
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
  }
  Walk.Free();
  return found >= 0;
}
