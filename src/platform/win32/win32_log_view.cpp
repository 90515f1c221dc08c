#include "platform/win32/win32_log_view.h"

#include "platform/common/log_text.h"

#include <oleacc.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using logtext::LogText;

constexpr UINT CopyCommand = 1;
constexpr UINT SelectAllCommand = 2;
constexpr UINT_PTR DragTimer = 1;
// A tab is as wide as this many average characters (the edit control's
// first tab stop).
constexpr std::size_t TabColumns = 8;

struct View {
    HWND window = nullptr;
    LogText text;
    HFONT font = nullptr;
    int lineHeight = 16;
    int averageWidth = 8;
    // Where the rows go in the client area: inside the frame and margins,
    // as the edit control places them.
    RECT format{};
    std::size_t top = 0; // the first row in view
    logtext::Selection selection;
    logtext::ClickCount clicks;
    // The width of each UTF-16 code unit in the font, measured a block of
    // 256 at a time when first needed (-1: not yet).
    std::vector<int> widths;
    int wheelRest = 0;
    bool dragging = false;
    bool focused = false;
    bool caretShown = false;
    // Whether the window was made with WS_BORDER, which it draws itself
    // inside its client area, as the edit control does (the scroll bar
    // stays outside the frame).
    bool framed = false;
    int leftMargin = 0;
    int rightMargin = 0;
};

View* viewOf(HWND window)
{
    return reinterpret_cast<View*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// --- Measures ---------------------------------------------------------------

int advance(View& view, char16_t c)
{
    if (c == u'\t')
        return static_cast<int>(TabColumns) * view.averageWidth;
    if (c >= 0xDC00 && c < 0xE000)
        return 0; // the high half of a pair carries its width
    if (view.widths.empty())
        view.widths.assign(0x10000, -1);
    int& width = view.widths[c];
    if (width < 0) {
        const UINT first = c & ~0xFFu;
        HDC dc = GetDC(view.window);
        const HGDIOBJ old = view.font ? SelectObject(dc, view.font) : nullptr;
        INT block[256] = {};
        const bool measured = GetCharWidth32W(dc, first, first + 255, block) != 0;
        if (old)
            SelectObject(dc, old);
        ReleaseDC(view.window, dc);
        for (UINT k = 0; k < 256; ++k)
            view.widths[first + k] = measured ? std::max(0, static_cast<int>(block[k])) : view.averageWidth;
    }
    return width;
}

int visibleRows(const View& view)
{
    return std::max(1, static_cast<int>((view.format.bottom - view.format.top) / view.lineHeight));
}

std::size_t lastTop(const View& view)
{
    const auto shown = static_cast<std::size_t>(visibleRows(view));
    return view.text.rowCount() > shown ? view.text.rowCount() - shown : 0;
}

// The format rectangle: the client area less the frame the edit control
// draws for WS_BORDER (a pixel and a blank one, each side) and the margins
// it takes from the font.
void placeFormat(View& view)
{
    RECT client{};
    GetClientRect(view.window, &client);
    view.format = client;
    if (view.framed) {
        const int across = GetSystemMetrics(SM_CXBORDER) + 1;
        const int down = GetSystemMetrics(SM_CYBORDER) + 1;
        view.format.left += across;
        view.format.right -= across;
        if (client.bottom - client.top >= view.lineHeight + 2 * down) {
            view.format.top += down;
            view.format.bottom -= down;
        }
    }
    view.format.left += view.leftMargin;
    view.format.right -= view.rightMargin;
    if (view.format.right < view.format.left)
        view.format.right = view.format.left;
}

void rewrap(View& view)
{
    const std::size_t topOffset = view.text.rowSpan(view.top).first;
    const bool atEnd = view.top >= lastTop(view);
    view.text.setWrap(std::max(1, static_cast<int>(view.format.right - view.format.left)),
                      [&view](char16_t c) { return advance(view, c); });
    view.top = atEnd ? lastTop(view) : std::min(view.text.rowOf(topOffset), lastTop(view));
}

// --- Places -----------------------------------------------------------------

// Where offset shows in the client area (the top left of its row's cell).
POINT pointOf(View& view, std::size_t offset)
{
    const std::size_t row = view.text.rowOf(offset);
    const auto span = view.text.rowSpan(row);
    int x = view.format.left;
    const std::u16string_view text = view.text.text();
    for (std::size_t i = span.first; i < std::min(offset, span.second); ++i)
        x += advance(view, text[i]);
    const long long rows = static_cast<long long>(row) - static_cast<long long>(view.top);
    const long long y = view.format.top + rows * view.lineHeight;
    return {x, static_cast<LONG>(std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2))};
}

// The offset nearest to a point of the client area.
std::size_t offsetAt(View& view, POINT point)
{
    long long row = static_cast<long long>(view.top);
    const int dy = point.y - view.format.top;
    row += dy >= 0 ? dy / view.lineHeight : (dy - view.lineHeight + 1) / view.lineHeight;
    row = std::clamp<long long>(row, 0, static_cast<long long>(view.text.rowCount()) - 1);
    const auto span = view.text.rowSpan(static_cast<std::size_t>(row));
    const std::u16string_view text = view.text.text();
    int x = view.format.left;
    for (std::size_t i = span.first; i < span.second; ++i) {
        const int width = advance(view, text[i]);
        if (point.x < x + width / 2)
            return i;
        x += width;
    }
    return span.second;
}

// --- Painting ---------------------------------------------------------------

void moveCaret(View& view)
{
    if (!view.caretShown)
        return;
    const POINT at = pointOf(view, view.selection.caret);
    SetCaretPos(at.x, at.y);
}

void showCaret(View& view, bool show)
{
    if (show && !view.caretShown) {
        CreateCaret(view.window, nullptr, 1, view.lineHeight);
        view.caretShown = true;
        moveCaret(view);
        ShowCaret(view.window);
    } else if (!show && view.caretShown) {
        DestroyCaret();
        view.caretShown = false;
    }
}

// The client rectangle of rows [from, to) counted from the top row, within
// the format rectangle's height (the margins stay blank).
RECT rowsRect(const View& view, long long from, long long to)
{
    RECT client{};
    GetClientRect(view.window, &client);
    const int inset = view.framed ? 1 : 0;
    RECT area{client.left + inset, view.format.top + static_cast<LONG>(std::max(0LL, from) * view.lineHeight),
              client.right, view.format.top + static_cast<LONG>(std::min(to, 1LL << 20) * view.lineHeight)};
    area.bottom = std::min(area.bottom, view.format.top + visibleRows(view) * view.lineHeight);
    return area;
}

void invalidateRows(View& view, long long from, long long to)
{
    if (to <= from)
        return;
    const RECT area = rowsRect(view, from, to);
    if (area.bottom > area.top)
        InvalidateRect(view.window, &area, FALSE);
}

bool sameThumb(const SCROLLBARINFO& a, const SCROLLBARINFO& b)
{
    return a.xyThumbTop == b.xyThumbTop && a.xyThumbBottom == b.xyThumbBottom &&
           EqualRect(&a.rcScrollBar, &b.rcScrollBar) &&
           std::equal(std::begin(a.rgstate), std::end(a.rgstate), b.rgstate);
}

// The bar takes the new range at once but is painted with the rest, when
// the thread is idle, and only when its thumb moved: in a long log an
// append moves it by less than a pixel. Only the bar is invalidated: the
// whole window would repaint every row in view as well, at each append to
// a short log, whose thumb moves every time.
void updateScrollBar(View& view)
{
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    const std::size_t rows = view.text.rowCount();
    bar.nMin = 0;
    bar.nMax = static_cast<int>(std::min<std::size_t>(rows - 1, INT_MAX - 1));
    bar.nPage = static_cast<UINT>(visibleRows(view));
    bar.nPos = static_cast<int>(std::min<std::size_t>(view.top, INT_MAX - 1));
    SCROLLBARINFO before{};
    before.cbSize = sizeof before;
    SCROLLBARINFO after = before;
    const bool known = GetScrollBarInfo(view.window, OBJID_VSCROLL, &before) != 0;
    SetScrollInfo(view.window, SB_VERT, &bar, FALSE);
    const bool read = known && GetScrollBarInfo(view.window, OBJID_VSCROLL, &after) != 0;
    if (read && sameThumb(before, after))
        return;
    // RedrawWindow takes client coordinates; the bar lies in the frame,
    // beside the client area. Unread, the whole window is repainted.
    RECT area = after.rcScrollBar;
    MapWindowPoints(nullptr, view.window, reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(view.window, read ? &area : nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// Puts row at the top of the view: the pixels still in view move, and only
// the rows that come into view are painted. When the view jumps, or part of
// it waits to be painted anyway (moved pixels would carry the old picture
// along), every row is painted.
void moveTop(View& view, std::size_t row)
{
    if (row == view.top)
        return;
    const long long shift = static_cast<long long>(row) - static_cast<long long>(view.top);
    view.top = row;
    const int shown = visibleRows(view);
    RECT update{};
    if (std::llabs(shift) < shown && !GetUpdateRect(view.window, &update, FALSE)) {
        const RECT area = rowsRect(view, 0, shown);
        ScrollWindowEx(view.window, 0, static_cast<int>(-shift * view.lineHeight), &area, &area, nullptr, nullptr,
                       SW_INVALIDATE);
    } else {
        invalidateRows(view, 0, shown + 1);
    }
}

void scrollTo(View& view, std::size_t row)
{
    row = std::min(row, lastTop(view));
    if (row == view.top)
        return;
    moveTop(view, row);
    updateScrollBar(view);
    moveCaret(view);
}

void scrollToOffset(View& view, std::size_t offset)
{
    const std::size_t row = view.text.rowOf(offset);
    const auto shown = static_cast<std::size_t>(visibleRows(view));
    if (row < view.top)
        scrollTo(view, row);
    else if (row >= view.top + shown)
        scrollTo(view, row + 1 - shown);
}

void drawRun(View& view, HDC dc, int& x, int y, std::size_t from, std::size_t to)
{
    std::wstring shown(win32::asWide(view.text.text().substr(from, to - from)));
    std::vector<INT> steps(shown.size());
    int width = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        steps[i] = advance(view, shown[i]);
        width += steps[i];
        if (shown[i] == L'\t')
            shown[i] = L' ';
    }
    if (!shown.empty())
        ExtTextOutW(dc, x, y, 0, nullptr, shown.data(), static_cast<UINT>(shown.size()), steps.data());
    x += width;
}

void paint(View& view)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(view.window, &ps);
    if (dc == nullptr)
        return;
    // The colours the parent gives a read-only edit box.
    HWND parent = GetParent(view.window);
    auto background =
        reinterpret_cast<HBRUSH>(parent ? SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(view.window))
                                        : 0);
    if (background == nullptr) {
        background = GetSysColorBrush(COLOR_WINDOW);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    const COLORREF ink = GetTextColor(dc);
    FillRect(dc, &ps.rcPaint, background);

    RECT client{};
    GetClientRect(view.window, &client);
    const HGDIOBJ oldFont = view.font ? SelectObject(dc, view.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    const HRGN clip = CreateRectRgn(client.left + (view.framed ? 1 : 0), view.format.top, client.right,
                                    view.format.top + visibleRows(view) * view.lineHeight);
    SelectClipRgn(dc, clip);
    const std::size_t from = view.selection.from();
    const std::size_t to = view.selection.to();
    const bool selecting = view.focused && from < to;
    const int shown = visibleRows(view);
    for (int k = 0; k < shown && view.top + static_cast<std::size_t>(k) < view.text.rowCount(); ++k) {
        const int y = view.format.top + k * view.lineHeight;
        if (y + view.lineHeight <= ps.rcPaint.top || y >= ps.rcPaint.bottom)
            continue;
        const auto span = view.text.rowSpan(view.top + static_cast<std::size_t>(k));
        int x = view.format.left;
        if (!selecting || to <= span.first || from >= span.second) {
            SetTextColor(dc, ink);
            drawRun(view, dc, x, y, span.first, span.second);
            continue;
        }
        const std::size_t on = std::max(from, span.first);
        const std::size_t off = std::min(to, span.second);
        SetTextColor(dc, ink);
        drawRun(view, dc, x, y, span.first, on);
        int right = x;
        for (std::size_t i = on; i < off; ++i)
            right += advance(view, view.text.text()[i]);
        const RECT marked{x, y, right, y + view.lineHeight};
        FillRect(dc, &marked, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        drawRun(view, dc, x, y, on, off);
        SetTextColor(dc, ink);
        drawRun(view, dc, x, y, off, span.second);
    }
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    if (view.framed) {
        // Its right side lies under the scroll bar, as the edit control's does.
        const HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
        const HGDIOBJ oldPen = SelectObject(dc, pen);
        const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, client.left, client.top, client.right + 1, client.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(view.window, &ps);
}

// --- Changes ----------------------------------------------------------------

// After the text changed from line on: the rows from there are painted
// anew, and when the view moves to show a row (none: npos), the pixels
// still in view move with it.
void changedFrom(View& view, std::size_t line, std::size_t showRow)
{
    const long long firstChanged = static_cast<long long>(view.text.firstRow(line));
    const int shown = visibleRows(view);
    std::size_t target = std::min(view.top, lastTop(view));
    if (showRow != std::string::npos) {
        if (showRow < target)
            target = showRow;
        else if (showRow >= target + static_cast<std::size_t>(shown))
            target = showRow + 1 - static_cast<std::size_t>(shown);
    }
    moveTop(view, target);
    invalidateRows(view, firstChanged - static_cast<long long>(view.top), shown + 1);
    updateScrollBar(view);
    moveCaret(view);
}

void append(View& view, std::u16string_view added)
{
    const std::size_t line = view.text.replace(view.text.size(), view.text.size(), added);
    changedFrom(view, line, view.text.rowCount() - 1);
}

void replaceSelection(View& view, std::u16string_view insert)
{
    const std::size_t from = view.selection.from();
    const std::size_t line = view.text.replace(from, view.selection.to(), insert);
    view.selection.place(view.text, from + insert.size());
    changedFrom(view, line, view.text.rowOf(view.selection.caret));
}

void setText(View& view, std::u16string_view text)
{
    view.text.assign(text);
    view.selection.place(view.text, 0);
    view.top = 0;
    InvalidateRect(view.window, nullptr, FALSE);
    updateScrollBar(view);
    moveCaret(view);
}

// Every change of the selection comes here, so that it shows at once: the
// rows whose marking changed are painted anew (while the view has the
// focus; without it nothing is marked).
void select(View& view, logtext::Selection next)
{
    next.clamp(view.text);
    // Copies: the old ends must not follow the new ones.
    const std::size_t oldFrom = view.selection.from();
    const std::size_t oldTo = view.selection.to();
    view.selection = next;
    const std::size_t from = next.from();
    const std::size_t to = next.to();
    if (view.focused && (oldFrom != from || oldTo != to) && (oldFrom < oldTo || from < to)) {
        // Only the rows whose marking changed.
        const auto rowsOf = [&view](std::size_t a, std::size_t b) {
            return std::pair{view.text.rowOf(a), view.text.rowOf(b)};
        };
        const auto top = static_cast<long long>(view.top);
        for (const auto& [a, b] : {rowsOf(std::min(oldFrom, from), std::max(oldFrom, from)),
                                   rowsOf(std::min(oldTo, to), std::max(oldTo, to))})
            invalidateRows(view, static_cast<long long>(a) - top, static_cast<long long>(b) - top + 1);
    }
    moveCaret(view);
}

void select(View& view, std::size_t anchor, std::size_t caret)
{
    select(view, logtext::Selection{anchor, caret});
}

// --- Clipboard and menu -----------------------------------------------------

void copy(View& view)
{
    const std::u16string_view chosen = view.selection.selected(view.text);
    if (chosen.empty() || !OpenClipboard(view.window))
        return;
    EmptyClipboard();
    const std::size_t count = chosen.size();
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (count + 1) * sizeof(wchar_t))) {
        if (auto* copied = static_cast<wchar_t*>(GlobalLock(memory))) {
            std::memcpy(copied, chosen.data(), count * sizeof(wchar_t));
            copied[count] = L'\0';
            GlobalUnlock(memory);
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr)
                GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void selectAll(View& view)
{
    logtext::Selection all;
    all.selectAll(view.text);
    select(view, all);
}

void showMenu(View& view, POINT at)
{
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr)
        return;
    AppendMenuW(menu, MF_STRING | (view.selection.empty() ? MF_GRAYED : 0u), CopyCommand, L"复制");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | (view.text.size() > 0 ? 0u : MF_GRAYED), SelectAllCommand, L"全选");
    if (at.x == -1 && at.y == -1) { // from the keyboard: at the caret
        at = pointOf(view, view.selection.caret);
        at.y += view.lineHeight;
        ClientToScreen(view.window, &at);
    }
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, view.window, nullptr));
    DestroyMenu(menu);
    if (chosen == CopyCommand)
        copy(view);
    else if (chosen == SelectAllCommand)
        selectAll(view);
}

// --- Input ------------------------------------------------------------------

void onVScroll(View& view, int action)
{
    const auto shown = static_cast<std::size_t>(visibleRows(view));
    switch (action) {
    case SB_LINEUP: scrollTo(view, view.top > 0 ? view.top - 1 : 0); break;
    case SB_LINEDOWN: scrollTo(view, view.top + 1); break;
    case SB_PAGEUP: scrollTo(view, view.top > shown ? view.top - shown : 0); break;
    case SB_PAGEDOWN: scrollTo(view, view.top + shown); break;
    case SB_TOP: scrollTo(view, 0); break;
    case SB_BOTTOM: scrollTo(view, lastTop(view)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message carries 16 bits of the place; the bar has all 32.
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(view.window, SB_VERT, &bar))
            scrollTo(view, static_cast<std::size_t>(std::max(0, bar.nTrackPos)));
        break;
    }
    default: break;
    }
}

// A drag moves the selection's end to the pointer; past the top or the
// bottom it scrolls a row that way, and again while the pointer stays out.
void dragTo(View& view, POINT point)
{
    const bool above = point.y < view.format.top;
    const bool below = point.y >= view.format.top + visibleRows(view) * view.lineHeight;
    if (above && view.top > 0)
        scrollTo(view, view.top - 1);
    else if (below)
        scrollTo(view, view.top + 1);
    if (above || below)
        SetTimer(view.window, DragTimer, 100, nullptr);
    else
        KillTimer(view.window, DragTimer);
    logtext::Selection next = view.selection;
    next.extend(view.text, offsetAt(view, point));
    select(view, next);
}

// Keys move the view as the scroll bar's parts do.
void onKey(View& view, WPARAM key)
{
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_PRIOR: onVScroll(view, SB_PAGEUP); break;
    case VK_NEXT: onVScroll(view, SB_PAGEDOWN); break;
    case VK_UP: onVScroll(view, SB_LINEUP); break;
    case VK_DOWN: onVScroll(view, SB_LINEDOWN); break;
    case VK_HOME:
    case VK_END:
        if (control)
            onVScroll(view, key == VK_HOME ? SB_TOP : SB_BOTTOM);
        break;
    case 'A':
        if (control)
            selectAll(view);
        break;
    case 'C':
    case VK_INSERT:
        if (control)
            copy(view);
        break;
    default: break;
    }
}

void onWheel(View& view, int delta)
{
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    if (lines == WHEEL_PAGESCROLL)
        lines = static_cast<UINT>(visibleRows(view));
    view.wheelRest += delta;
    const long long rows = static_cast<long long>(view.wheelRest) * static_cast<long long>(lines) / WHEEL_DELTA;
    if (rows == 0)
        return;
    view.wheelRest -= static_cast<int>(rows * WHEEL_DELTA / static_cast<long long>(lines));
    const long long target = static_cast<long long>(view.top) - rows;
    scrollTo(view, static_cast<std::size_t>(std::max(0LL, target)));
}

// The margins an edit control of this size leaves with this font (it takes
// them from the typeface, in a way of its own): asked of one made for it.
std::pair<int, int> editMargins(HWND window, HFONT font)
{
    RECT client{};
    GetClientRect(window, &client);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_MULTILINE, 0, 0, std::max(80L, client.right),
                                std::max(40L, client.bottom), window, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (edit == nullptr)
        return {1, 1};
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const auto margins = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
    DestroyWindow(edit);
    return {LOWORD(margins), HIWORD(margins)};
}

void onFont(View& view, HFONT font)
{
    view.font = font;
    view.widths.clear();
    HDC dc = GetDC(view.window);
    const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc, &metrics)) {
        view.lineHeight = std::max(1, static_cast<int>(metrics.tmHeight)); // as the edit control spaces its lines
        view.averageWidth = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(view.window, dc);
    std::tie(view.leftMargin, view.rightMargin) = editMargins(view.window, font);
    placeFormat(view);
    rewrap(view);
    updateScrollBar(view);
    // A new font (a new DPI, say) makes rows of another height: the caret
    // takes it too.
    if (view.caretShown) {
        showCaret(view, false);
        showCaret(view, true);
    }
}

// --- Screen readers -----------------------------------------------------------

// What a screen reader gets: the system's own account of an edit box,
// which reads the text, the selection and the lines with the edit
// messages this view answers. Its library is loaded when first asked for,
// so the program imports only what every Windows has.
LRESULT editAccessible(HWND window, WPARAM flags)
{
    using CreateProxy = HRESULT(WINAPI*)(HWND, LPCWSTR, LONG, REFIID, void**);
    using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    static const HMODULE library = LoadLibraryW(L"oleacc.dll");
    if (library == nullptr)
        return 0;
    const auto function = [](const char* name) { return reinterpret_cast<void (*)()>(GetProcAddress(library, name)); };
    const auto create = reinterpret_cast<CreateProxy>(function("CreateStdAccessibleProxyW"));
    const auto result = reinterpret_cast<FromObject>(function("LresultFromObject"));
    IAccessible* account = nullptr;
    if (create == nullptr || result == nullptr ||
        FAILED(create(window, L"Edit", OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&account))))
        return 0;
    const LRESULT answer = result(__uuidof(IAccessible), flags, account);
    account->Release();
    return answer;
}

// --- The edit-box protocol -----------------------------------------------------

// The row an EM_ message names: -1 for the caret's.
std::size_t rowFromParameter(View& view, WPARAM wParam)
{
    const auto asked = static_cast<std::ptrdiff_t>(static_cast<int>(wParam));
    return asked < 0 ? view.text.rowOf(view.selection.caret) : static_cast<std::size_t>(asked);
}

LRESULT clampResult(std::size_t value)
{
    return static_cast<LRESULT>(std::min<std::size_t>(value, INT_MAX));
}

// The messages through which tools, screen readers and the program itself
// read and set a read-only multi-line edit box: its text, selection, lines,
// places and scrolling. The answer, or nothing for any other message.
std::optional<LRESULT> editMessage(View& view, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETTEXTLENGTH: return clampResult(view.text.size());
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        if (buffer == nullptr || wParam == 0)
            return 0;
        const std::size_t count = std::min<std::size_t>(view.text.size(), static_cast<std::size_t>(wParam) - 1);
        std::memcpy(buffer, view.text.text().data(), count * sizeof(wchar_t));
        buffer[count] = L'\0';
        return clampResult(count);
    }
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<const wchar_t*>(lParam);
        setText(view, win32::asUtf16(text ? std::wstring_view(text) : std::wstring_view()));
        return TRUE;
    }
    case win32::LogViewAppend:
        if (lParam != 0)
            append(view, win32::asUtf16(reinterpret_cast<const wchar_t*>(lParam)));
        return 0;
    case EM_REPLACESEL:
        if (lParam != 0)
            replaceSelection(view, win32::asUtf16(reinterpret_cast<const wchar_t*>(lParam)));
        return 0;
    case EM_SETSEL: {
        const auto [anchor, caret] = logtext::clampSelection(static_cast<std::ptrdiff_t>(static_cast<int>(wParam)),
                                                             static_cast<std::ptrdiff_t>(static_cast<int>(lParam)),
                                                             view.text.size(), view.selection.caret);
        select(view, anchor, caret);
        return 0;
    }
    case EM_GETSEL: {
        const std::size_t from = view.selection.from();
        const std::size_t to = view.selection.to();
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(std::min<std::size_t>(from, UINT_MAX));
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(std::min<std::size_t>(to, UINT_MAX));
        // Places past 16 bits do not fit the answer: the pointers have them.
        return to > 0xFFFF ? -1 : MAKELRESULT(from, to);
    }
    case EM_SCROLLCARET: scrollToOffset(view, view.selection.caret); return TRUE;
    case EM_GETLINECOUNT: return clampResult(view.text.rowCount());
    case EM_GETFIRSTVISIBLELINE: return clampResult(view.top);
    case EM_LINEFROMCHAR:
        return clampResult(static_cast<int>(wParam) < 0 ? view.text.rowOf(view.selection.caret)
                                                        : view.text.rowOf(static_cast<std::size_t>(wParam)));
    case EM_LINEINDEX: {
        const std::size_t row = rowFromParameter(view, wParam);
        return row < view.text.rowCount() ? clampResult(view.text.rowSpan(row).first) : -1;
    }
    case EM_LINELENGTH: {
        if (static_cast<int>(wParam) < 0)
            return 0;
        const auto span = view.text.rowSpan(view.text.rowOf(static_cast<std::size_t>(wParam)));
        return clampResult(span.second - span.first);
    }
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        const auto row = static_cast<std::size_t>(wParam);
        if (buffer == nullptr || row >= view.text.rowCount())
            return 0;
        const auto span = view.text.rowSpan(row);
        // The first WORD of the buffer says its size, in characters.
        const std::size_t room = *reinterpret_cast<const WORD*>(buffer);
        const std::size_t count = std::min(room, span.second - span.first);
        std::memcpy(buffer, view.text.text().data() + span.first, count * sizeof(wchar_t));
        return clampResult(count);
    }
    case EM_POSFROMCHAR: {
        if (wParam > view.text.size())
            return -1;
        const POINT at = pointOf(view, static_cast<std::size_t>(wParam));
        return MAKELRESULT(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    }
    case EM_CHARFROMPOS: {
        const std::size_t at = offsetAt(view, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return MAKELRESULT(static_cast<WORD>(at), static_cast<WORD>(view.text.rowOf(at)));
    }
    case EM_LINESCROLL: {
        const long long target = static_cast<long long>(view.top) + static_cast<int>(lParam);
        scrollTo(view, static_cast<std::size_t>(std::max(0LL, target)));
        return TRUE;
    }
    case EM_SCROLL: onVScroll(view, static_cast<int>(wParam)); return TRUE;
    case EM_GETRECT:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = view.format;
        return 0;
    case EM_SETREADONLY: {
        // The box takes no typing either way; the style tells tools which.
        const LONG style = GetWindowLongW(view.window, GWL_STYLE);
        SetWindowLongW(view.window, GWL_STYLE, wParam ? style | ES_READONLY : style & ~ES_READONLY);
        return TRUE;
    }
    case EM_SETLIMITTEXT:
    case EM_SETMODIFY:
    case EM_EMPTYUNDOBUFFER: return 0;
    case EM_GETLIMITTEXT: return INT_MAX;
    case EM_GETMODIFY:
    case EM_CANUNDO:
    case EM_UNDO: return FALSE;
    case WM_COPY: copy(view); return 0;
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR: return 0; // read-only
    case WM_GETDLGCODE:
        // As an edit box: arrows and characters, and tabbing in selects all.
        // Not Tab itself, so the parent moves the focus on.
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    default: return std::nullopt;
    }
}

// --- Messages -------------------------------------------------------------------

POINT mousePoint(LPARAM lParam)
{
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

void onPress(View& view, WPARAM keys, POINT point)
{
    SetFocus(view.window);
    const std::size_t at = offsetAt(view, point);
    // Message times are milliseconds that wrap; a wrapped one is no third click.
    const auto time = static_cast<std::uint32_t>(GetMessageTime());
    if (view.clicks.thirdClick(time, point.x, point.y, GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK) / 2,
                               GetSystemMetrics(SM_CYDOUBLECLK) / 2)) {
        // The whole line, as it was written (not the row it wraps to).
        logtext::Selection line;
        line.selectLine(view.text, at);
        select(view, line);
        return;
    }
    logtext::Selection next = view.selection;
    if (keys & MK_SHIFT)
        next.extend(view.text, at);
    else
        next.place(view.text, at);
    select(view, next);
    view.dragging = true;
    SetCapture(view.window);
}

void onDoubleClick(View& view, POINT point)
{
    SetFocus(view.window);
    view.clicks.doubleClicked(static_cast<std::uint32_t>(GetMessageTime()), point.x, point.y);
    logtext::Selection word;
    word.selectWord(view.text, offsetAt(view, point));
    select(view, word);
}

void endDrag(View& view)
{
    view.dragging = false;
    KillTimer(view.window, DragTimer);
}

LRESULT handle(View& view, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const std::optional<LRESULT> answer = editMessage(view, message, wParam, lParam))
        return *answer;
    HWND window = view.window;
    switch (message) {
    case WM_PAINT: paint(view); return 0;
    case WM_ERASEBKGND: return 1; // the paint fills what it paints
    case WM_SIZE: {
        RECT oldFormat = view.format;
        placeFormat(view);
        if (oldFormat.right - oldFormat.left != view.format.right - view.format.left)
            rewrap(view);
        view.top = std::min(view.top, lastTop(view));
        updateScrollBar(view);
        InvalidateRect(window, nullptr, FALSE);
        moveCaret(view);
        return 0;
    }
    case WM_SETFONT:
        onFont(view, reinterpret_cast<HFONT>(wParam));
        if (LOWORD(lParam))
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(view.font);
    case WM_SETFOCUS:
        view.focused = true;
        showCaret(view, true);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        view.focused = false;
        showCaret(view, false);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN: onKey(view, wParam); return 0;
    case WM_CHAR: return 0; // nothing to type into
    case WM_VSCROLL: onVScroll(view, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL: onWheel(view, GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_LBUTTONDOWN: onPress(view, wParam, mousePoint(lParam)); return 0;
    case WM_LBUTTONDBLCLK: onDoubleClick(view, mousePoint(lParam)); return 0;
    case WM_MOUSEMOVE:
        if (view.dragging && (wParam & MK_LBUTTON))
            dragTo(view, mousePoint(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == DragTimer && view.dragging) {
            POINT point{};
            GetCursorPos(&point);
            ScreenToClient(window, &point);
            dragTo(view, point);
        }
        return 0;
    case WM_LBUTTONUP:
        if (view.dragging) {
            endDrag(view);
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED: endDrag(view); return 0;
    case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == OBJID_CLIENT)
            if (const LRESULT answer = editAccessible(window, wParam))
                return answer;
        break;
    case WM_CONTEXTMENU: showMenu(view, mousePoint(lParam)); return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK logViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    View* view = viewOf(window);
    if (message == WM_NCCREATE) {
        auto made = std::make_unique<View>();
        made->window = window;
        // The frame is drawn inside, so the window has none of its own.
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        made->framed = (style & WS_BORDER) != 0;
        if (made->framed)
            SetWindowLongW(window, GWL_STYLE, style & ~WS_BORDER);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made.release()));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_CREATE && view) {
        onFont(*view, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
        view->font = nullptr; // the system font until told otherwise
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName))
            setText(*view, win32::asUtf16(create->lpszName));
        return 0;
    }
    if (message == WM_NCDESTROY) {
        delete view;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (view == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return handle(*view, message, wParam, lParam);
}

} // namespace

namespace win32 {

bool registerLogViewClass()
{
    WNDCLASSEXW log{};
    log.cbSize = sizeof log;
    log.style = CS_DBLCLKS;
    log.lpfnWndProc = logViewProc;
    log.hInstance = GetModuleHandleW(nullptr);
    log.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    log.lpszClassName = LogViewClass;
    return RegisterClassExW(&log) != 0;
}

} // namespace win32
