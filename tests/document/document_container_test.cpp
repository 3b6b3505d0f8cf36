// The document container: new documents, settings, styles, temporary files.

#include "document/document_container.h"
#include "document/page_object.h"
#include "foundation/letter_digest.h"
#include "platform/process.h"
#include "document_fakes.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

} // namespace

// Drives a TAEHset document through its public calls and reads back records, names and content
// bytes: starting state, settings, style names, page keys, the temporary folder, frame sets and
// links. Objects come from fixtures::add, which gives back a pointer the test can inspect while
// the document lives. Two built-in styles take slots 0 and 1 of the style list, so the first style
// a test adds stands in slot 2, and several expectations count on that. Documents are not shared
// between tests, but the default locale belongs to the whole process and has to be put back after
// a change.
TEST(DocumentContainer, AFreshDocument) {
  TAEHset doc;
  EXPECT_EQ(doc.LiveCount(StyleKind), 2);
  EXPECT_EQ(doc.ObjectAt(StyleKind, 0)->GetName(), "[nessuno stile]");
  EXPECT_EQ(doc.ObjectAt(StyleKind, 1)->GetName(), "[nessuno stile tabella]");
  EXPECT_EQ(doc.ObjectAt(StyleKind, 1)->Record().i16(rec::style::LeftMargin), 0);
  EXPECT_EQ(doc.ObjectAt(StyleKind, 0)->Record().i16(rec::style::LeftMargin), 10);
  EXPECT_EQ(doc.SettingsObject()->GetSetting("index"), "index.htm");
  EXPECT_EQ(doc.SettingsObject()->GetSetting("cart"), "js.js");
  EXPECT_EQ(doc.Header().str(hdr::Title, 79), "Senza titolo");
  EXPECT_EQ(doc.Version(), 2);
  EXPECT_EQ(doc.SaveCounter(), 2);
  EXPECT_EQ(doc.Header().i32(hdr::DefaultHeader), -1);
  EXPECT_EQ(doc.Header().u16(hdr::Language), 1033);
  EXPECT_EQ(doc.Header().str(hdr::Font2, 39), "Arial");
  // The tag is read as four raw bytes from the very start of the header; the explicit length is
  // needed because no terminator is expected after them.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(doc.Header().data()), 4), "QORV");
  // Filling in the defaults must not count as a change, or a document nobody has touched would
  // look edited.
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(doc.GetFontCharSet(), 1);
  // With no password set the answer is "." and not an empty text; in the EditPasswordDigest test
  // the empty text appears once the header's version is 1.
  EXPECT_EQ(doc.EditPasswordDigest(), ".");
}

// Each locale is set before its document is built, so the expectation holds whether the character
// set is picked at construction or at the call.
TEST(DocumentContainer, CharacterSetFollowsTheUsersLanguage) {
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  {
    TAEHset doc;
    EXPECT_EQ(doc.GetCharSet(), "iso-8859-1");
  }
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  {
    TAEHset doc;
    EXPECT_EQ(doc.GetCharSet(), "windows-1251");
  }
  // The default locale is process-wide: left on Russian, it would reach the tests that run after
  // this one.
  QLocale::setDefault(QLocale::c());
}

TEST(DocumentContainer, LongExportPrefixLivesInTheSettings) {
  TAEHset doc;
  doc.SetExpPrefix("Prefisso_Lungo_Venti");
  // The header field takes 16 characters, so the 20 of "Prefisso_Lungo_Venti" are cut after the
  // "V"; the whole text survives in the "extendedprefix" setting.
  EXPECT_EQ(doc.Header().str(hdr::ExportPrefix, 16), "Prefisso_Lungo_V");
  EXPECT_EQ(doc.SettingsObject()->GetSetting("extendedprefix"), "Prefisso_Lungo_Venti");
  // Both stored forms keep their capitals; the lower case comes from the getter.
  EXPECT_EQ(doc.GetExpPrefix(), "prefisso_lungo_venti");
  // A short prefix would fit the header field, yet the setting must be rewritten as well: a long
  // value left from before would disagree with the new prefix.
  doc.SetExpPrefix("Corto");
  EXPECT_EQ(doc.SettingsObject()->GetSetting("extendedprefix"), "Corto");
  EXPECT_EQ(doc.GetExpPrefix(), "corto");
}

TEST(DocumentContainer, MarginAndCharsetSettings) {
  TAEHset doc;
  // -1 is the answer while no margin has been set; once set, the number is kept as decimal text in
  // the settings.
  EXPECT_EQ(doc.GlobalMargin(), -1);
  doc.SetGlobalMargin(12);
  EXPECT_EQ(doc.SettingsObject()->GetSetting("GlobalMargin"), "12");
  doc.SetFontCharSet(204);
  EXPECT_EQ(doc.GetFontCharSet(), 204);
  // The code page follows the font character set: 204 gives 1251.
  EXPECT_EQ(doc.CodePage(), 1251);
  doc.SetCharSet("");
  EXPECT_EQ(doc.SettingsObject()->GetSetting("charset"), "");
}

TEST(DocumentContainer, EditPasswordDigest) {
  TAEHset doc;
  doc.Header().setU8(hdr::ReadOnly, 1);
  doc.Header().setStr(hdr::EditPassword, 16, "segreto");
  // For a password kept in the header, the digest is a slice of its MD5 letters: the first two are
  // dropped and up to 14 are taken from there.
  EXPECT_EQ(doc.EditPasswordDigest(), Md5Letters("segreto", 16).substr(2, 14));
  // The marker in the password field sends the lookup to the "NewPHa_h" setting, whose 14 letters
  // come back as they are, with no hashing.
  doc.Header().setStr(hdr::EditPassword, 16, EditPasswordMarker);
  doc.SettingsObject()->SetSetting("NewPHa_h", "ABCDEFGHIJKLMN");
  EXPECT_EQ(doc.EditPasswordDigest(), "ABCDEFGHIJKLMN");
  // The marker and the setting are still in place here; the version alone turns the answer into an
  // empty text.
  doc.Header().setI16(hdr::Version, 1);
  EXPECT_EQ(doc.EditPasswordDigest(), "");
}

TEST(DocumentContainer, UniqueNamesAndStyles) {
  TAEHset doc;
  fixtures::add(doc, TOggettiHel::stileParagrafo, "Titolo");
  fixtures::add(doc, TOggettiHel::stileParagrafo, "Titolo 1");
  // "Titolo" and "Titolo 1" are both taken, so 2 is the first free number. A name that is free,
  // like "Nuovo", comes back unchanged.
  EXPECT_EQ(doc.UniqueName("Titolo", StyleKind), "Titolo 2");
  EXPECT_EQ(doc.UniqueName("Nuovo", StyleKind), "Nuovo");
  // No style has this name, and it is still altered: a wish that starts with the \xA7 character
  // gets "AA" put in front.
  EXPECT_EQ(doc.UniqueParaStyleName("\xA7 Personalizzato / +"), "AA\xA7 Personalizzato / +");
  EXPECT_EQ(doc.ParaStyleIndex("titolo"), 2);
  EXPECT_TRUE(doc.ParaStyleExists("TITOLO 1"));
  EXPECT_EQ(doc.FindParaStyle("nessuno"), nullptr);

  fixtures::add(doc, TOggettiHel::stileParagrafo, "titolo");  // same name in a higher slot
  // The lower slot keeps its name. "titolo" in slot 4 clashes with "Titolo" in slot 2 when case is
  // ignored, "titolo 1" clashes with slot 3 in the same way, and so the style becomes "titolo 2".
  doc.MakeParaStyleNamesUnique();
  EXPECT_EQ(doc.ObjectAt(StyleKind, 4)->GetName(), "titolo 2");
  const auto& names = doc.ParaStyleNames();
  // Two built-in styles and the three added so far; the renamed one must be listed as well.
  ASSERT_EQ(names.size(), 5u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return QString::fromLatin1(a.c_str()).compare(QString::fromLatin1(b.c_str()), Qt::CaseInsensitive) < 0;
  }));

  TAEHoggetto* copy = fixtures::add(doc, TOggettiHel::stileParagrafo, "Copia");
  // One changed attribute byte is enough to give this style a look of its own, so that the search
  // by attributes can find no other.
  copy->Record().setU8(rec::style::Attributes + 3, 99);
  EXPECT_EQ(doc.FindParaStyleByAttributes(*copy), copy);
  // Equal attributes: the first live style wins (the default style has the same look).
  EXPECT_EQ(doc.FindParaStyleByAttributes(*doc.ObjectAt(StyleKind, 2)), doc.ObjectAt(StyleKind, 0));
}

// A style's name holds 32 characters: a free name made for a long one is cut
// to leave room for its number, or the style would take the very name it
// was to differ from.
TEST(DocumentContainer, AUniqueNameFitsTheNameField) {
  TAEHset doc;
  const std::string full = "Nota a pie di pagina per le cita";  // 32 characters
  ASSERT_EQ(fixtures::add(doc, TOggettiHel::stileParagrafo, full)->GetName(), full);
  // Each row pairs a wish with the expected name. A numbered name keeps 30 characters and adds "
  // 1", which makes 32. The third row clashes although its case differs, and keeps the spelling of
  // the wish. The last is cut to 32 characters, is free in that form and needs no number.
  const std::pair<std::string, std::string> rows[] = {
      {full, "Nota a pie di pagina per le ci 1"},
      {full + "zioni lunghe", "Nota a pie di pagina per le ci 1"},
      {"nota a pie di pagina per le CITAZIONI", "nota a pie di pagina per le CI 1"},
      {"Nota a pie di pagina per le note lunghe", "Nota a pie di pagina per le note"},
  };
  for (const auto& [wished, unique] : rows) EXPECT_EQ(doc.UniqueParaStyleName(wished), unique) << wished;
  // Two styles of one long name: the second gets a name of its own.
  TAEHoggetto* twin = fixtures::add(doc, TOggettiHel::stileParagrafo, full);
  // The twin stands in the higher slot, so it is the one renamed; the lookup that follows must
  // already know it by its new name.
  doc.MakeParaStyleNamesUnique();
  EXPECT_EQ(twin->GetName(), "Nota a pie di pagina per le ci 1");
  EXPECT_EQ(doc.FindParaStyle(twin->GetName()), twin);
  // " 1" now belongs to the twin, so the next wish for the same text moves on to " 2".
  EXPECT_EQ(doc.UniqueParaStyleName(full), "Nota a pie di pagina per le ci 2");
}

TEST(DocumentContainer, ReplaceParaStyleRenumbersThePages) {
  TAEHset doc;
  TAEHoggetto* style = fixtures::add(doc, TOggettiHel::stileParagrafo, "Vecchio");
  TAEHoggetto* page = fixtures::add(doc, TOggettiHel::testoHtml);
  // The content ends with a zero byte. The explicit length of 33 leaves out the literal's own
  // terminator, so that byte is appended by hand.
  page->SetContent(QByteArray("<Z S2 L1 >uno<Z S0 >due<Z S2 >tre", 33) + QByteArray(1, '\0'));
  // Zeroed so that the later match with the save counter can come from the replacement alone.
  page->SetStamp(0);
  // Two requests that must change nothing: a style replaced by itself, and a replacement slot, 9,
  // that holds no style.
  EXPECT_EQ(doc.ReplaceParaStyle(2, 2), 0);
  EXPECT_EQ(doc.ReplaceParaStyle(2, 9), 0);
  // Both "S2" tags become "S0" and the result is still 1, so it does not count tags. The "L1"
  // beside the first tag and the tag that was "S0" already stay as they are.
  EXPECT_EQ(doc.ReplaceParaStyle(2, 0), 1);
  EXPECT_EQ(page->ContentBytes(), QByteArray("<Z S0 L1 >uno<Z S0 >due<Z S0 >tre", 33) + QByteArray(1, '\0'));
  EXPECT_EQ(page->GetStamp(), doc.SaveCounter());
  EXPECT_TRUE(style->IsDeleted());
  EXPECT_EQ(doc.ReplaceParaStyle(0, 2), 0);  // by a deleted style: nothing
}

TEST(DocumentContainer, PagesByKeyAndFrameMaps) {
  TAEHset doc;
  auto* page = static_cast<TAEHtesto*>(fixtures::add(doc, TOggettiHel::testoHtml));
  QByteArray block;
  // Two 32-bit numbers, lowest byte first. The second is the length of the key, 6 for "pag.ht";
  // the first covers that length field and the key together, 4 + 6 = 10. What follows is outside
  // the leading part.
  const char lead[] = {10, 0, 0, 0, 6, 0, 0, 0};
  block.append(lead, 8).append("pag.ht").append("=\"x\"");
  page->SetAttrBlock(block);
  EXPECT_EQ(doc.FindPageByKey("PAG.HT"), page);
  EXPECT_EQ(doc.FindPageByKey("altra"), nullptr);

  // A leading part whose length runs past the block holds no key (and the
  // length is weighed without overflowing).
  auto* broken = static_cast<TAEHtesto*>(fixtures::add(doc, TOggettiHel::testoHtml));
  // The first number is 0x7FFFFFFD, or 2147483645: adding even 4 to it passes the largest signed
  // 32-bit value. The key length, 5, fits "altra", so the outer length alone makes the block
  // unusable.
  const char hugeLead[] = {'\xFD', '\xFF', '\xFF', 0x7F, 5, 0, 0, 0};
  broken->SetAttrBlock(QByteArray(hugeLead, 8).append("altra"));
  EXPECT_EQ(broken->GetPageKey(), "");
  EXPECT_EQ(doc.FindPageByKey("altra"), nullptr);

  TAEHoggetto* map = fixtures::add(doc, TOggettiHel::mappaFrame);
  page->Record().setI32(rec::page::FrameMap, map->Index());
  EXPECT_EQ(doc.FrameMapOfPage(page->Index()), map);
  // Slot 40 holds no frame map, so the page has none; the next check asks for a page that does not
  // exist and expects the same null.
  page->Record().setI32(rec::page::FrameMap, 40);
  EXPECT_EQ(doc.FrameMapOfPage(page->Index()), nullptr);
  EXPECT_EQ(doc.FrameMapOfPage(99), nullptr);

  // The key is read once and kept; a cleared page forgets it with its block.
  EXPECT_EQ(page->GetPageKey(), "pag.ht");
  page->Clear();
  EXPECT_EQ(page->GetPageKey(), "");
}

TEST(DocumentContainer, PrivateTemporaryFolder) {
  QString folder;
  {
    TAEHset doc;
    folder = doc.TempFolder();
    // An empty path has to stop the test: the file names below are built on it and would otherwise
    // land outside a private folder.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_EQ(doc.TempFolder(), folder);

    // The directory part of the wish is dropped, so "../../" cannot lead out of the folder.
    // TempFolder() ends with a separator, which is why the name can be appended directly.
    const QString first = doc.UniqueTempFileName("../../foto.gif");
    EXPECT_EQ(first, folder + "foto.gif");
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // "foto.gif" now exists on disk, so a name is made up: "re", six hex digits and the extension
    // of the wish.
    const QString second = doc.UniqueTempFileName("foto.gif");
    EXPECT_TRUE(QRegularExpression("/re[0-9a-f]{6}\\.gif$").match(second).hasMatch()) << second.toStdString();

    doc.Clear();  // files of the folder go, the folder stays
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFileInfo(folder).isDir());
  }
  // The document has gone out of scope here, and its folder must go with it.
  EXPECT_FALSE(QFileInfo::exists(folder));
}

// A start sweeps the temporary folders that documents of a process that no
// longer runs left behind, and nothing else: not a live process's folder, not
// a look-alike name, not a link or a file named like one.
TEST(DocumentContainer, LeftTemporaryFoldersOfEndedProcessesAreSwept) {
  QTemporaryDir tmp;
  // A process that has ended: its id names no process now.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit leaves the child at once, without running exit handlers or flushing the output buffers
  // it inherited from the test program.
  if (child == 0) ::_exit(0);
  // Until it is waited for, an ended child still holds its process id as a zombie, and its folders
  // could not pass for left behind.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ASSERT_FALSE(platform::processRuns(child));
  const QString dead = QString::number(child);

  QDir dir(tmp.path());
  // Makes a folder, with a file in it unless told otherwise, and returns its path. EXPECT is used
  // because a failing ASSERT returns without a value, which a lambda that returns a QString does
  // not allow.
  auto folder = [&](const QString& name, bool withFile = true) {
    EXPECT_TRUE(dir.mkpath(name));
    if (withFile) {
      QFile f(dir.filePath(name + "/foto.gif"));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    return dir.filePath(name);
  };
  const QString left = folder("quillory-" + dead + "-aB3xYz");
  const QString leftEmpty = folder("quillory-" + dead + "-000000", false);
  // The look-alikes each miss the pattern in one point: five characters at the end instead of six,
  // a tail after them, a capital "Q", process id 0, or another first word.
  const QStringList kept = {
      folder("quillory-" + QString::number(QCoreApplication::applicationPid()) + "-aB3xYz"),  // ours, live
      folder("quillory-" + QString::number(::getppid()) + "-aB3xYz"),                        // another, live
      folder("quillory-" + dead + "-aB3xY"),                                                 // not our name
      folder("quillory-" + dead + "-aB3xYz-copia"),
      folder("Quillory-" + dead + "-aB3xYz"),
      folder("quillory-0-aB3xYz"),
      folder("altro-" + dead + "-aB3xYz"),
  };
  // A link named like ours, to a folder that is not ours.
  const QString target = folder("non nostra");
  const QString link = dir.filePath("quillory-" + dead + "-linkXY");
  ASSERT_TRUE(QFile::link(target, link));
  // A file named like ours.
  const QString file = dir.filePath("quillory-" + dead + "-fileXY");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }

  QStringList swept = SweepStaleTempFolders(tmp.path());
  // Both lists are sorted before the comparison, so the order in which the sweep meets the folders
  // does not matter.
  swept.sort();
  QStringList expected{left, leftEmpty};
  expected.sort();
  EXPECT_EQ(swept, expected);
  EXPECT_FALSE(QFileInfo::exists(left));
  EXPECT_FALSE(QFileInfo::exists(leftEmpty));
  // Looking for the file inside shows that the contents were left alone too, not just the folder.
  for (const QString& k : kept) EXPECT_TRUE(QFileInfo(k + "/foto.gif").exists()) << k.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(target + "/foto.gif"));
  EXPECT_TRUE(QFileInfo(file).isFile());
  EXPECT_TRUE(SweepStaleTempFolders(QString()).isEmpty());
}

TEST(DocumentContainer, TheTemporaryFolderCarriesOurNameAndProcess) {
  TAEHset doc;
  // The trailing separator is chopped off first, because fileName() of a path that ends with one
  // is empty.
  const QString folder = QFileInfo(doc.TempFolder().chopped(1)).fileName();
  const QString expected = "^quillory-" + QString::number(QCoreApplication::applicationPid()) + "-[A-Za-z0-9]{6}$";
  EXPECT_TRUE(QRegularExpression(expected).match(folder).hasMatch()) << folder.toStdString();
  // A live document's folder is never swept.
  EXPECT_TRUE(SweepStaleTempFolders(QDir::tempPath()).isEmpty());
  EXPECT_TRUE(QFileInfo(doc.TempFolder()).isDir());
}

TEST(DocumentContainer, UniqueObjectFileNames) {
  TAEHset doc;
  TAEHoggetto* file = fixtures::add(doc, TOggettiHel::genLink, "dati.zip");
  EXPECT_EQ(file->GetFileName(), "dati.zip");
  // The part after the last backslash is what counts; "nuovo.zip" is free and comes back
  // unchanged.
  EXPECT_EQ(doc.UniqueObjectFileName("c:\\\\altro\\\\nuovo.zip"), "nuovo.zip");
  const std::string renamed = doc.UniqueObjectFileName("DATI.ZIP");
  // "DATI.ZIP" clashes with "dati.zip" when case is ignored. The made-up name is "ed" with six hex
  // digits, and the extension keeps the capitals of the wish.
  EXPECT_TRUE(QRegularExpression("^ed[0-9a-f]{6}\\.ZIP$").match(QString::fromStdString(renamed)).hasMatch())
      << renamed;
}

TEST(DocumentContainer, ClearAndNewFireTheirEventsAndEmptyTheLists) {
  TAEHset doc;
  int before = 0, after = 0;
  // The handlers are set after construction, so the counts cover the explicit New() call alone.
  doc.OnBeforeNew = [&](TAEHset*) { ++before; };
  doc.OnAfterNew = [&](TAEHset*) { ++after; };
  fixtures::add(doc, TOggettiHel::testoHtml);
  doc.New();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(doc.KindCount(0), 0);
  // New() empties the lists and then puts the two built-in styles back.
  EXPECT_EQ(doc.LiveCount(StyleKind), 2);
  EXPECT_FALSE(doc.Modified());
}

TEST(DocumentContainer, AFrameSetThatGoesFirstLeavesTheRegistry) {
  TAEHset doc;
  // Held by pointer so that the test decides when this set goes; the document and the second set
  // both outlive it.
  auto first = std::make_unique<fakes::DocFrameSet>(&doc);
  fakes::DocFrameSet second(&doc);
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(second.index, 1);
  EXPECT_EQ(first->RegisteredWith(), &doc);

  // Nothing but its destructor takes it out: the document then asks only the
  // one left (freed memory would be read here under AddressSanitizer).
  first.reset();
  // The slot is nulled and not removed: the registry keeps its size of 2, so the second set's
  // index of 1 stays right.
  EXPECT_EQ(doc.FrameSetAt(0), nullptr);
  EXPECT_EQ(doc.FrameSets().size(), 2u);
  doc.Clear();
  EXPECT_EQ(doc.FindFrameInOtherSets(QStringLiteral("menu"), nullptr), nullptr);
  EXPECT_EQ(second.calls, std::vector<std::string>{"close"});
  EXPECT_EQ(second.searches, 1);

  // Registered with another document, it leaves the first one's registry.
  TAEHset other;
  // The new registry starts at 0 again, and the old slot is nulled so that two documents do not
  // both hold the set.
  EXPECT_EQ(other.RegisterFrameSet(&second), 0);
  EXPECT_EQ(doc.FrameSetAt(1), nullptr);
  EXPECT_EQ(second.RegisteredWith(), &other);
}

TEST(DocumentContainer, ADocumentThatGoesFirstLetsGoOfItsFrameSets) {
  fakes::DocFrameSet frameSet;
  {
    auto doc = std::make_unique<TAEHset>();
    doc->RegisterFrameSet(&frameSet);
    doc.reset();
  }
  // The frame set outlives the document, so its pointer must have been cleared, or its destructor
  // would use freed memory.
  EXPECT_EQ(frameSet.RegisteredWith(), nullptr);
  // Its destructor then reaches no document.
}

TEST(DocumentContainer, AutoImportLinksAreResolvedToThePagesTheyName) {
  TAEHset doc;
  auto* target = static_cast<TAEHtesto*>(fixtures::add(doc, TOggettiHel::testoHtml, "Capitolo 2"));
  QByteArray block;
  const char lead[] = {12, 0, 0, 0, 8, 0, 0, 0};
  block.append(lead, 8).append("cap2.htm");
  target->SetAttrBlock(block);

  TAEHoggetto* autoLink = fixtures::add(doc, TOggettiHel::speclink);
  autoLink->SetSubtype(6);
  autoLink->SetContent("CAP2.HTM");
  TAEHoggetto* instance = fixtures::add(doc, TOggettiHel::immagineNew);
  // Two references 16 bytes apart in the zones: the first names the link to be resolved, the
  // second a slot with nothing in it, which must end as -1.
  instance->Record().setI32(rec::instance::Zones, autoLink->GetRef());
  instance->Record().setI32(rec::instance::Zones + 16, MakeRef(1, 77));  // nothing there

  TAEHoggetto* page = fixtures::add(doc, TOggettiHel::testoHtml, "Indice");
  // Page text writes a reference as eight lower-case hex digits, padded with zeros on the left;
  // the unsigned cast keeps the value to 32 bits.
  auto hex = [](ObjectRef r) { return QByteArray::number(static_cast<quint32>(r), 16).rightJustified(8, '0'); };
  page->SetContent("<Z S0 ><$" + hex(autoLink->GetRef()) + ">vai<$ffffffff> <$" + hex(instance->GetRef()) + ">" +
                   QByteArray(1, '\0'));
  TAEHoggetto* empty = fixtures::add(doc, TOggettiHel::testoHtml, "Vuota");
  empty->DropContent();

  doc.ResolveAutoImportLinks();
  EXPECT_TRUE(page->ContentBytes().startsWith("<Z S0 ><$" + hex(target->GetRef()) + ">vai"));
  EXPECT_EQ(instance->Record().i32(rec::instance::Zones), target->GetRef());
  EXPECT_EQ(instance->Record().i32(rec::instance::Zones + 16), -1);
  // A page whose content was dropped reads back as one bare tag and the closing zero byte.
  EXPECT_EQ(empty->ContentBytes(), QByteArray("<Z S0 >", 7) + QByteArray(1, '\0'));
}

// Names, keys, settings and attributes that differ only in the case of "i"
// match as they do anywhere else, also when the process runs under a Turkish
// locale (where the C library pairs neither "i" with "I" nor "I" with "i").
// Text of the document folds in its code page: "É" matches "é" as well.
TEST(DocumentContainer, CaseInsensitiveNamesMatchUnderATurkishLocale) {
  testing_support::ProcessLocale turkish("tr_TR.UTF-8");
  if (!turkish.active()) GTEST_SKIP() << "the tr_TR.UTF-8 locale is not installed (tools/setup generates it)";
  TAEHset doc;
  TAEHoggetto* style = fixtures::add(doc, TOggettiHel::stileParagrafo, "Titolo Indice \xC9");
  EXPECT_EQ(doc.ParaStyleIndex("TITOLO INDICE \xE9"), style->Index());
  EXPECT_TRUE(doc.ObjectNameExists("titolo indice \xC9", StyleKind));
  EXPECT_EQ(doc.UniqueParaStyleName("TITOLO INDICE \xC9"), "TITOLO INDICE \xC9 1");

  auto* page = static_cast<TAEHtesto*>(fixtures::add(doc, TOggettiHel::testoHtml));
  QByteArray block;
  const char lead[] = {13, 0, 0, 0, 9, 0, 0, 0};
  block.append(lead, 8).append("index.htm");
  page->SetAttrBlock(block);
  EXPECT_EQ(doc.FindPageByKey("INDEX.HTM"), page);

  fixtures::add(doc, TOggettiHel::genLink, "indice.zip");
  // The made-up name cannot be foretold, so the test asks just that the taken name is not handed
  // out again.
  EXPECT_NE(doc.UniqueObjectFileName("INDICE.ZIP"), "INDICE.ZIP");

  EXPECT_EQ(doc.SettingsObject()->GetSetting("INDEX"), "index.htm");
  ASSERT_TRUE(page->SetAttribute("Titolo", "primo"));
  EXPECT_EQ(page->GetAttribute("TITOLO"), "primo");
  // Written under another spelling, the attribute must be overwritten; reading it under a third
  // spelling gives the new value.
  ASSERT_TRUE(page->SetAttribute("TITOLO", "secondo"));
  EXPECT_EQ(page->GetAttribute("titolo"), "secondo");
}
