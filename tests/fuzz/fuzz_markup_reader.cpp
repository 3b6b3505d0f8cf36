// Arbitrary bytes as stored text markup, read paragraph after paragraph: the
// reader must never crash, read outside its input or hang, and every
// paragraph it reads must come back byte for byte when written in any mode and
// read again. What was read is then laid out and painted as a page would be,
// so that whatever numbers the markup carries also go through the layout and
// paint arithmetic.

#include "document/document_access.h"
#include "document/object_views.h"
#include "document/record_layout.h"
#include "editor/paragraph.h"
#include "platform/message_box.h"
#include "editor_fakes.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A page box with a picture at view index 1, a table at 2 (whose cells are
// kept by the box, one level deep) and a form field at 3.
struct FuzzBox : fakes::ParagraphHost {
  FuzzBox() {
    width = 400;
    selectionShown = true;
    keepsTableCells = true;
    cellDepthLimit = 1;
  }
};

} // namespace

namespace {

// Painting needs fonts, and fonts an application.
QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "fuzz_markup_reader";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

struct World {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QObject pageView;
  FuzzBox box;
  std::vector<TAEHoggetto*> objects;

  World() {
    application();
    platform::setMessageResponder([](const platform::MessageBoxRequest&) { return platform::ResultOk; });
    aeh::ViewFactories(doc).Visual = [](TAEHoggetto& o, VisualClass, QObject*) {
      return std::unique_ptr<DocumentObjectView>(new fakes::ObjectView(10 + o.KindByte(), 20, o.KindByte()));
    };
    box.doc = &doc;
    auto* style = add(TOggettiHel::stileParagrafo);
    style->Record().setStr(rec::style::FontName, rec::style::FontNameCapacity, "Times");
    style->Record().setI16(rec::style::FontSize, 14);
    style->Record().setI16(rec::style::LinkSize, 18);
    box.views[1] = add(TOggettiHel::immagineNew);
    box.views[2] = add(TOggettiHel::tabellaHtml);
    box.views[3] = add(TOggettiHel::multiMedia);
  }
  TAEHoggetto* add(TOggettiHel kind) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(kind);
    made->SetDocument(&doc);
    made->Clear();
    made->InitDefaults();
    TAEHoggetto* o = TAEHoggetto::RegisterInSet(std::move(made));
    if (kind != TOggettiHel::stileParagrafo) objects.push_back(o);
    return o;
  }
  // Paragraphs free the views of their objects: each input starts with new ones.
  void freshViews() {
    for (TAEHoggetto* o : objects) o->CreateVisual(&pageView);
  }
};

std::string write(TAEHparag& p, int mode) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  p.WriteMarkupRange(buffer, mode, -1, 0);
  return buffer.data().toStdString();
}

// Lays the paragraphs out one below the other and paints them, with a
// selection and spelling marks, as a page box does.
void layOutAndPaint(FuzzBox& box, const std::vector<std::unique_ptr<TAEHparag>>& paragraphs) {
  std::vector<TAEHparag*> list;
  for (const auto& p : paragraphs) list.push_back(p.get());
  for (const auto& [table, cells] : box.tableCells)
    for (const auto& cell : cells) list.push_back(cell.get());
  int top = 0;
  for (TAEHparag* p : list) {
    top = p->Layout(top);
    int next = 0;
    for (const auto& line : p->Lines) {
      check(line.First == next && line.Count >= 0);
      next += line.Count;
    }
    check(next == static_cast<int>(p->Text.size()));
    p->ClearSpellMarks();
    for (char c : p->Text) p->EditSpellMarks() += c >= 'a' && c <= 'z' ? '!' : ' ';
  }
  box.selectionStart = {0, 1};
  box.selectionEnd = {static_cast<int>(list.size()) - 1, 3};
  TAEHparag::NumberParagraphs(list);
  QImage image(160, 120, QImage::Format_RGB32);
  QPainter painter(&image);
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->Paint(painter, static_cast<int>(i));
}

std::unique_ptr<TAEHparag> read(FuzzBox& box, const std::string& bytes, int mode) {
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  data.append('\0');
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  auto p = std::make_unique<TAEHparag>(&box);
  p->ReadMarkup(buffer, mode);
  return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World;
  world->freshViews();
  FuzzBox& box = world->box;

  // A copy of exactly the input, so that a read past its end is caught.
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  std::vector<std::unique_ptr<TAEHparag>> paragraphs;
  while (true) {
    auto p = std::make_unique<TAEHparag>(&box);
    const qint64 before = buffer.pos();
    const bool ended = p->ReadMarkup(buffer, 0);
    check(buffer.pos() >= 0 && buffer.pos() <= static_cast<qint64>(size));
    check(p->RecordCount() == static_cast<int>(p->Text.size()) + 1);
    if (!p->Lines.empty()) {
      const std::string stored = write(*p, 0);
      for (int mode : {0, 1, 3}) {
        const std::string first = mode == 0 ? stored : write(*p, mode);
        auto again = read(box, first, mode == 1 ? 1 : 0);
        check(write(*again, mode) == first);
      }
      auto again = read(box, stored, 0);
      check(write(*again, 2) == write(*p, 2));
    }
    paragraphs.push_back(std::move(p));
    if (ended || buffer.pos() == before) break;
  }
  layOutAndPaint(box, paragraphs);
  paragraphs.clear();
  box.tableCells.clear();
  box.ClearRecords();  // the box lives on for the next input
  return 0;
}
