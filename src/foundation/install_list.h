#pragma once
// The install list: the INI file through which the CD builder tells the
// installer what to install and how to present it ("install.lst" in the "f"
// folder of a CD image), and in which the builder keeps its own settings
// ("*.wzz"). One format, read through platform::IniFile, so section and key
// names match regardless of case and the bytes are code page 1252.
//
//   [disks]      n                      number of disks (always 1)
//   [options]    welcome goodbye license readme setupImg splashScreen
//                                       plain file names in the "f" folder
//                imgSetupCB imgLettCB licenzaCB leggimiCB   "1"/"0"
//                defdir title uninst uninstDN lancia
//   [wizoptions] the six wizard files as full paths, destPath (builder only;
//                an image's list names the files as the image carries them,
//                beside the list, and no image folder)
//   [groups]     group num fil<i> com<i>
//   [ext]        num f<i> a<i> c<i> i<i> sn<i> shellcoms<i>
//   [custom]     customCB num fil<i> (component names) com<i> (sizes in MB)
//   [disco1_0]   f0..f10 num            component 0 under plain names
//   [disco<j>_<k>] num s<i> wd<i> r<i>  disk j, component k
//
// In a file-list section "s<i>" is a full source path or "+" and a name in
// the folder of the entry before; "wd<i>" is an install path beginning with
// "<APPDIR>\", or "+" and a name in the install folder of the entry before,
// and is left out when it would equal "s<i>". Every count and index read from
// a list is untrusted: counts are bounded by what the section holds, and the
// paths a list names are confined below the folder they belong to before
// anything touches the disk.

#include <QString>
#include <QStringList>

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <optional>
#include <vector>

// The title with every character outside 0-9, A-Z, a-z and "_" replaced by
// "_", one for one: "Corso 2.0 (beta)" -> "Corso_2_0__beta_".
QString PublicationID(const QString& title);

// One entry of the CD builder's file list.
struct TDatoDir {
  QString installPath;  // "<APPDIR>\" + the path below the install folder
  QString sourcePath;  // full path of the file, in its case
  int component = 1;
};

// The six texts and pictures of an installation, as full paths.
struct CdWizardFiles {
  QString welcome;
  QString goodbye;
  QString license;
  QString readme;
  QString setupImg;
  QString splashScreen;
};

// What the CD builder keeps in a list: everything it writes and reads back.
struct CdBuilderSettings {
  CdWizardFiles files;
  bool imgSetupCB = false;
  bool imgLettCB = false;
  bool licenzaCB = false;
  bool leggimiCB = false;
  QString defdir;  // install folder proposed to the user
  QString title;  // publication title
  QString lancia;  // main hypertext, as typed
  QString group;  // program group
  QString destPath;  // image folder
  QStringList componentNames;
  std::vector<TDatoDir> entries;

  // The builder's defaults ("Nuovo"); utilsFolder holds the default texts.
  static CdBuilderSettings defaults(const QString& utilsFolder);
};

// One file the installer is to copy, resolved from a file-list section.
struct InstallListFile {
  // Relative native path (no "..", not absolute) below both the source
  // folder and the install folder.
  QString relativePath;
  // Folder to read from, relative to the "f" folder ("" = the "f" folder).
  QString sourceFolder;
  // The path below the install folder when it differs from relativePath
  // (a listed program installed under its name here, InstalledFileName).
  QString installedPath;
};

// The programs every list names for the installers that read it. An image
// carries the reader once, under its listed name; the installer installs it
// under a name as programs have here. The uninstaller is the reader started
// with "/DEINST", and no Flash player is installed: an image carries
// neither, and the installer looks for neither.
inline constexpr char ListedReaderProgram[] = "oxel3rd.exe";
inline constexpr char ListedUninstaller[] = "deinst.exe";
inline constexpr char ListedFlashInstaller[] = "install_flash_player.exe";
inline constexpr char InstalledReaderProgram[] = "oxel3rd";
// The reader's icon: an image carries it beside the reader, and the list
// names it as the icon of the type the reader opens, so that the installer
// gives it to the launchers it makes (a picture, where other installers
// took the program's own icon).
inline constexpr char ListedReaderIcon[] = "oxel3rd.png";
// The name under which the installer installs a file a list names in the
// "f" folder: the reader as InstalledReaderProgram, any other file under its
// own name; empty for a listed program nothing installs. Names match
// regardless of case, as the lists were written where names do.
QString InstalledFileName(const QString& listedName);

class InstallList {
 public:
  static constexpr int FileListSections = 20;  // disco1_1 .. disco1_20
  static constexpr int MaxDisks = 99;
  static constexpr int MaxComponents = 100;
  static constexpr std::int64_t MaxFileBytes = 64 << 20;

  InstallList();  // empty
  ~InstallList();
  InstallList(InstallList&&) noexcept;
  InstallList& operator=(InstallList&&) noexcept;

  // Reads the whole file once; a missing, unreadable or oversized file reads
  // as empty (every key gives its default).
  static InstallList fromFile(const QString& fileName);
  static InstallList fromBytes(const QByteArray& bytes);
  bool loaded() const { return loaded_; }

  QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
  int readInteger(const QString& section, const QString& key, int defaultValue) const;
  bool readBool(const QString& section, const QString& key, bool defaultValue) const;
  bool valueExists(const QString& section, const QString& key) const;

  // --- as the installer and the reader read it -------------------------
  int diskCount() const;  // disks n, 0..MaxDisks
  int componentCount() const;  // custom num, 0..MaxComponents
  bool chooseComponents() const;  // custom customCB
  QString componentSize(int component) const;  // custom com<i>, "?"
  QString componentName(int component) const;  // custom fil<i>, "*"
  QString publicationId() const;  // options uninst upper-cased, "BWINSTALL"
  QString uninstallDisplayName() const;  // options uninstDN, "bwInstall"
  QString title() const;  // options title, "Installazione"
  QString defaultFolder() const;  // options defdir, "<programfiles>\bw\"
  QString splashScreen() const;  // options splashScreen, safe base name
  // The section name of disk j, component k ("disco1_0").
  static QString fileListSection(int disk, int component);
  // The files of one section in order, as the installer resolves them: "f<i>"
  // names from the "f" folder (installed as InstalledFileName names them),
  // else "s<i>"/"wd<i>"/"r<i>" with the folders remembered across calls on
  // the same list (the installer reads one disk after the other). Entries
  // whose path would leave their folder, and entries that name nothing to
  // copy, are left out.
  std::vector<InstallListFile> installerFiles(int disk, int component);
  void resetRememberedFolders();

  // --- as the CD builder reads and writes it ---------------------------
  // A wizard file named without a folder is a file beside the list (as an
  // image's list names them), when the list was read from a file.
  CdBuilderSettings builderSettings(const QString& utilsFolder) const;
  // What a list is written for: the builder's settings file keeps the
  // author's paths; the list of an image, which goes to the machines it is
  // installed on, keeps none ([wizoptions] names the wizard files by the
  // names of their copies beside it, and no image folder).
  enum class Use { Settings, Image };
  // The whole list in the order the builder writes it (no component sizes).
  static QByteArray builderBytes(const CdBuilderSettings& settings, Use use = Use::Settings);
  // Replaces the file in one step; false when it cannot be written. With
  // componentBytes, the list carries the component sizes as
  // writeComponentSizes writes them, in that one step.
  static bool writeBuilderFile(const QString& fileName, const CdBuilderSettings& settings,
                               const std::vector<std::int64_t>* componentBytes = nullptr, Use use = Use::Settings);
  // Adds com<i> = bytes / 1048576 with two decimals to custom, for i from 0
  // to custom num - 1 (a component without a total gets 0.00).
  static bool writeComponentSizes(const QString& fileName, const std::vector<std::int64_t>& componentBytes);

 private:
  explicit InstallList(const QByteArray& bytes);
  int boundedCount(const QString& section, const QString& key, int limit) const;
  // How many values the section holds: no count in it can be larger.
  int sectionSize(const QString& section) const;

  // Section and key, case-folded and joined by a line break (which neither
  // can hold) -> value.
  QHash<QString, QString> values_;
  QHash<QString, int> sectionSizes_;
  bool loaded_ = false;
  QString folder_;  // of the file it was read from
  QString rememberedTarget_;
  QString rememberedSource_;
};

// The safe relative native path of an install path below the install
// folder: a leading "<appdir>" (any case) and one backslash after it are
// removed, "\" become "/"; nothing when the rest is empty, absolute, or
// climbs out with "..".
std::optional<QString> installRelativePath(const QString& installPath);

// The layout of a CD image below its folder.
class CdImage {
 public:
  explicit CdImage(const QString& folder);
  QString folder() const { return folder_; }  // with a trailing "/"
  QString listFolder() const;  // folder + "f/"
  QString installListPath() const;  // folder + "f/install.lst"
  QString installerPath() const;  // folder + "install.exe"
  // Where an entry's file goes: folder + "f/" + the install path
  // below "<APPDIR>"; nothing when the entry is not below "<APPDIR>" or its
  // path would leave the image.
  std::optional<QString> entryTarget(const QString& installPath) const;

 private:
  QString folder_;
};
