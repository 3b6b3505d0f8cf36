// What a second start of the reader hands to the running one: its request,
// the file it names, the answer and what the second start then tells the
// user itself.

#include "reader/second_start.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SecondStart, TheRequestTravelsWholeAndAnythingElseIsNoRequest) {
  const SecondStartRequest request{{"/X", "Il mio", "libro è qui.aeh", "/PAGE=intro", "riga\nnuova", ""},
                                   "/home/anna/Documenti con spazi"};
  const QByteArray bytes = encodeSecondStart(request);
  EXPECT_FALSE(bytes.contains('\n'));
  const std::optional<SecondStartRequest> back = decodeSecondStart(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Parameters, request.Parameters);
  EXPECT_EQ(back->Folder, request.Folder);
  // No parameters at all is a request too (a start without a file).
  ASSERT_TRUE(decodeSecondStart(encodeSecondStart({{}, "/tmp"})));
  EXPECT_TRUE(decodeSecondStart(encodeSecondStart({{}, "/tmp"}))->Parameters.isEmpty());

  for (const char* bad : {"front", "", "{", "[]", "{\"start\":\"libro.aeh\",\"folder\":\"/\"}",
                          "{\"start\":[1,2],\"folder\":\"/\"}", "{\"start\":[],\"folder\":3}", "{\"start\":[]}"})
    EXPECT_FALSE(decodeSecondStart(bad)) << bad;
}

TEST(SecondStart, AnswersAreReadBackAndOnlyTheirOwnWords) {
  for (const SecondStartAnswer answer :
       {SecondStartAnswer::Front, SecondStartAnswer::Opened, SecondStartAnswer::Missing, SecondStartAnswer::Busy})
    EXPECT_EQ(readSecondStartAnswer(secondStartAnswerText(answer)), answer);
  for (const char* other : {"", "OPENED", "opened ", "ok"}) EXPECT_FALSE(readSecondStartAnswer(other)) << other;
}

TEST(SecondStart, TheFileIsLookedForInTheStartsFolderThenTheProgramsFolder) {
  QTemporaryDir root;
  const QString start = root.filePath("chiamante");
  const QString program = root.filePath("programma");
  QDir().mkpath(start);
  QDir().mkpath(program);
  for (const QString& file : {start + "/qui.aeh", program + "/guida.aeh", start + "/My Book.aeh"}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const struct {
    const char* name;
    QStringList parameters;
    QString expected;
  } cases[] = {
      {"no file", {}, ""},
      {"switches only", {"/X", "/PAGE=2"}, ""},
      {"beside the start", {"qui.aeh"}, start + "/qui.aeh"},
      {"beside the program", {"guida.aeh"}, program + "/guida.aeh"},
      {"a name split at its blank", {"/X", "My", "Book.aeh", "/PAGE=3"}, start + "/My Book.aeh"},
      {"a whole path", {program + "/../programma/guida.aeh"}, program + "/guida.aeh"},
      {"a missing name is the start's", {"manca.aeh"}, start + "/manca.aeh"},
      {"a missing whole path", {root.filePath("altrove/manca.aeh")}, root.filePath("altrove/manca.aeh")},
  };
  for (const auto& c : cases) EXPECT_EQ(secondStartFile(c.parameters, start, program), c.expected) << c.name;
  // A start whose folder is unknown looks beside the program.
  EXPECT_EQ(secondStartFile({"manca.aeh"}, QString(), program), program + "/manca.aeh");
}

TEST(SecondStart, TheSecondStartSpeaksOnlyWhenTheRunningReaderCouldNot) {
  const QString file = QStringLiteral("/home/anna/libro.aeh");
  // The running reader opened the file, told of a missing one, or came to
  // the front: nothing more to say.
  for (const SecondStartAnswer answer :
       {SecondStartAnswer::Opened, SecondStartAnswer::Missing, SecondStartAnswer::Front})
    EXPECT_EQ(secondStartMessage(true, answer, file), QString());
  EXPECT_EQ(secondStartMessage(true, SecondStartAnswer::Busy, QString()), QString());
  // Busy, or no answer: the user learns why the file did not open.
  const QString busy = secondStartMessage(true, SecondStartAnswer::Busy, file);
  EXPECT_TRUE(busy.contains(file));
  EXPECT_TRUE(busy.startsWith("Il lettore già aperto attende una risposta")) << busy.toStdString();
  EXPECT_EQ(secondStartMessage(false, std::nullopt, file),
            "Il lettore già aperto non risponde: /home/anna/libro.aeh non è stato aperto.");
  EXPECT_EQ(secondStartMessage(true, std::nullopt, file),
            "Il lettore già aperto non risponde: /home/anna/libro.aeh non è stato aperto.");
  EXPECT_EQ(secondStartMessage(false, std::nullopt, QString()), "Il lettore già aperto non risponde.");
}
