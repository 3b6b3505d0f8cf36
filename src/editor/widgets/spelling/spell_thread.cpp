#include "editor/widgets/spelling/spell_thread.h"

#include "editor/widgets/spelling/spell_checker.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

constexpr int FirstWaitMs = 300;
constexpr int NextWaitMs = 100;
// The text checked between two looks at the clock.
constexpr int SliceChars = 512;

} // namespace

TQoSpellThread::TQoSpellThread(TQoSpellChecker* Checker, std::unique_ptr<TParInfoForThread> ParInfo,
                               ParHandler EndHandler, ParHandler ParDoneHandler, ErrorHandler OnError,
                               GetParHandler OnGetPar, QObject* Owner)
    : QObject(Owner),
      checker_(Checker),
      info_(std::move(ParInfo)),
      endHandler_(std::move(EndHandler)),
      parDoneHandler_(std::move(ParDoneHandler)),
      errorHandler_(std::move(OnError)),
      getParHandler_(std::move(OnGetPar)) {
  if (!info_) info_ = std::make_unique<TParInfoForThread>();
  info_->Thread = this;
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
  timer_.start(FirstWaitMs);
}

// Going with its owner, the task calls no handler: the owner that handled
// its requests may be half gone already.
TQoSpellThread::~TQoSpellThread() {
  finished_ = true;
  timer_.stop();
}

void TQoSpellThread::Terminate() {
  timer_.stop();
  end();
}

void TQoSpellThread::end() {
  if (finished_) return;
  finished_ = true;
  timer_.stop();
  text_.clear();
  position_ = -1;
  if (endHandler_) endHandler_(this, *info_);
}

void TQoSpellThread::Step() {
  if (finished_) return;
  QElapsedTimer clock;
  clock.start();
  // A checker still reading its dictionary is waited for without holding
  // the GUI thread: the run looks again later.
  if (checker_ && checker_->Opening() && info_->RootBox) {
    timer_.start(NextWaitMs);
    return;
  }
  // A run cannot go on without an open checker or once its box is gone.
  if (!checker_ || !checker_->Active() || !info_->RootBox) {
    end();
    return;
  }
  if (position_ < 0) {
    QString text;
    if (getParHandler_) getParHandler_(this, text, *info_);
    if (finished_) return;  // the page view stopped the run
    if (text.isEmpty()) {
      end();
      return;
    }
    text_ = text;
    position_ = 0;
  }
  const int size = static_cast<int>(text_.size());
  bool yielded = false;
  while (position_ < size) {
    const int until = std::min(size, position_ + SliceChars);
    const SpellFinding found = checker_->FindError(text_, position_, until);
    if (found.status == ssNoErrors) {
      // The next slice goes on where the look says, which may be the last
      // word of this one: a word and the gap after it are looked at together.
      position_ = found.offset > position_ ? found.offset : until;
    } else {
      if (errorHandler_) errorHandler_(checker_, found.status, *info_, found.length, found.offset);
      if (finished_) return;
      position_ = found.offset + std::max(found.length, 1);
    }
    if (position_ < size && clock.elapsed() >= StepBudgetMs) {
      yielded = true;
      break;
    }
  }
  if (!yielded) {
    text_.clear();
    position_ = -1;
    if (parDoneHandler_) parDoneHandler_(this, *info_);
  }
  longestStep_ = std::max(longestStep_, clock.nsecsElapsed());
  if (!finished_) timer_.start(yielded ? 0 : NextWaitMs);
}
