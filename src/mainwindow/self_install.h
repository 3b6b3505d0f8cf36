#pragma once
// Self-install and self-uninstall ("/INIT", "/DEINST"): the desktop's own
// means. Install registers the document types ".aeh" and ".ftpc" (a
// shared-mime-info type, a ".desktop" entry with MimeType=, the default
// program), adds the program group "Brenwick" with the program, its
// uninstall and its help, and offers a desktop shortcut. Everything it made
// is listed in a manifest; uninstall removes exactly what the manifest lists
// and never a folder guessed from the program's path (it holds the user's
// templates).

#include <QString>
#include <QStringList>

// The manifest: $XDG_DATA_HOME/quillory/install-manifest.ini.
QString installManifestPath();

struct InstallManifest {
  QStringList Extensions;  // registered extensions, with their dot
  QStringList Groups;      // program groups made
  QStringList Files;       // shortcut files written
  bool read();
  bool write() const;
};

// The program installed: this program's file unless a caller sets another.
extern QString InstalledProgramPath;

bool DoInit();
bool DoDeinst();
