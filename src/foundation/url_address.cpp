/*
 * Completes a label's caption to an address and, separately, tests whether an address names a web
 * host.
 */
#include "foundation/url_address.h"

#include <QUrl>

QString URLLabelAddress(const QString& caption, THTTPorMAIL kind) {
  const QString text = caption.trimmed();
  if (text.isEmpty()) return {};
  for (const char* scheme : {"http://", "https://", "mailto:"}) {
    if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return text;
  }
  return QLatin1String(kind == hmMAIL ? "mailto:" : "http://") + text;
}

bool IsWebAddress(const QString& address) {
  // Strict mode keeps QUrl from repairing the text, so a badly written address stays invalid.
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}
