#pragma once
// The open document: one hypertext (*.aeh) or one prototype library (*.cus).
// It holds the 27 kind lists, the header, the settings, a picture cache and a
// private temporary folder; views register with it and never own it. Other
// code makes, loads, saves and asks a document through document_access.h,
// which does not change with this declaration.

#include "document/document_access.h"
#include "document/document_frame_set.h"
#include "document/document_object.h"
#include "document/fixed_bytes.h"
#include "document/name_set.h"
#include "document/object_kinds.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "foundation/file_copy.h"
#include "platform/file_stamp.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QFile;

class TAEHset : public QObject {
  Q_OBJECT
 public:
  explicit TAEHset(QObject* owner = nullptr);
  ~TAEHset() override;

  // --- lifecycle (document_container.cpp) ------------------------------------
  void Clear();
  void New();
  std::function<void(TAEHset*)> OnBeforeNew;
  std::function<void(TAEHset*)> OnAfterNew;
  // Called before a registered object is changed as a whole, with the undo
  // caption of the change; the undo list records the step here.
  std::function<void(TAEHoggetto*, const QString& caption)> OnBeforeObjectChange;
  // Told when the document begins (true) and ends (false) a long piece of
  // work: a load, the commit of a very large page. The program shows that it
  // is busy. The document itself never sets the cursor nor runs the event
  // loop: a timer, a paint or a second command must not run against a
  // half-done load or a half-committed page.
  std::function<void(bool busy)> OnBusy;
  // Keeps the document busy while it lives (document_access.h).
  using BusyScope = aeh::BusyScope;

  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  const QString& AEHFileName() const { return fileName_; }
  void SetAEHFileNameField(const QString& name) { fileName_ = name; }
  // The file read last places blocks past its end: it was cut short (a copy
  // or a download that stopped), and the objects of those blocks were read
  // without them.
  bool FileCutShort() const { return cutShort_; }
  int Version() const { return header_.i16(hdr::Version); }
  int MaxCacheImg = 20;
  // Decoded pictures take memory by their size, not their number: the cached
  // pictures together stay within MaxCacheBytes (the oldest go first), and
  // the pictures one page shows within MaxPageImageBytes (those past it show
  // as placeholders). A picture larger than either is never decoded; a page
  // can show the largest picture a decoder reads (256 MB), and the cache the
  // pictures of two such pages.
  std::int64_t MaxCacheBytes = std::int64_t{512} << 20;
  std::int64_t MaxPageImageBytes = std::int64_t{256} << 20;
  // The most a single picture of this document may take decoded.
  std::int64_t PictureByteLimit() const;
  int UndoDeep() const { return undoDeep_; }
  // Stored and passed to the undo list (which ignores depths below 2).
  void SetUndoDeep(int depth);
  // The undo and redo steps of the document; emptied by every clear.
  TAEHundoList& UndoList() { return *undoList_; }
  bool Backups = true;
  // Whether a save names the document after the file it writes: an untitled
  // document takes its title from the file's name, and a document without an
  // export prefix its prefix. Off for a copy whose name the author did not
  // choose (the emergency copy), which leaves both for the save that names it.
  bool NamedBySave = true;
  // The largest data area a save writes; a save that would pass it is refused
  // and leaves the previous file as it was. Tests lower it to reach the limit
  // without writing gigabytes; a value above MaxDataAreaBytes counts as that.
  std::int64_t DataAreaLimit = MaxDataAreaBytes;
  bool InstanceNames = true;
  TAEHset* WrapperSet = nullptr;
  QStringList ErrorList;

  AEHHeader& Header() { return header_; }
  // Forgets what was read of the header and the settings object (the
  // character set, the font's, the export prefix, the margin), once they
  // were put back as a whole.
  void ForgetOptionCaches() { resetCaches(); }
  const AEHHeader& Header() const { return header_; }
  std::int32_t SaveCounter() const { return header_.i32(hdr::SaveCounter); }

  // --- the document file (document_file.cpp) ---------------------------------
  // Setting the file name loads it (OnBeforeNew fires first).
  void SetAEHFileName(const QString& name);
  bool LoadFromFile(const QString& fileName);
  // Writes the document (version 2); mode 0 closes the frame sets' pages for
  // the time of the save, mode 1 writes a copy and keeps the open document.
  // False when the save left messages in ErrorList; the previous file is then
  // exactly as it was.
  //
  // A save that is not a copy goes on from the file it wrote as a load of it
  // would: the frame sets close their pages, the undo steps and the cached
  // pictures go, and every object is what a read of the file makes of it. The
  // objects themselves mostly stay (each brought to that state: its record as
  // saved, its blocks as the file holds them, no view, printable or picture of
  // its own), but a save that must read the file again (a version-1 file, a
  // document without styles, a page a frame set still shows) makes new ones:
  // hold ObjectRefs, never object pointers, across a save, and resolve them
  // again after it. Frame sets re-show their pages: in mode 0 each registered
  // frame set is told to show no page before the save (storing its edited
  // page) and to show its remembered page again afterwards.
  bool SaveToFile(const QString& fileName, int version = 2, int mode = 2);
  bool HasOpenFile() const;
  // True when the target is the document's file and that file changed on
  // disk since the document read or wrote it (another program saved over it,
  // or rewrote it in place). A file that is gone has nothing to lose.
  bool FileChangedOnDisk(const QString& target) const;

  // --- kind lists and slots (document_container.cpp) -------------------------
  int KindCount(int kind) const;
  int LiveCount(int kind) const;
  TAEHoggetto* ObjectAt(int kind, int index) const;
  TAEHoggetto* ObjectByRef(ObjectRef ref) const;
  // Finds a slot for an unregistered object and takes it over; returns the
  // index. An object that cannot be filed (a kind without a list) is freed,
  // and the result is -1.
  int AllocSlot(int kind, int wishedIndex, std::unique_ptr<TAEHoggetto> object);
  // Empties the object's slot and hands the object back to the caller;
  // nullptr when it holds no slot of this document.
  [[nodiscard]] std::unique_ptr<TAEHoggetto> FreeSlot(TAEHoggetto& object);
  // Told by an object in slot `index` of a kind list that it may have become
  // deleted (its record is about to change), so that its slot counts as free
  // again for AllocSlot.
  void slotMayBeFree(int kind, int index);
  // Version-1 remap: old reference (kind 2 or 6) -> new reference; the first
  // given for an old reference holds, and references of other kinds are not kept.
  void AddRemap(ObjectRef oldRef, ObjectRef newRef);
  void ClearRemap();

  // --- header and settings (document_container.cpp) --------------------------
  int MainPageIndex() const { return header_.i32(hdr::MainPage); }
  int StartPageIndex() const { return header_.i32(hdr::StartPage); }
  TAEHoggetto* SettingsObject();
  TAEHoggetto* PageTreeObject();
  TAEHoggetto* CustomTreeObject();
  std::string GetCharSet();
  void SetCharSet(const std::string& value);
  int GetFontCharSet();
  void SetFontCharSet(int charset);
  std::string GetExpPrefix();
  void SetExpPrefix(const std::string& value);
  int GlobalMargin();
  void SetGlobalMargin(int margin);
  std::string EditPasswordDigest() const;
  TAEHoggetto* FrameMapOfPage(int pageIndex) const;
  // The document's code page for converting its texts (from FontCharSet).
  int CodePage();
  // The same code page for comparing texts, found without making anything:
  // the character set read before, else the settings object's when there is
  // one, else that of the default character set.
  int TextCodePage() const;

  // --- paragraph styles (document_container.cpp) -----------------------------
  int ParaStyleIndex(const std::string& name) const;
  bool ObjectNameExists(const std::string& name, int kind) const;
  bool ParaStyleExists(const std::string& name) const;
  std::string UniqueName(const std::string& name, int kind) const;
  std::string UniqueParaStyleName(const std::string& name) const;
  void MakeParaStyleNamesUnique();
  const std::vector<std::string>& ParaStyleNames();
  TAEHoggetto* FindParaStyle(const std::string& name) const;
  // A live style whose attributes (the record from the font size on) equal
  // the given style's; with sameFont its font name must match too (ignoring
  // case).
  TAEHoggetto* FindParaStyleByAttributes(const TAEHoggetto& style, bool sameFont = false) const;
  int ReplaceParaStyle(int a, int b);
  void CreateDefaultStyles();
  TAEHoggetto* DefaultStyle(int which) const { return which == 0 ? defaultStyle0_ : defaultStyle1_; }

  // --- pages (document_container.cpp) ----------------------------------------
  TAEHoggetto* FindPageByKey(const std::string& key) const;
  // The number after the highest N of the live pages titled "Senza titolo N"
  // (N of 1 to 6 digits), the page itself left out. The numbers are kept by
  // page slot and looked at again where a record may have changed, as free
  // slots are: a new page costs what changed since the last one.
  int UntitledNumberFor(const TAEHoggetto& page) const;
  // A page not filed yet that is titled "Senza titolo N" where a live page of
  // the document already is (pages made together, as the new pages of a frame
  // layout, are numbered alike) takes the next free number instead.
  void RenumberUntitledIfTaken(TAEHoggetto& page) const;
  void ResolveAutoImportLinks();

  // --- frame sets (document_container.cpp) -----------------------------------
  // The registry of the frame sets that show the document. Undo steps name a
  // frame set by its index here, so an index is never reused: a frame set
  // that leaves empties its entry, and one that comes back gets a new one.
  // Returns the index (the one it has when it is already registered). A frame
  // set is listed by one document at a time: registering it here takes it
  // out of another's registry.
  int RegisterFrameSet(DocumentFrameSet* frameSet);
  void UnregisterFrameSet(DocumentFrameSet* frameSet);
  // Every entry, empty ones (nullptr) included.
  const std::vector<DocumentFrameSet*>& FrameSets() const { return frameSets_; }
  // The frame set at an index; nullptr outside the registry or once it left.
  DocumentFrameSet* FrameSetAt(int index) const;
  QObject* FindFrameInOtherSets(const QString& name, DocumentFrameSet* asking) const;
  bool EnterTmpFrameSet() { return true; }
  bool LeaveTmpFrameSet() { return true; }

  // --- temporary files (document_container.cpp) ------------------------------
  // The document's private folder, made on first use below the system's
  // temporary folder as "quillory-<process id>-<6 letters or digits>", and
  // deleted with the document.
  QString TempFolder();
  QString UniqueTempFileName(const QString& fileName);
  std::string UniqueObjectFileName(const std::string& fileName) const;

  // --- picture cache (picture_cache.cpp) -------------------------------------
  void RegisterImageView(DocumentImageView* view);
  void UnregisterImageView(DocumentImageView* view);
  TAEHpicture* CachedPicture(const TAEHoggetto* object) const;
  void CachePicture(TAEHoggetto* object, std::unique_ptr<TAEHpicture> picture);
  void UncacheObject(const TAEHoggetto* object);
  bool IsCachedGif(const TAEHpicture* picture) const;
  void ClearImageCache();
  int CachedPictureCount() const { return static_cast<int>(cachedObjects_.size()); }
  std::int64_t CachedPictureBytes() const { return cachedBytes_; }

  // --- factories (document_factories.cpp) ------------------------------------
  // A new file object carrying a copy of the file, registered; or, with an
  // object, that registered file object of this document refilled.
  TAEHoggetto* AddFileObject(const QString& filePath, TAEHoggetto* object = nullptr);
  // The same for an unregistered object handed over: it is registered, or
  // freed when the file cannot be carried.
  TAEHoggetto* AddFileObject(const QString& filePath, std::unique_ptr<TAEHoggetto> object);
  using FactoryResult = aeh::FactoryResult;
  FactoryResult MakeImageObject(const QString& pictureFile, bool transparent, int height, int width);
  TAEHoggetto* ImportImage(const QString& pictureFile);
  FactoryResult CopyImageObject(const TAEHoggetto& picture);
  TAEHoggetto* FindEqualObject(const TAEHoggetto& object) const;
  TAEHoggetto* FindByName(const TAEHoggetto& object) const;
  int ImportCustomObject(const TAEHoggetto& source, bool refresh, TAEHoggetto*& result);
  void FindCustomUsers(const TAEHoggetto& object, std::vector<TAEHoggetto*>& list) const;
  std::unique_ptr<TAEHoggetto> NewLinkObject(const std::string& address);
  // A new unregistered picture instance of a registered picture of this
  // document (nullptr: picture 0 when it lives, else none), with its zones.
  std::unique_ptr<TAEHoggetto> AddImmagineNew(TAEHoggetto* picture);
  // The same for an unregistered picture handed over: the document registers
  // it, and the instance does not take its zones.
  std::unique_ptr<TAEHoggetto> AddImmagineNew(std::unique_ptr<TAEHoggetto> picture);
  using HypertextLink = aeh::HypertextLink;
  HypertextLink ParseHypertextLink(const QString& link, int pageIn);
  // The path with every "cddrive:" replaced by the CD folder, joined with "\"
  // as documents write paths (platform::nativePath before opening it).
  QString ResolveCdDrive(const QString& path, bool ask);
  // Asks the user for the CD folder (the text says what for); empty when the
  // user cancels. Set by the program; without it the folder is never asked for.
  std::function<QString(const QString& statusText)> AskCdFolder;

  // How this document's objects get their views and printables; set by the
  // program for each document it shows or prints (object_views.h).
  ObjectViewFactories ViewFactories;

  // Reads a block of the open document file; false when there is no open file
  // or the block lies outside it.
  bool ReadFileBlock(std::int64_t absolutePos, std::int64_t size, QByteArray& out) const;
  // Copies a block of the open document file to the stream at its position,
  // in pieces (foundation/file_copy.h): a carried file never comes into
  // memory whole. Not ok when there is no open file or the block lies outside
  // it, or the copy fails.
  PieceCopy CopyFileBlock(std::int64_t absolutePos, std::int64_t size, QIODevice& out) const;
  // Whether the open document file holds the whole block now (a file cut
  // short after it was opened, or before, lacks the blocks past its end).
  bool FileHoldsBlock(std::int64_t absolutePos, std::int64_t size) const;
  std::int64_t DataAreaStart() const { return dataAreaStart_; }

 private:
  void resetCaches();
  // The size of the open document file, -1 without one.
  std::int64_t openFileSize() const;
  // Frame sets close their pages, undo steps and cached pictures go: nothing
  // holds an object of the document any more.
  void releaseObjectHolders();
  // A file refused for a known fault describes it in *fault (an error when
  // *faultIsError, else a notice); the caller shows it with the read error.
  bool readDocument(const QString& fileName, bool& emptyFile, QString& fault, bool& faultIsError);
  bool writeDocument(QIODevice& out, const QString& targetName, int version);
  // What writeDocument carries from one object to the next, and its work on
  // one slot of a kind list (document_file.cpp).
  struct SaveWalk;
  bool writeObject(SaveWalk& walk, int kind, std::size_t slot);
  // After a save that is not a copy: the document goes on from the file it
  // wrote (fileName) with the objects it has, each brought to what a read of
  // that file gives; false, having changed nothing, when only a read gives
  // that state.
  bool goOnFromWrittenFile(const QString& fileName);
  // Whole records of the objects a save left out as too large, as they were
  // before the save emptied them: a save that does not go on from its file
  // puts them back.
  struct RecordBeforeSave {
    int kind;
    int index;
    std::uint64_t filing;
    ObjectRecord record;
  };
  std::vector<RecordBeforeSave> recordsEmptiedBySave_;
  // The fields a save changes in the records it writes (where the blocks
  // went), as they were before it: a save that does not go on from its file
  // puts them back.
  struct PlacesBeforeSave {
    int kind;
    int index;
    std::uint64_t filing;
    std::array<std::int32_t, 6> fields;
  };
  std::vector<PlacesBeforeSave> placesBeforeSave_;
  // The objects (by reference, empty slots included) that the last save left
  // not as a read of its file makes them; known unless the save ran an event
  // loop after looking at some of them.
  std::vector<ObjectRef> notAsWritten_;
  bool notAsWrittenKnown_ = false;
  void appendLoaded(int kind, std::unique_ptr<TAEHoggetto> object);
  TAEHoggetto* makeTreeObject(int headerOffset, TOggettiHel kind, bool settingsRole);
  void evictCacheEntry(std::size_t position);
  void dropImageViews();
  void releaseFrameSets();

  std::vector<DocumentFrameSet*> frameSets_;
  // The objects of a version-1 file that moved to a new list: by old kind
  // (kinds of the first version only), at each old index, the new reference
  // first given for it.
  std::vector<std::optional<ObjectRef>> remap_[KindCountAll];
  QString tempFolder_;
  std::vector<std::string> styleNames_;
  TAEHoggetto* defaultStyle0_ = nullptr;
  TAEHoggetto* defaultStyle1_ = nullptr;
  bool modified_ = false;
  int globalMarginCache_ = -1;
  QString fileName_;
  bool cutShort_ = false;
  std::unique_ptr<QFile> openFile_;
  // The document's file as it was read (or written) here.
  platform::FileStamp diskStamp_;
  AEHHeader header_;
  std::int64_t dataAreaStart_ = 0;
  std::vector<std::unique_ptr<TAEHoggetto>> lists_[KindCountAll];
  // Per kind list, the slots a registration may take. Whether a slot is free
  // is a fact of its object's record, which may change whenever the record is
  // handed out for writing; such a slot is only noted then, and looked at
  // again by the next search, so that a search costs what changed since the
  // last one and never a walk over the whole list.
  struct FreeSlots {
    std::set<int> known;         // slots found free (empty or deleted), lowest first
    std::vector<int> pending;    // slots to look at again
    std::vector<bool> isPending;
  };
  FreeSlots freeSlots_[KindCountAll];
  int lowestFreeSlot(int kind);
  // Objects filed into the kind lists so far (TAEHoggetto::filing_).
  std::uint64_t filings_ = 0;
  // The numbers of the untitled pages (UntitledNumberFor): by page slot (0:
  // none), how many pages hold each, and the slots to look at again.
  struct UntitledNumbers {
    std::vector<int> bySlot;
    std::map<int, int> counts;
    std::vector<int> pending;
    std::vector<bool> isPending;
  };
  mutable UntitledNumbers untitled_;
  void pageMayChange(int index);
  // While a file is read: the file names of the file and picture objects read
  // so far, folded as UniqueObjectFileName compares them, so that an old record
  // being upgraded learns whether its name is taken without looking at every
  // object read before it.
  std::unique_ptr<NameSet> loadFileNames_;
  std::vector<DocumentImageView*> imageViews_;
  std::vector<TAEHoggetto*> cachedObjects_;
  std::vector<std::unique_ptr<TAEHpicture>> cachedPictures_;
  std::vector<std::int64_t> cachedSizes_;  // the decoded bytes of each cached picture
  std::int64_t cachedBytes_ = 0;
  int undoDeep_ = 20;
  std::unique_ptr<TAEHundoList> undoList_;
  std::string expPrefixCache_;
  std::string charSetCache_;
  bool charSetCached_ = false;
  int fontCharSetCache_ = 255;
  bool cacheGuard_ = false;
  int busyDepth_ = 0;
  friend class aeh::BusyScope;
};

// The answer given to the question about very large objects holds for the rest
// of the run; tests start afresh with this.
void ResetLargeObjectAnswer();
