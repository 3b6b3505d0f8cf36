/*
 * Keeps the main window's tool bars, menus, ruler and status texts in step with the control being
 * edited. EditStart and SelectionChange sort the control into a SelectionClass; EditStart also
 * sets the bars and menus from a table row, and both then run one refresh routine, which reads the
 * editor's active control and writes its values to the window. The refresh routines share the
 * window's updating flag, so that one reached from within another returns at once. A read-only
 * editor counts as preview, where the place and position texts are left alone.
 */
#include "mainwindow/widgets/selection_feedback.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/page_frame.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/marker_views.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/measure_units.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/style_commands.h"
#include "mainwindow/widgets/tool_windows.h"
#include "platform/code_page.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QWidget>
#include <utility>

namespace {

// Holds the window's updating flag set while a refresh writes the controls.
struct HeldWhileRefreshing {
  // The destructor clears the flag on every way out, early returns included. It writes 0 rather
  // than the earlier value, so this may be made only after a check that the flag is not set;
  // otherwise an inner refresh would end the hold of the outer one.
  explicit HeldWhileRefreshing(quint8& flag) : flag_(flag) { flag_ = 1; }
  ~HeldWhileRefreshing() { flag_ = 0; }
  quint8& flag_;
};

// Unchanged leaves the bar as the previous control set it; Off disables it and any other state
// enables it. A bar the window does not have is skipped.
void applyBarState(TQoToolBar97* bar, BarState state) {
  if (!bar || state == BarState::Unchanged) return;
  bar->SetDisabled(state == BarState::Off);
}

// The page view a text box sits on; nullptr when none.
TAEHpage* pageViewUnder(const TAEHbox* box) { return box ? dynamic_cast<TAEHpage*>(box->PageView()) : nullptr; }

} // namespace

// The order of the tests matters, since qobject_cast also accepts derived classes: a table asked
// first as a TAEHbox would come back as a text box or a cell box. Null and unknown classes both
// give None.
SelectionClass selectionClassOf(QObject* obj) {
  if (!obj) return SelectionClass::None;
  if (qobject_cast<TMyyImage*>(obj)) return SelectionClass::Picture;
  if (qobject_cast<TMyyZona*>(obj)) return SelectionClass::Zone;
  // A table is a text box of its own (its cells are its children).
  if (qobject_cast<TMyyTable*>(obj)) return SelectionClass::Table;
  if (auto* box = qobject_cast<TAEHbox*>(obj))
    return box->OuterBox() ? SelectionClass::TableCellBox : SelectionClass::TextBox;
  if (qobject_cast<TMyyFloating*>(obj)) return SelectionClass::Floating;
  if (auto* view = qobject_cast<TMyyVisual*>(obj)) {
    // A form button is told by the document object it shows, not by the class of its view; a view
    // without an object counts as OtherObject.
    if (view->DocObject && view->DocObject->Kind() == TOggettiHel::bottoneCGI) return SelectionClass::FormButton;
    return SelectionClass::OtherObject;
  }
  return SelectionClass::None;
}

SelectionFeedback::SelectionFeedback(MainServices& services, TAEHset& document, TInsiemeCornici& editor,
                                     SelectionFeedbackWindow window)
    : services_(services), document_(document), editor_(editor), window_(window) {}

QString SelectionFeedback::documentText(const std::string& bytes) const {
  // The code page is asked for at each call, so the texts follow a document whose code page has
  // changed.
  return platform::toUnicode(bytes, aeh::CodePage(document_));
}

// A null control is not turned away as in SelectionChange: it gets the row of
// SelectionClass::None, so the bars and menus are also set when nothing is being edited.
void SelectionFeedback::EditStart(QObject* obj) {
  if (services_.Window->HelpMode()) return;
  services_.Tools->ShowKeywordsOfEditStart(obj);
  const EditStartRow row = editStartRow(selectionClassOf(obj));
  applyBarState(window_.Formato, row.Formato);
  applyBarState(window_.Paragrafi, row.Paragrafi);
  applyBarState(window_.Tabelle, row.Tabelle);
  applyBarState(window_.Immagini, row.Immagini);
  applyBarState(window_.CorniciLibere, row.CorniciLibere);
  // Of the object menus only that of the edited control stays.
  const std::pair<QMenu*, ObjectMenu> objectMenus[] = {{window_.ImageMenu, ObjectMenu::Immagine},
                                                        {window_.ButtonMenu, ObjectMenu::Bottone},
                                                        {window_.TableMenu, ObjectMenu::Tabella},
                                                        {window_.FloatingMenu, ObjectMenu::CorniceLibera},
                                                        {window_.ObjectMenu, ObjectMenu::Oggetto}};
  // The visibility is set on the menu's action, which is its entry in the menu bar; the QMenu's
  // own visibility would open or close the pop-up. A row naming Tabella shows the table menu and
  // hides the other four, and a row naming none of the five hides them all.
  for (const auto& [menu, which] : objectMenus)
    if (menu) menu->menuAction()->setVisible(row.Menu == which);
  applyBarState(window_.Inserimenti, row.Inserimenti);
  // Whether the ruler shows depends on the editor being writable, not on the row, which decides
  // only about its markers.
  window_.Ruler->setVisible(!editor_.ReadOnly);
  window_.Ruler->SetShowControls(row.RulerMarkers);
  window_.FormatMenu->setEnabled(row.TextMenus);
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
  // Needed although the refresh routines run this pass too: a refresh that returned early, because
  // the updating flag was set, has not reached it.
  services_.Window->UpdateCommandStatus();
  if (window_.MenuBar) window_.MenuBar->update();
}

// The pop-up's control is forgotten first, even for a null obj, so that GetCurrentPageView goes
// back to the active control.
void SelectionFeedback::SelectionChange(QObject* obj) {
  *window_.PopupControl = nullptr;
  if (!obj) return;
  // The class of obj only picks the routine. The routine itself reads editor_.ActiveControl, so
  // the values shown are those of the active control, whatever obj was.
  switch (selectionClassOf(obj)) {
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
  services_.Window->UpdateCommandStatus();
}

void SelectionFeedback::FrameSetChanged() { services_.Session->FollowEditor(); }

// Paragraph values go to the style box and the ruler, character values to the font boxes and the
// link button, then come the clipboard state and the status texts. The order counts, because the
// early returns below leave the later steps out.
void SelectionFeedback::RefreshTextControls() {
  if (services_.Window->HelpMode() || *window_.Updating) return;
  HeldWhileRefreshing updating(*window_.Updating);
  TInsiemeCornici& editor = editor_;
  TQoRuler& ruler = *window_.Ruler;
  if (TAEHParaAttributes* para = editor.ActiveParaAttributes()) {
    // This leaves the whole refresh, not just the paragraph part: without a caret position the
    // font boxes, the clipboard state and the status texts keep what they had.
    if (para->NoCaretPosition()) return;
    ShowStyleName(*window_.ParStyle, documentText(para->GetStyleName()));
    const int unit = para->GetUnit();
    // Indents and margins come in the paragraph's own unit and the ruler has another of its own,
    // so each value is converted before it is set.
    auto inRuler = [&](float value) { return ConvertMeasure(unit, ruler.UnitOfMeasure(), value); };
    ruler.SetIndent(inRuler(para->GetFirstIndent()));
    ruler.SetMargLeft(inRuler(para->GetLeftMargin()));
    ruler.SetMargRight(inRuler(para->GetRightMargin()));
  }
  // Null when the active control is not a text box; cut and copy are then refused below and the
  // place text stays as it was.
  auto* box = qobject_cast<TAEHbox*>(editor.ActiveControl.data());
  // The toggles (bold, alignment, lists) follow in the status pass that
  // EnableClipboardCommands runs.
  if (TAEHTextAttributes* text = editor.ActiveSelAttributes()) {
    window_.FontSize->SetValue(text->GetSize());
    window_.FontName->SetFontName(text->GetFontName());
    window_.FontColor->SetColorValue(static_cast<std::uint32_t>(text->GetColor()));
    // The link button's hint names the link at the caret: the short part of
    // the hint (before a "|" of the description) as its tooltip, the long one
    // (after it) in the status bar.
    const TAEHoggetto* link = text->GetLinkTarget();
    const QString hint = link ? QStringLiteral("Collegamento a: ") + documentText(link->Describe())
                              : QStringLiteral("Collegamento");
    window_.LinkButton->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    // If Describe() gives "Intro|First page", the tooltip reads "Collegamento a: Intro" and the
    // status text "First page". The section from 1 runs to the end, so further bars stay in the
    // status text. Without a bar both show the whole hint.
    window_.LinkButton->setStatusTip(hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1) : hint);
    // Equal ends mean a caret with nothing selected, so there is nothing to cut or copy.
    EnableClipboardCommands(box && !(box->GetSelStart() == box->GetSelEnd()));
  } else {
    EnableClipboardCommands(false);
  }
  services_.Session->FollowEditor();
  if (box) {
    // The page of the box (in any frame), then its frame.
    const TAEHpage* view = pageViewUnder(box);
    const TAEHtesto* page = view ? view->Instance : nullptr;
    QString where = QStringLiteral("Testo: \"") + (page ? documentText(page->GetName()) : QString()) + QLatin1Char('"');
    if (inPreview()) {
      // The reader's view has no caret and no page slots to tell: the bar's
      // one text names the page shown.
      if (window_.StatusBar) window_.StatusBar->showMessage(where + QLatin1Char(' '));
      return;
    }
    // A box without a page view is shown as a new page too. Otherwise the total is one less than
    // the slot count: index 3 with 11 slots of kind 0 reads "@3/10".
    if (!view || view->NewPage) where += QStringLiteral(" (nuova pagina)");
    else where += QStringLiteral(" @%1/%2").arg(RefIndex(view->StoredRef)).arg(aeh::KindCount(document_, 0) - 1);
    if (const PageFrame* frame = view ? view->GetFrame() : nullptr) {
      where += frame->IsRootFrame() ? QStringLiteral("; \"") : QStringLiteral("; Cornice: \"");
      where += frame->FrameName() + QLatin1Char('"');
    }
    window_.Place->setText(where);
    showCaretPosition(*box);
  }
}

void SelectionFeedback::showCaretPosition(TAEHbox& box) {
  // Only the start of the selection is shown, with the numbers as they are held: paragraph 2,
  // character 15 gives "2: 15".
  const TextPosition start = box.GetSelStart();
  window_.Position->setText(QString::number(start.paragraph) + QStringLiteral(": ") +
                            QString::number(start.character));
}

bool SelectionFeedback::inPreview() const { return editor_.ReadOnly; }

// The short way for a moving caret: it rewrites the position text alone, without a full refresh. A
// box that is not the active control is ignored, as the text shown belongs to the active one.
void SelectionFeedback::CaretMoved(QObject* box) {
  if (services_.Window->HelpMode() || *window_.Updating || inPreview()) return;
  auto* active = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  if (active && active == box) showCaretPosition(*active);
}

void SelectionFeedback::RefreshImageControls() {
  if (*window_.Updating) return;
  HeldWhileRefreshing updating(*window_.Updating);
  // A zone is measured by its picture.
  QObject* control = editor_.ActiveControl.data();
  // Null for any other control, and possibly for a zone; the place text is then still written,
  // while the position text keeps its earlier value.
  TMyyImage* picture = qobject_cast<TMyyZona*>(control) ? PictureOfZone(control) : qobject_cast<TMyyImage*>(control);
  EnableClipboardCommands(true);
  if (inPreview()) {
    services_.Session->FollowEditor();
    return;
  }
  window_.Place->setText(QStringLiteral("Immagine "));
  if (picture && picture->DocObject) {
    // The instance keeps the picture's own size and whether the shown size
    // was given in percent of it.
    const ObjectRecord& r = std::as_const(*picture->DocObject).Record();
    window_.Position->setText(pictureSizeText(picture->width(), picture->height(), r.i16(rec::instance::Width15),
                                              r.i16(rec::instance::Height17), r.u8(rec::instance::Byte23) != 0));
  }
  services_.Session->FollowEditor();
}

void SelectionFeedback::RefreshFloatingControls() {
  if (*window_.Updating) return;
  HeldWhileRefreshing updating(*window_.Updating);
  EnableClipboardCommands(true);
  if (inPreview()) {
    services_.Session->FollowEditor();
    return;
  }
  QString where = QStringLiteral("Cornice indipendente. ");
  auto* floating = qobject_cast<TMyyFloating*>(editor_.ActiveControl.data());
  if (const TAEHoggetto* object = floating ? floating->DocObject : nullptr) {
    const ObjectRecord& r = std::as_const(*object).Record();
    // Width 50 and height 40 read "50x40", or "50x40 %" when the percent byte is not 0.
    QString size = QString::number(r.i16(rec::field::FloatWidth)) + QLatin1Char('x') +
                   QString::number(r.i16(rec::field::FloatHeight));
    if (r.u8(rec::field::FloatPercent) != 0) size += QStringLiteral(" %");
    window_.Position->setText(size);
    // The stored reference may lead to nothing, to a deleted object or to one of another kind;
    // each of these reads "(undefined)" instead of a misleading name.
    const TAEHoggetto* page = aeh::ObjectByRef(document_, r.i32(rec::field::StatFloatingPage));
    if (!page || page->IsDeleted() || page->Kind() != TOggettiHel::testoHtml)
      where += QStringLiteral("(undefined)");
    else
      where += QStringLiteral("Testo: \"") + documentText(page->GetName()) + QStringLiteral("\" ");
    where += QStringLiteral("; \"") + documentText(object->GetName()) + QStringLiteral("\" ");
  }
  window_.Place->setText(where);
  services_.Session->FollowEditor();
}

void SelectionFeedback::RefreshObjectControls() {
  if (*window_.Updating) return;
  HeldWhileRefreshing updating(*window_.Updating);
  EnableClipboardCommands(true);
  // Unlike the other refresh routines, this one does not call FollowEditor, in preview or outside
  // it.
  if (inPreview()) return;
  // The blank remains for a missing control, a kind without a status text, and a marker panel
  // whose kind keeps its text off markers. It is written all the same, so that the previous
  // control's text does not linger.
  QString text = QStringLiteral(" ");
  if (auto* view = qobject_cast<TMyyVisual*>(editor_.ActiveControl.data()); view && view->DocObject) {
    const StatusText& status = KindInfoOf(view->DocObject->KindByte()).status;
    if (status.text && !(status.notOnMarker && qobject_cast<TMyyBelPanel*>(view)))
      text = QString::fromUtf8(status.text);
  }
  window_.Place->setText(text);
  window_.Position->setText(QStringLiteral(" "));
}

// The refresh routines say whether cut and copy may act on what is selected;
// a cut says no until the next refresh. Undo follows the document's undo
// list. The status pass sets the items.
void SelectionFeedback::EnableClipboardCommands(bool value) {
  // Set before the status pass, which would otherwise work from the earlier answer. The refresh
  // routines call this while they hold the updating flag, so the pass runs with that flag set.
  clipboardHeld_ = !value;
  services_.Window->UpdateCommandStatus();
}

// The control a pop-up belongs to comes before the active one. The result is kept in the window's
// CurrentPageView: with a control of no known class, or a zone without a picture, the view found
// last is returned again, while with no control at all the answer is null and the kept view is not
// touched.
TAEHpage* SelectionFeedback::GetCurrentPageView() {
  QPointer<TAEHpage>& found = *window_.CurrentPageView;
  QObject* popup = window_.PopupControl->data();
  QObject* control = popup ? popup : editor_.ActiveControl.data();
  if (!control) return nullptr;
  if (auto* box = qobject_cast<TAEHbox*>(control)) {
    found = pageViewUnder(box);
  } else if (qobject_cast<TMyyZona*>(control)) {
    // A zone is followed through its picture, whose owner is the page view.
    TMyyImage* picture = PictureOfZone(control);
    if (picture) found = qobject_cast<TAEHpage*>(picture->Owner());
  } else if (auto* view = qobject_cast<TMyyVisual*>(control)) {
    found = qobject_cast<TAEHpage*>(view->Owner());
  }
  return found;
}

TAEHtesto* SelectionFeedback::GetCurrentPage() {
  // A page already set in the window wins over the one behind the control; this method only reads
  // it and does not store what it finds. The answer is null when there is no page view either.
  if (*window_.CurrentPage) return *window_.CurrentPage;
  const TAEHpage* view = GetCurrentPageView();
  return view ? view->Instance : nullptr;
}
