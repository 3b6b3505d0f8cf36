#include "foundation/url_address.h"

QString URLLabelAddress(const QString& caption, THTTPorMAIL kind) {
  const QString text = caption.trimmed();
  if (text.isEmpty()) return {};
  for (const char* scheme : {"http://", "https://", "mailto:"}) {
    if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return text;
  }
  return QLatin1String(kind == hmMAIL ? "mailto:" : "http://") + text;
}
