// Painting without flicker: the one-line labels, which a draw rewrites
// several times a second, and the single-line edit boxes, which show the
// draw row. Each paints its whole picture into memory first and puts it on
// the screen in one copy, so the screen goes from one complete picture to
// the next and never shows a label erased but not yet written.
#include "platform/win32/win32_window.h"

namespace {

WNDPROC staticProc = nullptr; // the system's STATIC procedure
WNDPROC editProc = nullptr;   // the system's EDIT procedure

// A bitmap in memory the size of a control's client area, selected into a
// DC compatible with the screen; everything it makes is freed with it.
class Buffer {
public:
    Buffer(HDC screen, int width, int height)
        : dc_(CreateCompatibleDC(screen)), bitmap_(CreateCompatibleBitmap(screen, width, height)), width_(width),
          height_(height)
    {
        if (dc_ && bitmap_)
            old_ = SelectObject(dc_, bitmap_);
    }
    ~Buffer()
    {
        if (old_)
            SelectObject(dc_, old_);
        if (bitmap_)
            DeleteObject(bitmap_);
        if (dc_)
            DeleteDC(dc_);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    bool ready() const { return old_ != nullptr; }
    HDC dc() const { return dc_; }
    void copyTo(HDC screen) const { BitBlt(screen, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    int width_, height_;
    HGDIOBJ old_ = nullptr;
};

// The whole label: its background, then its caption on one line, left
// aligned and centred vertically, in the colours its parent gives it. A
// transparent label (its parent answers with the hollow brush) shows what
// lies beneath it, which in this window is its container's background.
void drawLabel(HWND label, HDC dc, const RECT& client)
{
    HWND parent = GetParent(label);
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
    if (brush == nullptr || brush == GetStockObject(NULL_BRUSH)) {
        brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(parent, GCLP_HBRBACKGROUND));
        if (brush == nullptr)
            brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    }
    FillRect(dc, &client, brush);
    SetBkMode(dc, TRANSPARENT);
    auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    const HGDIOBJ oldFont = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    const int length = GetWindowTextLengthW(label);
    std::wstring caption(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextW(label, caption.data(), length + 1)));
    RECT area = client;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

// Paints a control through a buffer: draw(dc, client) makes the whole
// picture, which then reaches the screen in one copy. Without a buffer
// (out of memory) it draws straight on the screen.
template <typename Draw>
void paintBuffered(HWND control, HDC target, const Draw& draw)
{
    RECT client{};
    GetClientRect(control, &client);
    Buffer buffer(target, client.right, client.bottom);
    if (!buffer.ready()) {
        draw(target, client);
        return;
    }
    draw(buffer.dc(), client);
    buffer.copyTo(target);
}

LRESULT CALLBACK labelSubclass(HWND label, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        // Kept, then painted whole at the next paint: the system's label
        // would paint its new text at once, straight over the old one.
        const LRESULT result = DefWindowProcW(label, message, wParam, lParam);
        InvalidateRect(label, nullptr, FALSE);
        return result;
    }
    case WM_ERASEBKGND: return 1; // the paint covers every pixel
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        PAINTSTRUCT paint{};
        HDC dc = message == WM_PAINT && wParam == 0 ? BeginPaint(label, &paint) : reinterpret_cast<HDC>(wParam);
        paintBuffered(label, dc, [label](HDC into, const RECT& client) { drawLabel(label, into, client); });
        if (message == WM_PAINT && wParam == 0)
            EndPaint(label, &paint);
        return 0;
    }
    default: break;
    }
    return CallWindowProcW(staticProc, label, message, wParam, lParam);
}

// The edit control paints its background, border and text into the DC it
// is given: handed a buffer, it makes the whole picture there.
LRESULT CALLBACK editSubclass(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1; // the paint covers every pixel
    if (message == WM_PAINT && wParam == 0) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(box, &paint);
        paintBuffered(box, dc, [box](HDC into, const RECT& client) {
            HBRUSH brush = reinterpret_cast<HBRUSH>(
                SendMessageW(GetParent(box),
                             (GetWindowLongW(box, GWL_STYLE) & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                             reinterpret_cast<WPARAM>(into), reinterpret_cast<LPARAM>(box)));
            FillRect(into, &client, brush ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            CallWindowProcW(editProc, box, WM_PAINT, reinterpret_cast<WPARAM>(into), 0);
        });
        EndPaint(box, &paint);
        return 0;
    }
    return CallWindowProcW(editProc, box, message, wParam, lParam);
}

template <typename Proc>
void subclass(HWND control, WNDPROC& original, Proc proc)
{
    const auto previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    if (original == nullptr)
        original = previous;
}

} // namespace

namespace win32 {

void paintWithoutFlicker(HWND control, const ControlSpec& entry)
{
    const bool oneLineLabel =
        (entry.kind == ControlKind::Label || entry.kind == ControlKind::TransparentLabel) && !entry.wraps;
    if (oneLineLabel)
        subclass(control, staticProc, labelSubclass);
    else if (entry.kind == ControlKind::EditBox && !isLogBox(entry) && !entry.multiLine)
        subclass(control, editProc, editSubclass);
}

} // namespace win32
