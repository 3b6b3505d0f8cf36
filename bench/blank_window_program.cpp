// The anchor program of the whole-process start-up benchmark
// (bench_main_window): shows the blank window of blank_window.h and runs
// until it is ended.

#include "blank_window.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::unique_ptr<QMainWindow> window = benchanchor::makeBlankWindow();
  window->show();
  return app.exec();
}
