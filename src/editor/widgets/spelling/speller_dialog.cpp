/*
 * Drives an interactive spelling check: StartCheck takes the first text and shows the dialog,
 * showing it posts ACM_SPELLSTART, and that event enters RunLoop. RunLoop pulls results from the
 * checker and further texts from OnGetPar until an error needs an answer, then showError fills the
 * widgets and control returns to the event loop. A button applies the user's answer to the checker
 * and calls RunLoop again; EndCheck closes the cycle. The state shared by these steps is status_,
 * nonzero only while an error is waiting, and prefix_ and suffix_, which must match the text box
 * whenever the red word is read back.
 */
#include "editor/widgets/spelling/speller_dialog.h"

#include "editor/private_messages.h"
#include "editor/spell_scan.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "foundation/locale_info.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The ampersand gives the label a shortcut that moves the focus to its buddy, the list of
// variants. The text without suggestions has none, since the list is disabled then.
const char* const WithSuggestions = "Correggi la parola in rosso o scegli uno dei &suggerimenti:";
const char* const WithoutSuggestions = "Correggi la parola in rosso.";

// Line feed, vertical tab and carriage return all end a line here; showLine cuts the displayed
// line at them.
bool isLineBreak(QChar c) { return c == QChar(10) || c == QChar(11) || c == QChar(13); }

// An empty result also steers the check: RunLoop ends it on a status that has no caption here.
QString statusText(int status) {
  switch (status) {
    case ssUnknownInputWord:
    case ssReturningChangeOnce: return QStringLiteral("Parola sconosciuta:");
    case ssInvalidHyphenation: return QStringLiteral("A capo errato:");
    case ssErrorCapitalization: return QStringLiteral("Errore nelle maiuscole:");
    case ssWordConsideredAbbreviation: return QStringLiteral("Possibile abbreviazione:");
    case ssNoSentenceStartCap: return QStringLiteral("Errore nella maiuscola a inizio frase:");
    case ssExtraSpaces: return QStringLiteral("Spazi extra:");
    case ssRepeatWord: return QStringLiteral("Parole ripetute:");
    case ssMissingSpace: return QStringLiteral("Spazio mancante:");
    case ssInitialNumeral: return QStringLiteral("Numeri all'inizio di una parola:");
    default: return {};
  }
}

} // namespace

TQoSpellerDialog::TQoSpellerDialog(TQoSpellChecker& Checker, QWidget* Parent) : QDialog(Parent), checker_(Checker) {
  setObjectName(QStringLiteral("TQoSpellerDialog"));
  setWindowTitle(QStringLiteral("Controllo ortografia"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    b->setAutoDefault(false);
    return b;
  };
  LInfo = new QLabel(this);
  LInfo->setObjectName(QStringLiteral("LInfo"));
  Misspelling = new QTextEdit(this);
  Misspelling->setObjectName(QStringLiteral("Misspelling"));
  Misspelling->setAcceptRichText(false);
  Misspelling->setFixedHeight(Misspelling->fontMetrics().lineSpacing() * 4 + 8);
  LSuggest = new QLabel(QString::fromUtf8(WithSuggestions), this);
  LSuggest->setObjectName(QStringLiteral("LSuggest"));
  Variants = new QListWidget(this);
  Variants->setObjectName(QStringLiteral("Variants"));
  LSuggest->setBuddy(Variants);
  BCambia = button("&Cambia", "BCambia");
  BCambiaTutto = button("Cambia &Tutto", "BCambiaTutto");
  BIgnora = button("&Ignora", "BIgnora");
  BIgnoraTutto = button("I&gnora Tutto", "BIgnoraTutto");
  BAggiungi = button("&Aggiungi", "BAggiungi");
  BChiudi = button("C&hiudi", "BChiudi");
  BAnnullaEdit = button("Annulla &edit", "BAnnullaEdit");
  BCancella = button("Ca&ncella", "BCancella");
  BRiprendi = button("&Riprendi", "BRiprendi");
  BInizia = button("Ini&zia", "BInizia");
  BSaltaPagina = button("&Salta la pagina", "BSaltaPagina");
  PProgress = new QWidget(this);
  PProgress->setObjectName(QStringLiteral("PProgress"));
  auto* progressLabel = new QLabel(QStringLiteral("Controllo in corso..."), PProgress);
  PBar = new QProgressBar(PProgress);
  PBar->setObjectName(QStringLiteral("PBar"));
  PBar->setRange(0, 100);
  PBar->setTextVisible(false);
  auto* progressLayout = new QHBoxLayout(PProgress);
  progressLayout->setContentsMargins(0, 0, 0, 0);
  progressLayout->addWidget(progressLabel);
  progressLayout->addWidget(PBar, 1);

  auto* left = new QVBoxLayout;
  left->addWidget(LInfo);
  left->addWidget(Misspelling);
  left->addWidget(LSuggest);
  left->addWidget(Variants, 1);
  auto* right = new QVBoxLayout;
  // BCambia and BCancella are neighbours because showError shows one or the other, never both.
  for (QPushButton* b : {BCambia, BCancella, BCambiaTutto, BIgnora, BIgnoraTutto, BAggiungi, BAnnullaEdit, BRiprendi,
                         BInizia, BSaltaPagina}) {
    right->addWidget(b);
  }
  right->addStretch(1);
  right->addWidget(BChiudi);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(right);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top, 1);
  all->addWidget(PProgress);
  resize(520, 330);

  connect(BCambia, &QPushButton::clicked, this, [this] { BCambiaClick(); });
  connect(BCambiaTutto, &QPushButton::clicked, this, [this] { BCambiaTuttoClick(); });
  connect(BIgnora, &QPushButton::clicked, this, [this] { BIgnoraClick(); });
  connect(BIgnoraTutto, &QPushButton::clicked, this, [this] { BIgnoraTuttoClick(); });
  connect(BAggiungi, &QPushButton::clicked, this, [this] { BAggiungiClick(); });
  connect(BChiudi, &QPushButton::clicked, this, [this] { BChiudiClick(); });
  connect(BAnnullaEdit, &QPushButton::clicked, this, [this] { BAnnullaEditClick(); });
  connect(BCancella, &QPushButton::clicked, this, [this] { BCancellaClick(); });
  connect(BRiprendi, &QPushButton::clicked, this, [this] { BRiprendiClick(); });
  connect(BInizia, &QPushButton::clicked, this, [this] { BIniziaClick(); });
  connect(BSaltaPagina, &QPushButton::clicked, this, [this] { BSaltaPaginaClick(); });
  connect(Variants, &QListWidget::itemClicked, this, [this] { variantClicked(); });
  // The clicked signal comes before the double click, so after an edit variantClicked has already
  // put the suggestion into the red part, and BCambiaClick reads it from there.
  connect(Variants, &QListWidget::itemDoubleClicked, this, [this] { BCambiaClick(); });
  connect(Misspelling, &QTextEdit::textChanged, this, [this] { misspellingChanged(); });
  BAnnullaEdit->hide();
  BCancella->hide();
  BRiprendi->hide();
  LanguageChanged();
}

void TQoSpellerDialog::LanguageChanged() {
  QString caption = checker_.Caption;
  caption.replace(QStringLiteral("%s"), LocaleLanguageName(checker_.Language()));
  setWindowTitle(caption);
}

// --- the check ----------------------------------------------------------------------------------

void TQoSpellerDialog::StartCheck() {
  QString text;
  int start = 0;
  if (checker_.OnGetPar) checker_.OnGetPar(&checker_, text, start);
  BRiprendi->hide();
  status_ = 0;
  if (text.isEmpty()) {
    EndCheck();
    return;
  }
  // The text before the start is blanked, so that positions stay those of
  // the whole text; the line shown around an error still reads as written.
  blanked_.clear();
  if (start > 0) {
    // The character at the start index is blanked too, and the minimum keeps a start at or past
    // the end within the text. With "uno due tre" and start 3, four characters go: blanked_ holds
    // "uno " and the checker gets four blanks and "due tre", still 11 characters long.
    const int blanks = std::min(start + 1, static_cast<int>(text.size()));
    blanked_ = text.left(blanks);
    text.replace(0, blanks, QString(blanks, QLatin1Char(' ')));
  } else {
    checker_.SetSentenceStart();
  }
  checker_.SetCheckText(text);
  Variants->clear();
  setWord({});
  LInfo->clear();
  BSaltaPagina->setVisible(checker_.AllowSkipPage);
  BInizia->setVisible(checker_.WaitUserStartToBegin);
  PProgress->setVisible(!checker_.WaitUserStartToBegin && checker_.ShowProgressWin);
  // Set before exec() or show(), because showEvent reads it while they run. It stays false when
  // the user has to press BInizia, whose click enters the loop itself.
  pendingStart_ = !checker_.WaitUserStartToBegin;
  if (checker_.ModalDialog) {
    // A dialog already on screen would get no new show event from exec(), and the check starts
    // from that event.
    if (isVisible()) hide();
    freshWindowForShowing();
    exec();
  } else if (isVisible()) {
    // A visible dialog gets no show event either, so the start is posted directly.
    QCoreApplication::postEvent(this, new QEvent(ACM_SPELLSTART));
  } else {
    freshWindowForShowing();
    show();
  }
}

// The dialog shown again gets a window of its own for that showing, made
// where the dialog is placed. A page without errors shows the dialog and
// hides it at once, before the window manager has even framed it: the
// window manager then leaves the hidden window where it likes (the screen's
// top-left corner) without the dialog knowing, and the dialog, placed at the
// same spot as before, did not move it again: the next page's error came
// up with the dialog in the corner, over the word it was about.
void TQoSpellerDialog::freshWindowForShowing() {
  // Only a hidden dialog that already has a native window is affected; the next showing creates a
  // new one. Before the first showing windowHandle() is null and nothing happens.
  if (isHidden() && windowHandle()) destroy();
}

void TQoSpellerDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!pendingStart_) return;
  // Cleared before posting, so that a later show event, such as one after minimising, does not
  // start the check a second time.
  pendingStart_ = false;
  QCoreApplication::postEvent(this, new QEvent(ACM_SPELLSTART));
}

bool TQoSpellerDialog::event(QEvent* e) {
  if (e->type() == ACM_SPELLSTART) {
    RunLoop();
    return true;
  }
  return QDialog::event(e);
}

void TQoSpellerDialog::RunLoop() {
  // The handlers called from the loop may process events and get back here; the nested call
  // returns at once. Each way out of the loop resets running_ before EndCheck or showError, so the
  // next button click can enter again.
  if (running_) return;
  running_ = true;
  status_ = 0;
  edited_ = false;
  BAnnullaEdit->hide();
  for (;;) {
    // Asked on every pass, since a handler called in the previous one may have closed the checker.
    if (!checker_.Active()) {
      running_ = false;
      EndCheck();
      return;
    }
    // The bar only shows that something is moving: it gains one per pass and wraps from 100 to 0,
    // whatever amount of text is left.
    PBar->setValue(PBar->value() >= 100 ? 0 : PBar->value() + 1);
    const int status = checker_.CheckText();
    // Automatic changes are not reported. A status without a caption is, although the check ends
    // on it further down.
    if (status != ssNoErrors && status != ssReturningChangeAlways && checker_.OnMisspelling) {
      checker_.OnMisspelling(&checker_, status, checker_.ErrorOffset(), checker_.ErrorLength());
    }
    if (status == ssNoErrors) {
      QString text;
      // The start position counts only for the first text, in StartCheck; the texts fetched here
      // are checked from their beginning, so blanked_ is emptied as well. Without a handler the
      // text stays empty and the check ends.
      int unused = 0;
      if (checker_.OnGetPar) checker_.OnGetPar(&checker_, text, unused);
      if (text.isEmpty()) {
        running_ = false;
        EndCheck();
        return;
      }
      blanked_.clear();
      checker_.SetSentenceStart();
      checker_.SetCheckText(text);
      continue;
    }
    if (status == ssReturningChangeAlways) {
      // Changed without asking; the check goes on after the new word, so
      // that two words changed into each other cannot turn for ever.
      const QString replacement = checker_.ErrorReplacement();
      checker_.ChangeWord(replacement);
      checker_.ResumeAfter(static_cast<int>(replacement.size()));
      continue;
    }
    running_ = false;
    if (statusText(status).isEmpty()) {
      EndCheck();
      return;
    }
    showError(status);
    return;
  }
}

void TQoSpellerDialog::EndCheck() {
  // With status_ at 0 the answer buttons do nothing, and neither does changeEvent when closing
  // takes the activation away.
  status_ = 0;
  pendingStart_ = false;
  if (checker_.OnEnd) checker_.OnEnd(&checker_);
  // Set here as well because done() is skipped for a dialog that is not visible, for example when
  // the first text was empty. The closing goes through done() and not reject(), which is
  // overridden to call BChiudiClick and would come back here.
  setResult(QDialog::Rejected);
  if (isVisible()) done(QDialog::Rejected);
}

// --- an error shown -------------------------------------------------------------------------------

void TQoSpellerDialog::showError(int status) {
  status_ = status;
  LInfo->setText(statusText(status));
  showLine();
  const QString word = checker_.ErrorWord();
  QStringList suggestions;
  switch (status) {
    case ssUnknownInputWord:
    case ssInvalidHyphenation:
    case ssErrorCapitalization: suggestions = checker_.Suggest(word); break;
    case ssReturningChangeOnce:
      suggestions = checker_.Suggest(word);
      // The remembered replacement moves to the front without appearing twice: "casa, cassa, caso"
      // with replacement "caso" becomes "caso, casa, cassa". Row 0 is selected below, so BCambia
      // offers it first.
      suggestions.removeAll(checker_.ErrorReplacement());
      suggestions.prepend(checker_.ErrorReplacement());
      break;
    case ssNoSentenceStartCap:
      // Only the first letter changes: "ciao" gives "Ciao".
      suggestions.append(QLocale(QLocale::AnyLanguage).toUpper(word.left(1)) + word.mid(1));
      break;
    case ssExtraSpaces: suggestions.append(SpellBlanksMended(word)); break;
    default: break;
  }
  Variants->clear();
  Variants->addItems(suggestions);
  const bool any = !suggestions.isEmpty();
  if (any) Variants->setCurrentRow(0);
  // These two errors cannot be corrected in the dialog: the text box becomes read-only and BCambia
  // stays disabled. For other errors without suggestions, typing in the red part enables BCambia.
  const bool onlyIgnore = status == ssMissingSpace || status == ssInitialNumeral;
  BAnnullaEdit->hide();
  BCancella->setVisible(status == ssRepeatWord);
  BCambia->setVisible(status != ssRepeatWord);
  BCambia->setEnabled(any && !onlyIgnore);
  Variants->setEnabled(any);
  BCambiaTutto->setEnabled(any && status == ssUnknownInputWord);
  BIgnoraTutto->setEnabled(status == ssUnknownInputWord);
  BAggiungi->setEnabled(status == ssUnknownInputWord);
  // changeEvent may have disabled these two when the dialog lost the activation.
  BIgnora->setEnabled(true);
  BCancella->setEnabled(true);
  LSuggest->setText(QString::fromUtf8(any ? WithSuggestions : WithoutSuggestions));
  PProgress->hide();
  Misspelling->setReadOnly(onlyIgnore);
  if (any && isVisible()) Misspelling->setFocus();
}

// The line of the text that holds the error, the error red.
void TQoSpellerDialog::showLine() {
  QString text = checker_.CheckedText();
  const int offset = checker_.ErrorOffset();
  // Errors and changes lie after the start, so the blanked part keeps its
  // place.
  if (!blanked_.isEmpty() && blanked_.size() <= offset) text.replace(0, blanked_.size(), blanked_);
  // In "uno\nil gato nero\ntre" an error at offset 7 with length 4 ends at 11; the line runs from
  // 4 to 16, so prefix_ is "il " and suffix_ is " nero". The search for the line's end begins
  // after the error, so a break inside the error does not cut it.
  const int end = offset + checker_.ErrorLength();
  int from = offset;
  while (from > 0 && !isLineBreak(text[from - 1])) --from;
  int to = end;
  while (to < text.size() && !isLineBreak(text[to])) ++to;
  prefix_ = text.mid(from, offset - from);
  suffix_ = text.mid(end, to - end);
  setWord(text.mid(offset, end - offset));
}

void TQoSpellerDialog::setWord(const QString& word) {
  shownWord_ = word;
  // Clearing and inserting both fire textChanged while the text is incomplete. Without this flag
  // misspellingChanged would find the protected text missing and call setWord again.
  selfEdit_ = true;
  Misspelling->clear();
  QTextCursor cursor(Misspelling->document());
  QTextCharFormat plain;
  plain.setForeground(palette().color(QPalette::WindowText));
  QTextCharFormat red;
  red.setForeground(checker_.MisspellFont.Color);
  cursor.insertText(prefix_, plain);
  cursor.insertText(word, red);
  // The box is a few lines tall and a long paragraph is shown whole: it
  // shows the lines of the word in red, and the caret stands after it.
  const int wordEnd = cursor.position();
  cursor.insertText(suffix_, plain);
  cursor.setPosition(wordEnd);
  Misspelling->setTextCursor(cursor);
  Misspelling->ensureCursorVisible();
  selfEdit_ = false;
}

QString TQoSpellerDialog::editedWord() const {
  const QString text = Misspelling->toPlainText();
  // Cuts by length, so it holds only while the protected text is intact: "il gatto nero" with a
  // prefix of 3 and a suffix of 5 gives 13 - 3 - 5 = 5 characters, "gatto".
  return text.mid(prefix_.size(), text.size() - prefix_.size() - suffix_.size());
}

void TQoSpellerDialog::EditWord(const QString& Word) {
  QTextCursor cursor(Misspelling->document());
  cursor.setPosition(static_cast<int>(prefix_.size()));
  cursor.setPosition(static_cast<int>(Misspelling->toPlainText().size() - suffix_.size()), QTextCursor::KeepAnchor);
  // selfEdit_ is left alone, so misspellingChanged treats this as typing and switches the buttons
  // to the edited state.
  cursor.insertText(Word);
}

// Only the red part may change: an edit that reaches the protected text
// around it is taken back.
void TQoSpellerDialog::misspellingChanged() {
  if (selfEdit_ || status_ == 0) return;
  const QString text = Misspelling->toPlainText();
  // The length test catches prefix and suffix overlapping: with "a " and " b" around the word, the
  // text "a b" passes both other tests but has 3 characters instead of at least 4.
  if (!text.startsWith(prefix_) || !text.endsWith(suffix_) || text.size() < prefix_.size() + suffix_.size()) {
    const QString word = edited_ ? editedWordBefore_ : shownWord_;
    setWord(word);
    return;
  }
  // Recorded for every accepted edit, before the early return, so a rejected edit falls back to
  // the latest good word and not to the original one.
  editedWordBefore_ = editedWord();
  if (edited_) return;
  edited_ = true;
  // Taken at the first edit only; later the buttons already show the edited state. The values
  // follow the field order of SavedStates. isVisibleTo gives a button's own state even while the
  // dialog is hidden.
  saved_ = {BCambia->isVisibleTo(this), BCambia->isEnabled(),     BCambiaTutto->isEnabled(),
            BIgnoraTutto->isEnabled(),  BAggiungi->isEnabled(), BCancella->isVisibleTo(this)};
  BAnnullaEdit->show();
  BCambia->show();
  BCambia->setEnabled(true);
  BCambiaTutto->setEnabled(false);
  BIgnoraTutto->setEnabled(false);
  BAggiungi->setEnabled(false);
  BCancella->hide();
}

void TQoSpellerDialog::variantClicked() {
  // Before an edit, a click merely selects the row, which BCambiaClick reads later.
  if (!edited_) return;
  EditWord(selectedSuggestion());
}

QString TQoSpellerDialog::selectedSuggestion() const {
  const QListWidgetItem* item = Variants->currentItem();
  return item ? item->text() : QString();
}

// --- buttons ----------------------------------------------------------------------------------------

void TQoSpellerDialog::BCambiaClick() {
  if (status_ == 0) return;
  if (edited_) {
    // The typed word wins over the list. The change must reach the checker before RunLoop, which
    // forgets the current error and looks for the next.
    checker_.ChangeWord(editedWord());
  } else if (status_ == ssUnknownInputWord) {
    checker_.ChangeOnce(selectedSuggestion());
  } else {
    checker_.ChangeWord(selectedSuggestion());
  }
  RunLoop();
}

void TQoSpellerDialog::BCambiaTuttoClick() {
  if (status_ == 0) return;
  checker_.ChangeAlways(edited_ ? editedWord() : selectedSuggestion());
  RunLoop();
}

void TQoSpellerDialog::BIgnoraClick() {
  if (status_ == 0) return;
  checker_.SkipWord();
  RunLoop();
}

void TQoSpellerDialog::BIgnoraTuttoClick() {
  if (status_ == 0) return;
  checker_.IgnoreAllWord();
  RunLoop();
}

void TQoSpellerDialog::BAggiungiClick() {
  if (status_ == 0) return;
  checker_.AddToUserDic();
  RunLoop();
}

void TQoSpellerDialog::BCancellaClick() {
  if (status_ == 0) return;
  checker_.DeleteWord();
  RunLoop();
}

void TQoSpellerDialog::BChiudiClick() {
  // Set before EndCheck, so that the OnEnd handler can tell this ending from BSaltaPaginaClick,
  // which leaves the flag alone.
  checker_.Cancelled = true;
  EndCheck();
}

void TQoSpellerDialog::BSaltaPaginaClick() { EndCheck(); }

// The dialog closed by Escape or by its window's close button ends the check
// as "Chiudi" does: a check of every page stops there, instead of going on
// with the next page as "Salta la pagina" would.
void TQoSpellerDialog::reject() { BChiudiClick(); }

void TQoSpellerDialog::BAnnullaEditClick() {
  if (!edited_) return;
  edited_ = false;
  setWord(shownWord_);
  BCambia->setVisible(saved_.cambiaVisible);
  BCambia->setEnabled(saved_.cambiaEnabled);
  BCambiaTutto->setEnabled(saved_.cambiaTuttoEnabled);
  BIgnoraTutto->setEnabled(saved_.ignoraTuttoEnabled);
  BAggiungi->setEnabled(saved_.aggiungiEnabled);
  BCancella->setVisible(saved_.cancellaVisible);
  BAnnullaEdit->hide();
}

void TQoSpellerDialog::BRiprendiClick() {
  // A modal dialog never lets go of its error in changeEvent, so there is nothing to resume.
  if (!checker_.Active() || checker_.ModalDialog) return;
  BRiprendi->hide();
  if (checker_.OnResume) checker_.OnResume(&checker_);
  RunLoop();
}

void TQoSpellerDialog::BIniziaClick() {
  BInizia->hide();
  RunLoop();
}

// A dialog that is not modal and loses the activation lets go of the error:
// the text may change meanwhile, and "Riprendi" starts again.
void TQoSpellerDialog::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  // ActivationChange also arrives when the dialog becomes active, hence the isActiveWindow test.
  if (e->type() != QEvent::ActivationChange || checker_.ModalDialog || isActiveWindow() || !isVisible()) return;
  if (status_ == 0) return;
  BRiprendi->show();
  for (QPushButton* b : {BCancella, BCambia, BCambiaTutto, BIgnora, BIgnoraTutto, BAggiungi}) b->setEnabled(false);
  Variants->clear();
  // Emptied before setWord, which would otherwise draw the old line around the empty word. The
  // buttons disabled above get their state back from showError at the next error.
  prefix_.clear();
  suffix_.clear();
  setWord({});
  status_ = 0;
}
