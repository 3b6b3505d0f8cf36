#pragma once
// What a converter asks and reports while it runs. Converters are headless:
// they never show a box themselves. The program gives them a port that shows
// message boxes; tests give them canned answers; without a port a run asks
// nothing (every question is answered yes, so that the run goes on) and keeps
// its reports in the converter's error list.

#include <QString>

class ConverterQuestions {
 public:
  virtual ~ConverterQuestions() = default;
  // A question with the answers yes and no; true for yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // A failure the run met: it ended, or left something out.
  virtual void ReportError(const QString& text) = 0;
};

// The program's port: the questions and reports as message boxes (which the
// program's presenter shows).
class MessageBoxQuestions : public ConverterQuestions {
 public:
  bool AskYesNo(const QString& text) override;
  void ReportError(const QString& text) override;
};
