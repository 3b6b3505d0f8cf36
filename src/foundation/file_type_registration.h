#pragma once
// The association of a file extension with the program that opens it: its type
// key, description, icon, open command, further verbs, the desktop's "new
// document" entry and the quick-view marker. The programs register and remove
// their document types with it (".aeh", ".ftpc") and ask which program opens
// an extension. The association itself is the desktop's (platform/file_types.h).
//
// Verbs are written "verb|parameters," one after the other, the parameters
// being the verb's command without the program and without the file ("print|/p,").

#include <QObject>
#include <QString>
#include <QStringList>

enum class TParamPos { ppBefore, ppAfter };

class TATShell : public QObject {
  Q_OBJECT
 public:
  explicit TATShell(QObject* owner = nullptr);

  // --- properties ----------------------------------------------------------------
  QString KeyName;
  const QString& Extension() const { return extension_; }
  // Stores the extension and loads its current association.
  void SetExtension(const QString& extension);
  QString IconPath;
  QString TypeName;
  bool ShowInNew = false;
  QString PathToApp;
  QString ShellCommands;
  TParamPos ParamPos = TParamPos::ppBefore;
  bool QuickView = false;

  // --- operations ----------------------------------------------------------------
  // Reads the association of Extension into the properties (Extension is made
  // lower case with a leading "."). False, with the properties emptied, when
  // the extension is not registered.
  bool LoadFromRegistry();
  // The program that opens Extension's files: the program of its type's open
  // command, else the type's description; empty when the extension or its type
  // is unknown. Normalises Extension.
  void GetRegisteredApp(QString& program);
  bool CanRegister() const;
  // Writes the association and tells the desktop (notify; a caller that
  // registers several tells it once, platform::notifyFileTypesChanged);
  // nothing unless CanRegister. True when it was written.
  bool Register(bool notify = true);
  // removeAll: the extension and then the type it names (KeyName) are deleted;
  // otherwise only the extension's link to the type is emptied.
  void Unregister(bool removeAll, bool notify);

  // The properties as one fixed record of 1539 bytes (file_type_registration.cpp).
  virtual bool SaveToFile(const QString& fileName);
  // Reads the record, then the association of the extension read.
  virtual bool LoadFromFile(const QString& fileName);
  // Saves the association under "<key>\<extension>", then reloads.
  virtual bool CopyToKey(const QString& key);
  // Registers the association saved under "<key>\<extension>" for the plain
  // extension again, then reloads; false when there is no such copy.
  virtual bool RestoreFromKey(const QString& key);

 private:
  bool writeAssociation(const QString& extension, const QString& program, bool showInNew, const QString& typeName,
                        const QString& keyName, const QString& icon);
  void clearAssociation();

  QString extension_;
};

// Size of the record SaveToFile writes.
constexpr int ShellAssociationRecordSize = 1539;

// The pieces of a text that are each ended by ","; a last piece that no ","
// follows gives an empty entry instead ("a,b" gives "a" and "").
QStringList SplitCommaList(const QString& text);
// The command up to and including its first ".exe" (any case) when at least
// two characters follow it; otherwise the whole command.
QString ProgramPart(const QString& commandLine);
