// The reader's main window offscreen, in the reader's role, with settings of
// each test's own, message boxes and the launcher recorded, and small
// hypertexts written to a temporary folder.
#pragma once

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/page_control_globals.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/option_store.h"
#include "foundation/program_role.h"
#include "foundation/shared_timer.h"
#include "page_fixtures.h"
#include "reader/widgets/reader_history.h"
#include "reader/widgets/reader_links.h"
#include "reader/widgets/reader_page_commands.h"
#include "reader/widgets/reader_printing.h"
#include "reader/widgets/reader_search.h"
#include "reader/widgets/reader_window.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace reader_testing {

// What the title bar shows each time the window's title is set: the title,
// followed by the application's name unless it ends with it (as the name is
// at that moment), as the platforms' window titles are made.
class TitleBarRecorder : public QObject {
 public:
  explicit TitleBarRecorder(QWidget& window) : window_(window) { window.installEventFilter(this); }
  QStringList bars;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::WindowTitleChange) {
      const QString title = window_.windowTitle();
      const QString name = QGuiApplication::applicationDisplayName();
      bars << (name.isEmpty() || title.endsWith(name) ? title : title + QStringLiteral(" \u2014 ") + name);
    }
    return false;
  }

 private:
  QWidget& window_;
};

inline void settle() {
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

class ReaderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    setOptionStoreProfile(OptionStoreProfile::Reader);
    QDir().mkpath(programFolder());
  }
  void TearDown() override {
    ReaderZoom = 10;
    setOptionStoreProfile(OptionStoreProfile::Authoring);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
  }

  QString programFolder() const { return folder.filePath(QStringLiteral("programma")); }

  // A hypertext of pages named "P0", "P1"... with the text "Pagina <n>",
  // made further by shape, written to the temporary folder.
  QString hypertext(const QString& name, int pages = 3, const std::function<void(TAEHset&)>& shape = {}) {
    // The reader saves nothing: the file is written as the author would.
    ScopedProgramRole author{ProgramRole::Author};
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    pagefixtures::plainStyleZero(doc);
    for (int i = 0; i < pages; ++i) {
      TAEHoggetto* page = pagefixtures::addPage(doc, "<Z S0 >Pagina " + std::to_string(i));
      page->SetName("P" + std::to_string(i));
    }
    if (shape) shape(doc);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(aeh::SaveToFile(doc, path));
    return path;
  }

  // The window started on the parameters as the program starts it, and
  // shown as its first scheduled show leaves it.
  std::unique_ptr<TMainForm> start(const QStringList& parameters = {}) {
    auto form = make();
    form->StartParameters = parameters;
    form->StartUp();
    runShow(*form);
    return form;
  }

  // The window with this test's hooks, not started.
  std::unique_ptr<TMainForm> make() {
    auto form = std::make_unique<TMainForm>(programFolder());
    form->ScreenSize = [] { return QSize(1280, 1024); };
    form->FrameSize = [] { return QSize(10, 40); };
    form->AskFolderHook = [this](const QString& status) {
      askedFolder << status;
      return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    };
    form->SaveDialogHook = [this](QString& file) {
      if (saveAs.isEmpty()) return false;
      file = saveAs;
      return true;
    };
    form->DialogHook = [](QDialog&) { return 0; };
    return form;
  }

  // Runs the scheduled show that is pending (the 50 ms task).
  static void runShow(TMainForm& form) {
    for (int i = 0; i < 5 && (form.ShowTask->Enabled || form.ShowRequest.Mode != -1); ++i) {
      form.RunScheduledShow();
      settle();
    }
    settle();
  }

  static TAEHoggetto* addObject(TAEHset& doc, TOggettiHel kind, const std::string& name = {}) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(kind);
    object->SetDocument(&doc);
    object->Clear();
    object->InitDefaults();
    if (!name.empty()) object->SetName(name);
    return TAEHoggetto::RegisterInSet(std::move(object));
  }

  QStringList boxTexts() const {
    QStringList texts;
    for (const auto& b : script.boxes()) texts << b.text;
    return texts;
  }

  ScopedProgramRole role{ProgramRole::Reader};
  testing_support::MessageScript script;
  testing_support::LaunchRecorder launched;
  QTemporaryDir folder;
  QStringList askedFolder;
  QStringList folderAnswers;
  QString saveAs;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

} // namespace reader_testing
