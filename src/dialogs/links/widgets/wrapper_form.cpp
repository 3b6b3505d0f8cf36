// The inner form of the snippet editor (TFwrapper): its controls and their
// handlers. The panel (wrapper_panel.cpp) holds the state they act on.

#include "converters/converter_base.h"
#include "converters/frame_set_converters.h"
#include "dialogs/links/widgets/float_list_box.h"
#include "dialogs/links/widgets/report_windows.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/record_layout.h"
#include "document/short_object_value.h"
#include "document/undo_list.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "editor/widgets/object_views/marker_views.h"
#include "editor/widgets/text_box/popup_component.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/code_page.h"
#include "platform/process.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The icon comes from the parent's style, so it follows the desktop theme. The parent also owns
// the button, and no caller deletes it.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(hint);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setAutoRaise(true);
  return b;
}

// Enter in the template combo while its list is open.
class ComboKeys : public QObject {
 public:
  // The form is also the QObject parent, so the filter is deleted with the form and form_ stays
  // valid for as long as the filter can be called.
  ComboKeys(TFwrapper* form) : QObject(form), form_(form) {}
  // Returning true swallows the key before the combo sees it. That happens when CBmodelliKeyPress
  // says it handled the key; other keys go on to the combo as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (form_->CBmodelliKeyPress(key->key())) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TFwrapper* form_;
};

} // namespace

// The order of the build steps matters. The document comes first because the editor is linked to
// it. The menus come after the editor because they put their shortcut actions on it.
// SetClipboardButtons comes last because it touches the toolbar's buttons, both menus' actions and
// the document's undo list.
TFwrapper::TFwrapper(TWrapperPanel* panel) : QWidget(panel), panel_(panel) {
  setObjectName(QStringLiteral("Fwrapper"));
  PanelWrapper = this;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(2);

  AEHset1 = aeh::MakeDocument();
  aeh::SetMaxCachedPictures(*AEHset1, 60);
  InstallEditorViewFactories(*AEHset1);

  buildTopPanels(outer);
  buildEditorRow(outer);
  buildToolbar(outer);
  buildMenus();
  connectControls();
  // Nothing is selected yet, so cut and copy start disabled. The same call sets the undo button
  // from the new document's undo list.
  SetClipboardButtons(false);
}

// The prompt and the templates' row, then the prototype's buttons.
void TFwrapper::buildTopPanels(QVBoxLayout* outer) {
  PanelTop = new TXPPanel(this);
  PanelTop->setObjectName(QStringLiteral("PanelTop"));
  {
    auto* l = new QHBoxLayout(PanelTop);
    l->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(
        QStringLiteral("L'HTML che segue \u00E8 inserito senza alcun controllo sulla esattezza del codice."), PanelTop);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Prompts name tags ("<HEAD> e </HEAD>", "<IMG>"): shown as they stand.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    l->addWidget(Label1, 1);
  }
  outer->addWidget(PanelTop);

  PanelNormal2 = new QWidget(this);
  PanelNormal2->setObjectName(QStringLiteral("PanelNormal2"));
  {
    auto* l = new QHBoxLayout(PanelNormal2);
    l->setContentsMargins(4, 0, 4, 0);
    Label2 = new QLabel(QStringLiteral("Scegli un modello:"), PanelNormal2);
    Label2->setObjectName(QStringLiteral("Label2"));
    CBmodelli = new QComboBox(PanelNormal2);
    CBmodelli->setObjectName(QStringLiteral("CBmodelli"));
    // Reserves room for about sixteen characters, so the combo keeps a usable width even while it
    // has no entries.
    CBmodelli->setMinimumContentsLength(16);
    CBmodelli->installEventFilter(new ComboKeys(this));
    Bcarica = NamedButton(PanelNormal2, "Bcarica", QStringLiteral("Carica..."));
    Bsalva = NamedButton(PanelNormal2, "Bsalva", QStringLiteral("Salva..."));
    BSave = NamedButton(PanelNormal2, "BSave", QStringLiteral("Salva"));
    // Hidden from the start. BSaveClick writes to the panel's TemplateFile and does nothing while
    // that is empty.
    BSave->setVisible(false);
    l->addWidget(Label2);
    l->addWidget(CBmodelli, 1);
    l->addWidget(Bcarica);
    l->addWidget(Bsalva);
    l->addWidget(BSave);
  }
  outer->addWidget(PanelNormal2);

  buildPrototypeButtons(outer);
}

// A prototype's parameter and file buttons, hidden until a prototype's HTML is edited.
void TFwrapper::buildPrototypeButtons(QVBoxLayout* outer) {
  PanelProt = new QWidget(this);
  PanelProt->setObjectName(QStringLiteral("PanelProt"));
  {
    auto* l = new QHBoxLayout(PanelProt);
    l->setContentsMargins(4, 0, 4, 0);
    BinsPC = NamedButton(PanelProt, "BinsPC", QStringLiteral("Inserisci parametro"));
    BinsFC = NamedButton(PanelProt, "BinsFC", QStringLiteral("Inserisci file"));
    // These two do the same as BInsX and BinsY in the insert panel: connectControls sends both
    // pairs to the same handlers, so a change to one handler reaches both buttons.
    BinseX = NamedButton(PanelProt, "BinseX", QStringLiteral("X"));
    BINseY = NamedButton(PanelProt, "BINseY", QStringLiteral("Y"));
    BinsPC->setVisible(false);
    BinsFC->setVisible(false);
    BinseX->setVisible(false);
    BINseY->setVisible(false);
    // The casts give the braced list a single element type to loop over.
    for (QWidget* w : {static_cast<QWidget*>(BinsPC), static_cast<QWidget*>(BinsFC), static_cast<QWidget*>(BinseX),
                       static_cast<QWidget*>(BINseY)})
      l->addWidget(w);
    l->addStretch(1);
  }
  PanelProt->setVisible(false);
  outer->addWidget(PanelProt);
}

// The HTML editor, beside the panel of its insert buttons.
void TFwrapper::buildEditorRow(QVBoxLayout* outer) {
  auto* middle = new QHBoxLayout;
  middle->setSpacing(4);
  EditHtml = new TAEHframeSet(this);
  EditHtml->setObjectName(QStringLiteral("EditHtml"));
  EditHtml->Wrapper = true;
  EditHtml->SetReadOnly(false);
  EditHtml->SetSaveOnExit(false);
  EditHtml->SetAutoJump(false);
  EditHtml->AutoSpellCheck = false;
  EditHtml->SetShowBoundaries(true);
  EditHtml->Converters = FrameSetConverters();
  // The editor gets a bare pointer while the form keeps ownership of the document. The destructor
  // therefore has to break this link before it frees the document.
  EditHtml->SetLinkedAEHset(AEHset1.get());
  EditHtml->setMinimumSize(160, 80);
  middle->addWidget(EditHtml, 1);
  buildInsertPanel(middle);
  outer->addLayout(middle, 1);
}

// The buttons that insert placeholders, and the size of the picture.
void TFwrapper::buildInsertPanel(QHBoxLayout* middle) {
  PanelNormal1 = new TXPPanel(this);
  PanelNormal1->setObjectName(QStringLiteral("PanelNormal1"));
  {
    auto* l = new QVBoxLayout(PanelNormal1);
    l->setContentsMargins(2, 0, 2, 0);
    l->setSpacing(2);
    BInsImgR = NamedButton(PanelNormal1, "BInsImgR", QStringLiteral("inserisci rif. ad immagine..."));
    BInsImgG = NamedButton(PanelNormal1, "BInsImgG", QStringLiteral("solo rif. generico"));
    BInsLkR = NamedButton(PanelNormal1, "BInsLkR", QStringLiteral("inserisci rif. a pagina o file..."));
    BinsLkG = NamedButton(PanelNormal1, "BinsLkG", QStringLiteral("solo rif. generico"));
    BInsPag = NamedButton(PanelNormal1, "BInsPag", QStringLiteral("inserisci pagina di testo..."));
    for (QWidget* w : {static_cast<QWidget*>(BInsImgR), static_cast<QWidget*>(BInsImgG),
                       static_cast<QWidget*>(BInsLkR), static_cast<QWidget*>(BinsLkG),
                       static_cast<QWidget*>(BInsPag)})
      l->addWidget(w);
    PanelSiz = new QWidget(PanelNormal1);
    PanelSiz->setObjectName(QStringLiteral("PanelSiz"));
    {
      auto* g = new QVBoxLayout(PanelSiz);
      g->setContentsMargins(0, 4, 0, 0);
      g->setSpacing(2);
      Label6 = new QLabel(QStringLiteral("Dimensioni (X,Y):"), PanelSiz);
      Label6->setObjectName(QStringLiteral("Label6"));
      g->addWidget(Label6);
      auto* row = new QHBoxLayout;
      EditX = new TQoSpinEdit(PanelSiz);
      EditX->setObjectName(QStringLiteral("EditX"));
      EditY = new TQoSpinEdit(PanelSiz);
      EditY->setObjectName(QStringLiteral("EditY"));
      for (TQoSpinEdit* e : {EditX, EditY}) {
        e->SetMinValue(0);
        e->SetMaxValue(0);
        e->SetValue(70);
        e->setMaximumWidth(60);
        row->addWidget(e);
      }
      CBpercent = new QCheckBox(QStringLiteral("%"), PanelSiz);
      CBpercent->setObjectName(QStringLiteral("CBpercent"));
      row->addWidget(CBpercent);
      g->addLayout(row);
      auto* buttons = new QHBoxLayout;
      BInsX = NamedButton(PanelSiz, "BInsX", QStringLiteral("X"));
      BinsY = NamedButton(PanelSiz, "BinsY", QStringLiteral("Y"));
      buttons->addWidget(BInsX);
      buttons->addWidget(BinsY);
      g->addLayout(buttons);
    }
    l->addWidget(PanelSiz);
    Bfondamentale = NamedButton(PanelNormal1, "Bfondamentale", QStringLiteral("oggetto fondamentale..."));
    BinsOggFond = NamedButton(PanelNormal1, "BinsOggFond", QStringLiteral("inserisci"));
    l->addWidget(Bfondamentale);
    l->addWidget(BinsOggFond);
    l->addStretch(1);
  }
  middle->addWidget(PanelNormal1);
}

// The clipboard buttons and the template file's name.
void TFwrapper::buildToolbar(QVBoxLayout* outer) {
  Panel4 = new QWidget(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  {
    auto* l = new QHBoxLayout(Panel4);
    l->setContentsMargins(2, 0, 2, 0);
    CutButton = toolButton(Panel4, "CutButton", QStringLiteral("Taglia"), QStyle::SP_DialogDiscardButton);
    CopyButton = toolButton(Panel4, "CopyButton", QStringLiteral("Copia"), QStyle::SP_FileDialogContentsView);
    PasteButton = toolButton(Panel4, "PasteButton", QStringLiteral("Incolla"), QStyle::SP_DialogApplyButton);
    UndoButton = toolButton(Panel4, "UndoButton", QStringLiteral("Undo"), QStyle::SP_ArrowBack);
    CutButton->setText(QStringLiteral("Taglia"));
    for (QToolButton* b : {CutButton, CopyButton, PasteButton, UndoButton}) l->addWidget(b);
    Lfile = new QLabel(QStringLiteral("..."), Panel4);
    Lfile->setObjectName(QStringLiteral("Lfile"));
    // A path is shown letter by letter, even when it contains characters that Qt would otherwise
    // take for rich text.
    Lfile->setTextFormat(Qt::PlainText);
    Lfile->setTextInteractionFlags(Qt::NoTextInteraction);
    Lfile->setMinimumWidth(40);
    // A QLabel has no clicked signal, so the form watches the label's events itself: its
    // eventFilter sets the cursor and turns a mouse release into LfileClick.
    Lfile->installEventFilter(this);
    l->addWidget(Lfile, 1);
    BScerca = NamedButton(Panel4, "BScerca", QStringLiteral("Cerca..."));
    BScerca->setVisible(false);
    l->addWidget(BScerca);
  }
  outer->addWidget(Panel4);
}

// The menus: on a placeholder marker, and on the text.
void TFwrapper::buildMenus() {
  // The menus: on a placeholder marker, and on the text.
  PopupMenuCommenti = new QMenu(this);
  PopupMenuCommenti->setObjectName(QStringLiteral("PopupMenuCommenti"));
  PopupMenuCommenti->addAction(QStringLiteral("&Propriet\u00E0..."), this, [this] { PropCommentoClick(); });
  PopupMenuCommenti->addSeparator();
  // Taglia2 and Copia2 are the twins of Taglia1 and Copia1 in the other menu. All four are kept as
  // members so that SetClipboardButtons can enable and disable them together with the toolbar
  // buttons.
  Taglia2 = PopupMenuCommenti->addAction(QStringLiteral("&Taglia"), this, [this] { Taglia1Click(); });
  Copia2 = PopupMenuCommenti->addAction(QStringLiteral("&Copia"), this, [this] { Copia1Click(); });
  connect(PopupMenuCommenti, &QMenu::aboutToShow, this, [this] { PopupMenuCommentiPopup(); });

  PopupMenuCorniceFiglia = new QMenu(this);
  PopupMenuCorniceFiglia->setObjectName(QStringLiteral("PopupMenuCorniceFiglia"));
  Inserisci1 = PopupMenuCorniceFiglia->addMenu(QStringLiteral("&Inserisci"));
  Inserisci1->setObjectName(QStringLiteral("Inserisci1"));
  Inserisci1->addAction(QStringLiteral("&Riferimento ad immagine..."), this, [this] { BInsImgRClick(); });
  Inserisci1->addAction(QStringLiteral("R&iferimento generico ad immagine"), this, [this] { BInsImgGClick(); });
  Inserisci1->addAction(QStringLiteral("&Riferimento a &pagina o file..."), this, [this] { BInsLkRClick(); });
  Inserisci1->addAction(QStringLiteral("Riferimento &generico a pagina o file"), this, [this] { BinsLkGClick(); });
  InsPagTesto = Inserisci1->addAction(QStringLiteral("Pagina di &testo..."), this, [this] { BInsPagClick(); });
  InsDimX = Inserisci1->addAction(QStringLiteral("Dimensione &X"), this, [this] { BInsXClick(); });
  InsDimY = Inserisci1->addAction(QStringLiteral("Dimensione &Y"), this, [this] { BinsYClick(); });
  InsOggFond = Inserisci1->addAction(QStringLiteral("&Oggetto fondamentale..."), this, [this] { BfondamentaleClick(); });
  InsOggFondG = Inserisci1->addAction(QStringLiteral("Riferimento generico ad oggetto &fondamentale"), this,
                                      [this] { BinsOggFondClick(); });
  InsSeparator = PopupMenuCorniceFiglia->addSeparator();
  Taglia1 = PopupMenuCorniceFiglia->addAction(QStringLiteral("&Taglia"), this, [this] { Taglia1Click(); });
  Taglia1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  Copia1 = PopupMenuCorniceFiglia->addAction(QStringLiteral("&Copia"), this, [this] { Copia1Click(); });
  Copia1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
  // The paste action is a local variable because its state is not changed later. Incolla1Click
  // does its own check when it runs.
  QAction* paste = PopupMenuCorniceFiglia->addAction(QStringLiteral("&Incolla"), this, [this] { Incolla1Click(); });
  paste->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  PopupMenuCorniceFiglia->addSeparator();
  PopupMenuCorniceFiglia->addAction(QStringLiteral("C&arica..."), this, [this] { BcaricaClick(); });
  PopupMenuCorniceFiglia->addAction(QStringLiteral("&Salva..."), this, [this] { BsalvaClick(); });
  PopupMenuCorniceFiglia->addSeparator();
  PopupMenuCorniceFiglia->addAction(QStringLiteral("S&eleziona tutto"), this, [this] { Selezionatutto1Click(); });
  // This action is not greyed when the undo list is empty, unlike the toolbar button.
  // UndoButtonClick asks CanUndo itself, so the shortcut then undoes nothing.
  QAction* undo = PopupMenuCorniceFiglia->addAction(QStringLiteral("&Undo"), this, [this] { UndoButtonClick(); });
  undo->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Backspace));
  // The keys the menu shows act while the author types in the editor, not
  // only while the menu is open.
  for (QAction* keyed : {Taglia1, Copia1, paste, undo}) {
    // With this context a key acts when the focus is in a widget that holds the action, or in one
    // of its children. That is why the actions are also added to the editor. Adding them there
    // does not move ownership: the menu still owns them.
    keyed->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    EditHtml->addAction(keyed);
  }
  EditHtml->PopupComment = PopupMenuCommenti;
  // The same text menu serves both of the editor's frame popups, so a change to its entries shows
  // in both places.
  EditHtml->PopupFrameChild = PopupMenuCorniceFiglia;
  EditHtml->PopupFrame = PopupMenuCorniceFiglia;
}

// The editor reports through callback members that hold one function each, so a later assignment
// replaces the handler set here. The other controls use ordinary Qt signals, with the form as
// context, so those connections end with the form.
void TFwrapper::connectControls() {
  EditHtml->OnEditStart = [this](QObject* s, QObject* o) { EditHtmlEditStart(s, o); };
  EditHtml->OnSelectionChange = [this](QObject* s, QObject* o) { EditHtmlSelectionChange(s, o); };
  EditHtml->OnGetHint = [this](QObject* s, TAEHoggetto* o, QString& hint) { EditHtmlGetHint(s, o, hint); };
  EditHtml->OnProperties = [this](QObject* s, QObject* o) { EditHtmlProperties(s, o); };

  // The activated signal comes from a choice by the user and not from filling the list or setting
  // the index in code. It is also sent when the current entry is picked again, and CBmodelliClick
  // filters that case out.
  connect(CBmodelli, qOverload<int>(&QComboBox::activated), this, [this] { CBmodelliClick(); });
  connect(Bcarica, &QPushButton::clicked, this, [this] { BcaricaClick(); });
  connect(Bsalva, &QPushButton::clicked, this, [this] { BsalvaClick(); });
  connect(BSave, &QPushButton::clicked, this, [this] { BSaveClick(); });
  connect(BInsImgR, &QPushButton::clicked, this, [this] { BInsImgRClick(); });
  connect(BInsImgG, &QPushButton::clicked, this, [this] { BInsImgGClick(); });
  connect(BInsLkR, &QPushButton::clicked, this, [this] { BInsLkRClick(); });
  connect(BinsLkG, &QPushButton::clicked, this, [this] { BinsLkGClick(); });
  connect(BInsPag, &QPushButton::clicked, this, [this] { BInsPagClick(); });
  connect(BInsX, &QPushButton::clicked, this, [this] { BInsXClick(); });
  connect(BinseX, &QPushButton::clicked, this, [this] { BInsXClick(); });
  connect(BinsY, &QPushButton::clicked, this, [this] { BinsYClick(); });
  connect(BINseY, &QPushButton::clicked, this, [this] { BinsYClick(); });
  connect(Bfondamentale, &QPushButton::clicked, this, [this] { BfondamentaleClick(); });
  connect(BinsOggFond, &QPushButton::clicked, this, [this] { BinsOggFondClick(); });
  connect(BinsPC, &QPushButton::clicked, this, [this] { BInsPCClick(); });
  connect(BinsFC, &QPushButton::clicked, this, [this] { BinsFCClick(); });
  connect(CutButton, &QToolButton::clicked, this, [this] { Taglia1Click(); });
  connect(CopyButton, &QToolButton::clicked, this, [this] { Copia1Click(); });
  connect(PasteButton, &QToolButton::clicked, this, [this] { Incolla1Click(); });
  connect(UndoButton, &QToolButton::clicked, this, [this] { UndoButtonClick(); });
  connect(BScerca, &QPushButton::clicked, this, [this] { BScercaClick(); });
}

// The editor is a child widget, which the QWidget base would delete only after this class's
// members are gone. Left to that order, the editor would outlive AEHset1, so it is unlinked and
// deleted by hand first.
TFwrapper::~TFwrapper() {
  // The editor lets go of the private document before the document goes.
  EditHtml->SetLinkedAEHset(nullptr);
  delete EditHtml;
  EditHtml = nullptr;
  AEHset1.reset();
}

namespace {

// The file label names a template file only once one was loaded: before, it
// shows the panel's prompt or "...", which no editor can open.
bool labelNamesFile(const QLabel& label) {
  // The check reads the disk each time, so a template deleted since it was loaded no longer
  // counts. A text such as "..." is a relative path and fails the isAbsolute test.
  const QFileInfo file(label.text());
  return !label.text().isEmpty() && file.isAbsolute() && file.isFile();
}

} // namespace

// Entering the label picks the cursor again each time, and the event still goes on to the label.
// The mouse release is consumed, because LfileClick deals with it completely.
bool TFwrapper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Lfile && event->type() == QEvent::Enter)
    Lfile->setCursor(labelNamesFile(*Lfile) ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (watched == Lfile && event->type() == QEvent::MouseButtonRelease) {
    LfileClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The panel may offer several folders, but the dialogs start in the first one. With no folder, or
// an empty first entry, the result is an empty string, which the callers pass on as the starting
// folder.
QString TFwrapper::TemplateFolder() const {
  const QStringList folders = panel_->templateFolders();
  if (folders.isEmpty() || folders.first().isEmpty()) return {};
  // Made when missing; a folder that cannot be made is no matter.
  QDir().mkpath(folders.first());
  return folders.first();
}

// --- templates ---------------------------------------------------------------------------

void TFwrapper::CBmodelliClick() {
  // While the panel is refreshing, or is not shown, a change in the combo is not a choice by the
  // user and must not load anything.
  if (panel_->refreshing_ || !panel_->shown()) return;
  const int index = CBmodelli->currentIndex();
  if (index < 0) return;
  const QString entry = CBmodelli->itemText(index);
  // The comparison uses the entry's text, not its index. Together with the assignment below, it
  // means that after a refused change from "a" to "b", picking "b" again does nothing; another
  // entry must be picked first.
  if (entry == panel_->lastChoice_) return;
  // The choice is kept even when the change is refused.
  panel_->lastChoice_ = entry;
  // The first entry stands for no template: it empties the editor and needs no file path.
  // CanChangeFile is not asked on this path, unlike the one below.
  if (index == 0) {
    panel_->Clear();
    return;
  }
  // The entry's text is what the user sees, while the path to load is in the item data. The combo
  // is handed to CanChangeFile as the control that asked for the change.
  if (panel_->CanChangeFile(CBmodelli)) panel_->LoadTemplate(CBmodelli->itemData(index).toString());
}

// True tells ComboKeys to swallow the key. Should the combo also send activated for the same
// entry, the second call to CBmodelliClick stops at the lastChoice_ test, so the template is not
// loaded twice.
bool TFwrapper::CBmodelliKeyPress(int key) {
  if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !CBmodelli->view()->isVisible()) return false;
  CBmodelliClick();
  return true;
}

void TFwrapper::BcaricaClick() {
  if (!panel_->shown()) return;
  const QString folder = TemplateFolder();
  const QString filter = QStringLiteral("File modelli|") + panel_->Mask();
  QString chosen;
  // When the panel has an AskOpenFile callback, it takes the place of the dialog and receives the
  // same folder and filter. An empty answer means cancelled in both cases.
  if (panel_->AskOpenFile) {
    chosen = panel_->AskOpenFile(folder, filter);
  } else {
    TQoOpenDialog dialog(this);
    dialog.SetOwnerWindow(window());
    dialog.SetInitialDir(folder);
    dialog.SetFilter(filter);
    if (dialog.Execute()) chosen = dialog.FileName();
  }
  // The order of the tests matters: CanChangeFile is asked after a file was chosen, so cancelling
  // the dialog never raises the question of the current text.
  if (chosen.isEmpty() || !panel_->CanChangeFile(Bcarica)) return;
  panel_->LoadTemplate(chosen);
}

void TFwrapper::BsalvaClick() {
  if (!panel_->shown()) return;
  const QString folder = TemplateFolder();
  const QString filter = QStringLiteral("File modelli|") + panel_->Mask();
  const QString extension = panel_->DefaultExtension();
  QString chosen;
  if (panel_->AskSaveFile) {
    chosen = panel_->AskSaveFile(folder, filter, extension);
  } else {
    TQoSaveDialog dialog(this);
    dialog.SetOwnerWindow(window());
    dialog.SetInitialDir(folder);
    dialog.SetFilter(filter);
    // DefaultExtension brings its leading dot, as the join with base below relies on. The dialog
    // gets it without the dot, so ".abc" is passed as "abc".
    dialog.SetDefaultExt(extension.mid(1));
    if (dialog.Execute()) chosen = dialog.FileName();
  }
  if (chosen.isEmpty()) return;
  // The name takes the mask's extension in place of its own.
  const QFileInfo info(chosen);
  // Cuts the last suffix and its dot. With the extension ".abc", "x.txt" has 5 characters and a
  // suffix of 3, so left(1) gives "x" and the file becomes "x.abc". For "a.b.txt" only "txt" goes,
  // which gives "a.b.abc". A name without a suffix is kept whole.
  const QString base = info.suffix().isEmpty() ? chosen : chosen.left(chosen.size() - info.suffix().size() - 1);
  // The name is stored before saving, so that a later BSaveClick writes to the same file without
  // asking.
  panel_->TemplateFile = base + extension;
  panel_->SaveTemplate(panel_->TemplateFile);
}

void TFwrapper::BSaveClick() {
  if (!panel_->shown() || panel_->TemplateFile.isEmpty()) return;
  panel_->SaveTemplate(panel_->TemplateFile);
}

// --- placeholders ------------------------------------------------------------------------

namespace {

// Asks the host; true when it chose an object.
bool askHost(TWrapperPanel& panel, QObject* sender, int subtype, std::int32_t& tagg) {
  // tagg goes in with the caller's starting value and comes out with the host's answer. Callers
  // that start from -1 get false when there is no host callback or when it leaves the value alone,
  // and they then insert nothing.
  if (panel.OnGetRif) panel.OnGetRif(sender, subtype, tagg);
  return tagg >= 0;
}

} // namespace

void TFwrapper::BInsImgRClick() {
  std::int32_t tagg = -1;
  if (panel_->shown() && askHost(*panel_, this, placeholder::Image, tagg))
    panel_->InsertPlaceholder(tagg, placeholder::Image);
}

// The generic reference asks no host: -1 marks a placeholder that names no particular object. The
// other generic buttons do the same with their own subtype.
void TFwrapper::BInsImgGClick() { panel_->InsertPlaceholder(-1, placeholder::Image); }

void TFwrapper::BInsLkRClick() {
  std::int32_t tagg = -1;
  if (panel_->shown() && askHost(*panel_, this, placeholder::Link, tagg))
    panel_->InsertPlaceholder(tagg, placeholder::Link);
}

void TFwrapper::BinsLkGClick() { panel_->InsertPlaceholder(-1, placeholder::Link); }

void TFwrapper::BInsPagClick() {
  std::int32_t tagg = -1;
  if (panel_->shown() && askHost(*panel_, this, placeholder::PageText, tagg))
    panel_->InsertPlaceholder(tagg, placeholder::PageText);
}

// A size placeholder refers to no object, so it also carries -1. The numbers typed in EditX and
// EditY are not read here.
void TFwrapper::BInsXClick() { panel_->InsertPlaceholder(-1, placeholder::SizeX); }
void TFwrapper::BinsYClick() { panel_->InsertPlaceholder(-1, placeholder::SizeY); }

void TFwrapper::BfondamentaleClick() {
  if (!panel_->shown()) return;
  // Unlike the other references, this one starts from the object chosen before. If MainObjectRef
  // is 7 and the host leaves it alone, askHost returns true and 7 is inserted again.
  std::int32_t tagg = panel_->MainObjectRef;
  if (!askHost(*panel_, this, placeholder::Fundamental, tagg)) return;
  panel_->InsertPlaceholder(tagg, placeholder::Fundamental);
  // Remembered after an accepted choice, so a refusal, which returns above, keeps the earlier
  // object.
  panel_->MainObjectRef = tagg;
}

void TFwrapper::BinsOggFondClick() { panel_->InsertPlaceholder(-1, placeholder::Fundamental); }

void TFwrapper::BInsPCClick() {
  if (!panel_->shown()) return;
  panel_->ChooseFromList(placeholder::Parameter, BinsPC);
  // ChooseFromList receives the button, which is enabled again here whatever state it was left in.
  BinsPC->setEnabled(true);
}

void TFwrapper::BinsFCClick() {
  if (!panel_->shown()) return;
  panel_->ChooseFromList(placeholder::File, BinsFC);
  BinsFC->setEnabled(true);
}

void TFwrapper::PopupMenuCommentiPopup() {
  if (TAEHbox* box = EditHtml->CurrentBox()) box->SetCaretShown(false);
}

// The marker menu and the editor's OnProperties both end in EditPlaceholder. That method ignores
// null and any view that is not a marker, so neither caller has to check.
void TFwrapper::PropCommentoClick() { EditPlaceholder(PopupComponent(PopupMenuCommenti)); }

void TFwrapper::EditHtmlProperties(QObject*, QObject* Obj) { EditPlaceholder(Obj); }

// Edits an existing placeholder in place. References to objects go back to the host, while
// parameters and files are chosen again from the panel's lists. Any other subtype returns without
// marking the text as modified.
void TFwrapper::EditPlaceholder(QObject* view) {
  auto* marker = qobject_cast<TMyyBelPanel*>(view);
  if (!marker) return;
  panel_->FocusEditor();
  TAEHoggetto* object = marker->DocObject;
  if (!object || object->KindByte() != PlaceholderKind) return;
  const int subtype = object->Subtype();
  // This is a range test, so it depends on the numeric order of the placeholder constants. A new
  // constant placed between Image and Fundamental would be sent to the host as well.
  if (subtype >= placeholder::Image && subtype <= placeholder::Fundamental) {
    std::int32_t tagg = object->Record().i32(rec::shortobj::Number);
    // The host starts from the current number. Its answer is written back without the test for a
    // negative number that askHost makes, so an answer left alone stores the same number again.
    if (panel_->OnGetRif) panel_->OnGetRif(this, subtype, tagg);
    ShortObjectValue value;
    value.Number = tagg;
    ApplyShortObject(*object, value);
  } else if (subtype == placeholder::Parameter || subtype == placeholder::File) {
    const QStringList& list = subtype == placeholder::Parameter ? panel_->ParameterList() : panel_->FileList();
    const int codePage = aeh::CodePage(*AEHset1);
    int preselected = -1;
    if (subtype == placeholder::Parameter) {
      // A parameter is found again by its text, decoded with the document's code page, and not by
      // its stored number. A text that is no longer in the list gives -1, so nothing is
      // preselected. A file placeholder uses its number instead.
      preselected = static_cast<int>(list.indexOf(platform::toUnicode(ContentText(*object), codePage)));
    } else {
      preselected = object->Record().i32(rec::shortobj::Number);
    }
    int chosen = -1;
    bool ok = false;
    if (panel_->ChooseListEntry) ok = panel_->ChooseListEntry(list, preselected, chosen);
    else ok = ChooseListLine(this, list, preselected, chosen);
    // A cancelled choice leaves before anything is written, so the object and the Modified flag
    // stay as they were.
    if (!ok) return;
    // With a list of 3 lines, 0 to 2 are valid. A result of -1 or 3 is still applied, but as the
    // text "Undef" with the number -1.
    const bool valid = chosen >= 0 && chosen < list.size();
    const QString text = valid ? list[chosen] : QStringLiteral("Undef");
    ShortObjectValue value;
    value.Number = valid ? chosen : -1;
    // Encoded with the same code page that decodes the text for the preselection above. If the two
    // differed, an accented parameter name would not be found in the list the next time.
    value.Content = QByteArray::fromStdString(platform::fromUnicode(text, codePage));
    value.ContentSet = true;
    ApplyShortObject(*object, value);
  } else {
    return;
  }
  EditHtml->Modified = true;
  marker->Refresh();
  marker->update();
}

void TFwrapper::EditHtmlGetHint(QObject*, TAEHoggetto* AOgg, QString& strHint) {
  // Without an object, strHint keeps the text the editor passed in.
  if (AOgg) strHint = panel_->PlaceholderHint(*AOgg);
}

// --- clipboard and undo ------------------------------------------------------------------

void TFwrapper::SetClipboardButtons(bool enabled) {
  // Disabling a button that has the focus makes Qt move the focus, which can report a new
  // selection and lead back here. The flag drops such a nested call, so the outer one finishes
  // with its own value.
  if (settingButtons_) return;
  settingButtons_ = true;
  for (QToolButton* b : {CutButton, CopyButton}) b->setEnabled(enabled);
  for (QAction* a : {Taglia1, Copia1, Taglia2, Copia2}) a->setEnabled(enabled);
  // Undo does not depend on the selection: it follows the undo list, whatever the value of
  // enabled.
  UndoButton->setEnabled(aeh::UndoList(*AEHset1).CanUndo());
  settingButtons_ = false;
}

// A text box counts as selected when it has a selection, so a caret alone disables cut and copy.
// Any other object, such as a placeholder's view, is itself what would be cut or copied, so being
// there is enough. Null disables both.
void TFwrapper::EditHtmlSelectionChange(QObject*, QObject* Obj) {
  if (auto* box = qobject_cast<TAEHbox*>(Obj)) {
    SetClipboardButtons(box->HasSelection);
  } else {
    SetClipboardButtons(Obj != nullptr);
  }
}

void TFwrapper::EditHtmlEditStart(QObject* Sender, QObject* Obj) { EditHtmlSelectionChange(Sender, Obj); }

void TFwrapper::Taglia1Click() {
  if (!panel_->shown()) return;
  EditHtml->CutToClipboard();
  EditHtml->Modified = true;
  // The cut leaves nothing selected and a step to undo.
  EditHtmlSelectionChange(EditHtml, EditHtml->ActiveControl);
}

void TFwrapper::Copia1Click() {
  if (!panel_->shown()) return;
  // Copying changes neither the text nor the selection, so Modified and the buttons are left alone
  // here, unlike after a cut or a paste.
  EditHtml->CopyToClipboard();
  panel_->FocusEditor();
}

void TFwrapper::Incolla1Click() {
  if (!panel_->shown()) return;
  // A placeholder takes no paste of its own: with one selected the text goes
  // right after it, where typed text goes.
  if (auto* selected = qobject_cast<TMyyVisual*>(EditHtml->ActiveControl.data())) {
    // The caret has to be moved before the paste, since PasteFromClipboard takes no position. A
    // view without a surrounding box is skipped and the paste goes ahead from the current state.
    if (TAEHbox* around = selected->ParentBox()) around->CaretAfterObjectView(selected);
  }
  EditHtml->PasteFromClipboard();
  EditHtml->Modified = true;
  panel_->FocusEditor();
  // Called after FocusEditor, so the buttons are set from the control that is active once the
  // focus has settled.
  EditHtmlSelectionChange(EditHtml, EditHtml->ActiveControl);
}

void TFwrapper::Selezionatutto1Click() {
  if (!panel_->shown()) return;
  if (TAEHbox* box = EditHtml->CurrentBox()) {
    box->SelectAll();
    box->update();
    // The whole text selected can be cut or copied with the buttons too.
    EditHtmlSelectionChange(EditHtml, box);
  }
}

void TFwrapper::UndoButtonClick() {
  TAEHundoList& undo = aeh::UndoList(*AEHset1);
  if (panel_->shown() && undo.CanUndo()) {
    // A QPointer, because the undo may delete the view that was active. It then turns null, and
    // the fallback below sets no focus instead of using a dead widget.
    QPointer<QWidget> before = EditHtml->ActiveControl;
    if (auto* box = qobject_cast<TAEHbox*>(before.data())) box->ClearSelection();
    // The editor gives up its active control before the undo runs, so it does not hold on to a
    // view that the undo may replace or remove.
    EditHtml->DefocusActiveControl();
    EditHtml->ActiveControl = nullptr;
    QObject* back = undo.Undo();
    EditHtml->Modified = true;
    // By now the undo is done and the text is marked as modified. A failure while placing the
    // focus is absorbed here, so the button update below still runs.
    try {
      // Undo may return null or an object that is not a widget, and a disabled or hidden widget
      // cannot usefully take the focus. In all these cases the focus returns to the earlier
      // control, if it still exists.
      if (auto* w = qobject_cast<QWidget*>(back); w && w->isEnabled() && w->isVisible())
        w->setFocus();
      else if (before)
        before->setFocus();
    } catch (...) {
      absorbFailure("the focus after an undo; the next click places it");
    }
  }
  // Outside the test above, so the button is corrected even when nothing was undone. Once the last
  // step has been taken back, the list is also cleared.
  UndoButton->setEnabled(undo.CanUndo());
  if (!UndoButton->isEnabled()) undo.Clear();
}

void TFwrapper::BScercaClick() {
  // The handler is fetched once, tested and then called, so an unset one is skipped. It receives
  // the panel as sender, not this inner form.
  if (const TWrapperNotifyEvent handler = panel_->OnSearchButton()) handler(panel_);
}

void TFwrapper::LfileClick() {
  // Every mouse release on the label arrives here, including while it shows the prompt or "...",
  // so the text is checked again before the question is asked.
  if (!labelNamesFile(*Lfile)) return;
  // Any answer other than Yes leaves without opening the file.
  if (MsgYesNo(QStringLiteral(
          "Scegli S\u00EC per aprire il file nel tuo editor predefinito. Ricorda che la finestra corrente, "
          "all'uscita, potrebbe salvare/sovrascrivere il file con il contenuto del box sopra. Scegli No per "
          "annullare.")) != platform::ResultYes)
    return;
  platform::openWithDesktop(Lfile->text());
}
