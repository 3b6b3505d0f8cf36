/*
 * Carries out the insert commands of the main window and prepares its context menus. Most commands
 * check that a text box can take something, run a dialog that builds an object held by a
 * unique_ptr, pass that object to the text at the caret and give the focus back. Form fields and
 * form buttons take a detour through WithFormRule, which can add a form start marker to the page.
 * Some commands run inside the window's RunCommand with the rules of their menu entry, others do
 * their own checks. Dialogs can change the focus or the page, so the active box and its attributes
 * are not simply assumed to survive them.
 */
#include "mainwindow/widgets/insert_commands.h"

#include "converters/html_export.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/properties/widgets/anchor_symbol_dialogs.h"
#include "dialogs/properties/widgets/floating_frame_dialog.h"
#include "dialogs/properties/widgets/form_button_dialog.h"
#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/properties/widgets/form_start_dialog.h"
#include "dialogs/properties/widgets/image_properties_dialog.h"
#include "dialogs/properties/widgets/multimedia_dialog.h"
#include "dialogs/properties/widgets/new_table_dialog.h"
#include "dialogs/properties/widgets/object_dialog_steps.h"
#include "dialogs/properties/widgets/remarks_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/popup_component.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/text_utils.h"
#include "mainwindow/flash_template.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "foundation/widgets/font_color_boxes.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/object_commands.h"
#include "mainwindow/widgets/plugin_commands.h"
#include "mainwindow/widgets/property_commands.h"
#include "mainwindow/widgets/prototype_library.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/tool_windows.h"
#include "platform/code_page.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace {

// Subtype that Anchor gives to its short object.
constexpr int AnchorSubtype = 14;

const char* const FirstFormButtonNotice =
    "Nota che stai per inserire un pulsante di MODULO. Per inserire un normale pulsante dovresti inserire "
    "l'IMMAGINE di un pulsante (con Inserisci >Immagine) - quindi puoi editare l'immagine con un clic del "
    "tasto destro del mouse.";
constexpr int GenericObjectSubtype = 5;

// Runs a property dialog through the window's hook (tests), else modally.
template <class Dialog>
std::function<void(Dialog&)> dialogRunner(const std::function<int(QDialog&)>& hook) {
  // The number returned by the hook is dropped here, so whoever uses the runner has to learn the
  // outcome from the dialog itself.
  if (!hook) return {};
  return [hook](Dialog& dialog) { hook(dialog); };
}

// The object at a text position of a box (nullptr: none).
TAEHoggetto* objectAt(TAEHbox& box, TextPosition at) {
  // Rejects a caret without a paragraph as well as one past the end: with three paragraphs, only 0
  // to 2 pass. The character is handed on unchecked.
  if (at.paragraph < 0 || at.paragraph >= static_cast<int>(box.Paragraphs.size())) return nullptr;
  return box.Paragraphs[static_cast<std::size_t>(at.paragraph)]->ObjectAt(at.character);
}

// The idle flag cleared for a scope, and put back however it ends.
class IdleCleared {
 public:
  // Scopes may nest: an inner one saves and restores 0, the outer one brings back the first value.
  // Copying is forbidden because a second copy would write the flag again at its own end.
  explicit IdleCleared(quint8& idle) : idle_(idle), before_(idle) { idle_ = 0; }
  ~IdleCleared() { idle_ = before_; }
  IdleCleared(const IdleCleared&) = delete;
  IdleCleared& operator=(const IdleCleared&) = delete;

 private:
  quint8& idle_;
  quint8 before_;
};

} // namespace

// Services, editor and document are kept as references and must outlive this object; the window
// parts are copied as a struct.
InsertCommands::InsertCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, InsertWindow window)
    : services_(services), editor_(editor), document_(document), window_(window) {}

void InsertCommands::refocus() { services_.Window->Refocus(); }

int InsertCommands::runPropertyDialog(QDialog& dialog) { return services_.Properties->RunDialog(dialog); }

QString InsertCommands::documentText(const std::string& bytes) const {
  return platform::toUnicode(bytes, aeh::CodePage(document_));
}

PropertyDialogHost InsertCommands::dialogHost() const { return services_.Properties->DialogHost(); }

// Takes ownership in every case: when there is no object or no current text, it returns false and
// the object is destroyed with the parameter. The attributes are fetched at this moment, after any
// dialog has closed, so the insertion goes to the text that is current now.
bool InsertCommands::AtCaret(std::unique_ptr<TAEHoggetto> object) {
  TAEHTextAttributes* attributes = services_.Editing->Text();
  if (!object || !attributes) return false;
  return attributes->InsertObject(std::move(object), true);
}

// An empty ActiveControl makes the cast yield null, so having no active control counts the same as
// having one that is not a text box.
bool InsertCommands::CanInsert() const {
  return !services_.Window->HelpMode() && qobject_cast<TAEHbox*>(editor_.ActiveControl.data()) != nullptr;
}

// --- tables and forms -------------------------------------------------------------------------

void InsertCommands::Table() {
  if (!services_.Editing->Text()) return;
  std::unique_ptr<TAEHoggetto> table =
      ChooseNewTable(dialogHost(), services_.Window->DialogParent(), dialogRunner<TFnewTab>(services_.RunPropertyDialog));
  // A cancelled dialog leaves the table null; the controls are refreshed only after a successful
  // insertion, while the focus goes back either way.
  if (table && AtCaret(std::move(table))) services_.Feedback->RefreshTextControls();
  refocus();
}

std::unique_ptr<TAEHoggetto> InsertCommands::chooseFormStart() {
  std::unique_ptr<TAEHoggetto> made;
  {
    // The inner block ends the idle guard before refocus runs, so the flag has its old value again
    // by then. Any result other than 1 discards whatever the dialog had already made, and the
    // caller gets null.
    IdleCleared idle(services_.Window->Idle());
    if (EditFormStart(dialogHost(), nullptr, made, services_.Window->DialogParent(),
                      dialogRunner<TFinizioForm>(services_.RunPropertyDialog)) != 1)
      made.reset();
  }
  refocus();
  return made;
}

void InsertCommands::FormStart() {
  if (!services_.Editing->Text()) return;
  if (std::unique_ptr<TAEHoggetto> marker = chooseFormStart()) AtCaret(std::move(marker));
}

// Inserts the object built by makeObject and, if no form starts before the caret, a form start
// marker too. Both are gathered first and placed afterwards, so declining the question or
// cancelling either dialog leaves the text unchanged.
void InsertCommands::WithFormRule(const std::function<std::unique_ptr<TAEHoggetto>()>& makeObject) {
  TAEHTextAttributes* text = services_.Editing->Text();
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  if (!text || !box) return;
  // A plain pointer would dangle if the page and its box were deleted during a dialog; the
  // QPointer turns null instead.
  const QPointer<TAEHbox> alive(box);
  std::unique_ptr<TAEHoggetto> marker;
  if (text->NoFormBeforeCaret()) {
    if (MsgYesNo(QStringLiteral("Inserisco un marcatore di inizio modulo a inizio pagina?\n"
                                "Per il corretto funzionamento in Internet è indispensabile che ogni \"modulo\" "
                                "inizi con un marcatore.")) != platform::ResultYes)
      return;
    // The marker is only held here. If the object is not made later, the unique_ptr frees it and
    // no lone marker stays on the page.
    marker = chooseFormStart();
    if (!marker) return;
  }
  std::unique_ptr<TAEHoggetto> object = makeObject();
  // The box may have gone with a page change while the dialog was open.
  if (!object || !alive || services_.Editing->Text() != text) return;
  // The caret is noted before the insertion because that is where the object lands. A position of
  // -1 counts as 0.
  const TextPosition at{std::max(box->CaretPos.paragraph, 0), std::max(box->CaretPos.character, 0)};
  if (!text->InsertObject(std::move(object), true)) return;
  // The pointer is fetched before the marker goes in, since text added at the start of the page
  // can shift the noted position.
  TAEHoggetto* placed = objectAt(*box, at);
  if (!marker) return;
  // The marker goes to the start of the page, as the question says: from a
  // table cell, to the page's own text before the table, not into the cell.
  BoxText* pageText = box;
  while (pageText->IsTableCell() && pageText->OuterBox()) pageText = pageText->OuterBox();
  // The insertion works at the caret, so the focus has to move to the start of the page before the
  // marker is inserted. For a cell inside a nested table, the loop above has climbed through each
  // outer box first.
  pageText->FocusAtStart();
  pageText->SelAttributes().InsertObject(std::move(marker), false);
  // The focus has just moved to the start of the page, so the view is directed back to what the
  // user inserted; placed is null if nothing was found at the noted position.
  if (placed) box->ShowObjectView(*placed);
}

void InsertCommands::FormField() {
  // Returning null for any result other than 1 makes WithFormRule stop before it inserts anything,
  // the marker included.
  WithFormRule([this] {
    std::unique_ptr<TAEHoggetto> field;
    if (EditFormField(dialogHost(), nullptr, field, services_.Window->DialogParent(),
                      dialogRunner<TFmoduli>(services_.RunPropertyDialog)) != 1)
      field.reset();
    return field;
  });
  refocus();
}

// --- Flash and anchors --------------------------------------------------------------------------

void InsertCommands::Flash() {
  if (!services_.Editing->Text()) return;
  LinkTargetRequest request;
  request.Mode = ChooserMode::EmbeddedFile;
  const LinkTargetChoice choice = services_.Following->ChooseTarget(request);
  TAEHoggetto* file = choice.Ok ? choice.Chosen : nullptr;
  // Cancelling and choosing an object of another kind end the same way: nothing is inserted and
  // the focus returns.
  if (!file || file->Kind() != TOggettiHel::genLink) {
    refocus();
    return;
  }
  const QString fileName = documentText(file->GetFileName());
  // Only a warning, the insertion goes on. The comparison is made in lower case and on the last
  // suffix, so "Intro.SWF" and "a.b.swf" both pass without one.
  if (QFileInfo(fileName).suffix().toLower() != QStringLiteral("swf"))
    MsgWarning(QStringLiteral("L'estensione del file Flash dovrebbe essere .swf!"));

  std::unique_ptr<TAEHoggetto> movie = NewDialogObject(&document_, TOggettiHel::multiMedia);
  movie->SetSubtype(GenericObjectSubtype);
  ObjectRecord& r = movie->Record();
  r.setI16(rec::media::Width, 50);
  r.setI16(rec::media::Height, 50);
  r.setU8(rec::media::Percent, 1);
  r.setI32(rec::media::Object, file->GetRef());
  // A template path supplied by the window comes first; a null pointer or an empty path falls back
  // to Utils/flash.txt among the HTML templates.
  const QString own = window_.FlashTemplate ? *window_.FlashTemplate : QString();
  const QString templatePath = own.isEmpty() ? HtmlTemplatePath(QStringLiteral("Utils/flash.txt")) : own;
  QFile in(templatePath);
  std::string html;
  // If the template cannot be opened, a message names the path and html stays empty; the movie is
  // still built and inserted.
  if (!templatePath.isEmpty() && in.open(QIODevice::ReadOnly))
    html = FillFlashTemplate(in.readAll().toStdString(), file->Index(), file->GetFileName());
  else
    MsgInfo(QStringLiteral("File non trovato: ") + (templatePath.isEmpty() ? QStringLiteral("Utils/flash.txt") : templatePath));
  // The HTML of a generic object is its attribute block, where its dialog
  // and the exporters read it.
  movie->SetAttrBlock(AttrBlockWithText(nullptr, QByteArray::fromStdString(html)));
  AtCaret(std::move(movie));
  refocus();
}

void InsertCommands::Anchor() {
  TAEHTextAttributes* text = services_.Editing->Text();
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  if (!text || !box) return;
  const auto* view = dynamic_cast<const TAEHpage*>(box->PageView());
  // When the box's view is not a TAEHpage the cast gives null and the anchor gets number 0;
  // otherwise the page supplies the next number.
  const int number = view ? view->NextAnchorNumber() : 0;
  std::unique_ptr<TAEHoggetto> anchor = NewDialogObject(&document_, TOggettiHel::shortObj);
  anchor->SetSubtype(AnchorSubtype);
  anchor->Record().setI32(rec::shortobj::Number, number);
  if (window_.LastAnchor) *window_.LastAnchor = number;
  text->InsertObject(std::move(anchor), true);
}

// --- form buttons and symbols -------------------------------------------------------------------

QString InsertCommands::buttonPluginTail(TAEHTextAttributes& text) const {
  // Builds the end of a parameter string for the button plugins from the look of the current text.
  // The result starts with a quotation mark that closes a value begun elsewhere, and ends with a
  // space so that more can be appended.
  const std::uint8_t style = text.GetFontStyle();
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  // Without an active text box the background is taken as white.
  const std::string background = box ? ColorToHex(static_cast<std::uint32_t>(box->BackColor)) : "FFFFFF";
  // Bits 1 and 2 of the style byte become the Ib and Ii switches: style 3 gives 1 and 1, style 2
  // gives 0 and 1. Font name and size are written as they are, colours as hex after a # sign.
  return QStringLiteral("\" /Ifont=\"") + text.GetFontName() + QStringLiteral("\" /Isize=") +
         QString::number(text.GetSize()) + QStringLiteral(" /Icolor=#") +
         QString::fromLatin1(ColorToHex(static_cast<std::uint32_t>(text.GetColor()))) + QStringLiteral(" /Ibg=#") +
         QString::fromLatin1(background) + QStringLiteral(" /Ib=") + QString::number(style & 1 ? 1 : 0) +
         QStringLiteral(" /Ii=") + QString::number(style & 2 ? 1 : 0) + QStringLiteral(" ");
}

void InsertCommands::FormButton() {
  // LowResources is asked last, so it is not called at all when insertion is already ruled out.
  if (services_.Window->HelpMode() || !CanInsert() || LowResources(true)) return;
  // The notice comes before the command guard's ready test.
  if (ReadOption(QStringLiteral("firsttimebutton")).isEmpty()) {
    MsgInfo(QString::fromUtf8(FirstFormButtonNotice));
    WriteOption(QStringLiteral("firsttimebutton"), QStringLiteral("no"));
  }
  services_.Window->RunCommand(rulesOf(MainCommand::InsertFormButton), [this] {
    TAEHTextAttributes* text = services_.Editing->Text();
    if (!text) return;
    // The selected text and its look are read before a dialog opens, because the dialogs that
    // follow can change focus and selection.
    const QString caption = documentText(text->GetSelText());
    const QString tail = buttonPluginTail(*text);
    // Capturing the locals by reference works because WithFormRule calls the function before it
    // returns. The result code is not looked at here: whether made was filled decides if a button
    // is inserted.
    WithFormRule([&] {
      std::unique_ptr<TAEHoggetto> made;
      EditFormButton(dialogHost(), nullptr, caption, tail, made, services_.Window->DialogParent(),
                     dialogRunner<TFbottoni>(services_.RunPropertyDialog),
                     [this](TFbottoni& dialog) { services_.Plugins->LendTextPlugins(dialog); });
      return made;
    });
    refocus();
  });
}

void InsertCommands::Symbol() {
  services_.Window->RunCommand(rulesOf(MainCommand::InsertSymbol), [this] {
    if (services_.Window->HelpMode() || LowResources(true)) return;
    if (!qobject_cast<TAEHbox*>(editor_.ActiveControl.data()) || !services_.Editing->Text()) return;
    TFInsSym dialog(dialogHost(), services_.Window->DialogParent());
    dialog.FontName = window_.FontBox->FontName();
    int result = 0;
    // The hook path does not go through exec, so FormShow is called by hand to prepare the dialog.
    if (const std::function<int(TFInsSym&)>& hook = services_.SymbolDialogHook) {
      dialog.FormShow();
      result = hook(dialog);
    } else {
      result = dialog.exec();
    }
    if (result != 1) return;
    // The dialog may have moved the focus: the box and its attributes again.
    auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
    TAEHTextAttributes* text = services_.Editing->Text();
    if (!box || !text) return;
    // The symbol is a step of its own, not part of the typing before it.
    text->TypingOpen = false;
    // The caret moves on only after a successful insertion, past the new symbol, so that the next
    // input follows it.
    if (!text->InsertChar(dialog.Symbol)) return;
    box->CaretNextChar();
    editor_.Modified = true;
    services_.Feedback->RefreshTextControls();
  });
  // Placed outside the guarded command, so the focus returns even when the command is refused or
  // left early.
  refocus();
}

// --- pictures -------------------------------------------------------------------------------------

void InsertCommands::Pictures() {
  services_.Window->RunCommand(rulesOf(MainCommand::InsertPicture), [&] {
    if (!CanInsert()) return;
    const bool hadActiveControl = editor_.ActiveControl != nullptr;
    TFimmagini chooser(&document_, services_.Window->DialogParent());
    services_.Plugins->LendImagePlugins(chooser);
    chooser.Mode = 4;
    chooser.OnHelp = [this] { services_.Help->ShowHelp(); };
    if (RunModalOrHook(services_.ImageChooserHook, chooser) != 1) return;
    int inserted = 0;
    // Each picture is inserted by itself, and null entries are skipped. Only insertions that
    // succeed are counted: if three are chosen and one fails, inserted ends at 2.
    for (TAEHoggetto* chosen : chooser.ChosenImages) {
      if (!chosen) continue;
      TAEHoggetto* image = chooser.TakeChosen(chosen);
      if (image && AtCaret(aeh::AddImmagineNew(document_, image))) ++inserted;
    }
    // The document is marked as changed only if at least one picture reached the text. The closing
    // message appears from two pictures on; a single one is confirmed by its appearance alone.
    if (inserted > 0) services_.Session->SetModified(true);
    if (inserted > 1 && hadActiveControl) MsgInfo(QStringLiteral("Ok"));
  });
  refocus();
}

// Runs two dialogs in a row: the chooser, preset with the dropped file, and then the picture's
// properties. Cancelling either one inserts nothing.
void InsertCommands::DroppedPicture(const QString& file) {
  if (QWidget* window = services_.Window->DialogParent()) {
    window->activateWindow();
    window->raise();
  }
  TFimmagini chooser(&document_, services_.Window->DialogParent());
  services_.Plugins->LendImagePlugins(chooser);
  chooser.Mode = 3;
  chooser.PresetFile = file;
  if (RunModalOrHook(services_.ImageChooserHook, chooser) != 1 || !chooser.ChosenImage) return;
  TFPropImm properties(dialogHost(), services_.Window->DialogParent());
  // A non-null result carries ownership, which moves on to the properties dialog. With null there
  // is nothing to hand over, and the chosen picture is passed as a plain pointer.
  std::unique_ptr<TAEHoggetto> fresh = chooser.ReleaseChosen(chooser.ChosenImage);
  if (fresh)
    properties.SetChosenImage(nullptr, std::move(fresh));
  else
    properties.SetChosenImage(chooser.ChosenImage);
  const int result = runPropertyDialog(properties);
  // Checked before the result, because pictures can have changed in the dialog even when the user
  // cancels it.
  if (properties.PicturesChanged) services_.Session->SetModified(true);
  if (result != QDialog::Accepted || !properties.NewInstance) return;
  properties.NewInstance->SetFloating(false);
  if (AtCaret(std::move(properties.NewInstance))) services_.Session->SetModified(true);
}

// The parameter works both ways: it brings in the instance to edit, or null for a new one, and
// returns a new instance or null. It is cleared at once, so each early return leaves null and the
// caller does not take an existing instance for a new one.
void InsertCommands::PictureFromClip(TAEHoggetto*& picture) {
  TAEHoggetto* instance = picture;
  picture = nullptr;
  if (services_.Window->HelpMode() || LowResources(true)) return;
  TFimgFromClip clip(&document_, services_.Window->DialogParent());
  clip.Instance = instance;
  clip.OnHelp = [this] { services_.Help->ShowHelp(); };
  clip.RunHook = services_.ClipImageHook;
  if (clip.Run() != 1 || !clip.ResultImage) return;
  TFPropImm properties(dialogHost(), services_.Window->DialogParent());
  // With an existing instance the dialog edits that one; with null it is expected to supply
  // NewInstance.
  properties.Instance = instance;
  if (clip.FreshResultImage)
    properties.SetClipboardPicture(nullptr, std::move(clip.FreshResultImage));
  else
    properties.SetClipboardPicture(clip.ResultImage);
  const int result = runPropertyDialog(properties);
  if (properties.PicturesChanged) services_.Session->SetModified(true);
  if (result != QDialog::Accepted) return;
  services_.Session->SetModified(true);
  // An edited instance is already in place, so there is nothing to return and picture stays null.
  if (instance || !properties.NewInstance) return;
  properties.NewInstance->SetFloating(false);
  // The text box takes the unregistered instance over.
  picture = properties.NewInstance.release();
}

// --- embedded objects -----------------------------------------------------------------------------

int InsertCommands::Multimedia(int sheet, ObjectRef prototype) {
  // Stays 0 if the guard refuses the command or no text box is active; otherwise it carries the
  // dialog's result. The lambda writes it by reference, so it must have run by the time RunCommand
  // returns.
  int result = 0;
  services_.Window->RunCommand(rulesOf(MainCommand::InsertMultimedia), [&] {
    if (!CanInsert()) return;
    TFmultimedia dialog(services_.Properties->ObjectDialogHost(), services_.Window->DialogParent());
    // The fields are set before FormShow, so that they are in place when the dialog prepares
    // itself; InlineObject and FloatingFrame keep the same order.
    dialog.InitialSheet = sheet;
    dialog.PrototypeRef = prototype;
    dialog.Library = services_.Prototypes->Library();
    dialog.OpenLibrary = [this] { services_.Prototypes->Run(); };
    dialog.EditAlbumFile = [this](TAEHoggetto* file) { services_.Tools->ShowAlbum(TFalbum::TabFiles, file); };
    dialog.FormShow();
    result = services_.Properties->RunObjectDialog(dialog);
    // If the dialog was accepted without producing an object, AtCaret receives null and inserts
    // nothing.
    if (result == QDialog::Accepted) AtCaret(std::move(dialog.NewObject));
    refocus();
  });
  return result;
}

void InsertCommands::InlineObject(int sheet) {
  services_.Window->RunCommand(rulesOf(MainCommand::InsertHtml), [&] {
    if (!CanInsert()) return;
    TFcommenti dialog(services_.Properties->ObjectDialogHost(), services_.Window->DialogParent());
    dialog.InitialSheet = sheet;
    dialog.FormShow();
    // The new object is moved out of the dialog while the dialog still exists; after a cancel it
    // stays there and goes with it.
    if (services_.Properties->RunObjectDialog(dialog) == QDialog::Accepted) AtCaret(std::move(dialog.NewObject));
    refocus();
  });
}

void InsertCommands::FloatingFrame() {
  services_.Window->RunCommand(rulesOf(MainCommand::InsertFloatingFrame), [&] {
    if (!CanInsert()) return;
    TFFloat dialog(services_.Properties->ObjectDialogHost(), services_.Window->DialogParent());
    TAEHtesto* page = services_.Feedback->GetCurrentPage();
    // Without a current page the index is -1, so the dialog can tell that case from page 0.
    dialog.HoldingPage = page ? page->Index() : -1;
    dialog.FormShow();
    if (services_.Properties->RunObjectDialog(dialog) == QDialog::Accepted) AtCaret(std::move(dialog.NewObject));
    refocus();
  });
}

// --- the context menus ----------------------------------------------------------------------------

void InsertCommands::GatherInsertMenu(QMenu* insertMenu, QMenu* target) {
  // The Insert menu holds the items; another menu shows the same actions.
  if (!insertMenu || !target || target == insertMenu) return;
  const QList<QAction*> items = insertMenu->actions();
  // If the target already shows the same actions in the same order, it is left as it is.
  if (target->actions() == items) return;
  // removeAction only detaches the shared actions, whereas clear() could delete those the menu
  // owns. The loop runs over a returned copy of the list, so removing while looping is allowed.
  for (QAction* action : target->actions()) target->removeAction(action);
  target->addActions(items);
}

// Gets a context menu ready before it is used: the items are brought up to date first, unless help
// mode is on, and then the control it belongs to is recorded.
void InsertCommands::PrepareContextMenu(QMenu* menu) {
  if (!menu) return;
  QObject* control = PopupComponent(menu);
  if (!services_.Window->HelpMode()) {
    QMenu* submenu = window_.ContextInsertMenu;
    // The Insert items are gathered only if this menu really contains the submenu, since one
    // submenu serves several possible menus.
    if (submenu && menu->actions().contains(submenu->menuAction())) GatherInsertMenu(window_.InsertMenu, submenu);
    const QString name = menu->objectName();
    if (name == QStringLiteral("PopupMenuSemplice") || name == QStringLiteral("PopupMenuInput"))
      services_.Objects->PrepareReferredPageItems(menu);
  }
  // A menu without a control keeps its prepared items, but the recorded popup control and the
  // caret stay untouched.
  if (!control) return;
  *window_.PopupControl = control;
  // The menu takes the focus: the text box's caret goes meanwhile.
  if (auto* widget = qobject_cast<QWidget*>(control)) {
    // Only a menu in the same window as the active text box hides the caret; one opened in another
    // window leaves it showing.
    if (auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data()); box && widget->window() == box->window())
      box->Caret.SetShown(false);
  }
}
