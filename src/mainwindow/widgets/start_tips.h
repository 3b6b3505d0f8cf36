#pragma once
// The tips window at program start (ShowTipsWindow), guarded by the option
// "TipPassed": "KO" while a shown window has not been closed, so that a start
// that stalled with it open does not show it again.

#include <QPointer>

class TTipForm;

// The tips window while it is open (it frees itself when closed).
extern QPointer<TTipForm> TipsForm;

// Shows the window, not modal, unless "TipPassed" is "KO".
void ShowTipsWindow();
// Frees the window when it is still open and writes "TipPassed" (the main
// window's start: a pending start action, or the option "autoHideTip").
void HideTipsWindow(const char* tipPassed);
