#include "document/slide_chain.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"

#include <algorithm>
#include <set>

namespace {

int delayOf(const TAEHoggetto& page) { return page.Record().i16(rec::page::SlideDelay); }
ObjectRef nextOf(const TAEHoggetto& page) { return page.Record().i32(rec::page::NextSlide); }

} // namespace

TAEHoggetto* livePageByRef(const TAEHset& document, ObjectRef ref) {
  if (ref < 0 || RefKind(ref) != KindOrdinal(TOggettiHel::testoHtml)) return nullptr;
  TAEHoggetto* page = aeh::ObjectByRef(document, ref);
  return page && !page->IsDeleted() ? page : nullptr;
}

std::vector<SlideStep> readSlideChain(const TAEHset& document, const TAEHoggetto& start) {
  std::vector<SlideStep> slides;
  std::set<const TAEHoggetto*> listed;
  const TAEHoggetto* current = &start;
  while (true) {
    const bool isStart = current == &start;
    if (delayOf(*current) < 0) {
      if (!isStart) slides.push_back({current->GetRef(), 0});
      break;
    }
    const TAEHoggetto* next = livePageByRef(document, nextOf(*current));
    if (!isStart) {
      slides.push_back({current->GetRef(), next ? delayOf(*current) : 0});
      listed.insert(current);
    }
    if (!next || next == &start || listed.count(next)) break;
    current = next;
  }
  return slides;
}

bool writeSlideChain(TAEHset& document, TAEHoggetto& start, const std::vector<SlideStep>& slides,
                     const std::vector<SlideStep>& shown, int startDelay) {
  // Where the chain shown ended, taken before any page changes.
  ObjectRef shownEnd = NoRef;
  if (!shown.empty())
    if (const TAEHoggetto* last = livePageByRef(document, shown.back().Page)) shownEnd = nextOf(*last);

  // The start page stands among the slides only last, where it loops the
  // show: before other slides it would move on to the slide after it, and the
  // slides listed before it would fall out of the show.
  const TAEHoggetto* lastPage = nullptr;
  for (const SlideStep& slide : slides)
    if (const TAEHoggetto* page = livePageByRef(document, slide.Page)) lastPage = page;

  bool changed = false;
  TAEHoggetto* previous = &start;
  const SlideStep* previousSlide = nullptr;
  std::set<ObjectRef> written;
  for (const SlideStep& slide : slides) {
    TAEHoggetto* page = livePageByRef(document, slide.Page);
    if (!page || (page == &start && page != lastPage)) continue;
    changed = changed || nextOf(*previous) != page->GetRef();
    previous->Record().setI32(rec::page::NextSlide, page->GetRef());
    if (previousSlide) {
      const auto delay = static_cast<std::int16_t>(std::clamp(previousSlide->Delay, -32768, 32767));
      changed = changed || delayOf(*previous) != delay;
      previous->Record().setI16(rec::page::SlideDelay, delay);
    }
    written.insert(page->GetRef());
    previous = page;
    previousSlide = &slide;
  }
  if (!previousSlide) return changed;

  // A start page that stops the show would keep the slides after it from
  // ever being shown, and the chain from being read back.
  if (delayOf(start) < 0 && startDelay >= 0) {
    start.Record().setI16(rec::page::SlideDelay, static_cast<std::int16_t>(std::min(startDelay, 32767)));
    changed = true;
  }

  // The start page listed last closes the show into a loop: its next page is
  // the first slide, which it has just been given.
  if (previous == &start && written.size() > 1) return changed;

  // The last slide's own next page stays, unless it leads back into the
  // slides or on to one the author took out.
  const auto leadsAstray = [&](ObjectRef next) {
    if (written.count(next)) return true;
    return std::any_of(shown.begin(), shown.end(), [&](const SlideStep& s) { return s.Page == next; });
  };
  if (!leadsAstray(nextOf(*previous))) return changed;
  const ObjectRef end = leadsAstray(shownEnd) || !livePageByRef(document, shownEnd) ? NoRef : shownEnd;
  previous->Record().setI32(rec::page::NextSlide, end);
  if (end != NoRef)
    previous->Record().setI16(rec::page::SlideDelay,
                              static_cast<std::int16_t>(std::clamp(previousSlide->Delay, -32768, 32767)));
  return true;
}

int slideDelayFromText(const QString& text) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok) return 1;
  return static_cast<int>(std::clamp<qlonglong>(value, -32768, 32767));
}
