// The multimedia view: its parts and sizes built from the record, the
// messages it shows, starting in read mode through the real player (a WAV
// written by the test, a video made by GStreamer's test source), counts of
// plays, a preview that never plays, and the items of prototype objects and
// data blocks.

#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/media/media_engine.h"
#include "editor/widgets/media/media_player.h"
#include "editor/widgets/object_views/multimedia_view.h"
#include "foundation/program_role.h"
#include "media_files.h"
#include "object_view_fixtures.h"
#include "widget_fixtures.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using namespace viewfx;

constexpr int ToneMs = 300;

class MultimediaTest : public ViewPageTest {
 protected:
  mediafx::ScopedAudioOutput audio;

  QString brokenFile(const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile broken(path);
    EXPECT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    return path;
  }

  // A file object (genLink) standing for a file on disk.
  TAEHoggetto* fileObject(const QString& path) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(TOggettiHel::genLink);
    object->SetDocument(&doc);
    object->Clear();
    object->InitDefaults();
    object->SetExternalPath(path);
    object->Record().setStr(rec::Name, rec::file::NameCapacity, QFileInfo(path).fileName().toStdString());
    return TAEHoggetto::RegisterInSet(std::move(object));
  }

  // A media item of that subtype playing the file.
  TAEHoggetto* mediaItem(int subtype, const QString& path, int width, int height, bool autoStart = false,
                         int plays = 1) {
    TAEHoggetto* item = formField(doc, subtype, "mm", TOggettiHel::multiMedia);
    ObjectRecord& r = item->Record();
    r.setI32(rec::media::Object, path.isEmpty() ? NoRef : fileObject(path)->GetRef());
    r.setU8(rec::media::AutoStart, autoStart ? 1 : 0);
    r.setI16(rec::media::Plays, static_cast<std::int16_t>(plays));
    r.setI16(rec::media::Width, static_cast<std::int16_t>(width));
    r.setI16(rec::media::Height, static_cast<std::int16_t>(height));
    return item;
  }

  // The view of the item shown at that place of the page (the page shows
  // its own copies of the objects, in text order).
  TMyyMultimedia* viewAt(std::size_t place) {
    box = frameSet->MainPageBox();
    const std::vector<TMyyVisual*> views = viewsIn(box);
    return place < views.size() ? qobject_cast<TMyyMultimedia*>(views[place]) : nullptr;
  }

  // The page holding the items, shown (in read mode when asked, in a frame
  // set that does not follow links by itself unless it is a preview).
  void showItems(const std::vector<TAEHoggetto*>& items, bool readOnly, bool preview = false) {
    std::string text = "Media ";
    for (TAEHoggetto* item : items) text += marker(item->GetRef()) + " ";
    frameSet->SetAutoJump(preview);
    frameSet->SetReadOnly(readOnly);
    show(page(text));
    deliverPosted();
  }

  QString tone(int milliseconds = ToneMs) {
    const QString path = folder.filePath(QStringLiteral("tono.wav"));
    EXPECT_TRUE(mediafx::writeWav(path, milliseconds));
    return path;
  }

  // Runs the event loop until the condition holds or the time is up.
  static bool waitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
  }

  // The reason real playing cannot be tried here; empty when it can. A
  // machine without an audio device still plays: GStreamer then plays into
  // a sink that discards the sound, in real time.
  static QString noAudioReason() {
    QString why;
    MediaModule* module = LoadedMediaModule(&why);
    if (!module) return why;
    if (!module->BackendAvailable()) return QStringLiteral("Qt Multimedia finds no media backend on this platform");
    return {};
  }

  QTemporaryDir folder;
};

TEST_F(MultimediaTest, VideoWithoutAutoStartShowsThePlayerAndItsPictureRoom) {
  const QString file = tone();
  TAEHoggetto* wide = mediaItem(3, file, 320, 240);
  TAEHoggetto* narrow = mediaItem(4, file, 100, 50);
  showItems({wide, narrow}, false);

  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->size(), QSize(320, 270));
  EXPECT_EQ(view->DisplayRect, QRect(0, 0, 320, 240));
  ASSERT_NE(view->DisplayPanel, nullptr);
  EXPECT_EQ(view->DisplayPanel->geometry(), QRect(0, 30, 320, 240));
  ASSERT_NE(view->Player, nullptr);
  EXPECT_TRUE(view->Player->isVisibleTo(view));
  EXPECT_EQ(view->Player->size(), QSize(198, 30));
  ASSERT_NE(view->TimeLabel, nullptr);
  EXPECT_EQ(view->TimeLabel->text(), QStringLiteral("0:00:00"));
  EXPECT_EQ(view->TimeLabel->pos(), QPoint(206, 8));
  EXPECT_EQ(view->HandleGroup->HandleMode(), 2);
  EXPECT_EQ(view->UndoCaption, QStringLiteral("Modifica multimedia"));
  // Edit mode: the hint on how to see it, and no media open.
  ASSERT_NE(view->MessageLabel, nullptr);
  EXPECT_TRUE(view->MessageLabel->isVisibleTo(view));
  EXPECT_EQ(view->MessageLabel->text(), QStringLiteral("F11 per vedere Multimedia.\nTasto destro mouse per l'edit."));
  EXPECT_EQ(view->Player->mode(), TMyMediaPlayer::Mode::NotReady);
  // The hint lies over the video's display, a window of its own, and so
  // becomes one too: a translucent child window is never drawn on X11, and
  // the hint would show whatever the screen had there before.
  EXPECT_FALSE(view->MessageLabel->testAttribute(Qt::WA_TranslucentBackground));

  TMyyMultimedia* small = viewAt(1);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->size(), QSize(198, 80));

  fixtures::saveLook(painted(*frameSet), QStringLiteral("multimedia_edit"));
}

// The video's display is a window of its own that draws only what its medium
// gives it: with none open (edit mode), a display over the panel kept on
// screen whatever had covered it, such as the property dialog closed after
// making the video larger. It stays a point then, and the black panel shows.
TEST_F(MultimediaTest, AVideoWithNoMediumOpenLeavesItsPanelToPaint) {
  TAEHoggetto* video = mediaItem(3, tone(), 160, 120);
  showItems({video}, false);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->VideoDisplay, nullptr);
  const auto point = [&] { return view->VideoDisplay->width() <= 1 && view->VideoDisplay->height() <= 1; };
  EXPECT_TRUE(point()) << view->VideoDisplay->width() << " x " << view->VideoDisplay->height();
  EXPECT_EQ(view->DisplayPanel->geometry(), QRect(0, 30, 198, 120));
  // Made larger in its dialog (on the page's copy of the item), or with the
  // mouse.
  view->DocObject->Record().setI16(rec::media::Width, 400);
  view->DocObject->Record().setI16(rec::media::Height, 300);
  view->Refresh();
  EXPECT_EQ(view->DisplayRect, QRect(0, 0, 400, 300));
  EXPECT_TRUE(point());
  view->SetBounds(view->x(), view->y(), 500, 400);
  EXPECT_EQ(view->DisplayPanel->geometry(), QRect(0, 30, 500, 370));
  EXPECT_TRUE(point());
}

TEST_F(MultimediaTest, ASideTheResizeLeftAloneKeepsItsPercentage) {
  const QString file = tone();
  // A video with its player bar under the picture, and an embedded object.
  for (const int kind : {3, 5}) {
    SCOPED_TRACE(kind);
    const int bar = kind == 3 ? 30 : 0;
    TAEHoggetto* item = mediaItem(kind, file, 57, 41);
    item->Record().setU8(rec::media::Percent, 1);
    showItems({item}, false);
    TAEHpage* pageView = frameSet->PageViews().front();
    // Room that no percentage divides evenly: 57 % of 1003 and 41 % of 703
    // are truncated to whole pixels.
    for (int i = 0; i < 3 && pageView->ClientHeight() != 703; ++i)
      frameSet->resize(frameSet->width(), frameSet->height() + 703 - pageView->ClientHeight());
    ASSERT_EQ(pageView->ClientHeight(), 703);
    TMyyMultimedia* view = viewAt(0);
    ASSERT_NE(view, nullptr);
    view->SetAvailableWidth(1003);
    ASSERT_EQ(view->size(), QSize(571, 288 + bar));

    // Made narrower only: the height stays 41 %, the width is the new share.
    view->resize(400, 288 + bar);
    view->AfterResize();
    EXPECT_EQ(view->DocObject->Record().i16(rec::media::Height), 41);
    EXPECT_EQ(view->DocObject->Record().i16(rec::media::Width), 39);

    // Made lower only: the width keeps the share it has now.
    view->SetAvailableWidth(1003);
    ASSERT_EQ(view->width(), 391);
    view->resize(391, 140 + bar);
    view->AfterResize();
    EXPECT_EQ(view->DocObject->Record().i16(rec::media::Width), 39);
    EXPECT_EQ(view->DocObject->Record().i16(rec::media::Height), 19);
  }
}

TEST_F(MultimediaTest, SoundIsThePlayersBarOrANoteWhenItStartsByItself) {
  const QString file = tone();
  TAEHoggetto* bar = mediaItem(1, file, 400, 300);
  TAEHoggetto* note = mediaItem(2, file, 400, 300, true);
  showItems({bar, note}, false);
  EXPECT_EQ(viewAt(0)->size(), QSize(198, 30));
  EXPECT_TRUE(viewAt(0)->Player->isVisibleTo(viewAt(0)));
  EXPECT_EQ(viewAt(1)->size(), QSize(18, 18));
  EXPECT_FALSE(viewAt(1)->Player->isVisibleTo(viewAt(1)));
  EXPECT_EQ(viewAt(1)->Icon, TMyyMultimedia::IconKind::Note);
  EXPECT_EQ(viewAt(1)->HandleGroup->HandleMode(), 0);
}

// The author turns a video into a sound, or a sound or video into an
// embedded file, in its dialog: the view rebuilds its parts, and its message
// (which lay on the video's display) stays with the view.
TEST_F(MultimediaTest, AVideoTurnedIntoASoundOrAFileKeepsItsMessage) {
  const QString file = tone();
  showItems({mediaItem(3, file, 320, 240)}, false);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->DisplayPanel, nullptr);
  ASSERT_EQ(view->MessageLabel->parentWidget(), view->DisplayPanel);

  struct Change {
    int subtype;
    QSize size;
  };
  for (const Change change : {Change{1, QSize(198, 30)}, Change{3, QSize(320, 270)}, Change{5, QSize(320, 240)}}) {
    SCOPED_TRACE(change.subtype);
    view->DocObject->SetSubtype(change.subtype);
    view->ShowChangedObject();
    EXPECT_EQ(view->size(), change.size);
    EXPECT_EQ(view->DisplayPanel != nullptr, change.subtype == 3);
    ASSERT_NE(view->MessageLabel, nullptr);
    EXPECT_EQ(view->MessageLabel->parentWidget(), change.subtype == 3 ? view->DisplayPanel : view);
  }
  EXPECT_EQ(view->MessageLabel->text(), QFileInfo(file).fileName());
  EXPECT_TRUE(view->MessageLabel->isVisibleTo(view));
}

// The bar is one control for the keyboard: the arrows choose among the
// buttons that can be pressed, Space or Enter presses the chosen one as a
// click does. In edit mode the media is closed and no key plays it.
TEST_F(MultimediaTest, TheKeyboardWorksThePlayersButtons) {
  using B = TMyMediaPlayer::Button;
  showItems({mediaItem(1, tone(), 0, 0)}, true);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  TMyMediaPlayer* player = view->Player;
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->mode(), TMyMediaPlayer::Mode::NotReady);
  std::vector<B> pressed;
  const auto viewsHandler = player->OnClick;
  player->OnClick = [&](B button, bool& doDefault) {
    pressed.push_back(button);
    if (viewsHandler) viewsHandler(button, doDefault);
  };

  EXPECT_EQ(player->KeyButton(), B::Play);
  QTest::keyClick(player, Qt::Key_Space);
  EXPECT_EQ(pressed, std::vector<B>{B::Play});
  EXPECT_TRUE(player->IsPlaying());
  // Left of the first button stays there; Right goes to the next one that
  // can be pressed.
  QTest::keyClick(player, Qt::Key_Left);
  EXPECT_EQ(player->KeyButton(), B::Play);
  QTest::keyClick(player, Qt::Key_Right);
  QTest::keyClick(player, Qt::Key_Right);
  EXPECT_EQ(player->KeyButton(), B::Stop);
  QTest::keyClick(player, Qt::Key_Return);
  EXPECT_EQ(pressed, (std::vector<B>{B::Play, B::Stop}));
  EXPECT_FALSE(player->IsPlaying());
  for (int i = 0; i < 10; ++i) QTest::keyClick(player, Qt::Key_Right);
  EXPECT_EQ(player->KeyButton(), B::Next);

  frameSet->SetReadOnly(false);
  deliverPosted();
  ASSERT_EQ(viewAt(0), view);
  ASSERT_FALSE(player->ButtonOf(B::Play)->isEnabled());
  pressed.clear();
  QTest::keyClick(player, Qt::Key_Left);
  QTest::keyClick(player, Qt::Key_Space);
  EXPECT_TRUE(pressed.empty());
}

TEST_F(MultimediaTest, MissingFilesAndEmbeddedFilesAreNamed) {
  const QString missing = folder.filePath(QStringLiteral("assente.wav"));
  TAEHoggetto* sound = mediaItem(1, missing, 0, 0);
  const QString movie = folder.filePath(QStringLiteral("film.swf"));
  const QString sheet = folder.filePath(QStringLiteral("foglio.xls"));
  for (const QString& path : {movie, sheet}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  TAEHoggetto* flash = mediaItem(5, movie, 200, 100);
  TAEHoggetto* other = mediaItem(5, sheet, 160, 70);
  showItems({sound, flash, other}, false);

  EXPECT_EQ(viewAt(0)->MessageText, QStringLiteral("File non trovato: ") + missing);
  EXPECT_EQ(viewAt(1)->MessageText, QStringLiteral("Macromedia Flash\u2122 non disponibile.\r\nfilm.swf"));
  EXPECT_EQ(viewAt(1)->Icon, TMyyMultimedia::IconKind::Flash);
  EXPECT_EQ(viewAt(2)->MessageText, QStringLiteral("foglio.xls"));
  EXPECT_EQ(viewAt(2)->size(), QSize(160, 70));
  EXPECT_TRUE(viewAt(2)->MessageLabel->isVisibleTo(viewAt(2)));

  // In read mode the missing file is still said, and nothing plays.
  frameSet->SetReadOnly(true);
  deliverPosted();
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->MessageText, QStringLiteral("File non trovato: ") + missing);
  EXPECT_EQ(view->Player->mode(), TMyMediaPlayer::Mode::NotReady);
  fixtures::saveLook(painted(*frameSet), QStringLiteral("multimedia_files"));
}

// A file object whose bytes the document lost (a damaged document) is named
// as not found: a file of the same name in the program's working folder is
// never played in its place.
TEST_F(MultimediaTest, AFileWithoutItsDataIsNotFoundWhateverTheWorkingFolderHolds) {
  struct WorkingFolder {
    const QString before = QDir::currentPath();
    ~WorkingFolder() { QDir::setCurrent(before); }
  } working;
  const QString sameName = tone();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  TAEHoggetto* sound = mediaItem(1, sameName, 0, 0, true);
  TAEHoggetto* video = mediaItem(3, sameName, 160, 120);
  for (TAEHoggetto* item : {sound, video})
    aeh::ObjectByRef(doc, item->Record().i32(rec::media::Object))->SetExternalPath({});
  showItems({sound, video}, true);

  for (std::size_t place : {0u, 1u}) {
    TMyyMultimedia* view = viewAt(place);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->MessageText, QStringLiteral("File non trovato: tono.wav"));
    EXPECT_TRUE(view->Player->FileName.isEmpty()) << view->Player->FileName.toStdString();
    EXPECT_EQ(view->Player->mode(), TMyMediaPlayer::Mode::NotReady);
  }
}

// An applet or plug-in placed as code alone ("Embed/Java/activeX...") names
// no file: its box tells nothing, neither the Flash hint of the editor nor,
// in read mode, editing keys the reader does not have.
TEST_F(MultimediaTest, CodeWithoutAFileShowsNoHint) {
  showItems({mediaItem(5, QString(), 70, 70)}, false);
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly);
    frameSet->SetReadOnly(readOnly);
    deliverPosted();
    TMyyMultimedia* view = viewAt(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(70, 70));
    EXPECT_TRUE(view->MessageText.isEmpty());
    EXPECT_TRUE(!view->MessageLabel || !view->MessageLabel->isVisibleTo(view)) << view->MessageLabel->text().toStdString();
  }
}

// The Flash placeholder paints the whole of its area under its caption, so
// that a caption painted again (a new text, a repaint of the label alone)
// never shows over what was there before.
TEST_F(MultimediaTest, TheFlashPlaceholderPaintsItsWholeAreaInBothModes) {
  const QString movie = folder.filePath(QStringLiteral("film.swf"));
  QFile f(movie);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  TAEHoggetto* flash = mediaItem(5, movie, 200, 100);
  showItems({flash}, false);
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly);
    frameSet->SetReadOnly(readOnly);
    deliverPosted();
    TMyyMultimedia* view = viewAt(0);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Icon, TMyyMultimedia::IconKind::Flash);
    ASSERT_TRUE(view->MessageLabel->isVisibleTo(view));
    QImage image(view->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    view->render(&image);
    fixtures::saveLook(image, readOnly ? QStringLiteral("multimedia_flash_read") : QStringLiteral("multimedia_flash_edit"));
    int stale = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) stale += image.pixelColor(x, y) == QColor(Qt::magenta) ? 1 : 0;
    EXPECT_EQ(stale, 0);
  }
}

TEST_F(MultimediaTest, APreviewThatFollowsLinksByItselfNeverPlays) {
  TAEHoggetto* sound = mediaItem(1, tone(), 0, 0, true, 3);
  showItems({sound}, true, true);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  waitFor([] { return false; }, 3 * ToneMs);
  EXPECT_EQ(view->MessageText, QStringLiteral("Multimedia"));
  EXPECT_EQ(view->Player->mode(), TMyMediaPlayer::Mode::NotReady);
  EXPECT_EQ(view->Player->PlaysDone(), 0);
  // A click does not start it either.
  view->update();
  fixtures::sendMouse(view, QEvent::MouseButtonRelease, QPoint(2, 2));
  waitFor([] { return false; }, 200);
  EXPECT_EQ(view->Player->mode(), TMyMediaPlayer::Mode::NotReady);
}

TEST_F(MultimediaTest, ARealWavPlaysToItsEndThroughThePlayer) {
  if (const QString reason = noAudioReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  TAEHoggetto* sound = mediaItem(1, tone(), 0, 0, true, 1);
  QElapsedTimer clock;
  clock.start();
  showItems({sound}, true);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(waitFor([&] { return view->Player->IsPlaying(); }, 5000)) << view->MessageText.toStdString();
  ASSERT_TRUE(waitFor([&] { return view->Player->PlaysDone() == 1 && !view->Player->IsPlaying(); }, 10000))
      << view->MessageText.toStdString();
  EXPECT_GE(clock.elapsed(), ToneMs - 50);
  EXPECT_FALSE(view->FirstPlayPending);
  EXPECT_TRUE(script.boxes().empty());
  // Once played it stays quiet: a repaint does not start it again.
  view->repaint();
  waitFor([] { return false; }, 2 * ToneMs);
  EXPECT_EQ(view->Player->PlaysDone(), 1);
}

TEST_F(MultimediaTest, ThreePlaysPlayThreeTimesAndEndlessRepeatsUntilReadModeEnds) {
  if (const QString reason = noAudioReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  const QString file = tone();
  TAEHoggetto* three = mediaItem(1, file, 0, 0, true, 3);
  TAEHoggetto* endless = mediaItem(2, file, 0, 0, true, -1);
  QElapsedTimer clock;
  clock.start();
  showItems({three, endless}, true);
  TMyyMultimedia* threeView = viewAt(0);
  TMyyMultimedia* endlessView = viewAt(1);
  ASSERT_TRUE(threeView && endlessView);
  ASSERT_TRUE(waitFor([&] { return threeView->Player->PlaysDone() == 3 && !threeView->Player->IsPlaying(); }, 15000))
      << threeView->Player->PlaysDone();
  EXPECT_GE(clock.elapsed(), 3 * ToneMs - 100);
  EXPECT_EQ(threeView->DocObject->Record().i16(rec::media::PlaysLeft), 1);
  waitFor([] { return false; }, 2 * ToneMs);
  EXPECT_EQ(threeView->Player->PlaysDone(), 3);

  EXPECT_GE(endlessView->Player->PlaysDone(), 3);
  EXPECT_TRUE(endlessView->Player->IsPlaying());
  frameSet->SetReadOnly(false);
  deliverPosted();
  for (TMyyVisual* view : viewsIn(frameSet->MainPageBox())) {
    auto* media = qobject_cast<TMyyMultimedia*>(view);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->Player->mode(), TMyMediaPlayer::Mode::NotReady);
    EXPECT_TRUE(media->MessageLabel->isVisibleTo(media));
  }
}

TEST_F(MultimediaTest, AFileThePlayerCannotReadStopsTheItemWithItsError) {
  if (const QString reason = noAudioReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  const QString path = brokenFile("rotto.wav");
  TAEHoggetto* sound = mediaItem(1, path, 0, 0, true, 3);
  showItems({sound}, true);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(waitFor([&] { return view->MessageText.startsWith('.'); }, 10000)) << view->MessageText.toStdString();
  EXPECT_EQ(view->Player->mode(), TMyMediaPlayer::Mode::NotReady);
  EXPECT_EQ(view->DocObject->Record().i16(rec::media::PlaysLeft), 0);
  // Asked to play in read mode, the error is also told in a box, in Italian
  // and naming the file; the media layer's further reports of the same
  // failure add nothing.
  waitFor([] { return false; }, 500);
  ASSERT_EQ(script.boxes().size(), 1u);
  const platform::MessageBoxRequest& box = script.boxes().front();
  EXPECT_EQ(box.icon, platform::MessageIcon::Error);
  EXPECT_EQ(box.text, QStringLiteral("Impossibile riprodurre il file multimediale ") + path +
                          QStringLiteral(".\nIl file non si pu\u00f2 leggere o il suo formato non \u00e8 riconosciuto."));
  EXPECT_EQ(view->MessageText, QStringLiteral(".") + box.text);
  EXPECT_EQ(view->MessageLabel->text(), box.text);

  // Shown again, and clicked to start again, it fails again on the view
  // only: the user was told once.
  script.clear();
  showItems({sound}, false);
  showItems({sound}, true);
  view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(waitFor([&] { return view->MessageText.startsWith('.'); }, 10000));
  fixtures::sendMouse(view, QEvent::MouseButtonRelease, QPoint(2, 2));
  waitFor([] { return false; }, 500);
  EXPECT_TRUE(view->MessageText.startsWith('.'));
  EXPECT_TRUE(script.boxes().empty());
}

// A file the hypertext carries plays from a copy in a temporary folder; the
// user is told of it by the name the author gave it.
TEST_F(MultimediaTest, ACarriedFileIsNamedAsTheAuthorKnowsIt) {
  if (const QString reason = noAudioReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  TAEHoggetto* sound = mediaItem(1, brokenFile("rotto.wav"), 0, 0, true);
  TAEHoggetto* file = aeh::ObjectByRef(doc, sound->Record().i32(rec::media::Object));
  ASSERT_NE(file, nullptr);
  file->SetExternalPath(QString());
  file->SetContent(QByteArray(4096, 'x'));
  showItems({sound}, true);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(waitFor([&] { return !script.boxes().empty(); }, 10000)) << view->MessageText.toStdString();
  EXPECT_TRUE(script.boxes().front().text.startsWith(QStringLiteral("Impossibile riprodurre il file multimediale rotto.wav.\n")))
      << script.boxes().front().text.toStdString();
}

// A file that is not there is named on the item, and told once when playing
// is asked for.
// The file of a shown item replaced (the album's "Sostituisci con..." puts
// the new file where the old one was): playing takes the new file, not the
// copy of the old one that is gone.
TEST_F(MultimediaTest, AFileReplacedWhileShownIsTheOnePlayed) {
  if (const QString reason = noAudioReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  const QString old = tone();
  TAEHoggetto* sound = mediaItem(1, old, 0, 0);
  showItems({sound}, false);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Player->FileName, old);
  const QString replaced = folder.filePath(QStringLiteral("nuovo.wav"));
  ASSERT_TRUE(mediafx::writeWav(replaced, ToneMs));
  TAEHoggetto* file = aeh::ObjectByRef(doc, sound->Record().i32(rec::media::Object));
  ASSERT_NE(file, nullptr);
  file->SetExternalPath(replaced);
  ASSERT_TRUE(QFile::remove(old));

  frameSet->SetReadOnly(true);
  deliverPosted();
  EXPECT_EQ(view->Player->FileName, replaced);
  EXPECT_NE(view->Player->mode(), TMyMediaPlayer::Mode::NotReady) << view->MessageText.toStdString();
  EXPECT_FALSE(view->MessageText.startsWith('.')) << view->MessageText.toStdString();
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(MultimediaTest, AMissingFileIsToldOnceWhenPlayingIsAsked) {
  const QString missing = folder.filePath(QStringLiteral("assente.wav"));
  TAEHoggetto* sound = mediaItem(1, missing, 0, 0, true);
  TAEHoggetto* video = mediaItem(3, missing, 160, 120);
  showItems({sound, video}, false);
  EXPECT_TRUE(script.boxes().empty());
  frameSet->SetReadOnly(true);
  deliverPosted();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes().front().text, QStringLiteral("File non trovato: ") + missing);
  frameSet->SetReadOnly(false);
  frameSet->SetReadOnly(true);
  deliverPosted();
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(viewAt(1)->MessageLabel->text(), QStringLiteral("File non trovato: ") + missing);
}

// Without an audio output a sound still plays its count, unheard: the user
// is told once that it may not be heard.
TEST_F(MultimediaTest, WithoutAnAudioOutputTheUserIsToldOnce) {
  if (const QString reason = noAudioReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  audio.Present = false;
  const QString file = tone();
  TAEHoggetto* first = mediaItem(1, file, 0, 0, true, 1);
  TAEHoggetto* second = mediaItem(2, file, 0, 0, false);
  showItems({first, second}, true);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(waitFor([&] { return view->Player->PlaysDone() == 1 && !view->Player->IsPlaying(); }, 10000))
      << view->MessageText.toStdString();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes().front().icon, platform::MessageIcon::Warning);
  EXPECT_EQ(script.boxes().front().text, NoAudioDeviceText(file));
  EXPECT_FALSE(view->MessageText.startsWith('.'));
}

// A file that cannot be read is told as that alone: that it would have
// played unheard is no news of it.
TEST_F(MultimediaTest, AFileThatCannotBeReadIsOneBoxEvenWithoutAnAudioOutput) {
  if (const QString reason = noAudioReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  audio.Present = false;
  const QString path = brokenFile("rotto.avi");
  TAEHoggetto* video = mediaItem(3, path, 160, 120, false);
  TAEHoggetto* sound = mediaItem(1, path, 0, 0, true, 1);
  showItems({video, sound}, true);
  TMyyMultimedia* view = viewAt(1);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(waitFor([&] { return view->MessageText.startsWith('.'); }, 10000)) << view->MessageText.toStdString();
  waitFor([] { return false; }, 500);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes().front().icon, platform::MessageIcon::Error);
  EXPECT_TRUE(script.boxes().front().text.startsWith(QStringLiteral("Impossibile riprodurre il file multimediale ")));
}

// The reader opens no box for a medium: its item shows the error, and the
// window's own teller (the reader's status bar) hears of it once.
TEST_F(MultimediaTest, TheReaderTellsAMediaErrorOnTheViewAndThroughItsWindow) {
  if (const QString reason = noAudioReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  ScopedProgramRole reader(ProgramRole::Reader);
  const QString path = brokenFile("rotto.wav");
  showItems({mediaItem(1, path, 0, 0, true, 3)}, true);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(waitFor([&] { return view->MessageText.startsWith('.'); }, 10000)) << view->MessageText.toStdString();
  EXPECT_TRUE(view->MessageLabel->isVisibleTo(view));
  EXPECT_TRUE(script.boxes().empty());

  QStringList told;
  SetMediaTeller([&](const QString& text, bool error) {
    EXPECT_TRUE(error);
    told << text;
  });
  ForgetToldMedia();
  showItems({mediaItem(1, path, 0, 0, true, 3)}, true);
  view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(waitFor([&] { return !told.isEmpty(); }, 10000));
  waitFor([] { return false; }, 300);
  EXPECT_EQ(told, QStringList{view->MessageText.mid(1)});
  EXPECT_TRUE(told.front().contains(path));
  EXPECT_TRUE(script.boxes().empty());
}

// The build's media module loads (from where the build puts it, as a
// program of the build tree finds it) and makes players and video displays.
TEST(MediaModule, TheBuildsModuleMakesPlayersAndVideoDisplays) {
  QString why;
  MediaModule* module = LoadedMediaModule(&why);
  ASSERT_NE(module, nullptr) << why.toStdString();
  EXPECT_TRUE(MediaModuleLoaded());
  const std::unique_ptr<MediaEngine> player = module->NewPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->PlaybackState(), MediaEngine::State::Stopped);
  EXPECT_EQ(player->Position(), 0);
  QWidget parent;
  const QWidget* display = TMyMediaPlayer::NewVideoDisplay(&parent);
  EXPECT_TRUE(display->inherits("QVideoWidget"));
  EXPECT_EQ(display->parentWidget(), &parent);
}

// What each failure of the media layer reads as: Italian, naming the file.
TEST(MediaNotices, EachFailureNamesTheFileAndSaysWhy) {
  const QString path = QStringLiteral("/dati/musica/canzone.mid");
  const struct {
    int code;
    const char* detail;
    const char* why;
  } cases[] = {
      {int(MediaError::Resource), "Your GStreamer installation is missing a plug-in.", "manca il plug-in di GStreamer"},
      {int(MediaError::Resource), "No decoder available for type 'audio/midi'.", "manca il plug-in di GStreamer"},
      {int(MediaError::Format), "", "manca il plug-in di GStreamer"},
      {int(MediaError::Resource), "Could not determine type of stream.", "il suo formato non \u00e8 riconosciuto"},
      {int(MediaError::AccessDenied), "", "permesso di leggere"},
      {int(MediaError::Network), "", "in rete"},
  };
  for (const auto& c : cases) {
    const QString text = MediaFailureText(path, c.code, QString::fromUtf8(c.detail));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Impossibile riprodurre il file multimediale ") + path)) << c.detail;
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.why))) << c.detail;
    EXPECT_FALSE(text.contains(QLatin1String("Windows")));
  }
  EXPECT_TRUE(NoAudioDeviceText(path).contains(path));
}

TEST_F(MultimediaTest, ARealVideoPlaysOnItsPanel) {
  if (const QString reason = noAudioReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  const QString file = folder.filePath(QStringLiteral("prova.avi"));
  if (const QString error = mediafx::makeVideo(file, 160, 120, 5); !error.isEmpty()) GTEST_SKIP() << error.toStdString();
  TAEHoggetto* video = mediaItem(3, file, 160, 120, true, 1);
  showItems({video}, true);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->size(), QSize(160, 120));
  EXPECT_FALSE(view->Player->isVisibleTo(view));
  ASSERT_TRUE(waitFor([&] { return view->Player->PlaysDone() == 1; }, 10000)) << view->MessageText.toStdString();
  EXPECT_TRUE(script.boxes().empty());
  // Its plays done, the reader sees no editing hint over the picture.
  ASSERT_TRUE(waitFor([&] { return !view->Player->IsPlaying(); }, 5000));
  deliverPosted();
  ASSERT_NE(view->MessageLabel, nullptr);
  EXPECT_FALSE(view->MessageLabel->isVisibleTo(view)) << view->MessageLabel->text().toStdString();
}

TEST_F(MultimediaTest, AVideoWithItsButtonsShowsItsFirstPictureUntilPlayed) {
  if (const QString reason = noAudioReason(); !reason.isEmpty()) GTEST_SKIP() << reason.toStdString();
  const QString file = folder.filePath(QStringLiteral("prova.avi"));
  if (const QString error = mediafx::makeVideo(file, 160, 120, 20); !error.isEmpty()) GTEST_SKIP() << error.toStdString();
  TAEHoggetto* video = mediaItem(3, file, 160, 120, false, 1);
  showItems({video}, true);
  TMyyMultimedia* view = viewAt(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Player->isVisibleTo(view));
  // In read mode the picture waits under the buttons: shown, not played.
  ASSERT_TRUE(waitFor([&] { return view->Player->ShowsPicture(); }, 10000)) << view->MessageText.toStdString();
  EXPECT_EQ(view->Player->mode(), TMyMediaPlayer::Mode::Open);
  EXPECT_EQ(view->Player->Position(), 0);
  EXPECT_EQ(view->VideoDisplay->geometry(), view->DisplayRect);
  // Pause has nothing to pause; Play plays it through, and Stop rewinds to
  // the first picture.
  view->Player->ButtonOf(TMyMediaPlayer::Button::Pause)->click();
  waitFor([] { return false; }, 300);
  EXPECT_EQ(view->Player->mode(), TMyMediaPlayer::Mode::Open);
  view->Player->ButtonOf(TMyMediaPlayer::Button::Play)->click();
  ASSERT_TRUE(waitFor([&] { return view->Player->Position() > 0; }, 10000));
  view->Player->ButtonOf(TMyMediaPlayer::Button::Stop)->click();
  ASSERT_TRUE(waitFor([&] { return view->Player->mode() == TMyMediaPlayer::Mode::Stopped; }, 5000));
  EXPECT_TRUE(waitFor([&] { return view->Player->ShowsPicture(); }, 5000));
  EXPECT_EQ(view->Player->Position(), 0);
  EXPECT_TRUE(script.boxes().empty());
  // Back to editing the medium closes, and its display leaves the panel.
  view->SetReadOnly(false);
  EXPECT_EQ(view->Player->mode(), TMyMediaPlayer::Mode::NotReady);
  EXPECT_LE(view->VideoDisplay->width(), 1);
}

TEST_F(MultimediaTest, PrototypeItemsAndDataBlocks) {
  auto custom = [&](int subtype) {
    TAEHoggetto* prototype = formField(doc, subtype, "proto", TOggettiHel::custom);
    TAEHoggetto* item = formField(doc, 6, "voce", TOggettiHel::multiMedia);
    item->Record().setI32(rec::media::Object, prototype->GetRef());
    return item;
  };
  TAEHoggetto* edit = custom(3);
  TAEHoggetto* check = custom(6);
  TAEHoggetto* icon = custom(1);
  TAEHoggetto* block = formField(doc, 0, "blocco", TOggettiHel::dbloc);
  block->Record().setU8(rec::dbloc::Role, 19);
  showItems({edit, check, icon}, false);

  TMyyMultimedia* editView = viewAt(0);
  ASSERT_NE(editView, nullptr);
  ASSERT_NE(qobject_cast<QLineEdit*>(editView->ItemControl), nullptr);
  EXPECT_EQ(editView->size(), QSize(200, 21));
  editView->SetValue("Rossi");
  EXPECT_EQ(editView->GetValue(), "Rossi");

  TMyyMultimedia* checkView = viewAt(1);
  ASSERT_NE(qobject_cast<QCheckBox*>(checkView->ItemControl), nullptr);
  EXPECT_EQ(checkView->GetValue(), "");
  checkView->SetValue("CHECKED");
  EXPECT_EQ(checkView->GetValue(), "checked");

  TMyyMultimedia* iconView = viewAt(2);
  EXPECT_EQ(iconView->size(), QSize(18, 18));
  EXPECT_EQ(iconView->HandleGroup->HandleMode(), 1);
  EXPECT_TRUE(iconView->HiddenInMode(1));
  EXPECT_FALSE(iconView->HiddenInMode(0));

  // A data block hides in read mode for the roles 1 and 9 to 19. (Page text
  // does not bind data blocks yet, so the view is tried on its own.)
  TMyyMultimedia blockView;
  blockView.DocObject = block;
  for (int role : {1, 9, 19, 20, 21}) {
    block->Record().setU8(rec::dbloc::Role, static_cast<std::uint8_t>(role));
    EXPECT_EQ(blockView.HiddenInMode(1), role != 20 && role != 21) << role;
    EXPECT_FALSE(blockView.HiddenInMode(0)) << role;
  }
  blockView.DocObject = nullptr;
}

} // namespace

// Notices come from the event loop, after the code that failed has returned,
// and one after the other: a box is closed before the next one shows.
TEST(MediaNotices, NoticesComeLaterAndOneAfterTheOther) {
  mediafx::ScopedAudioOutput audio;
  int depth = 0, deepest = 0;
  QStringList told;
  SetMediaTeller([&](const QString& text, bool) {
    deepest = std::max(deepest, ++depth);
    told << text;
    // The user reads the box: the program goes on meanwhile.
    QCoreApplication::processEvents();
    --depth;
  });
  EXPECT_TRUE(TellMediaOnce(QStringLiteral("/a.wav"), QStringLiteral("uno"), true));
  EXPECT_TRUE(TellMediaOnce(NoAudioDeviceKey, QStringLiteral("due"), false));
  EXPECT_FALSE(TellMediaOnce(QStringLiteral("/a.wav"), QStringLiteral("uno di nuovo"), true));
  EXPECT_TRUE(told.isEmpty());
  QCoreApplication::processEvents();
  EXPECT_EQ(told, (QStringList{QStringLiteral("uno"), QStringLiteral("due")}));
  EXPECT_EQ(deepest, 1);
}
