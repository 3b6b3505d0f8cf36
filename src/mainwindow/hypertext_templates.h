#pragma once
// The templates "Nuovo da... > Da modello" offers, shipped with the program:
// a personal site, a presentation and a manual, each a few linked pages with
// text for the author to replace. A build step writes them into the
// program's data folder "XalvTemplates".

#include <QString>

// Writes the templates into the folder (made when missing); false, with the
// reason in *error, when one cannot be written.
bool WriteHypertextTemplates(const QString& folder, QString* error = nullptr);
