// Loads arbitrary bytes as a document file, reads what was loaded back, and
// saves it: a copy, then a save that fails while it writes (a data area
// limit that the first object passes), each leaving the open document to go
// on; and the document is read once more after them.

#include "document/document_access.h"
#include "document/document_object.h"
#include "platform/message_box.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  static const bool quiet = [] {
    platform::setMessageResponder([](const platform::MessageBoxRequest& r) { return platform::cautiousAnswer(r.buttons); });
    return true;
  }();
  (void)quiet;
  const QString path = dir.filePath("input.aeh");
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  auto readBack = [](TAEHset& doc) {
    for (int kind = 0; kind < KindCountAll; ++kind) {
      for (int i = 0; i < aeh::KindCount(doc, kind); ++i) {
        TAEHoggetto* o = aeh::ObjectAt(doc, kind, i);
        if (!o) continue;
        (void)o->GetName();
        (void)o->ContentBytes();
        (void)o->GetAttribute("name");
      }
    }
  };
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::SetBackups(doc, false);
  if (aeh::LoadFromFile(doc, path)) {
    readBack(doc);
    aeh::SaveToFile(doc, dir.filePath("copia.aeh"), 2, 1);
    readBack(doc);
    aeh::SetDataAreaLimit(doc, -1);
    aeh::SaveToFile(doc, dir.filePath("fallito.aeh"), 2, 1);
    aeh::SetDataAreaLimit(doc, MaxDataAreaBytes);
  }
  readBack(doc);
  (void)ReadObjectNameFromFile(path, 0);
  (void)ForeignPageFileName(path, 1, QStringLiteral(".htm"));
  return 0;
}
