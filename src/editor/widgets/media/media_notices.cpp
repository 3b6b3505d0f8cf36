#include "editor/widgets/media/media_notices.h"

#include "editor/widgets/media/media_engine.h"

#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"

#include <QCoreApplication>
#include <QSet>

#include <deque>

namespace {

MediaTeller& ownTeller() {
  static MediaTeller teller;
  return teller;
}

QSet<QString>& told() {
  static QSet<QString> keys;
  return keys;
}

// GStreamer names a missing plug-in (or decoder) in its text; the code
// alone does not tell it from an unreadable file.
bool missingPlugin(int code, const QString& detail) {
  return code == int(MediaError::Format) || detail.contains(QLatin1String("plug-in"), Qt::CaseInsensitive) ||
         detail.contains(QLatin1String("plugin"), Qt::CaseInsensitive) ||
         detail.contains(QLatin1String("decoder"), Qt::CaseInsensitive);
}

} // namespace

QString MediaFailureText(const QString& path, int code, const QString& detail) {
  QString why;
  if (missingPlugin(code, detail))
    why = QStringLiteral("Il lettore per questo tipo di oggetto multimediale non \u00e8 installato: manca il plug-in di "
                         "GStreamer che lo riproduce.");
  else if (code == int(MediaError::AccessDenied))
    why = QStringLiteral("Non c'\u00e8 il permesso di leggere il file.");
  else if (code == int(MediaError::Network))
    why = QStringLiteral("Il file non si raggiunge in rete.");
  else
    why = QStringLiteral("Il file non si pu\u00f2 leggere o il suo formato non \u00e8 riconosciuto.");
  return QStringLiteral("Impossibile riprodurre il file multimediale ") + path + QStringLiteral(".\n") + why;
}

QString NoAudioDeviceText(const QString& path) {
  return QStringLiteral("Nessun dispositivo audio trovato: il file multimediale ") + path +
         QStringLiteral(" potrebbe non sentirsi.");
}

void SetMediaTeller(MediaTeller teller) { ownTeller() = std::move(teller); }

namespace {

struct Notice {
  QString text;
  bool error = false;
};

std::deque<Notice>& pending() {
  static std::deque<Notice> notices;
  return notices;
}

void deliver(const Notice& notice) {
  if (ownTeller()) {
    ownTeller()(notice.text, notice.error);
  } else if (!IsReaderRole()) {
    if (notice.error) MsgError(notice.text);
    else MsgWarning(notice.text);
  }
}

// One notice after the other: a box is closed before the next one shows.
void deliverPending() {
  static bool delivering = false;
  if (delivering) return;
  delivering = true;
  while (!pending().empty()) {
    const Notice notice = pending().front();
    pending().pop_front();
    deliver(notice);
  }
  delivering = false;
}

} // namespace

bool TellMediaOnce(const QString& key, const QString& text, bool error) {
  if (told().contains(key)) return false;
  told().insert(key);
  pending().push_back({text, error});
  // Told from the event loop, not from inside the view or the player that
  // failed: a box waits there for the user, and whatever happens meanwhile
  // (the page changes, the program is ended) leaves nothing of theirs in the
  // middle of a call. The teller is the one set when it is told.
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(application, [] { deliverPending(); }, Qt::QueuedConnection);
  else
    deliverPending();
  return true;
}

void ForgetToldMedia() {
  told().clear();
  pending().clear();
}
