// The insertion commands of the Insert menu and the "Inserimenti" toolbar:
// tables, form starts and form fields (with the form rule), multimedia and
// generic objects, custom components, Flash movies, HTML, remarks, window
// launchers, floating frames and anchors. Each dialog is made for the
// command with no object to edit and read after it closed; its new object
// goes in at the caret of the active text box as one undo step.
//
// The context menus share the Insert menu's actions in their submenu
// Inserisci2 (one QAction can sit in several menus), and each context menu is
// prepared here as it opens.

#include "mainwindow/widgets/main_form.h"

#include "converters/html_export.h"
#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/properties/widgets/form_start_dialog.h"
#include "dialogs/properties/widgets/multimedia_dialog.h"
#include "dialogs/properties/widgets/new_table_dialog.h"
#include "dialogs/properties/widgets/object_dialog_steps.h"
#include "dialogs/properties/widgets/remarks_dialog.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/flash_template.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int AnchorSubtype = 14;
constexpr int GenericObjectSubtype = 5;

// Runs a property dialog through the window's hook (tests), else modally.
template <class Dialog>
std::function<void(Dialog&)> dialogRunner(const std::function<int(QDialog&)>& hook) {
  if (!hook) return {};
  return [hook](Dialog& dialog) { hook(dialog); };
}

// The object at a text position of a box (nullptr: none).
TAEHoggetto* objectAt(TAEHbox& box, TextPosition at) {
  if (at.paragraph < 0 || at.paragraph >= static_cast<int>(box.Paragraphs.size())) return nullptr;
  return box.Paragraphs[static_cast<std::size_t>(at.paragraph)]->ObjectAt(at.character);
}

// FIdle cleared for a scope, and put back however it ends.
class IdleCleared {
 public:
  explicit IdleCleared(quint8& idle) : idle_(idle), before_(idle) { idle_ = 0; }
  ~IdleCleared() { idle_ = before_; }
  IdleCleared(const IdleCleared&) = delete;
  IdleCleared& operator=(const IdleCleared&) = delete;

 private:
  quint8& idle_;
  quint8 before_;
};

} // namespace

// --- tables and forms -------------------------------------------------------------------------

void TMainForm::TableButtonClick() {
  command(MainCommand::InsertTable, [this] {
    if (!Editing->Text()) return;
    std::unique_ptr<TAEHoggetto> table =
        ChooseNewTable(propertyDialogHost(), this, dialogRunner<TFnewTab>(RunPropertyDialog));
    if (table && insertAtCaret(std::move(table))) RefreshTextControls();
    refocus();
  });
}

std::unique_ptr<TAEHoggetto> TMainForm::ChooseFormStart() {
  std::unique_ptr<TAEHoggetto> made;
  {
    IdleCleared idle(FIdle);
    if (EditFormStart(propertyDialogHost(), nullptr, made, this, dialogRunner<TFinizioForm>(RunPropertyDialog)) != 1)
      made.reset();
  }
  refocus();
  return made;
}

void TMainForm::Marcatorediiniziomodulo1Click() {
  if (!FReady) return;
  command(MainCommand::InsertFormStart, [this] {
    if (!Editing->Text()) return;
    if (std::unique_ptr<TAEHoggetto> marker = ChooseFormStart()) insertAtCaret(std::move(marker));
  });
}

void TMainForm::InsertWithFormRule(const std::function<std::unique_ptr<TAEHoggetto>()>& makeObject) {
  TAEHTextAttributes* text = Editing->Text();
  auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
  if (!text || !box) return;
  const QPointer<TAEHbox> alive(box);
  std::unique_ptr<TAEHoggetto> marker;
  if (text->NoFormBeforeCaret()) {
    if (MsgYesNo(QStringLiteral("Inserisco un marcatore di inizio modulo a inizio pagina?\n"
                                "Per il corretto funzionamento in Internet è indispensabile che ogni \"modulo\" "
                                "inizi con un marcatore.")) != platform::ResultYes)
      return;
    marker = ChooseFormStart();
    if (!marker) return;
  }
  std::unique_ptr<TAEHoggetto> object = makeObject();
  // The box may have gone with a page change while the dialog was open.
  if (!object || !alive || Editing->Text() != text) return;
  const TextPosition at{std::max(box->CaretPos.paragraph, 0), std::max(box->CaretPos.character, 0)};
  if (!text->InsertObject(std::move(object), true)) return;
  TAEHoggetto* placed = objectAt(*box, at);
  if (!marker) return;
  box->FocusAtStart();
  text->InsertObject(std::move(marker), false);
  if (placed) box->ShowObjectView(*placed);
}

void TMainForm::InputsButtonClick() {
  command(MainCommand::InsertFormField, [this] {
    InsertWithFormRule([this] {
      std::unique_ptr<TAEHoggetto> field;
      if (EditFormField(propertyDialogHost(), nullptr, field, this, dialogRunner<TFmoduli>(RunPropertyDialog)) != 1)
        field.reset();
      return field;
    });
    refocus();
  });
}

// --- multimedia, components and Flash ---------------------------------------------------------

void TMainForm::AniButtonClick() {
  // The dialog is gone and the guard released before a shortcut runs.
  const int result = InsertMultimedia(TFmultimedia::MediaSheet, NoRef);
  if (result == TFmultimedia::InsertPicture) ImageButtonClick();
  else if (result == TFmultimedia::InsertFlash) Flash1Click();
}

void TMainForm::EmbedpluginactiveX1Click() { InsertMultimedia(TFmultimedia::GenericSheet, NoRef); }

void TMainForm::Componentepersonalizzato1Click() { InsertMultimedia(TFmultimedia::CustomSheet, NoRef); }

void TMainForm::MenuItem12Click() { Componentepersonalizzato1Click(); }

void TMainForm::InsertCustomObject(ObjectRef Prototype) { InsertMultimedia(TFmultimedia::CustomSheet, Prototype); }

void TMainForm::Flash1Click() {
  command(MainCommand::InsertFlash, [this] {
    if (!Editing->Text()) return;
    LinkTargetRequest request;
    request.Mode = 12;
    const LinkTargetChoice choice = runLinkTargetChooser(request);
    TAEHoggetto* file = choice.Ok ? choice.Chosen : nullptr;
    if (!file || file->Kind() != TOggettiHel::genLink) {
      refocus();
      return;
    }
    const QString fileName = documentText(file->GetFileName());
    if (QFileInfo(fileName).suffix().toLower() != QStringLiteral("swf"))
      MsgWarning(QStringLiteral("L'estensione del file Flash dovrebbe essere .swf!"));

    std::unique_ptr<TAEHoggetto> movie = NewDialogObject(mainAEHset, TOggettiHel::multiMedia);
    movie->SetSubtype(GenericObjectSubtype);
    ObjectRecord& r = movie->Record();
    r.setI16(rec::media::Width, 50);
    r.setI16(rec::media::Height, 50);
    r.setU8(rec::media::Percent, 1);
    r.setI32(rec::media::Object, file->GetRef());
    const QString templatePath =
        FlashTemplateFile.isEmpty() ? HtmlTemplatePath(QStringLiteral("Utils/flash.txt")) : FlashTemplateFile;
    QFile in(templatePath);
    std::string html;
    if (!templatePath.isEmpty() && in.open(QIODevice::ReadOnly))
      html = FillFlashTemplate(in.readAll().toStdString(), file->Index(), file->GetFileName());
    else
      MsgInfo(QStringLiteral("File non trovato: ") + (templatePath.isEmpty() ? QStringLiteral("Utils/flash.txt") : templatePath));
    // The HTML of a generic object is its attribute block, where its dialog
    // and the exporters read it.
    movie->SetAttrBlock(AttrBlockWithText(nullptr, QByteArray::fromStdString(html)));
    insertAtCaret(std::move(movie));
    refocus();
  });
}

// --- HTML, remarks, launchers, floating frames, anchors ---------------------------------------

void TMainForm::InMezzoAlTestoClick(int Tag) {
  static constexpr TFcommenti::Sheet sheets[] = {TFcommenti::Html, TFcommenti::Annotazione, TFcommenti::LanciaFinestra};
  if (Tag < 0 || Tag > 2) return;
  InsertInlineObject(sheets[Tag]);
}

void TMainForm::FloatingButtonClick() { InsertFloatingFrame(); }

void TMainForm::Ancora1Click() {
  command(MainCommand::InsertAnchor, [this] {
    TAEHTextAttributes* text = Editing->Text();
    auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
    if (!text || !box) return;
    const auto* view = dynamic_cast<const TAEHpage*>(box->PageView());
    const int number = view ? view->NextAnchorNumber() : 0;
    std::unique_ptr<TAEHoggetto> anchor = NewDialogObject(mainAEHset, TOggettiHel::shortObj);
    anchor->SetSubtype(AnchorSubtype);
    anchor->Record().setI32(rec::shortobj::Number, number);
    FLastAnchor = number;
    text->InsertObject(std::move(anchor), true);
  });
}

// --- the insertion submenu and the context menus --------------------------------------------

void TMainForm::buildInsertMenus() {
  if (QAction* meta = findChild<QAction*>(QStringLiteral("Meta1"))) meta->setText(QStringLiteral("&Meta..."));

  // The insertion toolbar sits in the bottom dock.
  addToolBar(Qt::BottomToolBarArea, ToolbarInserimenti);
  // The custom components' button: a click inserts one, its arrow offers
  // the quick ones.
  RebuildCustomMenu();
  if (auto* button = ToolbarInserimenti->findChild<QToolButton*>(QStringLiteral("CustomButton"))) {
    button->setMenu(PopupMenuCus);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }

  Inserisci2 = new QMenu(QStringLiteral("&Inserisci"), this);
  Inserisci2->setObjectName(QStringLiteral("Inserisci2"));
  GatherInsertMenu(Inserisci2);
  for (QMenu* menu : {PopupMenuCorniceFiglia, PopupMenuCorniceUnica, PopupMenuTabella, PopupSpecLink, PopupGenLink,
                      PopupMenuInput, PopupMenuSemplice, PopupMenuButton, PopupHeader}) {
    const QList<QAction*> items = menu->actions();
    menu->insertMenu(items.size() > 1 ? items.at(1) : nullptr, Inserisci2);
  }

  connect(Inserisci1, &QMenu::aboutToShow, this, [this] { Inserisci1Click(); });
  for (QMenu* menu : findChildren<QMenu*>()) {
    if (!menu->objectName().startsWith(QStringLiteral("Popup")) || menu == PopupMenuCus) continue;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { PopupDefocusFormPopup(menu); });
  }
  if (PopupMenuCus)
    connect(PopupMenuCus, &QMenu::aboutToShow, this, [this] { PopupDefocusFormPopup(PopupMenuCus); });
}

void TMainForm::GatherInsertMenu(QMenu* Target) {
  // The Insert menu holds the items; another menu shows the same actions.
  if (!Target || Target == Inserisci1) return;
  const QList<QAction*> items = Inserisci1->actions();
  if (Target->actions() == items) return;
  for (QAction* action : Target->actions()) Target->removeAction(action);
  Target->addActions(items);
}

void TMainForm::Inserisci1Click() { GatherInsertMenu(Inserisci1); }

void TMainForm::PopupDefocusFormPopup(QMenu* Sender) {
  if (!Sender) return;
  QObject* control = PopupComponent(Sender);
  if (!FHelpMode) {
    if (Sender->actions().contains(Inserisci2->menuAction())) GatherInsertMenu(Inserisci2);
    const QString name = Sender->objectName();
    if (name == QStringLiteral("PopupMenuSemplice") || name == QStringLiteral("PopupMenuInput"))
      PrepareReferredPageItems(Sender);
  }
  if (!control) return;
  FPopupControl = control;
  // The menu takes the focus: the text box's caret goes meanwhile.
  if (auto* widget = qobject_cast<QWidget*>(control)) {
    if (auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data()); box && widget->window() == box->window())
      box->Caret.SetShown(false);
  }
}
