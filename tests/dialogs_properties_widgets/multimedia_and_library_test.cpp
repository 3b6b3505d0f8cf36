// The multimedia dialog and the prototype library: what each sheet writes,
// the GIF and Flash hand-overs, placing a library prototype into the open
// document, the preview copy's name, and the library's prototypes, files,
// groups and its file on disk, the disk and import file lists; the custom
// sheet's previews of the objects its parameters refer to.

#include "dialogs/links/widgets/wrapper_panel.h"
#include "dialogs/properties/widgets/multimedia_dialog.h"
#include "dialogs/properties/widgets/prototype_library_dialog.h"
#include "document/custom_properties.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/multimedia_value.h"
#include "document/prototype_files.h"
#include "document/widgets/object_list_view.h"
#include "document/widgets/ordered_tree.h"
#include "document/undo_list.h"
#include "document/widgets/property_grid.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/media/media_player.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/spin_edit.h"
#include "frame_set_fixtures.h"
#include "media_files.h"
#include "platform/message_box.h"
#include "test_support.h"
#include "window_layout.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace framefx;

std::unique_ptr<TAEHoggetto> newObject(TAEHset& doc, TOggettiHel kind) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(kind);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  return object;
}

// A registered prototype of a type with the given parameter definitions and files.
TAEHoggetto* addPrototype(TAEHset& doc, const std::string& name, int type, const std::vector<TProp>& params,
                          const std::vector<ObjectRef>& files = {}) {
  auto prototype = newObject(doc, TOggettiHel::custom);
  prototype->SetName(name);
  prototype->Record().setU8(4, static_cast<std::uint8_t>(type));
  prototype->SetContent(WritePrototypeFileList(files) + WritePropDefinitions(params));
  return TAEHoggetto::RegisterInSet(std::move(prototype));
}

TAEHoggetto* addFile(TAEHset& doc, const QString& folder, const QString& name, const QByteArray& bytes) {
  QFile file(folder + QLatin1Char('/') + name);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  file.close();
  return aeh::AddFileObject(doc, file.fileName());
}

PropertyDialogHost hostOf(TAEHset& doc, std::function<TAEHoggetto*()> choose) {
  PropertyDialogHost h;
  h.Document = &doc;
  h.Links.Document = &doc;
  h.ChooseTarget = [choose](const LinkTargetRequest&, QWidget*) {
    LinkTargetChoice choice;
    choice.Chosen = choose();
    choice.Ok = choice.Chosen != nullptr;
    return choice;
  };
  h.ChooseImage = [](const ImageRequest&, QWidget*) { return ImageChoice{}; };
  return h;
}

TEST(MultimediaNames, AudioByExtensionAndPreviewCopyNamesNeverLeaveTheFolder) {
  struct Case {
    const char* name;
    bool audio;
  } cases[] = {{"suono.mpa", true}, {"SUONO.WAV", true}, {"x.mid", true}, {"film.avi", false}, {"senza", false}};
  for (const Case& c : cases) EXPECT_EQ(IsAudioFileName(QString::fromLatin1(c.name)), c.audio) << c.name;
  EXPECT_EQ(PreviewCopyName(QStringLiteral("clip.avi")), QStringLiteral("_tmp_clip.avi"));
  // A name stored in a document is only a name: no folder of it is used.
  for (const char* hostile : {"../../evil.wav", "..\\..\\evil.wav", "/etc/evil.wav"}) {
    const QString name = PreviewCopyName(QString::fromLatin1(hostile));
    EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) << hostile;
    EXPECT_TRUE(name.startsWith(QStringLiteral("_tmp_"))) << hostile;
  }
}

class MultimediaDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pages.page("Zero");
    ASSERT_TRUE(folder.isValid());
    media = addFile(pages.doc, folder.path(), QStringLiteral("suono.wav"), QByteArray("RIFF....WAVE"));
    ASSERT_TRUE(media);
  }
  std::unique_ptr<TFmultimedia> dialog(TAEHoggetto* object, int sheet) {
    auto d = std::make_unique<TFmultimedia>(hostOf(pages.doc, [this] { return browse ? browse() : chosen; }));
    d->Oggetto = object;
    d->InitialSheet = sheet;
    d->Library = &library;
    d->FormShow();
    return d;
  }
  PagesDocument pages;
  aeh::DocumentHandle libraryHandle = aeh::MakeDocument();
  TAEHset& library = *libraryHandle;
  QTemporaryDir folder;
  TAEHoggetto* media = nullptr;
  TAEHoggetto* chosen = nullptr;
  // When set, the chooser takes a file from disk into the album, as "Da
  // disco" does, and answers it.
  std::function<TAEHoggetto*()> browse;
  testing_support::MessageScript messages;
};

TEST_F(MultimediaDialogTest, LoopsAndTheMediaFileGoIntoTheRecord) {
  struct Case {
    const char* name;
    int typed;
    bool endless;
    int stored;
  } cases[] = {{"negative count", -5, false, 0}, {"endless whatever is typed", 7, true, -1}, {"three", 3, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = dialog(nullptr, TFmultimedia::MediaSheet);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Inserisci oggetto multimediale"));
    chosen = media;
    d->BnameClick();
    EXPECT_TRUE(d->RBaudio->isChecked());
    EXPECT_FALSE(d->PreviewCopy().isEmpty());
    EXPECT_TRUE(QFileInfo(d->PreviewCopy()).fileName().startsWith(QStringLiteral("_tmp_")));
    d->CInfiniti->setChecked(c.endless);
    d->Eloop->SetValue(c.typed);
    d->RBciclica->setChecked(true);
    d->BOkClick();
    ASSERT_TRUE(d->NewObject);
    const ObjectRecord& r = std::as_const(*d->NewObject).Record();
    EXPECT_EQ(d->NewObject->Subtype(), TFmultimedia::Audio);
    EXPECT_EQ(r.i16(rec::media::Plays), c.stored);
    EXPECT_EQ(r.u8(rec::media::AutoStart), 1);
    EXPECT_EQ(r.i32(rec::media::Object), media->GetRef());
    EXPECT_EQ(r.i32(rec::media::Picture), NoRef);
    const QString copy = d->PreviewCopy();
    d->BAnnullaClick();
    EXPECT_FALSE(QFile::exists(copy));  // the preview copy goes with the dialog
  }
}

// The preview plays a video on a panel of its own under the buttons; a
// sound has no picture to show.
TEST_F(MultimediaDialogTest, TheVideoPreviewShowsItsPicture) {
  TAEHoggetto* video = addFile(pages.doc, folder.path(), QStringLiteral("film.avi"), QByteArray("RIFF....AVI "));
  auto d = dialog(nullptr, TFmultimedia::MediaSheet);
  EXPECT_TRUE(d->PanelMulti->isHidden());
  chosen = video;
  d->BnameClick();
  EXPECT_TRUE(d->RBvideo->isChecked());
  EXPECT_FALSE(d->PanelMulti->isHidden());
  ASSERT_TRUE(d->MediaPlayer1->Display());
  EXPECT_EQ(d->MediaPlayer1->Display()->parentWidget(), d->PanelMulti);
  chosen = media;
  d->BnameClick();
  EXPECT_TRUE(d->RBaudio->isChecked());
  EXPECT_TRUE(d->PanelMulti->isHidden());
  EXPECT_FALSE(d->MediaPlayer1->Display());
  d->BAnnullaClick();
}

// A video chosen shows its first picture under the buttons, waiting to be
// played.
TEST_F(MultimediaDialogTest, TheVideoPreviewShowsItsFirstPicture) {
  QString why;
  if (!LoadedMediaModule(&why)) GTEST_SKIP() << why.toStdString();
  const QString made = folder.filePath(QStringLiteral("fatto.avi"));
  if (const QString error = mediafx::makeVideo(made, 160, 120, 20); !error.isEmpty()) GTEST_SKIP() << error.toStdString();
  QFile madeFile(made);
  ASSERT_TRUE(madeFile.open(QIODevice::ReadOnly));
  TAEHoggetto* video = addFile(pages.doc, folder.path(), QStringLiteral("film.avi"), madeFile.readAll());
  auto d = dialog(nullptr, TFmultimedia::MediaSheet);
  chosen = video;
  d->BnameClick();
  d->show();
  QElapsedTimer clock;
  clock.start();
  while (!d->MediaPlayer1->ShowsPicture() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(d->MediaPlayer1->ShowsPicture());
  EXPECT_EQ(d->MediaPlayer1->mode(), TMyMediaPlayer::Mode::Open);
  d->BAnnullaClick();
}

TEST_F(MultimediaDialogTest, AGifOrAFlashMovieHandsTheInsertionOver) {
  TAEHoggetto* gif = addFile(pages.doc, folder.path(), QStringLiteral("anim.gif"), QByteArray("GIF89a"));
  TAEHoggetto* swf = addFile(pages.doc, folder.path(), QStringLiteral("film.swf"), QByteArray("FWS"));
  for (auto [file, result] : {std::pair{gif, TFmultimedia::InsertPicture}, std::pair{swf, TFmultimedia::InsertFlash}}) {
    auto d = dialog(nullptr, TFmultimedia::MediaSheet);
    chosen = file;
    d->BOkClick();  // no file yet: the chooser runs first
    EXPECT_EQ(d->result(), result);
    EXPECT_FALSE(d->NewObject);
    EXPECT_FALSE(file->IsDeleted());  // chosen from the album, it stays there
  }
  EXPECT_EQ(messages.boxes().size(), 2u);
}

// A file browsed to on disk comes into the album with the choice: it stays
// only when OK places it. A GIF or a Flash movie inserted another way, a file
// chosen again in its place, and a cancel leave no unused file behind.
TEST_F(MultimediaDialogTest, AFileBrowsedToStaysOnlyWhenPlaced) {
  int browsed = 0;
  QString next;
  browse = [&] {
    ++browsed;
    return addFile(pages.doc, folder.path(), next, QByteArray("bytes of ") + next.toLatin1());
  };
  auto liveFile = [&](const QString& name) {
    for (int i = 0; i < aeh::KindCount(pages.doc, KindOrdinal(TOggettiHel::genLink)); ++i) {
      const TAEHoggetto* file = aeh::ObjectAt(pages.doc, KindOrdinal(TOggettiHel::genLink), i);
      if (file && !file->IsDeleted() && QString::fromLatin1(file->GetName().c_str()) == name) return true;
    }
    return false;
  };
  {
    SCOPED_TRACE("handed over");
    for (const char* name : {"anim.gif", "film.swf"}) {
      auto d = dialog(nullptr, TFmultimedia::MediaSheet);
      next = QString::fromLatin1(name);
      d->BnameClick();
      EXPECT_NE(d->result(), QDialog::Accepted);
      EXPECT_FALSE(liveFile(next)) << name;
    }
  }
  {
    SCOPED_TRACE("chosen again, then placed");
    auto d = dialog(nullptr, TFmultimedia::MediaSheet);
    next = QStringLiteral("primo.wav");
    d->BnameClick();
    EXPECT_TRUE(liveFile(next));
    next = QStringLiteral("secondo.wav");
    d->BnameClick();
    EXPECT_FALSE(liveFile(QStringLiteral("primo.wav")));
    d->BOkClick();
    ASSERT_TRUE(d->NewObject);
    EXPECT_TRUE(liveFile(QStringLiteral("secondo.wav")));
    EXPECT_EQ(std::as_const(*d->NewObject).Record().i32(rec::media::Object), d->MediaFile()->GetRef());
  }
  {
    SCOPED_TRACE("an album file in place of one browsed to, then cancelled");
    auto d = dialog(nullptr, TFmultimedia::MediaSheet);
    next = QStringLiteral("terzo.wav");
    d->BnameClick();
    EXPECT_TRUE(liveFile(next));
    browse = nullptr;
    chosen = media;
    d->BnameClick();
    EXPECT_FALSE(liveFile(QStringLiteral("terzo.wav")));
    d->BAnnullaClick();
    EXPECT_FALSE(media->IsDeleted());  // the album's own file stays
  }
  {
    SCOPED_TRACE("cancelled");
    browse = [&] { return addFile(pages.doc, folder.path(), next, QByteArray("quarto")); };
    auto d = dialog(nullptr, TFmultimedia::MediaSheet);
    next = QStringLiteral("quarto.wav");
    d->BnameClick();
    EXPECT_TRUE(liveFile(next));
    d->BAnnullaClick();
    EXPECT_FALSE(liveFile(next));
  }
  EXPECT_EQ(browsed, 5);
  EXPECT_TRUE(liveFile(QStringLiteral("secondo.wav")));
}

TEST_F(MultimediaDialogTest, ExistingObjectLoadsAndCancelChangesNothing) {
  auto d = dialog(nullptr, TFmultimedia::MediaSheet);
  chosen = media;
  d->BnameClick();
  d->RBvideo->setChecked(true);
  d->RGtipoClick();
  d->EditX->SetValue(320);
  d->EditY->SetValue(200);
  d->BOkClick();
  std::unique_ptr<TAEHoggetto> object = std::move(d->NewObject);
  const ObjectRecord before = std::as_const(*object).Record();
  auto e = dialog(object.get(), 0);
  EXPECT_EQ(e->windowTitle(), QStringLiteral("Proprietà oggetto multimediale"));
  EXPECT_TRUE(e->RBvideo->isChecked());
  EXPECT_EQ(e->EditX->Value(), 320);
  EXPECT_EQ(e->MediaFile(), media);
  e->EditX->SetValue(10);
  e->BAnnullaClick();
  EXPECT_TRUE(std::as_const(*object).Record() == before);
}

// A placed component whose prototype no longer resolves shows an empty
// grid; OK takes its size, stores no prototype (-1) and keeps the values it
// holds. (OK did nothing: the dialog could only be cancelled.)
TEST_F(MultimediaDialogTest, OkOnAComponentWhosePrototypeIsGoneStoresNoPrototype) {
  TAEHoggetto* prototype = addPrototype(pages.doc, "Orologio", 2, {TProp{1, "titolo", ""}});
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(TOggettiHel::multiMedia);
  object->SetDocument(&pages.doc);
  object->Clear();
  object->InitDefaults();
  MultimediaValue placed;
  placed.Kind = TFmultimedia::Custom;
  placed.Width = 40;
  placed.Height = 20;
  placed.Object = prototype->GetRef();
  placed.Content = WritePropValues({TProp{1, "titolo", "ora"}});
  ApplyMultimedia(*object, placed);
  prototype->Clear();

  auto d = dialog(object.get(), 0);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TScustom);
  EXPECT_EQ(d->QoPropList1->RowCount(), 0);
  d->EDimX->SetValue(60);
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  const ObjectRecord& r = std::as_const(*object).Record();
  EXPECT_EQ(r.i32(rec::media::Object), -1);
  EXPECT_EQ(r.i16(rec::media::Width), 60);
  EXPECT_EQ(object->ContentBytes(), *placed.Content);
}

// A placed component shows no prototype tree: its values and previews take
// the whole sheet, not the half beside an empty column where the tree was;
// a new component keeps the tree beside them.
TEST_F(MultimediaDialogTest, APlacedComponentsValuesTakeTheRoomOfTheTree) {
  TAEHoggetto* prototype = addPrototype(pages.doc, "Orologio", 2, {TProp{1, "titolo", ""}});
  auto object = newObject(pages.doc, TOggettiHel::multiMedia);
  MultimediaValue placed;
  placed.Kind = TFmultimedia::Custom;
  placed.Object = prototype->GetRef();
  placed.Content = WritePropValues({TProp{1, "titolo", "ora"}});
  ApplyMultimedia(*object, placed);
  for (TAEHoggetto* edited : {object.get(), static_cast<TAEHoggetto*>(nullptr)}) {
    SCOPED_TRACE(edited ? "placed" : "new");
    auto d = dialog(edited, TFmultimedia::CustomSheet);
    window_layout::showDefault(*d);
    const double share = window_layout::widthShare(d->QoPropList1, *d->TScustom);
    if (edited) {
      EXPECT_GT(share, 0.8);
    } else {
      EXPECT_LT(share, 0.6);
    }
  }
}

// The generic sheet has one size and one main object: the snippet panel's,
// which its "X", "Y" and "oggetto fondamentale..." buttons use.
TEST_F(MultimediaDialogTest, TheGenericSheetKeepsTheSnippetPanelsSizeAndMainObject) {
  auto d = dialog(nullptr, TFmultimedia::GenericSheet);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSgen);
  d->WrapperPanel1->SetHtmlText(QStringLiteral("<object>ciao</object>"));
  d->WrapperPanel1->SetSizeX(300);
  d->WrapperPanel1->SetSizeY(40);
  d->WrapperPanel1->SetIsPercent(true);
  d->WrapperPanel1->MainObjectRef = media->GetRef();
  d->BOkClick();
  ASSERT_TRUE(d->NewObject);
  std::unique_ptr<TAEHoggetto> object = std::move(d->NewObject);
  const ObjectRecord& r = std::as_const(*object).Record();
  EXPECT_EQ(object->Subtype(), TFmultimedia::Generic);
  EXPECT_EQ(r.i16(rec::media::Width), 300);
  EXPECT_EQ(r.i16(rec::media::Height), 40);
  EXPECT_EQ(r.u8(rec::media::Percent), 1);
  EXPECT_EQ(r.i32(rec::media::Object), media->GetRef());

  auto e = dialog(object.get(), 0);
  EXPECT_EQ(e->WrapperPanel1->GetSizeX(), 300);
  EXPECT_EQ(e->WrapperPanel1->GetSizeY(), 40);
  EXPECT_TRUE(e->WrapperPanel1->GetIsPercent());
  EXPECT_EQ(e->WrapperPanel1->MainObjectRef, media->GetRef());
  e->WrapperPanel1->SetSizeX(120);
  e->WrapperPanel1->SetIsPercent(false);
  e->WrapperPanel1->MainObjectRef = NoRef;
  e->BOkClick();
  EXPECT_EQ(r.i16(rec::media::Width), 120);
  EXPECT_EQ(r.u8(rec::media::Percent), 0);
  EXPECT_EQ(r.i32(rec::media::Object), NoRef);
}

TEST_F(MultimediaDialogTest, ALibraryPrototypeIsTakenIntoTheDocumentOnceByName) {
  TAEHoggetto* prototype =
      addPrototype(library, "Orologio", 2, {TProp{1, "titolo", ""}, TProp{2, "secondi", ""}});
  ASSERT_TRUE(prototype);
  ObjectRef placed = NoRef;
  for (const char* title : {"primo", "secondo"}) {
    SCOPED_TRACE(title);
    auto d = dialog(nullptr, TFmultimedia::CustomSheet);
    d->ChoosePrototype(prototype);
    EXPECT_FALSE(d->PDimensioni->isHidden());  // resizable
    ASSERT_EQ(d->QoPropList1->RowCount(), 2);
    for (int row = 0; row < d->QoPropList1->RowCount(); ++row)
      if (d->QoPropList1->Prop(row).name == "titolo") d->QoPropList1->Prop(row).value = title;
    d->EDimX->SetValue(40);
    d->BOkClick();
    ASSERT_TRUE(d->NewObject);
    const ObjectRecord& r = std::as_const(*d->NewObject).Record();
    EXPECT_EQ(d->NewObject->Subtype(), TFmultimedia::Custom);
    EXPECT_EQ(r.i16(rec::media::Width), 40);
    const TAEHoggetto* copy = aeh::ObjectByRef(pages.doc, r.i32(rec::media::Object));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), "Orologio");
    if (placed == NoRef) placed = copy->GetRef();
    EXPECT_EQ(copy->GetRef(), placed);  // the second placing reuses the copy
    PropValuePairs values;
    ASSERT_TRUE(ReadPropValues(d->NewObject->ContentBytes(), 0, values));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NE(std::find(values.begin(), values.end(), std::pair<std::string, std::string>{"titolo", title}),
              values.end());
  }
  EXPECT_EQ(aeh::LiveCount(pages.doc, static_cast<int>(TOggettiHel::custom)), 1);

  // OK without a prototype does nothing.
  auto none = dialog(nullptr, TFmultimedia::CustomSheet);
  none->BOkClick();
  EXPECT_FALSE(none->NewObject);
  EXPECT_NE(none->result(), QDialog::Accepted);
}

// OK on the custom sheet with no prototype chosen (the library's own node
// selected, the only one an empty library shows) places nothing and tells
// the author what is missing: a prototype to make first, or one to choose.
TEST_F(MultimediaDialogTest, OkWithoutAPrototypeSaysWhatIsMissing) {
  struct Case {
    const char* name;
    bool addPrototype;
    bool deleteIt;
    const char* told;
  } cases[] = {
      {"empty library", false, false, "La libreria non contiene prototipi"},
      {"only a deleted prototype", true, true, "La libreria non contiene prototipi"},
      {"a prototype not chosen", true, false, "Scegli prima nell'elenco il prototipo da usare."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    aeh::New(library);
    if (c.addPrototype) {
      TAEHoggetto* prototype = addPrototype(library, "Orologio", 1, {});
      ASSERT_TRUE(prototype);
      if (c.deleteIt) prototype->Clear();
    }
    messages.clear();
    auto d = dialog(nullptr, TFmultimedia::CustomSheet);
    ASSERT_GT(d->AEHorderedTree1->topLevelItemCount(), 0);
    d->AEHorderedTree1->setCurrentItem(d->AEHorderedTree1->topLevelItem(0));
    d->AEHorderedTree1Click();
    d->BOkClick();
    EXPECT_FALSE(d->NewObject);
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.boxes()[0].text.startsWith(QString::fromUtf8(c.told))) << messages.boxes()[0].text.toStdString();
  }
}

// The custom sheet opens its tree on the library's prototypes, and so after
// "..." has read the library again: a closed library node showed nothing but
// the library's file, as if it held no prototype.
TEST_F(MultimediaDialogTest, TheLibrarysPrototypesShowInItsTree) {
  aeh::New(library);
  ASSERT_TRUE(addPrototype(library, "Orologio", 1, {}));
  auto d = dialog(nullptr, TFmultimedia::CustomSheet);
  d->OpenLibrary = [] {};
  for (const char* when : {"opened", "after the library"}) {
    SCOPED_TRACE(when);
    ASSERT_EQ(d->AEHorderedTree1->topLevelItemCount(), 1);
    EXPECT_TRUE(d->AEHorderedTree1->topLevelItem(0)->isExpanded());
    ASSERT_EQ(d->AEHorderedTree1->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(d->AEHorderedTree1->topLevelItem(0)->child(0)->text(0), QStringLiteral("Orologio"));
    d->BProtClick();
  }
}

// A value typed with a character the document's code page lacks is stored
// with "?" in its place, and the author is told so.
TEST_F(MultimediaDialogTest, AValueLosingCharactersToTheCodePageIsTold) {
  TAEHoggetto* prototype = addPrototype(library, "Prezzo", 1, {TProp{1, "titolo", ""}});
  ASSERT_TRUE(prototype);
  auto d = dialog(nullptr, TFmultimedia::CustomSheet);
  d->ChoosePrototype(prototype);
  ASSERT_EQ(d->QoPropList1->RowCount(), 1);
  d->QoPropList1->setCurrentRow(0);
  d->QoPropList1->SetColumn(1);
  d->QoPropList1->ShowEditor(true);
  ASSERT_FALSE(d->QoPropList1->EditBox()->isHidden());
  d->QoPropList1->EditBox()->setText(QStringLiteral("Costo \u0142 \u20AC"));
  d->QoPropList1->EditBox()->setModified(true);
  d->BOkClick();
  ASSERT_TRUE(d->NewObject);
  PropValuePairs values;
  ASSERT_TRUE(ReadPropValues(d->NewObject->ContentBytes(), 0, values));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].second, "Costo ? \x80");
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.contains(QStringLiteral("sostituiti"))) << messages.boxes()[0].text.toStdString();
}

// "..." opens the library, which may be read anew meanwhile (another
// library loaded, or the library saved): the prototype chosen before is
// chosen again by its reference in the library as it now is.
TEST_F(MultimediaDialogTest, TheLibraryOpenedFromTheCustomSheetMayBeReadAgain) {
  aeh::New(library);
  const ObjectRef ref = addPrototype(library, "Orologio", 2, {TProp{1, "titolo", ""}})->GetRef();
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  aeh::New(other);
  TAEHoggetto* calendar = addPrototype(other, "Calendario", 1, {TProp{1, "mese", ""}, TProp{2, "anno", ""}});
  ASSERT_EQ(calendar->GetRef(), ref);
  const QString otherPath = folder.path() + QStringLiteral("/altra.cus");
  ASSERT_TRUE(aeh::SaveToFile(other, otherPath, 2, 0));

  auto d = dialog(nullptr, TFmultimedia::CustomSheet);
  ASSERT_TRUE(d->AEHorderedTree1->SelectRef(ref));
  d->AEHorderedTree1Click();
  ASSERT_EQ(d->QoPropList1->RowCount(), 1);
  d->OpenLibrary = [&] {
    aeh::SetAEHFileName(library, otherPath);
    ASSERT_EQ(aeh::AEHFileName(library), otherPath);
  };
  d->BProtClick();
  ASSERT_EQ(d->QoPropList1->RowCount(), 2);
  EXPECT_FALSE(d->PDimensioni->isVisibleTo(d.get()));  // "Invisibile" is not resizable
  d->BOkClick();
  ASSERT_TRUE(d->NewObject);
  const TAEHoggetto* copy = aeh::ObjectByRef(pages.doc, std::as_const(*d->NewObject).Record().i32(rec::media::Object));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetName(), "Calendario");
}

TEST_F(MultimediaDialogTest, TheCustomSheetPreviewsWhatAParameterRefersTo) {
  TAEHoggetto* page = pages.page("Seconda");
  const int pageCount = aeh::KindCount(pages.doc, static_cast<int>(TOggettiHel::testoHtml));
  const int undoCount = aeh::UndoList(pages.doc).UndoCount();
  const bool modified = aeh::Modified(pages.doc);
  const auto ref = [](const TAEHoggetto* object) { return std::to_string(object->GetRef()); };
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    auto d = dialog(nullptr, TFmultimedia::MediaSheet);
    std::vector<TAEHoggetto*> edited;
    d->EditAlbumFile = [&edited](TAEHoggetto* file) { edited.push_back(file); };
    d->CBante->setChecked(true);
    TProp pageParam{propkind::Pagina, "pagina", ref(page)};
    d->QoPropList1ShowObj(pageParam);
    EXPECT_FALSE(d->AEHframeSet1->isHidden());
    EXPECT_EQ(d->AEHframeSet1->MainPageNumber(), page->Index());
    EXPECT_TRUE(d->BEditaFile->isHidden());
    // A file of the album offers "Edita file..." for it, and no page.
    TProp fileParam{propkind::FileAlbum, "file", ref(media)};
    d->QoPropList1ShowObj(fileParam);
    EXPECT_TRUE(d->AEHframeSet1->isHidden());
    EXPECT_EQ(d->AEHframeSet1->LinkedAEHset(), nullptr);
    ASSERT_FALSE(d->BEditaFile->isHidden());
    d->BEditaFile->click();
    EXPECT_EQ(edited, std::vector<TAEHoggetto*>{media});
    // A stale reference, another kind, or "Anteprima" unchecked: nothing shown.
    for (TProp hidden : {TProp{propkind::Pagina, "pagina", "123456"}, TProp{propkind::Stringa, "s", ref(page)}}) {
      d->QoPropList1ShowObj(hidden);
      EXPECT_TRUE(d->AEHframeSet1->isHidden());
      EXPECT_TRUE(d->BEditaFile->isHidden());
    }
    d->CBante->setChecked(false);
    d->QoPropList1ShowObj(pageParam);
    EXPECT_TRUE(d->AEHframeSet1->isHidden());
    d->CBante->setChecked(true);
    d->QoPropList1ShowObj(pageParam);
    ASSERT_EQ(d->AEHframeSet1->LinkedAEHset(), &pages.doc);
    if (ok) {
      chosen = media;
      d->BOkClick();
      ASSERT_EQ(d->result(), QDialog::Accepted);
    } else {
      d->BAnnullaClick();
    }
    // The preview lets go of the document on every close and left nothing in it.
    EXPECT_EQ(d->AEHframeSet1->LinkedAEHset(), nullptr);
    EXPECT_EQ(aeh::KindCount(pages.doc, static_cast<int>(TOggettiHel::testoHtml)), pageCount);
    EXPECT_EQ(aeh::UndoList(pages.doc).UndoCount(), undoCount);
    EXPECT_EQ(aeh::Modified(pages.doc), modified);
  }
}

class PrototypeLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    pages.page("Zero");
    // The file lists watch their folders on the program's shared clock.
    Qo100Timer->SetEnabled(true);
  }
  void TearDown() override { Qo100Timer->SetEnabled(false); }
  std::unique_ptr<TFcustomC> dialog(const QString& path) {
    auto d = std::make_unique<TFcustomC>(hostOf(pages.doc, [] { return nullptr; }), &library);
    d->LibraryPath = path;
    d->FormShow();
    return d;
  }
  PagesDocument pages;
  aeh::DocumentHandle libraryHandle = aeh::MakeDocument();
  TAEHset& library = *libraryHandle;
  QTemporaryDir folder;
  testing_support::MessageScript messages;
};

TEST_F(PrototypeLibraryTest, OkSavesTheLibraryUnderItsOwnPathNotTheLowerCasedOne) {
  QDir(folder.path()).mkpath(QStringLiteral("Librerie"));
  const QString path = folder.path() + QStringLiteral("/Librerie/Prototipi.CUS");
  auto d = dialog(path);
  EXPECT_EQ(d->ELib->text(), path);
  d->BNewProtClick();
  ASSERT_TRUE(d->CurrentPrototype());
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(path.toLower()));
  aeh::DocumentHandle rereadHandle = aeh::MakeDocument();
  TAEHset& reread = *rereadHandle;
  ASSERT_TRUE(aeh::LoadFromFile(reread, path));
  EXPECT_EQ(aeh::LiveCount(reread, static_cast<int>(TOggettiHel::custom)), 1);
}

TEST_F(PrototypeLibraryTest, SheetsWriteTypeParametersAndFiles) {
  auto d = dialog(folder.path() + QStringLiteral("/lib.cus"));
  // Without a prototype the other sheets stay locked.
  d->PageControl1->setCurrentWidget(d->TSparam);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSlib);
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Scegli prima un prototipo o creane uno nuovo con Nuovo."));

  d->BNewProtClick();
  TAEHoggetto* prototype = d->CurrentPrototype();
  ASSERT_TRUE(prototype);
  EXPECT_FALSE(d->BNewProt->isEnabled());
  // Nothing added: the content block is the empty file list and no definitions.
  d->PageControl1->setCurrentWidget(d->TSparam);
  d->PageControl1->setCurrentWidget(d->TSlib);
  EXPECT_EQ(prototype->ContentBytes(), QByteArray(8, '\0'));

  TAEHoggetto* file = addFile(library, folder.path(), QStringLiteral("script.js"), QByteArray("x()"));
  d->AEHListViewZip->Reload();
  d->CBtipoProt->setCurrentIndex(1);
  d->CBrapido->setChecked(true);
  d->PageControl1->setCurrentWidget(d->TSparam);
  d->BAddParamClick();
  d->PageControl1->setCurrentWidget(d->TSfile);
  d->AEHListViewZip->SelectRef(file->GetRef());
  d->BDaLibAProtClick();
  d->BDaLibAProtClick();  // listed once
  EXPECT_EQ(d->ListedFiles(), std::vector<ObjectRef>{file->GetRef()});
  // The HTML sheet offers the size (a resizable object), the parameters and
  // the files as placeholders.
  d->PageControl1->setCurrentWidget(d->TShtml);
  EXPECT_EQ(d->WrapperPanel1->ParameterList(), QStringList{QStringLiteral("NuovaProprieta")});
  EXPECT_EQ(d->WrapperPanel1->FileList(), QStringList{d->LVfilProt->item(0)->text()});
  QWidget* sizeButton = d->WrapperPanel1->findChild<QWidget*>(QStringLiteral("BinseX"));
  ASSERT_TRUE(sizeButton);
  EXPECT_FALSE(sizeButton->isHidden());
  d->PageControl1->setCurrentWidget(d->TSlib);
  d->CBtipoProt->setCurrentIndex(0);
  d->PageControl1->setCurrentWidget(d->TShtml);
  EXPECT_TRUE(sizeButton->isHidden());
  d->CBtipoProt->setCurrentIndex(1);
  d->PageControl1->setCurrentWidget(d->TSlib);
  const ObjectRecord& r = std::as_const(*prototype).Record();
  EXPECT_EQ(r.u8(4), 2);
  EXPECT_EQ(r.u8(59), 1);
  EXPECT_EQ(r.i32(13), 4);
  const QByteArray content = prototype->ContentBytes();
  const PrototypeFileList list = ReadPrototypeFileList(content);
  EXPECT_EQ(list.refs, std::vector<ObjectRef>{file->GetRef()});
  std::vector<TProp> definitions;
  ASSERT_TRUE(ReadPropDefinitions(content, list.definitions, definitions));
  ASSERT_EQ(definitions.size(), 1u);
  EXPECT_EQ(definitions[0].name, "NuovaProprieta");
}

// The type and quick access of a prototype chosen before any of its other
// sheets was opened are its own, not overwritten by filling those sheets; a
// rename in the tree shows in "Prototipo corrente:".
TEST_F(PrototypeLibraryTest, TheTypeChosenBeforeOpeningTheOtherSheetsStays) {
  auto d = dialog(folder.path() + QStringLiteral("/lib.cus"));
  d->BNewProtClick();
  TAEHoggetto* first = d->CurrentPrototype();
  ASSERT_TRUE(first);
  // Renamed in the tree, it is named so at once.
  QString caption = QStringLiteral("Banner");
  d->AEHorderedTree1->NodeEdited(d->AEHorderedTree1->currentItem(), caption);
  EXPECT_EQ(d->LCorrente->text(), QStringLiteral("Prototipo corrente: Banner"));
  d->CBtipoProt->setCurrentIndex(1);
  d->CBrapido->setChecked(true);
  d->PageControl1->setCurrentWidget(d->TShtml);
  EXPECT_EQ(d->CBtipoProt->currentIndex(), 1);
  QWidget* sizeButton = d->WrapperPanel1->findChild<QWidget*>(QStringLiteral("BinseX"));
  ASSERT_TRUE(sizeButton);
  EXPECT_FALSE(sizeButton->isHidden());
  d->PageControl1->setCurrentWidget(d->TSlib);
  EXPECT_EQ(std::as_const(*first).Record().u8(4), 2);
  EXPECT_EQ(std::as_const(*first).Record().u8(59), 1);

  // Another prototype chosen in the tree while the first is loaded.
  d->AEHorderedTree1->setCurrentItem(d->AEHorderedTree1->topLevelItem(0));
  d->AEHorderedTree1Click();
  d->BNewProtClick();
  TAEHoggetto* second = d->CurrentPrototype();
  ASSERT_TRUE(second);
  ASSERT_NE(second, first);
  d->CBtipoProt->setCurrentIndex(6);
  d->PageControl1->setCurrentWidget(d->TSparam);
  EXPECT_EQ(d->CBtipoProt->currentIndex(), 6);
  d->BOkClick();
  EXPECT_EQ(std::as_const(*second).Record().u8(4), 7);
  EXPECT_EQ(std::as_const(*first).Record().u8(4), 2);
}

// The sheets of one prototype filled, then another chosen in the tree and its
// type and quick access set there: OK, like "Salva...", writes these to the
// one chosen, and the one filled keeps its own.
TEST_F(PrototypeLibraryTest, TheTypeShownGoesToThePrototypeChosenNotToTheOneFilledBefore) {
  const int custom = static_cast<int>(TOggettiHel::custom);
  for (const bool saveAs : {false, true}) {
    SCOPED_TRACE(saveAs ? "Salva..." : "OK");
    aeh::New(library);
    TAEHoggetto* filled = addPrototype(library, "Riempito", 2, {TProp{1, "testo", ""}});
    filled->Record().setU8(59, 1);
    const ObjectRef filledRef = filled->GetRef();
    const ObjectRef chosenRef = addPrototype(library, "Scelto", 1, {})->GetRef();
    const QString path = folder.path() + (saveAs ? QStringLiteral("/altra.cus") : QStringLiteral("/lib.cus"));
    auto d = dialog(folder.path() + QStringLiteral("/lib.cus"));
    ASSERT_TRUE(d->AEHorderedTree1->SelectRef(filledRef));
    d->AEHorderedTree1Click();
    d->PageControl1->setCurrentWidget(d->TSparam);
    d->PageControl1->setCurrentWidget(d->TSlib);
    ASSERT_TRUE(d->AEHorderedTree1->SelectRef(chosenRef));
    d->AEHorderedTree1Click();
    d->CBtipoProt->setCurrentIndex(6);
    d->CBrapido->setChecked(true);
    if (saveAs) {
      d->SaveLibraryDialog = [&path](QString& file) {
        file = path;
        return true;
      };
      d->BSalvaClick();
    } else {
      d->BOkClick();
      EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    aeh::DocumentHandle rereadHandle = aeh::MakeDocument();
    TAEHset& reread = *rereadHandle;
    ASSERT_TRUE(aeh::LoadFromFile(reread, path));
    std::map<std::string, std::pair<int, int>> kinds;  // name: type, quick access
    for (int i = 0; i < aeh::KindCount(reread, custom); ++i) {
      const TAEHoggetto* prototype = aeh::ObjectAt(reread, custom, i);
      if (prototype && !prototype->IsDeleted())
        kinds[prototype->GetName()] = {prototype->Record().u8(4), prototype->Record().u8(59)};
    }
    EXPECT_EQ(kinds["Riempito"], std::make_pair(2, 1));
    EXPECT_EQ(kinds["Scelto"], std::make_pair(7, 1));
  }
}

// Cancel keeps in the library what was done to it, and its tree's order with
// it: the next opening shows a node for the prototype made, none for the one
// deleted.
TEST_F(PrototypeLibraryTest, CancelKeepsTheTreeInStepWithThePrototypesMadeAndDeleted) {
  aeh::New(library);  // with its tree's order, as a library file has
  const QString path = folder.path() + QStringLiteral("/lib.cus");
  const ObjectRef goneRef = addPrototype(library, "Vecchio", 1, {})->GetRef();
  ObjectRef madeRef = NoRef;
  {
    auto d = dialog(path);
    d->AEHorderedTree1->setCurrentItem(d->AEHorderedTree1->topLevelItem(0));
    d->AEHorderedTree1Click();
    d->BNewProtClick();
    ASSERT_TRUE(d->CurrentPrototype());
    madeRef = d->CurrentPrototype()->GetRef();
    ASSERT_TRUE(d->AEHorderedTree1->SelectRef(goneRef));
    d->BDelProtClick();
    d->BAnnullaClick();
    EXPECT_EQ(d->result(), QDialog::Rejected);
  }
  auto d = dialog(path);
  std::vector<ObjectRef> shown;
  for (QTreeWidgetItemIterator it(d->AEHorderedTree1); *it; ++it) {
    const OrderNodeData data = TAEHorderedTree::NodeData(*it);
    if (const auto* page = std::get_if<TAEHpageOgg>(&data)) shown.push_back(page->Ref);
  }
  EXPECT_EQ(shown, std::vector<ObjectRef>{madeRef});
}

// A library whose order still lists a prototype deleted before (as one saved
// before the order followed every deletion): the new prototype that takes the
// free number has one node, and the old one's node is gone; editing the new
// one reaches no other.
TEST_F(PrototypeLibraryTest, ANewPrototypeTakesNoNodeOfADeletedOne) {
  aeh::New(library);
  const QString path = folder.path() + QStringLiteral("/lib.cus");
  TAEHoggetto* gone = addPrototype(library, "Vecchio", 1, {});
  const ObjectRef goneRef = gone->GetRef();
  const ObjectRef keptRef = addPrototype(library, "Orologio", 2, {TProp{1, "titolo", ""}})->GetRef();
  {
    auto d = dialog(path);  // stores the order with both
  }
  gone->Clear();
  ASSERT_TRUE(aeh::SaveToFile(library, path, 2, 0));
  ASSERT_TRUE(aeh::LoadFromFile(library, path));
  auto d = dialog(path);
  auto shown = [&] {
    std::vector<ObjectRef> refs;
    for (QTreeWidgetItemIterator it(d->AEHorderedTree1); *it; ++it) {
      const OrderNodeData data = TAEHorderedTree::NodeData(*it);
      if (const auto* page = std::get_if<TAEHpageOgg>(&data)) refs.push_back(page->Ref);
    }
    return refs;
  };
  EXPECT_EQ(shown(), std::vector<ObjectRef>{keptRef});
  d->AEHorderedTree1->setCurrentItem(d->AEHorderedTree1->topLevelItem(0));
  d->AEHorderedTree1Click();
  d->BNewProtClick();
  ASSERT_TRUE(d->CurrentPrototype());
  ASSERT_EQ(d->CurrentPrototype()->GetRef(), goneRef);
  EXPECT_EQ(shown(), (std::vector<ObjectRef>{keptRef, goneRef}));
  d->AEHorderedTree1->SelectRef(goneRef);
  d->BDelProtClick();
  EXPECT_EQ(shown(), std::vector<ObjectRef>{keptRef});
  EXPECT_TRUE(aeh::ObjectByRef(library, goneRef)->IsDeleted());
}

// "Nuovo prototipo" greys out once clicked, and the keys the author types
// next never reach "Elimina selezionato": Enter is the dialog's OK, a blank
// goes to the tree. Neither deletes the prototype just made nor, typed
// again, the one selected after it.
TEST_F(PrototypeLibraryTest, KeysTypedAfterANewPrototypeDeleteNothing) {
  const QString path = folder.path() + QStringLiteral("/lib.cus");
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    SCOPED_TRACE(key == Qt::Key_Space ? "space" : "return");
    aeh::New(library);
    const ObjectRef keptRef = addPrototype(library, "Orologio", 2, {})->GetRef();
    auto d = dialog(path);
    auto countNodes = [&d] {
      int count = 0;
      for (QTreeWidgetItemIterator it(d->AEHorderedTree1); *it; ++it) ++count;
      return count;
    };
    auto live = [this](ObjectRef ref) {
      const TAEHoggetto* prototype = aeh::ObjectByRef(library, ref);
      return prototype && !prototype->IsDeleted();
    };
    d->show();
    d->activateWindow();
    QApplication::setActiveWindow(d.get());
    d->AEHorderedTree1->setCurrentItem(d->AEHorderedTree1->topLevelItem(0));
    d->AEHorderedTree1Click();
    const int nodes = countNodes();
    QTest::mouseClick(d->BNewProt, Qt::LeftButton);
    ASSERT_FALSE(d->BNewProt->isEnabled());
    ASSERT_TRUE(d->CurrentPrototype());
    const ObjectRef madeRef = d->CurrentPrototype()->GetRef();
    for (int i = 0; i < 2 && d->isVisible(); ++i) {
      QWidget* focused = QApplication::focusWidget();
      ASSERT_TRUE(focused);
      QTest::keyClick(focused, key);
    }
    EXPECT_TRUE(live(madeRef));
    EXPECT_TRUE(live(keptRef));
    if (key == Qt::Key_Return) {
      EXPECT_EQ(d->result(), QDialog::Accepted);
    } else {
      EXPECT_EQ(countNodes(), nodes + 1);
      d->BAnnullaClick();
    }
  }
}

// The library's files: found by the name part of the search field (from the
// one after the selection, round to the top), and joined by dropped disk
// files; a library file dropped on the prototype's list is listed there.
TEST_F(PrototypeLibraryTest, LibraryFilesAreSearchedDroppedAndDraggedToThePrototype) {
  auto d = dialog(folder.path() + QStringLiteral("/lib.cus"));
  addFile(library, folder.path(), QStringLiteral("alfa.js"), QByteArray("a"));
  addFile(library, folder.path(), QStringLiteral("beta.js"), QByteArray("b"));
  d->AEHListViewZip->Reload();
  auto selectedName = [&] {
    TAEHoggetto* object = d->AEHListViewZip->SelectedObject();
    return object ? QString::fromLatin1(object->GetName().c_str()) : QString();
  };
  d->EditZip->setText(QStringLiteral("c:\\script\\BETA"));
  d->BCercaZipClick();
  EXPECT_TRUE(selectedName().contains(QStringLiteral("beta")));
  d->EditZip->setText(QStringLiteral(".js"));
  d->BCercaZipClick();
  EXPECT_TRUE(selectedName().contains(QStringLiteral("alfa")));

  QFile disk(folder.filePath(QStringLiteral("gamma.txt")));
  ASSERT_TRUE(disk.open(QIODevice::WriteOnly));
  disk.write("g");
  disk.close();
  const int before = d->AEHListViewZip->topLevelItemCount();
  d->AEHListViewZipDropFiles({disk.fileName(), folder.path()});  // a folder is left out
  EXPECT_EQ(d->AEHListViewZip->topLevelItemCount(), before + 1);
  EXPECT_TRUE(selectedName().contains(QStringLiteral("gamma")));

  d->BNewProtClick();
  d->PageControl1->setCurrentWidget(d->TSfile);
  d->AEHListViewZip->SelectRef(d->AEHListViewZip->SelectedRef());
  QMimeData data;
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // A drop from elsewhere lists nothing; only the library's list is a source.
  QCoreApplication::sendEvent(d->LVfilProt->viewport(), &drop);
  EXPECT_TRUE(d->ListedFiles().empty());
}

TEST_F(PrototypeLibraryTest, DeletingAPrototypeKeepsTheFilesAnotherUses) {
  TAEHoggetto* shared = addFile(library, folder.path(), QStringLiteral("comune.js"), QByteArray("a"));
  TAEHoggetto* own = addFile(library, folder.path(), QStringLiteral("proprio.js"), QByteArray("b"));
  TAEHoggetto* first = addPrototype(library, "Primo", 1, {}, {shared->GetRef(), own->GetRef()});
  TAEHoggetto* second = addPrototype(library, "Secondo", 1, {}, {shared->GetRef()});
  auto d = dialog(folder.path() + QStringLiteral("/lib.cus"));
  ASSERT_TRUE(d->AEHorderedTree1->SelectRef(first->GetRef()));
  d->BDelProtClick();
  EXPECT_TRUE(first->IsDeleted());
  EXPECT_TRUE(own->IsDeleted());
  EXPECT_FALSE(shared->IsDeleted());
  EXPECT_FALSE(second->IsDeleted());

  // A file still in use is not deleted; the report names its users.
  d->AEHListViewZip->SelectRef(shared->GetRef());
  QString caption;
  QStringList lines;
  d->ReportHook = [&](const QString& c, const QStringList& l) {
    caption = c;
    lines = l;
  };
  bool allow = true;
  d->AEHListViewZipDel(d->AEHListViewZip->SelectedItem(), allow);
  EXPECT_FALSE(shared->IsDeleted());
  EXPECT_EQ(caption, QStringLiteral("Report errori:"));
  EXPECT_EQ(lines, QStringList({QStringLiteral("Non posso cancellare, questo file è usato da:"),
                                QStringLiteral("  - Secondo")}));
}

// The template names the prototype's files by their places in its list: an
// entry written back as 0 (a file gone) is listed in its place, so the files
// after it keep theirs through the sheets and the store.
TEST_F(PrototypeLibraryTest, AFileGoneKeepsItsPlaceInThePrototypesList) {
  TAEHoggetto* gone = addFile(library, folder.path(), QStringLiteral("vecchio.js"), QByteArray("a"));
  TAEHoggetto* kept = addFile(library, folder.path(), QStringLiteral("script.js"), QByteArray("b"));
  const ObjectRef goneRef = gone->GetRef();
  gone->Clear();
  TAEHoggetto* prototype = addPrototype(library, "Posti", 1, {}, {0, goneRef, kept->GetRef()});
  auto d = dialog(folder.path() + QStringLiteral("/lib.cus"));
  ASSERT_TRUE(d->AEHorderedTree1->SelectRef(prototype->GetRef()));
  d->AEHorderedTree1Click();
  d->PageControl1->setCurrentWidget(d->TSfile);
  ASSERT_EQ(d->LVfilProt->count(), 3);
  EXPECT_EQ(d->LVfilProt->item(0)->text(), QStringLiteral("[X] Cancellato"));
  EXPECT_EQ(d->LVfilProt->item(1)->text(), QStringLiteral("[X] Cancellato"));
  EXPECT_EQ(d->LVfilProt->item(2)->text(), QString::fromStdString(kept->GetName()));
  d->PageControl1->setCurrentWidget(d->TShtml);
  EXPECT_EQ(d->WrapperPanel1->FileList().size(), 3);
  d->PageControl1->setCurrentWidget(d->TSlib);
  EXPECT_EQ(ReadPrototypeFileList(prototype->ContentBytes()).refs, (std::vector<ObjectRef>{0, 0, kept->GetRef()}));
}

// A file deleted from the library while the prototype shown is its only
// user keeps its place in that prototype's list too: the file after it still
// fills the template's second file, and the first stays empty.
TEST_F(PrototypeLibraryTest, AFileDeletedFromTheLibraryKeepsItsPlace) {
  TAEHoggetto* first = addFile(library, folder.path(), QStringLiteral("player.js"), QByteArray("a"));
  TAEHoggetto* second = addFile(library, folder.path(), QStringLiteral("skin.css"), QByteArray("b"));
  TAEHoggetto* prototype = addPrototype(library, "Lettore", 1, {}, {first->GetRef(), second->GetRef()});
  auto d = dialog(folder.path() + QStringLiteral("/lib.cus"));
  ASSERT_TRUE(d->AEHorderedTree1->SelectRef(prototype->GetRef()));
  d->AEHorderedTree1Click();
  d->PageControl1->setCurrentWidget(d->TSfile);
  ASSERT_EQ(d->LVfilProt->count(), 2);
  d->AEHListViewZip->SelectRef(first->GetRef());
  bool allow = true;
  d->AEHListViewZipDel(d->AEHListViewZip->SelectedItem(), allow);
  EXPECT_TRUE(first->IsDeleted());
  ASSERT_EQ(d->LVfilProt->count(), 2);
  EXPECT_EQ(d->LVfilProt->item(0)->text(), QStringLiteral("[X] Cancellato"));
  EXPECT_EQ(d->LVfilProt->item(1)->text(), QString::fromStdString(second->GetName()));
  d->PageControl1->setCurrentWidget(d->TSlib);
  EXPECT_EQ(ReadPrototypeFileList(prototype->ContentBytes()).refs, (std::vector<ObjectRef>{0, second->GetRef()}));
}

// "Carica..." replaces the library only with one it could read, or make and
// save: a library whose save failed keeps its changes, a file that cannot be
// read is reported and left as it was (OK would write the empty library over
// it), a name that cannot be written is reported; a new name makes an empty
// library saved under it.
// The file dialog of "Carica..." takes a name that does not exist yet (the
// library made under it), as well as an existing one; so does "Salva...".
TEST_F(PrototypeLibraryTest, TheLibraryDialogsTakeANewName) {
  const QString existing = folder.path() + QStringLiteral("/vecchia.cus");
  QFile(existing).open(QIODevice::WriteOnly);
  for (bool save : {false, true}) {
    for (const QString& name : {folder.path() + QStringLiteral("/nuova.cus"), existing}) {
      SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2").arg(save).arg(name)));
      std::unique_ptr<QFileDialog> dialog = TFcustomC::LibraryFileDialog(nullptr, folder.path() + QLatin1Char('/'), save);
      dialog->setOption(QFileDialog::DontUseNativeDialog);
      dialog->setOption(QFileDialog::DontConfirmOverwrite);
      // A name refused comes with a message box: it is closed, and the
      // dialog stays unaccepted.
      QTimer closer;
      closer.setSingleShot(true);
      QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
      });
      closer.start(0);
      dialog->selectFile(name);
      QMetaObject::invokeMethod(dialog.get(), "accept", Qt::DirectConnection);
      EXPECT_EQ(dialog->result(), QDialog::Accepted);
      EXPECT_EQ(dialog->selectedFiles(), QStringList{name});
    }
  }
}

TEST_F(PrototypeLibraryTest, LoadingAnotherLibraryReplacesTheOpenOneOnlyWhenItCan) {
  const QString own = folder.path() + QStringLiteral("/propria.cus");
  addPrototype(library, "Orologio", 2, {});
  ASSERT_TRUE(aeh::SaveToFile(library, own, 2, 0));
  const QString broken = folder.path() + QStringLiteral("/rotta.cus");
  const QByteArray bytes("non e' una libreria");
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  const QString notAFolder = folder.path() + QStringLiteral("/rotta.cus/nuova.cus");
  const int custom = static_cast<int>(TOggettiHel::custom);
  struct Case {
    const char* name;
    int answer;          // to "Salvo la libreria corrente?"
    QString libraryPath;  // where the open library is saved
    QString chosen;       // the file chosen, empty when the chooser is not reached
  };
  const Case cases[] = {
      {"the save failed", platform::ResultYes, notAFolder, QString()},
      {"an unreadable file", platform::ResultNo, own, broken},
      {"a name that cannot be written", platform::ResultNo, own, notAFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteOption(QStringLiteral("DefaultLib"), own);
    auto d = dialog(c.libraryPath);
    d->BNewProtClick();  // a change not saved yet
    ASSERT_TRUE(d->CurrentPrototype());
    const std::string made = d->CurrentPrototype()->GetName();
    const int prototypes = aeh::LiveCount(library, custom);
    bool chooserAsked = false;
    d->OpenLibraryDialog = [&](QString& file) {
      chooserAsked = true;
      file = c.chosen;
      return true;
    };
    messages.clear();
    messages.answer(c.answer);
    d->BcaricaClick();
    EXPECT_EQ(chooserAsked, !c.chosen.isEmpty());
    ASSERT_EQ(messages.boxes().size(), 2u);  // the question, then what went wrong
    EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Salvo la libreria corrente?"));
    EXPECT_EQ(aeh::LiveCount(library, custom), prototypes);
    // The prototype made still has its node in the tree.
    bool shown = false;
    for (QTreeWidgetItemIterator it(d->AEHorderedTree1); *it && !shown; ++it)
      shown = (*it)->text(0) == QString::fromStdString(made);
    EXPECT_TRUE(shown);
    EXPECT_EQ(d->LibraryPath, c.libraryPath);
    EXPECT_EQ(ReadOption(QStringLiteral("DefaultLib")), own);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
  }

  // The chooser cancelled: nothing changes, the prototype made keeps its node.
  {
    auto d = dialog(own);
    d->BNewProtClick();
    ASSERT_TRUE(d->CurrentPrototype());
    const QString made = QString::fromStdString(d->CurrentPrototype()->GetName());
    d->OpenLibraryDialog = [](QString&) { return false; };
    messages.clear();
    messages.answer(platform::ResultNo);
    d->BcaricaClick();
    EXPECT_EQ(messages.boxes().size(), 1u);
    bool shown = false;
    for (QTreeWidgetItemIterator it(d->AEHorderedTree1); *it && !shown; ++it) shown = (*it)->text(0) == made;
    EXPECT_TRUE(shown);
  }

  // A new name: an empty library, saved there, becomes the default.
  const QString fresh = folder.path() + QStringLiteral("/nuova.cus");
  auto d = dialog(own);
  d->OpenLibraryDialog = [&](QString& file) {
    file = fresh;
    return true;
  };
  messages.clear();
  messages.answer(platform::ResultNo);
  d->BcaricaClick();
  EXPECT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(aeh::LiveCount(library, custom), 0);
  EXPECT_TRUE(QFile::exists(fresh));
  EXPECT_EQ(d->LibraryPath, fresh);
  EXPECT_EQ(ReadOption(QStringLiteral("DefaultLib")), fresh);
}

TEST_F(PrototypeLibraryTest, SavingALibraryWithoutAFileBeforeLoadingAnotherAsksForItsName) {
  const QString own = folder.path() + QStringLiteral("/propria.cus");
  const QString other = folder.path() + QStringLiteral("/altra.cus");
  {
    const aeh::DocumentHandle otherHandle = aeh::MakeDocument();
    ASSERT_TRUE(aeh::SaveToFile(*otherHandle, other, 2, 0));
  }
  const int custom = static_cast<int>(TOggettiHel::custom);
  struct Case {
    QString named;  // the name chosen for the library, empty: cancelled
    QString libraryPath;  // afterwards
  };
  for (const Case& c : {Case{QString(), QString()}, Case{own, other}}) {
    SCOPED_TRACE(c.named.toStdString());
    auto d = dialog(QString());
    d->BNewProtClick();
    ASSERT_TRUE(d->CurrentPrototype());
    const QString made = QString::fromStdString(d->CurrentPrototype()->GetName());
    const int prototypes = aeh::LiveCount(library, custom);
    d->SaveLibraryDialog = [&](QString& file) {
      if (c.named.isEmpty()) return false;
      file = c.named;
      return true;
    };
    bool chooserAsked = false;
    d->OpenLibraryDialog = [&](QString& file) {
      chooserAsked = true;
      file = other;
      return true;
    };
    messages.clear();
    messages.answer(platform::ResultYes);
    d->BcaricaClick();
    EXPECT_EQ(messages.boxes().size(), 1u);
    EXPECT_EQ(chooserAsked, !c.named.isEmpty()) << "a library not saved is not replaced";
    EXPECT_EQ(d->LibraryPath, c.libraryPath);
    if (c.named.isEmpty()) {
      // The prototype made keeps its node.
      bool shown = false;
      for (QTreeWidgetItemIterator it(d->AEHorderedTree1); *it && !shown; ++it) shown = (*it)->text(0) == made;
      EXPECT_TRUE(shown);
    } else {
      const aeh::DocumentHandle reread = aeh::MakeDocument();
      ASSERT_TRUE(aeh::LoadFromFile(*reread, own));
      EXPECT_EQ(aeh::LiveCount(*reread, custom), prototypes);
    }
  }
}

TEST_F(PrototypeLibraryTest, AGroupWithChildrenStays) {
  auto d = dialog(folder.path() + QStringLiteral("/lib.cus"));
  d->AEHorderedTree1->setCurrentItem(d->AEHorderedTree1->topLevelItem(0));
  d->Aggiungigruppo1Click();
  QTreeWidgetItem* group = d->AEHorderedTree1->currentItem();
  ASSERT_TRUE(group);
  d->BNewProtClick();
  d->AEHorderedTree1->setCurrentItem(group);
  d->BDelProtClick();
  ASSERT_FALSE(messages.boxes().empty());
  EXPECT_EQ(messages.boxes().back().text, QStringLiteral("Gruppo non vuoto!"));
  EXPECT_EQ(group->childCount(), 1);
}

TEST_F(PrototypeLibraryTest, ImportTakesEachNameOnceAndRefusesTheOpenHypertext) {
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  addPrototype(other, "Orologio", 2, {TProp{1, "titolo", ""}});
  const QString otherPath = folder.path() + QStringLiteral("/altra.cus");
  ASSERT_TRUE(aeh::SaveToFile(other, otherPath, 2, 1));
  const QString openPath = folder.path() + QStringLiteral("/aperto.aeh");
  ASSERT_TRUE(aeh::SaveToFile(pages.doc, openPath, 2, 0));

  auto d = dialog(folder.path() + QStringLiteral("/lib.cus"));
  d->EditFileAI->setText(openPath);
  d->EditFileAIChange();
  EXPECT_EQ(d->LabelImp->text(), QStringLiteral("(impossibile importare da file in edit)"));
  EXPECT_EQ(d->AEHListViewAI->topLevelItemCount(), 0);

  d->EditFileAI->setText(otherPath);
  d->EditFileAIChange();
  ASSERT_EQ(d->AEHListViewAI->topLevelItemCount(), 1);
  for (int round = 0; round < 2; ++round) {
    d->AEHListViewAI->topLevelItem(0)->setSelected(true);
    d->BImportaClick();
  }
  EXPECT_EQ(aeh::LiveCount(library, static_cast<int>(TOggettiHel::custom)), 1);
  ASSERT_FALSE(messages.boxes().empty());
  EXPECT_EQ(messages.boxes().back().text, QStringLiteral("Questo prototipo è già incluso."));
}

// Every prototype taken by one "Aggiungi" gets its node, in the group
// chosen: a prototype without one could be neither seen, placed from the
// multimedia dialog nor deleted, and the next import called it included.
TEST_F(PrototypeLibraryTest, EveryPrototypeImportedAtOnceHasItsNode) {
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  for (const char* name : {"Orologio", "Contatore", "Meteo"}) addPrototype(other, name, 2, {});
  const QString otherPath = folder.path() + QStringLiteral("/altra.cus");
  ASSERT_TRUE(aeh::SaveToFile(other, otherPath, 2, 1));
  const QString libraryPath = folder.path() + QStringLiteral("/lib.cus");
  auto d = dialog(libraryPath);
  d->AEHorderedTree1->setCurrentItem(d->AEHorderedTree1->topLevelItem(0));
  d->Aggiungigruppo1Click();
  QTreeWidgetItem* group = d->AEHorderedTree1->currentItem();
  ASSERT_TRUE(group);
  // The group's caption is done with before the import.
  d->AEHorderedTree1->setCurrentItem(d->AEHorderedTree1->topLevelItem(0));
  d->AEHorderedTree1->setCurrentItem(group);
  d->EditFileAI->setText(otherPath);
  d->EditFileAIChange();
  ASSERT_EQ(d->AEHListViewAI->topLevelItemCount(), 3);
  for (int i = 0; i < 3; ++i) d->AEHListViewAI->topLevelItem(i)->setSelected(true);
  d->BImportaClick();
  EXPECT_EQ(aeh::LiveCount(library, static_cast<int>(TOggettiHel::custom)), 3);
  QStringList inGroup;
  for (int i = 0; i < group->childCount(); ++i) inGroup << group->child(i)->text(0);
  inGroup.sort();
  EXPECT_EQ(inGroup, (QStringList{QStringLiteral("Contatore"), QStringLiteral("Meteo"), QStringLiteral("Orologio")}));
  ASSERT_TRUE(d->CurrentPrototype());

  // After OK the library, read again, still lists all three.
  d->BOkClick();
  ASSERT_EQ(d->result(), QDialog::Accepted);
  TAEHorderedTree tree;
  tree.SetObjects(TOggettiHel::custom);
  tree.SetLinkedAEHset(&library);
  tree.Reload();
  int nodes = 0;
  for (QTreeWidgetItemIterator it(&tree); *it; ++it)
    if (std::holds_alternative<TAEHpageOgg>(TAEHorderedTree::NodeData(*it))) ++nodes;
  EXPECT_EQ(nodes, 3);
}

// Prototypes dragged from the import list onto a group go into that group;
// a drag from elsewhere imports nothing. The tree's menu follows the
// selection like "Nuovo prototipo".
TEST_F(PrototypeLibraryTest, PrototypesDroppedOnAGroupAreImportedThere) {
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  addPrototype(other, "Orologio", 2, {});
  const QString otherPath = folder.path() + QStringLiteral("/altra.cus");
  ASSERT_TRUE(aeh::SaveToFile(other, otherPath, 2, 1));
  auto d = dialog(folder.path() + QStringLiteral("/lib.cus"));
  d->AEHorderedTree1->setCurrentItem(d->AEHorderedTree1->topLevelItem(0));
  d->Aggiungigruppo1Click();
  QTreeWidgetItem* group = d->AEHorderedTree1->currentItem();
  ASSERT_TRUE(group);
  d->AEHorderedTree1->setCurrentItem(d->AEHorderedTree1->topLevelItem(0));
  EXPECT_TRUE(d->Aggiungiprototipo1->isEnabled());
  d->EditFileAI->setText(otherPath);
  d->EditFileAIChange();
  ASSERT_EQ(d->AEHListViewAI->topLevelItemCount(), 1);
  d->AEHListViewAI->topLevelItem(0)->setSelected(true);

  d->AEHorderedTree1->OnDragDrop(d->AEHorderedTree1, d->AEHListViewZip, group);
  EXPECT_EQ(aeh::LiveCount(library, static_cast<int>(TOggettiHel::custom)), 0);
  d->AEHorderedTree1->OnDragDrop(d->AEHorderedTree1, d->AEHListViewAI, group);
  EXPECT_EQ(aeh::LiveCount(library, static_cast<int>(TOggettiHel::custom)), 1);
  ASSERT_EQ(group->childCount(), 1);
  ASSERT_TRUE(d->CurrentPrototype());
  EXPECT_EQ(d->CurrentPrototype()->GetName(), "Orologio");
  EXPECT_FALSE(d->Aggiungiprototipo1->isEnabled());
  EXPECT_FALSE(d->Aggiungigruppo1->isEnabled());
}

// A disk folder for the file lists: mixed-case names, a sub-folder.
class PrototypeDiskFilesTest : public PrototypeLibraryTest {
 protected:
  void SetUp() override {
    PrototypeLibraryTest::SetUp();
    root = folder.path() + QStringLiteral("/Componenti");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Suoni")));
    for (const char* name : {"Orologio.JS", "Leggimi.txt", "Applet.class", "Archivio.ZIP", "Suoni/Campana.wav"})
      write(root + QLatin1Char('/') + QLatin1String(name), name);
  }
  static void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The names of a file list's entries that are files (folders left out).
  static QStringList fileNames(const TQoFileListView& list) {
    QStringList names;
    for (int i = 0; i < list.ItemCount(); ++i)
      if (!list.ItemFilePath(i).isEmpty()) names << QFileInfo(list.ItemFilePath(i)).fileName();
    names.sort();
    return names;
  }
  static int indexOfName(const TQoFileListView& list, const QString& name) {
    for (int i = 0; i < list.ItemCount(); ++i)
      if (QFileInfo(list.Item(i).Path()).fileName() == name) return i;
    return -1;
  }
  // A dialog on a new prototype, on the files sheet.
  std::unique_ptr<TFcustomC> onFilesSheet() {
    auto d = dialog(root + QStringLiteral("/lib.cus"));
    d->BNewProtClick();
    d->PageControl1->setCurrentWidget(d->TSfile);
    EXPECT_EQ(d->PageControl1->currentWidget(), d->TSfile);
    return d;
  }
  QString root;
};

// A disk file chosen in the list (found by the search, its folder as typed)
// joins the library and the prototype; the add button needs a file.
TEST_F(PrototypeDiskFilesTest, ADiskFileFromTheListGoesIntoLibraryAndPrototype) {
  auto d = onFilesSheet();
  EXPECT_EQ(d->QoFileListViewZip->Directory(), root + QLatin1Char('/'));
  d->QoFileListViewZip->SetItemIndex(indexOfName(*d->QoFileListViewZip, QStringLiteral("Suoni")));
  EXPECT_TRUE(d->SelectedDiskFile().isEmpty());
  EXPECT_FALSE(d->BMettiInLibCorrenteEInProtCorrente->isEnabled());
  d->BMettiInLibCorrenteEInProtCorrenteClick();  // a folder adds nothing
  EXPECT_EQ(aeh::LiveCount(library, static_cast<int>(TOggettiHel::genLink)), 0);

  // The search goes to the typed folder (spelled as on disk) and selects
  // the next entry holding the name, in any case.
  d->EditFileZip->setText(root + QStringLiteral("/oroLOGIO"));
  d->BCercaFileZipClick();
  EXPECT_EQ(d->SelectedDiskFile(), root + QStringLiteral("/Orologio.JS"));
  EXPECT_TRUE(d->BMettiInLibCorrenteEInProtCorrente->isEnabled());
  d->BMettiInLibCorrenteEInProtCorrenteClick();
  ASSERT_EQ(aeh::LiveCount(library, static_cast<int>(TOggettiHel::genLink)), 1);
  TAEHoggetto* added = d->AEHListViewZip->SelectedObject();
  ASSERT_TRUE(added);
  EXPECT_EQ(added->GetFileName(), "Orologio.JS");
  EXPECT_EQ(d->ListedFiles(), std::vector<ObjectRef>{added->GetRef()});
  EXPECT_TRUE(d->BDaLibAProt->isEnabled());
  // Back on the library sheet the prototype keeps the file.
  d->PageControl1->setCurrentWidget(d->TSlib);
  EXPECT_EQ(ReadPrototypeFileList(d->CurrentPrototype()->ContentBytes()).refs,
            std::vector<ObjectRef>{added->GetRef()});

  // Delete (not Shift+Delete) takes it off the prototype's list only.
  d->PageControl1->setCurrentWidget(d->TSfile);
  d->LVfilProt->setCurrentRow(0);
  QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
  QCoreApplication::sendEvent(d->LVfilProt, &shifted);
  EXPECT_EQ(d->LVfilProt->count(), 1);
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(d->LVfilProt, &plain);
  EXPECT_EQ(d->LVfilProt->count(), 0);
  EXPECT_FALSE(added->IsDeleted());
}

// OK (Enter) with the focus in a search field runs that search; the dialog
// stays open.
TEST_F(PrototypeDiskFilesTest, OkInASearchFieldSearches) {
  auto d = onFilesSheet();
  d->show();
  d->activateWindow();
  QApplication::setActiveWindow(d.get());
  d->EditFileZip->setText(QStringLiteral("leggimi"));
  d->EditFileZip->setFocus();
  ASSERT_TRUE(d->EditFileZip->hasFocus());
  d->BOkClick();
  EXPECT_EQ(d->SelectedDiskFile(), root + QStringLiteral("/Leggimi.txt"));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->result(), 0);
  EXPECT_FALSE(QFile::exists(root + QStringLiteral("/lib.cus")));
  // Enter in each search field, the activation elsewhere: a search, never
  // the library saved and the dialog closed.
  const testing_support::AnotherWindowActive elsewhere;
  for (QLineEdit* field : {d->EditFileZip, d->EditZip, d->EditFileAI}) {
    SCOPED_TRACE(field->objectName().toStdString());
    field->setFocus();
    field->setText(QStringLiteral("leggimi"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/lib.cus")));
  }
}

// Each filter shows its kinds of files (whatever the case of their
// extension) and re-reads the folder; folders stay listed.
TEST_F(PrototypeDiskFilesTest, TheFilterChoosesTheFilesListed) {
  auto d = onFilesSheet();
  const struct {
    const char* caption;
    QStringList files;
  } cases[] = {
      {"Tutti i files (*.*)",
       {"Applet.class", "Archivio.ZIP", "Leggimi.txt", "Orologio.JS", "lib.cus"}},
      {"Files compressi", {"Archivio.ZIP"}},
      {"Applet java (*.class)", {"Applet.class", "Orologio.JS"}},
      {"Files di testo", {"Leggimi.txt"}},
      {"Files audio", {}},
  };
  // The library file exists on disk for the first case.
  aeh::SaveToFile(library, root + QStringLiteral("/lib.cus"), 2, 0);
  ASSERT_EQ(d->FilterComboBoxZip->count(), 6);
  for (const auto& c : cases) {
    const int index = d->FilterComboBoxZip->findText(QString::fromUtf8(c.caption));
    ASSERT_GE(index, 0) << c.caption;
    // Re-selecting the shown filter re-reads the folder too.
    d->FilterComboBoxZip->setCurrentIndex(index);
    d->FilterComboBoxZipClick();
    EXPECT_EQ(fileNames(*d->QoFileListViewZip), c.files) << c.caption;
    EXPECT_GE(indexOfName(*d->QoFileListViewZip, QStringLiteral("Suoni")), 0) << c.caption;
  }
  // Audio files in the sub-folder; the parent-folder button comes back.
  d->QoFileListViewZip->SetDirectory(root + QStringLiteral("/Suoni"));
  EXPECT_EQ(fileNames(*d->QoFileListViewZip), QStringList{QStringLiteral("Campana.wav")});
  d->BBackFilClick();
  EXPECT_EQ(d->QoFileListViewZip->Directory(), root + QLatin1Char('/'));
  EXPECT_GE(indexOfName(*d->QoFileListViewZip, QStringLiteral("Suoni")), 0);
  // A file made meanwhile shows after a refresh.
  write(root + QStringLiteral("/Nuovo.mid"), "m");
  d->ToolbarButton972Click();
  EXPECT_EQ(fileNames(*d->QoFileListViewZip), QStringList{QStringLiteral("Nuovo.mid")});
}

// The import list shows libraries and hypertexts; selecting one puts its
// path, as spelled on disk, into EditFileAI and lists its prototypes; a
// folder or the hypertext being edited lists none.
TEST_F(PrototypeDiskFilesTest, SelectingALibraryInTheImportListListsItsPrototypes) {
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  addPrototype(other, "Orologio", 2, {});
  addPrototype(other, "Calendario mensile", 1, {});
  const QString otherPath = root + QStringLiteral("/Altra Libreria.CUS");
  ASSERT_TRUE(aeh::SaveToFile(other, otherPath, 2, 1));
  const QString openPath = root + QStringLiteral("/Aperto.aeh");
  ASSERT_TRUE(aeh::SaveToFile(pages.doc, openPath, 2, 0));

  auto d = dialog(root + QStringLiteral("/lib.cus"));
  EXPECT_EQ(d->FileListAI->Directory(), root + QLatin1Char('/'));
  EXPECT_EQ(fileNames(*d->FileListAI), QStringList({QStringLiteral("Altra Libreria.CUS"), QStringLiteral("Aperto.aeh")}));

  d->FileListAI->SetItemIndex(indexOfName(*d->FileListAI, QStringLiteral("Altra Libreria.CUS")));
  EXPECT_EQ(d->EditFileAI->text(), otherPath);
  EXPECT_TRUE(d->LabelImp->text().isEmpty());
  EXPECT_EQ(d->AEHListViewAI->topLevelItemCount(), 2);
  // Each prototype's name shows whole, not cut at the width of "Titolo".
  EXPECT_LE(static_cast<const QAbstractItemView*>(d->AEHListViewAI)->sizeHintForColumn(TAEHListView::ColTitle),
            d->AEHListViewAI->header()->sectionSize(TAEHListView::ColTitle));
  EXPECT_FALSE(d->BImporta->isEnabled());
  d->AEHListViewAI->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(d->BImporta->isEnabled());

  d->FileListAI->SetItemIndex(indexOfName(*d->FileListAI, QStringLiteral("Aperto.aeh")));
  EXPECT_EQ(d->EditFileAI->text(), openPath);
  EXPECT_EQ(d->LabelImp->text(), QStringLiteral("(impossibile importare da file in edit)"));
  EXPECT_EQ(d->AEHListViewAI->topLevelItemCount(), 0);
  EXPECT_FALSE(d->BImporta->isEnabled());

  d->FileListAI->SetItemIndex(indexOfName(*d->FileListAI, QStringLiteral("Suoni")));
  EXPECT_EQ(d->AEHListViewAI->topLevelItemCount(), 0);

  // A file that is no library is reported and lists nothing.
  write(root + QStringLiteral("/Rotta.cus"), "not a library");
  d->FileListAI->Refresh();
  messages.clear();
  d->FileListAI->SetItemIndex(indexOfName(*d->FileListAI, QStringLiteral("Rotta.cus")));
  EXPECT_EQ(d->EditFileAI->text(), root + QStringLiteral("/Rotta.cus"));
  EXPECT_EQ(d->AEHListViewAI->topLevelItemCount(), 0);
  EXPECT_EQ(messages.boxes().size(), 1u);

  // The search from the sub-folder: the typed folder, then the name; the
  // parent-folder button goes back up.
  d->FileListAI->SetDirectory(root + QStringLiteral("/Suoni"));
  EXPECT_TRUE(fileNames(*d->FileListAI).isEmpty());
  d->BFileGoBackClick();
  EXPECT_EQ(d->FileListAI->Directory(), root + QLatin1Char('/'));
  d->FileListAI->SetDirectory(root + QStringLiteral("/Suoni"));
  d->EditFileAI->setText(root + QStringLiteral("/libreria"));
  d->CercaFileAIClick();
  EXPECT_EQ(d->FileListAI->Directory(), root + QLatin1Char('/'));
  EXPECT_EQ(d->EditFileAI->text(), otherPath);
  EXPECT_EQ(d->AEHListViewAI->topLevelItemCount(), 2);

  // "...": the file found goes to the field and is searched.
  d->FileListAI->SetItemIndex(indexOfName(*d->FileListAI, QStringLiteral("Suoni")));
  d->ChooseImportFile = [&](QString& file) {
    file = otherPath;
    return true;
  };
  d->BTrovaFileClick();
  EXPECT_EQ(d->FileListAI->Item(d->FileListAI->ItemIndex()).Path(), otherPath);
  EXPECT_EQ(d->AEHListViewAI->topLevelItemCount(), 2);
}

} // namespace
