// Arbitrary bytes as the stored text of a page, in format 1 or 2 (the first
// byte chooses): the page text services and the format-1 upgrade must never
// crash, read outside the text or hang, and the upgrade must leave one text of
// the current format ended by its single 0 byte.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/message_box.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

TAEHoggetto* add(TAEHset& doc, TOggettiHel kind, int subtype = -1) {
  std::unique_ptr<TAEHoggetto> o(kind == TOggettiHel::testoHtml ? new TAEHtesto : new TAEHoggetto);
  o->SetKind(kind);
  o->SetDocument(&doc);
  o->Clear();
  o->InitDefaults();
  if (subtype >= 0) o->SetSubtype(subtype);
  return TAEHoggetto::RegisterInSet(std::move(o));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    platform::setMessageResponder([](const platform::MessageBoxRequest&) { return platform::ResultOk; });
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;

  // Objects the markers of the input can reach: index 0 of a picture, a table
  // with cells, a form field that the upgrade turns into a short object.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  add(doc, TOggettiHel::immagine, 0);
  TAEHoggetto* table = add(doc, TOggettiHel::tabellaHtml);
  table->Record().setU8(rec::table::Rows, 2);
  table->Record().setU8(rec::table::Columns, 3);
  add(doc, TOggettiHel::inputStat, 11);

  auto* page = static_cast<TAEHtesto*>(add(doc, TOggettiHel::testoHtml));
  // A copy of exactly the input, without a 0 byte of its own.
  page->SetContent(QByteArray(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1)));
  const bool formatOne = data[0] & 1;
  page->Record().setU8(rec::page::Format, formatOne ? 1 : 2);

  std::string text;
  page->PlainText(data[0] & 2, text);
  int lines = 0;
  int chars = 0;
  page->CountWords(data[0] >> 2 & 3, lines, chars);
  check(lines >= 0 && chars >= 0);
  std::string found;
  page->MatchSearch("a", "", found, 0, "", "b");
  page->SetName("Senza titolo");
  page->AutoTitle();
  check(page->GetName().size() <= 71);

  page->UpgradePageFormat();
  check(page->Record().u8(rec::page::Format) == 2);
  if (formatOne) {
    const QByteArray upgraded = page->ContentBytes();
    check(!upgraded.isEmpty() && upgraded.indexOf('\0') == upgraded.size() - 1);
  }
  return 0;
}
