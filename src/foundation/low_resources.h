#pragma once
// The guard that heavy commands call first, the wait that keeps the interface
// alive, and four path-text routines.

#include <QEventLoop>
#include <QString>
#include <functional>

// What the guard asks of the system. Linux never runs short of the resources
// the guard watches: by default the version answers 10 and the guard passes.
struct SystemResourceProbe {
  std::function<int()> majorVersion;   // below 5: the guard looks at the resources
  std::function<int()> freePercent;    // free resources, 0-100
};
void SetSystemResourceProbe(SystemResourceProbe probe);  // an empty member restores its default

int FreeResourcesPercent();
bool LowResources(bool ask);
bool LowResourcesAt(bool ask, int level);

// The program's one pause that keeps the windows alive: it waits the
// milliseconds in a nested event loop that a timer ends, so that meanwhile
// the application's messages run (timers, painting, and the user's input
// unless flags exclude it), and lets what is still waiting run at its end.
// 0 or less only lets the waiting messages run. The wait lasts its length
// even where no loop can run (no application, or one that is quitting).
// The caller's command may be started again meanwhile: it guards itself
// with its busy flag.
void waitProcessingMessages(int milliseconds, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
// count waits of milliseconds each.
void SleepProcessMessages(int count, int milliseconds);

QString PathFourLevelsUp(const QString& path);
QString BackslashToSlash(const QString& text);
QString SlashToBackslash(const QString& text);
QString AddBackslash(const QString& path);
