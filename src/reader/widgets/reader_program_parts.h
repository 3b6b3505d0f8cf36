#pragma once
// The pieces of the reader program that live beside its main window: the
// uninstall window (started by "/DEINST"), the page server that other
// programs ask to show a page, the update of a publication from its update
// address, and the zoom of the text engine. main() takes them from here, so
// that the window and its tests need none of them.

#include <QString>
#include <functional>

class TMainForm;

struct ReaderProgramParts {
  // Runs the uninstall window for the publication identifier until it closes;
  // the program's exit code.
  std::function<int(const QString& publicationId)> RunUninstaller;
  // Attaches what serves the window (the page server, the update commands,
  // the zoom) once it is created and before it is shown.
  std::function<void(TMainForm& window)> AttachToWindow;
};

ReaderProgramParts& readerProgramParts();
