/*
 * Holds one HTML snippet in a private document shown by an inner frame set, and moves its text
 * between that editor and a host's wrapper stream, an object's attribute block or a template file.
 * Incoming text passes through pasteBytes, where a converter turns it into a document fragment;
 * outgoing text is read back by selecting all and copying it as text. Modified is the shared
 * switch: pasting and inserting raise it, Clear and the stream loaders lower it, and SaveToStream
 * writes nothing while it is down. Loads end by emptying the undo list, so they cannot be undone.
 * The rest shows or hides controls by kind and capability, lists templates and inserts placeholder
 * markers.
 */
#include "dialogs/links/widgets/wrapper_panel.h"

#include "converters/text_converter.h"
#include "dialogs/links/widgets/float_list_box.h"
#include "document/attr_block.h"
#include "document/author_bytes.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/short_object_value.h"
#include "document/object_kinds.h"
#include "document/record_layout.h"
#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "editor/text_pos.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/spin_edit.h"
#include "platform/code_page.h"
#include "platform/save_file.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString OwnPasteCaption = QStringLiteral("Inserimento testo in wrapper");

// Builds the value from the highest byte down, so 05 00 00 00 gives 5 and FF FF FF FF gives -1.
// The cast to an unsigned byte keeps bytes above 7F from being sign-extended into the higher bits.
// The caller must supply at least four bytes.
std::int32_t readLE32(const QByteArray& bytes) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[i]);
  return static_cast<std::int32_t>(v);
}

// The text a converter wrote, without the 0 byte that ends it.
QByteArray beforeZero(const QByteArray& bytes) {
  const qsizetype zero = bytes.indexOf('\0');
  return zero < 0 ? bytes : bytes.left(zero);
}

} // namespace

// The length counts the bytes after the length field, so the text starts at 4 + n: ten bytes with
// n = 2 give the four bytes from offset 6. With n = 8 the start is capped from 12 to 10 and the
// text is empty, while n = 11 gives nullopt. The 64-bit arithmetic keeps 4 + n from overflowing
// for a huge n.
std::optional<QByteArray> WrapperStreamText(const QByteArray& stream) {
  if (stream.size() < 4) return std::nullopt;
  const std::int64_t n = readLE32(stream);
  // A negative length is as unreadable as one past the end: the snippet is empty.
  if (n < 0 || n > stream.size()) return std::nullopt;
  return stream.mid(static_cast<qsizetype>(std::min<std::int64_t>(4 + n, stream.size())));
}

// Four zero bytes are a header length of 0, so WrapperStreamText gives back exactly the text
// passed in here.
QByteArray MakeWrapperStream(const QByteArray& text) { return QByteArray(4, '\0') + text; }

// --- the panel -----------------------------------------------------------------------------

TWrapperPanel::TWrapperPanel(QWidget* parent) : TXPPanel(parent) {
  setObjectName(QStringLiteral("WrapperPanel1"));
  // Mask and patterns are set directly because SetMask would go on to refresh templates, and the
  // form does not exist yet. The two must agree with what SetMask would make: "*.*;" splits into
  // "*.*" and an empty tail, which is dropped.
  mask_ = QStringLiteral("*.*;");
  patterns_ = {QStringLiteral("*.*")};
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  form_ = new TFwrapper(this);
  layout->addWidget(form_->PanelWrapper);
  // kind_ starts as wkEditor, so this call differs from it and gets past the early return in
  // SetKind; otherwise the panels would not be set up for the normal kind.
  SetKind(TWrapperKind::wkNormal);
  // Set on, then off through the setters: the three groups start hidden.
  SetCanInsObj(false);
  SetCanInsDim(false);
  SetCanInsText(false);
}

TWrapperPanel::~TWrapperPanel() {
  // The form's editor lets go of the private document before either goes.
  delete form_;
  // GetEditor and the template refresh test form_ for null, so a call made during the rest of the
  // destruction finds no form instead of a dangling one.
  form_ = nullptr;
}

// wkNormal shows both normal panels, wkEditor keeps just PanelNormal2, and wkPrototype swaps both
// for PanelProt and hides the insert menu with its separator. Changing the kind does not fill the
// template list; that takes a RefreshTemplates call while the kind is wkNormal.
void TWrapperPanel::SetKind(TWrapperKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  const bool normal = kind == TWrapperKind::wkNormal;
  form_->PanelNormal1->setVisible(normal);
  form_->PanelNormal2->setVisible(kind != TWrapperKind::wkPrototype);
  form_->PanelProt->setVisible(kind == TWrapperKind::wkPrototype);
  form_->Inserisci1->menuAction()->setVisible(kind != TWrapperKind::wkPrototype);
  form_->InsSeparator->setVisible(kind != TWrapperKind::wkPrototype);
}

// Each pattern must be closed by a ";" once the mask contains one: "*.htm;*.html;" gives two
// patterns, "*.htm;*.html" gives "*.htm" alone. A mask without ";" is a single pattern. A changed
// mask also refreshes the templates, which in the normal kind empties an unmodified editor.
void TWrapperPanel::SetMask(const QString& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  patterns_.clear();
  if (mask.contains(QLatin1Char(';'))) {
    const QStringList chunks = mask.split(QLatin1Char(';'));
    // Text after the last ";" is no pattern.
    for (int i = 0; i + 1 < chunks.size(); ++i) patterns_ << chunks[i];
  } else {
    patterns_ << mask;
  }
  RefreshTemplates();
}

// For "*.htm;" the semicolon is at index 5, so four characters from index 1 are taken: ".htm",
// with its dot.
QString TWrapperPanel::DefaultExtension() const {
  const qsizetype semicolon = mask_.indexOf(QLatin1Char(';'));
  if (semicolon < 0) return {};
  return mask_.mid(1, semicolon - 1);
}

bool TWrapperPanel::GetIsPercent() const { return form_->CBpercent->isChecked(); }
void TWrapperPanel::SetIsPercent(bool value) { form_->CBpercent->setChecked(value); }

void TWrapperPanel::SetCanInsObj(bool value) {
  canInsObj_ = value;
  form_->Bfondamentale->setVisible(value);
  form_->BinsOggFond->setVisible(value);
  form_->InsOggFond->setVisible(value);
  form_->InsOggFondG->setVisible(value);
}

void TWrapperPanel::SetCanInsDim(bool value) {
  canInsDim_ = value;
  form_->PanelSiz->setVisible(value);
  form_->InsDimX->setVisible(value);
  form_->InsDimY->setVisible(value);
}

void TWrapperPanel::SetCanInsText(bool value) {
  canInsText_ = value;
  form_->BInsPag->setVisible(value);
  form_->InsPagTesto->setVisible(value);
}

// Setting a handler is what makes the search button appear; nothing in this method hides it again,
// even for an empty handler.
void TWrapperPanel::SetOnSearchButton(TWrapperNotifyEvent handler) {
  onSearchButton_ = std::move(handler);
  form_->BScerca->setVisible(true);
}

// The pointer is kept without ownership and used later by NewDocument, SetHtmlText and
// InsertTextPlaceholder, so the document must outlive those calls or be replaced by null here
// first. The character set is copied so that the private document matches the host's.
void TWrapperPanel::SetMainAEHset(TAEHset* document) {
  mainAEHset_ = document;
  aeh::SetWrapperSet(*form_->AEHset1, document);
  if (document) aeh::SetFontCharSet(*form_->AEHset1, aeh::GetFontCharSet(*document));
}

// The prompt shares Lfile with the template path, so a later LoadTemplate replaces it there but
// leaves the caption and Label1.
void TWrapperPanel::SetPromptText(const QString& Text) {
  SetCaption(Text);
  form_->Lfile->setText(Text);
}

void TWrapperPanel::SetCaption(const QString& Text) {
  TXPPanel::SetCaption(Text);
  form_->Label1->setText(Text);
}

int TWrapperPanel::GetSizeX() const { return form_->EditX->Value(); }
int TWrapperPanel::GetSizeY() const { return form_->EditY->Value(); }
void TWrapperPanel::SetSizeX(int value) { form_->EditX->SetValue(value); }
void TWrapperPanel::SetSizeY(int value) { form_->EditY->SetValue(value); }
TAEHframeSet* TWrapperPanel::GetEditor() const { return form_ ? form_->EditHtml : nullptr; }
bool TWrapperPanel::Modified() const { return form_->EditHtml->Modified; }

void TWrapperPanel::SetSizeButtonsVisible(bool visible) {
  form_->BinseX->setVisible(visible);
  form_->BINseY->setVisible(visible);
}

void TWrapperPanel::SetParameterList(const QStringList& list) {
  parameters_ = list;
  form_->BinsPC->setVisible(!list.isEmpty());
}

void TWrapperPanel::SetFileList(const QStringList& list) {
  files_ = list;
  form_->BinsFC->setVisible(!list.isEmpty());
}

// --- the editor --------------------------------------------------------------------------

TAEHbox* TWrapperPanel::box() const { return form_->EditHtml->CurrentBox(); }

// A negative page number means that no page is on show; reading then gives empty text and
// inserting does nothing.
bool TWrapperPanel::shown() const { return form_->EditHtml->MainPageNumber() >= 0; }

void TWrapperPanel::showPageZero() { form_->EditHtml->SetMainPageNumber(0); }

// If the active control is an embedded object's view and not a text box, it keeps the focus and no
// caret is shown.
void TWrapperPanel::FocusEditor() {
  TAEHframeSet* editor = form_->EditHtml;
  editor->RefocusActiveControl();
  if (auto* active = qobject_cast<TAEHbox*>(editor->ActiveControl.data())) active->FocusAndShowCaret();
}

// Replaces the document's content only; Clear builds on it and also resets the page, the undo list
// and Modified.
void TWrapperPanel::NewDocument() {
  aeh::New(*form_->AEHset1);
  if (mainAEHset_) aeh::SetFontCharSet(*form_->AEHset1, aeh::GetFontCharSet(*mainAEHset_));
}

// Works in two steps: the converter writes the text as a fragment into memory, then the fragment
// is pasted at the selection. With no box, no bytes, no converter factory or a caret outside the
// paragraphs it returns quietly and leaves Modified alone. After a paste Modified is true, so a
// caller that is loading must lower it afterwards.
void TWrapperPanel::pasteBytes(const QByteArray& bytes) {
  TAEHbox* target = box();
  if (!target || bytes.isEmpty()) return;
  const TextConverterFactory& make = form_->EditHtml->Converters.Text;
  if (!make) return;
  std::unique_ptr<TextConverter> converter = make(target->GetDocument(), target->PageInstance());
  if (target->CaretPos.paragraph < 0 || target->CaretPos.paragraph >= static_cast<int>(target->Paragraphs.size()))
    return;
  // QBuffer needs a mutable array, hence the local copy of the const argument.
  QByteArray source = bytes;
  QBuffer in(&source);
  in.open(QIODevice::ReadOnly);
  QByteArray fragment;
  {
    // The writer lives in its own scope so that it is closed before the fragment is opened for
    // reading.
    QBuffer out(&fragment);
    out.open(QIODevice::WriteOnly);
    converter->PasteOperation(in, out, true, 0);
  }
  QBuffer fragmentIn(&fragment);
  fragmentIn.open(QIODevice::ReadOnly);
  target->SelAttributes().PasteFragment(fragmentIn, OwnPasteCaption, false);
  form_->EditHtml->Modified = true;
}

// Must run after the paste, since it drops the undo step along with the selection. It leaves
// Modified as it is: LoadFromStream lowers it next, while SetHtmlBytes does not.
void TWrapperPanel::afterOwnPaste() {
  if (TAEHbox* target = box()) {
    target->ClearSelection();
    target->CaretToStart();
  }
  aeh::UndoList(*form_->AEHset1).Clear();
  form_->SetClipboardButtons(false);
}

// The page is shown before the blank is pasted because pasteBytes needs a current box. Modified
// and the undo list are reset last, as both the paste and the deletion would otherwise count as
// the author's edits.
void TWrapperPanel::Clear() {
  NewDocument();
  showPageZero();
  // A blank pasted and deleted gives the text the converter's snippet style.
  pasteBytes(QByteArrayLiteral(" "));
  if (TAEHbox* target = box()) {
    target->SelectAll();
    target->SelAttributes().DeleteSelection();
    target->ClearSelection();
  }
  form_->EditHtml->Modified = false;
  aeh::UndoList(*form_->AEHset1).Clear();
  form_->SetClipboardButtons(false);
}

// Reading goes through the selection, so whatever the author had selected is lost. No page on
// show, or nothing to select, gives an empty array.
QByteArray TWrapperPanel::GetHtmlBytes() {
  TAEHbox* source = box();
  if (!source || !shown()) return {};
  source->SelectAll();
  QByteArray bytes;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (source->HasSelection) source->SelAttributes().CopyAsText(out);
  }
  source->ClearSelection();
  return beforeZero(bytes);
}

QString TWrapperPanel::GetHtmlText() {
  return platform::toUnicode(GetHtmlBytes().toStdString(), aeh::CodePage(*form_->AEHset1));
}

// Does not empty the editor first, unlike LoadFromStream, so existing text stays unless the caller
// has cleared it.
void TWrapperPanel::SetHtmlBytes(const QByteArray& Text) {
  if (!shown()) showPageZero();
  pasteBytes(Text);
  afterOwnPaste();
}

void TWrapperPanel::SetHtmlText(const QString& Text) {
  if (!shown()) showPageZero();
  const std::string bytes = AuthorBytes(mainAEHset_, Text, aeh::CodePage(*form_->AEHset1));
  SetHtmlBytes(QByteArray::fromStdString(bytes));
}

// Clear comes before the header is checked, so an unreadable stream ends as an empty, unmodified
// editor. Exceptions are absorbed here and do not reach the host.
void TWrapperPanel::LoadFromStream(const QByteArray& Stream) {
  try {
    Clear();
    const std::optional<QByteArray> text = WrapperStreamText(Stream);
    if (!text) return;
    pasteBytes(*text);
    afterOwnPaste();
    form_->EditHtml->Modified = false;
  } catch (...) {
    absorbFailure("a snippet that cannot be read leaves what the editor holds");
  }
}

void TWrapperPanel::LoadFromStream(QIODevice* Stream) {
  if (!Stream) {
    try {
      Clear();
    } catch (...) {
      absorbFailure("nothing to load: the editor keeps what it holds");
    }
    return;
  }
  // The device is rewound, so the position the caller left it at does not matter.
  Stream->seek(0);
  LoadFromStream(Stream->readAll());
}

// A written stream has at least its four header bytes, so a result of 0 can only mean "not
// modified": a snippet the author emptied returns 4. Modified stays up here; AttrBlockFor is what
// lowers it.
int TWrapperPanel::SaveToStream(std::optional<QByteArray>& Stream) {
  if (!Modified()) return 0;
  form_->EditHtml->DefocusActiveControl();
  Stream = MakeWrapperStream(GetHtmlBytes());
  return static_cast<int>(Stream->size());
}

void TWrapperPanel::LoadFromStream(const TAEHoggetto* object) {
  const QByteArray* block = object ? object->AttrBlock() : nullptr;
  if (!block || block->isEmpty()) {
    // The cast picks the device overload; a bare nullptr would be ambiguous between the overloads.
    LoadFromStream(static_cast<QIODevice*>(nullptr));
    return;
  }
  LoadFromStream(*block);
}

// Calling this counts as saving: Modified is lowered, so a second call without an edit in between
// returns nothing. The caller must therefore store the block it receives.
std::optional<QByteArray> TWrapperPanel::AttrBlockFor(const TAEHoggetto& object) {
  std::optional<QByteArray> stream;
  if (SaveToStream(stream) == 0) return std::nullopt;
  const QByteArray* old = object.AttrBlock();
  QByteArray block;
  // An object's own header (a page's source file name) stays before the text.
  if (old && AttrLeadLength(*old) >= 0 && AttrTextStart(*old) == 4 + AttrLeadLength(*old))
    block = old->left(AttrTextStart(*old));
  else
    block = QByteArray(4, '\0');
  // The stream's own length field is cut off because block already begins with one. With an old
  // header of 6 bytes, the first 10 bytes are kept and the new text follows them.
  block.append(stream->mid(4));
  form_->EditHtml->Modified = false;
  return block;
}

bool TWrapperPanel::SaveToStream(TAEHoggetto& object) {
  const std::optional<QByteArray> block = AttrBlockFor(object);
  if (!block) return false;
  object.SetAttrBlock(*block);
  return true;
}

// --- placeholders ------------------------------------------------------------------------

void TWrapperPanel::InsertTextPlaceholder(const QString& text, std::int32_t value, int subtype) {
  if (!shown()) return;
  auto marker = std::make_unique<TAEHoggetto>();
  marker->SetKind(TOggettiHel::shortObj);
  marker->SetDocument(form_->AEHset1.get());
  marker->Clear();
  marker->InitDefaults();
  ShortObjectValue placeholder;
  placeholder.Kind = subtype;
  placeholder.Number = value;
  ApplyShortObject(*marker, placeholder);
  // A null string, as InsertPlaceholder passes, leaves the content unset; an empty but non-null
  // string still sets it.
  if (!text.isNull())
    marker->SetContent(QByteArray::fromStdString(AuthorBytes(mainAEHset_, text, aeh::CodePage(*form_->AEHset1))));
  TAEHframeSet* editor = form_->EditHtml;
  if (!qobject_cast<TAEHbox*>(editor->ActiveControl.data())) {
    // With a placeholder selected the new one goes right after it, where
    // typed text goes, not to the caret the text had before the click.
    auto* selected = qobject_cast<TMyyVisual*>(editor->ActiveControl.data());
    TAEHbox* around = selected ? selected->ParentBox() : nullptr;
    if (!around || !around->CaretAfterObjectView(selected)) {
      if (TAEHbox* current = box()) editor->SetActiveControl(current);
    }
  }
  TAEHTextAttributes* attributes = editor->ActiveSelAttributes();
  if (!attributes) {
    MsgInfo(QStringLiteral("bug, signal to support@quillory.org"));
    return;
  }
  // Ownership of the marker passes to the document here. When the insertion is refused, Modified
  // and the caret handling below are skipped.
  if (!attributes->InsertObject(std::move(marker), false)) return;
  // The caret goes on past the placeholder, so that what is typed next
  // follows it.
  BoxText& into = attributes->Box;
  // The marker counts as one character: a caret at paragraph 2, character 5 moves to character 6.
  // Negative caret values are raised to 0 first, so an unset caret ends at paragraph 0, character
  // 1.
  const TextPosition after{std::max(into.CaretPos.paragraph, 0), std::max(into.CaretPos.character, 0) + 1};
  into.SetSelectionShown(after, after);
  editor->Modified = true;
  form_->SetClipboardButtons(false);
  // The button or chooser that asked for the placeholder took the keyboard:
  // the author goes on typing after the placeholder.
  FocusEditor();
}

void TWrapperPanel::InsertPlaceholder(std::int32_t value, int subtype) {
  InsertTextPlaceholder(QString(), value, subtype);
}

QString TWrapperPanel::PlaceholderHint(const TAEHoggetto& marker) const {
  if (marker.KindByte() == PlaceholderKind && marker.Subtype() == placeholder::File) {
    // For a file placeholder the number is an index into the current file list. If the list has
    // since become shorter, the index fails the range check and the general description is used.
    const int at = marker.Record().i32(rec::shortobj::Number);
    if (at >= 0 && at < files_.size()) return QStringLiteral("File: ") + files_[at];
  }
  return platform::toUnicode(marker.Describe(), aeh::CodePage(*form_->AEHset1));
}

// The chosen row serves twice: its text becomes the marker's content and its index the marker's
// number. Reordering the parameter or file list therefore changes what the numbers of existing
// placeholders point to.
void TWrapperPanel::ChooseFromList(int subtype, QWidget* button) {
  const QStringList& entries = subtype == placeholder::Parameter ? parameters_ : files_;
  QWidget* owner = button ? button->window() : this;
  auto* list = new TFloatListBox(owner);
  list->hide();
  list->Opener = button;
  list->addItems(entries);
  const int height = list->ListHeight();
  list->resize(200, height);
  const QRect opener = button ? QRect(button->mapToGlobal(QPoint(0, 0)), button->size()) : QRect();
  const QScreen* screen = button && button->screen() ? button->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  int chosen = -1;
  if (RunFloatList) {
    chosen = RunFloatList(*list);
  } else {
    list->ShowAt(PlaceFloatList(opener, list->width(), height, area));
    // The local loop holds this method until the list is hidden, sleeping between events. Accepted
    // tells a real choice from a list that was merely dismissed, which leaves chosen at -1.
    QEventLoop loop;
    while (list->isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (list->Accepted) chosen = list->currentRow();
  }
  // The range is checked after the pop-up has closed, against the list as it is by then.
  if (chosen >= 0 && chosen < entries.size()) InsertTextPlaceholder(entries[chosen], chosen, subtype);
  list->clear();
  list->setParent(nullptr);
  delete list;
}

// --- templates ---------------------------------------------------------------------------

QStringList TWrapperPanel::templateFolders() const {
  // With DirApp, Directory is the complete folder; in the other cases it is a subfolder appended
  // to each base. The order matters, because refreshTemplateList keeps the first file found under
  // a name.
  if (DirApp) return Directory.isEmpty() ? QStringList() : QStringList{Directory};
  if (!TemplateFolders.isEmpty()) {
    QStringList folders;
    for (const QString& folder : TemplateFolders) folders << QDir(folder).filePath(Directory);
    return folders;
  }
  // The user's folder (where templates are saved), then the program's.
  const QString relative = QStringLiteral("quillory/ModelliHtml/") + Directory;
  QStringList folders{QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(relative)};
  // The writable location is normally among the standard ones too, so the contains test keeps it
  // from being listed twice.
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString folder = QDir(data).filePath(relative);
    if (!folders.contains(folder)) folders << folder;
  }
#ifdef QUILLORY_RESOURCE_DIR
  folders << QDir(QStringLiteral(QUILLORY_RESOURCE_DIR "/ModelliHtml")).filePath(Directory);
#endif
  return folders;
}

void TWrapperPanel::RefreshTemplates() {
  if (kind_ != TWrapperKind::wkNormal || !form_) return;
  refreshTemplateList();
  refreshing_ = true;
  // An edited snippet survives a refresh. The flag is raised again for this call because
  // refreshTemplateList lowers it before returning.
  if (!Modified()) Clear();
  refreshing_ = false;
}

void TWrapperPanel::refreshTemplateList() {
  if (kind_ != TWrapperKind::wkNormal || !form_) return;
  refreshing_ = true;
  QComboBox* combo = form_->CBmodelli;
  combo->clear();
  combo->addItem(QStringLiteral("Nessuno"));
  QStringList names;
  for (const QString& folder : templateFolders()) {
    // An empty path would make QDir list the current working directory.
    if (folder.isEmpty()) continue;
    const QDir dir(folder);
    // The duplicate check spans patterns as well as folders: with "*.html" and "*.*", a file
    // a.html matches twice but is entered once.
    for (const QString& pattern : patterns_) {
      for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // A name in the user's folder hides the program's template of that name.
        if (names.contains(name, Qt::CaseInsensitive)) continue;
        names << name;
        // The full path travels as item data, since the visible name does not tell which folder it
        // came from.
        combo->addItem(name, dir.filePath(name));
      }
    }
  }
  combo->setCurrentIndex(0);
  lastChoice_ = QStringLiteral("Nessuno");
  refreshing_ = false;
}

// A host handler decides alone and suppresses the built-in question. Without one, the question is
// asked just for the template combo with Confirm set; other sources are allowed straight away. It
// does not look at Modified.
bool TWrapperPanel::CanChangeFile(QObject* Source) {
  bool allow = true;
  if (OnChangeFile) {
    OnChangeFile(this, Source, allow);
  } else if (Source == form_->CBmodelli && Confirm) {
    allow = MsgYesNo(QStringLiteral(
                "Caricando il nuovo modello le attuali modifiche andranno perdute. Sei sicuro?")) == platform::ResultYes;
  }
  return allow;
}

void TWrapperPanel::LoadTemplate(const QString& FileName) {
  // A template that cannot be read replaces nothing: emptied and marked
  // changed, the editor would store an empty snippet over the host's on OK.
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    MsgError(QStringLiteral("Impossibile leggere il file ") + FileName);
    return;
  }
  // The bytes are in memory before Clear runs, so the old text is dropped only once the file has
  // been opened and read. This method asks no confirmation; that is left to CanChangeFile.
  const QByteArray bytes = file.readAll();
  TemplateFile = FileName;
  Clear();
  form_->Lfile->setText(QStringLiteral("..."));
  showPageZero();
  form_->BSave->setVisible(true);
  pasteBytes(bytes);
  afterOwnPaste();
  form_->Lfile->setText(FileName);
  // The loaded text is stored by the next save, as if typed.
  form_->EditHtml->Modified = true;
}

bool TWrapperPanel::SaveTemplate(const QString& FileName) {
  const QByteArray text = GetHtmlBytes();
  QSaveFile file(FileName);
  // The steps stop at the first failure, and a short write counts as one. QSaveFile writes to a
  // temporary file, so without the commit an existing template of that name keeps its content.
  const bool ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && platform::commitWhole(file);
  if (!ok) MsgError(QStringLiteral("Impossibile salvare il file ") + FileName);
  // The list shows the new template; the text just saved stays in the editor,
  // also when it was not changed here (a snippet opened to keep it as a
  // template): cleared, the next word typed would replace the host's snippet.
  refreshTemplateList();
  return ok;
}
