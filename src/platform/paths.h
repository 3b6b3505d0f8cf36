#pragma once
// Paths. Inside the program every path is native ("/"). Documents, exchange files
// and exported pages may hold paths written on a file system with "\" separators,
// drive letters and no regard to case; these routines bring them home, and reduce
// names that come from outside to something that cannot leave its folder.

#include <QString>

namespace platform {

// "c:\dati\foto.gif" -> "/dati/foto.gif"; "img\a.gif" -> "img/a.gif";
// "\\server\share\x" -> "//server/share/x". A native path comes back unchanged.
QString nativePath(const QString& storedPath);

// A path the user typed, made native: a leading "~" (alone or before a
// separator) stands for the home folder, as in a shell.
QString typedPath(const QString& typed);

// The path itself when it exists; otherwise the existing path that matches it
// component by component without regard to case; empty when there is none.
QString findFileNoCase(const QString& path);

// The last component of a name from outside (either separator, drive letter
// dropped), with control characters removed. "", "." and ".." give "".
QString safeBaseName(const QString& name);

// folder + "/" + relative when the result stays inside folder (no "..",
// no absolute path escaping it); empty otherwise.
QString confinedPath(const QString& folder, const QString& relative);

// A non-empty path that does not end with "/" gets one.
QString withTrailingSlash(const QString& path);

// True when path lies inside folder (after normalising both, without
// following symbolic links).
bool isInsideFolder(const QString& path, const QString& folder);

// True when path lies at or below folder once every symbolic link on the way
// is resolved, the last component's too when resolveLast is set; names are
// compared with their case. Parts of the path that do not exist yet are
// taken as they are written. False when folder does not exist.
bool staysInside(const QString& path, const QString& folder, bool resolveLast);

} // namespace platform
