#pragma once
// What the CD builder does without a window: the entries it adds for files
// and folders, the checks before a creation, and the creation of the image
// itself (support files, install list, wizard files, the publication's files
// and the component sizes), collecting every missing source instead of
// stopping at it.
//
// Image layout below the image folder I (CdImage):
//   I/autorun.inf I/autorun.ico I/install.exe     from the support folder
//   I/f/oxel3rd.exe                                the reader, from the support folder
//   I/f/oxel3rd.png                                the reader's icon, from the support folder
//   I/f/quillory_media.so                          the reader's media module, from the support folder
// The installer, the reader and its media module go in once each, stripped
// of their debug information (from the build's own when the support folder
// lacks them; the build's files stay as they are); the list's "deinst.exe" is the reader started with "/DEINST"
// and is not carried.
//   I/f/install.lst                                the install list
//   I/f/<plain name of each wizard file>
//   I/f/<install path below "<APPDIR>">            each entry's file

#include "foundation/install_list.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

// An entry for one file: the source is the path as it is, the install
// path "<APPDIR>\" + (relative folder + "\" when given) + the file's name.
TDatoDir CdEntryForFile(const QString& path, const QString& relativeFolder, int component);

// The entries for a folder's whole content: each subfolder first (depth
// first, symbolic links to folders not followed), then the folder's own
// files, their relative folder being the path below the chosen folder's
// parent, so it begins with the chosen folder's own name. A link to a file
// outside the chosen folder is left out and named in skipped (a link to a
// private file must not publish it). pump is called after each folder (to
// keep the window alive).
std::vector<TDatoDir> CdEntriesForFolder(const QString& folder, int component,
                                         const std::function<void()>& pump = {}, QStringList* skipped = nullptr);

// The folder whose files an entry takes: for an entry of an included folder
// (an install path with folders) that folder, for a single file its own
// folder.
QString CdEntryRoot(const TDatoDir& entry);

// The included folder (or the source) that holds the image folder or lies in
// it, which would copy the image into itself at every creation; empty when
// none does. Single files count only when they lie in the image folder.
QString CdSourceHoldingImage(const QString& imageFolder, const std::vector<TDatoDir>& entries);

// The entry for a folder whose content the author declined to include: the
// folder stands for itself (a creation reports it as missing).
TDatoDir CdEntryForDeclinedFolder(const QString& folder, int component);

// The image folder typed, with a trailing "/"; empty when it cannot be an
// image folder (nothing typed, or the root of a file system).
QString CdImageFolderFromField(const QString& field);

// The main hypertext as typed, resolved to the entry it stands for: the
// list's launcher and file type open it below the install folder, so it is
// named by its path there. Only entries the image installs (below
// "<APPDIR>") count. A name with folders is that path; a plain name is a file
// of the install folder itself when one has that name, else the one file of
// that name in an included folder. Names match regardless of case, the case
// of the entry's path being kept.
struct CdMainHypertext {
  enum class Outcome { Found, NotListed, Ambiguous };
  Outcome outcome = Outcome::NotListed;
  QString installName;  // Found: its path below the install folder, "\" between folders
  QStringList candidates;  // Ambiguous: the paths it may stand for, in list order
};
CdMainHypertext CdResolveMainHypertext(const QString& mainHypertext, const std::vector<TDatoDir>& entries);

// The support folder "Utils" of the program.
QString CdUtilsFolder();

// One image creation.
class CdImageCreation {
 public:
  // The support files copied into every image, as named in the image.
  static const QStringList& SupportFiles();

  CdImageCreation(const QString& utilsFolder, const QString& imageFolder);

  // Where a support file is taken from: the support folder, and when it has
  // none, for the installer and the reader their programs beside the running
  // program or in the build tree, for the reader's icon the program's own.
  // The support folder's name when nothing stands in.
  QString SupportSource(const QString& imageName) const;

  // Copies one file into the image: an empty source counts as done; a
  // missing source is added to Missing and fails; otherwise the target's
  // folders are made and the file copied over any file there (a program of
  // ours without its debug information); a copy that cannot be written (a
  // full disk, a folder in the way) adds the source to Failed. Each call is
  // one step of the progress.
  bool CopyToImage(const QString& source, const QString& target);

  // Creates the image from these settings (support files, wizard files,
  // entries, then the install list with the component sizes, written last
  // and in one step, so that an image whose creation stopped part way has no
  // list that looks finished); false when the image folder cannot be made,
  // lies in an included folder (CdSourceHoldingImage) or the list cannot be
  // written. A source that is a link leading out of its folder is not copied
  // and named in Skipped; one whose copy could not be written is named in
  // Failed (the image lacks it, as it lacks a missing file).
  bool Run(const CdBuilderSettings& settings);

  // The number of steps Run takes, for a progress bar.
  static int StepCount(const CdBuilderSettings& settings);

  const CdImage& Image() const { return image_; }
  QStringList Missing;
  QStringList Skipped;
  QStringList Failed;
  QString InstallerPath;  // the copied installer, once copied
  std::function<void()> OnStep;

 private:
  // The threads that copy an image's entries side by side.
  static constexpr std::size_t CopyingThreads = 4;
  void makeFolderOnce(const QString& folder);
  // The folder of entries' files, made once and kept open for the copies
  // into it; -1 when it cannot be opened.
  int entryFolder(const QString& folder);
  void closeEntryFolders();

  QString utils_;
  CdImage image_;
  QSet<QString> madeFolders_;  // by this creation
  QHash<QString, int> entryFolders_;
};

// The total bytes of each component's sources (a missing source counts 0),
// indexed by component number, at least componentCount long. knownBytes,
// when given, holds for each entry its source's bytes as already found, or
// -1 where they are to be looked up.
std::vector<std::int64_t> CdComponentBytes(const std::vector<TDatoDir>& entries, int componentCount,
                                           const std::vector<std::int64_t>* knownBytes = nullptr);
