// The screen's dots per inch. The control table's numbers are 96-dpi
// units; the backend lays the window out in pixels at the DPI of the
// monitor it is on, and the control model keeps speaking units.
//
// The per-monitor functions of Windows 10 are looked up at run time, so the
// program still starts on Vista, where every window gets the system DPI.
#pragma once

#include <windows.h>

namespace win32 {

inline constexpr int UnitDpi = 96;

// Sent to a per-monitor aware window (Windows 8.1 and 10), whatever the
// SDK headers define.
inline constexpr UINT DpiChangedMessage = 0x02E0;    // WM_DPICHANGED
inline constexpr UINT DpiScaledSizeMessage = 0x02E4; // WM_GETDPISCALEDSIZE

// Asks for per-monitor (v2) awareness on the calling thread where Windows
// knows it, as the manifest does for the process; older Windows keep what
// the manifest gave.
void preferPerMonitorDpi();

// The DPI of the monitor the window is on; the system DPI where Windows
// cannot say.
int dpiOfWindow(HWND window);

// The DPI the main window is laid out at: set when it is built and when it
// moves to a monitor of another DPI.
int layoutDpi();
void setLayoutDpi(int dpi);

// Units to pixels at a DPI (the layout DPI by default), rounded to the
// nearest. The backend keeps what the program set in units, so it never
// converts back.
int toPixels(int units, int dpi);
int toPixels(int units);

// A system metric (SM_*) at the layout DPI.
int systemMetric(int index);
// The height (LOGFONT lfHeight) of the system's message font, the
// controls' default font, at the layout DPI.
int messageFontHeight();

} // namespace win32
