#include "editor/spell_scan.h"

#include "editor/spell_engine.h"

#include <algorithm>

namespace {

bool isWordApostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QChar(0xA0); }

bool endsSentence(QChar c) { return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?'); }

// The marks no blank goes before. A non-breaking space before one is
// deliberate (as French typesetting wants it) and is left alone.
bool isPunctuationMark(QChar c) {
  return endsSentence(c) || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char(':');
}

bool isRoman(const QString& word) {
  for (QChar c : word) {
    if (!QStringLiteral("IVXLCDMivxlcdm").contains(c)) return false;
  }
  return !word.isEmpty();
}

bool isAllCaps(const QString& word) {
  bool letter = false;
  for (QChar c : word) {
    if (c.isLower()) return false;
    letter = letter || c.isLetter();
  }
  return letter && word.size() > 1;
}

// The end of the word that starts at i.
int wordEnd(const QString& text, int i) {
  const int n = static_cast<int>(text.size());
  while (i < n) {
    const QChar c = text[i];
    if (IsSpellWordChar(c)) {
      ++i;
    } else if (isWordApostrophe(c) && i + 1 < n && text[i + 1].isLetter() && i > 0 && text[i - 1].isLetter()) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

// The web or e-mail address that the word starting at i belongs to: where
// it ends (after its last letter or digit), -1 when the word is in none.
// An address runs between blanks: "http://", "www." or "mailto:" begins it,
// or an "@" stands between letters in it ("mario.rossi@esempio.it"). A run
// without blanks is looked at up to a limit each way, beyond which it is
// taken as no address; plainEnd tells where the run looked at ends, so that
// the words after in it need not be looked at again.
int addressEnd(const QString& text, int i, int& plainEnd) {
  constexpr int limit = 512;
  const int n = static_cast<int>(text.size());
  auto apart = [&](int k) { return text[k].isSpace() || text[k] == QChar(0xFFFC); };
  int start = i;
  while (start > 0 && !apart(start - 1) && i - start < limit) --start;
  int end = i;
  while (end < n && !apart(end) && end - i < limit) ++end;
  plainEnd = end;
  if ((start > 0 && !apart(start - 1)) || (end < n && !apart(end))) return -1;
  while (start < end && !IsSpellWordChar(text[start])) ++start;
  while (end > start && !IsSpellWordChar(text[end - 1])) --end;
  const QString token = text.mid(start, end - start);
  bool address = token.contains(QLatin1String("://")) || token.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ||
                 token.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
  for (qsizetype at = token.indexOf(QLatin1Char('@')); !address && at > 0 && at + 1 < token.size();
       at = token.indexOf(QLatin1Char('@'), at + 1)) {
    address = IsSpellWordChar(token[at - 1]) && IsSpellWordChar(token[at + 1]) &&
              token.indexOf(QLatin1Char('.'), at + 1) > at + 1;
  }
  return address && end > i ? end : -1;
}

} // namespace

bool IsSpellWordChar(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

QString SpellBlanksMended(const QString& error) {
  if (!error.isEmpty() && !IsSpellWordChar(error.back())) return QString(error).remove(QLatin1Char(' '));
  const QString head = error.left(error.size() - 2);
  return head.trimmed() + error.right(2);
}

bool SpellScanner::IsRight(const QString& word) {
  const auto found = known_.constFind(word);
  if (found != known_.cend()) return found.value();
  bool right = engine_.Spell(word);
  if (!right) {
    // An elided article or preposition is asked apart from its word.
    for (int k = 0; k < word.size() && !right; ++k) {
      if (!isWordApostrophe(word[k])) continue;
      right = engine_.Spell(word.left(k + 1)) && engine_.Spell(word.mid(k + 1));
    }
  }
  known_.insert(word, right);
  return right;
}

QString SpellScanner::RightCase(const QString& word) {
  const QString lower = word.toLower();
  if (lower != word && IsRight(lower)) return lower;
  const QString capital = lower.left(1).toUpper() + lower.mid(1);
  if (capital != word && IsRight(capital)) return capital;
  return {};
}

SpellFinding SpellScanner::Next(const QString& text, int from, bool sentenceStart, TSpellOptions options, int until) {
  const int n = static_cast<int>(text.size());
  int i = std::max(0, from);
  bool sentence = sentenceStart;
  QString previous;      // the word before, while only blanks follow it
  int previousEnd = -1;
  int plainEnd = -1;  // the run without blanks up to here is no address
  int lastWordStart = -1;  // where the last word looked at begins
  // A look that begins where a word ends (past an error passed over, or at
  // the end of a slice) has that word before it: a repeat of it is found.
  if (i > 0 && i <= n && IsSpellWordChar(text[i - 1])) {
    int start = i - 1;
    while (start > 0 && (IsSpellWordChar(text[start - 1]) ||
                         (isWordApostrophe(text[start - 1]) && start > 1 && text[start - 2].isLetter() &&
                          text[start].isLetter()))) {
      --start;
    }
    previous = text.mid(start, i - start);
    previousEnd = i;
  }
  while (i < n) {
    // The gap up to the next word.
    const int gapStart = i;
    while (i < n && !IsSpellWordChar(text[i])) {
      if (endsSentence(text[i])) sentence = true;
      ++i;
    }
    // "casa ,": blanks between a word and the punctuation mark after it (at
    // the end of the text too). The error runs from the word's last letter
    // to the mark.
    if (HasSpellOption(options, spoFindSpacesBeforePunc) && previousEnd == gapStart &&
        gapStart > std::max(0, from)) {
      int mark = gapStart;
      while (mark < i && text[mark] == QLatin1Char(' ')) ++mark;
      if (mark > gapStart && mark < i && isPunctuationMark(text[mark]) && (until < 0 || mark < until)) {
        return {ssExtraSpaces, gapStart - 1, mark - gapStart + 2, {}};
      }
    }
    if (i >= n) break;
    if (until >= 0 && i >= until) {
      // The next look begins at the last word looked at, which passed: so it
      // knows the word before and the gap up to the next one (a repeat, a
      // full stop, blanks) as this look would have.
      return {ssNoErrors, lastWordStart > std::max(0, from) ? lastWordStart : i, 0, {}};
    }
    const int gap = i - gapStart;
    if (gap > 0 && previousEnd == gapStart) {
      bool allBlanks = true;
      for (int k = gapStart; k < i && allBlanks; ++k) allBlanks = isBlank(text[k]);
      // Not before the look began: a gap right after the word that ends
      // there was the last look's to tell.
      if (HasSpellOption(options, spoFindExtraSpaces) && allBlanks && gap > 1 && gapStart > std::max(0, from)) {
        // The error runs from the last letter before to the first after, so
        // that taking out the blanks but one mends it.
        return {ssExtraSpaces, gapStart - 1, gap + 2, {}};
      }
      if (!allBlanks) previous.clear();
    } else if (gap == 0 && previousEnd == gapStart) {
      previous.clear();
    }
    if (gap > 0 && previousEnd == gapStart && HasSpellOption(options, spoFindMissingSpaces)) {
      const QChar last = text[i - 1];
      if (gap == 1 && (endsSentence(last) || last == QLatin1Char(',') || last == QLatin1Char(';') ||
                       last == QLatin1Char(':'))) {
        // "fine.Poi": the full stop and the letter after it.
        if (!text[i].isDigit()) return {ssMissingSpace, i - 1, 2, {}};
      }
    }
    if (i >= plainEnd) {
      if (const int address = addressEnd(text, i, plainEnd); address > i) {
        // A web or e-mail address is no text to spell: passed over whole.
        i = address;
        previous.clear();
        previousEnd = i;
        sentence = false;
        continue;
      }
    }
    const int start = i;
    lastWordStart = start;
    i = wordEnd(text, i);
    const QString word = text.mid(start, i - start);
    const bool startsSentence = sentence;
    sentence = false;
    const bool repeated = !previous.isEmpty() && previous.compare(word, Qt::CaseInsensitive) == 0;
    previous = word;
    previousEnd = i;

    if (const auto always = lists_.changeAlways.constFind(word); always != lists_.changeAlways.cend()) {
      if (always.value() != word) return {ssReturningChangeAlways, start, i - start, always.value()};
    }
    if (const auto once = lists_.changeOnce.constFind(word); once != lists_.changeOnce.cend()) {
      if (once.value() != word) return {ssReturningChangeOnce, start, i - start, once.value()};
    }
    if (lists_.ignore.contains(word)) continue;
    if (repeated && HasSpellOption(options, spoFindRepeatWord)) return {ssRepeatWord, start, i - start, {}};

    bool digits = false;
    bool letters = false;
    for (QChar c : word) {
      digits = digits || c.isDigit();
      letters = letters || c.isLetter();
    }
    if (!letters) continue;  // a number
    if (digits && word[0].isDigit() && HasSpellOption(options, spoFindInitialNumerals)) {
      return {ssInitialNumeral, start, i - start, {}};
    }
    if (digits && HasSpellOption(options, spoIgnoreMixedDigits)) continue;
    if (HasSpellOption(options, spoIgnoreAllCaps) && isAllCaps(word)) continue;
    if (HasSpellOption(options, spoIgnoreRomanNumerals) && isRoman(word) && isAllCaps(word)) continue;

    if (!IsRight(word)) {
      return {RightCase(word).isEmpty() ? ssUnknownInputWord : ssErrorCapitalization, start, i - start, {}};
    }
    if (startsSentence && HasSpellOption(options, spoFindUncappedSentences) && word[0].isLower()) {
      return {ssNoSentenceStartCap, start, i - start, {}};
    }
  }
  return {ssNoErrors, n, 0, {}};
}
