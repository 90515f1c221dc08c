// What the font probe (font_probe.cpp, a DLL that a window hook loads into
// the program) measures inside the program, where its fonts can be read:
// a font handle means nothing in another process. The driver makes the
// shared block, hooks the program's thread and sends it the message; the
// probe fills the block in and answers.
#pragma once

#include "table/controls.h"

#include <windows.h>

namespace fontprobe {

inline constexpr const wchar_t* SharedName = L"TavrelleFontProbe";
inline constexpr const wchar_t* MeasureMessage = L"TavrelleFontProbeMeasure";
// wParam: a DPI, lParam: the DPI the window is at. The probe tells the
// window, as Windows does when it moves to a monitor of that DPI, with the
// rectangle Windows would suggest: the same centre, the outer size scaled.
inline constexpr const wchar_t* MoveToDpiMessage = L"TavrelleFontProbeMoveToDpi";
inline constexpr const char* HookName = "fontProbeHook";

struct Control {
    int found;      // 1 when the control answered
    int fontHeight; // lfHeight of the font it answers WM_GETFONT with
    int cellHeight; // tmHeight of that font
    int ascent;     // tmAscent
    int textWidth;  // the widest line of its text in that font
    int lines;      // lines of its text (CR LF)
    RECT client;    // its client area
};

struct Block {
    int answered;
    Control controls[ControlCount];
};

} // namespace fontprobe
