#pragma once
// The hypertexts the program ships for its help menu, written with the
// document model: the help hypertext ("indexQY.aeh": a contents page and a
// page for each topic, each linking back to the contents) and the quick
// presentation ("demoPRO.aeh": slides that move on by themselves). A build
// step writes them into the program's data folder "es_aeh".

#include <QString>

class TAEHset;

// The file names in "es_aeh".
inline constexpr const char* HelpDocumentName = "indexQY.aeh";
inline constexpr const char* PresentationDocumentName = "demoPRO.aeh";
// The help's first topic, named by the first start's word ("fai clic su
// Tutorial"): its contents link and its page carry this title.
inline constexpr const char* TutorialTopicTitle = "Tutorial";
// Seconds each slide of the presentation stays.
inline constexpr int PresentationSlideDelay = 3;

// Fills an empty document with the help hypertext or the presentation.
void BuildHelpDocument(TAEHset& document);
void BuildPresentationDocument(TAEHset& document);

// Writes both into the folder (made when missing); false, with the reason
// in *error, when one cannot be written.
bool WriteHelpDocuments(const QString& folder, QString* error = nullptr);
