/*
 * Passes a converter's questions and failures on to the program's message boxes.
 */
#include "converters/converter_questions.h"

#include "foundation/messages_and_shell.h"

bool MessageBoxQuestions::AskYesNo(const QString& text) { return MsgYesNo(text) == platform::ResultYes; }

void MessageBoxQuestions::ReportError(const QString& text) { MsgError(text); }
