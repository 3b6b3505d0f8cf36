// catalogue_samples FOLDER: writes the CSV catalogue's templates and its
// example folder into FOLDER (the build's "CatTemplates").

#include "converters/catalogue_samples.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: catalogue_samples FOLDER\n");
    return 2;
  }
  QString error;
  if (!WriteCatalogueSamples(arguments.at(1), &error)) {
    std::fprintf(stderr, "catalogue_samples: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
