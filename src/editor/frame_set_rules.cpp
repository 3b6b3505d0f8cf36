/*
 * Works out page indexes and frame names from the history, link records and caret paths, and
 * builds the placeholder markup; a special link without a page gives -1, an empty history or path
 * gives an empty optional.
 */
#include "editor/frame_set_rules.h"

#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "foundation/html_entities.h"

#include <cstdio>

std::optional<int> PageHistory::Newest() const {
  if (pages_.empty()) return std::nullopt;
  return pages_.back();
}

std::optional<int> PageHistory::TakeNewest() {
  if (pages_.empty()) return std::nullopt;
  const int page = pages_.back();
  pages_.pop_back();
  return page;
}

int SpecialLinkPage(const TAEHoggetto& link, const TAEHtesto* sourcePage) {
  if (link.Kind() != TOggettiHel::speclink || !sourcePage) return -1;
  switch (SpecialSubtype(link)) {
    case SpecialLinkSubtype::PageLink: {
      const TAEHoggetto* target = sourcePage->ObjectByRef(link.Record().i32(rec::speclink::Target));
      // The reference may resolve to nothing or to an object of another kind; neither has a page
      // index to show.
      return target && target->Kind() == TOggettiHel::testoHtml ? target->Index() : -1;
    }
    case SpecialLinkSubtype::PreviousPage: return sourcePage->PrevPageIndex();
    case SpecialLinkSubtype::NextPage: return sourcePage->NextPageIndex();
    default: return -1;
  }
}

bool IsRootFrameName(const QString& name) { return name.toLower() == QLatin1String("_root"); }

std::string ObjectPlaceholderPage(const TAEHoggetto& object) {
  // Eight hex digits and the closing null: a reference of 0x1A2B is written as "00001a2b".
  char ref[9];
  std::snprintf(ref, sizeof ref, "%08x", static_cast<unsigned>(object.GetRef()));
  return "<Z S0 >QUI APPARE UN OGGETTO. PER VEDERLO CLICCA SOTTO.<Z S0 ><$" + std::string(ref) + ">" +
         HtmlEscapeTabs(object.GetName()) + "<%>";
}

std::optional<QString> TakeFrameElement(TPosList& path) {
  if (path.empty() || path.back().ElKind != TPosListEl::Frame) return std::nullopt;
  // Copied first, since pop_back destroys the element that holds the name.
  QString name = path.back().FrameName;
  path.pop_back();
  return name;
}
