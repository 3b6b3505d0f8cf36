#pragma once
// One object of a document, of any kind. The kind byte selects what the fixed
// record means and which operations apply; the object knows its document, its
// slot, its record and its two data blocks (content and attributes), and makes
// its own view and printable through the factories of object_views.h.
//
// Ownership: a registered object belongs to its document's kind list. An
// unregistered object (new, a copy, a page-local link) belongs to whoever
// holds it, in a std::unique_ptr or a page instance's lists, until it is
// handed to the document (registration takes it over).

#include "document/fixed_bytes.h"
#include "document/loaded_blocks.h"
#include "document/object_kinds.h"
#include "document/object_record.h"
#include "document/object_slabs.h"
#include "document/object_views.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class TAEHset;
class TAEHtesto;
class TAEHpicture;
class QObject;
class QIODevice;
class FileChunks;

class TAEHoggetto {
 public:
  TAEHoggetto();
  virtual ~TAEHoggetto();
  TAEHoggetto(const TAEHoggetto&) = delete;
  TAEHoggetto& operator=(const TAEHoggetto&) = delete;

  // An object has memory of its own, or lies in the slabs of a load
  // (object_slabs.h): `new (slabs) TAEHoggetto`. Any of them is freed by delete.
  static void* operator new(std::size_t size) { return objectslabs::allocate(size); }
  static void* operator new(std::size_t size, ObjectSlabs& slabs) { return slabs.allocate(size); }
  static void operator delete(void* object) noexcept { objectslabs::release(object); }
  static void operator delete(void* object, ObjectSlabs&) noexcept { objectslabs::release(object); }

  // --- identity and slots (document_object.cpp) ------------------------------
  TOggettiHel Kind() const { return kind_; }
  int KindByte() const { return static_cast<int>(kind_); }
  int Index() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  bool Registered() const { return registered_; }
  TAEHset* Document() const { return document_; }
  void SetDocument(TAEHset* document) { document_ = document; }
  ObjectRef LocalRef() const { return localRef_; }
  void SetLocalRef(ObjectRef ref) { localRef_ = ref; }
  TAEHtesto* PageInstance() const { return shown_ ? shown_->pageInstance : nullptr; }
  // What the page instance was made for (the frame set showing it), handed
  // down by NewTesto to the page, the instance and its embedded copies.
  QObject* Context = nullptr;
  // Set on the copies a header or footer page instance makes of its objects.
  bool HeaderFooterCopy = false;
  // The next paint that places the object's view gives it the focus (an
  // object just inserted into a text).
  bool FocusWhenPlaced = false;

  ObjectRef GetRef() const;
  // Inline: a load asks it of every object it makes.
  bool IsDeleted() const {
    const KindInfo& info = KindInfoOf(KindByte());
    switch (info.deleted) {
      case DeletedTest::Never: return false;
      case DeletedTest::SubtypeIs: return Subtype() == info.deletedSubtype;
      case DeletedTest::NameIsDash: return record_.view(info.nameOffset, info.nameCapacity) == "-";
    }
    return false;
  }
  // Sets the kind. A registered object that had a kind leaves its slot first:
  // the result then holds it (the caller owns it now); otherwise it is empty.
  std::unique_ptr<TAEHoggetto> SetKind(TOggettiHel kind);
  // Gives an unregistered object a slot of its document, which takes it over
  // (-1 asks for any slot); returns the object, now registered. An object that
  // cannot be registered (it has no document, or its kind no list) is freed,
  // and the result is nullptr.
  static TAEHoggetto* RegisterInSet(std::unique_ptr<TAEHoggetto> object, int wishedIndex = -1);
  template <class T>
  static T* RegisterInSet(std::unique_ptr<T> object, int wishedIndex = -1) {
    return static_cast<T*>(RegisterInSet(std::unique_ptr<TAEHoggetto>(std::move(object)), wishedIndex));
  }
  // The reference under which a page instance refers to this object: its own
  // for a registered object, its local reference for a page-local one (given
  // by TAEHtesto::AddLocalObject).
  ObjectRef IsContainedIn(TAEHtesto* pageInstance);

  // --- record (document_object.cpp) ------------------------------------------
  // Whoever may write the record may also make the object deleted: the
  // document then looks at its slot again when it next hands out a free one.
  ObjectRecord& Record() {
    recordMayChange();
    return record_;
  }
  const ObjectRecord& Record() const { return record_; }
  int Subtype() const { return record_.u8(4); }
  void SetSubtype(int subtype) {
    recordMayChange();
    record_.setU8(4, static_cast<std::uint8_t>(subtype));
  }

  // --- lifecycle (document_object.cpp) ---------------------------------------
  virtual void Clear();
  void ResetRecord();
  void InitDefaults();
  // Makes this object a copy of the source (kind, blocks, index, record,
  // document). Returns false when the source cannot be read (a page that its
  // password keeps closed).
  virtual bool Assign(const TAEHoggetto& source);

  // --- names (document_object.cpp; Describe in object_describe.cpp) ----------
  std::string GetName() const;
  void SetName(const std::string& name);
  void SetFileName(const std::string& file);
  std::string GetFileName() const;
  bool IsHypertextLink() const;
  std::string Describe() const;
  std::int32_t GetStamp() const;
  void SetStamp(std::int32_t stamp);
  std::int64_t DataSize() const;
  std::string HtmlElementName() const;
  int PlacementCode() const;
  void SetFloating(bool floating);
  bool IsFloatingImage() const;
  int AlignCode() const;
  TAEHoggetto* AuxObject() const;

  // --- data blocks (document_object.cpp) -------------------------------------
  bool HasContent() const { return content_ != nullptr || contentInFile_; }
  bool ContentInFile() const { return contentInFile_; }
  // The memory content; nullptr when there is none in memory.
  QByteArray* MemoryContent() { return content_.get(); }
  const QByteArray* MemoryContent() const { return content_.get(); }
  // The content bytes wherever they are (read from the document file when the
  // block stands there); empty when there is none or it cannot be read.
  QByteArray ContentBytes() const;
  void SetContent(const QByteArray& bytes);
  void DropContent();
  void SetContentInFile(bool inFile) { contentInFile_ = inFile; }
  void EnsureDataStream();
  bool HasAttrBlock() const { return attrBlock_ != nullptr; }
  QByteArray* AttrBlock() { return attrBlock_.get(); }
  const QByteArray* AttrBlock() const { return attrBlock_.get(); }
  void SetAttrBlock(const QByteArray& bytes);
  void DropAttrBlock();
  const QString& ExternalPath() const;
  void SetExternalPath(const QString& path);
  std::int64_t ContentSizeInRecord() const {
    const BlockLocation& loc = KindInfoOf(KindByte()).blocks;
    if (loc.contentSize < 0) return 0;
    if (loc.contentPresent >= 0 && record_.i32(loc.contentPresent) == 0) return 0;
    const std::int64_t size = loc.contentSize16 ? record_.i16(loc.contentSize) : record_.i32(loc.contentSize);
    return size < 0 ? 0 : size;
  }
  // Size and absolute position in the open document file of the two blocks, from
  // the record's block table and the data-area start; {0, -1} when the kind has
  // no such block.
  struct BlockPos { std::int64_t size = 0; std::int64_t position = -1; };
  BlockPos ContentBlockPos() const;
  BlockPos AttrBlockPos() const;
  // A floating picture instance keeps 20 bytes of placement in memory (record
  // offsets 556..575); in files they lead its attribute block.
  void TakeFloatBlock();
  void PutFloatBlock();

  // --- the document file (document_file.cpp) ---------------------------------
  // Reads the object's record (recordSize bytes at recordPos) and its blocks
  // from an open document file whose data area starts at dataStart. A load
  // that read the records of the object's kind before, in one piece, gives
  // them (`records`) and where the object's record lies in them: the record
  // then points there. A load gives the buffers its blocks go to (`blocks`).
  // A block the record places past the end of the file is not read; it sets
  // `cutShort` when given.
  bool ReadFromFile(FileChunks& file, std::int64_t recordPos, int recordSize, std::int64_t dataStart,
                    bool skipContent = false, RecordStore* records = nullptr, std::uint8_t* recordBytes = nullptr,
                    LoadedBlocks* blocks = nullptr, bool* cutShort = nullptr);
  // Writes the blocks to the data stream (positions relative to dataStart) and
  // stores their places in the record; then the saved record bytes. A page is
  // written in the markup it holds: the document brings pages of the first
  // format to the current one before a save counts its slots.
  void WriteBlocks(QIODevice& data, std::int64_t dataStart, QStringList& errors);
  void WriteRecord(QIODevice& records) const;
  bool MarkedForDropping() const { return markedForDropping_; }
  // Brings the object just written to the open document file (whose data area
  // starts at dataStart) to the state a read of its record gives it: its
  // record as saved, its blocks as that file holds them, nothing of a view or
  // a picture shown.
  void TakeWrittenState(FileChunks& file, std::int64_t dataStart);
  // True when TakeWrittenState would leave the object as it is (asked of an
  // object whose blocks were just written, before anything else changed it).
  bool HoldsWrittenState() const;

  // --- attributes and settings (object_attributes.cpp) -----------------------
  bool SetAttribute(const std::string& name, const std::string& value);
  std::string GetAttribute(const std::string& name) const;
  bool FindAttribute(const std::string& name, std::string& value) const;
  std::vector<std::pair<std::string, std::string>> AttributePairs() const;
  QByteArray WriteAttributes() const;
  std::string GetSetting(const std::string& name) const;
  bool SetSetting(const std::string& name, const std::string& value);
  void LoadSettings() const;
  void StoreSettings();

  // --- page instances (page_instance.cpp) ---------------------------------
  // True when the page's text may be read; a page kept closed by its password
  // number (record byte 194 of 1 to 128) tells the user so unless quiet.
  bool CheckPageAccess(bool quiet = false) const;
  // A page instance of this page object: a copy whose embedded objects and
  // links are private copies (nullptr for an object that is no page).
  // AsHeaderFooter is 0 for the page shown, 1 for its header or footer page,
  // made for TopInstance.
  std::unique_ptr<TAEHtesto> NewTesto(int AsHeaderFooter, TAEHtesto* TopInstance, QObject* ContextObject);
  // Stores a page instance into the document at page index Index (-1: a new
  // slot), resolving its markers. True when the document took the instance
  // over (the pointer is then empty); false when nothing was stored (an
  // instance without a document, or of a page its password keeps closed),
  // and the caller keeps it.
  static bool CommitPage(std::unique_ptr<TAEHtesto>& instance, int Index, bool RaiseStamp);
  // The marker of an embedded object in a markup stream ("<$FF" + view index);
  // a table adds its cells (mode 0, or mode 3 with WithCells) or "<@>".
  void WriteMarkup(QIODevice& Stream, int Mode, bool WithCells) const;

  // --- page text (page_text_services.cpp; the upgrade in page_format_upgrade.cpp) ---
  // Converts a page text of format 0 or 1 to the current markup (format 2).
  void UpgradePageFormat();
  // The page text without markup; lower-cased unless Options has bit 1 (2).
  void PlainText(int Options, std::string& Text) const;
  // The first term pair that the page text holds (Term1, else Alt1), or empty.
  void MatchSearch(std::string Term1, std::string Term2, std::string& Found, int Options, std::string Alt2,
                   std::string Alt1);
  // The number of words of the page; paragraphs and characters are added to
  // Lines and Chars.
  int CountWords(int Options, int& Lines, int& Chars);
  void GetPageTitle(std::string& Title) const;
  // Names a page called "Senza titolo" after the start of its text.
  void AutoTitle();
  // Appends a paragraph of links to the previous, next and index pages.
  void AppendNavigationLinks(int IndexPage);
  // Renumbers paragraph style oldStyle to newStyle in the page's markup.
  bool ReplaceParaStyleInPage(int oldStyle, int newStyle);
  // Rewrites the page's references to "Auto import" special links to the pages
  // they name by key.
  void ResolveAutoImportLinks();

  // --- references (object_references.cpp) ------------------------------------
  int UsesRef(ObjectRef ref) const;
  void DropRef(ObjectRef ref);
  // Adds every reference that UsesRef may find or DropRef may drop in the
  // object (and in the objects its page embeds), as those read them: a
  // reference left out is neither used nor dropped here. It may add more.
  void CollectHeldRefs(std::unordered_set<ObjectRef>& refs) const;
  void CollectLinkedRefs(std::vector<ObjectRef>& list) const;
  bool SameAs(const TAEHoggetto& other) const;
  bool SameStyleAttributes(const TAEHoggetto& other) const;

  // --- pictures (object_pictures.cpp) ----------------------------------------
  // A view of a page shows the pictures of its objects through the page
  // (TAEHtesto::PagePicture), which bounds what they take together.
  TAEHpicture* GetPicture();
  TAEHpicture* RolloverPicture();
  // The picture object a picture instance shows while the mouse is over it.
  TAEHoggetto* RolloverObject() const;
  // A picture object: the size its file declares, read without decoding it.
  std::optional<QSize> DeclaredPictureSize();
  void UncachePicture();
  bool PictureIsOpaque();
  QString GetDataFile();
  bool SaveDataToFile(const QString& path) const;
  bool ExportAsBitmap(const QString& file);
  // A picture instance whose picture object no longer has the natural size the
  // instance last took from it (the picture was replaced or edited): both its
  // natural and its shown size become the picture's. True when they changed.
  // Every place that shows or writes the instance applies it first, so that a
  // page not opened since keeps in step with the picture it shows.
  bool FollowPictureSize();
  TAEHpicture* OwnPicture() const { return shown_ ? shown_->ownPicture.get() : nullptr; }
  void SetOwnPicture(std::unique_ptr<TAEHpicture> picture);

  // --- copies and the clipboard (object_copy.cpp) -------------------------
  // The content bytes from wherever the object holds them; with the header,
  // int32 size and int32 0 come first. Returns the content size (0 for a
  // content that cannot be read, which adds its message to errors, or shows
  // it when there is no list).
  std::int64_t WriteContent(QIODevice& stream, bool withHeader, QStringList* errors) const;
  // The whole attribute block; returns its size.
  std::int64_t WriteAttrBlock(QIODevice& stream) const;
  // The object in the copy format, written at the stream's position.
  void SaveToStream(QIODevice& stream) const;
  // Reads one copy from the stream's position into this object. False when
  // the copy is refused or cannot be read whole.
  bool LoadFromStream(QIODevice& stream);
  // The picture clipboard data of a picture or picture instance.
  bool WritePictureClip(QIODevice& stream);
  void CopyToClipboard();
  // This picture takes the record and blocks of the source picture. The second
  // form takes an unregistered source over and frees it.
  bool ReplaceContent(const TAEHoggetto& source);
  bool ReplaceContent(std::unique_ptr<TAEHoggetto> source);

  // --- views (document_object.cpp) -------------------------------------------
  // The object owns the view and the printable it makes (object_views.h); a
  // new one frees the earlier one.
  VisualClass VisualClassOf() const;
  PrintualClass PrintualClassOf() const;
  virtual DocumentObjectView* CreateVisual(QObject* pageView);
  virtual DocumentObjectPrintable* CreatePrintual(QObject* printComponent);
  DocumentObjectView* View() const { return shown_ ? shown_->view.get() : nullptr; }
  DocumentObjectPrintable* Printable() const { return shown_ ? shown_->printable.get() : nullptr; }
  // Frees the view (the paragraph that shows the object does, when it goes),
  // and the printable.
  void FreeView();
  void FreePrintable();
  int ViewLock() const { return viewLock_; }
  void SetViewLock(int lock) { viewLock_ = lock; }
  struct Extent { int width = 0; int height = 0; };
  Extent VisualExtent(int mode) const;
  int VisualIndex() const;
  Extent PrintExtent(int width, int height) const;
  bool CounterpartsMade() const { return counterpartsMade_; }

 protected:
  friend class TAEHset;
  friend class TAEHtesto;

  // The small fields first, beside the public flags above, so that an object
  // (a document holds one for every slot) takes no padding between them.
  TOggettiHel kind_ = TOggettiHel::testoHtmlRtf;
  bool registered_ = false;
  bool contentInFile_ = false;
  bool counterpartsMade_ = false;
  bool markedForDropping_ = false;
  // The document's file was found not to hold this object's data, and the
  // author told so: once, however often the data is asked for again.
  bool missingDataTold_ = false;
  ObjectRef localRef_ = NoRef;
  int index_ = 0;
  int viewLock_ = 0;
  // Which filing into its document's kind lists gave the object its slot (the
  // document counts them): tells an object apart from a later one in the same slot.
  std::uint64_t filing_ = 0;
  TAEHset* document_ = nullptr;
  ObjectRecord record_;
  HeldBlock content_;
  HeldBlock attrBlock_;
  mutable std::unique_ptr<std::vector<std::string>> settings_;
  // What an object has while it is shown, printed or copied (and the few
  // objects that stand for a file outside the document), made when first
  // needed: the objects a load makes (one for every slot of the file) hold
  // none.
  struct ShownState {
    ShownState();
    ~ShownState();
    std::unique_ptr<DocumentObjectView> view;
    std::unique_ptr<DocumentObjectPrintable> printable;
    std::unique_ptr<TAEHpicture> ownPicture;
    QString externalPath;
    // The page instance a page-local object belongs to.
    TAEHtesto* pageInstance = nullptr;
  };
  std::unique_ptr<ShownState> shown_;
  ShownState& shown();

  // Tells the document that the record of this registered object is about to
  // change, so that it may become deleted and its slot free.
  void recordMayChange();
  // Takes over a view or printable just made, bound to this object.
  void adoptView(std::unique_ptr<DocumentObjectView> view);
  void adoptPrintable(std::unique_ptr<DocumentObjectPrintable> printable);
  // The factories of the object's document; nullptr without a document.
  const ObjectViewFactories* viewFactories() const;

 private:
  friend class DocumentObjectView;
  friend class DocumentObjectPrintable;
  // A view or printable that its page view or print component freed first
  // tells its object here; the object lets go of it without freeing it.
  void ForgetView(const DocumentObjectView* view);
  void ForgetPrintable(const DocumentObjectPrintable* printable);

  // Brings a record read from a file to the current layout (older: it is
  // shorter than the kind's current record).
  void upgradeRecord(bool older);

  // False for a page whose password keeps it closed to this program; true for
  // every other object.
  bool pageReadable() const;
};

// Counter of the titles given to reset pages ("Senza titolo " + n).
int NextUntitledPageNumber();

// The fixed text of a placeholder of subtype 21 to 26 ("Riferimento a
// immagine:" ...), in the documents' code page; empty for any other subtype.
std::string PlaceholderText(int subtype);
