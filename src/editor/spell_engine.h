#pragma once
// The spelling engine behind the spell checker: one dictionary of the
// distribution (a Hunspell .aff/.dic pair) that answers whether a word is
// right, what it might have been, and takes the user's own words for the
// session. Words come and go as Unicode; the engine converts them to the
// dictionary's own encoding (the SET line of its .aff file) and writes their
// apostrophes as the dictionary does (documents hold the typographic one,
// most dictionaries the ASCII one); suggestions come back with the
// apostrophe the word was given with.
//
// Dictionaries are data files only: they are read, never executed, and the
// files looked for are named by the language table below, never by a
// document.
//
// The language table maps the numeric language identifiers stored in
// documents (1040 Italian, 1033 English (US), ...) to dictionary names. A
// language whose identifier is not in the table falls back to its primary
// language with sub-language 1 (identifier modulo 1024, plus 1024).

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class SpellEngine {
 public:
  virtual ~SpellEngine() = default;
  virtual bool Spell(const QString& word) = 0;
  // Each suggestion once, best first.
  virtual QStringList Suggest(const QString& word) = 0;
  // The word is right for as long as the engine lives.
  virtual void AddWord(const QString& word) = 0;
};

// The engine over a dictionary pair; nullptr when either file cannot be read.
std::unique_ptr<SpellEngine> OpenHunspellEngine(const QString& affPath, const QString& dicPath);

// Where dictionaries are looked for: the speller folder the user set (first,
// when not empty), then the distribution's folders.
QStringList SpellDictionaryFolders(const QString& extraFolder);
// The distribution's folders (/usr/share/hunspell and the older myspell
// ones); tests replace them with folders of their own.
QStringList SpellSystemFolders();
void SetSpellSystemFolders(const QStringList& folders);

// Whether base.aff and base.dic make a dictionary: both readable, the word
// list opening with its count of words.
bool IsSpellDictionary(const QString& base);
// The dictionary of a language in the folders: the path of the .aff file
// without its extension ("/usr/share/hunspell/it_IT"), else the one of its
// main country (sub-language 1); empty when the table names none for either
// or no folder holds both files.
QString FindSpellDictionary(int language, const QStringList& folders);
// The languages of the table whose dictionary is found, in table order.
std::vector<int> InstalledSpellLanguages(const QStringList& folders);
