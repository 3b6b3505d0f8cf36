// The reader's separate viewer windows as the reader's window changes under
// them, and a publication that cannot be read: the windows all close with
// the reader, a damaged file is told once and leaves the viewer windows on
// the pages they showed, a page linked from a pop-up shows in the reader's
// window, and a window a link shows comes to the front after the click.

#include "reader_fixture.h"

#include "dialogs/links/widgets/separate_window.h"
#include "editor/widgets/text_box/text_box.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <vector>

namespace {

using namespace reader_testing;

class ReaderViewerWindowsTest : public ReaderFixture {
 protected:
  // A link that opens page 2 in a new viewer window at every click.
  TAEHoggetto* newWindowLink(TMainForm& form) {
    TAEHoggetto* link = addObject(*form.mainAEHset, TOggettiHel::speclink);
    link->SetSubtype(1);
    link->Record().setU8(rec::speclink::Mode, 3);
    link->Record().setI32(rec::speclink::Anchor, -1);
    link->Record().setI32(rec::speclink::Target, aeh::ObjectAt(*form.mainAEHset, PageKind, 2)->GetRef());
    return link;
  }
  void click(TMainForm& form, TAEHoggetto* link) {
    form.Services.Links->EditorDoLink(form.Editor, form.Editor->MainPageBox(), link);
    settle();
  }
  // A file that begins as a publication and is nothing more.
  QString damagedFile() {
    const QString path = folder.filePath(QStringLiteral("rotto.aeh"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("QORV") + QByteArray(400, '\xff'));
    return path;
  }
  std::vector<QPointer<TFseparato>> windows(TMainForm& form) {
    const auto& open = form.Services.Links->LinkSeparateWindows();
    return {open.begin(), open.end()};
  }
};

} // namespace

// Each window leaves the reader's list as it closes: closing them all went
// on over a list that shrank under it, skipped every other window (left on
// the screen) and read entries already gone.
TEST_F(ReaderViewerWindowsTest, EveryViewerWindowClosesWithTheReader) {
  auto form = start({hypertext("libro.aeh", 3)});
  TAEHoggetto* link = newWindowLink(*form);
  for (int i = 0; i < 4; ++i) click(*form, link);
  const std::vector<QPointer<TFseparato>> open = windows(*form);
  ASSERT_EQ(open.size(), 4u);
  for (const QPointer<TFseparato>& window : open) ASSERT_TRUE(window && window->isVisible());
  form->close();
  settle();
  for (const QPointer<TFseparato>& window : open) EXPECT_TRUE(window.isNull() || !window->isVisible());
}

// A publication that cannot be read: one message, and a viewer window that
// showed a page of the publication replaced keeps showing it (it read the
// damaged file a second time, said so again, and lost its page).
TEST_F(ReaderViewerWindowsTest, ADamagedPublicationLeavesTheViewerWindowsOnTheirPages) {
  const QString book = hypertext("libro.aeh", 3);
  auto form = start({book});
  click(*form, newWindowLink(*form));
  ASSERT_EQ(windows(*form).size(), 1u);
  QPointer<TFseparato> window = windows(*form).front();
  ASSERT_EQ(window->Preview->MainPageNumber(), 2);
  form->OpenPublication(damagedFile());
  runShow(*form);
  ASSERT_EQ(script.boxes().size(), 1u) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(script.boxes().front().text.contains(QStringLiteral("rotto.aeh")));
  ASSERT_TRUE(window);
  ASSERT_NE(window->ShownDocument(), nullptr);
  EXPECT_EQ(aeh::AEHFileName(*window->ShownDocument()), book);
  EXPECT_EQ(window->Preview->MainPageNumber(), 2);
  EXPECT_NE(window->Preview->MainPageBox(), nullptr);
}

// The pages a start asks for ("/PAGE=") of a file that cannot be read are
// not asked for: each read the file again and told it again.
TEST_F(ReaderViewerWindowsTest, ADamagedStartFileIsToldOnceWhateverPagesTheStartAsksFor) {
  auto form = start({damagedFile(), QStringLiteral("/PAGE=2"), QStringLiteral("/PAGE=1")});
  ASSERT_EQ(script.boxes().size(), 1u) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(script.boxes().front().text.contains(QStringLiteral("rotto.aeh")));
  EXPECT_TRUE(aeh::AEHFileName(*form->mainAEHset).isEmpty());
}

// A pop-up hands the links clicked in it to the reader's window and closes:
// a page it links to shows in the reader's window (it was shown in the
// pop-up that was closing, and the click did nothing to be seen).
TEST_F(ReaderViewerWindowsTest, APageLinkedFromAPopUpShowsInTheReadersWindow) {
  auto form = start({hypertext("libro.aeh", 3)});
  TAEHoggetto* popupLink = addObject(*form->mainAEHset, TOggettiHel::speclink);
  popupLink->SetSubtype(1);
  popupLink->Record().setU8(rec::speclink::Mode, 4);
  popupLink->Record().setI32(rec::speclink::Anchor, -1);
  popupLink->Record().setI32(rec::speclink::Target, aeh::ObjectAt(*form->mainAEHset, PageKind, 1)->GetRef());
  click(*form, popupLink);
  ASSERT_EQ(windows(*form).size(), 1u);
  QPointer<TFseparato> popup = windows(*form).front();
  ASSERT_EQ(popup->Kind(), TFseparato::Popup);
  ASSERT_EQ(popup->Preview->MainPageNumber(), 1);
  ASSERT_EQ(form->Editor->MainPageNumber(), 0);

  popup->PreviewDoLink(popup->Preview, popup->Preview->MainPageBox(), aeh::ObjectAt(*form->mainAEHset, PageKind, 2));
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 2);
  EXPECT_EQ(form->HistoryCombo->currentText(), "oxel://" + aeh::AEHFileName(*form->mainAEHset) + "|2");
  EXPECT_TRUE(popup.isNull() || !popup->isVisible());
}

// The window clicked takes the activation back once its click is over: a
// named window that the link shows again, already open behind the reader,
// comes to the front a moment later (it stayed behind, and the link seemed
// to do nothing).
TEST_F(ReaderViewerWindowsTest, AWindowALinkShowsComesToTheFrontAfterTheClick) {
  auto form = start({hypertext("libro.aeh", 3)});
  TAEHoggetto* link = addObject(*form->mainAEHset, TOggettiHel::speclink);
  link->SetSubtype(1);
  link->Record().setU8(rec::speclink::Mode, 2);
  link->Record().setI32(rec::speclink::Anchor, -1);
  link->Record().setI32(rec::speclink::Target, aeh::ObjectAt(*form->mainAEHset, PageKind, 2)->GetRef());
  link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, "note");
  for (int time = 0; time < 2; ++time) {
    click(*form, link);
    ASSERT_EQ(windows(*form).size(), 1u);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }, 10000));
    QPointer<TFseparato> window = windows(*form).front();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window && QApplication::activeWindow() == window; }, 10000)) << time;
  }
}
