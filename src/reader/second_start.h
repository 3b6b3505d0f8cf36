#pragma once
// A second start of the reader while one runs on the same display: the user
// has one reader window. The second start hands its parameters and its
// current folder to the running reader and ends; the running reader comes to
// the front and opens the file they name (with its "/PAGE=" pages), or says
// why it cannot. A start without a file only brings it to the front.
//
// The request and the answer are one line each (platform SingleInstance).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct SecondStartRequest {
  // The second start's parameters, without the program.
  QStringList Parameters;
  // Its current folder: a file named relative to it is found there.
  QString Folder;
};

QByteArray encodeSecondStart(const SecondStartRequest& request);
// Empty when the bytes are no request of a second start (a start that only
// asks the reader to come to the front).
std::optional<SecondStartRequest> decodeSecondStart(const QByteArray& bytes);

enum class SecondStartAnswer {
  Front,   // no file named: the reader came to the front
  Opened,  // the reader opens the file
  Missing, // the file does not exist: the reader tells the user
  Busy,    // the reader waits for an answer in a window of its own: the second start tells the user
};

QByteArray secondStartAnswerText(SecondStartAnswer answer);
std::optional<SecondStartAnswer> readSecondStartAnswer(const QByteArray& bytes);

// The file a start names, as a whole path: resolved against the start's own
// folder, then the program's; a name that exists in neither is given against
// the start's folder. Empty when the start names no file.
QString secondStartFile(const QStringList& parameters, const QString& startFolder, const QString& programFolder);

// What the second start tells the user itself: empty when the running reader
// took care of everything. answered is false when the running reader did not
// answer in time.
QString secondStartMessage(bool answered, std::optional<SecondStartAnswer> answer, const QString& file);
