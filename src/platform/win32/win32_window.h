// What the pieces of the Win32 backend share about the main window.
#pragma once

#include "platform/platform.h"
#include "platform/win32/win32_identity.h"

#include <windows.h>

namespace win32 {

HINSTANCE instance();
HWND mainWindow();
// The control's window, or null (WindowSelf gives the main window).
HWND controlWindow(ControlId id);
// The table identity of one of our child windows, or -1.
int controlOf(HWND window);

// A read-only box of many lines is a log, made as the program's own view.
inline bool isLogBox(const ControlSpec& entry)
{
    return entry.kind == ControlKind::EditBox && entry.multiLine && entry.readOnly;
}

// Builds one control from its table row as a child of parent
// (win32_controls.cpp), its place, size and font at the layout DPI.
HWND createControl(const ControlSpec& entry, HWND parent);
// The font of a table row at the layout DPI; fonts live as long as the
// process.
HFONT fontFor(const ControlSpec& entry);
// A single-line edit box is at least one line of its font tall (heights in
// pixels at the layout DPI).
int editBoxHeight(HWND box, const ControlSpec& entry, int height);
// Answers WM_CTLCOLOR* for one of our controls; null when it is not ours.
HBRUSH controlColors(HWND control, HDC dc);
// Answers WM_DRAWITEM for the wrapping label; false for anything else.
bool drawWrappingLabel(const DRAWITEMSTRUCT& item);
// One-line labels and single-line edit boxes paint through a buffer in
// memory, whole, without erasing first (paint.cpp).
void paintWithoutFlicker(HWND control, const ControlSpec& entry);
// Registers the panel's window class; false when that fails.
bool registerPanelClass();

// The user-interface thread's message-only window (win32_process.cpp).
bool createDispatchWindow();
void setDispatching(bool dispatching);

} // namespace win32
