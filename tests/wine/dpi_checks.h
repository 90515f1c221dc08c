// The Wine driver's checks of the window at a DPI (dpi_checks.cpp).
#pragma once

// Checks the window (full, or shrunk to the download panel) against the
// control table at dpi; with moveTo > 0, first tells the window (at dpi) it
// moved to a monitor of DPI moveTo and checks at that. probeDll: the font probe's path.
// Returns 0 when every check held.
int checkDpi(int dpi, bool panel, const char* probeDll, int moveTo);
