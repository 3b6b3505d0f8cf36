/*
 * Finds out where pages and objects of a document are used and words the answer as report lines.
 * Take must run first: it collects the objects to check, the live users to ask and their names,
 * and the thread then owns that result. In the thread, run narrows the users down for each target,
 * findUses asks the remaining ones and adds the uses by header and settings, and each finished
 * object leaves as one Report. Users and UserAt belong together, since UserAt turns a kind and
 * index back into a position in Users.
 */
#include "dialogs/links/widgets/album_usage_search.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/reference_holders.h"
#include "document/reference_snapshot.h"
#include "document/record_layout.h"
#include "foundation/absorbed_failure.h"
#include "foundation/constant_tables.h"
#include "platform/code_page.h"

#include <algorithm>
#include <iterator>

namespace {

} // namespace

QString UsageText(int code) {
  // A code outside the table gives a null string instead of a read past its end. Code 0 is inside
  // the range, so callers that mean "not used" test for it before asking for the text.
  if (code < 0 || code >= static_cast<int>(std::size(ObjectUseNames))) return QString();
  return QString::fromUtf8(ObjectUseNames[code]);
}

// --- the snapshot ---------------------------------------------------------------------------

UsageSnapshot::UsageSnapshot() = default;
UsageSnapshot::~UsageSnapshot() = default;

QString UsageSnapshot::HypertextUserName() { return QStringLiteral("Proprietà ipertesto"); }

std::unique_ptr<UsageSnapshot> UsageSnapshot::Take(TAEHset& document, const std::vector<ObjectRef>& refs) {
  std::unique_ptr<UsageSnapshot> snapshot(new UsageSnapshot);
  const int codePage = aeh::TextCodePage(document);
  // Names are decoded here, once, with the document's code page, so the thread handles finished
  // strings.
  auto nameOf = [codePage](const TAEHoggetto& object) { return platform::toUnicode(object.GetName(), codePage); };

  for (ObjectRef ref : refs) {
    Target target;
    target.ref = ref;
    // A negative reference or a deleted object still gets its Target, with exists left false.
    // Targets therefore keeps the length and order of refs.
    if (const TAEHoggetto* object = ref >= 0 ? aeh::ObjectByRef(document, ref) : nullptr;
        object && !object->IsDeleted()) {
      target.exists = true;
      target.name = nameOf(*object);
      target.dataSize = object->DataSize();
    }
    snapshot->Targets.push_back(std::move(target));
  }

  snapshot->copy_ = TakeReferenceSnapshot(document);
  const TAEHset& copy = *snapshot->copy_;
  for (int kind : {PageKind, CustomKind}) {
    for (int i = 0; i < aeh::KindCount(copy, kind); ++i) {
      const TAEHoggetto* user = aeh::ObjectAt(copy, kind, i);
      if (!user || user->IsDeleted()) continue;
      // Must come before the push_back: the size of Users at this moment is the position the new
      // user will get. With pages 0 and 2 live and page 1 deleted, page 0 maps to 0 and page 2 to
      // 1.
      snapshot->UserAt.emplace(std::make_pair(kind, i), snapshot->Users.size());
      // The object comes from the copy but its name from the document, which works because both
      // hold the same object at the same kind and index.
      snapshot->Users.push_back({user, nameOf(*aeh::ObjectAt(document, kind, i))});
    }
  }
  // A reference of 0 or less counts as no settings. The pointer kept in settings_ points into the
  // copy, so it is valid as long as copy_ is.
  const ObjectRef settings = aeh::Header(document).i32(hdr::Settings);
  if (const TAEHoggetto* object = settings > 0 ? aeh::ObjectByRef(copy, settings) : nullptr) {
    if (!object->IsDeleted() && object->Kind() == TOggettiHel::dbloc) snapshot->settings_ = object;
  }
  return snapshot;
}

QStringList UsageSnapshot::HypertextUses(ObjectRef ref) const {
  QStringList uses;
  if (ref < 0 || !copy_) return uses;
  const AEHHeader& header = aeh::Header(*copy_);
  // The reader opens on the cover page and its summary button leads to the
  // summary page: both are in use however few pages link to them.
  if (RefKind(ref) == PageKind) {
    if (header.i32(hdr::StartPage) == ref) uses << QStringLiteral("come copertina");
    if (header.i32(hdr::MainPage) == ref) uses << QStringLiteral("come sommario");
  }
  // A page that is both default header and default footer is listed once: the first match ends the
  // loop.
  for (int offset : {hdr::DefaultHeader, hdr::DefaultFooter}) {
    if (header.i32(offset) == ref) {
      uses << UsageText(4);
      break;
    }
  }
  // The header's picture field is turned into an object reference before it is compared, and only
  // for a reference of the picture kind.
  if (RefKind(ref) == KindOrdinal(TOggettiHel::immagine) &&
      PictureFieldRef(RefHolds::PictureIndex, header.i32(hdr::BackgroundPicture)) == ref)
    uses << UsageText(2);
  if (const int code = settings_ ? settings_->UsesRef(ref) : 0) uses << UsageText(code);
  return uses;
}

// --- the search thread ------------------------------------------------------------------------

TQoSearchThread::TQoSearchThread(std::unique_ptr<UsageSnapshot> snapshot, QObject* parent)
    : QThread(parent), snapshot_(std::move(snapshot)) {}

// Members are destroyed after this body, so the wait keeps snapshot_ alive until run has returned.
TQoSearchThread::~TQoSearchThread() {
  requestInterruption();
  wait();
}

QString TQoSearchThread::UserLine(const QString& userName, int code) { return UserLine(userName, UsageText(code)); }

QString TQoSearchThread::UserLine(const QString& userName, const QString& usage) {
  return QStringLiteral("    - ") + userName + QStringLiteral("   {") + usage + QStringLiteral("}");
}

QStringList TQoSearchThread::UsedLines(const QString& name, const QStringList& userLines) {
  QStringList lines{QStringLiteral("+ \"") + name.toUpper() + QStringLiteral("\" è presente in/collegato da /utilizzato in:")};
  lines += userLines;
  return lines;
}

QString TQoSearchThread::UnusedLine(const QString& name) {
  return QStringLiteral("- \"") + name.toUpper() + QStringLiteral("\" sembra inutilizzato.");
}

// Returns the lines found so far when interrupted. The result alone does not show that, so run
// tests the interruption flag again before it reports.
QStringList TQoSearchThread::findUses(ObjectRef ref, const std::vector<RefHolders>& holders) const {
  QStringList lines;
  try {
    // The users that may hold the reference, in the order of Users: the
    // pages, then the custom objects, each in index order.
    for (const RefHolders& kind : holders) {
      for (int index : kind.Of(ref)) {
        if (isInterruptionRequested()) return lines;
        const auto user = snapshot_->UserAt.find({kind.Kind(), index});
        // The holders can name an index that has no live user, such as a deleted page; it is
        // passed over.
        if (user == snapshot_->UserAt.end()) continue;
        const UsageSnapshot::User& asked = snapshot_->Users[user->second];
        // Being among the holders only makes a user a candidate. UsesRef decides, and its 0 adds
        // no line.
        if (const int code = asked.object->UsesRef(ref)) lines << UserLine(asked.name, code);
      }
    }
    for (const QString& use : snapshot_->HypertextUses(ref)) lines << UserLine(UsageSnapshot::HypertextUserName(), use);
  } catch (...) {
    absorbFailure("a user that cannot be read ends the scan of one object");
  }
  return lines;
}

void TQoSearchThread::run() {
  try {
    // Who may hold which target is found in one pass over the users; each
    // target then asks only those.
    std::vector<ObjectRef> refs;
    for (const UsageSnapshot::Target& target : snapshot_->Targets) {
      if (target.exists) refs.push_back(target.ref);
    }
    std::vector<RefHolders> holders;
    for (int kind : {PageKind, CustomKind}) {
      // The callback lets an interruption end this pass too. Pages are entered before custom
      // objects, which sets the order of the report lines.
      holders.emplace_back(snapshot_->Copy(), kind, refs, [this] { return isInterruptionRequested(); });
      if (holders.back().Stopped()) return;
    }
    int position = 0;
    for (const UsageSnapshot::Target& target : snapshot_->Targets) {
      // The position counts the targets that do not exist as well, so it is an index into Targets.
      if (BeforeObject) BeforeObject(position);
      ++position;
      if (isInterruptionRequested()) return;
      if (!target.exists) continue;
      const QStringList users = findUses(target.ref, holders);
      // A scan cut short proves nothing: the object is not reported unused.
      if (isInterruptionRequested()) return;
      if (users.isEmpty())
        emit Report({UnusedLine(target.name)}, target.ref, true);
      else
        emit Report(UsedLines(target.name, users), target.ref, false);
    }
  } catch (...) {
    absorbFailure("an object that cannot be read ends the usage search");
  }
}
