#pragma once
// The guard that heavy commands call first, the wait that keeps the interface
// alive, and four path-text routines.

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

void SleepProcessMessages(int count, int milliseconds);

QString PathFourLevelsUp(const QString& path);
QString BackslashToSlash(const QString& text);
QString SlashToBackslash(const QString& text);
QString AddBackslash(const QString& path);
