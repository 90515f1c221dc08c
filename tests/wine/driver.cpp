// Drives tavrelle.exe from outside, as a user's tools would see it: finds
// the window by its title, walks its controls against the control table,
// clicks, types and reads texts with window messages. Cross-compiled like
// the program and run under Wine by tests/wine/run.sh.
//
//   driver.exe install-ca FILE.pem    trusts a test authority (machine root store)
//   driver.exe resources EXE          version, icon and manifest of a program
//   driver.exe wait-window SECONDS    until the main window shows
//   driver.exe walk full|panel        every control against the table
//   driver.exe session                fill, ticks, a run of 5, the log view, stop
//   driver.exe log-view               the log's selection on the screen and in copies, every way it is made
//   driver.exe log-font               a log view of its own follows the fonts it is given (a new DPI's)
//   driver.exe runs COUNT             COUNT runs in a row, every other one stopped; every draw logged once
//   driver.exe timed-run COUNT        a run of COUNT draws; prints its wall time
//   driver.exe start-run COUNT        starts a run and returns once it draws
//   driver.exe drag full|panel        drags the window by what should move it
//   driver.exe close | escape         closes the window (WM_CLOSE | the Esc key)
//   driver.exe focus-at-start [panel] the draw (download) button has the focus, right after start-up
//   driver.exe keys                   Tab and Shift+Tab walk the reading order; Enter starts a run
//   driver.exe paint-start            starts a long run; prints where the client area lies on the screen
//   driver.exe paint-check COUNT DIR  the run's screenshots DIR\shot-N.rgb: labels, draw row, borders whole
//   driver.exe runs-memory COUNT      runs COUNT, with the program's memory before and after
//   driver.exe dpi DPI full|panel PROBE.dll   the window at DPI against the table (dpi_checks.cpp)
//   driver.exe dpi-move FROM TO PROBE.dll  tells the window at FROM dpi it moved to a monitor of TO, then checks it
//
// Every wait is bounded. Exit status 0 when every check held; each failed
// check prints a line starting with "FAIL".
#include "dpi_checks.h"
#include "platform/win32/win32_log_view.h"
#include "platform/win32/win32_text.h"
#include "probe.h"
#include "table/controls.h"
#include "text/text.h"

#include <windows.h>
#include <oleacc.h>
#include <psapi.h>
#include <wincrypt.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool holds, const std::string& what)
{
    if (!holds) {
        ++failures;
        std::printf("FAIL %s\n", what.c_str());
        std::fflush(stdout);
    }
}

// Texts of the table and of the program are CP936; the console shows UTF-8.
std::string shown(const Text& text)
{
    const std::wstring wide = toWide(text);
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                            nullptr);
    return utf8;
}

std::string nameOf(ControlId id)
{
    return shown(controlSpec(id).name);
}

// --- The window and its controls --------------------------------------------

using probe::attach;
using probe::findMainWindow;
using probe::hwnd;
using probe::mainWindow;
using probe::period;
using probe::send;
using probe::textOf;

void typeInto(ControlId id, const Text& text)
{
    probe::setText(id, text, 10000);
}

// A click as the button itself takes it (press and release), so the
// notification travels through the control's real parent.
void click(ControlId id)
{
    send(hwnd(id), BM_CLICK, 0, 0);
}

bool ticked(ControlId id)
{
    return send(hwnd(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

RECT placeInParent(HWND control)
{
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Looks every 20 ms: often enough, and little load on the window.
bool waitFor(const auto& condition, double timeoutMs)
{
    return probe::waitFor(condition, timeoutMs, 20);
}

// --- The program's texts ------------------------------------------------------

constexpr std::array<std::array<ControlId, 7>, 5> groups{{
    {编辑框1预选1, 编辑框1预选2, 编辑框1预选3, 编辑框1预选4, 编辑框1预选5, 编辑框1预选6, 编辑框1预选7},
    {编辑框2预选1, 编辑框2预选2, 编辑框2预选3, 编辑框2预选4, 编辑框2预选5, 编辑框2预选6, 编辑框2预选7},
    {编辑框3预选1, 编辑框3预选2, 编辑框3预选3, 编辑框3预选4, 编辑框3预选5, 编辑框3预选6, 编辑框3预选7},
    {编辑框4预选1, 编辑框4预选2, 编辑框4预选3, 编辑框4预选4, 编辑框4预选5, 编辑框4预选6, 编辑框4预选7},
    {编辑框5预选1, 编辑框5预选2, 编辑框5预选3, 编辑框5预选4, 编辑框5预选5, 编辑框5预选6, 编辑框5预选7},
}};
constexpr std::array<ControlId, 7> drawRow{编辑框1中奖1, 编辑框1中奖2, 编辑框1中奖3, 编辑框1中奖4,
                                           编辑框1中奖5, 编辑框1中奖6, 编辑框1中奖7};
constexpr std::array<ControlId, 5> tickBoxes{选择框1, 选择框2, 选择框3, 选择框4, 选择框5};
constexpr std::array<ControlId, 6> levelLabels{标签1一等, 标签1二等, 标签1三等, 标签1四等, 标签1五等, 标签1六等};

bool isNumber(const Text& text, int low, int high)
{
    if (text.empty() || text.size() > 2 || text[0] == '0')
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    const int value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

// Six distinct reds 1..33 in ascending order and a blue 1..16.
bool isTicket(const std::vector<Text>& numbers)
{
    if (numbers.size() != 7)
        return false;
    for (int i = 0; i < 6; ++i) {
        if (!isNumber(numbers[static_cast<std::size_t>(i)], 1, 33))
            return false;
        if (i > 0 && std::atoi(numbers[static_cast<std::size_t>(i)].c_str()) <=
                         std::atoi(numbers[static_cast<std::size_t>(i - 1)].c_str()))
            return false;
    }
    return isNumber(numbers[6], 1, 16);
}

std::vector<Text> texts(const std::array<ControlId, 7>& boxes)
{
    std::vector<Text> all;
    for (ControlId id : boxes)
        all.push_back(textOf(id));
    return all;
}

std::string joined(const std::vector<Text>& numbers)
{
    std::string line;
    for (const Text& number : numbers)
        line += (line.empty() ? "" : " ") + number;
    return "[" + line + "]";
}

bool idle()
{
    return textOf(按钮1开奖) == "开桨";
}

std::vector<Text> logLines()
{
    std::vector<Text> lines = splitText(textOf(编辑框1输出), "\r\n");
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// "第N期:r1  r2  r3  r4  r5  r6 + b" and what follows it; false when the
// line has another form.
bool parseLine(const Text& line, std::int64_t& number, std::vector<Text>& ticket, Text& rest)
{
    if (line.compare(0, 2, "第") != 0)
        return false;
    const auto mark = line.find("期:");
    if (mark == Text::npos)
        return false;
    number = textToWhole(line.substr(2, mark - 2));
    const Text body = line.substr(mark + 3);
    const auto plus = body.find(" + ");
    if (plus == Text::npos)
        return false;
    ticket = splitText(body.substr(0, plus), "  ");
    const Text afterPlus = body.substr(plus + 3);
    const auto space = afterPlus.find("  ");
    if (space == Text::npos)
        return false;
    ticket.push_back(afterPlus.substr(0, space));
    rest = afterPlus.substr(space + 2);
    return isTicket(ticket);
}

// --- Commands -----------------------------------------------------------------

// The program's own resources: version, icon and manifest.
int resources(const char* path)
{
    const std::wstring file = toWide(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<BYTE> version(size);
    wchar_t* product = nullptr;
    UINT length = 0;
    const bool read = size > 0 && GetFileVersionInfoW(file.c_str(), 0, size, version.data()) &&
                      VerQueryValueW(version.data(), L"\\StringFileInfo\\080403a8\\ProductVersion",
                                     reinterpret_cast<void**>(&product), &length);
    check(read && product && std::wstring(product) == L"20200915", "product version 20200915");
    HMODULE image = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    check(image && FindResourceW(image, MAKEINTRESOURCEW(1), RT_GROUP_ICON), "an icon");
    check(image && FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST), "a manifest");
    if (image)
        FreeLibrary(image);
    std::printf("resources checked\n");
    return failures == 0 ? 0 : 1;
}

int waitWindow(int seconds)
{
    const bool shown = waitFor([] { return findMainWindow() != nullptr; }, static_cast<DWORD>(seconds) * 1000);
    std::printf("%s\n", shown ? "window shown" : "no window");
    return shown ? 0 : 1;
}

void checkWindowFrame(bool panel)
{
    RECT outer{};
    GetWindowRect(mainWindow(), &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int expectedWidth = panel ? 400 : MainWindowWidth;
    const int expectedHeight = panel ? 240 : MainWindowHeight;
    check(width == expectedWidth && height == expectedHeight,
          "window size " + std::to_string(width) + "x" + std::to_string(height));
    // Centred as the full window, also when it shrank to the panel.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - MainWindowWidth) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - MainWindowHeight) / 2;
    check(outer.left == left && outer.top == top,
          "window place " + std::to_string(outer.left) + "," + std::to_string(outer.top));
    const auto style = static_cast<DWORD>(GetWindowLongW(mainWindow(), GWL_STYLE));
    check((style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)) == (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
          "title bar, system menu and minimise box");
    check((style & (WS_MAXIMIZEBOX | WS_THICKFRAME)) == 0, "no maximise box, fixed frame");
    check(textOf(WindowSelf) == "Tavrelle", "window title");
}

std::wstring classOf(HWND control)
{
    wchar_t name[64] = {};
    GetClassNameW(control, name, 64);
    return CharLowerW(name);
}

void checkControl(ControlId id, bool panel)
{
    const ControlSpec& entry = controlSpec(id);
    HWND control = hwnd(id);
    const std::string name = nameOf(id);
    const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    const std::wstring className = classOf(control);

    // Kind and look, as the Win32 class and styles carry them.
    switch (entry.kind) {
    case ControlKind::EditBox:
        // The log is the program's own view, which answers as an edit box.
        check(className == (entry.multiLine && entry.readOnly ? L"tavrellelog" : L"edit"),
              name + (entry.multiLine && entry.readOnly ? ": the log view" : ": an edit box"));
        check(((style & ES_MULTILINE) != 0) == entry.multiLine, name + ": lines");
        check(((style & ES_READONLY) != 0) == entry.readOnly, name + ": read-only");
        check(((style & ES_CENTER) != 0) == (entry.align == Align::Center), name + ": alignment");
        // The edit control turns WS_BORDER into a one-pixel frame it draws
        // itself; a sunken edge would be thicker.
        check((GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) == 0, name + ": one-pixel border");
        if (entry.multiLine)
            check((style & WS_VSCROLL) && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL),
                  name + ": vertical scroll bar and word wrap");
        break;
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
        check(className == L"static", name + ": a label");
        // One line centred vertically; the wrapping label draws its own lines.
        check(entry.wraps ? (style & SS_TYPEMASK) == SS_OWNERDRAW
                          : (style & SS_TYPEMASK) == SS_LEFT && (style & SS_CENTERIMAGE) != 0,
              name + ": one line centred, or wrapping");
        break;
    case ControlKind::TickBox:
        check(className == L"button" && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX, name + ": a tick box");
        break;
    case ControlKind::GroupBox:
        check(className == L"button" && (style & BS_TYPEMASK) == BS_GROUPBOX, name + ": a group box");
        break;
    case ControlKind::Panel: check(className == L"tavrellepanel", name + ": the panel"); break;
    case ControlKind::PushButton:
        check(className == L"button" &&
                  ((style & BS_TYPEMASK) == BS_PUSHBUTTON || (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON),
              name + ": a push button");
        break;
    case ControlKind::Window: break;
    }
    check(((style & WS_TABSTOP) != 0) == entry.isTabStop(), name + ": tab stop");
    check(GetParent(control) == hwnd(entry.container), name + ": container");

    // Place and size; the panel moved to the corner when it showed.
    const RECT place = placeInParent(control);
    const bool movedPanel = panel && id == 外形框2;
    const int left = movedPanel ? 0 : entry.left;
    const int top = movedPanel ? 0 : entry.top;
    check(place.left == left && place.top == top,
          name + ": place " + std::to_string(place.left) + "," + std::to_string(place.top));
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    check(width == entry.width, name + ": width " + std::to_string(width));
    if (entry.kind == ControlKind::EditBox && !entry.multiLine) {
        // At least one line of its font, in full, within the border.
        HDC dc = GetDC(nullptr);
        HFONT font = CreateFontW(-entry.fontPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"SimSun");
        const HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
        check(height >= entry.height && height >= metrics.tmHeight + 2,
              name + ": height " + std::to_string(height) + " for a line of " + std::to_string(metrics.tmHeight));
    } else {
        check(height == entry.height, name + ": height " + std::to_string(height));
    }

    // Visibility: the panel shows only after a differing version.
    const bool visible = (style & WS_VISIBLE) != 0;
    check(visible == (entry.visible || movedPanel), name + ": visibility");
    check(IsWindowEnabled(control), name + ": enabled");
    if (entry.kind == ControlKind::TickBox)
        check(ticked(id), name + ": ticked at start");

    // Texts: captions as in the table; the boxes as start-up leaves them.
    const Text text = textOf(id);
    if (entry.kind != ControlKind::EditBox)
        check(text == entry.text, name + ": caption \"" + shown(text) + "\"");
}

void checkStacking(HWND parent)
{
    // Earlier in the table lies on top; the top sibling comes first.
    int previous = 0;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = probe::controlOf(child);
        check(id > previous, "stacking: " + nameOf(static_cast<ControlId>(id)) + " lies above " +
                                 nameOf(static_cast<ControlId>(previous)));
        previous = id;
    }
}

// Pressing the background, a group box, a label or the panel drags the
// window: they answer the hit test as the title bar or let it through.
void checkDragging()
{
    const auto hitAt = [](HWND target, HWND client, int x, int y) {
        POINT point{x, y};
        ClientToScreen(client, &point);
        return send(target, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    };
    check(hitAt(mainWindow(), mainWindow(), 3, 3) == HTCAPTION, "the bare background drags the window");
    for (ControlId id : {分组框1, 分组框2, 标签4, 标签3, 透明标签1期数, 标签1一等})
        check(hitAt(hwnd(id), hwnd(id), 2, 2) == HTTRANSPARENT, nameOf(id) + ": a press passes to the window");
    // The panel lies over other controls: it keeps the press and drags.
    for (ControlId id : {编辑框1开奖, 按钮1开奖, 选择框1, 外形框2})
        check(hitAt(hwnd(id), hwnd(id), 5, 5) == HTCLIENT, nameOf(id) + ": keeps its presses");
}

void checkGroupsFilled(const std::string& when)
{
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const auto numbers = texts(groups[k]);
        check(isTicket(numbers), when + ": group " + std::to_string(k + 1) + " holds a ticket " + joined(numbers));
    }
}

int walk(bool panel)
{
    if (!attach())
        return 1;
    checkWindowFrame(panel);
    for (int i = 1; i < ControlCount; ++i)
        checkControl(static_cast<ControlId>(i), panel);
    checkStacking(mainWindow());
    checkStacking(hwnd(分组框1));
    checkStacking(hwnd(分组框2));
    check(IsWindowVisible(hwnd(按钮6)) == (panel ? TRUE : FALSE), "download button shows with the panel");

    checkDragging();

    checkGroupsFilled("start");
    for (ControlId id : drawRow)
        check(textOf(id).empty(), nameOf(id) + ": empty at start");
    check(textOf(编辑框1开奖) == "100", "count box holds 100");
    check(textOf(编辑框1输出).empty(), "log box empty at start");
    std::printf("walked %d controls\n", ControlCount - 1);
    return failures == 0 ? 0 : 1;
}

// The clipboard's Unicode text; empty when it holds none.
std::wstring clipboardText()
{
    std::wstring text;
    for (int attempt = 0; attempt < 20 && !OpenClipboard(nullptr); ++attempt)
        Sleep(50);
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void clearClipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

void pressKeys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Sleep(200);
}

// What can be driven from outside of the log view: scrolling by wheel and
// by lines, a double click on a word, copying, and selecting all with the
// keyboard. The log holds filler (from its start) and a run's lines.
void checkLogBox(const std::wstring& filler)
{
    HWND box = hwnd(编辑框1输出);
    const auto first = [box] { return send(box, EM_GETFIRSTVISIBLELINE, 0, 0); };
    const LRESULT atEnd = first();
    PostMessageW(box, WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), 0);
    check(waitFor([&] { return first() < atEnd; }, 5000), "the wheel scrolls the log up");
    const LRESULT wheeled = first();
    PostMessageW(box, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
    check(waitFor([&] { return first() == atEnd; }, 5000), "the wheel scrolls it back down");
    check(wheeled < atEnd && wheeled >= atEnd - 20, "a wheel notch scrolls a few lines");
    send(box, EM_LINESCROLL, 0, -1000000);
    check(first() == 0, "EM_LINESCROLL scrolls to the top");
    send(box, EM_LINESCROLL, 0, 5);
    check(first() == 5, "EM_LINESCROLL scrolls by lines");
    send(box, EM_LINESCROLL, 0, -5);

    // A double click on the digits of the first line selects them.
    const auto place = static_cast<DWORD>(send(box, EM_POSFROMCHAR, 6, 0));
    const LPARAM at = MAKELPARAM(LOWORD(place) + 2, HIWORD(place) + 2);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostMessageW(box, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
    check(waitFor([&] { return send(box, EM_GETSEL, 0, 0) == MAKELRESULT(4, 14); }, 5000),
          "a double click selects the word under it");

    // Copying puts the selection on the clipboard, with its CR LF.
    send(box, EM_SETSEL, 0, 30);
    clearClipboard();
    send(box, WM_COPY, 0, 0);
    check(clipboardText() == filler.substr(0, 30), "WM_COPY copies the selection with its CR LF");

    // Ctrl+A and Ctrl+C from the keyboard, with the focus in the log.
    SetForegroundWindow(mainWindow());
    RECT area{};
    GetClientRect(box, &area);
    POINT middle{area.right / 2, area.bottom / 2};
    ClientToScreen(box, &middle);
    SetCursorPos(middle.x, middle.y);
    INPUT press[2]{};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, press, sizeof(INPUT));
    Sleep(300);
    clearClipboard();
    pressKeys({VK_CONTROL, 'A'});
    pressKeys({VK_CONTROL, 'C'});
    const auto length = static_cast<std::size_t>(send(box, WM_GETTEXTLENGTH, 0, 0));
    std::wstring whole(length + 1, L'\0');
    whole.resize(static_cast<std::size_t>(send(box, WM_GETTEXT, whole.size(), reinterpret_cast<LPARAM>(whole.data()))));
    bool copied = false;
    waitFor([&] { return copied = clipboardText() == whole; }, 5000);
    check(copied, "Ctrl+A and Ctrl+C copy the whole log");
    send(box, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    send(box, EM_SCROLLCARET, 0, 0);

    // A screen reader finds the log and reads the whole of it (Wine's
    // account of an edit box gives neither its role nor, in some versions,
    // its value: what it gives is printed).
    CoInitialize(nullptr);
    IAccessible* account = nullptr;
    const bool found =
        SUCCEEDED(AccessibleObjectFromWindow(box, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&account))) &&
        account != nullptr;
    check(found, "a screen reader finds the log");
    if (found) {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role{};
        const bool hasRole = SUCCEEDED(account->get_accRole(self, &role)) && role.vt == VT_I4;
        BSTR value = nullptr;
        const bool hasValue = SUCCEEDED(account->get_accValue(self, &value)) && value != nullptr;
        std::printf("screen reader: role %ld, %s\n", hasRole ? static_cast<long>(role.lVal) : -1L,
                    hasValue ? "a value" : "no value");
        if (hasValue) {
            check(std::wstring(value, SysStringLen(value)) == whole, "a screen reader reads the whole log");
            SysFreeString(value);
        }
        account->Release();
    }
    CoUninitialize();
}

// --- The log's selection as a user sees it ----------------------------------------

void dragBy(HWND control, int x, int y, int dx, int dy);

// The pixels of a window's client area as they are on the screen: copied
// from the screen, so nothing is painted for the copy.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Shot grabClient(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    Shot shot;
    shot.width = client.right;
    shot.height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.width;
    info.bmiHeader.biHeight = -shot.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr) {
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, shot.width, shot.height, screen, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        const auto* words = static_cast<const DWORD*>(bits);
        shot.pixels.resize(static_cast<std::size_t>(shot.width * shot.height));
        for (std::size_t i = 0; i < shot.pixels.size(); ++i) // 0x00RRGGBB to a COLORREF
            shot.pixels[i] = RGB((words[i] >> 16) & 0xFF, (words[i] >> 8) & 0xFF, words[i] & 0xFF);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

// The log view's text and places, read as a tool reads an edit box.
struct LogPlaces {
    HWND box = nullptr;
    std::wstring text;
    std::vector<std::size_t> lineStarts; // of the test's lines, none wrapping

    POINT at(std::size_t offset) const
    {
        const auto place = static_cast<DWORD>(send(box, EM_POSFROMCHAR, offset, 0));
        return {static_cast<short>(LOWORD(place)), static_cast<short>(HIWORD(place))};
    }
    int rowHeight() const { return at(lineStarts[1]).y - at(lineStarts[0]).y; }
    // A point inside the cell of the character at offset, near its left
    // edge: a press there puts the caret before it.
    POINT pressAt(std::size_t offset) const
    {
        const POINT place = at(offset);
        return {place.x + 1, place.y + rowHeight() / 2};
    }
    std::size_t lineEnd(std::size_t line) const { return lineStarts[line + 1] - 2; }
};

// How much of the text of a line shows in the highlight colour on the
// screen: 0 when none, near 1 when all (the letters on it take the rest).
double highlightOf(const Shot& shot, const LogPlaces& log, std::size_t line)
{
    const POINT from = log.at(log.lineStarts[line]);
    const POINT to = log.at(log.lineEnd(line));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    long marked = 0;
    long all = 0;
    for (int y = std::max(0L, from.y); y < std::min<long>(shot.height, from.y + log.rowHeight()); ++y)
        for (int x = std::max(0L, from.x); x < std::min<long>(shot.width, to.x); ++x, ++all)
            marked += shot.at(x, y) == highlight ? 1 : 0;
    return all == 0 ? 0.0 : static_cast<double>(marked) / static_cast<double>(all);
}

// Waits until the screen shows the highlight on the text of [from, to) of
// the test's lines and nowhere else: most of a line selected whole, some of
// a line selected in part, none of the others. Says what it saw otherwise.
bool showsSelection(const LogPlaces& log, std::size_t from, std::size_t to, const std::string& what)
{
    std::string seen;
    const bool shows = waitFor(
        [&] {
            const Shot shot = grabClient(log.box);
            seen.clear();
            bool right = !shot.pixels.empty();
            for (std::size_t line = 0; line + 1 < log.lineStarts.size(); ++line) {
                const double share = highlightOf(shot, log, line);
                const std::size_t start = std::max(from, log.lineStarts[line]);
                const std::size_t end = std::min(to, log.lineEnd(line));
                const bool whole = from <= log.lineStarts[line] && to >= log.lineEnd(line);
                right = right && (whole ? share > 0.4 : start < end ? share > 0.0 : share == 0.0);
                seen += share > 0.4 ? "#" : share > 0.0 ? "+" : ".";
            }
            return right;
        },
        3000);
    check(shows, what + ": the highlight shows on characters " + std::to_string(from) + " to " + std::to_string(to) +
                     " at once, and nowhere else (seen, a sign a line: " + seen + ")");
    return shows;
}

void mouseInput(std::initializer_list<DWORD> flags)
{
    std::vector<INPUT> inputs;
    for (DWORD flag : flags) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flag;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void moveTo(HWND window, POINT point)
{
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    Sleep(50);
}

// Ctrl+C from the keyboard; what the clipboard then holds.
std::wstring copiedWithKeys()
{
    clearClipboard();
    pressKeys({VK_CONTROL, 'C'});
    std::wstring copied;
    waitFor([&] { return !(copied = clipboardText()).empty(); }, 3000);
    return copied;
}

// Every way a user selects in the log, each seen on the screen the moment
// it is made (no other repaint is asked for) and, for the mouse, copied
// with Ctrl+C: Ctrl+A, a drag upward, Shift and a click above the caret, a
// double and a triple click, 全选 from the right-click menu, and a
// selection kept while a run appends below it.
int logView()
{
    if (!attach())
        return 1;
    LogPlaces log;
    log.box = hwnd(编辑框1输出);
    for (int i = 1; i <= 12; ++i) {
        log.lineStarts.push_back(log.text.size());
        log.text += L"第" + std::to_wstring(i) + L"期:01  02  03  04  05  06 + 07  \r\n";
    }
    log.lineStarts.push_back(log.text.size());
    send(log.box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(log.text.c_str()));
    SetForegroundWindow(mainWindow());

    // A click puts the focus and the caret in the log: nothing is marked.
    moveTo(log.box, log.pressAt(log.lineStarts[11] + 3));
    mouseInput({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    const auto focused = [&log] {
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        return GetGUIThreadInfo(GetWindowThreadProcessId(log.box, nullptr), &thread) && thread.hwndFocus == log.box;
    };
    check(waitFor(focused, 3000), "a click puts the focus in the log");
    showsSelection(log, 0, 0, "a click");

    pressKeys({VK_CONTROL, 'A'});
    showsSelection(log, 0, log.text.size(), "Ctrl+A");
    check(copiedWithKeys() == log.text, "Ctrl+A and Ctrl+C copy the whole log");

    // A drag upward, from the middle of line 7 to the start of line 3.
    const std::size_t dragFrom = log.lineStarts[6] + 9;
    const std::size_t dragTo = log.lineStarts[2];
    const POINT start = log.pressAt(dragFrom);
    const POINT end = log.pressAt(dragTo);
    dragBy(log.box, start.x, start.y, end.x - start.x, end.y - start.y);
    showsSelection(log, dragTo, dragFrom, "a drag upward");
    check(copiedWithKeys() == log.text.substr(dragTo, dragFrom - dragTo), "a drag upward copies what it selected");

    // A click on line 9, then Shift and a click on line 4, above it.
    const std::size_t caret = log.lineStarts[8] + 5;
    const std::size_t above = log.lineStarts[3] + 2;
    moveTo(log.box, log.pressAt(caret));
    mouseInput({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    Sleep(600); // not a double click
    moveTo(log.box, log.pressAt(above));
    INPUT shift{};
    shift.type = INPUT_KEYBOARD;
    shift.ki.wVk = VK_SHIFT;
    SendInput(1, &shift, sizeof shift);
    mouseInput({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    shift.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &shift, sizeof shift);
    Sleep(200);
    showsSelection(log, above, caret, "Shift and a click above the caret");
    check(copiedWithKeys() == log.text.substr(above, caret - above), "Shift and a click above copies what it selected");

    // A double click selects the number under it; a third click, its line.
    Sleep(600);
    moveTo(log.box, log.pressAt(log.lineStarts[4] + 5));
    mouseInput({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    check(waitFor([&] { return copiedWithKeys() == L"01"; }, 3000), "a double click selects the number under it");
    Sleep(600);
    mouseInput({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP,
                MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    showsSelection(log, log.lineStarts[4], log.lineEnd(4), "a triple click");
    check(copiedWithKeys() == log.text.substr(log.lineStarts[4], log.lineEnd(4) - log.lineStarts[4]),
          "a triple click selects the line without its line break");

    // 全选 from the right-click menu (the last item: Up, then Enter).
    Sleep(600);
    moveTo(log.box, log.pressAt(log.lineStarts[1]));
    mouseInput({MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
    showsSelection(log, 0, 0, "a click");
    POINT menuAt = log.pressAt(log.lineStarts[1]);
    ClientToScreen(log.box, &menuAt);
    PostMessageW(log.box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(log.box), MAKELPARAM(menuAt.x, menuAt.y));
    const bool menu = waitFor([] { return FindWindowW(L"#32768", nullptr) != nullptr; }, 3000);
    check(menu, "the right-click menu opens");
    if (menu) {
        Sleep(200);
        pressKeys({VK_UP});
        pressKeys({VK_RETURN});
        showsSelection(log, 0, log.text.size(), shown("全选"));
    }

    // A selection stays marked while a run appends below it.
    send(log.box, EM_SETSEL, log.lineStarts[9], log.lineStarts[11]);
    showsSelection(log, log.lineStarts[9], log.lineStarts[11], "a selection set by a tool");
    // Started as the button tells its parent, so that the focus stays in the log.
    const std::int64_t last = period() + 3;
    typeInto(编辑框1开奖, "3");
    PostMessageW(mainWindow(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd(按钮1开奖)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd(按钮1开奖)));
    check(waitFor([&] { return period() >= last && idle(); }, 30000), "a run of 3 ends");
    check(send(log.box, EM_GETFIRSTVISIBLELINE, 0, 0) == 0, "the run's lines fit below the test's");
    showsSelection(log, log.lineStarts[9], log.lineStarts[11], "a run appended below the selection");
    typeInto(编辑框1开奖, "100");
    std::printf("log view checked: the selection shows at once and copies the same, forward and backward\n");
    return failures == 0 ? 0 : 1;
}

// The log view takes its rows from the font it is sent and its scroll bar
// from the system, so a window that sends it a font scaled for a new DPI
// gets rows, wrapping, scroll bar and caret of that size. Tried on a view
// of the driver's own, with fonts of 16 and 32 pixels and back.
int logFont()
{
    if (!win32::registerLogViewClass()) {
        check(false, "the log view's class registers");
        return 1;
    }
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    HWND box =
        CreateWindowExW(0, win32::LogViewClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | ES_MULTILINE, 0,
                        0, 300, 240, parent, nullptr, nullptr, nullptr);
    std::wstring text;
    for (int i = 1; i <= 40; ++i)
        text += L"第" + std::to_wstring(i) + L"期:01  02  03  04  05  06 + 07  \r\n";
    SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    RECT outer{};
    GetWindowRect(box, &outer);
    RECT client{};
    GetClientRect(box, &client);
    check(outer.right - outer.left - client.right == GetSystemMetrics(SM_CXVSCROLL),
          "the log's scroll bar is as wide as the system says");
    SetFocus(box);
    std::vector<LRESULT> rows;
    for (int pixels : {16, 32, 16}) {
        HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"");
        SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        HDC dc = GetDC(box);
        const HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(box, dc);
        const auto y = [box](std::size_t offset) {
            return static_cast<short>(HIWORD(static_cast<DWORD>(SendMessageW(box, EM_POSFROMCHAR, offset, 0))));
        };
        SendMessageW(box, EM_LINESCROLL, 0, -1000);
        const std::string at = std::to_string(pixels) + " px: ";
        const auto secondRow = static_cast<std::size_t>(SendMessageW(box, EM_LINEINDEX, 1, 0));
        check(y(secondRow) - y(0) == metrics.tmHeight, at + "rows are the font's height apart (" +
                                                           std::to_string(y(secondRow) - y(0)) + ", the font's " +
                                                           std::to_string(metrics.tmHeight) + ")");
        RECT format{};
        SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_PAGE | SIF_RANGE;
        GetScrollInfo(box, SB_VERT, &bar);
        check(static_cast<int>(bar.nPage) == (format.bottom - format.top) / metrics.tmHeight,
              at + "the scroll bar's page is the rows that fit (" + std::to_string(bar.nPage) + ")");
        rows.push_back(SendMessageW(box, EM_GETLINECOUNT, 0, 0));
        SendMessageW(box, WM_SETFONT, 0, FALSE); // let go of the font before deleting it
        DeleteObject(font);
    }
    check(rows[1] > rows[0] && rows[2] == rows[0], "a larger font wraps the lines into more rows, and back (" +
                                                       std::to_string(rows[0]) + ", " + std::to_string(rows[1]) + ", " +
                                                       std::to_string(rows[2]) + ")");
    DestroyWindow(parent);
    std::printf("log view follows its font: %ld rows at 16 px, %ld at 32 px\n", static_cast<long>(rows[0]),
                static_cast<long>(rows[1]));
    return failures == 0 ? 0 : 1;
}

// A run that ends by itself: its last period shows and the caption is back.
// The worker claims the caption a moment after the click, so "idle" alone
// would hold before the run began.
bool runAndWait(std::int32_t count, DWORD timeoutMs)
{
    const std::int64_t last = period() + count;
    typeInto(编辑框1开奖, intToText(count));
    click(按钮1开奖);
    return waitFor([&] { return period() >= last && idle(); }, timeoutMs);
}

// Waits until the period stands still for stillMs (a run has ended) and
// returns it; -1 when it never did within timeoutMs.
std::int64_t settledPeriod(double stillMs, double timeoutMs)
{
    return probe::settledPeriod(period, stillMs, timeoutMs, 20);
}

// What the log holds from period `first` on, each line checked: every line
// in form, the draw lines numbered one after another from `first`, each
// prize line in the period of the draw line that follows it.
struct LogTally {
    std::int64_t lastPeriod = 0; // of the last draw line; first - 1 when none
    std::int64_t prizeLines = 0;
    std::vector<Text> lastDraw;
};

LogTally checkLog(std::int64_t first)
{
    LogTally tally;
    std::int64_t expected = first;
    for (const Text& line : logLines()) {
        std::int64_t number = 0;
        std::vector<Text> ticket;
        Text rest;
        check(parseLine(line, number, ticket, rest), "log line in form: " + shown(line));
        if (rest.empty()) { // the draw line closes each period
            check(number == expected, "draw line of period " + std::to_string(expected) + ": " + shown(line));
            expected = number + 1;
            tally.lastDraw = ticket;
        } else {
            check(number == expected && rest.compare(0, 2, "第") == 0 && rest.find("组,") != Text::npos,
                  "prize line: " + shown(line));
            ++tally.prizeLines;
        }
    }
    tally.lastPeriod = expected - 1;
    return tally;
}

int session()
{
    if (!attach())
        return 1;

    // The fill button refills every ticked group.
    std::array<std::vector<Text>, 5> before;
    for (std::size_t k = 0; k < 5; ++k)
        before[k] = texts(groups[k]);
    click(按钮1随机生成);
    checkGroupsFilled("after the fill button");
    bool changed = false;
    for (std::size_t k = 0; k < 5; ++k)
        changed = changed || texts(groups[k]) != before[k];
    check(changed, "the fill button drew new tickets");

    // A click on a tick box toggles it and empties its group.
    click(选择框2);
    check(!ticked(选择框2), "选择框2 unticked by a click");
    for (ControlId id : groups[1])
        check(textOf(id).empty(), nameOf(id) + ": emptied with its tick");
    const auto group1 = texts(groups[0]);
    click(按钮1随机生成);
    for (ControlId id : groups[1])
        check(textOf(id).empty(), nameOf(id) + ": an unticked group is not filled");
    check(texts(groups[0]) != group1, "the fill button refilled group 1");
    click(选择框2);
    check(ticked(选择框2), "选择框2 ticked again");
    click(按钮1随机生成);
    checkGroupsFilled("all ticked and filled");

    // A whole run of five draws with five groups.
    const bool finished = runAndWait(5, 30000);
    check(finished, "a run of 5 ends");
    check(textOf(透明标签1期数) == "第5期", "period label \"" + shown(textOf(透明标签1期数)) + "\"");
    check(textOf(透明标签1消费金额) == "共消费50", "spending label \"" + shown(textOf(透明标签1消费金额)) + "\"");
    const auto row = texts(drawRow);
    check(isTicket({row[0], row[1], row[2], row[3], row[4], row[5], row[6]}), "draw row holds a ticket " + joined(row));

    const LogTally tally = checkLog(1);
    const std::int64_t prizeLines = tally.prizeLines;
    check(tally.lastPeriod == 5, "five draw lines");
    check(tally.lastDraw == row, "the last draw line shows the draw row");
    std::int64_t wins = 0;
    for (ControlId id : levelLabels)
        wins += textToWhole(textOf(id));
    check(wins == prizeLines, "level labels count the prize lines (" + std::to_string(wins) + " against " +
                                  std::to_string(prizeLines) + ")");
    const Text won = textOf(透明标签1中奖金额);
    check(prizeLines == 0 ? won.empty() : won.compare(0, 6, "已中桨") == 0, "winnings label \"" + shown(won) + "\"");

    // Appends go to the true end of the log whatever its selection, which
    // they leave as it was, past the 30,000 characters an edit box takes by
    // default, and show the end.
    HWND box = hwnd(编辑框1输出);
    std::wstring filler;
    while (filler.size() < 40000)
        filler += L"填充行 0123456789 abcdefghij\r\n";
    send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(filler.c_str()));
    send(box, EM_SETSEL, 10, 20);
    check(runAndWait(1, 30000), "a run of 1 ends");
    const Text log = textOf(编辑框1输出);
    const Text filled = fromWide(filler);
    check(log.size() > filled.size() && log.compare(0, filled.size(), filled) == 0,
          "the log keeps its text and grows past 40,000 characters");
    const Text tail = log.substr(filled.size());
    check(tail.compare(0, 6, "第6期:") == 0 && tail.size() > 4 && tail.compare(tail.size() - 4, 4, "  \r\n") == 0,
          "the draw line stands at the end: " + shown(tail));
    const auto selection = static_cast<DWORD>(send(box, EM_GETSEL, 0, 0)); // no pointers across processes
    check(LOWORD(selection) == 10 && HIWORD(selection) == 20, "the selection stays where it was (" +
                                                                  std::to_string(LOWORD(selection)) + "-" +
                                                                  std::to_string(HIWORD(selection)) + ")");
    const auto lines = send(box, EM_GETLINECOUNT, 0, 0);
    const auto firstShown = send(box, EM_GETFIRSTVISIBLELINE, 0, 0);
    check(firstShown > lines - 60 && firstShown < lines, "the log shows its end (first line shown " +
                                                             std::to_string(firstShown) + " of " +
                                                             std::to_string(lines) + ")");
    checkLogBox(filler);

    // Stop: the caption returns at once and the run ends after one more draw at most.
    typeInto(编辑框1开奖, "100000");
    click(按钮1开奖);
    check(waitFor([] { return period() >= 15; }, 30000), "a long run draws");
    click(按钮1停止);
    check(idle(), "the stop button gives the caption back at once");
    const std::int64_t atStop = period();
    // The run has ended once the period stands still for a second.
    const std::int64_t after = settledPeriod(1000, 15000);
    check(after >= 0, "the stopped run ends");
    check(after >= atStop && after <= atStop + 1,
          "at most one draw after the stop (" + std::to_string(after - atStop) + ")");
    typeInto(编辑框1开奖, "100");
    std::printf("session checked, %lld prize lines\n", static_cast<long long>(prizeLines));
    return failures == 0 ? 0 : 1;
}

// Many runs one after another, every other one stopped while it draws: each
// starts a worker that ends with it. The program must live through them all
// and log every draw once, in order: the draw lines from the first period on
// are numbered one after another up to the period shown.
int runs(std::int32_t count)
{
    if (!attach())
        return 1;
    typeInto(编辑框1输出, "");
    const std::int64_t first = period() + 1;
    for (std::int32_t i = 1; i <= count && failures == 0; ++i) {
        if (!IsWindow(mainWindow())) {
            check(false, "the program ended during run " + std::to_string(i));
            return 1;
        }
        if (i % 2 != 0) {
            check(runAndWait(2, 30000), "run " + std::to_string(i) + " of 2 draws ends");
            continue;
        }
        const std::int64_t before = period();
        typeInto(编辑框1开奖, "100000");
        click(按钮1开奖);
        check(waitFor([&] { return period() > before; }, 30000), "run " + std::to_string(i) + " draws");
        click(按钮1停止);
        check(idle(), "run " + std::to_string(i) + ": the stop gives the caption back");
    }
    if (failures != 0)
        return 1;
    // A stopped run may still make the draw it was in.
    const std::int64_t last = settledPeriod(300, 10000);
    check(last >= first, "the last run ends");
    const std::int64_t logged = checkLog(first).lastPeriod;
    check(logged == last, "the draw lines end at the period shown (" + std::to_string(logged) + " against " +
                              std::to_string(last) + ")");
    typeInto(编辑框1开奖, "100");
    std::printf("%d runs, %lld draws, each logged once\n", count, static_cast<long long>(last - first + 1));
    return failures == 0 ? 0 : 1;
}

int timedRun(const Text& count)
{
    if (!attach())
        return 1;
    const std::int64_t first = period();
    LARGE_INTEGER frequency{}, start{}, end{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const bool finished = runAndWait(textToInt(count), 120000);
    QueryPerformanceCounter(&end);
    check(finished, "the timed run ends");
    check(period() - first == textToInt(count), "the timed run made every draw");
    // The benchmarks poll these without a message to the program.
    check(probe::storedPeriod() == period() && probe::storedTextOf(按钮1开奖) == textOf(按钮1开奖),
          "the caption and the period as the window manager keeps them");
    const double ms =
        1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    std::printf("%s draws with five groups: %.0f ms\n", count.c_str(), ms);
    return failures == 0 ? 0 : 1;
}

int startRun(const Text& count)
{
    if (!attach())
        return 1;
    const std::int64_t first = period();
    typeInto(编辑框1开奖, count);
    click(按钮1开奖);
    check(waitFor([&] { return period() >= first + 5; }, 30000), "the run draws");
    return failures == 0 ? 0 : 1;
}

// Presses the left button at a point of a control, moves the mouse by
// (dx, dy) and lets go, as a user drags.
void dragBy(HWND control, int x, int y, int dx, int dy)
{
    POINT point{x, y};
    ClientToScreen(control, &point);
    SetCursorPos(point.x, point.y);
    Sleep(100);
    const auto press = [](DWORD flags) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        SendInput(1, &input, sizeof input);
    };
    press(MOUSEEVENTF_LEFTDOWN);
    Sleep(100);
    for (int step = 1; step <= 10; ++step) {
        SetCursorPos(point.x + dx * step / 10, point.y + dy * step / 10);
        INPUT move{};
        move.type = INPUT_MOUSE;
        move.mi.dwFlags = MOUSEEVENTF_MOVE;
        SendInput(1, &move, sizeof move);
        Sleep(30);
    }
    press(MOUSEEVENTF_LEFTUP);
    Sleep(200);
}

// Dragging the bare background, a label, a group box and (when shown) the
// panel moves the window; a drag on the count box does not.
int drag(bool panel)
{
    if (!attach())
        return 1;
    struct Grip {
        ControlId id;
        int x, y;
        bool moves;
    };
    std::vector<Grip> grips{{WindowSelf, 50, 128, true},
                            {标签4, 30, 17, true},
                            {分组框1, 3, 100, true},
                            {编辑框1开奖, 100, 15, false}};
    if (panel)
        grips = {{外形框2, 260, 20, true}, {按钮1停止, 50, 25, false}}; // the panel over the count box
    for (const Grip& grip : grips) {
        RECT before{}, after{};
        GetWindowRect(mainWindow(), &before);
        dragBy(hwnd(grip.id), grip.x, grip.y, 40, 30);
        // A busy machine may take a moment to play the moves out.
        waitFor(
            [&] {
                GetWindowRect(mainWindow(), &after);
                return after.left == before.left + 40 && after.top == before.top + 30;
            },
            grip.moves ? 5000 : 500);
        const int dx = after.left - before.left;
        const int dy = after.top - before.top;
        check(grip.moves ? dx == 40 && dy == 30 : dx == 0 && dy == 0,
              "drag on " + nameOf(grip.id) + " moved the window by " + std::to_string(dx) + "," + std::to_string(dy));
    }
    return failures == 0 ? 0 : 1;
}

int close(bool escape)
{
    if (!attach())
        return 1;
    if (escape) // as the key reaches the focused control through the queue
        PostMessageW(hwnd(编辑框1开奖), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    else
        PostMessageW(mainWindow(), WM_CLOSE, 0, 0);
    const bool gone = waitFor([] { return !IsWindow(mainWindow()); }, 15000);
    check(gone, "the window closes");
    return failures == 0 ? 0 : 1;
}

// --- The keyboard -------------------------------------------------------------

// The reading order that Tab walks, written out here rather than read from
// the program: the download button joins it only when the panel shows.
std::vector<ControlId> readingOrder()
{
    std::vector<ControlId> order{按钮1开奖, 编辑框1开奖, 按钮1停止, 按钮1随机生成};
    for (std::size_t k = 0; k < groups.size(); ++k) {
        order.insert(order.end(), groups[k].begin(), groups[k].end());
        order.push_back(tickBoxes[k]);
    }
    order.insert(order.end(), drawRow.begin(), drawRow.end());
    order.push_back(编辑框1输出);
    return order;
}

// The control of the program that has the keyboard focus, or -1.
int focusedControl()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(mainWindow(), nullptr);
    if (!GetGUIThreadInfo(thread, &info) || info.hwndFocus == nullptr)
        return -1;
    return probe::controlOf(info.hwndFocus);
}

std::string focusName(int id)
{
    return id > WindowSelf && id < ControlCount ? nameOf(static_cast<ControlId>(id)) : "(none)";
}

// Presses a key (with Shift when asked) as the keyboard does, and waits
// until the focus leaves the control that had it.
int pressForFocus(WORD key, bool shift)
{
    const int before = focusedControl();
    std::vector<INPUT> inputs;
    const auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    if (shift)
        add(VK_SHIFT, false);
    add(key, false);
    add(key, true);
    if (shift)
        add(VK_SHIFT, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    int after = before;
    probe::waitFor([&] { return (after = focusedControl()) != before; }, 3000, 5);
    return after;
}

// The draw button, or the download button when the panel covers the rest.
int focusAtStart(bool panel)
{
    if (!attach())
        return 1;
    const int focus = focusedControl();
    const ControlId expected = panel ? 按钮6 : 按钮1开奖;
    check(focus == expected, "the window opens with the focus on " + nameOf(expected) + ", not " + focusName(focus));
    std::printf("focus at start: %s\n", focusName(focus).c_str());
    if (panel) {
        // The panel covers the window: Tab must not take the focus beneath it.
        SetForegroundWindow(mainWindow());
        for (const bool back : {false, true}) {
            const int after = pressForFocus(VK_TAB, back);
            check(after == 按钮6, std::string(back ? "Shift+Tab" : "Tab") +
                                      " stays on the download button while the panel shows, not on " +
                                      focusName(after));
        }
    }
    return failures == 0 ? 0 : 1;
}

int keys()
{
    if (!attach())
        return 1;
    SetForegroundWindow(mainWindow());
    // The walks begin on the draw button, given the focus without a click.
    const DWORD thread = GetWindowThreadProcessId(mainWindow(), nullptr);
    AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
    SetFocus(hwnd(按钮1开奖));
    AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
    check(focusedControl() == 按钮1开奖, "the driver puts the focus on " + nameOf(按钮1开奖));

    const std::vector<ControlId> order = readingOrder();
    const auto walk = [&](bool forward) {
        std::string walked;
        bool inOrder = true;
        for (std::size_t step = 1; step <= order.size(); ++step) {
            const std::size_t index = forward ? step % order.size() : (order.size() - step) % order.size();
            const int focus = pressForFocus(VK_TAB, !forward);
            walked += " " + focusName(focus);
            inOrder = inOrder && focus == order[index];
        }
        check(inOrder, std::string(forward ? "Tab" : "Shift+Tab") + " walks the reading order:" + walked);
    };
    walk(true);
    walk(false);
    std::printf("Tab and Shift+Tab walked %zu controls each way\n", order.size());

    // The arrows on a button step along the same order.
    check(focusedControl() == 按钮1开奖, "the walks end where they began");
    pressForFocus(VK_TAB, false);
    pressForFocus(VK_TAB, false);
    check(focusedControl() == 按钮1停止, "two Tabs reach " + nameOf(按钮1停止));
    const int down = pressForFocus(VK_DOWN, false);
    check(down == 按钮1随机生成, "Down on " + nameOf(按钮1停止) + " reaches " + focusName(down));
    const int up = pressForFocus(VK_UP, false);
    check(up == 按钮1停止, "Up goes back, to " + focusName(up));
    pressForFocus(VK_TAB, true);
    pressForFocus(VK_TAB, true);

    // Back on the draw button, Enter starts a run.
    check(focusedControl() == 按钮1开奖, "Shift+Tab twice goes back to " + nameOf(按钮1开奖));
    const std::int64_t first = period();
    typeInto(编辑框1开奖, "3");
    pressForFocus(VK_RETURN, false);
    check(waitFor([&] { return period() >= first + 3 && idle(); }, 30000),
          "Enter on " + nameOf(按钮1开奖) + " runs 3 draws");
    check(period() == first + 3, "one run of 3 draws, not " + std::to_string(period() - first));
    typeInto(编辑框1开奖, "100");
    return failures == 0 ? 0 : 1;
}

// --- What the screen shows -------------------------------------------------------

// The main window's client area as the screen showed it: a raw RGB file
// (8 bits a channel, top row first) that `import` wrote from the X server,
// since what a Windows program reads back from the screen under Wine is
// not always what the X server shows.
struct FileShot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::uint32_t at(int x, int y) const
    {
        const std::size_t i = 3 * static_cast<std::size_t>(y * width + x);
        return (std::uint32_t(rgb[i]) << 16) | (std::uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
    }
};

bool readShot(const std::string& path, int width, int height, FileShot& shot)
{
    std::ifstream in(path, std::ios::binary);
    shot.width = width;
    shot.height = height;
    shot.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return shot.rgb.size() == 3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

RECT inMainClient(ControlId id)
{
    RECT place{};
    GetWindowRect(hwnd(id), &place);
    MapWindowPoints(nullptr, mainWindow(), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Pixels of a rectangle of the shot darker than light grey: a label's text.
int inkIn(const FileShot& shot, RECT area)
{
    int ink = 0;
    for (int y = std::max(0L, area.top); y < std::min<LONG>(shot.height, area.bottom); ++y)
        for (int x = std::max(0L, area.left); x < std::min<LONG>(shot.width, area.right); ++x) {
            const std::uint32_t p = shot.at(x, y);
            ink += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160 ? 1 : 0;
        }
    return ink;
}

// Every pixel of a row of the shot from left to right is dark: a border.
bool borderRow(const FileShot& shot, int y, int left, int right)
{
    if (y < 0 || y >= shot.height)
        return false;
    for (int x = left; x < right; ++x) {
        const std::uint32_t p = shot.at(x, y);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 3 * 200)
            return false;
    }
    return true;
}

// Starts a long run for screenshots and prints where the client area lies
// on the screen: CLIENT left top width height.
int paintStart()
{
    if (!attach())
        return 1;
    typeInto(编辑框1开奖, "100000");
    click(按钮1开奖);
    check(waitFor([] { return period() >= 5; }, 30000), "the run draws");
    RECT client{};
    GetClientRect(mainWindow(), &client);
    POINT origin{0, 0};
    ClientToScreen(mainWindow(), &origin);
    std::printf("CLIENT %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    return failures == 0 ? 0 : 1;
}

// Looks at COUNT screenshots taken during that run (FOLDER\shot-N.rgb):
// each must show the period and spending labels' texts, a number in every
// box of the draw row and the count box whole (its bottom border lies over
// the period label). Then stops the run.
int paintCheck(int count, const std::string& folder)
{
    if (!attach())
        return 1;
    RECT client{};
    GetClientRect(mainWindow(), &client);
    const RECT countBox = inMainClient(编辑框1开奖);
    int whole = 0;
    for (int i = 1; i <= count; ++i) {
        FileShot shot;
        const std::string path = folder + "\\shot-" + std::to_string(i) + ".rgb";
        if (!readShot(path, client.right, client.bottom, shot)) {
            check(false, "screenshot " + path + " of the client area");
            continue;
        }
        std::string fault;
        for (ControlId label : {透明标签1期数, 透明标签1消费金额})
            if (inkIn(shot, inMainClient(label)) < 20)
                fault += " " + nameOf(label) + " blank;";
        for (ControlId box : drawRow) {
            RECT inside = inMainClient(box);
            InflateRect(&inside, -3, -3);
            if (inkIn(shot, inside) < 10)
                fault += " " + nameOf(box) + " blank;";
        }
        if (!borderRow(shot, countBox.bottom - 1, countBox.left + 1, countBox.right - 1))
            fault += " the count box's bottom border broken;";
        if (fault.empty())
            ++whole;
        else
            check(false, "shot-" + std::to_string(i) + ":" + fault);
    }
    click(按钮1停止);
    settledPeriod(300, 10000);
    typeInto(编辑框1开奖, "100");
    std::printf("%d of %d screenshots during a run show both labels, the draw row and the count box whole\n", whole,
                count);
    return failures == 0 ? 0 : 1;
}

// The program's private memory in KiB, or -1 when it cannot be read.
long long privateKib()
{
    DWORD process = 0;
    GetWindowThreadProcessId(mainWindow(), &process);
    HANDLE handle = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process);
    if (handle == nullptr)
        return -1;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    const bool read =
        GetProcessMemoryInfo(handle, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    CloseHandle(handle);
    // Wine leaves PrivateUsage at 0; the commit charge is the same figure.
    const SIZE_T bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return read ? static_cast<long long>(bytes / 1024) : -1;
}

// The runs scenario with the program's memory read before and after: its
// painting and its workers keep nothing they do not free.
int runsMemory(std::int32_t count)
{
    if (!attach())
        return 1;
    typeInto(编辑框1输出, "");
    const long long before = privateKib();
    const int status = runs(count);
    typeInto(编辑框1输出, "");
    Sleep(500);
    const long long after = privateKib();
    check(before > 0 && after > 0, "the program's memory can be read");
    std::printf("private memory before %d runs: %lld KiB, after: %lld KiB (%+lld KiB)\n", count, before, after,
                after - before);
    check(after - before < 4096, "the memory stays flat over the runs");
    return status == 0 && failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    // Window places in the program's pixels, at any DPI.
    SetProcessDPIAware();
    probe::setFailureHandler([](const std::string& what) { check(false, what); });
    const std::string command = argc > 1 ? argv[1] : "";
    const char* argument = argc > 2 ? argv[2] : "";
    if (command == "install-ca")
        return probe::installCa(argument) ? 0 : 1;
    if (command == "resources")
        return resources(argument);
    if (command == "wait-window")
        return waitWindow(std::atoi(argument));
    if (command == "walk")
        return walk(std::string(argument) == "panel");
    if (command == "session")
        return session();
    if (command == "log-view")
        return logView();
    if (command == "log-font")
        return logFont();
    if (command == "runs")
        return runs(std::atoi(argument));
    if (command == "timed-run")
        return timedRun(argument);
    if (command == "start-run")
        return startRun(argument);
    if (command == "drag")
        return drag(std::string(argument) == "panel");
    if (command == "focus-at-start")
        return focusAtStart(std::string(argument) == "panel");
    if (command == "keys")
        return keys();
    if (command == "paint-start")
        return paintStart();
    if (command == "paint-check")
        return paintCheck(std::atoi(argument), argc > 3 ? argv[3] : "");
    if (command == "runs-memory")
        return runsMemory(std::atoi(argument));
    if (command == "dpi" && argc > 4)
        return checkDpi(std::atoi(argument), std::string(argv[3]) == "panel", argv[4], 0);
    if (command == "dpi-move" && argc > 4)
        return checkDpi(std::atoi(argument), false, argv[4], std::atoi(argv[3]));
    if (command == "close" || command == "escape")
        return close(command == "escape");
    std::printf("FAIL unknown command \"%s\"\n", command.c_str());
    return 2;
}
