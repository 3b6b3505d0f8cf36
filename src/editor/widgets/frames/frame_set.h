#pragma once
// The frame set: the editor and viewer of a document's pages. It shows one
// page of a linked document (the main page), either in a single frame or
// split into the frames of the page's frame map, every page of those frames
// in a page view. It keeps the control being edited (the active control),
// follows links, keeps the back history, runs slide shows, and offers the
// search and editing commands of the program on the active control.
//
// A frame set never owns its document. The main window's editor is editable,
// stores its pages when it leaves them and leaves links to its owner; the
// dialogs' previews are read-only and follow links themselves ("jumping").
//
// Deferred work goes through private messages posted to the frame set: a link
// to follow (ACM_DOLINK), another focusing attempt (ACM_REFOCUS), a page to
// show again (ACM_RELOADPAGE). Its timers come from a FrameSetClock.
//
// Errors: an unexpected error while changing page sets the error latch: no
// page change happens after it, until the frame set is linked to a document
// again (SetLinkedAEHset), which starts afresh. Errors of link handling,
// focusing and scrolling go no further than the frame set.

#include "document/document_access.h"
#include "document/document_frame_set.h"
#include "document/object_kinds.h"
#include "document/undo_list.h"
#include "editor/frame_set_clock.h"
#include "editor/frame_set_rules.h"
#include "editor/frame_set_services.h"
#include "editor/paragraph_walker.h"
#include "editor/private_messages.h"
#include "editor/text_converter.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/object_views/view_hosts.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QMenu;
class TAEHbox;
class TAEHset;
class TAEHtesto;
class TAEHTextAttributes;
class TAEHParaAttributes;
class TQoSpellChecker;

// Events: Sender is the frame set unless said.
using TAEHObjEvent = std::function<void(QObject* Sender, QObject* Obj)>;
// The handler returns the image object made from the clipboard's picture:
// one made for the purpose and in no document is handed over; an object of
// the document is copied.
using TImageClipEvent = std::function<void(QObject* Sender, QObject* Obj, TAEHoggetto*& AOgg)>;
using TILinkEvent = std::function<void(QObject* Sender, QObject* Obj, TAEHoggetto* AOgg)>;
using TIGetHintEvent = std::function<void(QObject* Sender, TAEHoggetto* AOgg, QString& strHint)>;
using TDropFileEvent = std::function<void(QObject* Sender, const QStringList& AfileList, QObject* caller)>;

class TAEHCustomFrameSet : public TAEHFramePanel,
                           public ObjectViewFrameSet,
                           public DocumentFrameSet,
                           public UndoChainLink {
  Q_OBJECT
 public:
  // The clock gives the slide timer and the video refresh timer; none: the
  // program's (QTimer).
  explicit TAEHCustomFrameSet(QWidget* parent = nullptr, FrameSetClock* clock = nullptr);
  ~TAEHCustomFrameSet() override;

  // --- state ---------------------------------------------------------------------------
  // The page views built for the page shown, in the order they loaded; made
  // anew for every page shown.
  std::vector<QPointer<TAEHpage>> PageViewRegistry;
  bool IsShowingTmpFrameSet = false;
  // Record the back history even without AutoJump (the presentation player).
  bool RecordHistory = false;
  // Set by the presentation player while it is paused: the slide timer runs on
  // without changing page. Each frame set its own: a preview's slides run on
  // while the player pauses its own.
  bool SlidesPaused = false;
  // The source control of the last link this frame set followed (a link of
  // another frame set, a dialog's preview, never takes its place).
  QPointer<QObject> LastLinkSource;
  // In read-only mode the box that had the focus last (keyboard scrolling).
  QPointer<QWidget> LastBox;
  // The page control being edited (a text box or an object view).
  QPointer<QWidget> ActiveControl;
  // Something on the pages shown changed since the page was shown.
  bool Modified = false;
  PageHistory History;
  bool InPageChanged = false;
  // The page shown was built from its frame map.
  bool BuiltWithFrameMap = true;
  // A page change is in progress.
  bool Building = false;
  bool SavedReadOnly = false;
  bool SavedSaveOnExit = false;
  int SavedMainPage = -1;
  // The frame selected in frames-only mode.
  QPointer<TAEHFrame> SelectedFrame;
  // A back step is showing a page (no history entry).
  bool GoingBack = false;
  // Milliseconds per unit of a page's slide delay.
  int SlideUnit = 1000;
  // Never give the focus to the active control (dialog previews).
  bool NoFocus = false;
  // An extra name under which FindFrame finds the root frame.
  QString OwnFrameName;
  // An unexpected error happened while changing page: no page change happens
  // until a document is linked again.
  bool PageErrorLatch = false;
  // Set while the link posted by the slide timer is handled.
  bool SlideLink = false;
  // The frame set is the inner frame set of a floating frame, which shows
  // it inside a page of the frame set around it; FloatingObject is that
  // frame's object (its margins, colour, scrolling and name). Such a frame
  // set lives and dies with the page around it: it is not registered with
  // the document, whose frame sets it would otherwise outlive in their lists.
  bool NestedInFloating = false;
  TAEHoggetto* FloatingObject = nullptr;
  // The menu a text box offers when a drag with the right button ends:
  // "&Sposta", "&Copia", "-", "&Annulla".
  QMenu* DragPopup;
  // The link a text box opened the special-link or generic-link menu on;
  // nullptr when none, or when it is gone.
  TAEHoggetto* CurrentLinkObject() const;

  // --- properties -------------------------------------------------------------------------
  TAEHset* LinkedAEHset() const;
  void SetLinkedAEHset(TAEHset* Value);
  void SetReadOnly(bool Value) override;
  bool ShowNested() const { return showNested_; }
  void SetShowNested(bool Value);
  bool SaveOnExit() const { return saveOnExit_; }
  virtual void SetSaveOnExit(bool Value);
  void SetShowBoundaries(bool Value);
  int MainPageNumber() const override { return mainPageNumber_; }
  virtual void SetMainPageNumber(int Page) override;
  bool AutoJump() const override { return autoJump_; }
  void SetAutoJump(bool Value);
  bool ActivePreview = false;
  bool AnchorPreview = false;
  TQoSearchTypes SearchOptions = 0;
  bool AutoSpellCheck = false;
  bool AutoEngQuote = false;
  // The frame set edits raw HTML text: pictures and zones are not cut, copied
  // or pasted, and OnImageFromClip never fires.
  bool Wrapper = false;
  // The converters the text boxes of its pages copy and paste plain text and
  // RTF through, given by the program that shows the frame set; none: the
  // boxes convert nothing (plain text then goes one line a paragraph).
  TextConverters Converters;
  void SetBarWidth(int Value) override;
  void SetBarMode(int Mode) override;
  QString HintMoveToCreate() const { return hintMoveToCreate_; }
  void SetHintMoveToCreate(const QString& Value);
  bool TmpFrameSetMode() const { return tmpFrameSetMode_; }
  void SetTmpFrameSetMode(bool Value);
  virtual void SetIsShowingTmpFrameSet(bool Value);
  bool SpellMarksOff() const override { return spellMarksOff_; }
  void SetSpellMarksOff(bool Value) { spellMarksOff_ = Value; }

  // The popup menus are ObjectViewFrameSet's (Popup...).

  // --- events ----------------------------------------------------------------------------
  TAEHObjEvent OnSelectionChange, OnEditStart, OnEditStop, OnRulerPosChanged, OnProperties;
  // The caret moved by typing in the active box (the position shown follows).
  TAEHObjEvent OnCaretMove;
  TImageClipEvent OnImageFromClip;
  TILinkEvent OnDoLink;
  TIGetHintEvent OnGetHint;
  // Sender: the frame selected.
  TNotifyEvent OnClickFrame;
  TNotifyEvent OnPageChanged;
  // Sender: the frame whose bars were dragged or that was split.
  TNotifyEvent OnFrameSetChanged;
  TDropFileEvent OnDropFile;
  TNotifyEvent OnAddStyle;
  // A read-only text box was clicked where no link is.
  TNotifyEvent OnClick;
  // Before every page change (the main window's hook).
  TNotifyEvent BeforePageChange;

  // --- the document and the page shown ---------------------------------------------------
  int ShowCoverPage();
  int ShowSummaryPage();
  void ClosePage() override;
  // The mappaFrame object of the page shown; nullptr when none.
  TAEHoggetto* FrameMapObject() const;
  // The index of the frame set in its document's registry of frame sets; -1
  // when not registered.
  int DocumentRegistryIndex() const;

  // --- frame maps -------------------------------------------------------------------------
  // Every frame is a handful of widgets with a page view: a map read from a
  // file or a document is not shown with more frames than this.
  static constexpr int MaxFramesShown = 1000;
  bool HasFrameMap() const;
  // The frame-map stream of the tree shown (nothing for a page without
  // frames); Mode as TAEHFrame::RecordsTree.
  void SaveFrameMap(QIODevice& Stream, int Mode);
  // Replaces the tree by the one in the stream; every leaf gets a new empty
  // page (keeping its page reference unless DropPageRefs).
  void LoadFrameMap(QIODevice& Stream, bool DropPageRefs);
  // A new, unregistered mappaFrame object holding the tree's records; nullptr
  // when the page shown has no frames.
  std::unique_ptr<TAEHoggetto> NewFrameMapObject();
  void ReplaceFramePage(std::int32_t Old, std::int32_t New);
  // A new page is titled after the document's untitled pages, and the new
  // pages of frames made together (a layout loaded or built) would all take
  // one title: the new page of View takes the number after those the other
  // new pages shown here carry when its own is among them.
  void NumberNewPageApart(TAEHpage* View);

  // --- active control and focus ------------------------------------------------------------
  void SetActiveControl(QObject* Control) override;
  void DoEditStart(QObject* Control) override;
  void DoEditStop(QObject* Control) override;
  void SetLastBox(QObject* Box) override;
  void DefocusActiveControl();
  void RefocusActiveControl() override;
  // Makes now the focusing attempts that wait for the messages pending (a
  // page just shown gives its box the focus that way), so that a control
  // given the focus next keeps it.
  void SettleRefocus();
  // The text box to act on; nullptr when none.
  TAEHbox* CurrentBox() const;
  // The attribute objects of the active control when it is a text box;
  // nullptr otherwise and while a page change is in progress.
  TAEHTextAttributes* ActiveSelAttributes() const;
  TAEHParaAttributes* ActiveParaAttributes() const;
  // The box of the main page; nullptr when none.
  TAEHbox* MainPageBox() const;
  QWidget* FormActiveControl() const;
  // Every page view of the tree.
  QList<TAEHpage*> PageViews() const;
  using TAEHFramePanel::PageViews;
  void CollectObjects(int Kind, std::vector<std::pair<std::string, TAEHoggetto*>>& List) const;
  void SaveCaretPath(TPosList& List) const;
  void RestoreCaretPath(TPosList& List);
  // Closes the page shown, which stores its edits in the document, and shows
  // it again with the caret and the selection where they were (KeptCaret).
  void ShowPageAgain();

  // --- editing commands on the active control --------------------------------------------------
  // True when the active control (after a refocus) is a text box, which then
  // selects its whole text (clears its selection).
  bool SelectAll();
  bool ClearSelection();
  // The page box of the current box's page view takes the focus with its
  // caret at the start of its editable text.
  void CaretToPageStart();
  // The clipboard commands on the active control: a text box cuts, copies or
  // pastes its text (cutting and pasting mark the pages modified).
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();

  // --- links and frames ---------------------------------------------------------------------
  void PostLink(QObject* Source, TAEHoggetto* Target) override;
  using FrameSetServices::PostLink;
  void PostLinkToRef(ObjectRef Reference);
  TAEHFrame* FindFrame(const QString& Name) override;
  bool SelectFrameByName(const QString& Name);
  // The frame's Inner panel takes the button-shadow colour, the frame
  // selected before gets the button-face colour back; OnClickFrame fires.
  void SelectFrame(PageFrame* Frame) override;
  bool OpenInFrame(TAEHFrame* Frame, TAEHoggetto* Object, int Anchor, int Mode);
  bool OpenInPageFrame(TAEHpage* PageView, TAEHoggetto* Object, int Anchor, int Mode);
  bool OpenInNamedFrame(const QString& Name, TAEHoggetto* Object, int Anchor, int Mode);
  void GotoAnchor(int Number);
  int ShowLastVisited();
  int GoBack();

  // --- printing and the page's text ---------------------------------------------------------
  // Prints a page as the program prints: the printing lives above the editor,
  // which the program gives here at start-up. Nothing prints while none is
  // given. It is handed the document's page object of the page a box shows
  // (the printout makes its own instance of it; the shown instance belongs
  // to its views), or the shown instance of a page that is not in the
  // document.
  static std::function<void(TAEHoggetto* Page)> PagePrinter;
  // In read-only mode prints the page shown, or the page of Source (a text
  // box or an object view on a page).
  void PrintShownPage(QObject* Source);
  // In read-only mode writes the plain text of the page of the last link's
  // source (else of the page shown) to Stream.
  void WritePageText(QIODevice& Stream);
  // The page box to print or write: that of Source's page view, else the
  // current box; nullptr when none.
  TAEHbox* BoxToPrint(QObject* Source) const;
  // The page the box shows, as PagePrinter takes it; nullptr when none.
  TAEHoggetto* PageToPrint(TAEHbox* Box) const;

  // --- spelling ---------------------------------------------------------------------------------
  // The spell checker the frame set uses; the frame set forgets it when it goes.
  QPointer<TQoSpellChecker> LinkedSpellChecker;
  // With a linked checker whose engine is open: the current box's page view
  // checks all its paragraphs again in the background.
  void RecheckSpelling();
  // Every page view shown checks the paragraphs it has not checked yet in
  // the background (a checker that has just opened has checked none).
  void SpellShownPages();
  // The modal check of the current box from its caret.
  void SpellCheckFromCaret();
  // The modal check of every page of the document, one page after the other,
  // until the user closes the dialog.
  void SpellCheckAllPages();

  // --- search ----------------------------------------------------------------------------------
  bool FindText(const QString& Text);
  bool FindTextInMainPage(const QString& Text);
  bool FindNext(const QString& Text);
  // The text box the last search selected its occurrence in (a table's cell
  // box when it lay in a cell); nullptr when the last search found nothing.
  TAEHbox* SearchBox() const;

  // --- slides and video --------------------------------------------------------------------------
  void SlideTick();
  FrameSetTimer& SlideTimer() { return *slideTimer_; }
  // The ObjectRef of the page the slide timer shows next.
  ObjectRef NextSlide = NoRef;
  void ScheduleVideoRefresh();
  void VideoRefresh();
  // The video refresh timer; nullptr until first used.
  FrameSetTimer* VideoTimer() const { return videoTimer_.get(); }

  // --- event helpers -------------------------------------------------------------------------------
  void DoRulerPosChanged(QObject* Obj) override;
  void DoCaretMoved(QObject* Box) override;
  void DoAddStyle();
  void DoProperties(QObject* Object) override;
  void DoDropFile(const QStringList& List, QObject* Box) override;
  void DoImageFromClip(QObject* Control, TAEHoggetto*& Object) override;
  QString GetHint(TAEHoggetto* Object);
  QString ControlHint(QObject* Control, TAEHoggetto* Object) override;

  // --- ObjectViewFrameSet ------------------------------------------------------------------------------
  bool PreviewsAnchors() const override { return AnchorPreview; }
  bool ShowingTmpFrameSet() const override { return IsShowingTmpFrameSet; }

  // --- FrameSetServices ------------------------------------------------------------------------------
  QObject* FrameSetObject() override { return this; }
  bool FrameSetEnabled() const override { return isEnabled(); }
  bool FrameSetReadOnly() const override { return ReadOnly; }
  bool ShowBoundaries() const override { return showBoundaries_; }
  bool FrameSetNested() const override { return NestedInFloating; }
  bool FrameSetStoresPages() const override { return saveOnExit_; }
  bool FrameSetNamesNoUndoSteps() const override { return NestedInFloating || NoFocus; }
  TAEHset* FrameSetDocument() const override;
  int RegisterPageView(QObject* PageView) override;
  void UnregisterPageView(int Index) override;
  bool FrameSetModified() const override { return Modified; }
  void SetFrameSetModified(bool Value) override { Modified = Value; }
  bool FrameSetActivePreview() const override { return ActivePreview; }
  bool FrameSetAutoSpellCheck() const override { return AutoSpellCheck; }
  QObject* FrameSetSpellChecker() const override;
  QStringList SpellSuggestions(const QString& Word) override;
  QStringList SpellSuggestionsAt(const QString& Text, int Offset, int Length) override;
  bool SpellWordIsRight(const QString& Word) override;
  void SpellIgnoreWord(const QString& Word) override;
  void SpellAddWord(const QString& Word) override;
  void SpellDialogAt(QObject* Box, const QString& Word) override;
  TQoSearchTypes FrameSetSearchOptions() const override { return SearchOptions; }
  bool FrameSetAutoEngQuote() const override { return AutoEngQuote; }
  QObject* ActiveControlObject() const override { return ActiveControl.data(); }
  bool FrameSetWrapper() const override { return Wrapper; }
  const TextConverters* FrameSetConverters() const override { return &Converters; }
  void FrameSetStylesAdded() override { DoAddStyle(); }
  QMenu* FrameSetMenu(BoxMenu Menu) const override;
  void SetCurrentLink(TAEHoggetto* Link, QObject* Keeper) override;
  void FrameSetClick() override;
  void FocusFrameSet() override;
  std::unique_ptr<TAEHoggetto> ImageFromClip(QObject* Box) override;

  // --- DocumentFrameSet and UndoChainLink ------------------------------------------------------
  void ReformatPages() override { TAEHFramePanel::ReformatPages(); }
  int UndoChainIndex() override { return DocumentRegistryIndex(); }
  bool EndsUndoChain() const override { return true; }
  TAEHset* UndoChainDocument() const override;
  QObject* UndoChainEntry(int index) const override;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  friend class TAEHFrame;
  // Tab while the frame set holds the focus for the read-only box pressed:
  // the focus goes on from the box, to its page's first form field.
  bool TabFromPressedBox(const QKeyEvent& Key);
  bool BuildFrames(int Page);
  // The page to show when Page is asked for: a deleted page is none.
  int ShowablePage(int Page) const;
  TAEHFrame* NewRootFrame();
  void BuildSingleFrame(TAEHoggetto* PageObject);
  bool BuildFromFrameMap(TAEHoggetto* FrameMap);
  // Keeps the tree shown as the page's frame map; returns the map's index for
  // the page record (-1: none).
  std::int32_t KeepFrameMapWithPage();
  void StartSlideTimer(TAEHoggetto* PageObject);
  void RefocusAttempt(int Attempt);
  void FollowLink(TAEHoggetto* Target, QObject* Source);
  TAEHbox* SourceBoxOf(QObject* Source) const;
  bool ShowInFrame(TAEHFrame* Frame, TAEHoggetto* Object, int Anchor, int Mode);
  TAEHpage* PageViewOf(QWidget* control) const;
  bool SearchIn(TAEHbox* Box, const QString& Text, bool afterSelection);
  // The linked checker when its engine is open; nullptr otherwise.
  TQoSpellChecker* openSpellChecker() const;
  void spellCheckBoxFrom(TAEHbox* Box, TextPosition At);
  // A word is right from now on (added to the user's words or ignored): every
  // page view shown checks all its paragraphs again, each frame's as well.
  void recheckShownPages();
  void ScrollPageView(TAEHpage* view, int dx, int dy);
  void ReplaceRootFrame(TAEHFrame* root);

  aeh::DocumentPointer linked_;
  bool showNested_ = true;
  bool saveOnExit_ = false;
  bool showBoundaries_ = true;
  int mainPageNumber_ = -2;
  bool autoJump_ = true;
  bool tmpFrameSetMode_ = false;
  bool spellMarksOff_ = false;
  QString hintMoveToCreate_;
  // The mappaFrame object of the page shown (its reference).
  ObjectRef frameMapRef_ = NoRef;
  QPointer<QWidget> parentFormCache_;
  // A refocus asked for while the frame set was disabled (a link being
  // followed): it is made once the frame set is enabled again.
  bool refocusWhenEnabled_ = false;
  MessageParam currentLink_;
  FrameSetClock* clock_;
  std::unique_ptr<FrameSetTimer> slideTimer_;
  std::unique_ptr<FrameSetTimer> videoTimer_;
  int registryIndex_ = -1;
  // Where the last search selected, and the active control it left: a
  // further search goes on from that box while the author has not moved on
  // (the found box takes the focus only when its window is active).
  QPointer<TAEHbox> searchBox_;
  QPointer<QWidget> activeAtSearch_;
};

// The frame set with its properties and events published; the main window's
// editor and the dialogs' previews.
class TInsiemeCornici : public TAEHCustomFrameSet {
  Q_OBJECT
 public:
  using TAEHCustomFrameSet::TAEHCustomFrameSet;
};

class TAEHframeSet : public TInsiemeCornici {
  Q_OBJECT
 public:
  using TInsiemeCornici::TInsiemeCornici;
};

// The caret of the page shown, kept while a command puts the page away and
// shows it again (to store its edits, to export it, while a dialog writes
// the document's pages): at the end the caret and the selection go back
// where they were, as they do after a save, not to the page's start. Only
// when the editor shows the same page again.
class KeptCaret {
 public:
  explicit KeptCaret(TAEHCustomFrameSet& editor);
  ~KeptCaret();
  KeptCaret(const KeptCaret&) = delete;
  KeptCaret& operator=(const KeptCaret&) = delete;

 private:
  TAEHCustomFrameSet& editor_;
  int page_;
  TPosList path_;
};
