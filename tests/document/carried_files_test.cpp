// Carried files go in pieces wherever they are copied: into a saved document
// (from the open document file or from their copy in the temporary folder),
// out to the temporary folder, in when a file is added, and into the object
// copy format. A copy stopped at a piece boundary, or a save killed there,
// leaves the previous file whole, and the failure is reported.

#include "document/document_access.h"
#include "document/page_object.h"
#include "foundation/file_copy.h"
#include "foundation/scoped_override.h"
#include "object_fixtures.h"
#include "picture_fixtures.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using fixtures::add;

constexpr std::int64_t Piece = CopyPieceBytes;

QByteArray pattern(std::int64_t size, int seed = 0) {
  QByteArray bytes(static_cast<qsizetype>(size), '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 4093 + seed) & 0xFF);
  return bytes;
}

// How many pieces a copy of that size takes at the least.
std::size_t piecesOf(std::int64_t size) { return static_cast<std::size_t>((size + Piece - 1) / Piece); }

QByteArray carriedBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records the pieces of every copy while it lives; a copy's piece numbered
// `stopAt` (counted over all copies, from 1) fails it, or kills the process.
struct Pieces {
  enum class AtStop { Fail, Kill };
  std::vector<std::int64_t> seen;
  std::int64_t stopAt = -1;
  AtStop atStop = AtStop::Fail;
  ScopedOverride<std::function<bool(std::int64_t)>> probe{CopyPieceProbe, [this](std::int64_t copied) {
                                                            seen.push_back(copied);
                                                            if (static_cast<std::int64_t>(seen.size()) != stopAt)
                                                              return true;
                                                            if (atStop == AtStop::Kill) ::raise(SIGKILL);
                                                            return false;
                                                          }};
  // The largest step of any copy: what one piece moved at most.
  std::int64_t largestStep() const {
    std::int64_t largest = 0;
    std::int64_t before = 0;
    for (std::int64_t copied : seen) {
      largest = std::max(largest, copied > before ? copied - before : copied);
      before = copied;
    }
    return largest;
  }
};

// A document saved at `path` carrying one file of these bytes, and opened
// again: the file's content then stands in the document file.
void savedWithCarriedFile(const QTemporaryDir& dir, const QString& path, const QByteArray& bytes) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  add(doc, TOggettiHel::testoHtml, "Copertina");
  const QString file = dir.filePath("filmato.bin");
  ASSERT_TRUE(fixtures::writeBytes(file, bytes));
  ASSERT_NE(aeh::AddFileObject(doc, file), nullptr);
  ASSERT_TRUE(aeh::SaveToFile(doc, path)) << aeh::ErrorList(doc).join("\n").toStdString();
}

struct SizeCase {
  const char* name;
  std::int64_t size;
};
const SizeCase Sizes[] = {{"empty", 0},          {"one byte", 1},         {"a piece less one", Piece - 1},
                          {"one piece", Piece},  {"a piece and one", Piece + 1},
                          {"several pieces", 3 * Piece + 77}};

} // namespace

// A carried file of every size around a piece boundary goes into a saved
// document from its copy in the temporary folder, then from the open
// document file, and into the copy format, a piece at a time and whole.
TEST(CarriedFiles, EverySizeAroundAPieceIsCarriedInPiecesAndWhole) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  for (const SizeCase& c : Sizes) {
    const QByteArray bytes = pattern(c.size);
    const QString first = dir.filePath("primo.aeh");
    {
      Pieces pieces;
      savedWithCarriedFile(dir, first, bytes);
      EXPECT_LE(pieces.largestStep(), Piece) << c.name;
      EXPECT_GE(pieces.seen.size(), piecesOf(c.size)) << c.name;
    }
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    ASSERT_TRUE(aeh::LoadFromFile(doc, first)) << c.name;
    TAEHoggetto* file = aeh::ObjectAt(doc, FileKind, 0);
    ASSERT_TRUE(file && file->ContentInFile()) << c.name;
    EXPECT_TRUE(file->ContentBytes() == bytes) << c.name;

    // From the open document file, into a copy and over itself.
    for (const QString& target : {dir.filePath("copia.aeh"), first}) {
      Pieces pieces;
      ASSERT_TRUE(aeh::SaveToFile(doc, target, 2, target == first ? 0 : 1)) << c.name;
      EXPECT_LE(pieces.largestStep(), Piece) << c.name;
      EXPECT_GE(pieces.seen.size(), piecesOf(c.size)) << c.name;
      aeh::DocumentHandle againHandle = aeh::MakeDocument();
      TAEHset& again = *againHandle;
      ASSERT_TRUE(aeh::LoadFromFile(again, target)) << c.name;
      EXPECT_TRUE(aeh::ObjectAt(again, FileKind, 0)->ContentBytes() == bytes) << c.name;
    }

    // Into the copy format, and back.
    file = aeh::ObjectAt(doc, FileKind, 0);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    {
      Pieces pieces;
      file->SaveToStream(stream);
      EXPECT_GE(pieces.seen.size(), piecesOf(c.size)) << c.name;
    }
    stream.seek(0);
    TAEHoggetto copy;
    ASSERT_TRUE(copy.LoadFromStream(stream)) << c.name;
    EXPECT_TRUE(copy.ContentBytes() == bytes) << c.name;
    EXPECT_TRUE(stream.atEnd()) << c.name;
  }
  EXPECT_TRUE(script.boxes().empty());
}

// A save that fails at a piece boundary of a carried file (the first, one
// in the middle, the last) says so and leaves the previous file byte for
// byte, with nothing beside it; the document then saves as before.
TEST(CarriedFiles, ASaveStoppedAtAPieceBoundaryLeavesThePreviousFile) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QByteArray bytes = pattern(3 * Piece + 5);
  const QString path = dir.filePath("salvo.aeh");
  savedWithCarriedFile(dir, path, bytes);
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::SetBackups(doc, false);
  ASSERT_TRUE(aeh::LoadFromFile(doc, path));
  const QByteArray before = carriedBytes(path);
  add(doc, TOggettiHel::testoHtml, "Nuova");

  for (std::int64_t stopAt : {1, 2, 4}) {
    Pieces pieces;
    pieces.stopAt = stopAt;
    EXPECT_FALSE(aeh::SaveToFile(doc, path)) << stopAt;
    EXPECT_TRUE(aeh::ErrorList(doc).contains("Errore nella scrittura file ")) << stopAt;
    EXPECT_TRUE(carriedBytes(path) == before) << stopAt;
    EXPECT_EQ(QDir(dir.path()).entryList({"*.aeh*"}, QDir::Files | QDir::Hidden).size(), 1) << stopAt;
    EXPECT_TRUE(aeh::ObjectAt(doc, FileKind, 0)->ContentBytes() == bytes) << stopAt;
  }
  ASSERT_TRUE(aeh::SaveToFile(doc, path));
  aeh::DocumentHandle againHandle = aeh::MakeDocument();
  TAEHset& again = *againHandle;
  ASSERT_TRUE(aeh::LoadFromFile(again, path));
  EXPECT_EQ(aeh::LiveCount(again, 0), 2);
  EXPECT_TRUE(aeh::ObjectAt(again, FileKind, 0)->ContentBytes() == bytes);
}

// A save killed at a piece boundary leaves the previous file whole; a save
// that runs to its end leaves the new one whole.
TEST(CarriedFiles, ASaveKilledAtAPieceBoundaryLeavesThePreviousFileWhole) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QByteArray bytes = pattern(3 * Piece + 5);
  const QString path = dir.filePath("ucciso.aeh");
  savedWithCarriedFile(dir, path, bytes);
  const QByteArray before = carriedBytes(path);

  for (std::int64_t killAt : {1, 2, 4, -1}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      aeh::DocumentHandle docHandle = aeh::MakeDocument();
      TAEHset& doc = *docHandle;
      aeh::SetBackups(doc, false);
      bool saved = aeh::LoadFromFile(doc, path);
      add(doc, TOggettiHel::testoHtml, "Nuova");
      Pieces pieces;
      pieces.stopAt = killAt;
      pieces.atStop = Pieces::AtStop::Kill;
      saved = saved && aeh::SaveToFile(doc, path);
      ::_exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    ASSERT_TRUE(aeh::LoadFromFile(doc, path)) << killAt;
    EXPECT_TRUE(aeh::ObjectAt(doc, FileKind, 0)->ContentBytes() == bytes) << killAt;
    if (killAt < 0) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(aeh::LiveCount(doc, 0), 2);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << killAt;
      EXPECT_TRUE(carriedBytes(path) == before) << killAt;
    }
    // What a killed save leaves beside the file is a temporary file of its own.
    for (const QString& name : QDir(dir.path()).entryList({"ucciso.aeh.*"}, QDir::Files | QDir::Hidden))
      QFile::remove(dir.filePath(name));
  }
}

// A carried file goes out to the temporary folder (for a player or an
// editor) in pieces; stopped half-way, nothing is left there, the user is
// told, and the object still carries its file.
TEST(CarriedFiles, ACarriedFileGoesOutToTheTemporaryFolderInPieces) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QByteArray bytes = pattern(2 * Piece + 9);
  const QString path = dir.filePath("fuori.aeh");
  savedWithCarriedFile(dir, path, bytes);
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  ASSERT_TRUE(aeh::LoadFromFile(doc, path));
  TAEHoggetto* file = aeh::ObjectAt(doc, FileKind, 0);
  const QString folder = aeh::TempFolder(doc);
  const auto filesIn = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden); };
  const QStringList filesBefore = filesIn();

  {
    Pieces pieces;
    pieces.stopAt = 2;
    EXPECT_TRUE(file->GetDataFile().isEmpty());
  }
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith("Lo spazio su HD potrebbe essere insufficiente!"));
  EXPECT_EQ(filesIn(), filesBefore);
  EXPECT_TRUE(file->ContentInFile());

  Pieces pieces;
  const QString out = file->GetDataFile();
  ASSERT_FALSE(out.isEmpty());
  EXPECT_GE(pieces.seen.size(), 3u);
  EXPECT_LE(pieces.largestStep(), Piece);
  EXPECT_TRUE(carriedBytes(out) == bytes);
  EXPECT_EQ(file->ExternalPath(), out);
}

// A hypertext cut short (a copy broken off, a disk that filled up): at every
// cut point either it does not open, or the carried file it no longer holds
// is reported as missing from the damaged file the author opened, never as a
// full disk naming a temporary file; nothing is left in the temporary folder.
TEST(CarriedFiles, AHypertextCutShortSaysItIsDamaged) {
  QTemporaryDir dir;
  const QByteArray bytes = pattern(2 * Piece + 9);
  const QString whole = dir.filePath("intero.aeh");
  savedWithCarriedFile(dir, whole, bytes);
  const QByteArray saved = carriedBytes(whole);
  const qint64 size = saved.size();
  int reported = 0;
  // The last cut is made after the file was opened.
  for (const qint64 cut : {size - 1, size - 9, size - bytes.size() / 2, size - bytes.size() + 1, size / 2, size / 4,
                           qint64{-1}}) {
    SCOPED_TRACE(cut);
    const QString path = dir.filePath(QStringLiteral("troncato.aeh"));
    QFile::remove(path);
    ASSERT_TRUE(fixtures::writeBytes(path, cut < 0 ? saved : saved.left(cut)));
    testing_support::MessageScript script;
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    const bool opened = aeh::LoadFromFile(doc, path);
    if (cut < 0) {
      ASSERT_TRUE(opened);
      QFile file(path);
      ASSERT_TRUE(file.resize(size - 100));
    }
    TAEHoggetto* file = opened ? aeh::ObjectAt(doc, FileKind, 0) : nullptr;
    if (file && !file->IsDeleted()) {
      const QString folder = aeh::TempFolder(doc);
      const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
      const QString out = file->GetDataFile();
      if (out.isEmpty()) {
        ASSERT_EQ(script.boxes().size(), 1u);
        EXPECT_EQ(script.boxes()[0].text,
                  QStringLiteral("Il file %1 è danneggiato: non contiene i dati di \"filmato.bin\".").arg(path));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        // Asked for again (the next paint, the export): told once.
        EXPECT_TRUE(file->GetDataFile().isEmpty());
        EXPECT_EQ(script.boxes().size(), 1u);
        ++reported;
      } else {
        EXPECT_TRUE(carriedBytes(out) == bytes);
      }
    }
    for (const platform::MessageBoxRequest& box : script.boxes())
      EXPECT_FALSE(box.text.contains(QStringLiteral("spazio su HD"))) << box.text.toStdString();
  }
  EXPECT_GE(reported, 2);
}

// A file added to a document is copied in in pieces; stopped half-way, the
// user is told, no object is made and nothing is left in the temporary
// folder.
TEST(CarriedFiles, AnAddedFileIsCopiedInInPieces) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QByteArray bytes = pattern(2 * Piece + 9);
  const QString source = dir.filePath("video.bin");
  ASSERT_TRUE(fixtures::writeBytes(source, bytes));
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  const QString folder = aeh::TempFolder(doc);
  const auto filesIn = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden); };
  const QStringList filesBefore = filesIn();

  {
    Pieces pieces;
    pieces.stopAt = 2;
    EXPECT_EQ(aeh::AddFileObject(doc, source), nullptr);
  }
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith("Lo spazio su HD potrebbe essere insufficiente!"));
  EXPECT_EQ(filesIn(), filesBefore);
  EXPECT_EQ(aeh::LiveCount(doc, FileKind), 0);

  Pieces pieces;
  TAEHoggetto* file = aeh::AddFileObject(doc, source);
  ASSERT_NE(file, nullptr);
  EXPECT_GE(pieces.seen.size(), 3u);
  EXPECT_LE(pieces.largestStep(), Piece);
  EXPECT_TRUE(carriedBytes(file->ExternalPath()) == bytes);
}

// A carried file that cannot be copied whole into the copy format counts as
// none: the copy says size 0, holds none of its bytes, and reads back.
TEST(CarriedFiles, ACopyFormatBlockThatFailsHalfWayCountsAsNone) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("copia.aeh");
  savedWithCarriedFile(dir, path, pattern(2 * Piece + 9));
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  ASSERT_TRUE(aeh::LoadFromFile(doc, path));
  TAEHoggetto* file = aeh::ObjectAt(doc, FileKind, 0);
  file->SetAttribute("autore", "io");

  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  {
    Pieces pieces;
    pieces.stopAt = 2;
    file->SaveToStream(stream);
  }
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_LT(stream.size(), Piece);
  stream.seek(0);
  TAEHoggetto copy;
  ASSERT_TRUE(copy.LoadFromStream(stream));
  EXPECT_FALSE(copy.HasContent());
  EXPECT_EQ(copy.GetAttribute("autore"), "io");
  EXPECT_TRUE(stream.atEnd());
}
