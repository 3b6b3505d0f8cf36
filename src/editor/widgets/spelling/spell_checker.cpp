#include "editor/widgets/spelling/spell_checker.h"

#include "editor/widgets/spelling/speller_dialog.h"
#include "foundation/absorbed_failure.h"
#include "foundation/locale_info.h"
#include "foundation/messages_and_shell.h"
#include "platform/config_folder.h"
#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTextStream>
#include <QThread>
#include <QWidget>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

QString SpellerFolder;

SpellEngineReader ReadSpellEngine = OpenHunspellEngine;

namespace {

// How much lower than the window's the priority of a dictionary read in the
// background is (a nice value, 0 to 19).
constexpr int SpellReadingNiceness = 10;

QLocale localeOf(int language) {
  const QString base = QFileInfo(FindSpellDictionary(language, SpellDictionaryFolders(SpellerFolder))).fileName();
  return QLocale(base.section(QLatin1Char('_'), 0, 1));
}

QString languageName(int language, int kind) {
  const QLocale locale = localeOf(language);
  switch (kind) {
    case 1: return QLocale::languageToString(locale.language());
    case 2: return locale.nativeLanguageName();
    case 3: return QLocale::languageToCode(locale.language(), QLocale::ISO639Part2).toUpper();
    default: {
      const QString name = LocaleLanguageName(language);
      return name.isEmpty() ? QLocale::languageToString(locale.language()) : name;
    }
  }
}

} // namespace

int GetSpellLanguages(std::vector<SpellLanguageItem>& Strings, int NameKind) {
  Strings.clear();
  for (int language : InstalledSpellLanguages(SpellDictionaryFolders(SpellerFolder))) {
    Strings.push_back({languageName(language, NameKind), language});
  }
  // Two dictionaries of one language (English of Britain and of the United
  // States) are told apart by their dictionaries' names.
  QStringList names;
  for (const SpellLanguageItem& item : Strings) names << item.Name;
  for (SpellLanguageItem& item : Strings) {
    if (names.count(item.Name) > 1)
      item.Name += QStringLiteral(" (") + localeOf(item.Language).name() + QStringLiteral(")");
  }
  return static_cast<int>(Strings.size());
}

// An opening in the background: the worker writes only `engine`, which the
// GUI thread reads once the worker has ended.
struct TQoSpellChecker::PendingOpening {
  QString base;
  SpellEngineReader read;
  std::unique_ptr<SpellEngine> engine;
  std::unique_ptr<QThread> worker;
  std::function<void(bool)> done;
};

TQoSpellChecker::TQoSpellChecker(QObject* Owner) : QObject(Owner) {}

TQoSpellChecker::~TQoSpellChecker() {
  dialog_.reset();
  try {
    Close();
  } catch (...) {
    absorbFailure("a speller that goes closes as far as it can; a destructor may not throw");
  }
}

QString TQoSpellChecker::UserWordFile() {
  return QDir(platform::configFolder()).filePath(QStringLiteral("spelling/custom.dic"));
}

void TQoSpellChecker::SetLanguage(int Value) {
  if (Value == language_ || Active()) return;
  if (LocaleLanguageName(Value).isEmpty()) return;
  language_ = Value;
  if (dialog_) dialog_->LanguageChanged();
}

void TQoSpellChecker::SetUseMS(bool Value) {
  if (Value == useMS_) return;
  Close();
  useMS_ = Value;
}

bool TQoSpellChecker::Active() {
  if (opening_) finishOpening();
  return engine_ != nullptr;
}

void TQoSpellChecker::SetActive(bool Value) {
  if (Value == Active()) return;
  if (Value) {
    Open();
  } else {
    Close();
  }
}

void TQoSpellChecker::Open() {
  if (opening_) {
    finishOpening();
    return;
  }
  if (engine_) return;
  const QString base = FindSpellDictionary(language_, SpellDictionaryFolders(SpellerFolder));
  if (base.isEmpty()) return;  // no dictionary: the checker stays closed
  install(base, ReadSpellEngine(base + QStringLiteral(".aff"), base + QStringLiteral(".dic")));
}

bool TQoSpellChecker::OpenInBackground(std::function<void(bool Opened)> Done, bool Held) {
  if (engine_ || opening_) return false;
  const QString base = FindSpellDictionary(language_, SpellDictionaryFolders(SpellerFolder));
  if (base.isEmpty()) return false;
  opening_ = std::make_unique<PendingOpening>();
  PendingOpening* pending = opening_.get();
  pending->base = base;
  pending->read = ReadSpellEngine;
  pending->done = std::move(Done);
  pending->worker.reset(QThread::create([pending] {
    // Where the processors are busy the window goes first: the thread's nice
    // value (Linux keeps one per thread) is raised.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), SpellReadingNiceness);
    pending->engine = pending->read(pending->base + QStringLiteral(".aff"), pending->base + QStringLiteral(".dic"));
  }));
  // The worker ends on its own thread; the checker hears of it on its own.
  // An opening given up, or finished by a wait, has taken its worker along.
  connect(pending->worker.get(), &QThread::finished, this, [this, worker = QPointer<QThread>(pending->worker.get())] {
    if (worker && opening_ && opening_->worker.get() == worker) finishOpening();
  });
  if (!Held) pending->worker->start();
  return true;
}

void TQoSpellChecker::ReleaseOpening() {
  if (opening_ && !opening_->worker->isRunning() && !opening_->worker->isFinished()) opening_->worker->start();
}

void TQoSpellChecker::finishOpening() {
  // A held opening waited for reads now.
  ReleaseOpening();
  const std::unique_ptr<PendingOpening> pending = std::move(opening_);
  pending->worker->wait();
  try {
    install(pending->base, std::move(pending->engine));
  } catch (...) {
    absorbFailure("the completion of a finished thread: the author was told, and the checker stays closed");
  }
  if (!pending->done) return;
  try {
    pending->done(engine_ != nullptr);
  } catch (...) {
    absorbFailure("the completion event of a finished thread, which must not reach the event loop");
  }
}

void TQoSpellChecker::install(const QString& base, std::unique_ptr<SpellEngine> engine) {
  if (!engine) {
    const QString text = QStringLiteral("Errore caricando Spell File %1").arg(base + QStringLiteral(".dic"));
    MsgError(text);
    throw ESpellError(text.toStdString());
  }
  engine_ = std::move(engine);
  lists_ = {};
  scanner_ = std::make_unique<SpellScanner>(*engine_, lists_);
  if (OnOpen) OnOpen(this);
  loadUserWords();
}

// The user's words join the engine; a word file that cannot be made or read
// only leaves the user's words out.
void TQoSpellChecker::loadUserWords() {
  userWords_ = UserWordFile();
  const QFileInfo info(userWords_);
  if (!QDir().mkpath(info.absolutePath())) {
    userWords_.clear();
    return;
  }
  QFile file(userWords_);
  if (!file.exists()) {
    if (!file.open(QIODevice::WriteOnly)) userWords_.clear();
    return;
  }
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    userWords_.clear();
    return;
  }
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  QString line;
  while (in.readLineInto(&line)) {
    line = line.trimmed();
    if (!line.isEmpty()) engine_->AddWord(line);
  }
}

void TQoSpellChecker::Close() {
  if (opening_) {
    // What the worker reads goes with it.
    const std::unique_ptr<PendingOpening> pending = std::move(opening_);
    pending->worker->wait();
  }
  if (!engine_) return;
  scanner_.reset();
  engine_.reset();
  lists_ = {};
  if (OnClose) OnClose(this);
}

void TQoSpellChecker::ShowDialog() {
  Cancelled = false;
  if (!Active()) return;
  if (!dialog_) {
    // The dialog opens over the window that owns the checker, not in the
    // middle of the screen away from it. That window may go first: the
    // dialog it takes along is no longer the checker's to free.
    auto* owner = qobject_cast<QWidget*>(parent());
    dialog_ = std::make_unique<TQoSpellerDialog>(*this, owner ? owner->window() : nullptr);
    connect(dialog_.get(), &QObject::destroyed, this, [this] { (void)dialog_.release(); });
  }
  dialog_->StartCheck();
}

bool TQoSpellChecker::VerifyWord(const QString& Word) {
  if (!Active() || Word.isEmpty()) return true;
  return lists_.ignore.contains(Word) || scanner_->IsRight(Word);
}

void TQoSpellChecker::Suggest(const QString& Word, QStringList& Strings) {
  Strings.clear();
  if (!Active() || Word.isEmpty()) return;
  // No word holds a blank: a text with one is an error of extra blanks,
  // mended by taking them out.
  if (Word.contains(QLatin1Char(' '))) {
    if (const QString mended = SpellBlanksMended(Word); mended != Word) Strings.append(mended);
    return;
  }
  // A word wrong only in its capitals is offered right first, so that
  // "Cambia" on a capitalisation error mends the capitals ("roma": "Roma").
  if (!scanner_->IsRight(Word)) {
    if (const QString right = scanner_->RightCase(Word); !right.isEmpty()) Strings.append(right);
  }
  for (const QString& s : engine_->Suggest(Word)) {
    if (!Strings.contains(s)) Strings.append(s);
  }
}

QStringList TQoSpellChecker::Suggest(const QString& Word) {
  QStringList list;
  Suggest(Word, list);
  return list;
}

QStringList TQoSpellChecker::SuggestAt(const QString& Text, int Offset, int Length) {
  const QString word = Text.mid(Offset, Length);
  if (!Active() || word.isEmpty()) return {};
  for (int from = 0; from < Text.size();) {
    const SpellFinding found = scanner_->Next(Text, from, from == 0, options_);
    if (found.status == ssNoErrors || found.offset > Offset) break;
    if (found.offset == Offset && found.length == Length) {
      // A right word marked for beginning a sentence in lower case is mended
      // by its capital, which the engine, asked for the word, never offers.
      if (found.status == ssNoSentenceStartCap)
        return {QLocale(QLocale::AnyLanguage).toUpper(word.left(1)) + word.mid(1)};
      // A repeated word (which goes with "Cancella"), a missing blank or a
      // word begun with digits: the dialog offers no words for them, nor do
      // the engine's words like the marked one mend them.
      if (found.status == ssRepeatWord || found.status == ssMissingSpace || found.status == ssInitialNumeral) return {};
    }
    from = found.offset + std::max(found.length, 1);
  }
  return Suggest(word);
}

void TQoSpellChecker::IgnoreAlways(const QString& Word) {
  if (!Active() || Word.isEmpty()) return;
  lists_.ignore.insert(Word);
  ++WordsAccepted;
}

void TQoSpellChecker::AddWord(const QString& Word) {
  const QString word = Word.trimmed();
  // Blanks between the letters make no word (they are an error of extra
  // blanks): nothing to learn, and nothing for the word file.
  if (!Active() || word.isEmpty() || word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char(' '))) return;
  engine_->AddWord(word);
  scanner_->Forget();
  ++WordsAccepted;
  if (userWords_.isEmpty()) {
    // The word file could not be made or read as the checker opened: the
    // word is right for this session only, and the author is told that it
    // is not kept.
    MsgError(QStringLiteral("Impossibile scrivere il dizionario personale %1").arg(UserWordFile()));
    return;
  }
  // The word file is written whole beside the old one and renamed into
  // place, so a failed write leaves the words there were.
  QByteArray bytes;
  {
    QFile old(userWords_);
    if (old.open(QIODevice::ReadOnly)) bytes = old.readAll();
  }
  if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
  bytes += word.toUtf8() + '\n';
  QSaveFile file(userWords_);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !platform::commitWhole(file)) {
    MsgError(QStringLiteral("Impossibile scrivere il dizionario personale %1").arg(userWords_));
  }
}

// --- the text in hand -------------------------------------------------------------------------

void TQoSpellChecker::SetCheckText(const QString& Text) {
  if (!Active()) return;
  text_ = Text;
  position_ = 0;
  error_ = {};
}

TSpellReturnCode TQoSpellChecker::CheckText() {
  if (!Active()) return ssNoErrors;
  error_ = scanner_->Next(text_, position_, sentenceStart_, options_, CheckUntil);
  sentenceStart_ = false;
  if (error_.status == ssNoErrors) position_ = static_cast<int>(text_.size());
  return error_.status;
}

void TQoSpellChecker::replaceError(const QString& NewWord, TChangeEventType EventType) {
  if (CheckUntil > error_.offset) CheckUntil += static_cast<int>(NewWord.size()) - error_.length;
  text_.replace(error_.offset, error_.length, NewWord);
  if (OnChangeText) OnChangeText(this, error_.offset, error_.length, NewWord, EventType);
}

void TQoSpellChecker::ChangeOnce(const QString& NewWord) {
  if (!Active()) return;
  const QString word = ErrorWord();
  if (!word.isEmpty() && word != NewWord) lists_.changeOnce.insert(word, NewWord);
  replaceError(NewWord, 0);
  position_ = error_.offset;
}

void TQoSpellChecker::ChangeWord(const QString& NewWord) {
  if (!Active()) return;
  replaceError(NewWord, 0);
  position_ = error_.offset;
}

void TQoSpellChecker::ChangeAlways(const QString& NewWord) {
  if (!Active()) return;
  const QString word = ErrorWord();
  // A word changed into itself would be found and changed without end.
  if (!word.isEmpty() && word != NewWord) lists_.changeAlways.insert(word, NewWord);
  replaceError(NewWord, 1);
  position_ = error_.offset + static_cast<int>(NewWord.size());
}

// The error goes with the character before it (a repeated word and its
// blank); at the start of the text there is none to take.
void TQoSpellChecker::DeleteWord() {
  if (!Active() || error_.length <= 0) return;
  const int from = error_.offset > 0 ? error_.offset - 1 : 0;
  const int length = error_.length + (error_.offset - from);
  if (CheckUntil > from) CheckUntil = std::max(from, CheckUntil - length);
  text_.remove(from, length);
  if (OnChangeText) OnChangeText(this, from, length, QString(), 0);
  position_ = from;
}

void TQoSpellChecker::SkipWord() {
  if (!Active()) return;
  position_ = error_.offset + error_.length;
}

void TQoSpellChecker::IgnoreAllWord() {
  if (!Active()) return;
  IgnoreAlways(ErrorWord());
  position_ = error_.offset + error_.length;
}

void TQoSpellChecker::AddToUserDic() {
  if (!Active()) return;
  AddWord(ErrorWord());
  position_ = error_.offset;
}

SpellFinding TQoSpellChecker::FindError(const QString& Text, int From, int Until) {
  if (!Active()) return {ssNoErrors, static_cast<int>(Text.size()), 0, {}};
  return scanner_->Next(Text, From, From == 0, options_, Until);
}
