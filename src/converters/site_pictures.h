#pragma once
// Pictures as a site carries them. Browsers draw no metafiles: a metafile
// picture goes to the site as a PNG picture, its name's extension made
// ".png", drawn at the size the pages show it.

#include <QSize>
#include <QString>

#include <string>

class TAEHoggetto;

// True for a file name ending in ".wmf" or ".emf", in any case.
bool IsMetafileFileName(const std::string& name);

// The name a site gives a picture's file: a metafile's with ".png" in place
// of its extension, any other unchanged.
std::string SiteFileName(const std::string& name);

// Writes an object's file for a site: a metafile picture as a PNG of the
// shown size (its own size when none is given), transparent where the
// metafile draws nothing; any other file as the document keeps it. A failed
// write leaves whatever was at the target.
bool SaveSiteFile(TAEHoggetto& object, const QString& target, QSize shown = {});
