// The main window offscreen, as the window tests start it: settings of each
// test's own, the file dialogs answered from the test, and the few steps an
// author takes (type, press Enter) with the page text read back as stored.
#pragma once

#include "document/document_access.h"
#include "document/document_object.h"
#include "dialogs/properties/widgets/page_properties_dialog.h"
#include "document/page_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/option_store.h"
#include "mainwindow/widgets/main_form.h"
#include "platform/widgets/ending_loops.h"
#include "test_support.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

namespace main_form_testing {

// Runs what the window posted to itself until it is quiet.
inline void settle() {
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// A window ended by a signal told every event loop to end, and a loop
// started since returns at once (so would a dialog's): the test's own goes on.
inline void letLoopsRunAgain() { platform::LetEventLoopsRunAgain(); }

// A stored document of tests/fixtures.
inline QString fixture(const char* name) {
  return QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/") + QString::fromLatin1(name) + QStringLiteral(".aeh");
}

// The page properties dialog, when the window opens it, gives the page the
// title held in title at that moment and is confirmed; other dialogs are
// cancelled. title must outlive the window's use of it.
inline void titlePagesFrom(TMainForm& form, const QString& title) {
  form.RunPropertyDialog = [&title](QDialog& dialog) {
    auto* page = qobject_cast<TFpropTesto*>(&dialog);
    if (!page) return static_cast<int>(QDialog::Rejected);
    page->FormShow();
    page->EditTit->setText(title);
    page->BOkClick();
    return page->result();
  };
}

class MainFormFixture : public ::testing::Test {
 protected:
  // Each test reads and writes settings of its own, so that no other test
  // of the run (in this process or beside it) leaves it a last file or a
  // recent list.
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    // The quick presentation has been seen: the window starts without it
    // (the help tests start it themselves).
    WriteOption(QStringLiteral("demoShown"), QStringLiteral("1"));
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  // The window shown on the parameters; the save dialog answers saveAs (and
  // keeps the name it proposed), the open dialog openName; empty is Cancel.
  std::unique_ptr<TMainForm> start(const QStringList& parameters = {}) {
    auto form = std::make_unique<TMainForm>();
    form->StartParameters = parameters;
    form->SaveDialogHook = [this](QString& file, int& kind) {
      proposed = file;
      if (saveAs.isEmpty()) return false;
      file = saveAs;
      kind = saveKind;
      return true;
    };
    form->OpenDialogHook = [this](QString& file) {
      if (openName.isEmpty()) return false;
      file = openName;
      return true;
    };
    // The tools' dialogs and the list of save errors close at once unless a
    // test reads them (a modal window would wait for a click).
    form->ToolDialogHook = [](QDialog&) { return 0; };
    form->show();
    QApplication::setActiveWindow(form.get());
    if (startSize.isValid()) form->resize(startSize);
    settle();
    return form;
  }

  static TAEHbox* box(TMainForm& form) { return form.Editor->MainPageBox(); }

  // A file of these bytes, made anew (whether all were written).
  static bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }

  // A new plug-in link of the open document, not yet registered, as a link
  // plug-in's window makes one.
  static std::unique_ptr<TAEHoggetto> freshPlugInLink(TMainForm& form) {
    auto fresh = std::make_unique<TAEHoggetto>();
    fresh->SetKind(TOggettiHel::speclink);
    fresh->SetDocument(form.mainAEHset);
    fresh->Clear();
    fresh->InitDefaults();
    fresh->SetSubtype(10);
    return fresh;
  }

  // Pages added to the open document up to count pages, titled "P<index>".
  static void pagesUpTo(TMainForm& form, int count) {
    TAEHset& doc = *form.mainAEHset;
    TAEHoggetto* model = aeh::ObjectAt(doc, PageKind, std::max(form.Editor->MainPageNumber(), 0));
    ASSERT_NE(model, nullptr);
    while (aeh::KindCount(doc, PageKind) < count) {
      std::unique_ptr<TAEHtesto> page(new TAEHtesto);
      ASSERT_TRUE(page->Assign(*model));
      TAEHoggetto::RegisterInSet(std::unique_ptr<TAEHoggetto>(page.release()), -1);
    }
    for (int i = 0; i < count; ++i)
      if (TAEHoggetto* page = aeh::ObjectAt(doc, PageKind, i)) page->SetName("P" + std::to_string(i));
  }

  // The page text the box shows, as it would be stored.
  static std::string stored(TAEHbox* b) {
    if (!b || !b->PageInstance()) return {};
    b->StoreText(*b->PageInstance());
    QByteArray bytes = b->PageInstance()->ContentBytes();
    if (bytes.endsWith('\0')) bytes.chop(1);
    return bytes.toStdString();
  }
  static std::string stored(TMainForm& form) { return stored(box(form)); }

  static void type(TAEHbox* b, const QString& text) {
    ASSERT_NE(b, nullptr);
    b->setFocus();
    QTest::keyClicks(b, text);
    settle();
  }
  static void type(TMainForm& form, const QString& text) { type(box(form), text); }

  static void enter(TMainForm& form) {
    QTest::keyClick(box(form), Qt::Key_Return);
    settle();
  }

  testing_support::MessageScript script;
  QTemporaryDir folder;
  QString saveAs;
  int saveKind = 1;  // the kind of the type chosen in the save dialog
  QString openName;
  QString proposed;
  // The window's size once shown, when a test needs room.
  QSize startSize;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

} // namespace main_form_testing
