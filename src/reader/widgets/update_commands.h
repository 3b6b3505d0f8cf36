#pragma once
// The reader window's update commands (File menu), visible while the open
// document has an update folder (HasUpgradeLink):
// - "&Aggiornamento automatico..." (AutomaticUpdate1Click): ReaderAutomaticUpdate;
// - "Aggiornamento &semiautomatico..." (SemiAutomaticUpdate1Click):
//   ReaderSemiAutomaticUpdate.

#include <QString>
#include <functional>

class QWidget;
class TAEHset;

// Empties the document, fetches the new copy of its file in the report
// window's download mode (TFErr) and opens the file, or the old copy when no
// update came, through openPublication (TMainForm.OpenPublication).
void ReaderAutomaticUpdate(TAEHset& document, QWidget* window,
                           const std::function<void(const QString& file)>& openPublication);
void ReaderSemiAutomaticUpdate(TAEHset& document);

// The download window of an automatic update, shown modally.
void RunUpdateDownloadWindow(const QString& address, const QString& targetFile, const QString& caption,
                             QWidget* parent);
