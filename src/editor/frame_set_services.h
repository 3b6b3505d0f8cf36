#pragma once
// What a control on a page needs of the frame set that shows it, and how it
// finds that frame set. The needs fall into roles, each an interface of its
// own, so that a control names only the roles it uses and a frame set of
// another program (the reader's, a dialog's preview) or of a test answers
// only those it has:
//
//   FrameSetFocus          the control being edited and the focus
//   FrameSetNotifications  what happened on the pages (modified, ruler,
//                          styles, clicks, dropped files, pictures to paste)
//   FrameSetSettings       how the frame set shows and edits its pages, and
//                          the converters its text boxes use
//   FrameSetSpelling       the spell checker behind the frame set
//   FrameSetMenus          the menus a text box pops up
//   FrameSetLinks          links to follow and the frames of the tree
//   FrameSetPages          the document shown and the registry of page views
//
// Each role answers with a default that does nothing. The frame set
// implements them all as FrameSetServices; page views, text boxes and object
// views implement FrameSetProvider, and a control asks the first provider
// among its parents.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class PageFrame;
class QMenu;
class QObject;
class TAEHoggetto;
class TAEHset;
struct TextConverters;

class FrameSetFocus {
 public:
  virtual ~FrameSetFocus() = default;
  // A control starts being edited: it becomes the active control (a text box
  // that was active before loses its selection) and OnEditStart fires.
  virtual void DoEditStart(QObject* control) = 0;
  // A control is deselected or a box deactivated: OnEditStop fires.
  virtual void DoEditStop(QObject* control) = 0;
  // A box took the focus: in read-only mode it becomes the box that keyboard
  // scrolling acts on, and the box that had it before loses its selection.
  virtual void SetLastBox(QObject* box) { (void)box; }
  // The control being edited; nullptr forgets it (without the selection event).
  virtual void SetActiveControl(QObject* control) { (void)control; }
  virtual QObject* ActiveControlObject() const { return nullptr; }
  // The active control takes the focus again.
  virtual void RefocusActiveControl() {}
  // The frame set itself takes the focus (a press in a read-only box).
  virtual void FocusFrameSet() {}
};

class FrameSetNotifications {
 public:
  virtual ~FrameSetNotifications() = default;
  // The active box moved or changed its layout: OnRulerPosChanged fires.
  virtual void DoRulerPosChanged(QObject* object) { (void)object; }
  // The caret of a box moved by typing, which leaves the active control and
  // its selection's controls as they were: OnCaretMove fires.
  virtual void DoCaretMoved(QObject* box) { (void)box; }
  // Something on the pages shown changed since the page was shown.
  virtual bool FrameSetModified() const { return false; }
  virtual void SetFrameSetModified(bool modified) { (void)modified; }
  // Paragraph styles were added to the document: OnAddStyle fires.
  virtual void FrameSetStylesAdded() {}
  // A read-only box was clicked where no link is: the frame set's click.
  virtual void FrameSetClick() {}
  // Files dropped on a text box: the box, or nullptr when the box could not
  // take them (read-only or locked) and they name a document to open.
  virtual void DoDropFile(const QStringList& files, QObject* box) {
    (void)files;
    (void)box;
  }
  // An image object made of the picture on the clipboard by the frame set's
  // owner, for the box to insert; nullptr when none is made.
  virtual std::unique_ptr<TAEHoggetto> ImageFromClip(QObject* box);
};

class FrameSetSettings {
 public:
  virtual ~FrameSetSettings() = default;
  // A disabled frame set follows no link.
  virtual bool FrameSetEnabled() const { return true; }
  virtual bool FrameSetReadOnly() const { return false; }
  // Whether cells without a border show a dotted outline.
  virtual bool ShowBoundaries() const { return true; }
  // Set around the switch to read-only: boxes then drop their spelling marks.
  virtual bool SpellMarksOff() const { return false; }
  // The frame set shows its pages inside a page of another (a floating
  // frame's): it is read-only and no undo step names its page views.
  virtual bool FrameSetNested() const { return false; }
  // The pages shown are stored when they close (SaveOnExit), not dropped.
  virtual bool FrameSetStoresPages() const { return true; }
  // No undo step ever names the frame set's page views: a nested frame set,
  // or a dialog's preview, which never takes the focus and so is never
  // edited. Closing its pages then leaves the document's undo list alone.
  virtual bool FrameSetNamesNoUndoSteps() const { return FrameSetNested(); }
  // Launch markers fire and slides run (read-only previews).
  virtual bool FrameSetActivePreview() const { return false; }
  // Background spelling of the page boxes.
  virtual bool FrameSetAutoSpellCheck() const { return false; }
  // The search options (bit 0 whole word, bit 1 match case).
  virtual std::uint8_t FrameSetSearchOptions() const { return 0; }
  // Typed straight quotes become typographic ones (AutoEngQuote).
  virtual bool FrameSetAutoEngQuote() const { return false; }
  // The frame set edits raw HTML text (Wrapper).
  virtual bool FrameSetWrapper() const { return false; }
  // The converters the boxes of its pages copy and paste plain text and RTF
  // through; nullptr: none.
  virtual const TextConverters* FrameSetConverters() const { return nullptr; }
};

class FrameSetSpelling {
 public:
  virtual ~FrameSetSpelling() = default;
  // The linked spell checker (a TQoSpellChecker of the editor's widgets);
  // nullptr when none.
  virtual QObject* FrameSetSpellChecker() const { return nullptr; }
  // Suggestions for a word, a word to ignore from now on or to add to the
  // user's dictionary, and the spelling dialog at a word of a box.
  virtual QStringList SpellSuggestions(const QString& word) {
    (void)word;
    return {};
  }
  // Suggestions for the marked run of length characters at offset of a
  // paragraph's text, as the spelling dialog offers them for the error found
  // there (a sentence begun in lower case: the word with its capital).
  virtual QStringList SpellSuggestionsAt(const QString& text, int offset, int length) {
    return SpellSuggestions(text.mid(offset, length));
  }
  // The word is right in the user's dictionaries (a mark on it is for its
  // capital or its repetition): adding it would learn nothing.
  virtual bool SpellWordIsRight(const QString& word) {
    (void)word;
    return false;
  }
  virtual void SpellIgnoreWord(const QString& word) { (void)word; }
  virtual void SpellAddWord(const QString& word) { (void)word; }
  virtual void SpellDialogAt(QObject* box, const QString& word) {
    (void)box;
    (void)word;
  }
};

class FrameSetMenus {
 public:
  virtual ~FrameSetMenus() = default;
  // The menus a text box pops up: the menu of a locked control or of header
  // and footer text, of text with a special link, of text with another link,
  // of a misspelled word, and the one offered when a drag with the right
  // button ends ("&Sposta", "&Copia", "&Annulla"). nullptr: none.
  enum class BoxMenu { Inactive, SpecLink, GenLink, Spell, Drag };
  virtual QMenu* FrameSetMenu(BoxMenu menu) const {
    (void)menu;
    return nullptr;
  }
  // The link whose context menu a text box opens (the frame set's current
  // link object); the keeper bounds the life of a page-local link.
  virtual void SetCurrentLink(TAEHoggetto* link, QObject* keeper) {
    (void)link;
    (void)keeper;
  }
};

class FrameSetLinks {
 public:
  virtual ~FrameSetLinks() = default;
  // Posts the link to follow (ACM_DOLINK) to the frame set: the target object
  // and the control that asked. The keeper is the object whose life bounds a
  // target that the document does not hold (the page view of a page-local
  // link); the message is dropped when the target or the source is gone.
  virtual void PostLink(QObject* source, TAEHoggetto* target, QObject* keeper) {
    (void)source;
    (void)target;
    (void)keeper;
  }
  // Selects a frame in frames-only mode.
  virtual void SelectFrame(PageFrame* frame) { (void)frame; }
  // The frame of that name (without regard to case) in this frame set's tree,
  // nested frame sets included; nullptr when none.
  virtual PageFrame* FindFrame(const QString& name) {
    (void)name;
    return nullptr;
  }
};

class FrameSetPages {
 public:
  virtual ~FrameSetPages() = default;
  // The frame set's own object: what its pages are made for (their context)
  // and where its private messages go; nullptr: it takes none.
  virtual QObject* FrameSetObject() { return nullptr; }
  // The document the frame set shows (its LinkedAEHset); nullptr: none.
  virtual TAEHset* FrameSetDocument() const { return nullptr; }
  // The registry of the page views built for the page shown: a page view
  // registers when it loads its page and is given its index there (undo steps
  // find it by that index); it leaves the registry when it goes. -1: the frame
  // set keeps no registry.
  virtual int RegisterPageView(QObject* pageView) {
    (void)pageView;
    return -1;
  }
  virtual void UnregisterPageView(int index) { (void)index; }
};

// Every role, as a frame set offers them. A frame set frees its frames, and
// with them its page views and their controls, before it goes: those talk to
// it while they go.
class FrameSetServices : public FrameSetFocus,
                         public FrameSetNotifications,
                         public FrameSetSettings,
                         public FrameSetSpelling,
                         public FrameSetMenus,
                         public FrameSetLinks,
                         public FrameSetPages {
 public:
  // A link is posted as a private message to the frame set's own object.
  void PostLink(QObject* source, TAEHoggetto* target, QObject* keeper) override;
};

class FrameSetProvider {
 public:
  virtual ~FrameSetProvider() = default;
  // The frame set showing this page or control; nullptr when none does.
  virtual FrameSetServices* GetFrameSet() = 0;
};

// The frame set of the first FrameSetProvider among the object's parents
// (the object itself not included); nullptr when there is none.
FrameSetServices* FrameSetOfParents(const QObject* object);
