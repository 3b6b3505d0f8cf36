#pragma once
// The programs' settings: string values in the current user's settings store
// under one root key per program.
//
//   root + "options\"                single values (ReadOption, WriteOption)
//   root + subkey + "\"              the values of one feature; a subkey may nest
//                                    with "\", such as "ext\" + an extension
//   root + "ext\" + extension + "\"  "comp" (how files with that extension open
//                                    from a document) and "appPath"
//   root + "forms\"                  placement of the forms
//
// Every call makes its own registry object, opens its key with creation allowed
// (so a read creates a missing key, never a value) and closes it: nothing is
// cached, and a value written is seen by the next read at once, also by the
// other programs. A missing value reads as the empty text, which each caller
// maps to its own default; flags are "1" and "0", numbers decimal text. A value
// stored with another type than string reads as missing too (AccessRegPath
// alone throws platform::RegistryError for it).

#include <QString>
#include <QStringList>
#include <functional>

// Shared keys outside the program roots.
inline constexpr char CdDriveKey[] = "\\SOFTWARE\\BW\\OxelRD\\";
inline constexpr char PrinterProfilesKey[] = "\\Software\\BW\\printerProfiles";

inline constexpr char AuthoringStoreRoot[] = "\\SOFTWARE\\BW\\Oxel3.0pro\\";
inline constexpr char ReaderStoreRoot[] = "\\SOFTWARE\\BW\\Oxel3.0rd\\";

// Which program's root the routines use: the authoring program's unless the
// reader switches at start-up.
enum class OptionStoreProfile { Authoring, Reader };
void setOptionStoreProfile(OptionStoreProfile profile);
OptionStoreProfile optionStoreProfile();
// The running program's root key, with its trailing "\".
QString optionStoreRoot();

// What the store could not do since the last call, one sentence each, for the
// program to tell the user, each once for a settings file: a value it could
// not read, that settings could not be stored, and that the settings file holds
// lines that could not be read.
QStringList TakeOptionStoreProblems();
// Notes, for TakeOptionStoreProblems, that settings could not be stored when
// the settings file cannot be written now (run at start, so that the author
// hears it before changes are lost).
void CheckOptionStoreWritable();

void WriteOption(const QString& name, const QString& value);
QString ReadOption(const QString& name);
// Replaces the option by what change makes of the text it holds now (empty
// when missing), in one step against another program that changes it at the
// same time: a list that two programs add to keeps what both added.
void UpdateOption(const QString& name, const std::function<QString(const QString&)>& change);
// The text a yes/no option holds: "1" or "0".
inline QString OptionFlag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
void WriteOptionByte(const QString& name, quint8 value);

void WriteSubOption(const QString& subkey, const QString& name, const QString& value);
// UpdateOption for several values of root + subkey at once: change is given
// their texts in the order of names and gives as many back.
void UpdateSubOptions(const QString& subkey, const QStringList& names,
                      const std::function<QStringList(const QStringList&)>& change);
QString ReadSubOption(const QString& subkey, const QString& name);
void WriteSubOptionByte(const QString& subkey, const QString& name, quint8 value);
// Removes the value name of root + subkey; nothing when it is not there.
void DeleteSubOption(const QString& subkey, const QString& name);
// Names of the keys directly below root + subkey.
QStringList ListSubOptionKeys(const QString& subkey);
// Deletes root + subkey (with or without a trailing "\") and everything below it.
void DeleteSubOptions(const QString& subkey);

// The opening mode stored for the extension (with its dot) under "ext\": the
// low byte of its "comp" number, 0 when "comp" is empty or not a number, and
// defaultMode when the extension has no key.
int ReadExtOpenMode(const QString& extension, int defaultMode);
QString ReadExtAppPath(const QString& extension);

// Any key of the current user's store. ReadRegString gives "notfound" when the
// key cannot be opened.
QString ReadRegString(const QString& key, const QString& name);
void WriteRegString(const QString& key, const QString& name, const QString& value);

// Reads (read set; the value is returned) or writes one string value addressed
// by key + "\" + value name. Links in documents reach it, so only keys of the
// running program's own root are served; any other path does nothing and tells
// the user "Key not found in registry:...". A path without "\" or with nothing
// after its last "\" does nothing.
QString AccessRegPath(const QString& path, const QString& value, bool read);
