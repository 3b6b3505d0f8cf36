#pragma once
// The reader's single instance on the program's side: the running reader
// answers the later starts on its display, a later start hands itself over
// (reader/second_start.h says what travels).

#include <QString>
#include <QStringList>
#include <functional>

class SingleInstance;
class TMainForm;

// The key of the reader's main window for this user and display.
QString readerInstanceKey();
// The key of the uninstall window.
QString readerUninstallInstanceKey();

// The reader's window (window() gives it) answers every later start that
// reaches instance on key; while there is no window yet a start only learns
// that this reader runs. False when the key cannot be taken (a reader that
// started at the same moment holds it, or there is no private folder for it).
bool ServeSecondStarts(SingleInstance& instance, const QString& key, std::function<TMainForm*()> window);

struct HandOverResult {
  // A reader runs on this display and took the start: this one ends.
  bool HandedOver = false;
  // What this start tells the user before it ends (empty: nothing).
  QString Message;
};
// Hands the start to the reader listening on key.
HandOverResult HandOverToRunningReader(const QString& key, const QStringList& parameters, const QString& folder,
                                       int timeoutMs = 10000);
