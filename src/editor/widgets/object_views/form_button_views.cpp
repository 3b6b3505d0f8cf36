/*
 * Runs a form's button on the page: it shows as an inner push button with a caption or as a
 * painted picture, and a press becomes a page change, a reset of fields or a submission. Refresh
 * picks the shape from the object's record, where the picture's sizes are also kept for painting
 * and resizing to share. Clicks on either shape end in Press, which finds the form through the
 * page box, collects values from the fields' live views and passes the encoded text to submit.
 * There DispatchForm chooses the way out, and the mail, file and web branches carry it out.
 * Desktop and dialogs are reached through the replaceable FormSending services.
 */
#include "editor/widgets/object_views/form_button_views.h"

#include "editor/form_field_sizes.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "editor/form_submission.h"
#include "editor/object_undo_steps.h"
#include "editor/senders/mail_thread.h"
#include "editor/senders/web_thread.h"
#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/dialogs/email_settings_dialog.h"
#include "editor/widgets/object_views/form_field_views.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "editor/widgets/text_box/page_view_host.h"
#include "editor/widgets/text_box/screen_cursors.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/file_dialogs.h"
#include "platform/code_page.h"
#include "platform/process.h"
#include "platform/save_file.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>

namespace {

// Button record (kind bottoneCGI).
constexpr int ButtonNameCapacity = 79;
// A length byte and 79 characters starting at 97 end at 176, just before the picture reference at
// 177.
constexpr int ButtonCaption = 97;  // string[79]: the caption, sent as the value
constexpr int ButtonCaptionCapacity = 79;
// The natural size is the picture's own as last seen; the shown size is what the button takes on
// the page and what a resize changes.
constexpr int NaturalWidth = 186;  // int16
constexpr int NaturalHeight = 188;
constexpr int ShownWidth = 190;
constexpr int ShownHeight = 192;
// Form-start record (kind inizioForm): the action at 17, string[255].
constexpr int FormActionCapacity = 255;

// Record bytes are converted with the document's code page; an object without a document falls
// back to the platform's default.
int buttonCodePage(const TAEHoggetto* object) {
  const TAEHset* document = object ? object->Document() : nullptr;
  return document ? aeh::TextCodePage(*document) : platform::DefaultCodePage;
}

QString documentFileName(const TAEHoggetto* object) {
  const TAEHset* document = object ? object->Document() : nullptr;
  return document ? QFileInfo(aeh::AEHFileName(*document)).fileName() : QString();
}

// An empty result means cancelled. The overwrite question is asked here, so the later write
// replaces the file without asking again.
QString askTextFile(const QString& title) {
  TQoSaveDialog dialog;
  if (!title.isEmpty()) dialog.SetTitle(title);
  dialog.SetDefaultExt(QStringLiteral("txt"));
  dialog.SetOptions(ofOverwritePrompt | ofHideReadOnly);
  return dialog.Execute() ? dialog.FileName() : QString();
}

// The mail of a form: no sending without a sender and a recipient that are
// plain addresses; a mail that fails says so.
void mailForm(const std::string& recipient, const std::string& body, const QString& fileName, int codePage) {
  if (ReadOption(QStringLiteral("email1")).isEmpty()) {
    // The option is read again after the dialog, because confirming it may still leave the address
    // empty.
    if (!FormSending().AskEmailSettings || !FormSending().AskEmailSettings() ||
        ReadOption(QStringLiteral("email1")).isEmpty()) {
      MsgError(QStringLiteral("Il modulo non è stato inviato: manca il tuo indirizzo email (\"Opzioni email\")."));
      return;
    }
  }
  const QString sender = ReadOption(QStringLiteral("email1")).trimmed();
  // Both addresses are trimmed before the check, so blanks around them do not make them invalid.
  const QString to = platform::toUnicode(recipient, codePage).trimmed();
  if (!IsMailAddress(sender.toStdString())) {
    MsgError(QStringLiteral("Il modulo non è stato inviato: il tuo indirizzo email non è valido (\"Opzioni email\")."));
    return;
  }
  if (!IsMailAddress(to.toStdString())) {
    MsgError(QStringLiteral("Il modulo non è stato inviato: l'indirizzo del destinatario non è valido."));
    return;
  }
  const QString subject = QStringLiteral("Email from: (") + fileName + QStringLiteral(")");
  TQoMailThread::Create(
      sender,
      [](QObject* thread) {
        // Success stays silent; only a mail that was not sent brings up a message, with the
        // thread's own error text.
        auto* mail = qobject_cast<TQoMailThread*>(thread);
        if (mail && !mail->Sent())
          MsgError(QStringLiteral("Il modulo non è stato inviato per email: ") + mail->ErrorText());
      },
      platform::toUnicode(body, codePage), subject, ReadOption(QStringLiteral("smtp1")),
      QString::fromStdString(MailAddress(to.toStdString())));
}

void saveFormFile(const std::string& title, const std::string& body, const QString& fileName, int codePage) {
  // For a text-file form the dispatch's address arrives here as the title of the dialog, not as a
  // path: the path comes from the user alone.
  const QString file = FormSending().AskTextFile ? FormSending().AskTextFile(platform::toUnicode(title, codePage))
                                                 : QString();
  if (file.isEmpty()) return;
  const std::string text = FormFileText(platform::fromUnicode(fileName, codePage), body);
  // QSaveFile keeps the output apart from the target until it is committed, so a failed open or
  // write leaves an existing file as it was. The chain below stops at the first failure and then
  // never reaches the commit.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
      !platform::commitWhole(out))
    MsgError(QStringLiteral("Non posso scrivere il file ") + file);
}

// Whether the text typed into a field holds letters the document's code
// page lacks (the field's value then carries "?" in their place).
bool typedTextLost(TMyyVisual* view, int codePage) {
  QString typed;
  // Only text boxes and memos hold typed letters; for other views the answer is false.
  if (auto* edit = qobject_cast<TMyyEdit*>(view)) typed = edit->InnerEdit->text();
  else if (auto* memo = qobject_cast<TMyyMemo*>(view)) typed = memo->InnerMemo->toPlainText();
  else return false;
  bool lossy = false;
  // The converted bytes are dropped; only the lossy flag matters here.
  platform::fromUnicode(typed, codePage, &lossy);
  return lossy;
}

} // namespace

// The one set of services is built on the first call and returned by reference, so replacing a
// member changes later submissions. A member may be empty: callers test it before calling.
FormSendServices& FormSending() {
  static FormSendServices services{
      [](const QString& address) { return platform::openWithDesktop(address); },
      [] { return ShowEmailSettings(); },
      askTextFile,
  };
  return services;
}

TMyyButton::TMyyButton(QWidget* parent) : TMyyVisual(parent), InnerButton(new QPushButton(this)) {
  // Hidden until Refresh finds that the record asks for a caption button.
  InnerButton->hide();
  InnerButton->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(InnerButton, &QPushButton::clicked, this, [this] { Press(); });
  // The position comes in the inner button's coordinates, hence mapToGlobal. PopupMenu is looked
  // up at each request, so it may be set or changed after construction.
  connect(InnerButton, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!PopupMenu) return;
    SetPopupComponent(PopupMenu, InnerButton);
    PopupMenu->popup(InnerButton->mapToGlobal(at));
  });
  InnerButton->installEventFilter(this);
  ActivateOnFocus = false;
  HandleGroup->SetHandleMode(0);
  UndoCaption = QStringLiteral("Modifica pulsante");
  HasKindMenu = true;
  UpdateOpaqueness();
}

bool TMyyButton::isPictureButton() const {
  return DocObject && DocObject->Record().i32(rec::field::ButtonPicture) != -1;
}

// A caption button covers its whole area; a picture button is only as opaque as its picture, and
// one whose picture is missing is not opaque.
bool TMyyButton::IsOpaque() const {
  if (!DocObject) return false;
  if (!isPictureButton()) return true;
  TAEHoggetto* picture = DocObject->AuxObject();
  return picture && picture->PictureIsOpaque();
}

void TMyyButton::ApplyObject() {
  Refresh();
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  KindMenu = frameSet ? frameSet->PopupButton.data() : nullptr;
  HasKindMenu = true;
  UpdateKindMenu();
}

void TMyyButton::Refresh() {
  if (!DocObject) return;
  const ObjectRecord& r = std::as_const(*DocObject).Record();
  const QString hint = platform::toUnicode(DocObject->Describe(), buttonCodePage(DocObject));
  setToolTip(hint);
  if (!isPictureButton()) {
    const QString caption =
        platform::toUnicode(r.str(ButtonCaption, ButtonCaptionCapacity), buttonCodePage(DocObject));
    // The width is reckoned from the caption before its ampersands are doubled, since each pair
    // shows as one character.
    resize(FormButtonWidth(static_cast<int>(caption.size())), FieldHeight);
    HandleGroup->SetHandleMode(0);
    InnerButton->setGeometry(rect());
    // Qt reads a single "&" in a button's text as a shortcut mark: "A & B" must be given as "A &&
    // B" to show as written.
    InnerButton->setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    InnerButton->setToolTip(hint);
    // The inner button fills the view and carries the hint itself.
    setToolTip(QString());
    InnerButton->show();
    unsetCursor();
  } else {
    // The width passed is of no account to the picture's size: the call is made to bring the
    // record's sizes up to date and resize the view to them.
    SetAvailableWidth(0);
    HandleGroup->SetHandleMode(2);
    // The inner button that goes may hold the focus (a double click on it
    // opened the dialog that gave the picture): the text around takes it,
    // or the window would hand it to its first control once active again.
    if (window()->focusWidget() == InnerButton) {
      if (TAEHbox* box = ParentBox()) box->setFocus(Qt::OtherFocusReason);
    }
    InnerButton->hide();
    setCursor(ScreenCursor(2));
  }
  // The stored reference alone decides here; whether its page can be found is left to linkTarget.
  // For a linked caption button this replaces the cursor just unset. Without a link, a button
  // being read shows no hint.
  if (r.i32(rec::field::ButtonTarget) != -1) {
    setCursor(ScreenCursor(2));
  } else if (ReadOnly) {
    setToolTip(QString());
    InnerButton->setToolTip(QString());
  }
  UpdateOpaqueness();
  update();
}

void TMyyButton::SetAvailableWidth(int width) {
  TMyyVisual::SetAvailableWidth(width);
  if (!isPictureButton()) return;
  TAEHoggetto* picture = DocObject->AuxObject();
  if (!picture) return;
  const ObjectRecord& image = std::as_const(*picture).Record();
  const std::int16_t w = image.i16(rec::picture::Width), h = image.i16(rec::picture::Height);
  const ObjectRecord& r = std::as_const(*DocObject).Record();
  // A changed natural size means another picture, so its own size replaces the shown one. With 120
  // x 80 stored and shown at 60 x 40, a 200 x 50 picture resets the shown size to 200 x 50;
  // another 120 x 80 picture keeps 60 x 40.
  if (r.i16(NaturalWidth) != w || r.i16(NaturalHeight) != h) {
    ObjectRecord& record = DocObject->Record();
    record.setI16(NaturalWidth, w);
    record.setI16(NaturalHeight, h);
    record.setI16(ShownWidth, w);
    record.setI16(ShownHeight, h);
  }
  resize(std::max<int>(0, r.i16(ShownWidth)), std::max<int>(0, r.i16(ShownHeight)));
}

void TMyyButton::BeforeResize() {
  // The undo step is pushed before anything changes, as AfterResize overwrites the shown size in
  // the record.
  TAEHbackup::Push(std::make_unique<TimBackup>(this, 0, QStringLiteral("Dimensiona pulsante")));
  TMyyVisual::BeforeResize();
}

void TMyyButton::AfterResize() {
  if (DocObject) {
    ObjectRecord& r = DocObject->Record();
    // The natural size is left alone, so SetAvailableWidth keeps this shown size until the
    // picture's own size changes. A caption button takes its size from its caption at the next
    // Refresh.
    r.setI16(ShownWidth, static_cast<std::int16_t>(width()));
    r.setI16(ShownHeight, static_cast<std::int16_t>(height()));
  }
  TMyyVisual::AfterResize();
}

void TMyyButton::DblClick() {
  if (ObjectViewFrameSet* frameSet = FrameSetWidget()) frameSet->DoProperties(this);
  TMyyVisual::DblClick();
}

void TMyyButton::Click() {
  TMyyVisual::Click();
  // With the inner button hidden, a picture button's clicks land on the view itself and reach
  // Press from here; a caption button's come through the clicked signal.
  Press();
}

bool TMyyButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == InnerButton && event->type() == QEvent::MouseButtonDblClick) {
    DoDblClick();
    // The event ends here, because the push button would take a double click as one more press.
    return true;
  }
  return TMyyVisual::eventFilter(watched, event);
}

void TMyyButton::paintEvent(QPaintEvent*) {
  if (!isPictureButton()) return;
  TAEHoggetto* picture = DocObject->AuxObject();
  TAEHpicture* image = picture ? picture->GetPicture() : nullptr;
  const TGraphic* graphic = image ? image->graphic() : nullptr;
  if (!graphic || graphic->empty()) return;
  const ObjectRecord& r = std::as_const(*DocObject).Record();
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  // The picture is scaled to the record's shown size, not to the widget's current one, so a new
  // size shows in it only once stored.
  graphic->draw(painter, QRectF(0, 0, r.i16(ShownWidth), r.i16(ShownHeight)));
}

// Null covers both a button with no link (-1) and a link whose object the page cannot find; Press
// treats the two alike and goes on to the form.
TAEHoggetto* TMyyButton::linkTarget() {
  if (!parentWidget() || !DocObject) return nullptr;
  const std::int32_t ref = std::as_const(*DocObject).Record().i32(rec::field::ButtonTarget);
  if (ref == -1) return nullptr;
  TAEHtesto* page = OwnerPageObject(this);
  return page ? page->ObjectByRef(ref) : nullptr;
}

void TMyyButton::FollowLink() {
  TAEHoggetto* target = linkTarget();
  ObjectViewFrameSet* frameSet = FrameSetWidget();
  if (target && frameSet) frameSet->PostLink(this, target);
}

void TMyyButton::Press() {
  if (!DocObject) return;
  // While the page is edited and the button is not locked, the link is not followed, yet the check
  // below still keeps a linked button from touching its form.
  if (ReadOnly || Locked) FollowLink();
  // A button that changes page ("cambia pagina") does only that, as the
  // exported page's button does: it neither sends nor resets its form.
  if (linkTarget()) return;
  const int subtype = DocObject->Subtype();
  if (subtype < 1 || subtype > 4) return;
  TAEHbox* pageBox = OwnerPageBox();
  if (!pageBox) return;
  std::vector<std::pair<std::string, TAEHoggetto*>> names;
  // These bounds make an empty range, so no field is visited unless FindFormOf sets them.
  int first = 0, last = -1;
  TAEHoggetto* form = pageBox->FindFormOf(names, first, DocObject, last);
  if (!form) return;
  const int method = form->Subtype();

  std::vector<FormFieldValue> fields;
  bool typedLost = false;
  for (int i = first; i <= last && i < static_cast<int>(names.size()); ++i) {
    TAEHoggetto* object = names[static_cast<std::size_t>(i)].second;
    // Values come from the views, so an object without one is left out, even a hidden field whose
    // value is in the record.
    auto* view = object ? dynamic_cast<TMyyVisual*>(object->View()) : nullptr;
    if (!view) continue;
    if (subtype == 3) {
      // Back to what the page stores: a field without a first text of its
      // own is emptied, the others show their first text again.
      view->Reset();
      view->Refresh();
    } else if (subtype == 4) {
      // Reset without Refresh: a text box is left empty and its first text does not return.
      view->Reset();
    } else if (object->Kind() == TOggettiHel::inputStat) {
      FormFieldValue field;
      if (!FormValueRoleOfSubtype(object->Subtype(), field.role)) continue;
      const ObjectRecord& r = std::as_const(*object).Record();
      field.name = r.str(rec::field::Name, ButtonNameCapacity);
      // A list where several items may be chosen sends each chosen item's
      // value under the list's name, as a browser sends it.
      auto* list = qobject_cast<TMyyListBox*>(view);
      if (list && list->MultipleSelection()) {
        const std::vector<std::string> values = list->SelectedValues();
        // With "a" and "c" chosen, two entries go out under the same name.
        for (const std::string& value : values) fields.push_back({field.role, field.name, value});
        // With nothing chosen the list goes on below and adds one entry, with the empty value
        // GetValue returns for a multiple list.
        if (!values.empty()) continue;
      }
      field.value = field.role == FormValueRole::Hidden
                        ? r.str(rec::field::StatValue, rec::field::StatValueCapacity)
                        : view->GetValue();
      if (field.role == FormValueRole::Other && typedTextLost(view, buttonCodePage(DocObject))) typedLost = true;
      fields.push_back(std::move(field));
    }
  }
  // The two reset subtypes have done their work in the loop; only 1 and 2 send.
  if (subtype > 2) return;
  const ObjectRecord& r = std::as_const(*DocObject).Record();
  const std::string text = FormText(method, fields, r.str(rec::field::Name, ButtonNameCapacity),
                                    r.str(ButtonCaption, ButtonCaptionCapacity));
  // The form start keeps its action at the offset where a field keeps its name, with the longer
  // capacity of 255.
  submit(method, std::as_const(*form).Record().str(rec::field::Name, FormActionCapacity), text, typedLost);
}

void TMyyButton::submit(int method, const std::string& action, std::string text, bool typedLost) {
  const FormDispatch dispatch = DispatchForm(method, ReadOnly, action, text);
  const int codePage = buttonCodePage(DocObject);
  const QString fileName = documentFileName(DocObject);
  using Action = FormDispatch::Action;
  // Only these outcomes let the text leave the program, so a refused or missing address brings its
  // own message without the warning about lost letters. The warning does not ask: sending goes on
  // after it.
  const bool sends = dispatch.action == Action::OpenAddress || dispatch.action == Action::Post ||
                     dispatch.action == Action::Mail || dispatch.action == Action::TextFile;
  if (sends && typedLost)
    MsgWarning(QStringLiteral("Alcuni caratteri scritti nel modulo non esistono nella codifica dell'ipertesto: "
                              "saranno inviati come \"?\"."));
  switch (dispatch.action) {
    case Action::OpenAddress: {
      const QString address = platform::toUnicode(dispatch.address, codePage);
      // A missing service counts as an address that could not be opened.
      if (!FormSending().OpenAddress || !FormSending().OpenAddress(address))
        MsgError(QString::fromUtf8(CannotOpenMailOrBrowser));
      break;
    }
    case Action::RefusedAddress: MsgError(QString::fromUtf8(CannotOpenMailOrBrowser)); break;
    case Action::Post:
      // No completion event: the sender itself shows the server's status, or
      // that no answer came.
      TQoWebThread::Create(platform::toUnicode(dispatch.address, codePage),
                           std::make_unique<QByteArray>(QByteArray::fromStdString(dispatch.body)), nullptr,
                           FormContentType);
      break;
    case Action::Mail: mailForm(MailAddress(dispatch.address), dispatch.body, fileName, codePage); break;
    case Action::TextFile: saveFormFile(dispatch.address, dispatch.body, fileName, codePage); break;
    case Action::NoAction:
      // Nothing to send to: the reader is told, not left pressing a button
      // that does nothing.
      MsgError(QStringLiteral("Il modulo non è stato inviato: non ha un indirizzo a cui inviarlo."));
      break;
    // Unlike NoAction, this outcome ends without a message.
    case Action::Nothing: break;
  }
}
