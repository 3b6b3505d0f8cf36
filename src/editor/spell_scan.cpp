#include "editor/spell_scan.h"

#include "editor/spell_engine.h"

#include <algorithm>

namespace {

bool isWordApostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QChar(0xA0); }

bool endsSentence(QChar c) { return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?'); }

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

} // namespace

bool IsSpellWordChar(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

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

SpellFinding SpellScanner::Next(const QString& text, int from, bool sentenceStart, TSpellOptions options, int until) {
  const int n = static_cast<int>(text.size());
  int i = std::max(0, from);
  bool sentence = sentenceStart;
  QString previous;      // the word before, while only blanks follow it
  int previousEnd = -1;
  while (i < n) {
    // The gap up to the next word.
    const int gapStart = i;
    while (i < n && !IsSpellWordChar(text[i])) {
      if (endsSentence(text[i])) sentence = true;
      ++i;
    }
    if (i >= n) break;
    if (until >= 0 && i >= until) return {ssNoErrors, i, 0, {}};
    const int gap = i - gapStart;
    if (gap > 0 && previousEnd == gapStart) {
      bool allBlanks = true;
      for (int k = gapStart; k < i && allBlanks; ++k) allBlanks = isBlank(text[k]);
      if (HasSpellOption(options, spoFindExtraSpaces) && allBlanks && gap > 1) {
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
    const int start = i;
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
      const QString lower = word.toLower();
      const QString capital = lower.left(1).toUpper() + lower.mid(1);
      const bool caseOnly = (lower != word && IsRight(lower)) || (capital != word && IsRight(capital));
      return {caseOnly ? ssErrorCapitalization : ssUnknownInputWord, start, i - start, {}};
    }
    if (startsSentence && HasSpellOption(options, spoFindUncappedSentences) && word[0].isLower()) {
      return {ssNoSentenceStartCap, start, i - start, {}};
    }
  }
  return {ssNoErrors, n, 0, {}};
}
