#pragma once
// The page view: the scroll box that shows one page of a document inside one
// frame of a frame set. It owns what is on screen for that page: the page
// instance (the working copy of the page object), the page's text box, the
// views of the free-placed objects, and lists of the anchor markers, launch
// markers and floating frames the page shows. It decides when the edited
// instance goes back into the document (StorePage, at most once), when it is
// thrown away (DropPage) and when everything on screen is freed (ClearPage).
// It also walks the paragraphs of its box for the frame set's search and
// schedules the background spelling.
//
// The content of the scroll box is the page box, sized to its text: a scroll
// range the box asks for is the size the box must at least have, and the box
// is never smaller than the client area.
//
// Ownership: the page view owns the page instance until StorePage hands it to
// the document; the instance owns its box and the copies of its objects (and
// so the free-placed objects); the views of the markers and floating frames
// register here and unregister before they go. The frame set and the frame
// are reached through FrameSetServices and PageFrame only.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/undo_list.h"
#include "editor/control_registry.h"
#include "editor/frame_set_services.h"
#include "editor/page_frame.h"
#include "editor/paragraph_walker.h"
#include "editor/wheel_scroll.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "editor/widgets/text_box/page_view_host.h"

#include <QByteArray>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QMenu;
class TAEHbox;
class TAEHoggetto;
class TAEHset;
class TAEHsfondo;
class TAEHtesto;
class TQoSpellThread;
struct TParInfoForThread;

// The lines of an object listing: a text and the object it names.
using ObjectListing = std::vector<std::pair<std::string, TAEHoggetto*>>;

class TAEHpage : public QScrollArea, public ObjectViewPage, public UndoChainLink {
  Q_OBJECT
 public:
  // The owner is the frame; the frame then makes the view a child of its
  // inner panel.
  explicit TAEHpage(QWidget* Owner = nullptr);
  ~TAEHpage() override;

  // --- data -------------------------------------------------------------------------------
  // The page's controls (the box first, then every object view).
  ControlRegistry ControlIndex;
  // Set by the first StorePage; later calls do nothing.
  bool StoredOnce = false;
  // The page's own free-placed objects in z-order (the first backmost), one
  // per leading free-object paragraph of the text; borrowed from the instance.
  std::vector<TAEHoggetto*> FreeObjects;
  // Free-placed objects that the header and footer pages put on this page:
  // shown, never written back with the page.
  std::vector<TAEHoggetto*> HeaderFooterObjects;
  std::vector<PageMarkerView*> Anchors;
  std::vector<PageMarkerView*> Launchers;
  // The frame sets of the floating frames shown on the page (each a
  // FrameSetServices); an entry whose frame set is gone reads as none.
  std::vector<QPointer<QObject>> NestedFrameSets;
  // The paragraph walk of the search.
  ParagraphWalk Walk;
  // The current paragraph's index in its box, and the paragraph of the last
  // text handed out by the search.
  int WalkParagraph = 0;
  int FoundParagraph = 0;
  // The box of the current paragraph of the walk.
  QPointer<TAEHbox> WalkBox;
  // The running background spelling task; nullptr when none.
  QPointer<TQoSpellThread> SpellThread;
  // Set when the spelling run of this view has finished.
  bool SpellThreadDone = false;
  // The boxes in which the modal spelling check last selected and last
  // replaced a word.
  QPointer<TAEHbox> SpellSelectBox, SpellReplaceBox;
  // Background spelling starts when this fires: 2000 ms, off at creation.
  QTimer* SpellTimer = nullptr;
  // The recheck flag of the pending start (0 or 1), -1 for none.
  int SpellTimerTag = -1;
  // The frame set's search options, taken when a search starts.
  TQoSearchTypes SearchOptions = 0;
  // Where the next walk starts (paragraph, character).
  int StartParagraph = 0, StartChar = 0, EndParagraph = 0, EndChar = 0;
  // The next text handed out is the first of a walk placed by SetWalkStart.
  bool StartAtPosition = false;
  // A modal spelling check that began inside the page goes round: after the
  // page's end it goes on from the top up to the word it began at (that
  // paragraph of that box, before that character).
  struct SpellRound {
    bool Pending = false;   // the walk from the top is still to come
    bool Going = false;     // the walk from the top is under way
    QPointer<TAEHbox> Box;
    int Paragraph = -1;
    int Character = 0;
  } SpellWrap;
  // The page object while its instance is being built; nullptr otherwise.
  TAEHtesto* LoadingPage = nullptr;
  // The placeholder background; nullptr when none.
  QPointer<TAEHsfondo> Background;
  // The reference of the page object shown; -1 for a new page.
  std::int32_t StoredRef = -1;
  // The document's page object shown; nullptr for a new page and once stored
  // or dropped.
  TAEHtesto* StoredPage = nullptr;
  // The page instance the box edits (for a new page the page object itself).
  TAEHtesto* Instance = nullptr;
  // The page's text box; nullptr while no page is loaded, and once the
  // instance that owns it let it go.
  QPointer<TAEHbox> Box;
  // 3 scrolling, 0 none (the frame record's scrolling byte); 3 at creation.
  std::uint8_t ScrollMode = 3;
  // The instance is a new page that is not yet in the document.
  bool NewPage = false;
  bool FramesOnly = false;
  // Set by the box when its text changes.
  bool Modified = false;
  bool Animated = true;
  bool ReadOnly = false;
  // The frame set that shows the page, set by the frame when it creates the
  // view; nullptr: the frame's.
  FrameSetServices* FrameSetCache = nullptr;
  // The view's index in the frame set's registry of page views; -1: none.
  int RegistryIndex = -1;
  // The frame's popup menu for the page.
  QPointer<QMenu> PopupMenu;

  // --- page lifecycle ---------------------------------------------------------------------
  // Loads a page into the view: an instance of a page of the document, or a
  // new page for nullptr. Returns the page object given, or the new page made.
  // A page that is not in the document is shown through the other overload.
  TAEHtesto* LoadPage(TAEHtesto* Page);
  // Shows a page that is not in the document (a page made on the fly): the
  // view takes it over and shows it itself; it is stored as a new page.
  TAEHtesto* LoadPage(std::unique_ptr<TAEHtesto> Page);
  // Commits the edited instance into the document, once.
  void StorePage();
  // The view has edits of its stored page that it has not committed yet.
  bool HasEditsToStore();
  // Stops spelling and forgets the stored page without committing.
  void DropPage();
  // Frees the box, the views and the instance, and empties the document's
  // undo lists (undo steps find their controls through the page views).
  void ClearPage();
  // Shows the placeholder background of a page before its text is loaded;
  // nullptr shows none.
  void ShowBackground(TAEHoggetto* Page);
  FrameSetServices* GetFrameSet() override;
  // The frame that holds the page (its parent's parent); nullptr when none.
  PageFrame* GetFrame() const;

  // --- modes ------------------------------------------------------------------------------
  // Each does nothing when unchanged and passes the value to the box;
  // SetReadOnly then applies the scroll mode again.
  virtual void SetReadOnly(bool Value);
  virtual void SetAnimated(bool Value);
  // Frames only: no border, no vertical range, read-only.
  void SetShowFramesOnly(bool Value);
  // Read-only: modes 0 and 1 hide both scroll bars, 2 and 3 show them, higher
  // values change nothing. Editable: both are always shown.
  void SetScrollMode(int Mode);
  // The frame's border around the view: none or single.
  void SetBorderSingle(bool Single);

  // --- registration (by the object views) ---------------------------------------------------
  // Each add appends once; each remove deletes when present.
  void AddAnchor(PageMarkerView* Marker) override;
  void RemoveAnchor(PageMarkerView* Marker) override;
  void AddLauncher(PageMarkerView* Marker) override;
  void RemoveLauncher(PageMarkerView* Marker) override;
  void AddNestedFrameSet(QObject* FrameSet);
  void RemoveNestedFrameSet(QObject* FrameSet);
  void AddFreeObject(TAEHoggetto* Object);
  // The object leaves the page's free objects (it was deleted there).
  void RemoveFreeObject(TAEHoggetto* Object) override;
  void AddHeaderFooterObject(TAEHoggetto* Object);
  // Moves the object to the end (front) or the start (back) of FreeObjects,
  // when it is there.
  void BringFreeObjectToFront(TAEHoggetto* Object) override;
  void SendFreeObjectToBack(TAEHoggetto* Object) override;

  // --- queries ----------------------------------------------------------------------------
  // 1 + the highest anchor number among the anchors shown; 0 when none.
  int NextAnchorNumber() const;
  bool HasAnchors() const;
  // Appends a line for every object of the kind embedded in the page's text,
  // in text order: the listing text, preceded by the frame's name and "."
  // when the page sits in a frame of a frame map.
  void CollectObjects(int Kind, ObjectListing* List) const;
  // The first frame of that name inside the floating frames' frame sets.
  PageFrame* FindNestedFrame(const QString& Name);
  void RefreshNestedFrameSets() override;
  // Selects the anchor's marker character and shows it; false when no anchor
  // has the number (an editable view says so).
  bool GotoAnchor(int Number);

  // Scrolls by a wheel event's deltas (wheel_scroll.h); the frame set passes
  // on the wheel events it gets. Errors of the move are swallowed.
  void ScrollByWheel(QPoint angleDelta, QPoint pixelDelta);

  // --- free-placed objects in the text ------------------------------------------------------
  void ReadFreeObjects(QBuffer& Stream, BoxText& Box) override;
  void WriteFreeObjects(QIODevice& Stream) override;
  int FreeObjectOrder(const TAEHoggetto* object) const override;
  void PutFreeObjectBack(TAEHoggetto& object, int order) override;
  // Puts the views of both free-object lists on the box and shows them.
  void ShowFreeObjects();
  // The free-placed pictures of both lists read their pictures again: size
  // and look follow a picture replaced or edited through the album.
  void RefreshFreePictures();
  // Frees the views of both lists and empties them (the objects stay with
  // the instance that holds them).
  void FreeObjectViews();

  // --- background spelling -------------------------------------------------------------------
  // Restarts the 2000 ms timer for a run (recheck: check every paragraph).
  void ScheduleSpelling(bool Recheck) override;
  void RecheckSpelling();
  // Back to idle: the timer off, nothing pending.
  void StopSpelling() override;
  void StopSpellingAndWait();

  // --- search -------------------------------------------------------------------------------
  // A new walk over the box's paragraphs with the frame set's options.
  void BeginSearch();
  // The next search goes on from this place of the box (a box of the page's
  // box or one of its table cells): the first text searched is Start's
  // paragraph, from End's character on.
  void SetWalkStart(BoxText* Box, TextPosition Start, TextPosition End);
  // Searches the walk's paragraphs for the text and selects it in its box;
  // nothing found: an empty selection at the start of the last paragraph
  // searched. The walk is over afterwards.
  bool FindNextText(const QString& Text);
  // Hands the frame set's spell checker the page's texts for a modal check:
  // its OnGetPar walks the box's paragraphs (header and footer too, the cells
  // of tables before the paragraph that holds them), its OnMisspelling
  // selects the word, its OnChangeText replaces it (undoably) and its OnEnd
  // ends the walk. A walk start placed by SetWalkStart afterwards makes the
  // check begin at the word that holds the start and, after the page's end,
  // go on from the top of the page up to that word.
  void PrepareModalSpelling();

  // A click (press and release) on the view: in frames-only mode the frame is
  // selected.
  void Click();

  // --- BoxHost and PageViewHost ---------------------------------------------------------------
  TAEHset* Document() const override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  int ScrollBarWidth() const override;
  int HorzPosition() const override;
  int VertPosition() const override;
  int HorzRange() const override;
  int VertRange() const override;
  void SetHorzPosition(int position) override;
  void SetVertPosition(int position) override;
  void SetHorzRange(int range) override;
  void SetVertRange(int range) override;
  void InvalidateRect(const QRect& rect, bool throughParents) override;
  void SetFrameSetModified(bool modified) override;
  void SetPageModified(bool modified) override { Modified = modified; }
  void SetActiveControl() override;
  void RulerPosChanged() override;
  TAEHoggetto* ViewObjectByIndex(int index) override;
  QScrollArea* ScrollBox() override { return this; }
  int RegisterControl(QObject* control) override { return ControlIndex.Add(control); }
  void UnregisterControl(int index) override { ControlIndex.Remove(index); }
  void PutControlAt(QObject* control, int index) override { ControlIndex.PutAt(control, index); }
  bool AutoEngQuote() const override;
  bool WrapperMode() const override;
  const TextConverters* Converters() const override;
  void StylesAdded() override;
  QObject* ViewOwner() override { return this; }

  // --- ObjectViewPage ------------------------------------------------------------------------
  TAEHtesto* ShownInstance() const override { return Instance; }
  TAEHbox* PageBox() const override;
  bool ShowsAnimated() const override { return Animated; }
  std::unique_ptr<TMyyVisual> MakeFloatingView() override;

  // --- UndoChainLink --------------------------------------------------------------------------
  // A change is being recorded on the page: it is modified.
  int UndoChainIndex() override {
    Modified = true;
    return RegistryIndex;
  }
  QObject* UndoChainEntry(int index) const override { return ControlIndex.Get(index); }
  bool PageReadOnly() const override { return ReadOnly; }
  QObject* InstanceKeeper() override { return this; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void spellTimerFired();
  void startSpelling(bool recheck);
  // The four requests of the spelling task.
  void spellNextText(TQoSpellThread* thread, QString& text, TParInfoForThread& info);
  void spellError(int start, int length, TParInfoForThread& info);
  void spellParagraphDone(TParInfoForThread& info);
  void spellEnded(TQoSpellThread* thread, TParInfoForThread& info);
  // The document's code page (1252 without a document).
  int spellCodePage() const;
  void applyScrollMode();
  void applyRanges();
  void updateErasing();
  void barAction(int action);
  void afterLoad();
  // Frees the views, the box and the instance.
  void releasePage();
  // Notes what the instance of a stored page holds once it is shown.
  void rememberLoadedPage();
  // The instance of a stored page holds what it held when it was shown: its
  // text as the box writes it, its record, and its objects' records.
  bool unchangedSinceLoad();
  // Another page view of the frame set shows the same stored page and has
  // edits of it to commit.
  bool editedInAnotherView();

  // The instance while the view owns it (until the document takes it).
  std::unique_ptr<TAEHtesto> ownedInstance_;
  // Once committed, where the instance went: it is the document's page, and
  // the view looks at it only while the document still holds it there.
  aeh::DocumentPointer committedTo_;
  std::int32_t committedIndex_ = -1;
  // What the instance of a stored page held once shown (known: a stored page
  // was loaded into the box): a page that still holds it is not stored again.
  struct LoadedPage {
    bool known = false;
    QByteArray text;
    ObjectRecord record;
    std::vector<ObjectRecord> objects;
  };
  LoadedPage loaded_;
  // The instance when the view still may use it: its own, or the committed
  // one the document still holds; nullptr otherwise.
  TAEHtesto* liveInstance() const;
  // The box remembered by ReadFreeObjects: the parent of the free objects' views.
  QPointer<QWidget> freeObjectBox_;
  int horzRange_ = 0;
  int vertRange_ = 1024;
  bool pressed_ = false;
  WheelScroll wheel_;
  // A full recheck was asked for (a word added or ignored from now on) and no
  // recheck has walked the whole box since: every start is a recheck until one does.
  bool spellRecheckOwed_ = false;
};
