#pragma once
// What code asks of a document, declared beside a forward declaration of it:
// making, loading and saving one (an owning DocumentHandle), its objects and
// header facts, its file's name and modified state, its paragraph styles, its
// frame sets, picture cache and temporary files, its view factories and undo
// list, and the objects its factories make. Each function is the member of
// TAEHset of the same name (document_container.h), reached without the
// container's declaration: a source that needs no more includes this header
// and is not compiled again when the container changes. Only the container's
// own files and the few that need its signals, callbacks or internals include
// document_container.h.

#include "document/fixed_bytes.h"
#include "document/object_kinds.h"
#include "document/record_layout.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QObject;
class TAEHset;
class TAEHoggetto;
class TAEHpicture;
class DocumentImageView;
class TAEHundoList;
class DocumentFrameSet;
struct ObjectViewFactories;

using AEHHeader = FixedBytes<hdr::Size>;

namespace aeh {

// Keeps the document busy while it lives (TAEHset::OnBusy); nested scopes
// count once.
class BusyScope {
 public:
  explicit BusyScope(TAEHset* document, bool active = true);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TAEHset* document_;
};

// An object a factory hands back: a new, unregistered object that the caller
// now owns, or one that the document already holds.
struct FactoryResult {
  std::unique_ptr<TAEHoggetto> fresh;
  TAEHoggetto* existing = nullptr;
  TAEHoggetto* get() const { return fresh ? fresh.get() : existing; }
  explicit operator bool() const { return get() != nullptr; }
};

// A link address read as a link into a hypertext (ParseHypertextLink).
struct HypertextLink {
  bool isHypertext = false;
  QString file;
  bool thisDocument = false;
  int page = 0;
};

// A pointer to a document that turns null once the document is deleted, as
// QPointer<TAEHset> does, held without the container's declaration.
class DocumentPointer {
 public:
  DocumentPointer() = default;
  DocumentPointer(TAEHset* document) { *this = document; }
  DocumentPointer& operator=(TAEHset* document);
  TAEHset* data() const { return guard_ ? document_ : nullptr; }
  operator TAEHset*() const { return data(); }
  TAEHset* operator->() const { return data(); }
  TAEHset& operator*() const { return *data(); }

 private:
  QPointer<QObject> guard_;
  TAEHset* document_ = nullptr;
};

// --- making, loading and saving ---------------------------------------------
// Owns a document made by MakeDocument; deletes it without the container's
// declaration.
struct DocumentDeleter {
  void operator()(TAEHset* document) const;
};
using DocumentHandle = std::unique_ptr<TAEHset, DocumentDeleter>;

// A new document, as the container's constructor leaves it: no file, no
// objects. New() makes it a new hypertext with its default objects.
DocumentHandle MakeDocument();
void Clear(TAEHset& document);
void New(TAEHset& document);
// Loads the file (OnBeforeNew fires first); the same as TAEHset::SetAEHFileName.
void SetAEHFileName(TAEHset& document, const QString& fileName);
bool LoadFromFile(TAEHset& document, const QString& fileName);
// TAEHset::SaveToFile: false when the save left messages in ErrorList, the
// previous file then exactly as it was.
bool SaveToFile(TAEHset& document, const QString& fileName, int version = 2, int mode = 2);
// Names the document's file without loading it.
void SetAEHFileNameField(TAEHset& document, const QString& fileName);
bool HasOpenFile(const TAEHset& document);
bool FileChangedOnDisk(const TAEHset& document, const QString& target);
QStringList& ErrorList(TAEHset& document);
const QStringList& ErrorList(const TAEHset& document);
// The document's switches and limits (the container's public fields).
void SetBackups(TAEHset& document, bool keep);
void SetInstanceNames(TAEHset& document, bool on);
void SetDataAreaLimit(TAEHset& document, std::int64_t bytes);
void SetPictureLimits(TAEHset& document, int maxCachedPictures, std::int64_t maxCacheBytes,
                      std::int64_t maxPageImageBytes);
int UndoDeep(const TAEHset& document);
void SetUndoDeep(TAEHset& document, int depth);
std::int64_t DataAreaStart(const TAEHset& document);
// How many decoded pictures the cache keeps (MaxCacheImg), the byte limits left as they are.
void SetMaxCachedPictures(TAEHset& document, int count);
// The main document whose objects a wrapper's own document refers to (TAEHset::WrapperSet).
void SetWrapperSet(TAEHset& document, TAEHset* mainDocument);
// Whether a save keeps the previous file as a backup copy.
bool Backups(const TAEHset& document);
// The document as the QObject it is (its dynamic properties).
QObject& AsQObject(TAEHset& document);

// --- objects and header facts ------------------------------------------------
int KindCount(const TAEHset& document, int kind);
int LiveCount(const TAEHset& document, int kind);
TAEHoggetto* ObjectAt(const TAEHset& document, int kind, int index);
TAEHoggetto* ObjectByRef(const TAEHset& document, ObjectRef ref);
AEHHeader& Header(TAEHset& document);
const AEHHeader& Header(const TAEHset& document);
int Version(const TAEHset& document);
std::int32_t SaveCounter(const TAEHset& document);
int MainPageIndex(const TAEHset& document);
int StartPageIndex(const TAEHset& document);
TAEHoggetto* SettingsObject(TAEHset& document);
TAEHoggetto* PageTreeObject(TAEHset& document);
TAEHoggetto* CustomTreeObject(TAEHset& document);
// Takes a page or prototype that is being deleted out of the stored page and
// prototype trees (the trees are not made for it when the document has none).
void DropFromStoredOrders(TAEHset& document, ObjectRef ref);
// The document setting that keeps the author's remark on a page (by the
// page's index).
std::string PageRemarkSetting(int page);
// Takes the remark of a page that is being deleted out of the settings: the
// next page made in its slot starts without one.
void DropPageRemark(TAEHset& document, int page);
TAEHoggetto* FrameMapOfPage(const TAEHset& document, int pageIndex);
// N of a live page titled "Senza titolo N" (1 to 6 digits); 0 for any other,
// and for no page.
int UntitledNumberOf(const TAEHoggetto* page);
// The title "Senza titolo N".
std::string UntitledTitle(int number);
TAEHoggetto* FindPageByKey(const TAEHset& document, const std::string& key);
void RenumberUntitledIfTaken(const TAEHset& document, TAEHoggetto& page);
int CodePage(TAEHset& document);
int TextCodePage(const TAEHset& document);
std::string GetCharSet(TAEHset& document);
int GetFontCharSet(TAEHset& document);
std::string GetExpPrefix(TAEHset& document);
int GlobalMargin(TAEHset& document);
std::string EditPasswordDigest(const TAEHset& document);
void SetFontCharSet(TAEHset& document, int charset);
void SetCharSet(TAEHset& document, const std::string& value);
void SetExpPrefix(TAEHset& document, const std::string& value);
void SetGlobalMargin(TAEHset& document, int margin);
bool ObjectNameExists(const TAEHset& document, const std::string& name, int kind);
// Slots of the kind lists: AllocSlot takes the object over (-1 when it
// cannot be filed, the object then freed); FreeSlot hands it back.
int AllocSlot(TAEHset& document, int kind, int wishedIndex, std::unique_ptr<TAEHoggetto> object);
[[nodiscard]] std::unique_ptr<TAEHoggetto> FreeSlot(TAEHset& document, TAEHoggetto& object);
void AddRemap(TAEHset& document, ObjectRef oldRef, ObjectRef newRef);
const std::vector<DocumentFrameSet*>& FrameSets(const TAEHset& document);
int RegisterFrameSet(TAEHset& document, DocumentFrameSet* frameSet);
void UnregisterFrameSet(TAEHset& document, DocumentFrameSet* frameSet);
DocumentFrameSet* FrameSetAt(const TAEHset& document, int index);
QObject* FindFrameInOtherSets(const TAEHset& document, const QString& name, DocumentFrameSet* asking);
void ResolveAutoImportLinks(TAEHset& document);
// A frame set of the document begins (Enter) and ends (Leave) showing a
// temporary page.
bool EnterTmpFrameSet(TAEHset& document);
bool LeaveTmpFrameSet(TAEHset& document);

// --- the file's identity -----------------------------------------------------
const QString& AEHFileName(const TAEHset& document);
// TAEHset::FileCutShort: the file read last lacks blocks past its end.
bool FileCutShort(const TAEHset& document);
bool Modified(const TAEHset& document);
void SetModified(TAEHset& document, bool modified);

// --- paragraph styles and names ----------------------------------------------
int ParaStyleIndex(const TAEHset& document, const std::string& name);
TAEHoggetto* FindParaStyle(const TAEHset& document, const std::string& name);
TAEHoggetto* FindParaStyleByAttributes(const TAEHset& document, const TAEHoggetto& style, bool sameFont = false);
TAEHoggetto* DefaultStyle(const TAEHset& document, int which);
std::string UniqueName(const TAEHset& document, const std::string& name, int kind);
std::string UniqueParaStyleName(const TAEHset& document, const std::string& name);
bool ParaStyleExists(const TAEHset& document, const std::string& name);
const std::vector<std::string>& ParaStyleNames(TAEHset& document);
void MakeParaStyleNamesUnique(TAEHset& document);
int ReplaceParaStyle(TAEHset& document, int a, int b);

// --- temporary files, views and undo -----------------------------------------
QString TempFolder(TAEHset& document);
QString UniqueTempFileName(TAEHset& document, const QString& fileName);
std::string UniqueObjectFileName(const TAEHset& document, const std::string& fileName);
ObjectViewFactories& ViewFactories(TAEHset& document);
TAEHundoList& UndoList(TAEHset& document);
void UncacheObject(TAEHset& document, const TAEHoggetto* object);
void RegisterImageView(TAEHset& document, DocumentImageView* view);
void UnregisterImageView(TAEHset& document, DocumentImageView* view);
TAEHpicture* CachedPicture(const TAEHset& document, const TAEHoggetto* object);
bool IsCachedGif(const TAEHset& document, const TAEHpicture* picture);
int CachedPictureCount(const TAEHset& document);
std::int64_t CachedPictureBytes(const TAEHset& document);

// --- objects the factories make ----------------------------------------------
TAEHoggetto* AddFileObject(TAEHset& document, const QString& filePath, TAEHoggetto* object = nullptr);
TAEHoggetto* AddFileObject(TAEHset& document, const QString& filePath, std::unique_ptr<TAEHoggetto> object);
TAEHoggetto* ImportImage(TAEHset& document, const QString& pictureFile);
TAEHoggetto* FindEqualObject(const TAEHset& document, const TAEHoggetto& object);
std::unique_ptr<TAEHoggetto> NewLinkObject(TAEHset& document, const std::string& address);
std::unique_ptr<TAEHoggetto> AddImmagineNew(TAEHset& document, TAEHoggetto* picture);
std::unique_ptr<TAEHoggetto> AddImmagineNew(TAEHset& document, std::unique_ptr<TAEHoggetto> picture);
FactoryResult MakeImageObject(TAEHset& document, const QString& pictureFile, bool transparent, int height, int width);
FactoryResult CopyImageObject(TAEHset& document, const TAEHoggetto& picture);
int ImportCustomObject(TAEHset& document, const TAEHoggetto& source, bool refresh, TAEHoggetto*& result);
void FindCustomUsers(const TAEHset& document, const TAEHoggetto& object, std::vector<TAEHoggetto*>& list);
HypertextLink ParseHypertextLink(TAEHset& document, const QString& link, int pageIn);
QString ResolveCdDrive(TAEHset& document, const QString& path, bool ask);

}  // namespace aeh

// What the edit-password field holds when the digest of the edit password is
// kept in the setting "NewPHa_h" (12 characters).
extern const char* const EditPasswordMarker;

// The exported file name of a page of another document, and the title of one
// of its objects, read without loading it; empty on any failure.
QString ForeignPageFileName(const QString& file, ObjectRef pageRef, const QString& suffix);
std::string ReadObjectNameFromFile(const QString& file, ObjectRef ref);

// Deletes the temporary folders that documents of our programs left in the
// folder when their process ended without deleting them (killed, crashed):
// only folders named as TempFolder names them, owned by this user, that are
// real folders (not links), of a process that no longer runs. Everything else
// is left alone. Gives the folders deleted.
QStringList SweepStaleTempFolders(const QString& folder);

// Records place their blocks by int32 positions and sizes counted from the
// start of the data area, so a saved data area holds at most this many bytes.
constexpr std::int64_t MaxDataAreaBytes = 0x7FFFFFFF;
