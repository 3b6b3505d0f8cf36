#pragma once
// Updating the open publication from the folder address its author stored in
// the document setting "upgradelink". The download address is that folder
// followed by the document's file name.
//
// - Automatic: the document is emptied so that its file is free, the file
//   is kept as its first free old copy ("old-" n "-" name, beside it), the
//   download window fetches the new copy and puts it in place under the
//   file's name once it is whole, and the file is opened again. A file
//   reached through a symbolic link is updated where the link leads, and
//   its old copy is kept there. Old copies
//   stay after a successful update; when nothing usable came the old copy
//   goes. Until the new copy is in place the publication keeps its name, so
//   a reader stopped during the download still finds it at its next start.
//   A download that looked like a hypertext but cannot be read as one is no
//   update: it is thrown away and the old copy goes back under the file's
//   name.
// - Semi-automatic: after a question the address is handed to the desktop,
//   whose browser downloads it; the user opens it later.
//
// Only web addresses (http and https) are ever fetched or handed on: the
// setting comes from the document, and a "file:" or other address must not
// make the desktop open something else in the update's name.

#include <QString>
#include <functional>

class TAEHset;

// The document's update folder; empty when there is none (no setting, an
// empty one or "http://" alone).
QString UpgradeLink(TAEHset& document);
// Whether the update commands are offered for the document.
inline bool HasUpgradeLink(TAEHset& document) { return !UpgradeLink(document).isEmpty(); }

// The download address for a document file: the folder followed by the
// file's name without its own folder, encoded as an address's path segment
// ("libro #2.aeh" is "libro%20%232.aeh"). Empty when the folder is not an
// http or https address.
QString UpdateAddress(const QString& upgradeLink, const QString& file);

// The first free old-copy name for the file: "old-1-name", "old-2-name", ...
// in the file's folder.
QString UpdateOldCopyName(const QString& file);

// What the automatic update needs of the reader's window.
struct PublicationUpdateHost {
  // Empties the open document (TAEHset.New), releasing its file.
  std::function<void()> EmptyDocument;
  // Shows the download window modally: it fetches the address into a new
  // file and puts it in place of the target file only when it is a whole
  // hypertext (the target stays as it was otherwise); caption
  // "Scaricamento update per " + the document title.
  std::function<void(const QString& address, const QString& targetFile, const QString& caption)> RunDownloadWindow;
  // Opens a file as the publication (TMainForm.OpenPublication); false when
  // the file could not be read as a hypertext.
  std::function<bool(const QString& file)> OpenPublication;
};

// The automatic update of the document file `file` titled `title`.
void AutomaticUpdate(const QString& file, const QString& title, const QString& upgradeLink,
                     const PublicationUpdateHost& host);
// The semi-automatic update: asks, then hands the address to the desktop.
void SemiAutomaticUpdate(const QString& file, const QString& upgradeLink);
