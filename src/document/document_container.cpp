/*
 * Holds a document's objects in one list per kind, where an object is known by its kind and slot
 * index. The lists own the objects: AllocSlot files one, FreeSlot hands one back and leaves its
 * slot empty, so the other indexes stay valid. Changes to slots are only queued, and the queues
 * are worked off when a free slot or an untitled page number is next asked for. Settings are read
 * through an object that the header refers to, made on first request, and kept in small caches.
 * Clear releases frame sets, undo steps and pictures before the objects they refer to, and New
 * builds a fresh document on top of Clear. The functions in namespace aeh mostly forward to the
 * members.
 */
#include "document/document_container.h"

#include "document/page_object.h"
#include "document/page_tree_order.h"
#include "document/picture.h"
#include "foundation/absorbed_failure.h"
#include "foundation/letter_digest.h"
#include "foundation/locale_info.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_role.h"
#include "foundation/text_case.h"
#include "platform/code_page.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the fallback for empty text, for text that is not wholly a number and for one outside the
// range of int. Blanks around the number are dropped: " 12 " gives 12, while "12px" gives the
// fallback.
int toIntOr(const std::string& text, int fallback) {
  if (text.empty()) return fallback;
  bool ok = false;
  const int v = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed().toInt(&ok);
  return ok ? v : fallback;
}

// The 8-bit code page of the user's language (as the document's default
// character set for exported pages).
int userCodePage() {
  // Goes by the application's default QLocale. New turns any result but 1252 into a charset name,
  // so a Polish locale gives 1250 and then "windows-1250".
  switch (QLocale().language()) {
    case QLocale::Czech: case QLocale::Polish: case QLocale::Hungarian: case QLocale::Slovak:
    case QLocale::Slovenian: case QLocale::Croatian: case QLocale::Romanian: case QLocale::Albanian:
      return 1250;
    case QLocale::Russian: case QLocale::Ukrainian: case QLocale::Bulgarian: case QLocale::Belarusian:
    case QLocale::Macedonian: case QLocale::Serbian:
      return 1251;
    case QLocale::Greek: return 1253;
    case QLocale::Turkish: return 1254;
    case QLocale::Hebrew: return 1255;
    case QLocale::Arabic: case QLocale::Persian: return 1256;
    case QLocale::Estonian: case QLocale::Latvian: case QLocale::Lithuanian: return 1257;
    case QLocale::Vietnamese: return 1258;
    default: return 1252;
  }
}

std::string userName() {
  // LOGNAME serves when USER is unset or empty. The name is cut to 79 characters because New
  // stores it in the 79 byte Authors field.
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty()) name = qEnvironmentVariable("LOGNAME");
  return platform::fromUnicode(name.left(79));
}

} // namespace

// A password field holding exactly this text says that the digest is kept in the settings object;
// EditPasswordDigest then reads it from there.
const char* const EditPasswordMarker = "#QoPwdMd5H##";

// The undo list must exist before New runs, because New calls Clear, which empties that list and
// may set its depth.
TAEHset::TAEHset(QObject* owner) : QObject(owner), undoList_(std::make_unique<TAEHundoList>(this)) {
  // A picture replaced as a whole is recorded here, before it changes.
  OnBeforeObjectChange = [](TAEHoggetto* object, const QString& caption) {
    if (object) TAEHbackup::Push(std::make_unique<TogBackup>(*object, 0, caption));
  };
  New();
}

TAEHset::~TAEHset() {
  try {
    // An exception that left a destructor would end the program. It is absorbed here, so the steps
    // below still run when Clear stops halfway.
    Clear();
  } catch (...) {
    absorbFailure("a document that goes lets go of what is left; a destructor may not throw");
  }
  // Views still registered (the cache leaves them alone while the main window
  // closes) outlive the document: they must not come back to it. Nor must the
  // frame sets that still list it.
  dropImageViews();
  // Without this, a frame set destroyed later would call UnregisterFrameSet on a document that no
  // longer exists.
  releaseFrameSets();
  if (!tempFolder_.isEmpty()) {
    // tempFolder_ ends with a slash, so the added name is a folder inside it. The inner folder
    // goes first, then the whole tree.
    DeleteFolderTree(tempFolder_ + QStringLiteral("tmpa"));
    DeleteFolderTree(tempFolder_);
  }
}

// --- lifecycle ----------------------------------------------------------------

void TAEHset::resetCaches() {
  // These values mean "not read yet" and make the getters ask the settings object again. They must
  // be reset whenever that object may be another one, or the getters would answer for the old
  // document.
  globalMarginCache_ = -1;
  fontCharSetCache_ = 255;
  charSetCached_ = false;
  charSetCache_.clear();
  expPrefixCache_.clear();
}

void TAEHset::releaseObjectHolders() {
  resetCaches();
  LeaveTmpFrameSet();
  // A copy is walked, so that a set registered or unregistered during ClosePage cannot invalidate
  // the loop over frameSets_.
  const std::vector<DocumentFrameSet*> sets = frameSets_;
  for (DocumentFrameSet* set : sets) {
    if (set) set->ClosePage();
  }
  // The steps name objects and controls that are gone now. The list itself
  // stays (the program keeps its drop-down list on it), at the document's depth.
  undoList_->Clear();
  // The reader's list keeps the depth it was made with.
  if (!IsReaderRole()) undoList_->SetDepth(undoDeep_);
  // Cached pictures go before the objects they belong to.
  ClearImageCache();
}

void TAEHset::Clear() {
  modified_ = false;
  // Has to come before the lists are emptied: frame sets, undo steps and cached pictures still
  // refer to the objects that the loop below destroys.
  releaseObjectHolders();
  for (auto& list : lists_) {
    for (auto& object : list) {
      // Once unmarked, the object is refused by FreeSlot, so nothing can take it out of the list
      // while the list is being emptied.
      if (object) object->registered_ = false;
    }
    list.clear();
  }
  // The queues, the known free slots and the untitled counts all speak of slot indexes, so they
  // lose their meaning together with the lists.
  for (FreeSlots& freeSet : freeSlots_) freeSet = FreeSlots{};
  untitled_ = UntitledNumbers{};
  openFile_.reset();
  fileName_.clear();
  cutShort_ = false;
  diskStamp_ = {};
  defaultStyle0_ = nullptr;
  defaultStyle1_ = nullptr;
  ClearRemap();
  // The path itself is kept, so TempFolder can hand out the same folder for the next document. The
  // destructor removes the folder.
  if (!tempFolder_.isEmpty()) DeleteFolderFiles(tempFolder_);
}

// The order matters. Clear empties the lists before the default styles ask for slots 0 and 1, and
// the zeroed header makes SettingsObject build a new settings object instead of looking up an old
// reference.
void TAEHset::New() {
  if (OnBeforeNew) OnBeforeNew(this);
  Clear();
  // Fields not set below start at zero, among them the references to the settings and tree
  // objects, for which makeTreeObject takes only values above 0 as present.
  header_.fill(0);
  header_.data()[0] = 'Q';
  header_.data()[1] = 'O';
  header_.data()[2] = 'R';
  header_.data()[3] = 'V';
  header_.setStr(hdr::Title, 79, "Senza titolo");
  header_.setU8(hdr::LastKind, 26);
  header_.setI16(hdr::Version, 2);
  header_.setU8(hdr::ReadOnly, 0);
  header_.setI32(hdr::SaveCounter, 2);
  const std::uint8_t buttons[6] = {0, 0, 0, 1, 0, 1};
  for (int i = 0; i < 6; ++i) header_.setU8(hdr::ButtonFlags + i, buttons[i]);
  header_.setStr(hdr::Font1, 39, "Courier New");
  header_.setStr(hdr::Font2, 39, "Arial");
  header_.setI16(hdr::PixelsPerInch, 96);
  header_.setStr(hdr::Authors, 79, userName());
  header_.setI32(hdr::DefaultHeader, -1);
  header_.setI32(hdr::DefaultFooter, -1);
  header_.setI32(hdr::BackgroundColor, 0xF0F0F0);
  header_.setI32(hdr::TextColor, 0);
  header_.setI32(hdr::LinkColor, 0xFF0000);
  header_.setI32(hdr::VisitedColor, 255);
  header_.setI32(hdr::BackgroundPicture, -1);
  header_.setU16(hdr::Language, 1033);
  header_.setU8(hdr::IndexPage, 1);
  header_.setU8(hdr::FixedBackground, 1);

  CreateDefaultStyles();
  SettingsObject()->SetSetting("index", "index.htm");
  SettingsObject()->SetSetting("cart", "js.js");
  SetCharSet("iso-8859-1");
  if (OnAfterNew) OnAfterNew(this);
  // Building the document goes through calls that can set the flag, and so may the OnAfterNew
  // handler. A new document starts as unmodified.
  modified_ = false;
  const int cp = userCodePage();
  // Handlers of OnAfterNew still see iso-8859-1, as the language's own charset replaces it only
  // here. A language with code page 1252 keeps iso-8859-1.
  if (cp != 1252) SetCharSet("windows-" + std::to_string(cp));
}

// Busy scopes may nest: OnBusy(true) is sent when the depth goes from 0 to 1, and OnBusy(false)
// when it returns to 0. An inactive scope keeps a null document and counts nothing.
aeh::BusyScope::BusyScope(TAEHset* document, bool active) : document_(active ? document : nullptr) {
  // The depth is raised before OnBusy is tested, and lowered in the same order in the destructor,
  // so the count stays balanced when no handler is set.
  if (document_ && document_->busyDepth_++ == 0 && document_->OnBusy) document_->OnBusy(true);
}

aeh::BusyScope::~BusyScope() {
  if (!document_ || --document_->busyDepth_ != 0 || !document_->OnBusy) return;
  try {
    document_->OnBusy(false);
  } catch (...) {
    absorbFailure("the end of a busy spell is told from a destructor");
  }
}

// --- kind lists and slots ---------------------------------------------------------

// The lists of kinds 0 to 25 are counted (25, none, holds nothing); above, none.
int TAEHset::KindCount(int kind) const {
  if (kind < 0 || kind > KindOrdinal(TOggettiHel::none)) return 0;
  // Empty slots and deleted objects are counted too, which makes this the bound for walking the
  // indexes. LiveCount gives the number of objects still in use.
  return static_cast<int>(lists_[kind].size());
}

int TAEHset::LiveCount(int kind) const {
  if (kind < 0 || kind > KindOrdinal(TOggettiHel::none)) return 0;
  return static_cast<int>(std::count_if(lists_[kind].begin(), lists_[kind].end(),
                                        [](const auto& o) { return o && !o->IsDeleted(); }));
}

TAEHoggetto* TAEHset::ObjectAt(int kind, int index) const {
  // An index has to fit in 24 bits; AllocSlot accepts wished indexes up to the same limit.
  if (index < 0 || index > 0xFFFFFF) return nullptr;
  // A kind of the first version is looked up in the remap table first. An entry there replaces
  // both kind and index, and is followed one step only: the new reference is not looked up again.
  if (KindHas(kind, KindFlag::FirstVersionOnly)) {
    const auto& moved = remap_[kind];
    const auto at = static_cast<std::size_t>(index);
    if (at < moved.size() && moved[at]) {
      kind = RefKind(*moved[at]);
      index = RefIndex(*moved[at]);
    }
  }
  if (!IsObjectKind(kind)) return nullptr;
  const auto& list = lists_[kind];
  // The result can be null for an empty slot and can also be an object marked deleted, so callers
  // that want a live one must test IsDeleted themselves.
  return static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

TAEHoggetto* TAEHset::ObjectByRef(ObjectRef ref) const {
  if (ref == NoRef) return nullptr;
  return ObjectAt(RefKind(ref), RefIndex(ref));
}

// Gives the lowest empty or deleted slot, or -1 when there is none and the caller has to append.
// The queued candidates are first sorted into the known set. With slots 5 and 2 queued and both
// free, the set becomes {2, 5} and the result is 2. The slot is not taken out here; AllocSlot does
// that when it files the object.
int TAEHset::lowestFreeSlot(int kind) {
  const auto& list = lists_[kind];
  FreeSlots& freeSet = freeSlots_[kind];
  auto isFree = [&](int i) {
    const auto at = static_cast<std::size_t>(i);
    return at < list.size() && (!list[at] || list[at]->IsDeleted());
  };
  for (int i : freeSet.pending) {
    // The mark is lifted as the entry is worked off, so the same slot can be queued again after
    // its next change.
    freeSet.isPending[static_cast<std::size_t>(i)] = false;
    if (isFree(i)) {
      freeSet.known.insert(i);
    } else {
      freeSet.known.erase(i);
    }
  }
  freeSet.pending.clear();
  while (!freeSet.known.empty()) {
    const int lowest = *freeSet.known.begin();
    // A known slot may have been filled since it was noted, so it is tested once more before it is
    // given out, and dropped from the set if it is in use.
    if (isFree(lowest)) return lowest;
    freeSet.known.erase(freeSet.known.begin());
  }
  return -1;
}

// Notes a slot as a candidate without deciding anything: lowestFreeSlot tests it later. It may
// thus be called for a slot that turns out to be in use.
void TAEHset::slotMayBeFree(int kind, int index) {
  if (kind < 0 || kind >= KindCountAll || index < 0) return;
  // A page that goes or is marked deleted also stops counting as an untitled page, so its title is
  // queued for a recount.
  if (kind == PageKind) pageMayChange(index);
  FreeSlots& freeSet = freeSlots_[kind];
  const auto at = static_cast<std::size_t>(index);
  // The size at least doubles when it has to grow, so marking slots one after another does not
  // resize each time. With 101 marks, index 101 makes it max(102, 202) = 202.
  if (at >= freeSet.isPending.size()) freeSet.isPending.resize(std::max(at + 1, 2 * freeSet.isPending.size()));
  if (freeSet.isPending[at]) return;
  freeSet.isPending[at] = true;
  freeSet.pending.push_back(index);
}

// Files the object and takes ownership, returning its index, or -1 for a null object or a bad
// kind, in which case the object is destroyed. A wished index wins even over a slot in use, whose
// object is cleared and freed. A wish beyond the end appends: with 3 slots, wishing for 10 gives
// 3. Callers must therefore use the returned index, not the wished one.
int TAEHset::AllocSlot(int kind, int wishedIndex, std::unique_ptr<TAEHoggetto> object) {
  if (!object || kind < 0 || kind >= KindCountAll) return -1;
  // The plain pointer is kept because the object is moved into the list before its fields are
  // filled in.
  TAEHoggetto* filed = object.get();
  auto& list = lists_[kind];
  const int count = static_cast<int>(list.size());
  auto free = [&](int i) { return !list[static_cast<std::size_t>(i)] || list[static_cast<std::size_t>(i)]->IsDeleted(); };
  auto taken = [&](int index) {
    if (kind == PageKind) pageMayChange(index);
    filed->index_ = index;
    filed->registered_ = true;
    // The number rises with each filing, so two objects that held the same slot one after the
    // other can be told apart.
    filed->filing_ = ++filings_;
    filed->document_ = this;
    freeSlots_[kind].known.erase(index);
    // A deleted object keeps its slot free for the next registration.
    if (filed->IsDeleted()) slotMayBeFree(kind, index);
    return index;
  };
  int index = -1;
  if (wishedIndex >= 0 && wishedIndex <= 0xFFFFFF) {
    index = wishedIndex;
  } else if (!IsReaderRole() && filed->index_ >= 0 && filed->index_ < count && free(filed->index_)) {
    // An object filed again prefers its own free slot; the reader takes the
    // lowest free one whatever the object held before.
    index = filed->index_;
  } else {
    index = lowestFreeSlot(kind);
    if (index < 0) {
      // Appended at the end: this path leaves the modified flag alone.
      list.push_back(std::move(object));
      return taken(count);
    }
  }
  if (index < count) {
    std::unique_ptr<TAEHoggetto>& slot = list[static_cast<std::size_t>(index)];
    if (slot) {
      // The object there is cleared and freed.
      slot->registered_ = false;
      slot->Clear();
      // The default style pointers do not own their styles. They are reset while the old object
      // still exists, because the assignment below destroys it.
      if (defaultStyle0_ == slot.get()) defaultStyle0_ = nullptr;
      if (defaultStyle1_ == slot.get()) defaultStyle1_ = nullptr;
    }
    slot = std::move(object);
  } else {
    // A wished index at or past the end lands here and gets the next index, so the list never
    // grows gaps from a high wish.
    list.push_back(std::move(object));
    index = count;
  }
  taken(index);
  modified_ = true;
  return index;
}

// Hands the object back to the caller, who then owns it; dropping the result destroys it. Null
// means that the object is not filed in this document under its own kind and index, and nothing is
// changed then.
std::unique_ptr<TAEHoggetto> TAEHset::FreeSlot(TAEHoggetto& object) {
  if (!object.registered_ || object.document_ != this) return nullptr;
  const int kind = object.KindByte();
  if (kind < 0 || kind >= KindCountAll) return nullptr;
  auto& list = lists_[kind];
  const auto i = static_cast<std::size_t>(object.index_);
  if (i >= list.size() || list[i].get() != &object) return nullptr;
  // The slot stays in the list as an empty one. Erasing it would shift the later objects and
  // falsify every stored reference to them.
  std::unique_ptr<TAEHoggetto> handed = std::move(list[i]);
  slotMayBeFree(kind, object.index_);
  object.registered_ = false;
  if (defaultStyle0_ == &object) defaultStyle0_ = nullptr;
  if (defaultStyle1_ == &object) defaultStyle1_ = nullptr;
  return handed;
}

void TAEHset::AddRemap(ObjectRef oldRef, ObjectRef newRef) {
  // Only references of the first version's kinds are ever looked up here.
  const int kind = RefKind(oldRef);
  if (!KindHas(kind, KindFlag::FirstVersionOnly)) return;
  auto& moved = remap_[kind];
  const auto at = static_cast<std::size_t>(RefIndex(oldRef));
  // Grows by half when that is enough, otherwise just far enough. From 8 entries, old index 8 asks
  // for max(9, 12) = 12.
  if (at >= moved.size()) moved.resize(std::max(at + 1, moved.size() + moved.size() / 2));
  // The first new reference given for an old one stays; later ones for the same old reference are
  // ignored.
  if (!moved[at]) moved[at] = newRef;
}

void TAEHset::ClearRemap() {
  for (auto& moved : remap_) moved = {};
}

// --- header and settings -------------------------------------------------------

TAEHoggetto* TAEHset::makeTreeObject(int headerOffset, TOggettiHel kind, bool settingsRole) {
  // Finds the object through its header field, or makes and registers one if the reference is not
  // above 0, leads nowhere or leads to another kind. The new reference goes into the header, so
  // the next call finds the same object.
  const ObjectRef ref = header_.i32(headerOffset);
  if (ref > 0) {
    if (TAEHoggetto* o = ObjectByRef(ref); o && o->Kind() == kind) return o;
  }
  std::unique_ptr<TAEHoggetto> made(kind == TOggettiHel::testoHtml ? new TAEHtesto : new TAEHoggetto);
  made->SetKind(kind);
  made->SetDocument(this);
  made->Clear();
  made->InitDefaults();
  if (settingsRole) made->Record().setU8(rec::dbloc::Role, 1);
  // Registering can set the modified flag, but the object is made merely because someone asked for
  // it. The flag is put back, so that reading a setting does not turn into an unsaved change.
  const bool wasModified = modified_;
  TAEHoggetto* object = TAEHoggetto::RegisterInSet(std::move(made));
  modified_ = wasModified;
  header_.setI32(headerOffset, object->GetRef());
  return object;
}

// These three can add an object to the document. Code that has only a const document, or must not
// make one, goes through the header reference instead, as TextCodePage does.
TAEHoggetto* TAEHset::SettingsObject() { return makeTreeObject(hdr::Settings, TOggettiHel::dbloc, true); }
TAEHoggetto* TAEHset::PageTreeObject() { return makeTreeObject(hdr::PageTree, TOggettiHel::shortObj, false); }
TAEHoggetto* TAEHset::CustomTreeObject() { return makeTreeObject(hdr::CustomTree, TOggettiHel::shortObj, false); }

std::string TAEHset::GetCharSet() {
  // A separate flag is used, since an empty charset is a possible answer and must not be read
  // again on each call.
  if (!charSetCached_) {
    charSetCache_ = SettingsObject()->GetSetting("CharSet");
    charSetCached_ = true;
  }
  return charSetCache_;
}

void TAEHset::SetCharSet(const std::string& value) {
  charSetCache_ = value;
  charSetCached_ = true;
  SettingsObject()->SetSetting("CharSet", value);
}

int TAEHset::GetFontCharSet() {
  // A missing or unreadable setting gives 1, and the value is cut to one byte: "300" gives 44. A
  // stored 255 equals the "not read yet" mark, so it is read again each time, with the same
  // result.
  if (fontCharSetCache_ == 255) fontCharSetCache_ = toIntOr(SettingsObject()->GetSetting("FCharSet"), 1) & 0xFF;
  return fontCharSetCache_;
}

void TAEHset::SetFontCharSet(int charset) {
  fontCharSetCache_ = charset & 0xFF;
  SettingsObject()->SetSetting("FCharSet", std::to_string(fontCharSetCache_));
}

int TAEHset::CodePage() { return platform::codePageForCharset(GetFontCharSet()); }

int TAEHset::TextCodePage() const {
  // The const counterpart of CodePage: it uses the cached charset if there is one, but neither
  // fills the cache nor makes a settings object. Without settings it takes charset 1, the same
  // default as GetFontCharSet.
  int charset = fontCharSetCache_;
  if (charset == 255) {
    const ObjectRef ref = header_.i32(hdr::Settings);
    const TAEHoggetto* settings = ref > 0 ? ObjectByRef(ref) : nullptr;
    charset = settings && settings->Kind() == TOggettiHel::dbloc ? toIntOr(settings->GetSetting("FCharSet"), 1) & 0xFF
                                                                  : 1;
  }
  return platform::codePageForCharset(charset);
}

std::string TAEHset::GetExpPrefix() {
  if (expPrefixCache_.empty()) {
    // The setting goes before the header field, since the field holds no more than 16 characters
    // of a longer prefix.
    expPrefixCache_ = SettingsObject()->GetSetting("extendedprefix");
    if (expPrefixCache_.empty()) expPrefixCache_ = header_.str(hdr::ExportPrefix, 16);
  }
  // Lowered only on the way out; the cache and the stored values keep the spelling they were
  // given.
  return AsciiLowered(expPrefixCache_);
}

void TAEHset::SetExpPrefix(const std::string& value) {
  expPrefixCache_ = value;
  if (value.size() <= 16) {
    header_.setStr(hdr::ExportPrefix, 16, value);
    // GetExpPrefix prefers the setting, so one left from an earlier long prefix has to be
    // rewritten, or it would hide the new short one. If there is none, none is added.
    if (!SettingsObject()->GetSetting("extendedprefix").empty()) SettingsObject()->SetSetting("extendedprefix", value);
  } else {
    // A prefix of 20 characters is stored twice: its first 16 in the header and all 20 in the
    // setting, which the getter reads first.
    header_.setStr(hdr::ExportPrefix, 16, value.substr(0, 16));
    SettingsObject()->SetSetting("extendedprefix", value);
  }
}

int TAEHset::GlobalMargin() {
  // A missing or unreadable margin gives -1, which is also the "not read yet" mark, so in that
  // case the setting is looked up again on each call.
  if (globalMarginCache_ == -1) globalMarginCache_ = toIntOr(SettingsObject()->GetSetting("GlobalMargin"), -1);
  return globalMarginCache_;
}

void TAEHset::SetGlobalMargin(int margin) {
  globalMarginCache_ = margin;
  SettingsObject()->SetSetting("GlobalMargin", std::to_string(margin));
}

std::string TAEHset::EditPasswordDigest() const {
  // A lone "." stands for a document whose read-only byte is 0. It differs from the empty text
  // given for a read-only one without a digest, so callers must not treat the two alike.
  if (Version() < 2) return header_.u8(hdr::ReadOnly) ? std::string() : std::string(".");
  if (header_.u8(hdr::ReadOnly) == 0) return ".";
  const std::string field = header_.str(hdr::EditPassword, 16);
  if (field == EditPasswordMarker) {
    // Reading the setting must not make a settings object in a const document.
    const TAEHoggetto* settings = ObjectByRef(header_.i32(hdr::Settings));
    return settings ? settings->GetSetting("NewPHa_h") : std::string();
  }
  const std::string letters = Md5Letters(field, 16);
  // A field that holds no marker is digested here, and the 14 characters from position 2 are the
  // result.
  return letters.substr(2, 14);
}

TAEHoggetto* TAEHset::FrameMapOfPage(int pageIndex) const {
  const TAEHoggetto* page = ObjectAt(KindOrdinal(TOggettiHel::testoHtml), pageIndex);
  if (!page) return nullptr;
  // The page record holds an index in the mappaFrame list, not a full reference. A negative index
  // or one past the end gives null through ObjectAt.
  return ObjectAt(KindOrdinal(TOggettiHel::mappaFrame), page->Record().i32(rec::page::FrameMap));
}

// --- paragraph styles ------------------------------------------------------------

namespace {
}

int TAEHset::ParaStyleIndex(const std::string& name) const {
  const auto& list = lists_[StyleKind];
  // Fetched once before the loop, because it may have to search the settings object.
  const int codePage = TextCodePage();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // With several styles of the same name the lowest index wins. Letter case is ignored, and
    // deleted styles do not count.
    if (list[i] && !list[i]->IsDeleted() && SameTextNoCase(list[i]->GetName(), name, codePage))
      return static_cast<int>(i);
  }
  return -1;
}

bool TAEHset::ObjectNameExists(const std::string& name, int kind) const {
  if (kind < 0 || kind >= KindCountAll) return false;
  const int codePage = TextCodePage();
  for (const auto& o : lists_[kind]) {
    // Names of deleted objects do not count and can be given again.
    if (o && !o->IsDeleted() && SameTextNoCase(o->GetName(), name, codePage)) return true;
  }
  return false;
}

bool TAEHset::ParaStyleExists(const std::string& name) const { return ObjectNameExists(name, StyleKind); }

std::string TAEHset::UniqueName(const std::string& name, int kind) const {
  // The name is compared as the kind's name field will hold it, and a number
  // added to it shortens the name to make room: cut by the field, "name 1"
  // was the very name it was to differ from.
  const int capacity = KindInfoOf(kind).nameCapacity;
  const auto fitted = [capacity, &name](const std::string& number) {
    // A capacity of 0 or less means that the kind's name is not cut at all.
    if (capacity <= 0 || name.size() + number.size() <= static_cast<std::size_t>(capacity)) return name + number;
    const int room = std::max(capacity - static_cast<int>(number.size()), 0);
    return name.substr(0, static_cast<std::size_t>(room)) + number;
  };
  const std::string whole = fitted(std::string());
  if (!ObjectNameExists(whole, kind)) return whole;
  for (int n = 1;; ++n) {
    // With a capacity of 10 and "Paragraphs" already taken, " 1" leaves room for 8 characters and
    // gives "Paragrap 1". The next tries are " 2", " 3" and so on until one is free.
    std::string candidate = fitted(" " + std::to_string(n));
    if (!ObjectNameExists(candidate, kind)) return candidate;
  }
}

std::string TAEHset::UniqueParaStyleName(const std::string& name) const {
  static const std::string custom = "\xA7 Personalizzato / +";
  // This one name, compared byte for byte, is not used as it stands: it gets "AA" in front before
  // the search for a free name.
  return UniqueName(name == custom ? "AA" + custom : name, StyleKind);
}

// The style with the lowest index keeps its name and later ones are renamed, which fits
// ParaStyleIndex: a name goes on finding the same style. "Body", "body", "Body" become "Body",
// "body 1", "Body 2", since the comparison ignores case.
void TAEHset::MakeParaStyleNamesUnique() {
  auto& list = lists_[StyleKind];
  const int codePage = TextCodePage();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i] || list[i]->IsDeleted()) continue;
    const std::string name = list[i]->GetName();
    bool usedBelow = false;
    for (std::size_t j = 0; j < i && !usedBelow; ++j)
      usedBelow = list[j] && !list[j]->IsDeleted() && SameTextNoCase(list[j]->GetName(), name, codePage);
    if (usedBelow) list[i]->SetName(UniqueParaStyleName(name));
  }
}

const std::vector<std::string>& TAEHset::ParaStyleNames() {
  // The result refers to a member that is filled anew on each call, so a reference kept from an
  // earlier call shows the new contents.
  styleNames_.clear();
  for (const auto& o : lists_[StyleKind]) {
    if (o && !o->IsDeleted()) styleNames_.push_back(o->GetName());
  }
  // Folded to lower case, so that bracketed names such as "[nessuno stile]"
  // come before the letters.
  const int codePage = TextCodePage();
  auto folded = [codePage](const std::string& s) { return CodePageLowered(s, codePage); };
  // "[" is 0x5B, between "Z" (0x5A) and "a" (0x61): it comes before the letters only when they are
  // in lower case. The sort is stable, so names that differ only in case keep their list order.
  std::stable_sort(styleNames_.begin(), styleNames_.end(),
                   [&](const std::string& a, const std::string& b) { return folded(a) < folded(b); });
  return styleNames_;
}

TAEHoggetto* TAEHset::FindParaStyle(const std::string& name) const {
  const int i = ParaStyleIndex(name);
  return i < 0 ? nullptr : lists_[StyleKind][static_cast<std::size_t>(i)].get();
}

TAEHoggetto* TAEHset::FindParaStyleByAttributes(const TAEHoggetto& style, bool sameFont) const {
  const int codePage = TextCodePage();
  const std::string font = style.Record().str(rec::style::FontName, rec::style::FontNameCapacity);
  // The font name is compared apart from the other attributes, without regard to case, and only
  // when sameFont is set. The first match in list order is returned.
  for (const auto& o : lists_[StyleKind]) {
    if (o && o->SameStyleAttributes(style) &&
        (!sameFont ||
         SameTextNoCase(o->Record().str(rec::style::FontName, rec::style::FontNameCapacity), font, codePage)))
      return o.get();
  }
  return nullptr;
}

// Puts style b in place of style a in the live pages, then clears style a. The result is the
// number of pages changed. Zero can mean that the call was refused, or that no page used a, and in
// the latter case a is cleared all the same.
int TAEHset::ReplaceParaStyle(int a, int b) {
  const int count = KindCount(StyleKind);
  if (a == b || a < 0 || b < 0 || a >= count || b >= count) return 0;
  TAEHoggetto* styleA = ObjectAt(StyleKind, a);
  TAEHoggetto* styleB = ObjectAt(StyleKind, b);
  if (!styleA || !styleB || styleA->IsDeleted() || styleB->IsDeleted()) return 0;
  int total = 0;
  for (const auto& page : lists_[KindOrdinal(TOggettiHel::testoHtml)]) {
    if (page && !page->IsDeleted() && page->ReplaceParaStyleInPage(a, b)) ++total;
  }
  // Comes after the pages, so that none is left with a cleared style. The slot remains, and the
  // indexes of the other styles do not move.
  styleA->Clear();
  return total;
}

void TAEHset::CreateDefaultStyles() {
  auto make = [this](const char* name, bool table, int index) {
    auto style = std::make_unique<TAEHoggetto>();
    style->SetKind(TOggettiHel::stileParagrafo);
    style->SetDocument(this);
    style->Clear();
    style->InitDefaults();
    style->SetName(name);
    if (table) {
      style->Record().setI16(rec::style::LeftMargin, 0);
      style->Record().setI16(rec::style::RightMargin, 0);
    }
    return TAEHoggetto::RegisterInSet(std::move(style), index);
  };
  // The two styles belong in slots 0 and 1 and are asked for in this order: AllocSlot puts a wish
  // past the end of the list at its end, so on an empty list a wish for 1 would get slot 0.
  defaultStyle0_ = make("[nessuno stile]", false, 0);
  defaultStyle1_ = make("[nessuno stile tabella]", true, 1);
  // The flag is cleared outright, not put back as in makeTreeObject, so a call on a changed
  // document would lose the mark of that change.
  modified_ = false;
}

// --- pages -----------------------------------------------------------------------

TAEHoggetto* TAEHset::FindPageByKey(const std::string& key) const {
  const int codePage = TextCodePage();
  for (const auto& o : lists_[KindOrdinal(TOggettiHel::testoHtml)]) {
    // The cast of an empty slot's null pointer gives null again, so the test below skips empty
    // slots as well.
    auto* page = dynamic_cast<TAEHtesto*>(o.get());
    if (page && !page->IsDeleted() && SameTextNoCase(page->GetPageKey(), key, codePage)) return page;
  }
  return nullptr;
}

namespace {
constexpr std::string_view UntitledPrefix = "Senza titolo ";
} // namespace

std::string aeh::UntitledTitle(int number) { return std::string(UntitledPrefix) + std::to_string(number); }

int aeh::UntitledNumberOf(const TAEHoggetto* page) {
  // Zero means "not an untitled page" and is never counted. "Senza titolo 12" gives 12; the bare
  // "Senza titolo" gives 0, and so does a title with other text after the number.
  if (!page || page->IsDeleted()) return 0;
  const std::string_view title = page->Record().view(rec::page::Title, 71);
  if (title.size() <= UntitledPrefix.size() || !title.starts_with(UntitledPrefix)) return 0;
  const std::string_view digits = title.substr(UntitledPrefix.size());
  // At most 6 digits keep std::stoi within range, and the length test above guarantees at least
  // one, without which it would throw.
  if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoi(std::string(digits));
}

void TAEHset::pageMayChange(int index) {
  // Only queues the page: its title is read when UntitledNumberFor next runs. The mark keeps a
  // page from being queued twice, however often it changes.
  if (index < 0) return;
  const auto at = static_cast<std::size_t>(index);
  if (at >= untitled_.isPending.size()) untitled_.isPending.resize(std::max(at + 1, 2 * untitled_.isPending.size()));
  if (untitled_.isPending[at]) return;
  untitled_.isPending[at] = true;
  untitled_.pending.push_back(index);
}

// Gives one more than the highest untitled number in use, leaving gaps unfilled: with 1, 2 and 5
// the answer is 6. For the page that alone holds 5, its own number is passed over and the answer
// is 3. Though const, it brings the counts in untitled_ up to date first.
int TAEHset::UntitledNumberFor(const TAEHoggetto& page) const {
  const auto& list = lists_[PageKind];
  UntitledNumbers& u = untitled_;
  // Moves a slot from its old number to the new one. A number whose count falls to 0 is erased,
  // because the search below takes any key in the map as a number in use.
  auto account = [&u](std::size_t slot, int number) {
    const int before = u.bySlot[slot];
    if (before == number) return;
    if (before > 0 && --u.counts[before] == 0) u.counts.erase(before);
    if (number > 0) ++u.counts[number];
    u.bySlot[slot] = number;
  };
  if (u.bySlot.size() > list.size()) {
    // The list was emptied meanwhile: counted again from the start.
    u = UntitledNumbers{};
  }
  // Slots added since the last call are counted here. One that is also queued comes up again
  // below, where account finds nothing changed.
  for (std::size_t i = u.bySlot.size(); i < list.size(); ++i) {
    u.bySlot.push_back(0);
    account(i, aeh::UntitledNumberOf(list[i].get()));
  }
  for (int index : u.pending) {
    const auto at = static_cast<std::size_t>(index);
    u.isPending[at] = false;
    if (at < u.bySlot.size()) account(at, aeh::UntitledNumberOf(list[at].get()));
  }
  u.pending.clear();
  // The page itself does not count.
  int own = 0;
  // A page that was never filed may have a negative index, which becomes a huge value here and
  // fails the size test. Its own number then stays 0.
  const auto at = static_cast<std::size_t>(page.Index());
  if (page.Document() == this && page.Kind() == TOggettiHel::testoHtml && at < list.size() && list[at].get() == &page)
    own = u.bySlot[at];
  for (auto it = u.counts.rbegin(); it != u.counts.rend(); ++it) {
    // Passed over only if the page is the sole holder; when another page has the same number, that
    // number still counts.
    if (it->first == own && it->second == 1) continue;
    return it->first + 1;
  }
  return 1;
}

void TAEHset::RenumberUntitledIfTaken(TAEHoggetto& page) const {
  const int number = aeh::UntitledNumberOf(&page);
  // Meant for a page on its way into the document. If "Senza titolo 3" arrives where 3 and 7 are
  // in use, it becomes "Senza titolo 8"; if 3 is not in use, it keeps its title.
  if (number == 0) return;
  const int next = UntitledNumberFor(page);  // brings the counts up to date
  const auto& list = lists_[PageKind];
  const auto at = static_cast<std::size_t>(page.Index());
  if (at < list.size() && list[at].get() == &page) return;  // filed: it is counted already
  if (untitled_.counts.find(number) == untitled_.counts.end()) return;
  page.Record().setStr(rec::page::Title, 71, aeh::UntitledTitle(next));
}

// --- frame sets ------------------------------------------------------------------

DocumentFrameSet::~DocumentFrameSet() {
  // The back pointer takes the set out of its document's list, so the document is not left with a
  // pointer to a destroyed set.
  if (registeredWith_) registeredWith_->UnregisterFrameSet(this);
}

// Returns the set's position in the list, the same one if it is already registered, and -1 for
// null. A set belongs to one document at a time, so it is first taken out of another one.
int TAEHset::RegisterFrameSet(DocumentFrameSet* frameSet) {
  if (!frameSet) return -1;
  const auto at = std::find(frameSets_.begin(), frameSets_.end(), frameSet);
  if (at != frameSets_.end()) return static_cast<int>(at - frameSets_.begin());
  if (frameSet->registeredWith_) frameSet->registeredWith_->UnregisterFrameSet(frameSet);
  frameSets_.push_back(frameSet);
  frameSet->registeredWith_ = this;
  return static_cast<int>(frameSets_.size()) - 1;
}

void TAEHset::UnregisterFrameSet(DocumentFrameSet* frameSet) {
  if (!frameSet || frameSet->registeredWith_ != this) return;
  // The entry becomes null instead of being erased, so the indexes given out by RegisterFrameSet
  // stay right. Code that walks the list must skip nulls.
  std::replace(frameSets_.begin(), frameSets_.end(), frameSet, static_cast<DocumentFrameSet*>(nullptr));
  frameSet->registeredWith_ = nullptr;
}

void TAEHset::releaseFrameSets() {
  for (DocumentFrameSet*& frameSet : frameSets_) {
    if (frameSet) frameSet->registeredWith_ = nullptr;
    frameSet = nullptr;
  }
}

DocumentFrameSet* TAEHset::FrameSetAt(int index) const {
  return index >= 0 && index < static_cast<int>(frameSets_.size()) ? frameSets_[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

void TAEHset::SetUndoDeep(int depth) {
  undoDeep_ = depth;
  // The reader only stores the depth: its list keeps the 10 it was made with.
  if (!IsReaderRole()) undoList_->SetDepth(depth);
}

QObject* TAEHset::FindFrameInOtherSets(const QString& name, DocumentFrameSet* asking) const {
  for (DocumentFrameSet* set : frameSets_) {
    // Passing null as the asking set searches every registered one.
    if (!set || set == asking) continue;
    if (QObject* frame = set->FindFrame(name)) return frame;
  }
  return nullptr;
}

// --- temporary files -------------------------------------------------------------

namespace {

// "quillory-<process id>-<6 letters or digits>": what TempFolder makes, and
// all that the sweep ever deletes.
const QString TempFolderStem = QStringLiteral("quillory-");
// The number takes no leading zero and has at most 10 digits, which fits the long long used later.
// "quillory-4711-aB3xYz" matches; a name with anything before or after this pattern does not.
const QRegularExpression TempFolderName(QStringLiteral("^quillory-([1-9][0-9]{0,9})-[A-Za-z0-9]{6}$"));

} // namespace

// Makes the folder on first use, and again if it has vanished since. On failure it shows a message
// and returns an empty path, which callers have to check for.
QString TAEHset::TempFolder() {
  if (!tempFolder_.isEmpty() && QFileInfo(tempFolder_).isDir()) return tempFolder_;
  // A private folder made under a name nobody could have prepared for us,
  // carrying our process id so that a later start can tell it was left.
  const QString pattern = platform::withTrailingSlash(QDir::tempPath()) + TempFolderStem +
                          QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX");
  QTemporaryDir dir(pattern);
  if (!dir.isValid()) {
    MsgError(QStringLiteral("Il sistema non riesce a creare una cartella temporanea (%1). Correggere e/o "
                            "incrementare i diritti del proprio utente.")
                 .arg(pattern));
    return {};
  }
  // QTemporaryDir would otherwise delete the folder at the end of this function. From here on the
  // document's destructor is in charge of removing it.
  dir.setAutoRemove(false);
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  tempFolder_ = platform::withTrailingSlash(dir.path());
  return tempFolder_;
}

QStringList SweepStaleTempFolders(const QString& folder) {
  QStringList deleted;
  if (folder.isEmpty()) return deleted;
  const QFileInfoList entries =
      QDir(folder).entryInfoList({TempFolderStem + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  const qint64 self = QCoreApplication::applicationPid();
  for (const QFileInfo& entry : entries) {
    // The wildcard above only narrows the listing; this stricter pattern decides, and also yields
    // the process id.
    const QRegularExpressionMatch match = TempFolderName.match(entry.fileName());
    if (!match.hasMatch()) continue;
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link with a fitting name is seen as a link
    // and skipped instead of being followed. Folders of other users are skipped too.
    if (::lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &info) != 0) continue;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
    const long long pid = match.captured(1).toLongLong();
    // A folder stays as long as a process with its id runs, even if the id now belongs to another
    // program. A later sweep gets it once that process has ended.
    if (pid == self || platform::processRuns(pid)) continue;
    DeleteFolderTree(entry.absoluteFilePath());
    // Only folders that are really gone are reported, since the deletion may fail.
    if (!QFileInfo::exists(entry.absoluteFilePath())) deleted << entry.absoluteFilePath();
  }
  return deleted;
}

// The file is not created here, so the caller has to write it before asking again with the same
// name, or it may get the same path twice.
QString TAEHset::UniqueTempFileName(const QString& fileName) {
  const QString folder = TempFolder();
  QString base = platform::safeBaseName(fileName);
  if (base.isEmpty()) base = QStringLiteral("file");
  QString candidate = folder + base;
  const QString suffix = QFileInfo(base).suffix();
  const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  auto* random = QRandomGenerator::global();
  // exists() follows links and says no for one that leads nowhere, so links are tested for
  // separately.
  while (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()) {
    // Two numbers below 4096 make three hex digits each: 10 and 255 give "re00a0ff" plus the old
    // extension.
    candidate = folder + QStringLiteral("re%1%2").arg(random->bounded(4096), 3, 16, QLatin1Char('0'))
                             .arg(random->bounded(4096), 3, 16, QLatin1Char('0')) + ext;
  }
  return candidate;
}

std::string TAEHset::UniqueObjectFileName(const std::string& fileName) const {
  std::string name = fileName;
  // Both kinds of slash are cut at, since a stored path may use either one.
  const std::size_t sep = name.find_last_of("/\\");
  if (sep != std::string::npos) name = name.substr(sep + 1);
  const std::size_t dot = name.find_last_of('.');
  const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  const int codePage = TextCodePage();
  auto taken = [this, codePage](const std::string& candidate) {
    // When this set is present, it answers in place of a walk through the lists. Its entries must
    // be lowered in the same code page as the candidate, or equal names would be missed.
    if (loadFileNames_) return loadFileNames_->contains(CodePageLowered(candidate, codePage));
    for (int k = 0; k < KindCountAll; ++k) {
      if (!KindHas(k, KindFlag::CarriedFile)) continue;
      for (const auto& o : lists_[k]) {
        // Deleted objects count here as well: their file names stay taken as long as they are in
        // their slots.
        if (o && SameTextNoCase(o->GetFileName(), candidate, codePage)) return true;
      }
    }
    return false;
  };
  auto* random = QRandomGenerator::global();
  while (taken(name)) {
    char digits[8];
    // A number below 16777215 fits in 6 hex digits, so the buffer of 8 is enough. The old base
    // name is given up and only the extension kept: 255 with ".jpg" gives "ed0000ff.jpg".
    std::snprintf(digits, sizeof digits, "%06x", static_cast<unsigned>(random->bounded(16777215)));
    name = "ed" + std::string(digits) + ext;
  }
  return name;
}

// The size of the file the document holds open, asked of the open file
// itself: its name may lead nowhere by now (its folder renamed or removed
// while the document is open) or to another file, and the blocks are read
// from the one held open.
std::int64_t TAEHset::openFileSize() const {
  struct stat status {};
  // The result -1 stands for no open file or a failed query. FileHoldsBlock then refuses every
  // block, since no position from 0 up is within -1.
  if (!openFile_ || !openFile_->isOpen() || ::fstat(openFile_->handle(), &status) != 0) return -1;
  return status.st_size;
}

bool TAEHset::FileHoldsBlock(std::int64_t absolutePos, std::int64_t size) const {
  if (!openFile_ || !openFile_->isOpen() || absolutePos < 0 || size < 0) return false;
  const std::int64_t fileSize = openFileSize();
  // Written as a subtraction because the sum of position and size could overflow. In a file of 100
  // bytes, position 90 holds a block of 10 but not one of 11.
  return absolutePos <= fileSize && size <= fileSize - absolutePos;
}

bool TAEHset::ReadFileBlock(std::int64_t absolutePos, std::int64_t size, QByteArray& out) const {
  out.clear();
  if (!openFile_ || !openFile_->isOpen() || absolutePos < 0 || size < 0) return false;
  // The file may have changed under us: check the block against its size now.
  if (!FileHoldsBlock(absolutePos, size)) return false;
  if (!openFile_->seek(absolutePos)) return false;
  out = openFile_->read(size);
  // After a short read the result is false while out holds the bytes that did arrive, so callers
  // must go by the result and not by whether out is empty.
  return out.size() == size;
}

PieceCopy TAEHset::CopyFileBlock(std::int64_t absolutePos, std::int64_t size, QIODevice& out) const {
  // The file may have changed under us: check the block against its size now.
  if (!FileHoldsBlock(absolutePos, size)) return PieceCopy();
  return CopyFileBytes(*openFile_, absolutePos, size, out);
}

void TAEHset::ResolveAutoImportLinks() {
  for (const auto& page : lists_[KindOrdinal(TOggettiHel::testoHtml)]) {
    if (page && !page->IsDeleted()) page->ResolveAutoImportLinks();
  }
}

// --- document_access.h: the members most code asks for, beside them so that
// each one compiles into its forwarding function -------------------------------
namespace aeh {
// The deletion stands here because TAEHset is a complete type in this place; where it is only
// declared, delete could not properly run its destructor.
void DocumentDeleter::operator()(TAEHset* document) const { delete document; }
// The constructor has already run New, so the handle holds a usable empty document.
DocumentHandle MakeDocument() { return DocumentHandle(new TAEHset()); }
void Clear(TAEHset& document) { document.Clear(); }
void New(TAEHset& document) { document.New(); }
void SetAEHFileName(TAEHset& document, const QString& fileName) { document.SetAEHFileName(fileName); }
bool LoadFromFile(TAEHset& document, const QString& fileName) { return document.LoadFromFile(fileName); }
bool SaveToFile(TAEHset& document, const QString& fileName, int version, int mode) {
  return document.SaveToFile(fileName, version, mode);
}
void SetAEHFileNameField(TAEHset& document, const QString& fileName) { document.SetAEHFileNameField(fileName); }
bool HasOpenFile(const TAEHset& document) { return document.HasOpenFile(); }
bool FileChangedOnDisk(const TAEHset& document, const QString& target) { return document.FileChangedOnDisk(target); }
QStringList& ErrorList(TAEHset& document) { return document.ErrorList; }
const QStringList& ErrorList(const TAEHset& document) { return document.ErrorList; }
void SetBackups(TAEHset& document, bool keep) { document.Backups = keep; }
void SetInstanceNames(TAEHset& document, bool on) { document.InstanceNames = on; }
void SetDataAreaLimit(TAEHset& document, std::int64_t bytes) { document.DataAreaLimit = bytes; }
void SetPictureLimits(TAEHset& document, int maxCachedPictures, std::int64_t maxCacheBytes,
                      std::int64_t maxPageImageBytes) {
  document.MaxCacheImg = maxCachedPictures;
  document.MaxCacheBytes = maxCacheBytes;
  document.MaxPageImageBytes = maxPageImageBytes;
}
int UndoDeep(const TAEHset& document) { return document.UndoDeep(); }
void SetUndoDeep(TAEHset& document, int depth) { document.SetUndoDeep(depth); }
std::int64_t DataAreaStart(const TAEHset& document) { return document.DataAreaStart(); }
void SetMaxCachedPictures(TAEHset& document, int count) { document.MaxCacheImg = count; }
void SetWrapperSet(TAEHset& document, TAEHset* mainDocument) { document.WrapperSet = mainDocument; }
bool Backups(const TAEHset& document) { return document.Backups; }
void SetCharSet(TAEHset& document, const std::string& value) { document.SetCharSet(value); }
void SetExpPrefix(TAEHset& document, const std::string& value) { document.SetExpPrefix(value); }
void SetGlobalMargin(TAEHset& document, int margin) { document.SetGlobalMargin(margin); }
bool ObjectNameExists(const TAEHset& document, const std::string& name, int kind) {
  return document.ObjectNameExists(name, kind);
}
int AllocSlot(TAEHset& document, int kind, int wishedIndex, std::unique_ptr<TAEHoggetto> object) {
  return document.AllocSlot(kind, wishedIndex, std::move(object));
}
std::unique_ptr<TAEHoggetto> FreeSlot(TAEHset& document, TAEHoggetto& object) { return document.FreeSlot(object); }
void AddRemap(TAEHset& document, ObjectRef oldRef, ObjectRef newRef) { document.AddRemap(oldRef, newRef); }
int RegisterFrameSet(TAEHset& document, DocumentFrameSet* frameSet) { return document.RegisterFrameSet(frameSet); }
void UnregisterFrameSet(TAEHset& document, DocumentFrameSet* frameSet) { document.UnregisterFrameSet(frameSet); }
DocumentFrameSet* FrameSetAt(const TAEHset& document, int index) { return document.FrameSetAt(index); }
QObject* FindFrameInOtherSets(const TAEHset& document, const QString& name, DocumentFrameSet* asking) {
  return document.FindFrameInOtherSets(name, asking);
}
void RegisterImageView(TAEHset& document, DocumentImageView* view) { document.RegisterImageView(view); }
void UnregisterImageView(TAEHset& document, DocumentImageView* view) { document.UnregisterImageView(view); }
TAEHpicture* CachedPicture(const TAEHset& document, const TAEHoggetto* object) { return document.CachedPicture(object); }
bool IsCachedGif(const TAEHset& document, const TAEHpicture* picture) { return document.IsCachedGif(picture); }
int CachedPictureCount(const TAEHset& document) { return document.CachedPictureCount(); }
std::int64_t CachedPictureBytes(const TAEHset& document) { return document.CachedPictureBytes(); }
int KindCount(const TAEHset& document, int kind) { return document.KindCount(kind); }
int LiveCount(const TAEHset& document, int kind) { return document.LiveCount(kind); }
TAEHoggetto* ObjectAt(const TAEHset& document, int kind, int index) { return document.ObjectAt(kind, index); }
TAEHoggetto* ObjectByRef(const TAEHset& document, ObjectRef ref) { return document.ObjectByRef(ref); }
AEHHeader& Header(TAEHset& document) { return document.Header(); }
const AEHHeader& Header(const TAEHset& document) { return document.Header(); }
int Version(const TAEHset& document) { return document.Version(); }
std::int32_t SaveCounter(const TAEHset& document) { return document.SaveCounter(); }
void RenumberUntitledIfTaken(const TAEHset& document, TAEHoggetto& page) { document.RenumberUntitledIfTaken(page); }
int MainPageIndex(const TAEHset& document) { return document.MainPageIndex(); }
int StartPageIndex(const TAEHset& document) { return document.StartPageIndex(); }
TAEHoggetto* SettingsObject(TAEHset& document) { return document.SettingsObject(); }
TAEHoggetto* PageTreeObject(TAEHset& document) { return document.PageTreeObject(); }
TAEHoggetto* CustomTreeObject(TAEHset& document) { return document.CustomTreeObject(); }
void DropFromStoredOrders(TAEHset& document, ObjectRef ref) {
  for (const int offset : {hdr::PageTree, hdr::CustomTree}) {
    // The header is read directly, since PageTreeObject and CustomTreeObject would make a missing
    // tree only to take a reference out of it.
    const ObjectRef treeRef = document.Header().i32(offset);
    TAEHoggetto* tree = treeRef > 0 ? document.ObjectByRef(treeRef) : nullptr;
    if (!tree || tree->IsDeleted() || tree->Kind() != TOggettiHel::shortObj || !tree->HasContent()) continue;
    const QByteArray order = tree->ContentBytes();
    const QByteArray kept = OrderWithoutObject(order, ref);
    // An order with nothing left is made afresh from the document when next shown.
    if (kept.isEmpty()) tree->DropContent();
    else if (kept != order) tree->SetContent(kept);
  }
}
// The one place that forms this name: page 3 gives "remark3". Reading and dropping a remark must
// both use it to meet the same setting.
std::string PageRemarkSetting(int page) { return "remark" + std::to_string(page); }
void DropPageRemark(TAEHset& document, int page) {
  // Only a settings object the document has: none is made for this.
  const ObjectRef ref = document.Header().i32(hdr::Settings);
  TAEHoggetto* settings = ref > 0 ? document.ObjectByRef(ref) : nullptr;
  if (!settings || settings->IsDeleted() || settings->Kind() != TOggettiHel::dbloc) return;
  const std::string name = PageRemarkSetting(page);
  // Written only when there is a remark, so a page without one leaves the settings object
  // untouched.
  if (!settings->GetSetting(name).empty()) settings->SetSetting(name, std::string());
}
TAEHoggetto* FrameMapOfPage(const TAEHset& document, int pageIndex) { return document.FrameMapOfPage(pageIndex); }
TAEHoggetto* FindPageByKey(const TAEHset& document, const std::string& key) { return document.FindPageByKey(key); }
int CodePage(TAEHset& document) { return document.CodePage(); }
int TextCodePage(const TAEHset& document) { return document.TextCodePage(); }
std::string GetCharSet(TAEHset& document) { return document.GetCharSet(); }
int GetFontCharSet(TAEHset& document) { return document.GetFontCharSet(); }
std::string GetExpPrefix(TAEHset& document) { return document.GetExpPrefix(); }
int GlobalMargin(TAEHset& document) { return document.GlobalMargin(); }
std::string EditPasswordDigest(const TAEHset& document) { return document.EditPasswordDigest(); }
void SetFontCharSet(TAEHset& document, int charset) { document.SetFontCharSet(charset); }
const std::vector<DocumentFrameSet*>& FrameSets(const TAEHset& document) { return document.FrameSets(); }
void ResolveAutoImportLinks(TAEHset& document) { document.ResolveAutoImportLinks(); }

const QString& AEHFileName(const TAEHset& document) { return document.AEHFileName(); }
bool FileCutShort(const TAEHset& document) { return document.FileCutShort(); }
bool Modified(const TAEHset& document) { return document.Modified(); }
void SetModified(TAEHset& document, bool modified) { document.SetModified(modified); }

int ParaStyleIndex(const TAEHset& document, const std::string& name) { return document.ParaStyleIndex(name); }
TAEHoggetto* FindParaStyle(const TAEHset& document, const std::string& name) { return document.FindParaStyle(name); }
TAEHoggetto* FindParaStyleByAttributes(const TAEHset& document, const TAEHoggetto& style, bool sameFont) {
  return document.FindParaStyleByAttributes(style, sameFont);
}
TAEHoggetto* DefaultStyle(const TAEHset& document, int which) { return document.DefaultStyle(which); }
std::string UniqueName(const TAEHset& document, const std::string& name, int kind) {
  return document.UniqueName(name, kind);
}
std::string UniqueParaStyleName(const TAEHset& document, const std::string& name) {
  return document.UniqueParaStyleName(name);
}
bool ParaStyleExists(const TAEHset& document, const std::string& name) { return document.ParaStyleExists(name); }
const std::vector<std::string>& ParaStyleNames(TAEHset& document) { return document.ParaStyleNames(); }
void MakeParaStyleNamesUnique(TAEHset& document) { document.MakeParaStyleNamesUnique(); }
int ReplaceParaStyle(TAEHset& document, int a, int b) { return document.ReplaceParaStyle(a, b); }

QString TempFolder(TAEHset& document) { return document.TempFolder(); }
QString UniqueTempFileName(TAEHset& document, const QString& fileName) { return document.UniqueTempFileName(fileName); }
std::string UniqueObjectFileName(const TAEHset& document, const std::string& fileName) {
  return document.UniqueObjectFileName(fileName);
}
ObjectViewFactories& ViewFactories(TAEHset& document) { return document.ViewFactories; }
TAEHundoList& UndoList(TAEHset& document) { return document.UndoList(); }
void UncacheObject(TAEHset& document, const TAEHoggetto* object) { document.UncacheObject(object); }

TAEHoggetto* AddFileObject(TAEHset& document, const QString& filePath, TAEHoggetto* object) {
  return document.AddFileObject(filePath, object);
}
// This form takes over the object that it is given, where the one above takes a plain pointer; the
// move passes the ownership on.
TAEHoggetto* AddFileObject(TAEHset& document, const QString& filePath, std::unique_ptr<TAEHoggetto> object) {
  return document.AddFileObject(filePath, std::move(object));
}
TAEHoggetto* ImportImage(TAEHset& document, const QString& pictureFile) { return document.ImportImage(pictureFile); }
TAEHoggetto* FindEqualObject(const TAEHset& document, const TAEHoggetto& object) {
  return document.FindEqualObject(object);
}
std::unique_ptr<TAEHoggetto> NewLinkObject(TAEHset& document, const std::string& address) {
  return document.NewLinkObject(address);
}
std::unique_ptr<TAEHoggetto> AddImmagineNew(TAEHset& document, TAEHoggetto* picture) {
  return document.AddImmagineNew(picture);
}
std::unique_ptr<TAEHoggetto> AddImmagineNew(TAEHset& document, std::unique_ptr<TAEHoggetto> picture) {
  return document.AddImmagineNew(std::move(picture));
}
FactoryResult MakeImageObject(TAEHset& document, const QString& pictureFile, bool transparent, int height, int width) {
  return document.MakeImageObject(pictureFile, transparent, height, width);
}
FactoryResult CopyImageObject(TAEHset& document, const TAEHoggetto& picture) {
  return document.CopyImageObject(picture);
}
int ImportCustomObject(TAEHset& document, const TAEHoggetto& source, bool refresh, TAEHoggetto*& result) {
  return document.ImportCustomObject(source, refresh, result);
}
void FindCustomUsers(const TAEHset& document, const TAEHoggetto& object, std::vector<TAEHoggetto*>& list) {
  document.FindCustomUsers(object, list);
}
HypertextLink ParseHypertextLink(TAEHset& document, const QString& link, int pageIn) {
  return document.ParseHypertextLink(link, pageIn);
}
QString ResolveCdDrive(TAEHset& document, const QString& path, bool ask) { return document.ResolveCdDrive(path, ask); }
QObject& AsQObject(TAEHset& document) { return document; }
bool EnterTmpFrameSet(TAEHset& document) { return document.EnterTmpFrameSet(); }
bool LeaveTmpFrameSet(TAEHset& document) { return document.LeaveTmpFrameSet(); }
DocumentPointer& DocumentPointer::operator=(TAEHset* document) {
  // Both members are set together, so that they name the same document; assigning null empties
  // both.
  guard_ = document;
  document_ = document;
  return *this;
}
}  // namespace aeh
