#pragma once
// What the spelling tests share: tiny dictionaries written into a temporary
// folder that is the only place dictionaries are looked for.

#include "editor/spell_engine.h"
#include "editor/widgets/spelling/spell_checker.h"
#include "foundation/scoped_override.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace spellfx {

class TinyDictionaries {
 public:
  TinyDictionaries() : systemFolders_(SpellSystemFolders()) { SetSpellSystemFolders({}); }
  ~TinyDictionaries() { SetSpellSystemFolders(systemFolders_); }
  TinyDictionaries(const TinyDictionaries&) = delete;
  TinyDictionaries& operator=(const TinyDictionaries&) = delete;

  // name.aff and name.dic holding the words, in the encoding named.
  void write(const QString& name, const QStringList& words, const QByteArray& encoding = "UTF-8") {
    QByteArray aff = "SET " + encoding + "\nTRY aeioulnrstcdmpbfgvzhqAEIOULNRSTCDMPBFGVZHQ\n";
    QByteArray dic = QByteArray::number(words.size()) + '\n';
    for (const QString& word : words) {
      dic += encoding == "UTF-8" ? word.toUtf8() : word.toLatin1();
      dic += '\n';
    }
    put(name + ".aff", aff);
    put(name + ".dic", dic);
  }
  void put(const QString& file, const QByteArray& bytes) {
    QFile f(QDir(dir_.path()).filePath(file));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QStringList systemFolders_;
  const ScopedOverride<QString> spellerFolder_{SpellerFolder, dir_.path()};
};

inline const QStringList ItalianWords{"casa", "bella", "fatto", "la", "e", "fine", "poi", "Roma", "perché"};

} // namespace spellfx
