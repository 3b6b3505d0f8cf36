/*
 * Creates or edits one short object, which holds a remark, a piece of HTML, a program or a window
 * launch. FormShow resets the sheets and, for an object already there (Oggetto), shows the sheet
 * of its subtype filled from its content. Ok gathers the current sheet into a ShortObjectValue and
 * applies it to Oggetto, or to a NewObject made on the spot. A window launch involves two objects:
 * the short object keeps just a number, which leads to a speclink (windowObject_) holding the
 * window's name, features and target page (chosenPage_). FormShow has to run before the dialog is
 * used, as the constructor builds the controls without loading them.
 */
#include "dialogs/properties/widgets/remarks_dialog.h"

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/window_features_panel.h"
#include "dialogs/properties/widgets/object_dialog_steps.h"
#include "dialogs/links/widgets/search_window.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/author_bytes.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/short_object_value.h"
#include "document/link_value.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/widgets/object_views/object_view.h"
#include "foundation/stream_text.h"
#include "foundation/widgets/input_boxes.h"
#include "platform/code_page.h"
#include "foundation/widgets/property_rows.h"

#include <QKeyEvent>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The speclink that opens the window (a page link) or closes it (a close
// link). The closing link keeps at its anchor 1 to close the main window too; its
// appearance is 0 "singola", 1 "come insieme cornici".
constexpr int CloseMainWindow = rec::speclink::Anchor;
constexpr int Appearance = rec::speclink::WindowTarget;
// Counted in bytes, after the name is encoded: of a name of 25 bytes the first 19 are stored.
constexpr int WindowNameCut = 19;
// Counted in characters. At one byte a character the longest name puts its CR at index 47, within
// the first 50 bytes where FormShow looks for the end of the author's line.
constexpr int AuthorCapacity = 47;

// Stored lines end with CR LF; a memo holds them with LF.
QString memoText(const QByteArray& bytes, int codePage) {
  // The size is passed along, so the text needs no closing zero. Only the pair CR LF is replaced;
  // a CR or LF standing alone stays as it is. The memoLines step in commit does the reverse.
  QString text = platform::toUnicode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), codePage);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

} // namespace

// Builds the sheets once, empty, and connects them last. The body reads host_ and not host,
// because the parameter has already been moved from when the body starts.
TFcommenti::TFcommenti(PropertyDialogHost host, QWidget* parent)
    : PropertyForm(QStringLiteral("TFcommenti"), QSize(596, 410), parent), host_(std::move(host)) {
  setWindowTitle(QStringLiteral("Inserisci oggetto"));
  auto* layout = new QVBoxLayout(this);
  PageControl1 = AddTabs(layout, this, "PageControl1");

  // Remark.
  TSann = new QWidget;
  TSann->setObjectName(QStringLiteral("TSann"));
  auto* ann = new QGridLayout(TSann);
  ann->addWidget(new QLabel(QStringLiteral("Autore:")), 0, 0);
  Eannot = new QLineEdit(TSann);
  Eannot->setObjectName(QStringLiteral("Eannot"));
  Eannot->setMaxLength(AuthorCapacity);
  ann->addWidget(Eannot, 0, 1);
  MemoAnn = new QPlainTextEdit(TSann);
  MemoAnn->setObjectName(QStringLiteral("MemoAnn"));
  ann->addWidget(MemoAnn, 1, 0, 1, 2);
  CBinhtml = new QCheckBox(QStringLiteral("inserisci in HTML"), TSann);
  CBinhtml->setObjectName(QStringLiteral("CBinhtml"));
  ann->addWidget(CBinhtml, 2, 0, 1, 2);
  PageControl1->addTab(TSann, QStringLiteral("Annotazione"));

  // HTML.
  TShtml = new QWidget;
  TShtml->setObjectName(QStringLiteral("TShtml"));
  auto* html = new QVBoxLayout(TShtml);
  WrapperPanel1 = new TWrapperPanel(TShtml);
  WrapperPanel1->SetPromptText(QStringLiteral(
      "L' HTML non sarà controllato. E' possibile inserire riferimenti ad oggetti interni all'ipertesto."));
  WrapperPanel1->SetMask(QStringLiteral("*.htm_txt;"));
  WrapperPanel1->Confirm = true;
  WrapperPanel1->SetCanInsText(true);
  WrapperPanel1->OnGetRif = host_.Links.ChooseRif;
  WrapperPanel1->SetMainAEHset(host_.Document);
  html->addWidget(WrapperPanel1);
  htmlSearch_ = std::make_unique<SnippetSearchWindow>(this, WrapperPanel1);
  // The search window is looked up at the click, not copied into the handler; keyPressEvent sends
  // its keys to the same window.
  WrapperPanel1->SetOnSearchButton([this](QObject*) { htmlSearch_->Open(); });
  PageControl1->addTab(TShtml, QStringLiteral("Html"));

  // Program (shown only for an existing object of its subtype).
  // Owned by the dialog until a program object gives it its tab.
  TSprog = new QWidget(this);
  // The sheet is a child of the dialog but in no layout yet. Left unhidden, it would appear over
  // the other controls as soon as the dialog is shown.
  TSprog->hide();
  TSprog->setObjectName(QStringLiteral("TSprog"));
  auto* prog = new QVBoxLayout(TSprog);
  MemoProg = new QPlainTextEdit(TSprog);
  MemoProg->setObjectName(QStringLiteral("MemoProg"));
  prog->addWidget(MemoProg);

  // Window.
  TSfin = new QWidget;
  TSfin->setObjectName(QStringLiteral("TSfin"));
  auto* fin = new QVBoxLayout(TSfin);
  PageControl2 = AddTabs(fin, TSfin, "PageControl2");
  TSapri = new QWidget;
  TSapri->setObjectName(QStringLiteral("TSapri"));
  auto* apri = new QGridLayout(TSapri);
  BscegliPag = new QPushButton(QStringLiteral("Pagina che appare in finestra-cornice..."), TSapri);
  BscegliPag->setObjectName(QStringLiteral("BscegliPag"));
  apri->addWidget(BscegliPag, 0, 0);
  LabelPag = new QLabel(TSapri);
  LabelPag->setObjectName(QStringLiteral("LabelPag"));
  apri->addWidget(LabelPag, 0, 1);
  RGsep = new QWidget(TSapri);
  RGsep->setObjectName(QStringLiteral("RGsep"));
  auto* sep = new QVBoxLayout(RGsep);
  sep->addWidget(new QLabel(QStringLiteral("La pagina appare come:")));
  RBseparata = NamedRadio(RGsep, sep, "RBseparata", QStringLiteral("finestra separata"));
  RBcornice = NamedRadio(RGsep, sep, "RBcornice", QStringLiteral("sostituisce la cornice con uguale nome"));
  apri->addWidget(RGsep, 1, 0);
  EditN = new QLineEdit(TSapri);
  EditN->setObjectName(QStringLiteral("EditN"));
  apri->addWidget(EditN, 2, 0);
  DatiFinPanel1 = new TDatiFinPanel(TSapri);
  DatiFinPanel1->setObjectName(QStringLiteral("DatiFinPanel1"));
  // Stands beside both the radio buttons and the frame's name; RGsepClick shows either this panel
  // or EditN, never the two together.
  apri->addWidget(DatiFinPanel1, 1, 1, 3, 1);
  apri->setRowStretch(3, 1);
  // The room left goes to the window's features, or stays empty beside the
  // frame's name: the page button and the name keep their width.
  apri->setColumnStretch(1, 1);
  PageControl2->addTab(TSapri, QStringLiteral("Apri-cambia finestra"));
  TSchiudi = new QWidget;
  TSchiudi->setObjectName(QStringLiteral("TSchiudi"));
  auto* chiudi = new QGridLayout(TSchiudi);
  chiudi->addWidget(new QLabel(QStringLiteral("Nome:")), 0, 0);
  // The names are gathered when the list is first opened, not while the dialog is built. The box
  // is editable so that a window not in the list can be named too.
  EfinNome = new FilledOnDropDown(TSchiudi, [this] { EfinNomeDropDown(); });
  EfinNome->setObjectName(QStringLiteral("EfinNome"));
  EfinNome->setEditable(true);
  EfinNome->setMinimumWidth(200);
  chiudi->addWidget(EfinNome, 0, 1);
  CBchiudi = new QCheckBox(QStringLiteral("principale"), TSchiudi);
  CBchiudi->setObjectName(QStringLiteral("CBchiudi"));
  chiudi->addWidget(CBchiudi, 1, 1);
  chiudi->setRowStretch(2, 1);
  chiudi->setColumnStretch(2, 1);
  PageControl2->addTab(TSchiudi, QStringLiteral("Chiudi finestra"));
  // Placed below PageControl2 rather than inside one of its tabs, so PageControl2Change has to
  // hide it when the closing tab is current.
  RGappare = new QWidget(TSfin);
  RGappare->setObjectName(QStringLiteral("RGappare"));
  auto* appare = new QHBoxLayout(RGappare);
  RBsingola = NamedRadio(RGappare, appare, "RBsingola", QStringLiteral("singola"));
  RBinsieme = NamedRadio(RGappare, appare, "RBinsieme", QStringLiteral("come insieme cornici"));
  appare->addStretch();
  fin->addWidget(RGappare);
  PageControl1->addTab(TSfin, QStringLiteral("Lancia finestra"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BOk = new QPushButton(QStringLiteral("Ok"), this);
  BOk->setObjectName(QStringLiteral("BOk"));
  BOk->setDefault(true);
  Bedita = new QPushButton(QStringLiteral("Ok, E&dita"), this);
  Bedita->setObjectName(QStringLiteral("Bedita"));
  BAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
  BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
  buttons->addWidget(BOk);
  buttons->addWidget(Bedita);
  buttons->addWidget(BAnnulla);
  layout->addLayout(buttons);

  // Connections come after the last control is made: adding the first tab already changes the
  // current sheet, and PageControl1Change would then reach for a Bedita that does not exist yet.
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
  connect(Bedita, &QPushButton::clicked, this, [this] { BeditaClick(); });
  connect(BAnnulla, &QPushButton::clicked, this, [this] { BAnnullaClick(); });
  connect(BscegliPag, &QPushButton::clicked, this, [this] { BscegliPagClick(); });
  // The signal clicked comes from the author's clicks and not from setChecked, so code that sets
  // these buttons has to call RGsepClick itself, as FormShow and loadWindowLink do.
  connect(RBseparata, &QRadioButton::clicked, this, [this] { RGsepClick(); });
  connect(RBcornice, &QRadioButton::clicked, this, [this] { RGsepClick(); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  connect(PageControl2, &QTabWidget::currentChanged, this, [this] { PageControl2Change(); });

  // Empty when the variable is not set; the author's box of a new remark then starts blank.
  UserName = qEnvironmentVariable("USER");
  // No value means the question was cancelled, while an empty string means Ok with nothing typed.
  // commit relies on the difference: the first ends the attempt, the second asks again.
  AskWindowName = [this]() -> std::optional<QString> {
    bool ok = false;
    const QString name =
        InputText(this, QStringLiteral("Oxel"), QStringLiteral("Introdurre un nome per la finestra"), QString(), &ok);
    if (!ok) return std::nullopt;
    return name;
  };
}

// The child widgets are deleted by the base class, after this class's own members are gone. A
// signal sent by a child at that point would run a handler on a form half destroyed, so the
// controls are disconnected first.
TFcommenti::~TFcommenti() { DisconnectControls(this); }

// Sets the defaults first and then loads, because a load may stop early: a window launch whose
// link is not found leaves the blank sheet with "finestra separata" and "singola" chosen.
void TFcommenti::FormShow() {
  const int codePage = host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage;
  Bedita->hide();
  // The default author; a stored remark with an author's line replaces it further down.
  Eannot->setText(UserName.left(AuthorCapacity));
  MemoAnn->clear();
  MemoProg->clear();
  sheetsMayChange_ = true;
  setWindowTitle(QStringLiteral("Inserisci oggetto"));
  LabelPag->clear();
  PageControl2->setCurrentWidget(TSapri);
  RBseparata->setChecked(true);
  RBsingola->setChecked(true);

  const int subtype = Oggetto ? Oggetto->Subtype() : InitialSheet;
  if (Oggetto) {
    // Only the sheet of its subtype.
    sheetsMayChange_ = false;
    // The three sheets are hidden before the right one is shown again. TSprog is not among them
    // because it gets its tab only in its own case below.
    for (QWidget* sheet : {TSann, TShtml, TSfin}) {
      const int index = PageControl1->indexOf(sheet);
      ShowSheet(PageControl1, index, false);
    }
    switch (subtype) {
      case Annotazione: {
        setWindowTitle(QStringLiteral("Modifica annotazioni"));
        ShowSheet(PageControl1, TSann, true);
        PageControl1->setCurrentWidget(TSann);
        // Entities are decoded before the author's line is looked for, since commit escapes author
        // and text together and the limit of 50 counts decoded bytes. The buffer works directly on
        // bytes, which therefore has to be a variable that outlives it.
        QByteArray bytes = Oggetto->ContentBytes();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        DecodeStreamEntities(&buffer);
        const QByteArray text = buffer.data();
        // The first line is the author when its CR lies in the first 50 bytes. "Anna", CR, LF,
        // "Ciao" gives cr 4, so the author is "Anna"; from goes from 5 to 6 over the LF and the
        // memo gets "Ciao". Without such a CR the whole text goes to the memo and the author's box
        // keeps the user's name.
        const qsizetype cr = text.indexOf('\r');
        if (cr >= 0 && cr < 50) {
          Eannot->setText(platform::toUnicode(std::string_view(text.constData(), static_cast<std::size_t>(cr)), codePage));
          qsizetype from = cr + 1;
          if (from < text.size() && text[from] == '\n') ++from;
          MemoAnn->setPlainText(memoText(text.mid(from), codePage));
        } else {
          MemoAnn->setPlainText(memoText(text, codePage));
        }
        CBinhtml->setChecked(std::as_const(*Oggetto).Record().u8(rec::shortobj::InHtml) != 0);
        break;
      }
      case Html:
        setWindowTitle(QStringLiteral("Modifica Html/script"));
        ShowSheet(PageControl1, TShtml, true);
        PageControl1->setCurrentWidget(TShtml);
        WrapperPanel1->LoadFromStream(Oggetto);
        break;
      case LanciaProgramma: {
        setWindowTitle(QStringLiteral("Modifica programma"));
        // The one place where the program sheet gets a tab, so a new object cannot be made a
        // program here; asking for one through InitialSheet leads to the Html sheet.
        PageControl1->addTab(TSprog, QStringLiteral("Lancia programma"));
        PageControl1->setCurrentWidget(TSprog);
        MemoProg->setPlainText(memoText(Oggetto->ContentBytes(), codePage));
        break;
      }
      case LanciaFinestra:
        setWindowTitle(QStringLiteral("Modifica Lancia Finestra"));
        ShowSheet(PageControl1, TSfin, true);
        PageControl1->setCurrentWidget(TSfin);
        Bedita->show();
        loadWindowLink();
        break;
      default: break;
    }
  } else {
    EditN->hide();
    DatiFinPanel1->LoadFromStream(nullptr);
    switch (InitialSheet) {
      case Annotazione: PageControl1->setCurrentWidget(TSann); break;
      case LanciaFinestra: PageControl1->setCurrentWidget(TSfin); break;
      default: PageControl1->setCurrentWidget(TShtml); break;
    }
    // RBseparata was checked from code, which sends no clicked, so the panel and the frame's name
    // are switched by hand.
    RGsepClick();
  }
  // Called directly because currentChanged is not sent when the wanted sheet was already the
  // current one; the focus and the "Ok, Edita" button would then not be set.
  PageControl1Change();
}

// Finds the speclink by the number in the short object's record and shows it on the window sheet.
// The number is looked up in the page of the object's view, or in the document when there is no
// such page.
void TFcommenti::loadWindowLink() {
  const ObjectRecord& r = std::as_const(*Oggetto).Record();
  const ObjectRef ref = r.i32(rec::shortobj::Number);
  TAEHtesto* page = nullptr;
  if (auto* v = ObjectViewOf(Oggetto)) page = v->PageInstance();
  windowObject_ = page ? page->ObjectByRef(ref) : (host_.Document ? aeh::ObjectByRef(*host_.Document, ref) : nullptr);
  // The number may lead to an object of another kind, whose record has no speclink fields to read.
  // It then counts as no link at all, and commit makes a new one.
  if (windowObject_ && windowObject_->Kind() != TOggettiHel::speclink) windowObject_ = nullptr;
  if (!windowObject_) return;
  const ObjectRecord& w = std::as_const(*windowObject_).Record();
  const int codePage = host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage;
  (w.u8(Appearance) == 1 ? RBinsieme : RBsingola)->setChecked(true);
  const QString name =
      platform::toUnicode(w.view(rec::speclink::WindowName, rec::speclink::WindowNameCapacity), codePage);
  // The name is put in the closing tab's box whichever kind of link this is, so it is there if the
  // author changes tab.
  EfinNome->setEditText(name);
  // Only a mode that opens a window with features has them in the link's content; otherwise the
  // name alone is shown, as a frame's name.
  if (OpensWindowWithFeatures(LinkTargetMode(*windowObject_))) {
    DatiFinPanel1->LoadFromStream(windowObject_->MemoryContent());
    DatiFinPanel1->SetNome(name);
    RBseparata->setChecked(true);
  } else {
    RBcornice->setChecked(true);
    EditN->setText(name);
  }
  RGsepClick();
  const ObjectRef target = w.i32(rec::speclink::Target);
  // The target is looked up in the page first and then in the document, since it may be known to
  // either.
  chosenPage_ = page ? page->ObjectByRef(target) : nullptr;
  if (!chosenPage_ && host_.Document) chosenPage_ = aeh::ObjectByRef(*host_.Document, target);
  showPageLabel();
  if (SpecialSubtype(*windowObject_) == SpecialLinkSubtype::CloseWindow) {
    PageControl2->setCurrentWidget(TSchiudi);
    CBchiudi->setChecked(w.i32(CloseMainWindow) == 1);
  } else {
    PageControl2->setCurrentWidget(TSapri);
  }
}

// Has to follow each change of chosenPage_: it also decides whether "Ok, Edita" is enabled. The
// chooser may return something other than a page, and only a testoHtml can be opened for editing.
void TFcommenti::showPageLabel() {
  const int codePage = host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage;
  LabelPag->setText(chosenPage_ ? QStringLiteral("(") + platform::toUnicode(chosenPage_->GetName(), codePage) +
                                      QStringLiteral(")")
                                : QString());
  Bedita->setEnabled(chosenPage_ && chosenPage_->Kind() == TOggettiHel::testoHtml);
}

// "Ok, Edita" is offered for a window launch that already exists, not for one being made.
void TFcommenti::PageControl1Change() {
  // Also for an object opened again on its one sheet: what the author types
  // goes into its text, not into its author's name.
  Bedita->setVisible(Oggetto && Oggetto->Subtype() == LanciaFinestra);
  if (PageControl1->currentWidget() == TSprog) MemoProg->setFocus();
  if (PageControl1->currentWidget() == TSann) MemoAnn->setFocus();
}

// A closing link is not asked for its appearance. The radio buttons keep their state while hidden,
// and applyWindowLink still stores it.
void TFcommenti::PageControl2Change() { RGappare->setVisible(PageControl2->currentWidget() != TSchiudi); }

void TFcommenti::BscegliPagClick() {
  LinkTargetRequest request;
  request.Mode = ChooserMode::PageOrAddress;
  request.InitialObject = chosenPage_;
  const LinkTargetChoice choice = ChooseTargetWith(host_, request, this);
  // A cancelled choice, or one without an object, leaves the earlier page in place.
  if (!choice.Ok || !choice.Chosen) return;
  chosenPage_ = choice.Chosen;
  showPageLabel();
}

// The panel and EditN each hold a window name of their own; commit reads the one shown here.
void TFcommenti::RGsepClick() {
  DatiFinPanel1->setVisible(RBseparata->isChecked());
  EditN->setVisible(!RBseparata->isChecked());
}

QStringList TFcommenti::WindowNames() const {
  if (!host_.Document) return {};
  return SeparateWindowNames(*host_.Document,
                             host_.Links.CurrentPageInstance ? host_.Links.CurrentPageInstance() : nullptr);
}

void TFcommenti::EfinNomeDropDown() {
  if (EfinNome->count() > 0) return;
  // The list only offers names: the name typed or loaded stays until the
  // author chooses one (filled, the box took the first name in its place).
  const QString name = EfinNome->currentText();
  EfinNome->addItems(WindowNames());
  // A name missing from the list gives index -1, which empties the edit field, so the text is put
  // back on the next line.
  EfinNome->setCurrentIndex(EfinNome->findText(name));
  EfinNome->setEditText(name);
}

void TFcommenti::BOkClick() {
  if (commit()) accept();
}

// Commits first, because a cancelled name question has to leave the dialog open and show no page.
// PageToEdit is -1 when there is no page to edit; 0 is a valid index, hence the test for >= 0.
void TFcommenti::BeditaClick() {
  if (!commit()) return;
  PageToEdit = chosenPage_ && chosenPage_->Kind() == TOggettiHel::testoHtml ? chosenPage_->Index() : -1;
  if (PageToEdit >= 0 && host_.Links.ShowPage) host_.Links.ShowPage(PageToEdit);
  accept();
}

void TFcommenti::BAnnullaClick() { reject(); }

// Writes the current sheet into the object. False comes solely from a cancelled name question,
// which is asked before any object is made or changed, so the dialog can carry on as if Ok had not
// been pressed.
bool TFcommenti::commit() {
  QWidget* sheet = PageControl1->currentWidget();
  const bool closing = PageControl2->currentWidget() == TSchiudi;
  QString windowName;
  if (sheet == TSfin) {
    // The closing tab wins over the radio buttons of the other tab, which may still say "cornice"
    // from before.
    windowName = closing ? EfinNome->currentText() : RBcornice->isChecked() ? EditN->text() : DatiFinPanel1->Nome();
    // A name of spaces alone counts as empty. Trimming serves this test only: an accepted name
    // keeps its spaces.
    while (windowName.trimmed().isEmpty()) {
      const std::optional<QString> asked = AskWindowName ? AskWindowName() : std::nullopt;
      // A question cancelled keeps the dialog open rather than asking forever.
      if (!asked) return false;
      windowName = *asked;
    }
  }

  TAEHoggetto* object = Oggetto;
  if (!object) {
    // NewObject owns the new object; the plain pointer lets the rest of the method treat new and
    // existing objects alike.
    NewObject = NewDialogObject(host_.Document, TOggettiHel::shortObj);
    object = NewObject.get();
  }
  const int codePage = host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage;
  // Builds the QByteArray from pointer and size, which copies the bytes before the local string
  // goes away.
  const auto textBytes = [this, codePage](const QString& text) {
    const std::string bytes = AuthorBytes(host_.Document, text, codePage);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  };
  // Lines as the memos hold them, each ended by CR LF.
  const auto memoLines = [&](const QPlainTextEdit* memo) {
    QString text = memo->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return textBytes(text);
  };

  ShortObjectValue marker;
  marker.ContentSet = true;
  if (sheet == TShtml) {
    marker.Kind = Html;
    // The block is made for the object that will hold it, one reason the object has to exist
    // before the sheets are read.
    marker.Html = WrapperPanel1->AttrBlockFor(*object);
  } else if (sheet == TSprog) {
    marker.Kind = LanciaProgramma;
    marker.Content = memoLines(MemoProg);
  } else if (sheet == TSann) {
    marker.Kind = Annotazione;
    // Author and text are joined first and escaped together, mirroring FormShow, which decodes and
    // then splits at the first CR. Author "Anna" with the lines "uno" and "due" becomes Anna, CR
    // LF, uno, CR LF, due. An empty author still leaves its CR LF, so it is read back as empty and
    // not as the first line of the text.
    QByteArray bytes = textBytes(Eannot->text().left(AuthorCapacity)) + "\r\n" + memoLines(MemoAnn);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    HtmlEscapeStream(&buffer);
    marker.Content = buffer.data();
    marker.InHtml = CBinhtml->isChecked();
  } else if (sheet == TSfin) {
    marker.Kind = LanciaFinestra;
    TAEHtesto* current = host_.Links.CurrentPageInstance ? host_.Links.CurrentPageInstance() : nullptr;
    // A new link becomes a local object of the current page, which takes ownership. The plain
    // pointer is taken before the move; without a current page, or when the page gives no
    // reference, it is dropped again, as the link is not kept, and the short object's number
    // becomes NoRef.
    if (!windowObject_) {
      std::unique_ptr<TAEHoggetto> window = NewDialogObject(host_.Document, TOggettiHel::speclink);
      windowObject_ = window.get();
      const ObjectRef local = current ? current->AddLocalObject(std::move(window)) : NoRef;
      if (local == NoRef) windowObject_ = nullptr;
      marker.Number = local;
    } else if (current) {
      // An existing link is numbered by the reference under which the current page holds it.
      marker.Number = windowObject_->IsContainedIn(current);
    }
    if (windowObject_) applyWindowLink(closing, windowName, current);
  }
  ApplyShortObject(*object, marker);
  return true;
}

// Starts from the link's present values and changes only what the sheet governs, so the rest is
// written back as it was; a page link, for example, keeps its anchor.
void TFcommenti::applyWindowLink(bool closing, const QString& windowName, TAEHtesto* current) {
  const int codePage = host_.Document ? aeh::TextCodePage(*host_.Document) : platform::DefaultCodePage;
  SpecialLinkValue link = ReadSpecialLink(*windowObject_);
  // A closing link is given SeparateWindow even if "cornice" is still checked on the hidden tab.
  const TargetMode target =
      RBcornice->isChecked() && !closing ? TargetMode::NamedFrame : TargetMode::SeparateWindow;
  link.Mode = target;
  link.Appearance = RBinsieme->isChecked() ? 1 : 0;
  if (!closing) {
    link.Kind = SpecialLinkSubtype::PageLink;
    if (OpensWindowWithFeatures(target)) {
      QByteArray features;
      DatiFinPanel1->SaveToStream(features);
      link.Content = features;
    }
  } else {
    link.Kind = SpecialLinkSubtype::CloseWindow;
    link.Anchor = CBchiudi->isChecked() ? 1 : 0;
  }
  link.WindowName = AuthorBytes(host_.Document, windowName, codePage).substr(0, WindowNameCut);
  // The page is stored by the reference the current page has for it, or by its own reference when
  // there is no current page; NoRef when no page was chosen.
  link.Target = chosenPage_ && current ? chosenPage_->IsContainedIn(current) : chosenPage_ ? chosenPage_->GetRef() : NoRef;
  ApplySpecialLink(*windowObject_, link);
}

// F1 counts only without modifiers and when the host lends a help function. On the Html sheet the
// search window is offered the key next, and what it does not take goes on to the form.
void TFcommenti::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && host_.ShowHelp) {
    host_.ShowHelp(this);
    return;
  }
  if (PageControl1->currentWidget() == TShtml && htmlSearch_->Key(event->key(), event->modifiers())) return;
  PropertyForm::keyPressEvent(event);
}
