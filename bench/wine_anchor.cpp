// The start-up anchor for tavrelle.exe under Wine (bench/wine.sh): a plain
// Win32 program that builds the same window with the same 68 controls, from
// the same table, in the system's classes, with the same fonts at the
// screen's DPI, and shows it; no program logic (no update check, no fill,
// no log view of its own). What the program's start-up costs beyond this is
// the program's own.
#include "platform/win32/win32_text.h"
#include "table/controls.h"
#include "wine_plain.h"

#include <array>
#include <map>

namespace {

int dpi = 96;

int px(int units)
{
    return MulDiv(units, dpi, 96);
}

HFONT fontOf(int pixels)
{
    static std::map<int, HFONT> fonts;
    if (const auto known = fonts.find(pixels); known != fonts.end())
        return known->second;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontW(pixels > 0 ? -px(pixels) : metrics.lfMessageFont.lfHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                             GB2312_CHARSET, 0, 0, 0, 0, L"SimSun");
    fonts.emplace(pixels, font);
    return font;
}

struct ClassAndStyle {
    const wchar_t* className;
    DWORD style;
};

ClassAndStyle classAndStyle(const ControlSpec& entry)
{
    switch (entry.kind) {
    case ControlKind::EditBox:
        return {L"EDIT", static_cast<DWORD>(WS_BORDER | (entry.multiLine ? WS_VSCROLL | ES_MULTILINE : ES_AUTOHSCROLL) |
                                            (entry.align == Align::Center ? ES_CENTER : ES_LEFT) |
                                            (entry.readOnly ? ES_READONLY : 0))};
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
        return {L"STATIC", static_cast<DWORD>(SS_NOPREFIX | SS_LEFT | (entry.wraps ? 0 : SS_CENTERIMAGE))};
    case ControlKind::TickBox: return {L"BUTTON", BS_AUTOCHECKBOX};
    case ControlKind::GroupBox: return {L"BUTTON", BS_GROUPBOX};
    case ControlKind::PushButton: return {L"BUTTON", BS_PUSHBUTTON};
    case ControlKind::Panel:
    case ControlKind::Window: break;
    }
    return {L"STATIC", 0};
}

// The program's awareness, as its manifest asks: per-monitor v2 where
// Windows has it, else the system DPI.
void becomeDpiAware()
{
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const auto set = reinterpret_cast<SetContext>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (!set || !set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))))
        SetProcessDPIAware();
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    becomeDpiAware();
    plain::registerClass(instance, L"TavrelleAnchor", static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HDC screen = GetDC(nullptr);
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    const int width = px(MainWindowWidth);
    const int height = px(MainWindowHeight);
    HWND window =
        CreateWindowExW(0, L"TavrelleAnchor", L"TavrelleAnchor",
                        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                        (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                        width, height, nullptr, nullptr, instance, nullptr);
    // Containers first, as they stand later in the table than what they hold.
    std::array<HWND, ControlCount> controls{};
    controls[WindowSelf] = window;
    for (const bool containers : {true, false}) {
        for (int i = 1; i < ControlCount; ++i) {
            const ControlSpec& entry = controlSpec(static_cast<ControlId>(i));
            if ((entry.kind == ControlKind::GroupBox || entry.kind == ControlKind::Panel) != containers)
                continue;
            const ClassAndStyle how = classAndStyle(entry);
            const std::wstring text = toWide(entry.text);
            HWND control = CreateWindowExW(0, how.className, text.c_str(),
                                           WS_CHILD | WS_CLIPSIBLINGS | how.style | (entry.visible ? WS_VISIBLE : 0) |
                                               (entry.isTabStop() ? WS_TABSTOP : 0),
                                           px(entry.left), px(entry.top), px(entry.width), px(entry.height),
                                           controls[static_cast<std::size_t>(entry.container)],
                                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(1000 + i)), instance, nullptr);
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(entry.fontPixels)), FALSE);
            if (entry.kind == ControlKind::TickBox)
                SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
            controls[static_cast<std::size_t>(i)] = control;
        }
    }
    // Earlier in the table lies on top.
    for (int i = 1; i < ControlCount; ++i)
        SetWindowPos(controls[static_cast<std::size_t>(i)], HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return plain::showAndRun(window, show);
}
