// The keys that edit, the clipboard and the end of a text drag, on a page
// shown by a real frame set (fixed-width measurer, real undo list): each
// checked on the markup the box writes back and on the undo steps recorded.

#include "editing_fixtures.h"
#include "document/document_access.h"
#include "editor/plain_text_exchange.h"
#include "editor/text_converter.h"
#include "editor/text_fragment.h"
#include "editor/widgets/dialogs/wait_form.h"
#include "foundation/little_endian.h"
#include "foundation/program_clipboard.h"
#include "foundation/shared_timer.h"
#include "metafile_fixtures.h"
#include "platform/message_box.h"

#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>

namespace {

using namespace editfx;

// A point inside the cell of a character of a box.
QPoint at(const BoxText& box, TextPosition position) {
  const TAEHTextPos p = box.Resolved(position);
  return QPoint(p.left + 1, p.top + p.height / 2);
}

class BoxClipboardTest : public EditingTest {
 protected:
  BoxClipboardTest() { QGuiApplication::clipboard()->clear(); }
  ~BoxClipboardTest() override { QGuiApplication::clipboard()->clear(); }

  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { box->KeyDown(key, modifiers); }

  // Puts formats on the clipboard as another program would.
  static void offer(const std::vector<std::pair<QString, QByteArray>>& formats, const QString& text = {}) {
    TQoClipboard& clipboard = QoClipboard();
    clipboard.Open();
    for (const auto& [format, bytes] : formats) clipboard.PutStream(format, bytes);
    if (!text.isNull()) clipboard.SetAsText(text);
    clipboard.Close();
  }

  // A second box on the page, 200 pixels wide, holding this markup.
  void fill(TAEHbox& other, QByteArray markup) {
    other.SetDocument(&doc);
    other.SetPage(box->PageView());
    other.SetLayoutWidth(200);
    QBuffer stream(&markup);
    stream.open(QIODevice::ReadOnly);
    other.LoadParagraphs(0, &stream, nullptr, nullptr, nullptr);
    other.Paragraphs[0]->SetTop(TAEHparag::TopStart(*other.Paragraphs[0]));
    other.RelayoutAll(10, 40);
    other.show();
  }

  // The fragment of a page of this markup, as a copy writes it.
  QByteArray fragmentOf(const std::string& markup) {
    show(markup);
    box->SelectAll();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    text().CopyFragment(out, false);
    return bytes;
  }
};

TEST_F(BoxClipboardTest, KeysThatEdit) {
  struct Row {
    const char* name;
    std::string markup;
    TextPosition caret;
    int key;
    std::string expected;
    int steps;
  };
  const Row rows[] = {
      {"backspace joins a paragraph to the one before", "<Z S0 >uno<Z S0 >due", {1, 0}, Qt::Key_Backspace,
       "<Z S0 >unodue", 1},
      {"backspace takes the character before", "<Z S0 >uno", {0, 2}, Qt::Key_Backspace, "<Z S0 >uo", 1},
      {"backspace at the start of the text does nothing", "<Z S0 >uno", {0, 0}, Qt::Key_Backspace, "<Z S0 >uno", 0},
      {"delete takes the character after", "<Z S0 >uno", {0, 0}, Qt::Key_Delete, "<Z S0 >no", 1},
      {"delete at a paragraph's end joins the next", "<Z S0 >uno<Z S0 >due", {0, 3}, Qt::Key_Delete,
       "<Z S0 >unodue", 1},
      {"delete at the end of the text does nothing", "<Z S0 >uno", {0, 3}, Qt::Key_Delete, "<Z S0 >uno", 0},
      {"enter splits the paragraph", "<Z S0 >unodue", {0, 3}, Qt::Key_Return, "<Z S0 >uno<Z S0 >due", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    aeh::UndoList(doc).Clear();
    show(row.markup);
    caret(row.caret.paragraph, row.caret.character);
    press(row.key);
    EXPECT_EQ(stored(), row.expected);
    EXPECT_EQ(steps().size(), row.steps);
  }
}

TEST_F(BoxClipboardTest, BackspaceJustAfterATableDoesNothing) {
  TAEHoggetto* table = registered(doc, TOggettiHel::tabellaHtml);
  show("<Z S0 >prima<Z S0 >" + marker(table->GetRef()) + "<Z S0 >dopo");
  ASSERT_EQ(box->Paragraphs.size(), 3u);
  ASSERT_NE(box->Paragraphs[1]->LeadingTable(), nullptr);
  const std::string before = stored();
  caret(2, 0);
  press(Qt::Key_Backspace);
  EXPECT_EQ(stored(), before);
  EXPECT_TRUE(steps().isEmpty());
}

TEST_F(BoxClipboardTest, TypedTextGoesInAtTheCaret) {
  show("<Z S0 >ac");
  caret(0, 1);
  box->KeyPress(QStringLiteral("b\tB"));
  EXPECT_EQ(stored(), "<Z S0 >abBc");
  EXPECT_EQ(box->CaretPos, (TextPosition{0, 3}));
  EXPECT_EQ(steps(), QStringList{"Inserimento caratteri"});
  // A character of no code page of the document: "?", and the user is told.
  box->KeyPress(QStringLiteral("\u4e2d"));
  EXPECT_EQ(stored(), "<Z S0 >abB?c");
  ASSERT_EQ(script.boxes().size(), 1u);
  box->KeyPress(QStringLiteral("\u4e2d"));
  EXPECT_EQ(script.boxes().size(), 1u);  // once for the document
  // An emoji is one character, and one "?".
  box->KeyPress(QString::fromUtf8("\U0001F600"));
  EXPECT_EQ(stored(), "<Z S0 >abB???c");
  EXPECT_EQ(box->CaretPos, (TextPosition{0, 6}));
  // A move of the caret ends the run of typing.
  box->KeyDown(Qt::Key_Left, Qt::NoModifier);
  box->KeyPress(QStringLiteral("x"));
  EXPECT_EQ(steps().size(), 2);
}

TEST_F(BoxClipboardTest, CopyPutsTheFragmentAndTheTextAndPasteTakesTheFragment) {
  show("<Z S0 >uno due tre<Z S0 >quattro");
  select(0, 4, 1, 3);
  box->CopyToClipboard();
  const QStringList formats = QoClipboard().Formats();
  EXPECT_TRUE(formats.contains(ClipFmtObjects));
  EXPECT_TRUE(formats.contains(QStringLiteral("text/plain")));
  EXPECT_EQ(QoClipboard().AsText(), QStringLiteral("due tre\nqua"));

  caret(1, 7);
  box->PasteFromClipboard();
  EXPECT_EQ(stored(), "<Z S0 >uno due tre<Z S0 >quattrodue tre<Z S0 >qua");
  EXPECT_EQ(steps().back(), PasteCaption);
  undo();
  EXPECT_EQ(stored(), "<Z S0 >uno due tre<Z S0 >quattro");

  // Cut: copied, then deleted.
  select(0, 0, 0, 4);
  box->CutToClipboard();
  EXPECT_EQ(stored(), "<Z S0 >due tre<Z S0 >quattro");
  EXPECT_EQ(QoClipboard().AsText(), QStringLiteral("uno "));
  // Without a selection a copy leaves the clipboard as it was.
  caret(0, 1);
  box->CopyToClipboard();
  EXPECT_EQ(QoClipboard().AsText(), QStringLiteral("uno "));
}

// A paste leaves the caret after the text pasted, nothing selected: typing
// goes on after it and a second paste adds a second copy. A paste that
// inserts nothing leaves the selection as it was.
TEST_F(BoxClipboardTest, APasteLeavesTheCaretAfterThePastedText) {
  show("<Z S0 >uno due");
  select(0, 4, 0, 7);
  box->CopyToClipboard();
  caret(0, 7);
  box->PasteFromClipboard();
  EXPECT_FALSE(box->HasSelection);
  EXPECT_EQ(box->CaretPos.character, 10);
  box->PasteFromClipboard();
  box->KeyPress(QStringLiteral("!"));
  EXPECT_EQ(stored(), "<Z S0 >uno dueduedue!");

  // Over a selection, and plain text of several lines: the caret ends the
  // last line pasted.
  select(0, 0, 0, 3);
  offer({}, QStringLiteral("a\nbc"));
  box->PasteFromClipboard();
  EXPECT_FALSE(box->HasSelection);
  EXPECT_EQ(box->CaretPos.paragraph, 1);
  EXPECT_EQ(box->CaretPos.character, 2);
  box->KeyPress(QStringLiteral("d"));
  EXPECT_EQ(stored(), "<Z S0 >a<Z S0 >bcd dueduedue!");

  // A fragment of another version inserts nothing: the selection stays.
  QByteArray otherVersion;
  {
    QBuffer out(&otherVersion);
    out.open(QIODevice::WriteOnly);
    WriteLE32(out, 2);
    WriteLE32(out, 0);
  }
  QGuiApplication::clipboard()->clear();
  offer({{ClipFmtObjects, otherVersion}});
  select(0, 0, 0, 1);
  box->PasteFromClipboard();
  EXPECT_TRUE(box->HasSelection);
  EXPECT_EQ(box->GetSelEnd().character, 1);
}

TEST_F(BoxClipboardTest, ACopyOfOneImageAlsoPutsThePicture) {
  TAEHoggetto* picture = pictureInstance(doc);
  show("<Z S0 >x" + marker(picture->GetRef()) + "y");
  auto hasPicture = [] {
    for (const QString& format : QoClipboard().Formats()) {
      if (TQoClipboard::IsPictureFormat(format)) return true;
    }
    return false;
  };
  select(0, 1, 0, 2);
  box->CopyToClipboard();
  EXPECT_TRUE(QoClipboard().Formats().contains(ClipFmtObjects));
  EXPECT_TRUE(hasPicture());
  // With text around it the picture stays inside the fragment.
  select(0, 0, 0, 2);
  box->CopyToClipboard();
  EXPECT_TRUE(QoClipboard().Formats().contains(ClipFmtObjects));
  EXPECT_FALSE(hasPicture());
  // Wrapper mode: plain text only.
  frameSet->Wrapper = true;
  box->CopyToClipboard();
  EXPECT_EQ(QoClipboard().Formats(), QStringList{QStringLiteral("text/plain")});
  frameSet->Wrapper = false;
}

TEST_F(BoxClipboardTest, PasteTakesTheRichestFormat) {
  const QByteArray objects = fragmentOf("<Z S0 >oggetti");
  QByteArray otherVersion;
  {
    QBuffer out(&otherVersion);
    out.open(QIODevice::WriteOnly);
    WriteLE32(out, 2);
    WriteLE32(out, 0);
  }
  aeh::UndoList(doc).Clear();
  struct Row {
    const char* name;
    std::vector<std::pair<QString, QByteArray>> formats;
    QString text;
    bool wrapper;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"objects before RTF and text", {{ClipFmtObjects, objects}, {ClipFmtRtf, "{\\rtf1 rtf}"}}, "testo", false,
       "<Z S0 >xoggettiy"},
      {"RTF without a converter gives way to the text", {{ClipFmtRtf, "{\\rtf1 rtf}"}}, "testo", false,
       "<Z S0 >xtestoy"},
      {"a fragment of another version pastes nothing", {{ClipFmtObjects, otherVersion}}, "testo", false,
       "<Z S0 >xy"},
      {"empty objects count as none", {{ClipFmtObjects, QByteArray()}}, "testo", false, "<Z S0 >xtestoy"},
      {"wrapper mode takes only the text", {{ClipFmtObjects, objects}}, "testo", true, "<Z S0 >xtestoy"},
      {"lines of text become paragraphs", {}, "uno\r\ndue < tre", false, "<Z S0 >xuno<Z S0 >due &lt; trey"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QGuiApplication::clipboard()->clear();
    show("<Z S0 >xy");
    frameSet->Wrapper = row.wrapper;
    offer(row.formats, row.text);
    caret(0, 1);
    box->PasteFromClipboard();
    EXPECT_EQ(stored(), row.expected);
    frameSet->Wrapper = false;
  }
}

TEST_F(BoxClipboardTest, APictureOnTheClipboardBecomesAnImageOnlyWhenTheOwnerMakesOne) {
  TAEHoggetto* made = pictureInstance(doc);
  int asked = 0;
  TAEHoggetto* answer = nullptr;
  frameSet->OnImageFromClip = [&](QObject*, QObject*, TAEHoggetto*& object) {
    ++asked;
    object = answer;
  };
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  show("<Z S0 >xy");
  caret(0, 1);
  QGuiApplication::clipboard()->setImage(image);
  box->PasteFromClipboard();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(stored(), "<Z S0 >xy");
  answer = made;
  QGuiApplication::clipboard()->setImage(image);
  box->PasteFromClipboard();
  EXPECT_EQ(asked, 2);
  EXPECT_NE(box->Paragraphs[0]->ObjectAt(1), nullptr);
  EXPECT_EQ(steps().back(), QStringLiteral("Inserimento oggetti"));
  // The caret stands after the picture: what is typed next follows it.
  EXPECT_FALSE(box->HasSelection);
  EXPECT_EQ(box->CaretPos.character, 2);
  box->KeyPress(QStringLiteral("z"));
  EXPECT_EQ(box->Paragraphs[0]->Text, std::string("x zy"));
  // In wrapper mode the owner is never asked.
  frameSet->Wrapper = true;
  QGuiApplication::clipboard()->setImage(image);
  box->PasteFromClipboard();
  EXPECT_EQ(asked, 2);
  frameSet->Wrapper = false;
  // A metafile alone is a picture too, before the text beside it.
  answer = nullptr;
  show("<Z S0 >xy");
  caret(0, 1);
  offer({{QStringLiteral("image/x-emf"), metafile_fixtures::shapesEmf()}}, QStringLiteral("testo"));
  box->PasteFromClipboard();
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(stored(), "<Z S0 >xy");
}

TEST_F(BoxClipboardTest, CopyAndPasteIntoAnEmptyDocumentGiveTheSameMarkup) {
  show("<Z S0 >uno <Y c0000FF y3 >due<Z S0 A2 >tre");
  const std::string markup = stored();
  box->SelectAll();
  box->CopyToClipboard();

  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  arialStyleZero(other);
  aeh::ViewFactories(other).PageBox = MakePageBoxFactory(&measurer);
  FakeClock otherClock;
  std::unique_ptr<TInsiemeCornici> otherFrameSet = shownFrameSet(other, otherClock);
  otherFrameSet->SetMainPageNumber(addPage(other, "<Z S0 >")->Index());
  TAEHbox* empty = otherFrameSet->MainPageBox();
  ASSERT_NE(empty, nullptr);
  empty->PasteFromClipboard();
  TAEHtesto* instance = empty->PageInstance();
  empty->StoreText(*instance);
  QByteArray bytes = instance->ContentBytes();
  bytes.chop(1);
  EXPECT_EQ(bytes.toStdString(), markup);
  otherFrameSet->SetLinkedAEHset(nullptr);
}

TEST_F(BoxClipboardTest, TheWaitFormOfASlowPaste) {
  show("<Z S0 >xy");
  box->ShowPasteWaitForm();
  ASSERT_NE(PasteWaitForm(), nullptr);
  EXPECT_EQ(PasteWaitForm()->windowTitle(), QStringLiteral("Clipboard"));
  EXPECT_TRUE(PasteWaitForm()->Label1->text().isEmpty());
  EXPECT_TRUE(PasteWaitForm()->isVisible());
  // The paste that showed it takes it away when it is over.
  offer({}, QStringLiteral("z"));
  caret(0, 1);
  box->PasteFromClipboard();
  EXPECT_EQ(PasteWaitForm(), nullptr);
  EXPECT_EQ(stored(), "<Z S0 >xzy");
}

// Another program's data on the clipboard: each read of it notes what the
// paste's wait form says at that moment ("-" when none is shown).
class SourceProgramData : public QMimeData {
 public:
  SourceProgramData(QString format, QByteArray bytes, QStringList& seen)
      : format_(std::move(format)), bytes_(std::move(bytes)), seen_(seen) {}
  QStringList formats() const override { return {format_}; }
  bool hasFormat(const QString& format) const override { return format == format_; }

 protected:
  QVariant retrieveData(const QString& format, QMetaType type) const override {
    const TFTimeElapse* form = PasteWaitForm();
    seen_ << (form && form->isVisible() ? form->Label1->text() : QStringLiteral("-"));
    if (type.id() == QMetaType::QString) return QString::fromLatin1(bytes_);
    return format == format_ ? QVariant(bytes_) : QVariant();
  }

 private:
  QString format_;
  QByteArray bytes_;
  QStringList& seen_;
};

// Reads the "RTF" as the markup of one paragraph, noting what the wait form
// says while it converts.
class MarkupAsRtf : public TextConverter {
 public:
  explicit MarkupAsRtf(QStringList& seen) : seen_(seen) {}
  void CopyOperation(QBuffer&, QIODevice&) override {}
  void PasteOperation(QIODevice& in, QIODevice& markup, bool, int) override {
    const TFTimeElapse* form = PasteWaitForm();
    seen_ << (form && form->isVisible() ? form->Label1->text() : QStringLiteral("-"));
    TextFragment fragment;
    fragment.Markup = "<Z S0 >" + in.readAll().toStdString();
    fragment.ParagraphCount = 1;
    markup.write(TextFragmentBytes(fragment));
  }

 private:
  QStringList& seen_;
};

// Qt's wait for another program's data runs no timer and draws nothing, so
// the wait form is up and says so before the read, not only 200 ms later.
TEST_F(BoxClipboardTest, AnotherProgramsDataIsReadUnderTheWaitForm) {
  const QString source = QStringLiteral("L'applicazione sorgente sta copiando in Cartella Appunti...");
  struct Row {
    const char* name;
    QString format;
    QStringList expected;
  };
  const std::vector<Row> rows = {
      {"RTF, then its import", ClipFmtRtf, {source, QStringLiteral("Import in corso, fase 1")}},
      {"plain text", QStringLiteral("text/plain"), {source}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QStringList seen;
    frameSet->Converters.RtfReader = [&seen](TAEHset*, TAEHtesto*) { return std::make_unique<MarkupAsRtf>(seen); };
    show("<Z S0 >xy");
    QGuiApplication::clipboard()->setMimeData(new SourceProgramData(row.format, "tardi", seen));
    caret(0, 1);
    box->PasteFromClipboard();
    EXPECT_EQ(seen, row.expected);
    EXPECT_EQ(PasteWaitForm(), nullptr);
    EXPECT_EQ(stored(), "<Z S0 >xtardiy");
    frameSet->Converters.RtfReader = nullptr;
  }
}

TEST_F(BoxClipboardTest, AMessageOfThePasteIsNotCoveredByTheWaitForm) {
  show("<Z S0 >xy");
  // Greek letters have no place in the document's characters: the paste says so.
  offer({}, QString::fromUtf8("z\u03B1"));
  caret(0, 1);
  int messages = 0;
  bool waitFormOverMessage = false;
  const platform::MessageHandler previous = platform::setMessageResponder([&](const platform::MessageBoxRequest&) {
    ++messages;
    // While the box waits for the user the shared clock runs on.
    QDialog message;
    message.setWindowModality(Qt::ApplicationModal);
    message.show();
    for (int tick = 0; tick < 5; ++tick) Qo100Timer->Timer();
    waitFormOverMessage = PasteWaitForm() != nullptr;
    return static_cast<int>(platform::ResultOk);
  });
  box->PasteFromClipboard();
  platform::setMessageResponder(previous);
  EXPECT_EQ(messages, 1);
  EXPECT_FALSE(waitFormOverMessage);
  EXPECT_EQ(PasteWaitForm(), nullptr);
  EXPECT_EQ(stored(), "<Z S0 >xz?y");
}

// --- the end of a text drag ------------------------------------------------------------------

TEST_F(BoxClipboardTest, ADroppedSelectionMovesOrIsCopied) {
  struct Row {
    const char* name;
    Qt::KeyboardModifiers shift;
    TextPosition drop;
    std::string expected;
    QStringList steps;
  };
  const Row rows[] = {
      {"moved after itself lands before the same character", Qt::NoModifier, {0, 9}, "<Z S0 >uno  tduere",
       {"Cancella selezione", "Inserimento tramite trascina selezione"}},
      {"moved before itself", Qt::NoModifier, {0, 0}, "<Z S0 >dueuno  tre",
       {"Cancella selezione", "Inserimento tramite trascina selezione"}},
      {"copied with Ctrl held", Qt::ControlModifier, {0, 11}, "<Z S0 >uno due tredue",
       {"Inserimento tramite trascina selezione"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    aeh::UndoList(doc).Clear();
    show("<Z S0 >uno due tre");
    select(0, 4, 0, 7);
    box->DragButton = Qt::LeftButton;
    box->DragShift = row.shift;
    const QPoint point = at(*box, row.drop);
    box->DragDrop(box, point.x(), point.y());
    EXPECT_EQ(stored(), row.expected);
    EXPECT_EQ(steps(), row.steps);
  }
}

TEST_F(BoxClipboardTest, ADropFromAnotherBoxMovesTheTextAndACellKeepsTheFocus) {
  show("<Z S0 >uno due tre");
  // A cell of a table on the page, holding "cella".
  TAEHoggetto tableObject;
  tableObject.SetKind(TOggettiHel::tabellaHtml);
  tableObject.SetDocument(&doc);
  TAEHbox cell(box, &measurer);
  cell.setObjectName(QStringLiteral("cell"));
  cell.CellTable = &tableObject;
  fill(cell, "<Z S0 >cella");

  select(0, 4, 0, 8);
  box->DragButton = Qt::LeftButton;
  box->DragShift = Qt::NoModifier;
  const QPoint point = at(cell, {0, 5});
  cell.DragDrop(box, point.x(), point.y());
  EXPECT_EQ(stored(), "<Z S0 >uno tre");
  EXPECT_EQ(cell.Paragraphs[0]->Text, "celladue ");
  deliverPosted();
  EXPECT_TRUE(cell.hasFocus());
  EXPECT_EQ(frameSet->ActiveControl, &cell);

}

// A read-only box (the page of a floating frame, the reader's text) or a
// locked one takes no typing, and no dropped text either: a moved selection
// would leave its box for a page that is never stored.
TEST_F(BoxClipboardTest, ABoxThatTakesNoTypingRefusesADrop) {
  show("<Z S0 >uno due tre");
  TAEHbox other(box, &measurer);
  fill(other, "<Z S0 >altro");
  select(0, 4, 0, 8);
  box->DragButton = Qt::LeftButton;
  const QPoint point = at(other, {0, 2});
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "locked");
    other.SetReadOnly(readOnly);
    other.SetLocked(!readOnly);
    EXPECT_FALSE(other.DragOver(box, point.x(), point.y()));
  }
  other.SetLocked(false);
  EXPECT_TRUE(other.DragOver(box, point.x(), point.y()));
  EXPECT_EQ(stored(), "<Z S0 >uno due tre");
  EXPECT_EQ(other.Paragraphs[0]->Text, "altro");
}

} // namespace

// Enter just after a bold word leaves the rest of the paragraph in a font of
// its own at the start of the new paragraph: Backspace, or a paste there,
// must not make that text bold.
TEST_F(BoxClipboardTest, TextAfterABoldWordStaysPlainThroughEnterBackspaceAndPaste) {
  const QByteArray fragment = fragmentOf("<Z S0 >uno<Z S0 >");
  const std::string original = "<Z S0 >Alfa <Y y3 >beta <Y >gamma";
  show(original);
  caret(0, 10);
  press(Qt::Key_Return);
  ASSERT_EQ(stored(), "<Z S0 >Alfa <Y y3 >beta <Z S0 y3 ><Y >gamma");
  press(Qt::Key_Backspace);
  EXPECT_EQ(stored(), original);

  press(Qt::Key_Return);
  offer({{ClipFmtObjects, fragment}});
  box->PasteFromClipboard();
  EXPECT_EQ(stored(), "<Z S0 >Alfa <Y y3 >beta <Z S0 y3 >uno<Z S0 >gamma");
}
