/*
 * Moves a special link's data between the object and a SpecialLinkValue, and decodes the text of
 * link data blocks. Reading and applying share one field table, so both cover the same record
 * fields.
 */
#include "document/link_value.h"

#include "document/document_object.h"
#include "document/object_change.h"
#include "document/record_layout.h"
#include "document/record_values.h"
#include "platform/code_page.h"

#include <QStringDecoder>

namespace {

const RecordValueFields<SpecialLinkValue>& specialLinkFields() {
  using V = SpecialLinkValue;
  namespace s = rec::speclink;
  // Built on the first call and shared afterwards; a member without an entry here is neither read
  // from the record nor written to it.
  static const RecordValueFields<V> fields = RecordValueFields<V>()
                                                 .Add(EnumByteField<SpecialLinkSubtype>{rec::Subtype}, &V::Kind)
                                                 .Add(ByteField{s::WindowTarget}, &V::Appearance)
                                                 .Add(Int32Field{s::Anchor}, &V::Anchor)
                                                 .Add(Int32Field{s::Target}, &V::Target)
                                                 .Add(EnumByteField<TargetMode>{s::Mode}, &V::Mode)
                                                 .Add(StringField{s::WindowName, s::WindowNameCapacity}, &V::WindowName);
  return fields;
}

} // namespace

SpecialLinkValue ReadSpecialLink(const TAEHoggetto& link) {
  SpecialLinkValue value;
  specialLinkFields().Read(link.Record(), value);
  // Html is not filled in, so applying a value just read leaves the link's HTML alone.
  if (link.HasContent()) value.Content = link.ContentBytes();
  return value;
}

void ApplySpecialLink(TAEHoggetto& link, const SpecialLinkValue& value) {
  ChangeObject(link, [&](TAEHoggetto& o) {
    specialLinkFields().Write(value, o.Record());
    // Unlike Html, an absent Content removes the stream, so a caller that wants to keep it must
    // pass it along.
    if (value.Content) o.SetContent(*value.Content);
    else o.DropContent();
    if (value.Html) o.SetAttrBlock(*value.Html);
  });
}

QString LinkDataText(const QByteArray& data, int codePage) {
  // Stateless makes a sequence cut off at the end an error too: a lone byte E9 falls back to the
  // code page, while C3 A9 is read as "é".
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(data);
  if (!utf8.hasError()) return text;
  return platform::toUnicode(std::string_view(data.constData(), static_cast<std::size_t>(data.size())), codePage);
}

std::string LinkDataBytes(const QByteArray& data, int codePage) {
  return platform::fromUnicode(LinkDataText(data, codePage), codePage);
}
