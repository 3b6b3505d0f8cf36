#pragma once
// What the tests of the separate, presentation and link-running windows
// share: a main window that records what its separate windows ask of it,
// and a titled page of plain text.

#include "dialogs/links/widgets/separate_window.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "page_fixtures.h"

#include <QSize>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

namespace linkfakes {

// The main window's side, recorded: targets by name, window actions
// ("name:action"), command links and desktop addresses, links handed over,
// windows closed; the separate windows it makes are its own.
class RecordingSeparateWindowHost : public SeparateWindowHost {
 public:
  TAEHset* MainDocument() const override { return document; }
  QSize MainWindowSize() const override { return {640, 480}; }
  void ShowInNamedTarget(const QString& Name, TAEHoggetto*, int, int) override { named << Name; }
  void TargetWindowAction(const QString& Name, int Action) override { actions << Name + ":" + QString::number(Action); }
  TFseparato* GetSeparateWindow(const QString& Name) override {
    windows.push_back(std::make_unique<TFseparato>(*this, Name));
    return windows.back().get();
  }
  void RunCommandLink(const QString& Address, TAEHoggetto*, TFseparato*) override { commands << Address; }
  void OpenFileLink(TAEHoggetto*) override {}
  void OpenDesktopAddress(const QString& Address) override { addresses << Address; }
  void EditorDoLink(QObject*, QObject*, TAEHoggetto* AOgg) override { handed.push_back(AOgg); }
  void SeparateWindowClosed(TFseparato*) override { ++closed; }
  void PrinterSetup() override { actions << "printer setup"; }
  void PageMargins() override { actions << "margins"; }

  TAEHset* document = nullptr;
  QStringList named, actions, commands, addresses;
  std::vector<TAEHoggetto*> handed;
  std::vector<std::unique_ptr<TFseparato>> windows;
  int closed = 0;
};

// A registered page of one line of text, with a title.
inline TAEHoggetto* titledPage(TAEHset& doc, const char* title) {
  TAEHoggetto* page = pagefixtures::addPage(doc, "<Z S0 >testo");
  page->SetName(title);
  return page;
}

} // namespace linkfakes
