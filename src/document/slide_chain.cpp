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

bool writeSlideChain(TAEHset& document, TAEHoggetto& start, const std::vector<SlideStep>& slides) {
  bool changed = false;
  TAEHoggetto* previous = &start;
  const SlideStep* previousSlide = nullptr;
  for (const SlideStep& slide : slides) {
    TAEHoggetto* page = livePageByRef(document, slide.Page);
    if (!page) continue;
    changed = changed || nextOf(*previous) != page->GetRef();
    previous->Record().setI32(rec::page::NextSlide, page->GetRef());
    if (previousSlide) {
      const auto delay = static_cast<std::int16_t>(std::clamp(previousSlide->Delay, -32768, 32767));
      changed = changed || delayOf(*previous) != delay;
      previous->Record().setI16(rec::page::SlideDelay, delay);
    }
    previous = page;
    previousSlide = &slide;
  }
  return changed;
}

int slideDelayFromText(const QString& text) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  if (!ok) return 1;
  return static_cast<int>(std::clamp<qlonglong>(value, -32768, 32767));
}
