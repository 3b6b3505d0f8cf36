// A fixed-seed random sequence of edits on a page with a bold run, links to a
// page and to a web address, a picture, a table whose cells hold text, a
// picture, a link and a nested table, and a coloured run. The edits (typing,
// deleting across paragraphs, links and objects, formatting, linking, object
// insertion, fragment and clipboard paste, drags, rows and columns) go to the
// page's text and to its cells alike, and between them. After each edit the
// page's layout holds together (see checkLayout), its text read back from its
// own markup writes the same and breaks the page's own lines as before;
// undoing the steps the edit recorded gives the page back byte for byte; the
// edit is then made again and the sequence goes on. At the end the page is
// saved, read back and shown again, and writes the same text.
//
// QUILLORY_PROPERTY_RUNS=N runs N sequences instead of the two of the normal
// run; QUILLORY_PROPERTY_SEED=S starts them at that seed (a failure names the
// seed of its sequence).

#include "object_view_fixtures.h"
#include "tables_document.h"

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/undo_list.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "editor/widgets/object_views/table_view.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <sstream>

namespace {

using namespace viewfx;
using tabledoc::cells;
using tabledoc::percents;

// A box of the page: the page's own text (no steps), or a cell reached
// through tables, each step the table's place among the tables of the box
// above (in text order) and the cell's row and column.
struct PathStep {
  int table;
  int row;
  int column;
};
using BoxPath = std::vector<PathStep>;

std::string describe(const BoxPath& path) {
  std::string text = "page";
  for (const PathStep& step : path)
    text += "/t" + std::to_string(step.table) + "(" + std::to_string(step.row) + "," + std::to_string(step.column) + ")";
  return text;
}

std::string describe(TextPosition at) { return std::to_string(at.paragraph) + ":" + std::to_string(at.character); }

class EditSequenceTest : public ViewPageTest {
 protected:
  EditSequenceTest() {
    QGuiApplication::clipboard()->clear();
    // As in the authoring program: a page left is stored.
    frameSet->SetSaveOnExit(true);
  }
  ~EditSequenceTest() override { QGuiApplication::clipboard()->clear(); }

  struct Edit {
    std::string name;
    std::function<void()> apply;
  };

  // --- the page -------------------------------------------------------------------------

  TAEHoggetto* picture(int size) {
    return TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, tilePicture(doc, tileImage(size, size))));
  }

  void showBuiltPage() {
    destination = page("destinazione");
    auto link = std::make_unique<TAEHoggetto>();
    link->SetKind(TOggettiHel::internetLink);
    link->SetDocument(&doc);
    link->Clear();
    link->InitDefaults();
    TAEHoggetto* address = TAEHoggetto::RegisterInSet(std::move(link));
    address->SetName("http://esempio.it/");
    TAEHoggetto* outer = tabledoc::table(doc, 2, percents({50, 50}), 2, 1, {0xE0E0FF, -1, 0xE0FFE0, -1});
    TAEHoggetto* inner = tabledoc::table(doc, 1, percents({40, 60}), 1, 0);
    const std::string toPage = marker(destination->GetRef());
    const std::string toAddress = marker(address->GetRef());
    shownPage = page(
        "Testo con <Y y1 >grassetto<Y > e " + toPage + "un collegamento<%>, " + toAddress +
        "un sito<%> e altro testo che va a capo.<Z S0 >" + marker(picture(4)->GetRef()) +
        " figura<Z S0 >" +
        cells(outer, {"uno <Y y1 >due<Y > tre", "cella " + marker(picture(3)->GetRef()) + " con " + toAddress + "sito<%>",
                      "annidata:<Z S0 >" + cells(inner, {"x", "y <Y c008000 >verde<Y >"}) + "<Z S0 >dopo", ""}) +
        "<Z S0 ><Y cFF0000 >colorato<Y > e ultimo paragrafo");
    show(shownPage);
    ASSERT_NE(box, nullptr);
  }

  static std::vector<TMyyTable*> tablesIn(const TAEHbox* in) {
    std::vector<TMyyTable*> tables;
    for (const auto& paragraph : in->Paragraphs) {
      for (TAEHoggetto* object : paragraph->Objects()) {
        if (auto* view = object ? dynamic_cast<TMyyTable*>(object->View()) : nullptr) tables.push_back(view);
      }
    }
    return tables;
  }
  TAEHbox* resolve(const BoxPath& path) const {
    TAEHbox* at = box;
    for (const PathStep& step : path) {
      const std::vector<TMyyTable*> tables = tablesIn(at);
      if (step.table >= static_cast<int>(tables.size())) return nullptr;
      at = tables[static_cast<std::size_t>(step.table)]->CellAt(step.row, step.column);
      if (!at) return nullptr;
    }
    return at;
  }
  static void collectBoxes(TAEHbox* in, const BoxPath& path, std::vector<BoxPath>& out) {
    out.push_back(path);
    const std::vector<TMyyTable*> tables = tablesIn(in);
    for (std::size_t t = 0; t < tables.size(); ++t) {
      for (std::size_t r = 0; r < tables[t]->Rows.size(); ++r) {
        for (std::size_t c = 0; c < tables[t]->Rows[r].size(); ++c) {
          BoxPath deeper = path;
          deeper.push_back({static_cast<int>(t), static_cast<int>(r), static_cast<int>(c)});
          collectBoxes(tables[t]->Rows[r][c], deeper, out);
        }
      }
    }
  }

  // The page's text as the box writes it, its cells with it.
  std::string stored() const {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    box->WriteParagraphs(out);
    return bytes.toStdString();
  }

  // What must hold of the layout of a box and of its tables' cells, however
  // the edits came: the paragraphs one below the other, each line after the
  // one before, the lines of a paragraph its characters in order, a table no
  // taller than its paragraph, its cells within it, and a cell as tall as its
  // text. (How wide a table's columns are depends on more than the text: a
  // cell keeps the widest width its text had until its table lays it out
  // anew, so widths are not compared with a layout of the whole.)
  static void checkLayout(const TAEHbox* in, const std::string& where) {
    SCOPED_TRACE(where);
    for (std::size_t i = 0; i < in->Paragraphs.size(); ++i) {
      const TAEHparag& p = *in->Paragraphs[i];
      SCOPED_TRACE("paragraph " + std::to_string(i));
      if (i > 0) {
        ASSERT_EQ(p.Top(), in->Paragraphs[i - 1]->Bottom() + 1);
      }
      ASSERT_GE(p.Bottom() + 1, p.Top());
      ASSERT_FALSE(p.Lines.empty());
      int next = 0;
      int lineTop = p.Lines.front().Top;
      for (const auto& line : p.Lines) {
        ASSERT_EQ(line.First, next);
        ASSERT_EQ(line.Top, lineTop);
        next += line.Count;
        lineTop += line.Height;
      }
      ASSERT_EQ(next, static_cast<int>(p.Text.size()));
      ASSERT_LE(lineTop - p.Lines.front().Top, p.Bottom() + 1 - p.Top());
    }
    const std::vector<TMyyTable*> tables = tablesIn(in);
    for (std::size_t t = 0; t < tables.size(); ++t) {
      const TMyyTable& table = *tables[t];
      const TAEHTextPos at = in->FindObjectPos(table.pos(), *table.TableObject());
      ASSERT_GE(at.paragraph, 0);
      const TAEHparag& holder = *in->Paragraphs[static_cast<std::size_t>(at.paragraph)];
      // (Where a view stands is set when its text is painted, and text out
      // of sight is not: its size is what the layout knows.)
      ASSERT_LE(table.height(), holder.Bottom() + 1 - holder.Top());
      for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        for (std::size_t c = 0; c < table.Rows[r].size(); ++c) {
          const TAEHbox* cell = table.Rows[r][c];
          const std::string name = where + "/t" + std::to_string(t) + "(" + std::to_string(r) + "," +
                                   std::to_string(c) + ")";
          ASSERT_LE(cell->x() + cell->width(), table.width()) << name;
          ASSERT_LE(cell->y() + cell->height(), table.height()) << name;
          if (!cell->Paragraphs.empty()) {
            ASSERT_GE(cell->height(), cell->Paragraphs.back()->Bottom() + 1) << name;
          }
          checkLayout(cell, name);
        }
      }
    }
  }
  // The lines of the page's own paragraphs that hold no table.
  std::string pageLines() const {
    std::ostringstream out;
    for (const auto& p : box->Paragraphs) {
      out << "[";
      if (p->LeadingTable()) continue;
      for (const auto& line : p->Lines) out << " " << line.First << "+" << line.Count;
      out << "]";
    }
    return out.str();
  }

  // A text as the commit stores it: a font change equal to the one before it
  // (with no paragraph, cell or table between; tableTag begins a table's
  // marker) is left out, and so are the bytes below 32 it leaves in its place.
  static std::string withoutRepeatedFonts(const std::string& text, const char* tableTag) {
    std::string out;
    std::string last;
    for (std::size_t i = 0; i < text.size();) {
      if (static_cast<unsigned char>(text[i]) < 32) {
        ++i;
        continue;
      }
      if (text.compare(i, 2, "<Y") == 0) {
        const std::size_t close = text.find('>', i);
        const std::string tag = text.substr(i, close == std::string::npos ? std::string::npos : close + 1 - i);
        if (tag != last) out += tag;
        last = tag;
        i += tag.size();
        continue;
      }
      for (const char* forgets : {"<Z", "<D", "<F", "<R", "<T", tableTag}) {
        if (text.compare(i, std::char_traits<char>::length(forgets), forgets) == 0) last.clear();
      }
      out += text[i++];
    }
    return out;
  }

  // The page's text with what only the running page knows written as what
  // it stands for: an embedded object's view index as its kind, a page-local
  // link as its address; a font change that repeats the one before it left
  // out, as the commit leaves it out.
  std::string comparable() const {
    const QString text = QString::fromLatin1(stored().c_str());
    QString result;
    const QRegularExpression tag(QStringLiteral("<\\$(FF|6f)([0-9a-fA-F]{6})>"));
    qsizetype at = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      result += text.mid(at, m.capturedStart() - at);
      const int index = m.captured(2).toInt(nullptr, 16);
      if (m.captured(1) == QStringLiteral("FF")) {
        const TAEHoggetto* object = box->ViewObjectByIndex(index);
        result += QStringLiteral("<object %1>").arg(object ? KindOrdinal(object->Kind()) : -1);
      } else {
        const TAEHoggetto* link = box->PageInstance()->ObjectByRef(MakeRef(LocalKindByte, index));
        result += QStringLiteral("<link %1>").arg(link ? QString::fromStdString(link->GetName()) : QString());
      }
      at = m.capturedEnd();
    }
    result += text.mid(at);
    return withoutRepeatedFonts(result.toStdString(), "<object 8>");
  }

  // --- the edits ------------------------------------------------------------------------

  int lastParagraph(const TAEHbox* in) const { return static_cast<int>(in->Paragraphs.size()) - in->FooterCount - 1; }
  int length(const TAEHbox* in, int p) const {
    return static_cast<int>(in->Paragraphs[static_cast<std::size_t>(p)]->Text.size());
  }
  TextPosition position(const TAEHbox* in, QRandomGenerator& random) const {
    const int first = in->HeaderCount;
    const int p = first + static_cast<int>(random.bounded(lastParagraph(in) - first + 1));
    return {p, static_cast<int>(random.bounded(length(in, p) + 1))};
  }
  std::pair<TextPosition, TextPosition> range(const TAEHbox* in, QRandomGenerator& random, bool sameParagraph) const {
    for (int attempt = 0; attempt < 20; ++attempt) {
      TextPosition a = position(in, random);
      TextPosition b = sameParagraph
                           ? TextPosition{a.paragraph, static_cast<int>(random.bounded(length(in, a.paragraph) + 1))}
                           : position(in, random);
      if (b < a) std::swap(a, b);
      if (a < b) return {a, b};
    }
    return {{in->HeaderCount, 0}, {in->HeaderCount, 0}};
  }
  // The page's text two times in five, else any cell.
  BoxPath anyBox(QRandomGenerator& random) const {
    std::vector<BoxPath> boxes;
    collectBoxes(box, {}, boxes);
    if (boxes.size() == 1 || random.bounded(5) < 2) return {};
    return boxes[1 + random.bounded(static_cast<quint32>(boxes.size() - 1))];
  }

  // An edit of the box at the path: chosen now, against the page as it is,
  // and made (again) by apply, which finds its box afresh.
  Edit choose(QRandomGenerator& random) {
    static const char* const typed[] = {"x", "ab", "\"", "&<>", " '"};
    static const std::int32_t colours[] = {0x0000FF, 0x00FF00, 0};
    const BoxPath path = anyBox(random);
    const TAEHbox* in = resolve(path);
    const std::string where = describe(path) + " ";
    const auto inBox = [this, path](const std::function<void(TAEHbox&)>& act) {
      return [this, path, act] {
        if (TAEHbox* target = resolve(path)) act(*target);
      };
    };
    const int kind = static_cast<int>(random.bounded(20));
    if (kind <= 2) {
      const TextPosition at = position(in, random);
      const QString characters = QString::fromLatin1(typed[random.bounded(5)]);
      return {where + "type at " + describe(at), inBox([at, characters](TAEHbox& b) {
                b.SetSelection(at, at);
                b.KeyPress(characters);
              })};
    }
    if (kind == 3) {
      const TextPosition at = position(in, random);
      const std::int32_t colour = colours[random.bounded(3)];
      return {where + "type in a pending colour and bold at " + describe(at), inBox([at, colour](TAEHbox& b) {
                b.SetSelection(at, at);
                b.SelAttributes().SetColor(colour);
                b.SelAttributes().ChangeFontStyle(1, 0);
                b.KeyPress(QStringLiteral("cb"));
              })};
    }
    if (kind <= 5) {
      const auto ends = range(in, random, kind == 4);
      const TextPosition a = ends.first, z = ends.second;
      return {where + "delete " + describe(a) + " to " + describe(z), inBox([a, z](TAEHbox& b) {
                if (!(a < z)) return;
                b.SetSelection(a, z);
                b.DeleteAtCaret();
              })};
    }
    if (kind == 6) {
      const TextPosition at = position(in, random);
      const bool back = random.bounded(2) == 0;
      return {where + (back ? "backspace at " : "delete key at ") + describe(at), inBox([at, back](TAEHbox& b) {
                b.SetSelection(at, at);
                if (back)
                  b.Backspace();
                else
                  b.DeleteAtCaret();
              })};
    }
    if (kind == 7) {
      const TextPosition at = position(in, random);
      return {where + "enter at " + describe(at), inBox([at](TAEHbox& b) {
                b.SetSelection(at, at);
                b.KeyDown(Qt::Key_Return, Qt::NoModifier);
              })};
    }
    if (kind <= 9) {
      const auto ends = range(in, random, false);
      const TextPosition a = ends.first, z = ends.second;
      const int which = static_cast<int>(random.bounded(5));
      const std::int32_t colour = colours[random.bounded(3)];
      return {where + "font " + std::to_string(which) + " " + describe(a) + " to " + describe(z),
              inBox([a, z, which, colour](TAEHbox& b) {
                if (!(a < z)) return;
                b.SetSelection(a, z);
                switch (which) {
                  case 0: b.SelAttributes().SetFontStyle(1); break;
                  case 1: b.SelAttributes().ChangeFontStyle(2, 1); break;
                  case 2: b.SelAttributes().SetColor(colour); break;
                  case 3: b.SelAttributes().SetSize(14); break;
                  default: b.SelAttributes().SetScriptPosition(2); break;
                }
              })};
    }
    if (kind == 10) {
      const auto ends = range(in, random, false);
      const TextPosition a = ends.first, z = ends.second;
      const int which = static_cast<int>(random.bounded(3));
      return {where + "link " + std::to_string(which) + " " + describe(a) + " to " + describe(z),
              inBox([this, a, z, which](TAEHbox& b) {
                if (!(a < z)) return;
                b.SetSelection(a, z);
                TAEHoggetto* target = which == 0   ? destination
                                      : which == 1 ? b.PageInstance()->ObjectByRef(MakeRef(LocalKindByte, 0))
                                                   : nullptr;
                b.SelAttributes().SetLink(target);
              })};
    }
    if (kind == 11) {
      const auto ends = range(in, random, true);
      const TextPosition a = ends.first, z = ends.second;
      const std::string replacement = typed[random.bounded(5)];
      return {where + "replace " + describe(a) + " to " + describe(z), inBox([a, z, replacement](TAEHbox& b) {
                if (!(a < z)) return;
                b.SetSelection(a, z);
                b.SelAttributes().ReplaceSelection(replacement);
              })};
    }
    if (kind == 12) {
      const TextPosition at = position(in, random);
      return {where + "picture at " + describe(at), inBox([this, at](TAEHbox& b) {
                b.SetSelection(at, at);
                TAEHoggetto* picture = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::immagine), 0);
                b.SelAttributes().InsertObject(aeh::AddImmagineNew(doc, picture), false);
              })};
    }
    if (kind == 13) {
      const int which = static_cast<int>(random.bounded(5));
      const auto ends = range(in, random, false);
      const TextPosition a = ends.first, z = ends.second;
      return {where + "paragraph " + std::to_string(which) + " " + describe(a) + " to " + describe(z),
              inBox([this, a, z, which](TAEHbox& b) {
                b.SetSelection(a, z);
                switch (which) {
                  case 0: b.ParaAttributes().SetAlignment(3); break;
                  case 1: b.ParaAttributes().SetNumbering(10); break;
                  case 2: b.ParaAttributes().SetLeftMargin(1.5f); break;
                  case 3: b.ParaAttributes().SetStyle(aeh::ObjectAt(doc, 17, 0)->GetName()); break;
                  default: b.ParaAttributes().SetLinkSize(16); break;
                }
              })};
    }
    if (kind <= 16) {
      // A range of one box goes to a place of another (or the same): as a
      // fragment, through the clipboard, or dragged.
      const auto ends = range(in, random, false);
      const TextPosition a = ends.first, z = ends.second;
      const BoxPath to = anyBox(random);
      const TextPosition at = position(resolve(to), random);
      const int how = kind - 14;
      const bool sameDocument = random.bounded(2) == 0;
      const bool move = random.bounded(2) == 0;
      static const char* const hows[] = {"fragment", "clipboard", "drag"};
      return {where + hows[how] + " " + describe(a) + " to " + describe(z) + " into " + describe(to) + " at " +
                  describe(at) + (how == 2 ? (move ? " moved" : " copied") : ""),
              [this, path, a, z, to, at, how, sameDocument, move] {
                TAEHbox* source = resolve(path);
                TAEHbox* target = resolve(to);
                if (!source || !target || !(a < z)) return;
                source->SetSelection(a, z);
                if (how == 0) {
                  QByteArray bytes;
                  QBuffer out(&bytes);
                  out.open(QIODevice::WriteOnly);
                  source->SelAttributes().CopyFragment(out, sameDocument);
                  target->SetSelection(at, at);
                  QBuffer fragment(&bytes);
                  fragment.open(QIODevice::ReadOnly);
                  target->SelAttributes().PasteFragment(fragment, QStringLiteral("Incolla"), false);
                } else if (how == 1) {
                  source->CopyToClipboard();
                  target->SetSelection(at, at);
                  target->PasteFromClipboard();
                } else {
                  // What a drop onto the selection itself would be is refused
                  // before it gets here.
                  if (source == target && !(at < a) && !(z < at)) return;
                  target->DragSource = source;
                  target->DropPos = target->Resolved(at);
                  if (move)
                    target->DropMove();
                  else
                    target->DropCopy();
                }
              }};
    }
    // Rows and columns of the table the box is a cell of.
    if (path.empty()) return {where + "nothing", [] {}};
    const int which = static_cast<int>(random.bounded(4));
    return {where + "table " + std::to_string(which), inBox([which](TAEHbox& cell) {
              auto* table = qobject_cast<TMyyTable*>(cell.parentWidget());
              if (!table) return;
              switch (which) {
                case 0: table->InsertRowAtCell(&cell); break;
                case 1: table->InsertColumnAtCell(&cell); break;
                case 2: table->DeleteRowOfCell(&cell); break;
                default: table->DeleteColumnOfCell(&cell); break;
              }
            })};
  }

  // The page painted as the screen would paint all of it (views placed,
  // highlights set), into one picture kept for it: a picture of the whole
  // page for each edit costs more than the edits.
  void paint() {
    canvas.fill(Qt::white);
    box->render(&canvas, QPoint(), QRegion(box->rect()));
  }

  // The messages the edits post (a cell's table laid out again, rows and
  // columns removed) are handled, and those they post in turn.
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // Makes the edit and checks what it left; undoes it and checks that the
  // page is as it was; makes it again.
  void step(int n, const Edit& edit) {
    SCOPED_TRACE("edit " + std::to_string(n) + ": " + edit.name);
    const std::string before = stored();
    aeh::UndoList(doc).Clear();
    edit.apply();
    settle();
    paint();
    const std::string after = stored();
    checkLayout(box, "page");
    if (HasFatalFailure()) return;
    const std::string lines = pageLines();

    // Read back from its own markup and laid out whole, the same text, and
    // the page's lines as they were.
    box->RefreshAllParagraphs();
    settle();
    ASSERT_EQ(stored(), after);
    EXPECT_EQ(pageLines(), lines);
    checkLayout(box, "page");
    if (HasFatalFailure()) return;

    const int recorded = aeh::UndoList(doc).UndoCount();
    for (int i = 0; i < recorded; ++i) {
      aeh::UndoList(doc).Undo();
      settle();
    }
    ASSERT_EQ(stored(), before);

    edit.apply();
    settle();
    if (stored() != before) ++changed;
  }

  void randomEdits(quint32 seed, int count) {
    QRandomGenerator random(seed);
    for (int n = 0; n < count && !HasFatalFailure(); ++n) step(n, choose(random));
  }

  // Saved, read back and shown again, the page writes the same text, and a
  // second save stores it as the first did.
  void saveAndReload() {
    // The document goes on from the file written: the folder outlives it.
    const QString path = folder.filePath(QStringLiteral("sequenza%1.aeh").arg(++saves));
    const std::string shown = comparable();
    const int index = shownPage->Index();
    ASSERT_TRUE(aeh::SaveToFile(doc, path, 2, 0)) << aeh::ErrorList(doc).join('\n').toStdString();
    box = frameSet->MainPageBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(frameSet->MainPageNumber(), index);
    paint();
    EXPECT_EQ(comparable(), shown);
    const std::string first = withoutRepeatedFonts(aeh::ObjectAt(doc, 0, index)->ContentBytes().toStdString(), "<$08");
    ASSERT_TRUE(aeh::SaveToFile(doc, path, 2, 0)) << aeh::ErrorList(doc).join('\n').toStdString();
    box = frameSet->MainPageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(withoutRepeatedFonts(aeh::ObjectAt(doc, 0, index)->ContentBytes().toStdString(), "<$08"), first);
    EXPECT_EQ(comparable(), shown);
  }

  TAEHoggetto* destination = nullptr;
  TAEHoggetto* shownPage = nullptr;
  int changed = 0;
  QTemporaryDir folder;
  int saves = 0;
  QImage canvas{640, 480, QImage::Format_RGB32};
};

TEST_F(EditSequenceTest, EditsInThePageAndItsCellsUndoExactlyAndSaveAsShown) {
  const int sequences = qEnvironmentVariableIsSet("QUILLORY_PROPERTY_RUNS")
                            ? std::max(1, qEnvironmentVariableIntValue("QUILLORY_PROPERTY_RUNS"))
                            : 2;
  const int edits = 110;
  const quint32 firstSeed = qEnvironmentVariableIsSet("QUILLORY_PROPERTY_SEED")
                                ? static_cast<quint32>(qEnvironmentVariableIntValue("QUILLORY_PROPERTY_SEED"))
                                : 20260611;
  for (int run = 0; run < sequences && !HasFatalFailure(); ++run) {
    const quint32 seed = firstSeed + static_cast<quint32>(run);
    SCOPED_TRACE("sequence of seed " + std::to_string(seed));
    showBuiltPage();
    changed = 0;
    randomEdits(seed, edits);
    if (HasFatalFailure()) return;
    // Most edits change the page: the checks above are not idle.
    EXPECT_GT(changed, edits / 2);
    saveAndReload();
  }
}

} // namespace
