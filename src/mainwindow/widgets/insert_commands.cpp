#include "mainwindow/widgets/insert_commands.h"

#include "converters/html_export.h"
#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/properties/widgets/form_start_dialog.h"
#include "dialogs/properties/widgets/new_table_dialog.h"
#include "dialogs/properties/widgets/object_dialog_steps.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/messages_and_shell.h"
#include "mainwindow/flash_template.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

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

// --- tables and forms -------------------------------------------------------------------------

void InsertCommands::Table() {
  if (!window_.Text()) return;
  std::unique_ptr<TAEHoggetto> table =
      ChooseNewTable(window_.DialogHost(), window_.DialogParent, dialogRunner<TFnewTab>(window_.DialogRunner()));
  if (table && window_.InsertAtCaret(std::move(table)) && window_.ShowText) window_.ShowText();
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
  if (std::unique_ptr<TAEHoggetto> marker = chooseFormStart()) window_.InsertAtCaret(std::move(marker));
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
  request.Mode = 12;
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
  window_.InsertAtCaret(std::move(movie));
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
