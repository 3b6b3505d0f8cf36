#pragma once
// What the special-link dialogs hand back for a special link (speclink): its
// record fields, listed once (link_value.cpp), its first stream and
// its HTML, applied to the link by one function (ChangeObject). Texts are
// bytes in the document's code page.

#include "document/link_kinds.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class TAEHoggetto;

struct SpecialLinkValue {
  SpecialLinkSubtype Kind = SpecialLinkSubtype::PageLink;  // what the link does
  int Appearance = 0;  // how its target appears
  std::int32_t Anchor = -1, Target = -1;
  TargetMode Mode = TargetMode::ReplaceCurrentFrame;  // where a page link's target opens
  std::string WindowName;
  // The link's first stream; none: the link keeps none.
  std::optional<QByteArray> Content;
  // The HTML written into the link's tag; none: left as it is.
  std::optional<QByteArray> Html;
};

SpecialLinkValue ReadSpecialLink(const TAEHoggetto& link);
void ApplySpecialLink(TAEHoggetto& link, const SpecialLinkValue& value);

// The text of a link's data block (the lines of an add-to-cart or plug-in
// link): bytes in the document's code page. Data that is valid UTF-8 with
// characters beyond ASCII is read as UTF-8, the way the program once wrote
// these blocks.
QString LinkDataText(const QByteArray& data, int codePage);
// The same data as bytes in the document's code page.
std::string LinkDataBytes(const QByteArray& data, int codePage);
