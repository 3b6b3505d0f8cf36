#pragma once
// What the program does with a failure it catches: it tells the author, or it
// absorbs it on purpose and records it. Nothing caught is dropped unseen.
//
// Which failures reach the author (through MsgError and its Italian text, or
// through the failure a caller already reports):
//  - a file that cannot be read or written (documents, pictures, lists);
//  - a command of the author that does not do what was asked (the command
//    wrapper of the main window and the private-message handler report it);
//  - a converter, a sending, an install or uninstall that stops part way.
// The text the author reads is the exception's message, caughtFailureText().
//
// Which failures may be absorbed, each with its reason at the catch:
//  - painting, measuring and laying out one item: the item is drawn or
//    measured as well as it can be (a width of 0, the metrics it had) so that
//    the rest of the page still shows and the program stays up;
//  - focus, refocus, tooltips and other refreshes of what is shown, which the
//    next pass does again;
//  - tidying up in a destructor or while the program closes, where a failure
//    may not leave the scope and nobody is left to tell;
//  - the completion event of a finished thread, which must not reach the
//    event loop.
// An absorbed failure is recorded: where (the catching function's file, line
// and name) and what (the exception's message, or "unknown exception"). The
// last KeptAbsorbedFailures records are kept for a diagnostics view, each one
// is written to the log category "quillory.absorbed", and a watch (the test
// executables install one) is told of each. In a test an absorbed failure
// fails the running test unless the test says it expects one.

#include <QString>
#include <functional>
#include <string>
#include <vector>

struct AbsorbedFailure {
  std::string where;   // "file:line (function)" of the catch
  std::string what;    // the exception's message, or "unknown exception"
  std::string reason;  // why the program may go on
};

constexpr int KeptAbsorbedFailures = 16;

// Where a failure was caught: taken at the call, as a default argument, so
// the catch names itself. (The standard library's source location is missing
// from some of the compilers the project builds with.)
struct CatchSite {
  const char* file;
  unsigned line;
  const char* function;
  static constexpr CatchSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                     const char* function = __builtin_FUNCTION()) noexcept {
    return {file, line, function};
  }
};

// Records the failure being handled. Call it inside a catch block, with the
// reason the program may go on; it never throws.
void absorbFailure(const char* reason, CatchSite where = CatchSite::current()) noexcept;

// The last records, oldest first.
std::vector<AbsorbedFailure> recentAbsorbedFailures();

// The message of the exception being handled, for the author (call it inside
// a catch block); `unknown` when the failure carries none.
QString caughtFailureText(const QString& unknown = QStringLiteral("Errore sconosciuto"));

// Tells its observer of every failure absorbed, on the thread that absorbs
// it, for as long as it lives; the watch it replaced is back when it goes.
class AbsorbedFailureWatch {
 public:
  using Observer = std::function<void(const AbsorbedFailure&)>;
  explicit AbsorbedFailureWatch(Observer observer);
  ~AbsorbedFailureWatch();
  AbsorbedFailureWatch(const AbsorbedFailureWatch&) = delete;
  AbsorbedFailureWatch& operator=(const AbsorbedFailureWatch&) = delete;

 private:
  Observer previous_;
};
