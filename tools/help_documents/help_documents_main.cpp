// help_documents FOLDER: writes the program's help hypertext and quick
// presentation into FOLDER (the build's "es_aeh").

#include "mainwindow/help_documents.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: help_documents FOLDER\n");
    return 2;
  }
  QString error;
  if (!WriteHelpDocuments(arguments.at(1), &error)) {
    std::fprintf(stderr, "help_documents: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
