/*
 * Carries out commands on the page the frame set shows, keeping no copy of the selection or page:
 * the target is asked for at each call. Text commands go by the frame set's current box or active
 * control, menu commands by the component the page's menu opened on, and some try one and then the
 * other. A command with no fitting target ends without effect. The zoom is a global outside the
 * class, so a change takes hold by showing the page anew.
 */
#include "reader/widgets/reader_page_commands.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/page_control_globals.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/text_box/popup_component.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "reader/reader_documents.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <algorithm>

// The document and the frame set are held by reference and must outlive this object; the window's
// pointers and hooks are moved in as one bundle.
ReaderPageCommands::ReaderPageCommands(TAEHset& document, TInsiemeCornici& editor, ReaderPageWindow window)
    : document_(document), editor_(editor), window_(std::move(window)) {}

// --- copying and selecting -----------------------------------------------------------------

void ReaderPageCommands::Copy() {
  editor_.CopyToClipboard();
  window_.Refocus();
}

void ReaderPageCommands::SelectText() {
  if (TAEHbox* box = editor_.CurrentBox()) {
    box->SelectAll();
    box->ShowSelection();
  }
}

void ReaderPageCommands::SelectBoxText() {
  // The cast gives null for no control as well as for one that is no text box, so either way
  // nothing is selected.
  if (auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data())) {
    box->SelectAll();
    box->ShowSelection();
  }
}

void ReaderPageCommands::CopyBackground() {
  TAEHbox* box = editor_.CurrentBox();
  // Box, page and background are each tested before the next is asked for, so a missing one leaves
  // the clipboard as it was.
  TAEHtesto* page = box ? box->PageInstance() : nullptr;
  if (TAEHoggetto* background = page ? page->AuxObject() : nullptr) background->CopyToClipboard();
}

void ReaderPageCommands::SaveImageAs() {
  QObject* control = editor_.ActiveControl.data();
  // An active picture or zone wins over the menu's component, which is only asked when the active
  // control is neither.
  if (!qobject_cast<TMyyImage*>(control) && !qobject_cast<TMyyZona*>(control))
    control = PopupComponent(window_.PageMenu);
  TMyyImage* image = qobject_cast<TMyyImage*>(control);
  // For a zone the cast above gave null, and the picture it belongs to takes its place.
  if (auto* zone = qobject_cast<TMyyZona*>(control)) image = zone->Picture();
  TAEHoggetto* instance = image ? image->DocObject : nullptr;
  TAEHoggetto* picture = instance ? instance->AuxObject() : nullptr;
  if (!picture) return;
  // The name comes from the document: its last component only.
  QString file = platform::safeBaseName(platform::toUnicode(picture->GetFileName(), aeh::TextCodePage(document_)));
  // Taken from the proposed name before the choice can replace it. With "foto.gif" proposed, a
  // chosen "copia" becomes "copia.gif" below, while "copia.png" keeps its own ending.
  const QString extension = QFileInfo(file).suffix();
  // Both tests are needed: the pointer may be set while the function it points to is empty, and
  // calling an empty std::function throws.
  if (window_.SaveDialogHook && *window_.SaveDialogHook) {
    if (!(*window_.SaveDialogHook)(file)) return;
  } else {
    QFileDialog dialog(
        window_.Parent, QString(), QString(),
        QStringLiteral("Immagini GIF (*.GIF *.gif);;Immagini JPEG (*.JPG *.JPEG *.jpg *.jpeg);;Immagini PNG (*.PNG "
                       "*.png);;Immagini BMP (*.BMP *.bmp);;Immagini PCX (*.PCX *.pcx);;Immagini TIF (*.TIF "
                       "*.tif);;Immagini WMF (*.WMF *.wmf);;Immagini EMF (*.EMF *.emf);;Tutti i files (*)"));
    // A QFileDialog is for opening files until told otherwise.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog asks before it overwrites the file the extension names.
    dialog.setDefaultSuffix(extension);
    dialog.selectFile(file);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    file = dialog.selectedFiles().constFirst();
    if (file.isEmpty()) return;
  }
  // The picture's extension is the default one: a name chosen without any
  // takes it, so that the file opens as the picture it holds.
  if (!extension.isEmpty() && !QFileInfo(file).fileName().contains(QLatin1Char('.')))
    file += QLatin1Char('.') + extension;
  if (!picture->SaveDataToFile(file)) MsgError(QStringLiteral("Errore nella scrittura file ") + file);
  window_.Refocus();
}

namespace {

// The form button a menu opened on: the menu names the button's inner push
// button.
TMyyButton* buttonOf(QObject* control) {
  // A null control passes the cast as null, but its parent can't be asked for, hence the test in
  // the next line.
  if (auto* button = qobject_cast<TMyyButton*>(control)) return button;
  return control ? qobject_cast<TMyyButton*>(control->parent()) : nullptr;
}

} // namespace

void ReaderPageCommands::FollowLink() {
  QObject* control = PopupComponent(window_.PageMenu);
  if (auto* zone = qobject_cast<TMyyZona*>(control)) zone->FollowLink();
  else if (auto* picture = qobject_cast<TMyyImage*>(control)) picture->FollowImageLink();
  else if (TMyyButton* button = buttonOf(control)) button->FollowLink();
}

bool ReaderPageCommands::MenuOpensOnLink(QMenu* menu) {
  QObject* control = menu ? PopupComponent(menu) : nullptr;
  if (auto* zone = qobject_cast<TMyyZona*>(control)) return zone->LinkTarget() != nullptr;
  // A picture in the text is linked by the run around it.
  if (auto* picture = qobject_cast<TMyyImage*>(control)) return picture->GetImageLink() != nullptr;
  // A button counts whatever its link, while a zone or picture must have a target.
  return buttonOf(control) != nullptr;
}

TMyyFloating* ReaderPageCommands::FloatingOfMenu(QMenu* menu) {
  // The walk starts at the component itself and goes outward, so the innermost of nested floating
  // frames is found; a null menu gives null at once.
  for (QObject* o = menu ? PopupComponent(menu) : nullptr; o; o = o->parent())
    if (auto* floating = qobject_cast<TMyyFloating*>(o)) return floating;
  return nullptr;
}

void ReaderPageCommands::FloatingBack() {
  TMyyFloating* floating = FloatingOfMenu(window_.PageMenu);
  if (!floating) floating = qobject_cast<TMyyFloating*>(editor_.ActiveControl.data());
  if (!floating || !floating->InnerFrameSet()) return;
  floating->InnerFrameSet()->ShowLastVisited();
  window_.Refocus();
}

// --- the cover, the summary and the frames view ----------------------------------------------

void ReaderPageCommands::CoverPage() {
  editor_.ShowCoverPage();
  window_.Refocus();
}

void ReaderPageCommands::SummaryPage() {
  editor_.ShowSummaryPage();
  window_.Refocus();
}

void ReaderPageCommands::ShowFrames(bool shown) {
  // Button and item are both set, whichever was used, so that they agree; setChecked signals
  // toggled only when the state changes.
  window_.FramesButton->setChecked(shown);
  editor_.SetShowNested(shown);
  window_.FramesItem->setChecked(shown);
  window_.Refocus();
}

// --- the remarks pane ------------------------------------------------------------------------

void ReaderPageCommands::ShowRemarks(bool shown) {
  // The bar's place follows from the pane's geometry, where right() is left plus width minus one:
  // a pane at 0, 200 wide, gives 199, and the bar goes to 200.
  window_.RemarksPane->setVisible(shown);
  window_.RemarksSplitter->setVisible(shown);
  // The bar at the pane's right edge, so that it stays beside the pane.
  window_.RemarksSplitter->move(window_.RemarksPane->geometry().right() + 1, window_.RemarksSplitter->y());
  ShowPageRemark();
}

void ReaderPageCommands::ShowPageRemark() {
  try {
    const int page = editor_.MainPageNumber();
    const QString file = readerRemarksFile(document_);
    window_.RemarksPane->setPlainText(page >= 0 ? readerPageRemark(file, page) : QString());
  } catch (...) {
    absorbFailure("a remarks file that cannot be read leaves the pane empty");
    // Without this the remark of the page shown before could stay beside the new one.
    window_.RemarksPane->clear();
  }
}

// --- zoom --------------------------------------------------------------------------------------

void ReaderPageCommands::ApplyZoom(int tenths) {
  // Values outside the range are drawn to its ends: 3 becomes 5 and 25 becomes 20.
  ReaderZoom = std::clamp(tenths, 5, 20);
  // The page is laid out again in the new size.
  const int page = editor_.MainPageNumber();
  // The number is read beforehand and set back after -1, so that the second call is a change of
  // page although the page is the same.
  editor_.SetMainPageNumber(-1);
  editor_.SetMainPageNumber(page);
}

void ReaderPageCommands::ZoomIn() {
  // At the upper end the page isn't laid out again for nothing; 19 still goes to 20.
  if (ReaderZoom >= 20) return;
  ApplyZoom(ReaderZoom + 1);
}

void ReaderPageCommands::ZoomOut() {
  // The last step down is from 6 to 5; at 5 nothing happens.
  if (ReaderZoom < 6) return;
  ApplyZoom(ReaderZoom - 1);
}
