/*
 * Starts the program with no drag under way and text unscaled.
 */
#include "editor/page_control_globals.h"

bool ResizeInProgress = false;
int ReaderZoom = 10;
