// What the main window does while the author edits: the feedback of its
// toolbars, menus and status bar on the editor's active control, the
// clipboard, undo and key commands, and the character and paragraph
// formatting commands handed to the active text box.

#include "mainwindow/widgets/main_form.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "document/widgets/ordered_tree.h"
#include "editor/device_font.h"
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
#include "foundation/absorbed_failure.h"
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
#include <algorithm>
#include <utility>
#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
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

// Step of the indent buttons: 10 mm.
constexpr float IndentStepMm = 10.0f;

// The page view a text box sits on; nullptr when none.
TAEHpage* pageViewOf(const TAEHbox* box) { return box ? dynamic_cast<TAEHpage*>(box->PageView()) : nullptr; }

} // namespace

// Outside edit mode no command changes the text: the commands find no
// attributes to change.
TAEHTextAttributes* TMainForm::textAttributes() const {
  return Editor->ReadOnly ? nullptr : Editor->ActiveSelAttributes();
}
TAEHParaAttributes* TMainForm::paraAttributes() const {
  return Editor->ReadOnly ? nullptr : Editor->ActiveParaAttributes();
}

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
  ShowKeywordsOfEditStart(obj);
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
  context.HasNextSlide = nextSlideOfCurrentPage() != nullptr;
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

// The clipboard changed: paste stays available (the text box itself decides
// what the clipboard offers it), so only the pass runs.
void TMainForm::UpdatePasteCommands() { updateCommandStatus(); }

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

// --- undo, clipboard, keys ---------------------------------------------------------------------

void TMainForm::UndoButtonClick() {
  command(MainCommand::Undo, [this] {
    QPointer<QObject> noted = Editor->ActiveControl.data();
    if (noted) {
      Editor->ClearSelection();
      setFocus();
    }
    Editor->SetActiveControl(nullptr);
    AfterUndo(aeh::UndoList(*mainAEHset).Undo(), noted);
  });
}

void TMainForm::UndoDropClick() {
  command(MainCommand::UndoSeveral, [this] {
    if (aeh::UndoList(*mainAEHset).Busy) return;
    QPointer<QObject> noted = Editor->ActiveControl.data();
    if (noted) {
      Editor->ClearSelection();
      setFocus();
    }
    Editor->SetActiveControl(nullptr);
    QObject* under = nullptr;
    for (QObject* o : UndoDrop->associatedObjects())
      if (o->inherits("QToolButton") && static_cast<QWidget*>(o)->isVisible()) under = o;
    AfterUndo(aeh::UndoList(*mainAEHset).ShowPickList(0, under ? under : static_cast<QObject*>(this)), noted);
  });
}

void TMainForm::AfterUndo(QObject* result, QObject* noted) {
  if (FHelpMode) return;
  updateCommandStatus();
  if (result == NoFocusControl()) return;
  auto focus = [](QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
      w->setFocus();
      return true;
    }
    return false;
  };
  try {
    if (result) {
      if (!focus(result)) focus(noted);
    } else {
      focus(noted);
    }
  } catch (...) {
    absorbFailure("the focus stays where it is");
  }
  SetModified(Editor->Modified || aeh::Modified(*mainAEHset));
}

void TMainForm::EditCut() {
  command(MainCommand::Cut, [this] {
    Editor->CutToClipboard();
    EnableClipboardCommands(false);
  });
}

void TMainForm::EditCopy() {
  command(MainCommand::Copy, [this] {
    Editor->CopyToClipboard();
    Editor->RefocusActiveControl();
  });
}

void TMainForm::EditPaste() {
  command(MainCommand::Paste, [this] {
    Editor->PasteFromClipboard();
    Editor->RefocusActiveControl();
  });
}

void TMainForm::Selezionabrano1Click() {
  command(MainCommand::SelectBoxText, [this] {
    TAEHbox* box = Editor->CurrentBox();
    if (!box) return;
    if (box->isVisible()) box->setFocus();
    box->SelectAll();
    box->ShowSelection();
    if (!FHelpMode) RefreshTextControls();
  });
}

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
    if (TAEHTextAttributes* text = textAttributes()) {
      if (text->GetFontStyle() & 4) text->ChangeFontStyle(0, 4);
      else text->ChangeFontStyle(4, 0);
      RefreshTextControls();
    }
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

// --- character formatting -----------------------------------------------------------------------

void TMainForm::SelectFont() {
  command(MainCommand::Font, [this] {
    if (TAEHTextAttributes* text = textAttributes()) {
      // The dialog lists the desktop's families: it is preset with the one
      // the desktop draws the document's font with (a Windows font name
      // stands for its metric stand-in), at the document's size in points.
      QFont font;
      text->AssignTo(font, nullptr);
      QFont shown(QFontInfo(font).family());
      const int size = text->GetSize();
      shown.setPointSize(size > 0 ? size : 10);
      shown.setBold(font.bold());
      shown.setItalic(font.italic());
      shown.setUnderline(font.underline());
      shown.setStrikeOut(font.strikeOut());
      if (!FontDialog1) {
        FontDialog1 = new QFontDialog(this);
        FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
        FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
        FontDialog1->setWindowTitle(QStringLiteral("Carattere"));
      }
      FontDialog1->setCurrentFont(shown);
      const QFont preselected = FontDialog1->currentFont();
      if (FontDialog1->exec() == QDialog::Accepted) {
        // Only what the author changed in the dialog changes in the text:
        // the name the document gives its font stays unless another family
        // was chosen.
        const QFont chosen = FontDialog1->selectedFont();
        if (TAEHTextAttributes* again = textAttributes()) {
          if (chosen.family() != preselected.family()) again->SetFontName(chosen.family());
          if (StyleToBits(chosen) != StyleToBits(preselected))
            again->SetFontStyle(static_cast<std::uint8_t>(StyleToBits(chosen)));
          const int points = pointsOfDeviceFont(chosen);
          if (points > 0 && points != pointsOfDeviceFont(preselected)) again->SetSize(points);
        }
        RefreshTextControls();
      }
    }
    refocus();
  });
}

void TMainForm::FontNameClick() {
  if (FUpdatingControls) return;
  if (TAEHTextAttributes* text = textAttributes()) {
    text->SetFontName(FontName->FontName());
    RefreshTextControls();
  }
  refocus();
}

void TMainForm::FontColorClick() {
  if (FUpdatingControls) return;
  if (TAEHTextAttributes* text = textAttributes()) {
    text->SetColor(static_cast<std::int32_t>(FontColor->ColorValue()));
    RefreshTextControls();
  }
  refocus();
}

void TMainForm::ApplyFontSize() {
  if (FUpdatingControls) return;
  if (TAEHTextAttributes* text = textAttributes()) {
    const int size = fontSizeToApply(FontSize->text(), FontSize->MinValue(), FontSize->MaxValue());
    text->SetSize(size);
    Updating updating(FUpdatingControls);
    FontSize->SetValue(size);
  }
  refocus();
  RefreshTextControls();
}

void TMainForm::formatText(const std::function<void(TAEHTextAttributes&)>& change) {
  if (TAEHTextAttributes* text = textAttributes()) change(*text);
  refocus();
  RefreshTextControls();
}

void TMainForm::formatParagraphs(const std::function<void(TAEHParaAttributes&)>& change, bool refocusText) {
  if (TAEHParaAttributes* para = paraAttributes()) change(*para);
  if (refocusText) refocus();
  RefreshTextControls();
}

void TMainForm::BoldButtonClick() {
  command(MainCommand::Bold, [this] {
    if (FUpdatingControls) return;
    const bool on = BoldButton->isChecked();
    formatText([on](TAEHTextAttributes& text) { on ? text.ChangeFontStyle(1, 0) : text.ChangeFontStyle(0, 1); });
  });
}

void TMainForm::ItalicButtonClick() {
  command(MainCommand::Italic, [this] {
    if (FUpdatingControls) return;
    const bool on = ItalicButton->isChecked();
    formatText([on](TAEHTextAttributes& text) { on ? text.ChangeFontStyle(2, 0) : text.ChangeFontStyle(0, 2); });
  });
}

void TMainForm::SetScript(int position) {
  const MainCommand id = position == 2   ? MainCommand::Superscript
                         : position == 1 ? MainCommand::Subscript
                                         : MainCommand::ScriptNormal;
  command(id, [this, position] {
    if (FUpdatingControls) return;
    formatText([position](TAEHTextAttributes& text) { text.SetScriptPosition(static_cast<std::uint8_t>(position)); });
  });
}

// --- paragraph formatting -----------------------------------------------------------------------

// The tag of each alignment button is the alignment it sets.
void TMainForm::AlignButtonClick(int tag) {
  const MainCommand id = tag == 1   ? MainCommand::AlignRight
                         : tag == 2 ? MainCommand::AlignCenter
                         : tag == 3 ? MainCommand::Justify
                                    : MainCommand::AlignLeft;
  command(id, [this, tag] {
    if (FUpdatingControls) return;
    formatParagraphs([tag](TAEHParaAttributes& para) { para.SetAlignment(tag); });
  });
}

// Both list buttons: bullets when that one is down, else numbers when the
// other is, else no list.
void TMainForm::BulletsButtonClick() {
  command(MainCommand::Bullets, [this] {
    if (FUpdatingControls) return;
    const int numbering = BulletsButton->isChecked() ? 10 : NumberButton->isChecked() ? 6 : 0;
    formatParagraphs([numbering](TAEHParaAttributes& para) { para.SetNumbering(numbering); });
  });
}

void TMainForm::RiduciRientroButtonClick() {
  command(MainCommand::DecreaseIndent, [this] {
    formatParagraphs([this](TAEHParaAttributes& para) {
      para.SetUnit(Ruler->UnitOfMeasure());
      const float step = ConvertMeasure(umMillimeters, Ruler->UnitOfMeasure(), IndentStepMm);
      const Indents r = decreasedIndent(para.GetLeftMargin(), para.GetFirstIndent(), step);
      para.SetLeftMargin(r.left);
      if (r.first != para.GetFirstIndent()) para.SetFirstIndent(r.first);
    });
  });
}

void TMainForm::AumentaRientroButtonClick() {
  command(MainCommand::IncreaseIndent, [this] {
    formatParagraphs([this](TAEHParaAttributes& para) {
      para.SetUnit(Ruler->UnitOfMeasure());
      para.SetLeftMargin(para.GetLeftMargin() +
                         ConvertMeasure(umMillimeters, Ruler->UnitOfMeasure(), IndentStepMm));
    });
  });
}

// --- paragraph styles ---------------------------------------------------------------------------

void TMainForm::ApplyStyleToSelection() {
  command(MainCommand::Reformat, [this] {
    const QString name = ParStyle->currentText();
    if (!name.isEmpty()) {
      if (TAEHParaAttributes* para = paraAttributes()) para->SetStyle(name.toLatin1().toStdString());
      RefreshTextControls();
    }
    refocus();
  });
}

namespace {
// The style box's last entry: a new style made from the caret paragraph.
const char CustomStyleEntry[] = "\xA7 Personalizzato / +";
} // namespace

void TMainForm::ApplyChosenStyle() {
  if (FHelpMode) return;
  TAEHParaAttributes* para = paraAttributes();
  if (!para) return;
  const std::string name = ParStyle->currentText().toLatin1().toStdString();
  if (name == CustomStyleEntry) CreateStyle(aeh::UniqueParaStyleName(*mainAEHset, "Senza nome"), true);
  else if (name != para->GetStyleName()) ApplyStyleToSelection();
  else AskStyleFromSelection(name);
}

void TMainForm::ParStyleKeyPress() {
  if (FHelpMode || !textAttributes()) return;
  {
    Updating updating(FUpdatingControls);
    const std::string name = ParStyle->currentText().toLatin1().toStdString();
    if (name == CustomStyleEntry) CreateStyle(aeh::UniqueParaStyleName(*mainAEHset, "Senza nome"), true);
    else if (aeh::FindParaStyle(*mainAEHset, name)) ApplyChosenStyle();
    else if (!name.empty()) CreateStyle(name, true);
  }
  RefreshTextControls();
}

void TMainForm::ParStyleClick() {
  if (FHelpMode || FUpdatingControls) return;
  ApplyChosenStyle();
}

void TMainForm::FillStyleCombo() {
  if (FHelpMode || !ParStyle) return;
  Updating updating(FUpdatingControls);
  const QString text = ParStyle->currentText();
  ParStyle->clear();
  aeh::MakeParaStyleNamesUnique(*mainAEHset);
  std::vector<std::string> names = aeh::ParaStyleNames(*mainAEHset);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) ParStyle->addItem(QString::fromLatin1(name.c_str()));
  ParStyle->addItem(QString::fromLatin1(CustomStyleEntry));
  ParStyle->setEditText(text);
}

// --- the ruler ----------------------------------------------------------------------------------

void TMainForm::EditorRulerPosChanged(QObject*, QObject* obj) {
  FRulerTimer->stop();
  auto* box = qobject_cast<TAEHbox*>(obj);
  if (!box) return;
  // The box's scroll origin, in the ruler's coordinates.
  const int x = box->mapTo(PanelSottoInsiemeCornici, QPoint(-box->GetScrollLeft(), 0)).x() - Ruler->x();
  if (x < 0 || !box->isVisible()) {
    FRulerBox = box;
    FRulerTimer->start();
    return;
  }
  Ruler->SetWindowStartOfs(x);
  Ruler->SetWindowSize(box->GetLayoutWidth());
}

void TMainForm::RulerMoveStart() {
  // The caret would flicker over the guide line; it is hidden while a
  // marker is dragged.
  auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
  FCaretWasShown = box && box->CaretShown;
  if (FCaretWasShown) box->SetCaretShown(false);
}

void TMainForm::RulerMoveStop() {
  if (!FCaretWasShown) return;
  FCaretWasShown = false;
  if (auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data())) box->SetCaretShown(true);
}

void TMainForm::RulerTimerTick() {
  FRulerTimer->stop();
  if (MainWindowClosing || !FRulerBox) return;
  EditorRulerPosChanged(Editor, FRulerBox.data());
}

namespace {

float wholeNumber(float value) { return static_cast<float>(static_cast<int>(value)); }

} // namespace

void TMainForm::rulerToParagraphs(const std::function<void(TAEHParaAttributes&, const TQoRuler&)>& change) {
  formatParagraphs(
      [this, &change](TAEHParaAttributes& para) {
        para.SetUnit(Ruler->UnitOfMeasure());
        change(para, *Ruler);
      },
      false);
}

void TMainForm::RulerIndentChangedAfterMove() {
  rulerToParagraphs([](TAEHParaAttributes& para, const TQoRuler& ruler) {
    para.SetFirstIndent(wholeNumber(ruler.Indent()));
  });
}

void TMainForm::RulerLeftChangedAfterMove() {
  rulerToParagraphs([](TAEHParaAttributes& para, const TQoRuler& ruler) {
    para.SetLeftMargin(wholeNumber(ruler.MargLeft()));
  });
}

void TMainForm::RulerIAndLChangedAfterMove() {
  rulerToParagraphs([](TAEHParaAttributes& para, const TQoRuler& ruler) {
    para.SetFirstIndent(wholeNumber(ruler.Indent()));
    para.SetLeftMargin(wholeNumber(ruler.MargLeft()));
  });
}

void TMainForm::RulerRightChangedAfterMove() {
  rulerToParagraphs([](TAEHParaAttributes& para, const TQoRuler& ruler) {
    para.SetRightMargin(wholeNumber(ruler.MargRight()));
  });
}
