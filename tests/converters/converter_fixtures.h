#pragma once
// What the converter tests share: a document with plain style 0, tables and
// placeholders made by hand, canned answers for the questions, and reading
// back what an export wrote.

#include "converters/converter_base.h"
#include "converters/converter_questions.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "page_fixtures.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <deque>
#include <memory>
#include <string>

namespace convfx {

using namespace pagefixtures;

// Answers the questions from a script (yes when it runs out) and keeps
// everything asked and reported.
class CannedAnswers : public ConverterQuestions {
 public:
  bool AskYesNo(const QString& text) override {
    asked.append(text);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ReportError(const QString& text) override { reported.append(text); }

  std::deque<bool> answers;
  QStringList asked;
  QStringList reported;
};

// A registered table of rows x columns.
inline TAEHoggetto* addTable(TAEHset& doc, int rows, int columns) {
  TAEHoggetto* table = addObject(doc, TOggettiHel::tabellaHtml);
  table->Record().setU8(rec::table::Rows, static_cast<std::uint8_t>(rows));
  table->Record().setU8(rec::table::Columns, static_cast<std::uint8_t>(columns));
  return table;
}

// The markup of a table's tag and its cells, each cell one paragraph of style 0.
inline std::string tableMarkup(const TAEHoggetto& table, std::initializer_list<const char*> cells) {
  std::string text = "<Z S0 >" + marker(table.GetRef());
  for (const char* cell : cells) text += std::string("<Z S0 >") + cell + "<T>";
  return text;
}

// The markup of the page in that slot of its kind; empty when there is none.
inline std::string pageMarkupAt(TAEHset& doc, int index) {
  const TAEHoggetto* page = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::testoHtml), index);
  return page ? ContentText(*page) : std::string();
}

#ifdef QUILLORY_SOURCE_DIR
// A stored test hypertext of tests/fixtures by its name.
inline QString fixturePath(const char* name) {
  return QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/") + QString::fromLatin1(name) + QStringLiteral(".aeh");
}
#endif

inline QByteArray fileBytes(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

} // namespace convfx
