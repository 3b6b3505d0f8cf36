// Services on the markup text of pages.

#include "document/aeh_oggetto.h"
#include "document/aeh_set.h"
#include "document/record_layout.h"
#include "foundation/msg_dir.h"

#include <string>

#include <cstdlib>

bool TAEHoggetto::ReplaceParaStyleInPage(int oldStyle, int newStyle) {
  if (kind_ != TOggettiHel::testoHtml) return true;
  const QByteArray text = ContentBytes();
  QByteArray out;
  out.reserve(text.size() + 16);
  bool changed = false;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype head = text.indexOf("<Z ", i);
    if (head < 0) {
      out.append(text.mid(i));
      break;
    }
    out.append(text.mid(i, head - i));
    // The style number runs from after "S" to the next blank, within 12 characters.
    const qsizetype s = head + 3;
    long style = -10000000;
    qsizetype afterNumber = -1;
    if (s < text.size() && text[s] == 'S') {
      const qsizetype blank = text.indexOf(' ', s + 1);
      if (blank >= 0 && blank - (s + 1) <= 12) {
        style = std::strtol(text.mid(s + 1, blank - s - 1).constData(), nullptr, 10);
        afterNumber = blank + 1;
      } else {
        MsgError(QStringLiteral("Truncated line!"));
      }
    }
    if (style == oldStyle && afterNumber >= 0) {
      const qsizetype close = text.indexOf('>', afterNumber);
      const qsizetype end = close < 0 ? text.size() : close + 1;
      out.append("<Z S").append(QByteArray::number(newStyle)).append(' ');
      out.append(text.mid(afterNumber, end - afterNumber));
      i = end;
      changed = true;
    } else {
      out.append("<Z ");
      i = head + 3;
    }
  }
  if (changed) {
    SetContent(out);
    if (document_) SetStamp(document_->SaveCounter());
  }
  return true;
}

namespace {

// The page an "Auto import" special link names by key; nullptr for any other
// object or when no page carries that key.
TAEHoggetto* autoImportTarget(TAEHset& doc, ObjectRef ref) {
  TAEHoggetto* link = doc.ObjectByRef(ref);
  if (!link || link->Kind() != TOggettiHel::speclink || link->IsDeleted() || link->Subtype() != 6) return nullptr;
  const QByteArray key = link->ContentBytes();
  return doc.FindPageByKey(std::string(key.constData(), static_cast<std::size_t>(key.size())));
}

// A reference held inside an object: an Auto-import link becomes its target,
// a reference to nothing becomes -1, others stay.
void resolveField(TAEHset& doc, ObjectRecord& r, int offset) {
  const ObjectRef ref = r.i32(offset);
  if (ref == NoRef) return;
  if (TAEHoggetto* target = autoImportTarget(doc, ref)) {
    r.setI32(offset, target->GetRef());
  } else if (!doc.ObjectByRef(ref)) {
    r.setI32(offset, NoRef);
  }
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

void TAEHoggetto::ResolveAutoImportLinks() {
  if (kind_ != TOggettiHel::testoHtml || !document_) return;
  if (!HasContent()) {
    SetContent(QByteArray("<Z S0 >", 7) + QByteArray(1, '\0'));
    return;
  }
  if (!pageReadable()) return;
  QByteArray text = ContentBytes();
  bool changed = false;
  for (qsizetype at = text.indexOf("<$"); at >= 0 && at + 11 <= text.size(); at = text.indexOf("<$", at + 1)) {
    bool hex = text[at + 10] == '>';
    for (int i = 2; i < 10 && hex; ++i) hex = isHexDigit(text[at + i]);
    if (!hex) continue;
    const ObjectRef ref = static_cast<ObjectRef>(text.mid(at + 2, 8).toUInt(nullptr, 16));
    const int kind = RefKind(ref);
    const bool examined = kind == 10 || kind == 11 || kind == 16 || (kind >= 20 && kind <= 24);
    if (!examined) continue;
    if (TAEHoggetto* target = autoImportTarget(*document_, ref)) {
      text.replace(at + 2, 8, QByteArray::number(static_cast<quint32>(target->GetRef()), 16).rightJustified(8, '0'));
      changed = true;
      continue;
    }
    TAEHoggetto* object = document_->ObjectByRef(ref);
    if (!object || object->IsDeleted()) continue;
    ObjectRecord& r = object->Record();
    switch (object->Kind()) {
      case TOggettiHel::speclink:
        if (object->Subtype() == 1) resolveField(*document_, r, rec::speclink::Target);
        break;
      case TOggettiHel::shortObj:
        if (object->Subtype() == 13) resolveField(*document_, r, rec::shortobj::Number);
        break;
      case TOggettiHel::immagineNew:
        for (int i = 0; i < 30; ++i) resolveField(*document_, r, rec::instance::Zones + 16 * i);
        if (object->IsFloatingImage()) resolveField(*document_, r, rec::instance::FloatingLink);
        break;
      case TOggettiHel::bottoneCGI: resolveField(*document_, r, rec::field::ButtonTarget); break;
      default: break;
    }
  }
  if (changed) SetContent(text);
}
