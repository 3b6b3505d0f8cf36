// The converter base: the export folder, the prefix, new import pages, the
// one resolver of markup references, progress with cancelling, and files
// written whole or not at all.

#include "converter_fixtures.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

TEST(ConverterBase, ExportPathIsStoredWithItsSlashAndItsFolderMade) {
  QTemporaryDir root;
  TAEHtoTxt conv;
  const QString before = conv.ExportPath();
  EXPECT_TRUE(before.endsWith(QLatin1Char('/')));
  EXPECT_FALSE(before.startsWith(QStringLiteral("C:")));
  EXPECT_EQ(conv.ExportFileName, before + QStringLiteral("temp"));

  conv.SetExportPath(QString());
  EXPECT_EQ(conv.ExportPath(), before);

  const QString folder = root.filePath(QStringLiteral("a/b"));
  conv.SetExportPath(folder);
  EXPECT_EQ(conv.ExportPath(), folder + QLatin1Char('/'));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(conv.ExportFileName, before + QStringLiteral("temp"));  // not changed

  conv.SetExportPath(QStringLiteral("/"));
  EXPECT_EQ(conv.ExportPath(), QStringLiteral("/"));
}

TEST(ConverterBase, PrefixComesFromTheCacheElseTheDocument) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::SetExpPrefix(doc, "doc_");
  TAEHtoTxt conv;
  conv.LinkedAEHset = &doc;
  conv.FPrefixCache = "mine_";
  EXPECT_EQ(conv.GetExpPrefix(), "mine_");
  conv.FPrefixCache.clear();
  EXPECT_EQ(conv.GetExpPrefix(), "doc_");

  // The files named with it are linked to: a prefix from a file name, an
  // older document or the cache never turns a link into a fragment, an
  // escape, a scheme, a folder or a hidden file.
  conv.FPrefixCache = ".Sito#1 %20:a/b";
  EXPECT_EQ(conv.GetExpPrefix(), "_Sito_1__20_a_b");
}

TEST(ConverterBase, ImportPagesTakeIndexZeroThenTheFirstFreeSlot) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoTxt conv;
  conv.LinkedAEHset = &doc;
  TAEHoggetto* picture = addObject(doc, TOggettiHel::immagine);
  conv.FNewPageBackImage = picture;
  conv.FNewPageBackColor = 0x123456;
  ASSERT_EQ(aeh::KindCount(doc, PageKind), 0);
  TAEHtesto* first = conv.NewImportPage();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Index(), 0);
  EXPECT_EQ(first->Kind(), TOggettiHel::testoHtml);
  EXPECT_EQ(first->Record().i32(rec::page::BackgroundPicture), picture->Index());
  // A page appended at the end changes the document too.
  aeh::SetModified(doc, false);
  TAEHtesto* next = conv.NewImportPage();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Index(), 1);
  EXPECT_TRUE(aeh::Modified(doc));
  EXPECT_EQ(next->Record().i32(rec::page::BackgroundColor), 0x123456);
  EXPECT_EQ(next->Record().i32(rec::page::BackgroundPicture), picture->Index());

  // A deleted page's slot is taken again.
  auto gone = aeh::FreeSlot(doc, *aeh::ObjectAt(doc, PageKind, 0));
  conv.FNewPageBackImage = nullptr;
  TAEHtesto* again = conv.NewImportPage();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Index(), 0);
  EXPECT_EQ(again->Record().i32(rec::page::BackgroundPicture), -1);
  // So is the slot of a page made deleted.
  next->ResetRecord();
  TAEHtesto* reused = conv.NewImportPage();
  ASSERT_NE(reused, nullptr);
  EXPECT_EQ(reused->Index(), 1);
  EXPECT_EQ(aeh::KindCount(doc, PageKind), 2);
  // Without a document no page is made.
  TAEHtoTxt unlinked;
  EXPECT_EQ(unlinked.NewImportPage(), nullptr);
}

TEST(ConverterBase, ReferencesResolveThroughDocumentPageAndViewsAndDanglingOnesToNothing) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoTxt conv;
  conv.LinkedAEHset = &doc;
  TAEHoggetto* link = addObject(doc, TOggettiHel::internetLink);
  TAEHoggetto* table = addTable(doc, 1, 1);
  EXPECT_EQ(conv.ResolveRef(link->GetRef()), link);

  // Page-local links through the page; embedded objects through the view lookup.
  TAEHoggetto* page = addPage(doc, "<Z S0 >x");
  std::unique_ptr<TAEHtesto> instance = page->NewTesto(0, nullptr, nullptr);
  auto local = std::make_unique<TAEHoggetto>();
  local->SetKind(TOggettiHel::internetLink);
  local->SetDocument(&doc);
  local->Clear();
  local->InitDefaults();
  TAEHoggetto* localObject = local.get();
  const ObjectRef localRef = instance->AddLocalObject(std::move(local));
  conv.FPage = instance.get();
  EXPECT_EQ(conv.ResolveRef(localRef), localObject);
  conv.FViewIndex = [table](int index) { return index == 3 ? table : nullptr; };
  EXPECT_EQ(conv.ResolveRef(MakeRef(EmbeddedKindByte, 3)), table);

  const struct {
    const char* what;
    ObjectRef ref;
  } dangling[] = {
      {"no reference", NoRef},
      {"a slot past the list", MakeRef(KindOrdinal(TOggettiHel::internetLink), 4000)},
      {"a kind without objects", MakeRef(25, 0)},
      {"a local index the page lacks", MakeRef(LocalKindByte, 77)},
      {"a view index nobody shows", MakeRef(EmbeddedKindByte, 4)},
  };
  for (const auto& row : dangling) EXPECT_EQ(conv.ResolveRef(row.ref), nullptr) << row.what;

  conv.FPage = nullptr;
  conv.FViewIndex = nullptr;
  EXPECT_EQ(conv.ResolveRef(localRef), nullptr) << "no page";
  EXPECT_EQ(conv.ResolveRef(MakeRef(EmbeddedKindByte, 3)), nullptr) << "no view lookup";

  const ObjectRef linkRef = link->GetRef();
  link->ResetRecord();  // deleted
  EXPECT_EQ(conv.ResolveRef(linkRef), nullptr) << "a deleted object";
}

TEST(ConverterBase, ACancelledExportLeavesThePreviousFileAndAFailedOneIsReported) {
  QTemporaryDir root;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  plainStyleZero(doc);
  const int a = addPage(doc, "<Z S0 >one")->Index();
  const int b = addPage(doc, "<Z S0 >two")->Index();
  TAEHtoTxt conv;
  CannedAnswers port;
  conv.Questions = &port;
  conv.LinkedAEHset = &doc;
  conv.ExportFileName = root.filePath(QStringLiteral("out.txt"));
  writeFile(conv.ExportFileName, "before");

  std::vector<std::vector<int>> calls;
  conv.OnExpProgress = [&](TAEHconv* sender, int pag, int tot, int phase) {
    EXPECT_EQ(sender, &conv);
    calls.push_back({pag, tot, phase});
    if (pag == 0) sender->RequestCancel();
  };
  EXPECT_FALSE(conv.ExportPages({a, b}));
  EXPECT_EQ(calls, (std::vector<std::vector<int>>{{0, 2, 1}}));
  EXPECT_EQ(fileBytes(conv.ExportFileName), QByteArray("before"));
  EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});

  // The next run is not cancelled by the last one's request.
  calls.clear();
  conv.OnExpProgress = [&](TAEHconv*, int pag, int tot, int phase) { calls.push_back({pag, tot, phase}); };
  EXPECT_TRUE(conv.ExportPages({a, b}));
  EXPECT_EQ(calls, (std::vector<std::vector<int>>{{0, 2, 1}, {1, 2, 1}}));
  EXPECT_TRUE(port.reported.isEmpty());
  // The finished file stands alone under its name, readable by all (a
  // published site is read by the web server).
  EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
  EXPECT_TRUE(QFileInfo(conv.ExportFileName).permissions().testFlag(QFileDevice::ReadOther));

  // A target that cannot be written: reported, nothing else changes.
  conv.ExportFileName = root.filePath(QStringLiteral("out.txt/inside"));
  EXPECT_FALSE(conv.ExportPages({a}));
  ASSERT_EQ(port.reported.size(), 1);
  EXPECT_TRUE(port.reported[0].startsWith(QStringLiteral("Errore nella scrittura file "))) << port.reported[0].toStdString();
  EXPECT_EQ(conv.Errors(), port.reported);
}

} // namespace
