#pragma once
// Finding the next spelling error of a text: words are cut out of the text
// and asked of the engine, and the checks the dictionaries cannot make are
// rules of our own, each switched on by an option bit: a repeated word, a
// sentence that starts in lower case, extra blanks, a missing blank after a
// full stop and digits at the start of a word.
//
// Words are letters and digits; an apostrophe between two letters belongs
// to the word ("l'acqua" is asked whole, then as "l'" and "acqua"), a
// hyphen does not. A web or e-mail address ("www.esempio.it",
// "http://...", "mario.rossi@esempio.it") is passed over whole. Positions are
// those of the text (one character each).

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>

class SpellEngine;

// The statuses a check reports.
enum SpellStatus : int {
  ssNoErrors = 0,
  ssUnknownInputWord = 1,
  ssReturningChangeAlways = 2,
  ssReturningChangeOnce = 3,
  ssInvalidHyphenation = 4,
  ssErrorCapitalization = 5,
  ssWordConsideredAbbreviation = 6,
  ssNoMoreSuggestions = 8,
  ssNoSentenceStartCap = 10,
  ssRepeatWord = 11,
  ssExtraSpaces = 12,
  ssMissingSpace = 13,
  ssInitialNumeral = 14,
};

// The option bits (TSpellOptions), in bit order.
enum TSpellOption : int {
  spoSuggestFromUserDict,
  spoIgnoreAllCaps,
  spoIgnoreMixedDigits,
  spoIgnoreRomanNumerals,
  spoFindUncappedSentences,
  spoFindMissingSpaces,
  spoFindRepeatWord,
  spoFindExtraSpaces,
  spoFindSpacesBeforePunc,
  spoFindSpacesAfterPunc,
  spoRateSuggestions,
  spoFindInitialNumerals,
};
using TSpellOptions = std::uint16_t;
constexpr bool HasSpellOption(TSpellOptions options, TSpellOption option) {
  return (options >> static_cast<int>(option)) & 1U;
}

struct SpellFinding {
  int status = ssNoErrors;
  int offset = 0;  // from the start of the text
  int length = 0;
  QString replacement;  // statuses 2 and 3: the word the lists give
};

// The session's word lists: words to pass over, and the words changed once
// or always with their replacements.
struct SpellLists {
  QSet<QString> ignore;
  QHash<QString, QString> changeOnce;
  QHash<QString, QString> changeAlways;
};

class SpellScanner {
 public:
  SpellScanner(SpellEngine& engine, const SpellLists& lists) : engine_(engine), lists_(lists) {}
  // The first error at or after from; status 0 when none up to the end.
  // sentenceStart: the text at from begins a sentence. With until, no word
  // that starts at or after it is looked at: status 0 then gives, as its
  // offset, where the next look should begin (after from; it may be before
  // until, at the last word looked at, so that the next look knows what
  // came before its first new word).
  SpellFinding Next(const QString& text, int from, bool sentenceStart, TSpellOptions options, int until = -1);
  // Whether the engine takes the word (the lists not asked); remembered until
  // Forget.
  bool IsRight(const QString& word);
  // The word in lower case or with a capital only at its start, whichever
  // the engine takes when the word as written is wrong; empty when neither.
  QString RightCase(const QString& word);
  void Forget() { known_.clear(); }

 private:
  SpellEngine& engine_;
  const SpellLists& lists_;
  QHash<QString, bool> known_;
};

bool IsSpellWordChar(QChar c);

// An error of extra blanks (a text with a blank in it) as it reads mended:
// blanks before a punctuation mark all go ("casa ," is "casa,"), between two
// words one stays ("casa   bella" is "casa bella").
QString SpellBlanksMended(const QString& error);
