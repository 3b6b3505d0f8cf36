#include "converters/printables.h"

#include "converters/print_box.h"
#include "converters/print_page.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "foundation/program_role.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>

int TPrintual::AbsLeft() const { return Left + (Parent ? Parent->AbsLeft() : 0); }
int TPrintual::AbsTop() const { return Top + (Parent ? Parent->AbsTop() : 0); }

TMyyPrintual::TMyyPrintual(TAEHpageP& page) : TPrintual(page) {
  Width = 105;
  Height = 105;
}

// --- pictures -----------------------------------------------------------------

TAEHpicture* TMyyImageP::picture() const {
  TAEHoggetto* instance = Object();
  if (!instance) return nullptr;
  if (TAEHoggetto* image = instance->AuxObject()) {
    TAEHtesto* page = PrintPage.PageInstance;
    return page ? page->PagePicture(*image) : image->GetPicture();
  }
  if (TAEHpicture* own = instance->OwnPicture()) return own;
  return instance->GetPicture();
}

bool TMyyImageP::IsOpaque() const {
  const TAEHpicture* shown = picture();
  return !shown || shown->IsOpaque();
}

void TMyyImageP::SetAvailableWidth(int width) {
  (void)width;
  TAEHoggetto* instance = Object();
  if (!instance) return;
  ObjectRecord& r = instance->Record();
  if (const TAEHoggetto* image = instance->AuxObject()) {
    const std::int16_t w = image->Record().i16(rec::picture::Width);
    const std::int16_t h = image->Record().i16(rec::picture::Height);
    if (w != r.i16(rec::instance::Width15) || h != r.i16(rec::instance::Height17)) {
      r.setI16(rec::instance::Width15, w);
      r.setI16(rec::instance::Height17, h);
      r.setI16(rec::instance::Width19, w);
      r.setI16(rec::instance::Height21, h);
    }
  } else {
    // A picture named by a file of its own: its file's size, once loaded.
    if (!instance->OwnPicture() && r.i32(rec::instance::Picture) == -1) {
      const std::string stored = instance->GetAttribute("externalfile");
      TAEHset* document = instance->Document();
      const QString name = platform::findFileNoCase(platform::nativePath(
          platform::toUnicode(stored, document ? aeh::TextCodePage(*document) : platform::DefaultCodePage)));
      if (!stored.empty() && QFileInfo(name).isFile()) {
        auto loaded = std::make_unique<TAEHpicture>();
        loaded->SetImageNameL(name);
        if (!loaded->empty()) {
          r.setI16(rec::instance::Width15, static_cast<std::int16_t>(loaded->width()));
          r.setI16(rec::instance::Height17, static_cast<std::int16_t>(loaded->height()));
          r.setI16(rec::instance::Width19, static_cast<std::int16_t>(loaded->width()));
          r.setI16(rec::instance::Height21, static_cast<std::int16_t>(loaded->height()));
          instance->SetOwnPicture(std::move(loaded));
        }
      }
    }
    if (const TAEHpicture* shown = picture(); shown && !shown->empty()) {
      r.setI16(rec::instance::Width19, static_cast<std::int16_t>(shown->width()));
      r.setI16(rec::instance::Height21, static_cast<std::int16_t>(shown->height()));
    }
  }
  const int shownWidth = std::max<int>(0, r.i16(rec::instance::Width19));
  const int shownHeight = std::max<int>(0, r.i16(rec::instance::Height21));
  double w = PrintPage.ImageLength(shownWidth);
  double h = PrintPage.ImageLength(shownHeight);
  // Never wider than the printable width: narrower in proportion.
  const double widest = PrintPage.PrintableWidth();
  if (w > widest && w > 0) {
    h = h * widest / w;
    w = widest;
  }
  printed_ = QSizeF(w, h);
  Width = static_cast<int>(std::lround(w));
  Height = static_cast<int>(std::lround(h));
}

void TMyyImageP::Print(QPainter& painter) {
  const TAEHpicture* shown = picture();
  if (!shown || shown->empty() || printed_.isEmpty()) return;
  PrintPicture(painter, PrintPage, *shown, QRectF(QPointF(Left, Top), printed_));
}

void PrintPicture(QPainter& painter, TAEHpageP& page, const TAEHpicture& picture, const QRectF& target) {
  const TGraphic* graphic = picture.graphic();
  if (!graphic || graphic->image().isNull()) return;
  if (graphic->kind() == GraphicKind::Metafile) {
    // Played onto the paper: vectors and text, at the printer's resolution.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    graphic->draw(painter, target);
    painter.restore();
    return;
  }
  const QImage& image = graphic->image();
  if (graphic->kind() == GraphicKind::Gif || graphic->kind() == GraphicKind::Jpeg) {
    // Through the scratch picture: a GIF on white, so that its transparent
    // colour prints white whatever lies below.
    QImage& scratch = page.Job->PrintScratchBitmap;
    if (scratch.size() != image.size() || scratch.format() != QImage::Format_RGB32)
      scratch = QImage(image.size(), QImage::Format_RGB32);
    if (graphic->kind() == GraphicKind::Gif) scratch.fill(Qt::white);
    QPainter onScratch(&scratch);
    onScratch.setCompositionMode(graphic->kind() == GraphicKind::Gif ? QPainter::CompositionMode_SourceOver
                                                                      : QPainter::CompositionMode_Source);
    onScratch.drawImage(0, 0, image);
    onScratch.end();
    painter.drawImage(target, scratch);
    return;
  }
  painter.drawImage(target, image);
}

// --- rectangles ------------------------------------------------------------------

namespace {

bool printsValue(const TAEHoggetto& object) {
  return object.Kind() == TOggettiHel::inputStat && (object.Subtype() == 1 || object.Subtype() == 3);
}

} // namespace

void TMyyRectangleP::UpdateSize() {
  const TAEHoggetto* object = Object();
  if (!object || !printsValue(*object)) return;
  Width = PrintFieldCharWidth * object->Record().u8(rec::field::StatSize);
  Height = PrintFieldHeight;
}

void TMyyRectangleP::Print(QPainter& painter) {
  const TAEHoggetto* object = Object();
  if (!object || !printsValue(*object)) return;
  const TAEHset* document = object->Document();
  const QString value = platform::toUnicode(object->GetAttribute("thevaluetoprint"),
                                            document ? aeh::TextCodePage(*document) : platform::DefaultCodePage);
  if (value.isEmpty()) return;
  painter.save();
  painter.setPen(Qt::black);
  painter.drawText(QRect(Left, Top, std::max(Width, 1), std::max(Height, 1)),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value);
  painter.restore();
}

// --- factories --------------------------------------------------------------------

void InstallPrintFactories(TAEHset& document) {
  aeh::ViewFactories(document).Printual = [](TAEHoggetto& object, PrintualClass cls,
                                       QObject* component) -> std::unique_ptr<DocumentObjectPrintable> {
    auto* page = qobject_cast<TAEHpageP*>(component);
    if (!page) return nullptr;
    switch (cls) {
      case PrintualClass::Table: {
        auto table = std::make_unique<TMyyTableP>(*page);
        table->SetTableObject(&object);
        return table;
      }
      case PrintualClass::Image: return std::make_unique<TMyyImageP>(*page);
      case PrintualClass::Rectangle: return std::make_unique<TMyyRectangleP>(*page);
      case PrintualClass::None: break;
    }
    return nullptr;
  };
  aeh::ViewFactories(document).PagePrintable = [](TAEHtesto& instance, QObject* component,
                                            const PageBoxSettings& settings) -> std::unique_ptr<DocumentPagePrintable> {
    (void)instance;
    auto* page = qobject_cast<TAEHpageP*>(component);
    if (!page) return nullptr;
    auto box = std::make_unique<TAEHboxP>(*page, page->Measurer(), nullptr);
    // The reader prints a page on a new page's plain white: the page's own
    // colour and picture are not taken over.
    if (IsReaderRole()) {
      box->BackColor = 0xFFFFFF;
      return box;
    }
    box->BackImage = settings.backgroundImage;
    box->BackColor = settings.backgroundColor;
    return box;
  };
}
