// Arbitrary bytes as a page text with its header and footer texts (split at
// the bytes 0x02), loaded into a text box's plain logic on a page view with a
// picture and a form field in its registry. Loading, layout, hit tests,
// selections, re-reading, resizing and storing must never crash, read outside
// the text or hang; the paragraphs must lie one below the other; a hit test
// gives a place that resolves; and the text the box stores reads back to a
// box that stores the same bytes again.

#include "document/document_access.h"
#include "document/object_views.h"
#include "document/record_layout.h"
#include "editor/box_text.h"
#include "editor/free_objects.h"
#include "platform/message_box.h"
#include "editor_fakes.h"

#include <QBuffer>
#include <QByteArray>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void checkAt(bool condition, int line) {
  if (!condition) {
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
  }
}
#define check(condition) checkAt((condition), __LINE__)

// Every character as wide as the font's size, without a text to measure for
// each: the measurer makes no work of its own beside the box's.
class Measurer : public FixedWidthMeasurer {
 public:
  int CharWidth(unsigned char, int) const override { return Font().size; }
};

// The page view: a registry where index 1 is a picture and 2 a form field,
// and the page's free-placed objects.
using Page = fakes::BoxPage;

struct World {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QObject owner;  // any owner of the views: the factory ignores it
  Measurer measurer;
  std::vector<std::unique_ptr<TAEHoggetto>> objects;

  World() {
    platform::setMessageResponder([](const platform::MessageBoxRequest&) { return platform::ResultOk; });
    aeh::ViewFactories(doc).Visual = [](TAEHoggetto& o, VisualClass, QObject*) {
      const int index = o.Kind() == TOggettiHel::immagineNew ? 1 : 2;
      return std::unique_ptr<DocumentObjectView>(new fakes::ObjectView(25, 18, index));
    };
    for (TOggettiHel kind : {TOggettiHel::immagineNew, TOggettiHel::inputStat}) {
      auto o = std::make_unique<TAEHoggetto>();
      o->SetKind(kind);
      o->SetDocument(&doc);
      if (kind == TOggettiHel::inputStat) o->SetSubtype(1);  // a text field
      o->CreateVisual(&owner);
      objects.push_back(std::move(o));
    }
  }
  // Views are freed by every paragraph that showed their object; each box
  // gets them anew.
  void renewViews() {
    for (auto& o : objects) {
      if (!o->View()) o->CreateVisual(&owner);
    }
  }
};

World& world() {
  static World* w = new World;
  return *w;
}

struct Box {
  Page page;
  BoxText box;
  explicit Box(World& w, int width) : box(w.measurer) {
    w.renewViews();
    page.doc = &w.doc;
    page.clientWidth = 300;
    page.clientHeight = 200;
    page.registry = {nullptr, w.objects[0].get(), w.objects[1].get()};
    box.SetPage(&page);
    box.SetBounds(0, 0, width, 200);
  }
  void load(const QByteArray& text, const QByteArray* header, const QByteArray* footer) {
    QByteArray t = text, h = header ? *header : QByteArray(), f = footer ? *footer : QByteArray();
    QBuffer ts(&t), hs(&h), fs(&f);
    ts.open(QIODevice::ReadOnly);
    hs.open(QIODevice::ReadOnly);
    fs.open(QIODevice::ReadOnly);
    page.ReadFreeObjects(ts, box);
    box.LoadParagraphs(0, &ts, nullptr, footer ? &fs : nullptr, header ? &hs : nullptr);
    box.TextLoaded = true;
  }
  QByteArray store() {
    QByteArray out;
    QBuffer stream(&out);
    stream.open(QIODevice::WriteOnly);
    page.WriteFreeObjects(stream);
    box.WriteParagraphs(stream);
    stream.write("\0", 1);
    return out;
  }
};

// The paragraphs lie one below the other, each at least as low as it is tall.
void checkChained(const BoxText& box) {
  for (std::size_t i = 1; i < box.Paragraphs.size(); ++i) check(box.Paragraphs[i]->Top() == box.Paragraphs[i - 1]->Bottom() + 1);
  check(box.HeaderCount >= 0 && box.FooterCount >= 0);
  check(static_cast<std::size_t>(box.HeaderCount + box.FooterCount) <= box.Paragraphs.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  World& w = world();
  const int width = 20 + data[0] * 2;
  const QByteArray input(reinterpret_cast<const char*>(data) + 3, static_cast<qsizetype>(size - 3));
  const QList<QByteArray> parts = input.split('\x02');
  const QByteArray* header = parts.size() > 1 ? &parts[1] : nullptr;
  const QByteArray* footer = parts.size() > 2 ? &parts[2] : nullptr;

  QByteArray stored;
  {
    Box b(w, width);
    b.load(parts[0], header, footer);
    BoxText& box = b.box;
    checkChained(box);
    check(b.page.vertRange == box.TextHeight());

    // Hit tests at points the input chooses, over all paragraphs and the
    // editable ones: each place found resolves to the same paragraph.
    for (int mode : {0, 5}) {
      const TAEHTextPos hit = box.PosFromPoint(mode, data[1] - 20, data[2] * 8 - 40);
      if (hit.height < 0) continue;
      const TAEHTextPos again = box.Resolved(hit);
      check(again.Valid() && again.parag == hit.parag);
    }
    box.SelectAll();
    check(!(box.GetSelEnd() < box.GetSelStart()));
    box.SetSelectionShown(box.BoxStartPos(), box.BoxEndPos());
    box.ClearSelection();

    // Re-read and laid out again: the same text.
    stored = b.store();
    if (!box.Paragraphs.empty()) {
      box.ReReadParagraphs(0, static_cast<int>(box.Paragraphs.size()) - 1);
      box.LayoutRange(0, static_cast<int>(box.Paragraphs.size()) - 1);
      checkChained(box);
      check(b.store() == stored);
    }
    // Narrower: laid out anew, the text unchanged.
    box.SetBounds(0, 0, width / 2, 10);
    checkChained(box);
    check(b.store() == stored);
  }
  // What the box stored reads back to the same text.
  {
    Box again(w, width);
    again.load(stored, nullptr, nullptr);
    check(again.store() == stored);
  }
  return 0;
}
