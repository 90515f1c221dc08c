// The window at a DPI, as the screen shows it: the window's size, every
// visible control's place and size, and every font, against the control
// table's 96-dpi figures times DPI/96 (within a few pixels); every caption
// within its control and every control within the window. Fonts and texts
// are measured inside the program by the font probe (font_probe.cpp), which
// a window hook loads there.
#include "dpi_checks.h"

#include "font_probe.h"
#include "probe.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int failures = 0;

void expect(bool holds, const std::string& what)
{
    if (!holds) {
        ++failures;
        probe::failed(what);
    }
}

// Pixels may differ by rounding and by how the toolkit rounds borders.
constexpr int Slack = 2;

bool closeTo(int actual, int expected)
{
    return std::abs(actual - expected) <= Slack;
}

std::string figures(int a, int b)
{
    return std::to_string(a) + "x" + std::to_string(b);
}

RECT placeInParent(HWND control)
{
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The program's controls measured inside it; null (reported) when the
// probe could not be loaded or did not answer.
class FontProbe {
public:
    explicit FontProbe(const char* dllPath)
    {
        const std::wstring path(dllPath, dllPath + std::char_traits<char>::length(dllPath));
        library = LoadLibraryW(path.c_str());
        const auto hook =
            library
                ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(GetProcAddress(library, fontprobe::HookName)))
                : nullptr;
        const DWORD thread = GetWindowThreadProcessId(probe::mainWindow(), nullptr);
        hooked = hook ? SetWindowsHookExW(WH_CALLWNDPROC, hook, library, thread) : nullptr;
        expect(hooked != nullptr, "the font probe " + std::string(dllPath) + " hooks the program's thread");
        shared = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(fontprobe::Block),
                                    fontprobe::SharedName);
        block = shared ? static_cast<fontprobe::Block*>(MapViewOfFile(shared, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
    }
    ~FontProbe()
    {
        if (hooked)
            UnhookWindowsHookEx(hooked);
        if (block)
            UnmapViewOfFile(block);
        if (shared)
            CloseHandle(shared);
        if (library)
            FreeLibrary(library);
    }
    FontProbe(const FontProbe&) = delete;
    FontProbe& operator=(const FontProbe&) = delete;

    const fontprobe::Block* measure()
    {
        if (!hooked || !block)
            return nullptr;
        block->answered = 0;
        probe::send(probe::mainWindow(), RegisterWindowMessageW(fontprobe::MeasureMessage), 0, 0);
        expect(block->answered == 1, "the font probe answers inside the program");
        return block->answered == 1 ? block : nullptr;
    }

    void moveToDpi(int from, int dpi)
    {
        if (hooked)
            probe::send(probe::mainWindow(), RegisterWindowMessageW(fontprobe::MoveToDpiMessage),
                        static_cast<WPARAM>(dpi), static_cast<LPARAM>(from));
    }

private:
    HMODULE library = nullptr;
    HHOOK hooked = nullptr;
    HANDLE shared = nullptr;
    fontprobe::Block* block = nullptr;
};

// The system's message font at a DPI, the default font of the table.
int messageFont(int dpi)
{
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    const auto forDpi = reinterpret_cast<ForDpi>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
        return metrics.lfMessageFont.lfHeight;
    return 0; // unknown: not checked
}

void checkControl(ControlId id, int dpi, bool panel, const fontprobe::Control& measured)
{
    const ControlSpec& entry = controlSpec(id);
    const std::string name = "control " + std::to_string(id) + " at " + std::to_string(dpi) + " dpi";
    const auto px = [dpi](int units) { return MulDiv(units, dpi, 96); };
    HWND control = probe::hwnd(id);
    const RECT place = placeInParent(control);
    const bool movedPanel = panel && id == 外形框2; // shown in the window's corner
    const int left = movedPanel ? 0 : px(entry.left);
    const int top = movedPanel ? 0 : px(entry.top);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    expect(closeTo(place.left, left) && closeTo(place.top, top), name + ": place " + std::to_string(place.left) + "," +
                                                                     std::to_string(place.top) + ", expected " +
                                                                     std::to_string(left) + "," + std::to_string(top));
    expect(closeTo(width, px(entry.width)),
           name + ": width " + std::to_string(width) + ", expected " + std::to_string(px(entry.width)));
    if (entry.kind == ControlKind::EditBox && !entry.multiLine) {
        // Grown to one line of its font and its edges, no more.
        const int least = measured.cellHeight + 2 * px(2);
        expect(height >= px(entry.height) - Slack && height >= measured.cellHeight + 2 &&
                   height <= std::max(px(entry.height), least) + Slack,
               name + ": height " + std::to_string(height) + " for a line of " + std::to_string(measured.cellHeight));
    } else {
        expect(closeTo(height, px(entry.height)),
               name + ": height " + std::to_string(height) + ", expected " + std::to_string(px(entry.height)));
    }

    // The panel shows no text, and has no font.
    const int font = entry.fontPixels > 0 ? -px(entry.fontPixels) : messageFont(dpi);
    expect(measured.found == 1 && (font == 0 || entry.kind == ControlKind::Panel || closeTo(measured.fontHeight, font)),
           name + ": font height " + std::to_string(measured.fontHeight) + ", expected " + std::to_string(font));

    // The caption shows whole: every line within the width, and all the
    // lines within the height (a group box's caption sits on its frame,
    // a tick box's beside the square).
    const int clientWidth = measured.client.right - measured.client.left;
    const int clientHeight = measured.client.bottom - measured.client.top;
    switch (entry.kind) {
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
    case ControlKind::PushButton:
        expect(measured.textWidth <= clientWidth,
               name + ": caption " + std::to_string(measured.textWidth) + " px wide in " + std::to_string(clientWidth));
        if (entry.wraps) // lines at the character height, the last one's glyphs whole
            expect((measured.lines - 1) * -measured.fontHeight + measured.ascent <= clientHeight,
                   name + ": " + std::to_string(measured.lines) + " lines of " + std::to_string(-measured.fontHeight) +
                       " px in " + std::to_string(clientHeight));
        else
            expect(measured.cellHeight <= clientHeight, name + ": a line of " + std::to_string(measured.cellHeight) +
                                                            " px in " + std::to_string(clientHeight));
        break;
    case ControlKind::GroupBox:
        expect(measured.textWidth + 2 * px(8) <= clientWidth,
               name + ": caption " + std::to_string(measured.textWidth) + " px wide");
        break;
    default: break;
    }
}

} // namespace

int checkDpi(int dpi, bool panel, const char* probeDll, int moveTo)
{
    failures = 0;
    if (!probe::attach())
        return 1;
    FontProbe fonts(probeDll);
    if (moveTo > 0) {
        fonts.moveToDpi(dpi, moveTo);
        dpi = moveTo;
    }
    const auto px = [dpi](int units) { return MulDiv(units, dpi, 96); };

    RECT outer{};
    GetWindowRect(probe::mainWindow(), &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int expectedWidth = px(panel ? 400 : MainWindowWidth);
    const int expectedHeight = px(panel ? 240 : MainWindowHeight);
    expect(closeTo(width, expectedWidth) && closeTo(height, expectedHeight),
           "window " + figures(width, height) + " at " + std::to_string(dpi) + " dpi, expected " +
               figures(expectedWidth, expectedHeight));
    if (moveTo == 0) {
        // Centred on the screen as the full window, also as the panel.
        const int left = (GetSystemMetrics(SM_CXSCREEN) - px(MainWindowWidth)) / 2;
        const int top = (GetSystemMetrics(SM_CYSCREEN) - px(MainWindowHeight)) / 2;
        expect(closeTo(outer.left, left) && closeTo(outer.top, top),
               "window at " + std::to_string(outer.left) + "," + std::to_string(outer.top) + ", expected " +
                   std::to_string(left) + "," + std::to_string(top));
    }

    const fontprobe::Block* measured = fonts.measure();
    if (measured == nullptr)
        return 1;
    RECT client{};
    GetClientRect(probe::mainWindow(), &client);
    int shown = 0;
    for (int i = 1; i < ControlCount; ++i) {
        const auto id = static_cast<ControlId>(i);
        if (!IsWindowVisible(probe::hwnd(id)))
            continue;
        ++shown;
        checkControl(id, dpi, panel, measured->controls[i]);
        // Nothing of the full window lies under its frame.
        if (!panel && controlSpec(id).container == WindowSelf) {
            const RECT place = placeInParent(probe::hwnd(id));
            expect(place.right <= client.right && place.bottom <= client.bottom,
                   "control " + std::to_string(i) + " ends at " + std::to_string(place.right) + "," +
                       std::to_string(place.bottom) + ", past the client area " + figures(client.right, client.bottom));
        }
    }

    // A few figures for the record.
    const auto figure = [&](ControlId id) {
        const RECT place = placeInParent(probe::hwnd(id));
        return std::to_string(place.left) + "," + std::to_string(place.top) + " " +
               figures(place.right - place.left, place.bottom - place.top) + " font " +
               std::to_string(measured->controls[id].fontHeight);
    };
    std::printf(
        "%d dpi: window %s, client %s; %d controls shown; draw button %s; tick hint %s; group 1 box 1 %s; "
        "rules %s; log %s%s\n",
        dpi, figures(width, height).c_str(), figures(client.right, client.bottom).c_str(), shown,
        figure(按钮1开奖).c_str(), figure(标签1).c_str(), figure(编辑框1预选1).c_str(), figure(标签3).c_str(),
        figure(编辑框1输出).c_str(), panel ? ("; panel " + figure(外形框2)).c_str() : "");
    return failures == 0 ? 0 : 1;
}
