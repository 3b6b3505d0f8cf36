/*
 * Both flags start false, before any main window can exist.
 */
#include "foundation/program_state.h"

bool MainWindowClosing = false;
bool MainWindowCloseQuery = false;
