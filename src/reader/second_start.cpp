/*
 * Carries a second start's wishes to the running reader and the outcome back, as text. The second
 * start encodes its parameters and folder; the receiving side decodes them, can resolve the file
 * with secondStartFile, and answers with one of four words. The second start reads that word back,
 * and secondStartMessage decides whether the user must still be told something. Nothing here opens
 * a connection or a window.
 */
#include "reader/second_start.h"

#include "platform/paths.h"
#include "reader/reader_start.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Indexed by the value of SecondStartAnswer, in both directions: the words must keep the
// enumeration's order, and a new answer needs its word at the same position.
const char* const AnswerWords[] = {"front", "opened", "missing", "busy"};

} // namespace

QByteArray encodeSecondStart(const SecondStartRequest& request) {
  QJsonObject object;
  object.insert(QStringLiteral("start"), QJsonArray::fromStringList(request.Parameters));
  object.insert(QStringLiteral("folder"), request.Folder);
  // Compact JSON holds no line feed: the request stays one line.
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SecondStartRequest> decodeSecondStart(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  const QJsonValue start = object.value(QStringLiteral("start"));
  const QJsonValue folder = object.value(QStringLiteral("folder"));
  if (!start.isArray() || !folder.isString()) return std::nullopt;
  SecondStartRequest request;
  for (const QJsonValue& parameter : start.toArray()) {
    // One parameter that is not a string voids the whole request, since leaving it out could
    // change the file name joined from the rest.
    if (!parameter.isString()) return std::nullopt;
    request.Parameters << parameter.toString();
  }
  request.Folder = folder.toString();
  return request;
}

QByteArray secondStartAnswerText(SecondStartAnswer answer) { return AnswerWords[static_cast<int>(answer)]; }

std::optional<SecondStartAnswer> readSecondStartAnswer(const QByteArray& bytes) {
  for (int i = 0; i < int(std::size(AnswerWords)); ++i)
    if (bytes == AnswerWords[i]) return static_cast<SecondStartAnswer>(i);
  return std::nullopt;
}

QString secondStartFile(const QStringList& parameters, const QString& startFolder, const QString& programFolder) {
  const QString name = platform::nativePath(startFileParameter(parameters));
  if (name.isEmpty()) return {};
  // Returned without a look at the disk, so the caller must test whether the file exists.
  if (QDir::isAbsolutePath(name)) return QDir::cleanPath(name);
  for (const QString& folder : {startFolder, programFolder}) {
    if (folder.isEmpty()) continue;
    const QString candidate = QDir::cleanPath(QDir(folder).filePath(name));
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  // A file found in neither folder still gets a full path, which can be named to the user:
  // "libro.aeh" started from "/home/anna" gives "/home/anna/libro.aeh". Unlike chooseStartFile, no
  // other document is put in its place.
  const QString base = startFolder.isEmpty() ? programFolder : startFolder;
  return QDir::cleanPath(QDir(base).filePath(name));
}

QString secondStartMessage(bool answered, std::optional<SecondStartAnswer> answer, const QString& file) {
  if (answered && answer == SecondStartAnswer::Busy && !file.isEmpty())
    return QStringLiteral("Il lettore già aperto attende una risposta in una sua finestra: rispondi o chiudi quella "
                          "finestra, poi apri di nuovo %1.")
        .arg(file);
  // Busy without a file ends here silently, as nothing was left unopened. An answer that could not
  // be read goes on to the messages below, just like no answer in time.
  if (answered && answer) return {};
  if (file.isEmpty()) return QStringLiteral("Il lettore già aperto non risponde.");
  return QStringLiteral("Il lettore già aperto non risponde: %1 non è stato aperto.").arg(file);
}
