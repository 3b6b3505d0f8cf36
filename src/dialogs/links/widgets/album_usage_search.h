#pragma once
// The usage search of the album clean-up: who uses each of a list of shared
// objects (pages and custom objects, each asked TAEHoggetto::UsesRef, then the
// hypertext's own header and settings), reported object by object.
//
// The search runs in a thread of its own while the clean-up window stays
// live, so it never reads the author's document: UsageSnapshot copies, on the
// GUI thread, what UsesRef reads (every object's record and attribute block,
// the content of the kinds whose references live in a data block, the
// header) into a private document at the same slots (TakeReferenceSnapshot),
// and the thread asks that copy. Reports reach the window through queued signals; stopping is the
// thread's interruption flag, tested before each object checked and each user
// asked.

#include "document/document_access.h"
#include "document/object_kinds.h"

#include <QString>
#include <QStringList>
#include <QThread>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class RefHolders;
class TAEHoggetto;

// How an object is used, by the code UsesRef answers (0: not used), from
// ObjectUseNames.
QString UsageText(int code);

class UsageSnapshot {
 public:
  // One object to check, as it was when the snapshot was taken.
  struct Target {
    ObjectRef ref = NoRef;
    bool exists = false;  // a live object of the document
    QString name;
    std::int64_t dataSize = 0;
  };
  // One object asked whether it uses a target, in the order asked.
  struct User {
    const TAEHoggetto* object = nullptr;  // the copy in the snapshot's document
    QString name;
  };

  // Taken on the GUI thread, from the document as it stands.
  static std::unique_ptr<UsageSnapshot> Take(TAEHset& document, const std::vector<ObjectRef>& refs);
  ~UsageSnapshot();

  // The name under which the hypertext's header and settings are reported.
  static QString HypertextUserName();

  std::vector<Target> Targets;
  // The live pages, then the live custom objects, each in index order.
  std::vector<User> Users;
  // The position in Users of the user of a kind and index.
  std::map<std::pair<int, int>, std::size_t> UserAt;
  // The copy the users belong to.
  const TAEHset& Copy() const { return *copy_; }
  // How the header and the settings hold the reference, each as the text of
  // its report line, none when they do not: the cover or the summary page, a
  // default header or footer page, the background picture, a reference in the
  // settings' text.
  QStringList HypertextUses(ObjectRef ref) const;

 private:
  UsageSnapshot();
  aeh::DocumentHandle copy_;
  const TAEHoggetto* settings_ = nullptr;
};

class TQoSearchThread : public QThread {
  Q_OBJECT
 public:
  explicit TQoSearchThread(std::unique_ptr<UsageSnapshot> snapshot, QObject* parent = nullptr);
  ~TQoSearchThread() override;

  // Called in the search thread before each object is checked (tests hold
  // the search there).
  std::function<void(int position)> BeforeObject;

  // The report lines of one object.
  static QStringList UsedLines(const QString& name, const QStringList& userLines);
  static QString UnusedLine(const QString& name);
  static QString UserLine(const QString& userName, int code);
  static QString UserLine(const QString& userName, const QString& usage);

 signals:
  // One object checked: its report, and whether it seems unused.
  void Report(const QStringList& lines, ObjectRef ref, bool unused);

 protected:
  void run() override;

 private:
  QStringList findUses(ObjectRef ref, const std::vector<RefHolders>& holders) const;

  std::unique_ptr<UsageSnapshot> snapshot_;
};
