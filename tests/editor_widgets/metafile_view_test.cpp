// The stored document tests/fixtures/metafile_pictures.aeh: an enhanced
// metafile shown at twice its size and a Windows metafile at its own, on a
// page of a pale colour. The editor and the reader play them at the shown
// size plus one, over the page (a metafile is never opaque). Set
// QUILLORY_LOOK_DIR to keep the pictures; QUILLORY_WRITE_FIXTURES=1 writes the
// fixture again from the build function below.

#include "box_widget_fixtures.h"
#include "document/record_layout.h"
#include "editor/widgets/object_views/picture_view.h"
#include "metafile_fixtures.h"
#include "object_view_fixtures.h"
#include "picture_view_fixtures.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace viewfx;
namespace fx = metafile_fixtures;

constexpr QRgb PageColour = qRgb(255, 250, 205);

void build(TAEHset& doc) {
  auto& style = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::stileParagrafo), 0)->Record();
  style.setStr(rec::style::FontName, rec::style::FontNameCapacity, "Arial");
  style.setI16(rec::style::FontSize, 10);
  QTemporaryDir dir;
  auto imported = [&](const char* name, const QByteArray& bytes, int width, int height) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    TAEHoggetto* instance = picturefx::pictureInstance(doc, aeh::ImportImage(doc, file.fileName()));
    instance->Record().setI16(rec::instance::Width19, static_cast<std::int16_t>(width));
    instance->Record().setI16(rec::instance::Height21, static_cast<std::int16_t>(height));
    return instance;
  };
  TAEHoggetto* shapes = imported("forme.emf", fx::shapesEmf(), 192, 192);
  TAEHoggetto* plan = imported("piano.wmf", fx::mappedWmf(), 96, 96);
  TAEHoggetto* page = boxwfx::addPage(doc, "<Z S0 >Due metafile:<Z S0 >" + boxwfx::marker(shapes->GetRef()) + " " +
                                               boxwfx::marker(plan->GetRef()));
  page->Record().setI32(rec::page::BackgroundColor, 0xCDFAFF);  // COLORREF of PageColour
}

class MetafilePictures : public StoredDocumentTest {
 protected:
  MetafilePictures() : StoredDocumentTest("metafile_pictures", builtBy<build>, QSize(420, 300)) {}
};

// The reference picture stretched over (size + 1), on the page's colour,
// cut to the view's size.
QImage onPage(void (*draw)(QPainter&), QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(PageColour);
  QPainter painter(&image);
  painter.drawImage(0, 0, fx::reference(draw, size + QSize(1, 1)));
  return image;
}

TEST_F(MetafilePictures, TheEditorAndTheReaderPlayThemAtTheShownSizeOverThePage) {
  for (bool readOnly : {false, true}) {
    auto frames = shown(readOnly);
    TAEHbox* box = frames->MainPageBox();
    ASSERT_NE(box, nullptr);
    const QImage whole = painted(*frames);
    fixtures::saveLook(whole, readOnly ? QStringLiteral("metafile_pictures_read") : QStringLiteral("metafile_pictures_edit"));
    std::vector<TMyyImage*> pictures;
    for (TMyyVisual* view : viewsIn(box)) {
      if (auto* picture = qobject_cast<TMyyImage*>(view)) pictures.push_back(picture);
    }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_FALSE(pictures[0]->IsOpaque());
    const std::pair<void (*)(QPainter&), QSize> expected[] = {{fx::drawShapes, QSize(192, 192)},
                                                              {fx::drawMappedWmf, QSize(96, 96)}};
    for (std::size_t i = 0; i < 2; ++i) {
      TMyyImage* view = pictures[i];
      ASSERT_EQ(view->size(), expected[i].second);
      const QImage drawn = whole.copy(QRect(view->mapTo(frames.get(), QPoint(0, 0)), view->size()));
      const QImage reference = onPage(expected[i].first, expected[i].second);
      // The WMF's text is drawn at a whole pixel size of its own: a little more differs.
      EXPECT_LE(fx::differingShare(drawn, reference), i == 0 ? 0.01 : 0.03) << i << " read " << readOnly;
    }
  }
}

} // namespace
