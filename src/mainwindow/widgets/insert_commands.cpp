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
#include "mainwindow/widgets/main_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace {

constexpr int AnchorSubtype = 14;

const char* const FirstFormButtonNotice =
    "Nota che stai per inserire un pulsante di MODULO. Per inserire un normale pulsante dovresti inserire "
    "l'IMMAGINE di un pulsante (con Inserisci >Immagine) - quindi puoi editare l'immagine con un clic del "
    "tasto destro del mouse.";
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

// The idle flag cleared for a scope, and put back however it ends.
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

InsertCommands::InsertCommands(TInsiemeCornici& editor, TAEHset& document, InsertWindow window)
    : editor_(editor), document_(document), window_(std::move(window)) {}

void InsertCommands::refocus() {
  if (window_.Refocus) window_.Refocus();
}

int InsertCommands::runPropertyDialog(QDialog& dialog) {
  const std::function<int(QDialog&)> hook = window_.DialogRunner();
  return hook ? hook(dialog) : dialog.exec();
}

bool InsertCommands::AtCaret(std::unique_ptr<TAEHoggetto> object) {
  TAEHTextAttributes* attributes = window_.Text();
  if (!object || !attributes) return false;
  return attributes->InsertObject(std::move(object), true);
}

bool InsertCommands::CanInsert() const {
  return !window_.HelpMode() && qobject_cast<TAEHbox*>(editor_.ActiveControl.data()) != nullptr;
}

// --- tables and forms -------------------------------------------------------------------------

void InsertCommands::Table() {
  if (!window_.Text()) return;
  std::unique_ptr<TAEHoggetto> table =
      ChooseNewTable(window_.DialogHost(), window_.DialogParent, dialogRunner<TFnewTab>(window_.DialogRunner()));
  if (table && AtCaret(std::move(table)) && window_.ShowText) window_.ShowText();
  refocus();
}

std::unique_ptr<TAEHoggetto> InsertCommands::chooseFormStart() {
  std::unique_ptr<TAEHoggetto> made;
  {
    quint8 unused = 0;
    IdleCleared idle(window_.Idle ? window_.Idle() : unused);
    if (EditFormStart(window_.DialogHost(), nullptr, made, window_.DialogParent,
                      dialogRunner<TFinizioForm>(window_.DialogRunner())) != 1)
      made.reset();
  }
  refocus();
  return made;
}

void InsertCommands::FormStart() {
  if (!window_.Text()) return;
  if (std::unique_ptr<TAEHoggetto> marker = chooseFormStart()) AtCaret(std::move(marker));
}

void InsertCommands::WithFormRule(const std::function<std::unique_ptr<TAEHoggetto>()>& makeObject) {
  TAEHTextAttributes* text = window_.Text();
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  if (!text || !box) return;
  const QPointer<TAEHbox> alive(box);
  std::unique_ptr<TAEHoggetto> marker;
  if (text->NoFormBeforeCaret()) {
    if (MsgYesNo(QStringLiteral("Inserisco un marcatore di inizio modulo a inizio pagina?\n"
                                "Per il corretto funzionamento in Internet è indispensabile che ogni \"modulo\" "
                                "inizi con un marcatore.")) != platform::ResultYes)
      return;
    marker = chooseFormStart();
    if (!marker) return;
  }
  std::unique_ptr<TAEHoggetto> object = makeObject();
  // The box may have gone with a page change while the dialog was open.
  if (!object || !alive || window_.Text() != text) return;
  const TextPosition at{std::max(box->CaretPos.paragraph, 0), std::max(box->CaretPos.character, 0)};
  if (!text->InsertObject(std::move(object), true)) return;
  TAEHoggetto* placed = objectAt(*box, at);
  if (!marker) return;
  box->FocusAtStart();
  text->InsertObject(std::move(marker), false);
  if (placed) box->ShowObjectView(*placed);
}

void InsertCommands::FormField() {
  WithFormRule([this] {
    std::unique_ptr<TAEHoggetto> field;
    if (EditFormField(window_.DialogHost(), nullptr, field, window_.DialogParent,
                      dialogRunner<TFmoduli>(window_.DialogRunner())) != 1)
      field.reset();
    return field;
  });
  refocus();
}

// --- Flash and anchors --------------------------------------------------------------------------

void InsertCommands::Flash() {
  if (!window_.Text()) return;
  LinkTargetRequest request;
  request.Mode = ChooserMode::EmbeddedFile;
  const LinkTargetChoice choice = window_.ChooseTarget(request);
  TAEHoggetto* file = choice.Ok ? choice.Chosen : nullptr;
  if (!file || file->Kind() != TOggettiHel::genLink) {
    refocus();
    return;
  }
  const QString fileName = window_.DocumentText(file->GetFileName());
  if (QFileInfo(fileName).suffix().toLower() != QStringLiteral("swf"))
    MsgWarning(QStringLiteral("L'estensione del file Flash dovrebbe essere .swf!"));

  std::unique_ptr<TAEHoggetto> movie = NewDialogObject(&document_, TOggettiHel::multiMedia);
  movie->SetSubtype(GenericObjectSubtype);
  ObjectRecord& r = movie->Record();
  r.setI16(rec::media::Width, 50);
  r.setI16(rec::media::Height, 50);
  r.setU8(rec::media::Percent, 1);
  r.setI32(rec::media::Object, file->GetRef());
  const QString own = window_.FlashTemplate ? window_.FlashTemplate() : QString();
  const QString templatePath = own.isEmpty() ? HtmlTemplatePath(QStringLiteral("Utils/flash.txt")) : own;
  QFile in(templatePath);
  std::string html;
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
  TAEHTextAttributes* text = window_.Text();
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  if (!text || !box) return;
  const auto* view = dynamic_cast<const TAEHpage*>(box->PageView());
  const int number = view ? view->NextAnchorNumber() : 0;
  std::unique_ptr<TAEHoggetto> anchor = NewDialogObject(&document_, TOggettiHel::shortObj);
  anchor->SetSubtype(AnchorSubtype);
  anchor->Record().setI32(rec::shortobj::Number, number);
  if (window_.AnchorInserted) window_.AnchorInserted(number);
  text->InsertObject(std::move(anchor), true);
}

// --- form buttons and symbols -------------------------------------------------------------------

QString InsertCommands::buttonPluginTail(TAEHTextAttributes& text) const {
  const std::uint8_t style = text.GetFontStyle();
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  const std::string background = box ? ColorToHex(static_cast<std::uint32_t>(box->BackColor)) : "FFFFFF";
  return QStringLiteral("\" /Ifont=\"") + text.GetFontName() + QStringLiteral("\" /Isize=") +
         QString::number(text.GetSize()) + QStringLiteral(" /Icolor=#") +
         QString::fromLatin1(ColorToHex(static_cast<std::uint32_t>(text.GetColor()))) + QStringLiteral(" /Ibg=#") +
         QString::fromLatin1(background) + QStringLiteral(" /Ib=") + QString::number(style & 1 ? 1 : 0) +
         QStringLiteral(" /Ii=") + QString::number(style & 2 ? 1 : 0) + QStringLiteral(" ");
}

void InsertCommands::FormButton() {
  if (window_.HelpMode() || !CanInsert() || LowResources(true)) return;
  // The notice comes before the command guard's ready test.
  if (ReadOption(QStringLiteral("firsttimebutton")).isEmpty()) {
    MsgInfo(QString::fromUtf8(FirstFormButtonNotice));
    WriteOption(QStringLiteral("firsttimebutton"), QStringLiteral("no"));
  }
  window_.Run(commandEntry(MainCommand::InsertFormButton).Rules, [this] {
    TAEHTextAttributes* text = window_.Text();
    if (!text) return;
    const QString caption = window_.DocumentText(text->GetSelText());
    const QString tail = buttonPluginTail(*text);
    WithFormRule([&] {
      std::unique_ptr<TAEHoggetto> made;
      EditFormButton(window_.DialogHost(), nullptr, caption, tail, made, window_.DialogParent,
                     dialogRunner<TFbottoni>(window_.DialogRunner()), window_.LendTextPlugins);
      return made;
    });
    refocus();
  });
}

void InsertCommands::Symbol() {
  window_.Run(commandEntry(MainCommand::InsertSymbol).Rules, [this] {
    if (window_.HelpMode() || LowResources(true)) return;
    if (!qobject_cast<TAEHbox*>(editor_.ActiveControl.data()) || !window_.Text()) return;
    TFInsSym dialog(window_.DialogHost(), window_.DialogParent);
    dialog.FontName = window_.FontName();
    int result = 0;
    if (const std::function<int(TFInsSym&)> hook = window_.SymbolDialogHook()) {
      dialog.FormShow();
      result = hook(dialog);
    } else {
      result = dialog.exec();
    }
    if (result != 1) return;
    // The dialog may have moved the focus: the box and its attributes again.
    auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
    TAEHTextAttributes* text = window_.Text();
    if (!box || !text) return;
    // The symbol is a step of its own, not part of the typing before it.
    text->TypingOpen = false;
    if (!text->InsertChar(dialog.Symbol)) return;
    box->CaretNextChar();
    editor_.Modified = true;
    window_.ShowText();
  });
  refocus();
}

// --- pictures -------------------------------------------------------------------------------------

void InsertCommands::Pictures() {
  window_.Run(commandEntry(MainCommand::InsertPicture).Rules, [&] {
    if (!CanInsert()) return;
    const bool hadActiveControl = editor_.ActiveControl != nullptr;
    TFimmagini chooser(&document_, window_.DialogParent);
    window_.LendImagePlugins(chooser);
    chooser.Mode = 4;
    chooser.OnHelp = window_.ShowHelp;
    const std::function<int(TFimmagini&)> hook = window_.ImageChooserHook();
    if ((hook ? hook(chooser) : chooser.exec()) != 1) return;
    int inserted = 0;
    for (TAEHoggetto* chosen : chooser.ChosenImages) {
      if (!chosen) continue;
      TAEHoggetto* image = chooser.TakeChosen(chosen);
      if (image && AtCaret(aeh::AddImmagineNew(document_, image))) ++inserted;
    }
    if (inserted > 0) window_.SetModified();
    if (inserted > 1 && hadActiveControl) MsgInfo(QStringLiteral("Ok"));
  });
  refocus();
}

void InsertCommands::DroppedPicture(const QString& file) {
  if (window_.Raise) window_.Raise();
  TFimmagini chooser(&document_, window_.DialogParent);
  window_.LendImagePlugins(chooser);
  chooser.Mode = 3;
  chooser.PresetFile = file;
  const std::function<int(TFimmagini&)> hook = window_.ImageChooserHook();
  if ((hook ? hook(chooser) : chooser.exec()) != 1 || !chooser.ChosenImage) return;
  TFPropImm properties(window_.DialogHost(), window_.DialogParent);
  std::unique_ptr<TAEHoggetto> fresh = chooser.ReleaseChosen(chooser.ChosenImage);
  if (fresh)
    properties.SetChosenImage(nullptr, std::move(fresh));
  else
    properties.SetChosenImage(chooser.ChosenImage);
  if (runPropertyDialog(properties) != QDialog::Accepted || !properties.NewInstance) return;
  properties.NewInstance->SetFloating(false);
  if (AtCaret(std::move(properties.NewInstance))) window_.SetModified();
}

void InsertCommands::PictureFromClip(TAEHoggetto*& picture) {
  TAEHoggetto* instance = picture;
  picture = nullptr;
  if (window_.HelpMode() || LowResources(true)) return;
  TFimgFromClip clip(&document_, window_.DialogParent);
  clip.Instance = instance;
  clip.OnHelp = window_.ShowHelp;
  clip.RunHook = window_.ClipImageHook();
  if (clip.Run() != 1 || !clip.ResultImage) return;
  TFPropImm properties(window_.DialogHost(), window_.DialogParent);
  properties.Instance = instance;
  if (clip.FreshResultImage)
    properties.SetClipboardPicture(nullptr, std::move(clip.FreshResultImage));
  else
    properties.SetClipboardPicture(clip.ResultImage);
  if (runPropertyDialog(properties) != QDialog::Accepted) return;
  window_.SetModified();
  if (instance || !properties.NewInstance) return;
  properties.NewInstance->SetFloating(false);
  // The text box takes the unregistered instance over.
  picture = properties.NewInstance.release();
}

// --- embedded objects -----------------------------------------------------------------------------

int InsertCommands::Multimedia(int sheet, ObjectRef prototype) {
  int result = 0;
  window_.Run(commandEntry(MainCommand::InsertMultimedia).Rules, [&] {
    if (!CanInsert()) return;
    TFmultimedia dialog(window_.ObjectDialogHost(), window_.DialogParent);
    dialog.InitialSheet = sheet;
    dialog.PrototypeRef = prototype;
    dialog.Library = window_.PrototypeLibrary();
    dialog.OpenLibrary = window_.RunPrototypeLibrary;
    dialog.EditAlbumFile = window_.EditAlbumFile;
    dialog.FormShow();
    result = window_.RunObjectDialog(dialog);
    if (result == QDialog::Accepted) AtCaret(std::move(dialog.NewObject));
    refocus();
  });
  return result;
}

void InsertCommands::InlineObject(int sheet) {
  window_.Run(commandEntry(MainCommand::InsertHtml).Rules, [&] {
    if (!CanInsert()) return;
    TFcommenti dialog(window_.ObjectDialogHost(), window_.DialogParent);
    dialog.InitialSheet = sheet;
    dialog.FormShow();
    if (window_.RunObjectDialog(dialog) == QDialog::Accepted) AtCaret(std::move(dialog.NewObject));
    refocus();
  });
}

void InsertCommands::FloatingFrame() {
  window_.Run(commandEntry(MainCommand::InsertFloatingFrame).Rules, [&] {
    if (!CanInsert()) return;
    TFFloat dialog(window_.ObjectDialogHost(), window_.DialogParent);
    TAEHtesto* page = window_.CurrentPage();
    dialog.HoldingPage = page ? page->Index() : -1;
    dialog.FormShow();
    if (window_.RunObjectDialog(dialog) == QDialog::Accepted) AtCaret(std::move(dialog.NewObject));
    refocus();
  });
}

// --- the context menus ----------------------------------------------------------------------------

void InsertCommands::GatherInsertMenu(QMenu* insertMenu, QMenu* target) {
  // The Insert menu holds the items; another menu shows the same actions.
  if (!insertMenu || !target || target == insertMenu) return;
  const QList<QAction*> items = insertMenu->actions();
  if (target->actions() == items) return;
  for (QAction* action : target->actions()) target->removeAction(action);
  target->addActions(items);
}

void InsertCommands::PrepareContextMenu(QMenu* menu) {
  if (!menu) return;
  QObject* control = PopupComponent(menu);
  if (!window_.HelpMode()) {
    QMenu* submenu = window_.ContextInsertMenu();
    if (submenu && menu->actions().contains(submenu->menuAction())) GatherInsertMenu(window_.InsertMenu(), submenu);
    const QString name = menu->objectName();
    if (name == QStringLiteral("PopupMenuSemplice") || name == QStringLiteral("PopupMenuInput"))
      window_.PrepareReferredPageItems(menu);
  }
  if (!control) return;
  window_.SetPopupControl(control);
  // The menu takes the focus: the text box's caret goes meanwhile.
  if (auto* widget = qobject_cast<QWidget*>(control)) {
    if (auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data()); box && widget->window() == box->window())
      box->Caret.SetShown(false);
  }
}
