// What the main window does while the author edits: the feedback of its
// toolbars, menus and status bar on the editor's active control, its keys,
// its formatting boxes and its ruler. What the editing and link commands do
// to the document lives in EditingCommands and LinkEditing, which the window
// makes here and lends what they need of it; what the boxes and the ruler
// do, in StyleCommands (main_form_styles.cpp).

#include "mainwindow/plugin_declarations.h"
#include "mainwindow/widgets/main_form.h"

#include "converters/html_export.h"
#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/file_links.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "document/widgets/ordered_tree.h"
#include "editor/page_frame.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/marker_views.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/measure_units.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_state.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/tool_bar.h"
#include "platform/code_page.h"

#include <QApplication>
#include <optional>
#include <utility>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>

namespace {

// Holds FUpdatingControls set while a refresh writes the controls.
struct Updating {
  explicit Updating(quint8& flag) : flag_(flag) { flag_ = 1; }
  ~Updating() { flag_ = 0; }
  quint8& flag_;
};

void applyBar(TQoToolBar97* bar, BarState state) {
  if (!bar || state == BarState::Unchanged) return;
  bar->SetDisabled(state == BarState::Off);
}

SelectionClass classOf(QObject* obj) {
  if (!obj) return SelectionClass::None;
  if (qobject_cast<TMyyImage*>(obj)) return SelectionClass::Picture;
  if (qobject_cast<TMyyZona*>(obj)) return SelectionClass::Zone;
  // A table is a text box of its own (its cells are its children).
  if (qobject_cast<TMyyTable*>(obj)) return SelectionClass::Table;
  if (auto* box = qobject_cast<TAEHbox*>(obj))
    return box->OuterBox() ? SelectionClass::TableCellBox : SelectionClass::TextBox;
  if (qobject_cast<TMyyFloating*>(obj)) return SelectionClass::Floating;
  if (auto* view = qobject_cast<TMyyVisual*>(obj)) {
    if (view->DocObject && view->DocObject->Kind() == TOggettiHel::bottoneCGI) return SelectionClass::FormButton;
    return SelectionClass::OtherObject;
  }
  return SelectionClass::None;
}

// The page view a text box sits on; nullptr when none.
TAEHpage* pageViewOf(const TAEHbox* box) { return box ? dynamic_cast<TAEHpage*>(box->PageView()) : nullptr; }

} // namespace

void TMainForm::HideEditingToolbars() {
  for (TQoToolBar97* bar : {ToolbarFormato, ToolbarParag, ToolbarInserimenti, ToolBarImage, ToolbarTable, ToolbarFloating}) {
    bar->SetDisabled(true);
    bar->hide();
  }
  Ruler->hide();
}

// --- selection feedback ----------------------------------------------------------------------

void TMainForm::EditorEditStart(QObject*, QObject* obj) {
  if (FHelpMode) return;
  Tools->ShowKeywordsOfEditStart(obj);
  const EditStartRow row = editStartRow(classOf(obj));
  applyBar(ToolbarFormato, row.Formato);
  applyBar(ToolbarParag, row.Paragrafi);
  applyBar(ToolbarTable, row.Tabelle);
  applyBar(ToolBarImage, row.Immagini);
  applyBar(ToolbarFloating, row.CorniciLibere);
  // Of the object menus only that of the edited control stays.
  const std::pair<QMenu*, ObjectMenu> objectMenus[] = {{Immagine2, ObjectMenu::Immagine},
                                                        {Bottone2, ObjectMenu::Bottone},
                                                        {Tabella2, ObjectMenu::Tabella},
                                                        {Cornicelibera1, ObjectMenu::CorniceLibera},
                                                        {Oggetto1, ObjectMenu::Oggetto}};
  for (const auto& [menu, which] : objectMenus)
    if (menu) menu->menuAction()->setVisible(row.Menu == which);
  applyBar(ToolbarInserimenti, row.Inserimenti);
  Ruler->setVisible(!Editor->ReadOnly);
  Ruler->SetShowControls(row.RulerMarkers);
  Formato1->setEnabled(row.TextMenus);
  switch (row.Refresh) {
    case RefreshKind::Text:
      RefreshTextControls();
      break;
    case RefreshKind::Floating:
      RefreshFloatingControls();
      break;
    case RefreshKind::Image:
      RefreshImageControls();
      break;
    case RefreshKind::Object:
      RefreshObjectControls();
      break;
  }
  updateCommandStatus();
  menuBar()->update();
}

void TMainForm::EditorSelectionChange(QObject*, QObject* obj) {
  FPopupControl = nullptr;
  if (!obj) return;
  switch (classOf(obj)) {
    case SelectionClass::TextBox:
    case SelectionClass::TableCellBox:
    case SelectionClass::Table:
      RefreshTextControls();
      break;
    case SelectionClass::Picture:
    case SelectionClass::Zone:
      RefreshImageControls();
      break;
    case SelectionClass::Floating:
      RefreshFloatingControls();
      break;
    case SelectionClass::FormButton:
    case SelectionClass::OtherObject:
    case SelectionClass::None:
      RefreshObjectControls();
      break;
  }
  updateCommandStatus();
}

CommandContext TMainForm::commandContext() const {
  CommandContext context;
  QObject* active = Editor->ActiveControl.data();
  context.Selection = classOf(active);
  context.Mode = FHelpMode ? WindowMode::Help : Editor->ReadOnly ? WindowMode::Preview : WindowMode::Edit;
  if (auto* box = qobject_cast<TAEHbox*>(active)) context.HasSelection = !(box->GetSelStart() == box->GetSelEnd());
  context.ClipboardHeld = clipboardHeld_;
  context.CanUndo = aeh::UndoList(*mainAEHset).CanUndo();
  TAEHParaAttributes* para = Editor->ActiveParaAttributes();
  TAEHTextAttributes* text = Editor->ActiveSelAttributes();
  if (para && text && !para->NoCaretPosition()) {
    context.Text = TextFacts{text->GetFontStyle(), para->GetAlignment(), para->GetNumbering()};
    if (const TAEHoggetto* link = text->GetLinkTarget()) {
      context.Text->LinkKind = link->KindByte();
      context.Text->LinkSubtype = link->Subtype();
    }
  }
  const TAEHoggetto* objectLink = nullptr;
  if (auto* zone = qobject_cast<TMyyZona*>(active)) objectLink = zone->LinkTarget();
  else if (auto* picture = qobject_cast<TMyyImage*>(active)) objectLink = picture->LinkTarget();
  context.ObjectLinked = objectLink != nullptr;
  if (objectLink) {
    context.ObjectLinkKind = objectLink->KindByte();
    context.ObjectLinkSubtype = objectLink->Subtype();
  }
  context.AnchorInserted = FLastAnchor >= 0;
  context.SpellerActive = QoSpellChecker1 && QoSpellChecker1->Active();
  if (auto* picture = qobject_cast<TMyyImage*>(active)) context.PictureFreePlaced = picture->FreePlaced;
  if (auto* cell = qobject_cast<TAEHbox*>(active)) {
    if (auto* table = qobject_cast<TMyyTable*>(cell->parentWidget())) {
      context.TableRows = table->RowCount();
      context.TableColumns = table->ColCount();
    }
  }
  context.FramesShown = Editor->ShowNested();
  context.TreeShown = FTocTree && !FTocTree->isHidden();
  context.RemarksShown = FRemarksMemo && !FRemarksMemo->isHidden();
  context.HasNextSlide = PageView && PageView->NextSlide() != nullptr;
  context.TextPlugins = !FTextPlugins.isEmpty();
  context.ImagePlugins = !FImageEditPlugins.isEmpty();
  context.ObjectPlugins = !FImagePlugins.isEmpty();
  context.LinkPlugins = !FLinkPlugins.isEmpty();
  context.ExamplesIndexFound = FExamplesIndexFound;
  context.NoPictureProgram = FNoPictureProgram;
  context.DebuggerOn = FDebuggerOn;
  return context;
}

QString TMainForm::documentText(const std::string& bytes) const {
  return platform::toUnicode(bytes, aeh::CodePage(*mainAEHset));
}

void TMainForm::EditorFrameSetChanged() { SetModified(Editor->Modified || aeh::Modified(*mainAEHset)); }

void TMainForm::RefreshTextControls() {
  if (FHelpMode || FUpdatingControls) return;
  Updating updating(FUpdatingControls);
  if (TAEHParaAttributes* para = Editor->ActiveParaAttributes()) {
    if (para->NoCaretPosition()) return;
    ParStyle->setEditText(QString::fromLatin1(para->GetStyleName().c_str()));
    const int unit = para->GetUnit();
    auto inRuler = [&](float value) { return ConvertMeasure(unit, Ruler->UnitOfMeasure(), value); };
    Ruler->SetIndent(inRuler(para->GetFirstIndent()));
    Ruler->SetMargLeft(inRuler(para->GetLeftMargin()));
    Ruler->SetMargRight(inRuler(para->GetRightMargin()));
  }
  auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
  // The toggles (bold, alignment, lists) follow in the status pass that
  // EnableClipboardCommands runs.
  if (TAEHTextAttributes* text = Editor->ActiveSelAttributes()) {
    FontSize->SetValue(text->GetSize());
    FontName->SetFontName(text->GetFontName());
    FontColor->SetColorValue(static_cast<std::uint32_t>(text->GetColor()));
    // The link button's hint names the link at the caret (the short part of
    // its description).
    const TAEHoggetto* link = text->GetLinkTarget();
    LinkButton->setToolTip(link ? QStringLiteral("Collegamento a: ") + documentText(link->Describe()).section(QLatin1Char('|'), 0, 0)
                                : QStringLiteral("Collegamento"));
    EnableClipboardCommands(box && !(box->GetSelStart() == box->GetSelEnd()));
  } else {
    EnableClipboardCommands(false);
  }
  SetModified(Editor->Modified || aeh::Modified(*mainAEHset));
  if (box) {
    // The page of the box (in any frame), then its frame.
    const TAEHpage* view = pageViewOf(box);
    const TAEHtesto* page = view ? view->Instance : nullptr;
    QString where = QStringLiteral("Testo: \"") + (page ? documentText(page->GetName()) : QString()) + QLatin1Char('"');
    if (!view || view->NewPage) where += QStringLiteral(" (nuova pagina)");
    else where += QStringLiteral(" @%1/%2").arg(RefIndex(view->StoredRef)).arg(aeh::KindCount(*mainAEHset, 0) - 1);
    if (const PageFrame* frame = view ? view->GetFrame() : nullptr) {
      where += frame->IsRootFrame() ? QStringLiteral("; \"") : QStringLiteral("; Cornice: \"");
      where += frame->FrameName() + QLatin1Char('"');
    }
    StatusPanels[3]->setText(where);
    const TextPosition start = box->GetSelStart();
    StatusPanels[0]->setText(QString::number(start.paragraph) + QStringLiteral(": ") +
                             QString::number(start.character));
  }
}

void TMainForm::RefreshImageControls() {
  if (FUpdatingControls) return;
  Updating updating(FUpdatingControls);
  // A zone is measured by its picture.
  QObject* control = Editor->ActiveControl.data();
  TMyyImage* picture = qobject_cast<TMyyZona*>(control) ? PictureOfZone(control) : qobject_cast<TMyyImage*>(control);
  EnableClipboardCommands(true);
  StatusPanels[3]->setText(QStringLiteral("Immagine "));
  if (picture && picture->DocObject) {
    // The instance keeps the picture's own size and whether the shown size
    // was given in percent of it.
    const ObjectRecord& r = std::as_const(*picture->DocObject).Record();
    StatusPanels[0]->setText(pictureSizeText(picture->width(), picture->height(), r.i16(rec::instance::Width15),
                                             r.i16(rec::instance::Height17), r.u8(rec::instance::Byte23) != 0));
  }
  SetModified(Editor->Modified || aeh::Modified(*mainAEHset));
}

void TMainForm::RefreshFloatingControls() {
  if (FUpdatingControls) return;
  Updating updating(FUpdatingControls);
  EnableClipboardCommands(true);
  QString where = QStringLiteral("Cornice indipendente. ");
  auto* floating = qobject_cast<TMyyFloating*>(Editor->ActiveControl.data());
  if (const TAEHoggetto* object = floating ? floating->DocObject : nullptr) {
    const ObjectRecord& r = std::as_const(*object).Record();
    QString size = QString::number(r.i16(rec::field::FloatWidth)) + QLatin1Char('x') +
                   QString::number(r.i16(rec::field::FloatHeight));
    if (r.u8(rec::field::FloatPercent) != 0) size += QStringLiteral(" %");
    StatusPanels[0]->setText(size);
    const TAEHoggetto* page = aeh::ObjectByRef(*mainAEHset, r.i32(rec::field::StatFloatingPage));
    if (!page || page->IsDeleted() || page->Kind() != TOggettiHel::testoHtml)
      where += QStringLiteral("(undefined)");
    else
      where += QStringLiteral("Testo: \"") + documentText(page->GetName()) + QStringLiteral("\" ");
    where += QStringLiteral("; \"") + documentText(object->GetName()) + QStringLiteral("\" ");
  }
  StatusPanels[3]->setText(where);
  SetModified(Editor->Modified || aeh::Modified(*mainAEHset));
}

void TMainForm::RefreshObjectControls() {
  if (FUpdatingControls) return;
  Updating updating(FUpdatingControls);
  EnableClipboardCommands(true);
  QString text = QStringLiteral(" ");
  if (auto* view = qobject_cast<TMyyVisual*>(Editor->ActiveControl.data()); view && view->DocObject) {
    const StatusText& status = KindInfoOf(view->DocObject->KindByte()).status;
    if (status.text && !(status.notOnMarker && qobject_cast<TMyyBelPanel*>(view)))
      text = QString::fromUtf8(status.text);
  }
  StatusPanels[3]->setText(text);
  StatusPanels[0]->setText(QStringLiteral(" "));
}

// The refresh routines say whether cut and copy may act on what is selected;
// a cut says no until the next refresh. Undo follows the document's undo
// list. The status pass sets the items.
void TMainForm::EnableClipboardCommands(bool value) {
  clipboardHeld_ = !value;
  updateCommandStatus();
}

void TMainForm::SetModified(bool value) {
  if (FHelpMode) return;
  FModified = value ? 1 : 0;
  if (!value) {
    Editor->Modified = false;
    aeh::SetModified(*mainAEHset, false);
  }
  ShowModifiedState();
}

bool TMainForm::IsModified() const {
  return isDocumentModified(FHelpMode, FEditUsed, Editor->Modified, aeh::Modified(*mainAEHset));
}

void TMainForm::ShowModifiedState() {
  if (FHelpMode || Editor->ReadOnly) return;
  StatusPanels[1]->setText(FModified ? QStringLiteral("I modificato") : QString());
  StatusPanels[2]->setText(Editor->Modified ? QStringLiteral("P modificata") : QString());
}

TAEHpage* TMainForm::GetCurrentPageView() {
  QObject* control = FPopupControl ? FPopupControl.data() : Editor->ActiveControl.data();
  if (!control) return nullptr;
  if (auto* box = qobject_cast<TAEHbox*>(control)) {
    FCurrentPageView = pageViewOf(box);
  } else if (qobject_cast<TMyyZona*>(control)) {
    TMyyImage* picture = PictureOfZone(control);
    if (picture) FCurrentPageView = qobject_cast<TAEHpage*>(picture->Owner());
  } else if (auto* view = qobject_cast<TMyyVisual*>(control)) {
    FCurrentPageView = qobject_cast<TAEHpage*>(view->Owner());
  }
  return FCurrentPageView;
}

TAEHtesto* TMainForm::GetCurrentPage() {
  if (FCurrentPage) return FCurrentPage;
  const TAEHpage* view = GetCurrentPageView();
  return view ? view->Instance : nullptr;
}

// --- keys ---------------------------------------------------------------------------------------

void TMainForm::WMMouseWheel() {
  if (Editor->ReadOnly && !Editor->isAncestorOf(QApplication::focusWidget())) Editor->setFocus();
}

bool TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  if (Editor->ReadOnly && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
                           key == Qt::Key_Down)) {
    if (!Editor->isAncestorOf(QApplication::focusWidget())) Editor->setFocus();
    return false;
  }
  if ((shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) !=
      Qt::ControlModifier)
    return false;
  // Underline has no button: the key turns it over on the selection.
  if (key == Qt::Key_U) {
    Editing->ToggleUnderline();
    return true;
  }
  // The commands' own keys (Ctrl+B turns the bold button over as a click
  // does); a key of a command that cannot act now is taken all the same.
  for (const MainCommandEntry& entry : mainCommands()) {
    if (entry.WindowKey != key) continue;
    dispatch(entry.Id);
    return true;
  }
  return false;
}

// --- the editing services -----------------------------------------------------------------------

void TMainForm::buildEditingServices() {
  EditingWindow editing;
  editing.ChooseFont = [this](const QFont& shown) -> std::optional<EditingWindow::FontChoice> {
    if (!FontDialog1) {
      FontDialog1 = new QFontDialog(this);
      FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
      FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
      FontDialog1->setWindowTitle(QStringLiteral("Carattere"));
    }
    FontDialog1->setCurrentFont(shown);
    const QFont preselected = FontDialog1->currentFont();
    if (FontDialog1->exec() != QDialog::Accepted) return std::nullopt;
    return EditingWindow::FontChoice{preselected, FontDialog1->selectedFont()};
  };
  editing.Refocus = [this] { refocus(); };
  editing.ShowText = [this] { RefreshTextControls(); };
  editing.HoldClipboard = [this] { EnableClipboardCommands(false); };
  editing.TakeFocus = [this] { setFocus(); };
  editing.ShowStatus = [this] { updateCommandStatus(); };
  editing.ShowModified = [this] { SetModified(Editor->Modified || aeh::Modified(*mainAEHset)); };
  editing.RulerUnit = [this] { return static_cast<int>(Ruler->UnitOfMeasure()); };
  editing.CreateStyle = [this](const std::string& name, bool apply) { Styles->CreateStyle(name, apply); };
  editing.AskStyle = [this](const std::string& name) { Styles->AskStyleFromSelection(name); };
  Editing = std::make_unique<EditingCommands>(*Editor, *mainAEHset, std::move(editing));

  LinkEditingWindow links;
  links.DialogParent = this;
  links.Refocus = [this] { refocus(); };
  links.ShowText = [this] { RefreshTextControls(); };
  links.ShowPicture = [this] { RefreshImageControls(); };
  links.CurrentPage = [this] { return GetCurrentPage(); };
  links.AddRecentPage = [this](int page) { History->AddRecentPage(page); };
  links.ChooseTarget = [this](const LinkTargetRequest& request) { return Following->ChooseTarget(request); };
  links.EditSpecialLink = [this](SpecialLinkRequest& request) { return Following->EditSpecialLink(request); };
  links.AskScope = [this](TFeditLink& scope) { return EditLinkScopeHook ? EditLinkScopeHook(scope) : scope.exec(); };
  links.RunPluginProgram = [this](TFeditImg& window) { return EditImageHook ? EditImageHook(window) : window.exec(); };
  links.PluginValue = [](const QString& plugin, const QString& value) { return ReadPluginSetting(plugin, value); };
  links.ExportedFile = [this](const TAEHoggetto& page) {
    if (!mainAEHtoHtml) return QString();
    return platform::toUnicode(mainAEHtoHtml->GetObjectFileName(&page, HtmlNameMode::Site), aeh::TextCodePage(*mainAEHset))
        .replace(QLatin1Char('/'), QLatin1Char('\\'));
  };
  links.CommitPage = [this] { RefreshPage(); };
  links.ShowAlbum = [this](int tab, TAEHoggetto* object) { Tools->ShowAlbum(tab, object); };
  links.MarkModified = [this] { SetModified(true); };
  links.FollowLink = [this](TAEHbox* box, TAEHoggetto* link) { Following->EditorDoLink(Editor, box, link); };
  links.LastAnchor = [this] { return FLastAnchor; };
  Links = std::make_unique<LinkEditing>(*Editor, *mainAEHset, std::move(links));
}
