// hypertext_templates FOLDER: writes the new-hypertext templates into FOLDER
// (the build's "XalvTemplates").

#include "mainwindow/hypertext_templates.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>

// Hands its one argument to WriteHypertextTemplates and exits with 0 on success, 1 when that
// fails, 2 on a wrong argument count.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  // The program's name counts too, so one folder makes two.
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: hypertext_templates FOLDER\n");
    return 2;
  }
  QString error;
  if (!WriteHypertextTemplates(arguments.at(1), &error)) {
    // The temporary byte array lives until fprintf returns, keeping the pointer valid.
    std::fprintf(stderr, "hypertext_templates: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
