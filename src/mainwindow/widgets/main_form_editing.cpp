// What the main window does while the author edits: its keys, its
// formatting boxes and its ruler (the feedback of its toolbars, menus and
// status bar is SelectionFeedback's). What the editing and link commands do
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

void TMainForm::HideEditingToolbars() {
  for (TQoToolBar97* bar : {ToolbarFormato, ToolbarParag, ToolbarInserimenti, ToolBarImage, ToolbarTable, ToolbarFloating}) {
    bar->SetDisabled(true);
    bar->hide();
  }
  Ruler->hide();
}

// Back in edit mode each editing toolbar shows again as its visible mode says,
// still disabled: the next edit start enables those its control uses. Left to
// the edit start alone, an always-visible toolbar that the control does not
// use stayed hidden, since disabling it again changes nothing.
void TMainForm::showEditingToolbars() {
  for (TQoToolBar97* bar : {ToolbarFormato, ToolbarParag, ToolbarInserimenti, ToolBarImage, ToolbarTable, ToolbarFloating})
    bar->SetVisibleMode(bar->VisibleMode());
}

CommandContext TMainForm::commandContext() const {
  CommandContext context;
  QObject* active = Editor->ActiveControl.data();
  context.Selection = selectionClassOf(active);
  context.Mode = FHelpMode ? WindowMode::Help : Editor->ReadOnly ? WindowMode::Preview : WindowMode::Edit;
  if (auto* box = qobject_cast<TAEHbox*>(active)) context.HasSelection = !(box->GetSelStart() == box->GetSelEnd());
  context.ClipboardHeld = Feedback && Feedback->ClipboardHeld();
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
  // A picture in the text is linked by the run around it, which an undo or
  // an edit of the text may have changed since the picture last looked.
  TMyyImage* picture = qobject_cast<TMyyImage*>(active);
  const TAEHoggetto* objectLink = nullptr;
  if (auto* zone = qobject_cast<TMyyZona*>(active)) {
    objectLink = zone->LinkTarget();
    picture = zone->Picture();
  } else if (picture) {
    objectLink = picture->GetImageLink();
  }
  context.ObjectLinked = objectLink != nullptr;
  if (objectLink) {
    context.ObjectLinkKind = objectLink->KindByte();
    context.ObjectLinkSubtype = objectLink->Subtype();
  }
  if (const TAEHoggetto* pictureLink = picture ? picture->GetImageLink() : nullptr) {
    context.PictureLinked = true;
    context.PictureLinkKind = pictureLink->KindByte();
    context.PictureLinkSubtype = pictureLink->Subtype();
  }
  context.AnchorInserted = FLastAnchor >= 0;
  if (auto* activePicture = qobject_cast<TMyyImage*>(active)) context.PictureFreePlaced = activePicture->FreePlaced;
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

// --- keys ---------------------------------------------------------------------------------------

void TMainForm::WMMouseWheel() {
  if (Editor->ReadOnly && !Editor->isAncestorOf(QApplication::focusWidget())) Editor->setFocus();
}

bool TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  if (Editor->ReadOnly && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
                           key == Qt::Key_Down)) {
    // The page tree walks its pages with these keys: taken away while going
    // down, a key would move the tree's selection and come up in the page, so
    // that the tree named a page that was never shown.
    QWidget* focus = QApplication::focusWidget();
    const bool inTree = focus && FTocTree && (focus == FTocTree || FTocTree->isAncestorOf(focus));
    if (!inTree && !Editor->isAncestorOf(focus)) Editor->setFocus();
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
  editing.Ruler = Ruler;
  Editing = std::make_unique<EditingCommands>(*this, *Editor, *mainAEHset, std::move(editing));
  Links = std::make_unique<LinkEditing>(*this, *Editor, *mainAEHset, LinkEditingWindow{mainAEHtoHtml.get(), &FLastAnchor});
}
