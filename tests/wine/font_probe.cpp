// A DLL that a window hook of the Wine driver loads into the program: on the
// driver's message it measures every control's font and text where they
// live (font_probe.h), or plays a move to a monitor of another DPI.
#include "font_probe.h"
#include "platform/win32/win32_identity.h"

#include <algorithm>
#include <string>

namespace {

// One control: its font, and its text measured in it.
void measureControl(HWND control, fontprobe::Control& found)
{
    found.found = 1;
    GetClientRect(control, &found.client);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW look{};
    if (font && GetObjectW(font, sizeof look, &look))
        found.fontHeight = look.lfHeight;
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    found.cellHeight = metrics.tmHeight;
    found.ascent = metrics.tmAscent;
    const int length = GetWindowTextLengthW(control);
    // The buffer has one extra character for the terminator, and the resize keeps only the count
    // GetWindowTextW copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    // The loop runs once even on empty text, counting one line of width 0; a trailing CR LF adds
    // an empty line. For example, "ab\r\n" gives end 2 and start 4, then end 4 and start 6, so
    // lines is 2.
    for (std::size_t start = 0; start <= text.size(); ++found.lines) {
        std::size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data() + start, static_cast<int>(end - start), &size);
        found.textWidth = std::max(found.textWidth, static_cast<int>(size.cx));
        start = end + 2;
    }
    // The old object goes back into the DC before it is released.
    SelectObject(dc, old);
    ReleaseDC(control, dc);
}

BOOL CALLBACK measureChild(HWND child, LPARAM block)
{
    // Control IDs are offset by win32::ControlIdBase; children at or below WindowSelf, or at or
    // past ControlCount, are skipped so the index stays inside controls.
    const int id = GetDlgCtrlID(child) - win32::ControlIdBase;
    if (id > WindowSelf && id < ControlCount)
        measureControl(child, reinterpret_cast<fontprobe::Block*>(block)->controls[id]);
    return TRUE;
}

void measure(HWND main, fontprobe::Block& block)
{
    // Clearing the whole block leaves found at 0 for controls that never answer and starts the
    // counters at 0.
    block = {};
    EnumChildWindows(main, measureChild, reinterpret_cast<LPARAM>(&block));
    // answered is set only after every child has been measured.
    block.answered = 1;
}

void moveToDpi(HWND main, int from, int dpi)
{
    RECT outer{};
    GetWindowRect(main, &outer);
    // The outer size scales by dpi/from; for example, 800 wide at 96 moving to 144 becomes 1200.
    const int width = MulDiv(outer.right - outer.left, dpi, from);
    const int height = MulDiv(outer.bottom - outer.top, dpi, from);
    const int x = (outer.left + outer.right) / 2;
    const int y = (outer.top + outer.bottom) / 2;
    // Right is left plus width, not centre plus half, so odd sizes keep their exact width.
    RECT suggested{x - width / 2, y - height / 2, x - width / 2 + width, y - height / 2 + height};
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK fontProbeHook(int code, WPARAM wParam, LPARAM lParam)
{
    static const UINT measureMessage = RegisterWindowMessageW(fontprobe::MeasureMessage);
    static const UINT moveMessage = RegisterWindowMessageW(fontprobe::MoveToDpiMessage);
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Only top-level windows are handled.
    if (code == HC_ACTION && call && GetParent(call->hwnd) == nullptr) {
        if (call->message == measureMessage) {
            if (HANDLE shared = OpenFileMappingW(FILE_MAP_WRITE, FALSE, fontprobe::SharedName)) {
                if (void* view = MapViewOfFile(shared, FILE_MAP_WRITE, 0, 0, sizeof(fontprobe::Block))) {
                    measure(call->hwnd, *static_cast<fontprobe::Block*>(view));
                    UnmapViewOfFile(view);
                }
                CloseHandle(shared);
            }
        } else if (call->message == moveMessage) {
            moveToDpi(call->hwnd, static_cast<int>(call->lParam), static_cast<int>(call->wParam));
        }
    }
    // The message is always passed on, whether or not the probe acted on it.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
