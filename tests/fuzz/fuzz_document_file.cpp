// Loads arbitrary bytes as a document file and reads what was loaded back.

#include "document/document_container.h"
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
  TAEHset doc;
  doc.LoadFromFile(path);
  for (int kind = 0; kind < KindCountAll; ++kind) {
    for (int i = 0; i < doc.KindCount(kind); ++i) {
      TAEHoggetto* o = doc.ObjectAt(kind, i);
      if (!o) continue;
      (void)o->GetName();
      (void)o->ContentBytes();
      (void)o->GetAttribute("name");
    }
  }
  (void)ReadObjectNameFromFile(path, 0);
  (void)ForeignPageFileName(path, 1, QStringLiteral(".htm"));
  return 0;
}
