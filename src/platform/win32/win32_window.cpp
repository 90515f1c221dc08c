// The main window: built hidden from the control table, then shown; the
// control operations of the platform layer; the message loop.
#include "platform/win32/win32_window.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_log_view.h"
#include "platform/win32/win32_text.h"
#include "table/tab_order.h"
#include "trace/startup_phases.h"

#include <array>

namespace {

constexpr int AppIcon = 1; // the icon resource

HWND window = nullptr;
bool open = false;
platform::WindowEvents events{};
std::array<HWND, ControlCount> controls{};

// Where each control is and how big, and the window's outer size, in the
// table's 96-dpi units: what the program last set, whatever the DPI.
struct Place {
    int left, top, width, height;
};
std::array<Place, ControlCount> places{};

bool isButton(ControlId id)
{
    const ControlKind kind = controlSpec(id).kind;
    return kind == ControlKind::PushButton || kind == ControlKind::TickBox;
}

// The control that has the focus, kept while the window is inactive: a
// plain window would give the focus to itself when it is activated again.
HWND focused = nullptr;

// Shown inside the window (also while the window itself is still hidden)
// and enabled.
bool shownAndEnabled(ControlId id)
{
    HWND control = controls[static_cast<std::size_t>(id)];
    if (control == nullptr || !IsWindowEnabled(control))
        return false;
    for (HWND shown = control; shown && shown != window; shown = GetParent(shown))
        if ((GetWindowLongW(shown, GWL_STYLE) & WS_VISIBLE) == 0)
            return false;
    return true;
}

// Shown, enabled and not beneath the download panel.
bool canTakeFocus(ControlId id)
{
    return tabReaches(id, shownAndEnabled);
}

void focusControl(HWND control)
{
    if (control == nullptr || !IsWindow(control))
        return;
    focused = control;
    SetFocus(control);
}

// Tab and Shift+Tab: the next control in reading order, not in stacking
// order as the dialog manager would walk. An edit box tabbed into selects
// its text, as in a dialog.
void tabFrom(HWND from, bool forward)
{
    const int current = win32::controlOf(from);
    const ControlId at = current > WindowSelf ? static_cast<ControlId>(current) : WindowSelf;
    const ControlId next = nextInTabOrder(at, forward, canTakeFocus);
    if (!canTakeFocus(next))
        return;
    HWND control = controls[static_cast<std::size_t>(next)];
    focusControl(control);
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(control, EM_SETSEL, 0, -1);
    // Show the focus rectangle from now on, as a dialog does after a key.
    SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

// The keys a dialog would handle for the window's controls: Tab, Shift+Tab,
// the arrows and Enter on a push button. True when the key was taken.
bool takeDialogKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN || window == nullptr ||
        (message.hwnd != window && !IsChild(window, message.hwnd)))
        return false;
    const bool ctrlOrAlt = (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
    if (message.wParam == VK_TAB && !ctrlOrAlt) {
        tabFrom(GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) == 0);
        return true;
    }
    // The arrows on a button or tick box step along the same order (the
    // dialog manager would step along the stacking); boxes keep theirs.
    const bool forward = message.wParam == VK_RIGHT || message.wParam == VK_DOWN;
    if ((forward || message.wParam == VK_LEFT || message.wParam == VK_UP) && !ctrlOrAlt &&
        (SendMessageW(GetFocus(), WM_GETDLGCODE, message.wParam, 0) & DLGC_WANTARROWS) == 0 &&
        win32::controlOf(GetFocus()) > WindowSelf) {
        tabFrom(GetFocus(), forward);
        return true;
    }
    if (message.wParam == VK_RETURN) {
        const int id = win32::controlOf(GetFocus());
        if (id > WindowSelf && controlSpec(static_cast<ControlId>(id)).kind == ControlKind::PushButton) {
            SendMessageW(GetFocus(), BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

// Places, sizes and fonts of every control at the layout DPI.
void layOutControls()
{
    for (int i = 1; i < ControlCount; ++i) {
        const ControlSpec& entry = controlSpec(static_cast<ControlId>(i));
        HWND control = controls[static_cast<std::size_t>(i)];
        const Place& place = places[static_cast<std::size_t>(i)];
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(win32::fontFor(entry)), FALSE);
        SetWindowPos(control, nullptr, win32::toPixels(place.left), win32::toPixels(place.top),
                     win32::toPixels(place.width), win32::editBoxHeight(control, entry, win32::toPixels(place.height)),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The window went to a monitor of another DPI: it takes the place Windows
// suggests, and everything in it follows.
void changeDpi(HWND hwnd, int dpi, const RECT& suggested)
{
    win32::setLayoutDpi(dpi);
    SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOutControls();
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void closeOnce()
{
    if (!open)
        return;
    events.closing();
    open = false;
}

LRESULT CALLBACK mainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam) - win32::ControlIdBase;
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0 && id > WindowSelf && id < ControlCount &&
            isButton(static_cast<ControlId>(id)) && events.clicked)
            events.clicked(static_cast<ControlId>(id));
        return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        if (HBRUSH brush = win32::controlColors(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam)))
            return reinterpret_cast<LRESULT>(brush);
        break;
    case WM_DRAWITEM:
        if (lParam != 0 && win32::drawWrappingLabel(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)))
            return TRUE;
        break;
    case WM_NCHITTEST: {
        // The bare background drags the window like its title bar; labels,
        // group boxes and the panel let the press through to here.
        const LRESULT hit = DefWindowProcW(hwnd, message, wParam, lParam);
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_ACTIVATE:
        // Leaving, keep the control that has the focus; coming back, give
        // it the focus again.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = GetFocus(); focus && IsChild(hwnd, focus))
                focused = focus;
        } else if (focused && IsWindow(focused) && !HIWORD(wParam)) {
            SetFocus(focused);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        if (focused && IsWindow(focused)) {
            SetFocus(focused);
            return 0;
        }
        break;
    case win32::DpiScaledSizeMessage: {
        // The outer size in proportion, as at the first DPI.
        auto* size = reinterpret_cast<SIZE*>(lParam);
        const int dpi = static_cast<int>(wParam);
        size->cx = win32::toPixels(places[WindowSelf].width, dpi);
        size->cy = win32::toPixels(places[WindowSelf].height, dpi);
        return TRUE;
    }
    case win32::DpiChangedMessage:
        if (lParam != 0)
            changeDpi(hwnd, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        closeOnce();
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        closeOnce();
        window = nullptr;
        focused = nullptr;
        controls.fill(nullptr);
        PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool registerMainClass()
{
    WNDCLASSEXW main{};
    main.cbSize = sizeof main;
    main.lpfnWndProc = mainProc;
    main.hInstance = win32::instance();
    main.hIcon = LoadIconW(win32::instance(), MAKEINTRESOURCEW(AppIcon));
    main.hIconSm = static_cast<HICON>(LoadImageW(win32::instance(), MAKEINTRESOURCEW(AppIcon), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    main.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    main.lpszClassName = win32::MainWindowClass;
    return RegisterClassExW(&main) != 0;
}

bool isContainer(const ControlSpec& entry)
{
    return entry.kind == ControlKind::GroupBox || entry.kind == ControlKind::Panel;
}

RECT placeInParent(HWND control)
{
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

void moveTo(HWND control, int left, int top)
{
    SetWindowPos(control, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void resizeTo(HWND control, int width, int height)
{
    SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring windowText(HWND control)
{
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

} // namespace

namespace win32 {

HINSTANCE instance()
{
    return GetModuleHandleW(nullptr);
}

HWND mainWindow()
{
    return window;
}

HWND controlWindow(ControlId id)
{
    if (id < 0 || id >= ControlCount)
        return nullptr;
    return controls[static_cast<std::size_t>(id)];
}

int controlOf(HWND control)
{
    if (control == nullptr)
        return -1;
    const int id = GetDlgCtrlID(control) - ControlIdBase;
    if (id <= WindowSelf || id >= ControlCount || controls[static_cast<std::size_t>(id)] != control)
        return -1;
    return id;
}

} // namespace win32

namespace platform {

bool buildMainWindow(const WindowEvents& windowEvents)
{
    events = windowEvents;
    if (!registerMainClass() || !win32::registerPanelClass() || !win32::registerLogViewClass())
        return false;
    markStartupPhase("window classes registered");

    for (int i = 0; i < ControlCount; ++i) {
        const ControlSpec& entry = controlSpec(static_cast<ControlId>(i));
        places[static_cast<std::size_t>(i)] = {entry.left, entry.top, entry.width, entry.height};
    }
    const ControlSpec& self = controlSpec(WindowSelf);
    const std::wstring title = toWide(self.text);
    // Made on the primary screen, where it will open, to learn that
    // monitor's DPI; then sized at it and centred. It never paints beneath
    // its controls: each paints all of its own place, so none is painted
    // over and then painted again.
    win32::preferPerMonitorDpi();
    window = CreateWindowExW(0, win32::MainWindowClass, title.c_str(),
                             WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0, 0,
                             self.width, self.height, nullptr, nullptr, win32::instance(), nullptr);
    if (window == nullptr)
        return false;
    controls[WindowSelf] = window;
    win32::setLayoutDpi(win32::dpiOfWindow(window));
    const int width = win32::toPixels(self.width);
    const int height = win32::toPixels(self.height);
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    open = true;
    markStartupPhase("main window made");

    // The containers stand later in the table than what they hold, so they
    // are made first.
    for (const bool containers : {true, false}) {
        for (int i = 1; i < ControlCount; ++i) {
            const ControlSpec& entry = controlSpec(static_cast<ControlId>(i));
            if (isContainer(entry) != containers)
                continue;
            HWND control = win32::createControl(entry, controls[static_cast<std::size_t>(entry.container)]);
            if (control == nullptr)
                return false;
            controls[static_cast<std::size_t>(i)] = control;
            markStartupPhase("control made", i);
        }
    }
    markStartupPhase("controls made");
    // Earlier in the table lies on top (Tab walks its own order): each
    // control in turn goes to the bottom of its siblings.
    for (int i = 1; i < ControlCount; ++i)
        SetWindowPos(controls[static_cast<std::size_t>(i)], HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    markStartupPhase("controls stacked");

    events.created();
    if (window == nullptr)
        return false; // closed from inside the creation handler

    // The window opens with the focus on the draw button (or the download
    // button of the panel), so Enter or Space starts a run.
    focused = controls[static_cast<std::size_t>(focusAtStart(canTakeFocus))];
    ShowWindow(window, SW_SHOW);
    markStartupPhase("ShowWindow");
    UpdateWindow(window);
    markStartupPhase("first paint (UpdateWindow)");
    SetForegroundWindow(window);
    focusControl(focused);
    return true;
}

void runMessageLoop()
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Esc closes the window whichever control has the focus.
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && window != nullptr &&
            (message.hwnd == window || IsChild(window, message.hwnd))) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            continue;
        }
        if (takeDialogKey(message))
            continue;
        if (window != nullptr && IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    win32::setDispatching(false);
}

bool mainWindowOpen()
{
    return open && window != nullptr;
}

Text controlText(ControlId id)
{
    HWND control = win32::controlWindow(id);
    return control ? fromWide(windowText(control)) : Text();
}

void controlTextInto(ControlId id, Text& out)
{
    out = controlText(id);
}

void setControlText(ControlId id, const Text& text)
{
    HWND control = win32::controlWindow(id);
    if (control == nullptr)
        return;
    const std::wstring wide = toWide(text);
    const ControlKind kind = controlSpec(id).kind;
    if ((kind == ControlKind::Label || kind == ControlKind::TransparentLabel) && windowText(control) == wide)
        return; // nothing to show, nothing to paint
    SetWindowTextW(control, wide.c_str());
    if (controlSpec(id).wraps)
        InvalidateRect(control, nullptr, TRUE);
}

bool controlTicked(ControlId id)
{
    HWND control = win32::controlWindow(id);
    return control && controlSpec(id).kind == ControlKind::TickBox &&
           SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void appendControlText(ControlId id, const Text& text)
{
    HWND box = win32::controlWindow(id);
    if (box == nullptr)
        return;
    const std::wstring wide = toWide(text);
    if (win32::isLogBox(controlSpec(id))) {
        // At the very end, the user's selection kept, the end shown.
        SendMessageW(box, win32::LogViewAppend, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        return;
    }
    // The true end is the text's length: EM_SETSEL(-1, ...) is not the end
    // on every implementation.
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(box));
    SendMessageW(box, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
    SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

void setControlLeft(ControlId id, int left)
{
    HWND control = win32::controlWindow(id);
    if (control == window) {
        RECT outer{};
        GetWindowRect(window, &outer);
        moveTo(window, win32::toPixels(left), outer.top);
    } else if (control) {
        moveTo(control, win32::toPixels(left), placeInParent(control).top);
    }
    if (control)
        places[static_cast<std::size_t>(id)].left = left;
}

void setControlTop(ControlId id, int top)
{
    HWND control = win32::controlWindow(id);
    if (control == window) {
        RECT outer{};
        GetWindowRect(window, &outer);
        moveTo(window, outer.left, win32::toPixels(top));
    } else if (control) {
        moveTo(control, placeInParent(control).left, win32::toPixels(top));
    }
    if (control)
        places[static_cast<std::size_t>(id)].top = top;
}

void setControlWidth(ControlId id, int width)
{
    if (HWND control = win32::controlWindow(id)) {
        RECT outer{};
        GetWindowRect(control, &outer);
        resizeTo(control, win32::toPixels(width), outer.bottom - outer.top);
        places[static_cast<std::size_t>(id)].width = width;
    }
}

void setControlHeight(ControlId id, int height)
{
    if (HWND control = win32::controlWindow(id)) {
        RECT outer{};
        GetWindowRect(control, &outer);
        resizeTo(control, outer.right - outer.left,
                 win32::editBoxHeight(control, controlSpec(id), win32::toPixels(height)));
        places[static_cast<std::size_t>(id)].height = height;
    }
}

void setControlVisible(ControlId id, bool visible)
{
    if (HWND control = win32::controlWindow(id))
        ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
}

} // namespace platform
