#pragma once
// The window a service under test works for (command_window.h): it records
// the rules of every command the service asks to run and runs the work
// unless the test made the window busy. An error leaves the command and
// reaches the test, unless the test keeps failures in the command (counted),
// as the window's guard does. What else the window answers comes from its
// fields, and what it is asked to show is counted.

#include "mainwindow/widgets/command_window.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <vector>

namespace fakes {

struct RecordingRunner : CommandWindow {
  std::vector<CommandRules> rules;
  bool busy = false;
  bool keepFailures = false;
  int failures = 0;
  int refocused = 0;
  int statusPasses = 0;
  QWidget* parent = nullptr;
  bool helpMode = false;
  bool ready = true;
  quint8 idle = 1;
  QString fileName = QStringLiteral("Senza titolo");
  // When set, showing a progress fails (throws); the progress displays
  // ended are counted.
  bool failProgress = false;
  int progressEnded = 0;
  // The edit modes applied, in order.
  std::vector<bool> editModes;
  // When set, each status pass and each refocus is logged there ("status",
  // "refocus").
  QStringList* log = nullptr;

  // How many commands the service asked to run (busy or not).
  std::size_t runs() const { return rules.size(); }

  QWidget* DialogParent() override { return parent; }
  void RunCommand(const CommandRules& r, const std::function<void()>& work) override {
    rules.push_back(r);
    if (busy) return;
    if (!keepFailures) {
      work();
      return;
    }
    try {
      work();
    } catch (...) {
      ++failures;
    }
  }
  void Refocus() override {
    ++refocused;
    if (log) *log << QStringLiteral("refocus");
  }
  void UpdateCommandStatus() override {
    ++statusPasses;
    if (log) *log << QStringLiteral("status");
  }
  bool HelpMode() const override { return helpMode; }
  // A busy window runs no command: it is not ready either.
  bool Ready() const override { return ready && !busy; }
  quint8& Idle() override { return idle; }
  QString FileName() const override { return fileName; }
  void ShowProgress(int, int, int) override {
    if (failProgress) throw std::runtime_error("the progress display failed");
  }
  void ProgressDone() override { ++progressEnded; }
  void ApplyEditMode(bool edit) override { editModes.push_back(edit); }
  void ShowPageTree(bool) override {}
  void ApplySettings() override {}
  void StopStoringPlacement() override {}

  // The command guard lent to a service's struct of the window.
  template <class Window>
  void lend(Window& window) {
    window.Run = [this](const CommandRules& r, const std::function<void()>& work) { RunCommand(r, work); };
    window.Refocus = [this] { Refocus(); };
  }
};

} // namespace fakes
