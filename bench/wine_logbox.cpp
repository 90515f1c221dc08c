// The log box's candidates under Wine, each alone in a window of the
// program's size: the EDIT control as the program drives it now, EDIT
// driven other ways, and RichEdit (Msftedit's 5.0 and riched20's 2.0) in
// plain-text mode. For one candidate per run (bench/wine_logbox.sh runs each
// in a process of its own, so that memory figures do not mix):
//   wine_logbox.exe CANDIDATE [LINES [appends]]
// prints
//   RESULT <candidate> <append ms, empty> <append ms, LINES lines> <growth/bytes> <context>
// An append is its messages plus the paint they cause, up to UpdateWindow's
// return; each figure is the median of a few dozen appends. The growth is
// the process's resident memory after the box holds LINES lines, less before,
// over the bytes of the same lines in code page 936 (what the program keeps).
// The long log is set with one WM_SETTEXT, or with "appends" by the
// candidate's own append, a thousand lines at a time.
#include <windows.h>

#include <psapi.h>
#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace {

// The log box as the control table has it: 512 x 680 at 475,8 in a window
// of 1000 x 730, SimSun of 16 pixels, Chinese character set.
constexpr int BoxLeft = 475, BoxTop = 8, BoxWidth = 512, BoxHeight = 680;
constexpr DWORD EditStyles =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_LEFT | ES_READONLY;
constexpr int Samples = 40;
constexpr int WholeTextSamples = 6; // each sets the whole log: seconds apiece when it is long

enum class Kind { Edit, Rich };
enum class Scroll { IfOutOfView, Caret, Bottom };

struct Candidate {
    const char* name;
    Kind kind;
    const wchar_t* className;
    const wchar_t* library; // loaded first; nullptr: none
    DWORD extraStyle;
    bool redrawOff;   // WM_SETREDRAW off around the insert, then one invalidate
    bool wholeText;   // WM_SETTEXT of the whole log (the caller keeps a copy)
    bool ownBuffer;   // EM_SETHANDLE with a buffer big enough for the whole fill
    int linesPerCall; // lines gathered into one insert
    Scroll scroll;
    const char* what;
};

const Candidate candidates[] = {
    {"edit-now", Kind::Edit, L"EDIT", nullptr, 0, false, false, false, 1, Scroll::IfOutOfView,
     "EDIT as the program drives it: EM_SETSEL end, EM_REPLACESEL, EM_SCROLLCARET when the end is out of view"},
    {"edit-noredraw", Kind::Edit, L"EDIT", nullptr, 0, true, false, false, 1, Scroll::IfOutOfView,
     "EDIT, WM_SETREDRAW off around the insert and scroll, then one InvalidateRect"},
    {"edit-nowrap", Kind::Edit, L"EDIT", nullptr, ES_AUTOHSCROLL, false, false, false, 1, Scroll::IfOutOfView,
     "EDIT with ES_AUTOHSCROLL (no word wrap)"},
    {"edit-nowrap-noredraw", Kind::Edit, L"EDIT", nullptr, ES_AUTOHSCROLL, true, false, false, 1, Scroll::IfOutOfView,
     "EDIT, no word wrap and redraw off around the insert"},
    {"edit-ownbuffer", Kind::Edit, L"EDIT", nullptr, 0, false, false, true, 1, Scroll::IfOutOfView,
     "EDIT whose text buffer is handed over with EM_SETHANDLE, sized for the whole log up front"},
    {"edit-batch10", Kind::Edit, L"EDIT", nullptr, 0, false, false, false, 10, Scroll::IfOutOfView,
     "EDIT, ten lines gathered into one EM_REPLACESEL (figures per insert of ten lines)"},
    {"edit-settext", Kind::Edit, L"EDIT", nullptr, 0, false, true, false, 1, Scroll::Caret,
     "EDIT, WM_SETTEXT of the whole log after each line, then EM_SETSEL end and EM_SCROLLCARET"},
    {"rich50", Kind::Rich, MSFTEDIT_CLASS, L"msftedit.dll", 0, false, false, false, 1, Scroll::Caret,
     "RichEdit 5.0 (msftedit.dll) plain text: EM_EXSETSEL end, EM_REPLACESEL, EM_SCROLLCARET"},
    {"rich50-bottom", Kind::Rich, MSFTEDIT_CLASS, L"msftedit.dll", 0, false, false, false, 1, Scroll::Bottom,
     "RichEdit 5.0 plain text: EM_EXSETSEL end, EM_REPLACESEL, WM_VSCROLL SB_BOTTOM"},
    {"rich20", Kind::Rich, L"RichEdit20W", L"riched20.dll", 0, false, false, false, 1, Scroll::Caret,
     "RichEdit 2.0 (riched20.dll) plain text: EM_EXSETSEL end, EM_REPLACESEL, EM_SCROLLCARET"},
    {"rich20-bottom", Kind::Rich, L"RichEdit20W", L"riched20.dll", 0, false, false, false, 1, Scroll::Bottom,
     "RichEdit 2.0 plain text: EM_EXSETSEL end, EM_REPLACESEL, WM_VSCROLL SB_BOTTOM"},
};

double nowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

SIZE_T residentBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.WorkingSetSize : 0;
}

// Log lines as a long run writes them: a draw line, now and then a prize.
class LogLines {
public:
    std::wstring next()
    {
        std::vector<int> pool(33);
        for (int i = 0; i < 33; ++i)
            pool[static_cast<std::size_t>(i)] = i + 1;
        std::shuffle(pool.begin(), pool.end(), random);
        std::sort(pool.begin(), pool.begin() + 6);
        wchar_t head[96];
        std::swprintf(head, 96, L"第%d期:%02d  %02d  %02d  %02d  %02d  %02d + %02d", ++number, pool[0], pool[1],
                      pool[2], pool[3], pool[4], pool[5], static_cast<int>(random() % 16 + 1));
        std::wstring line = std::wstring(head) + L"  \r\n";
        if (number % 16 == 0)
            line += std::wstring(head) + L"  第1组,六等桨0+1\r\n";
        return line;
    }

private:
    std::mt19937 random{12345};
    int number = 0;
};

std::size_t cp936Bytes(const std::wstring& text)
{
    const int n = WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

LRESULT send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageW(window, message, wParam, lParam);
}

bool lastLineInView(HWND box)
{
    TEXTMETRICW metrics{};
    HDC dc = GetDC(box);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(send(box, WM_GETFONT)));
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    if (metrics.tmHeight <= 0)
        return false;
    RECT format{};
    send(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const LRESULT shown = (format.bottom - format.top) / metrics.tmHeight;
    const LRESULT last = send(box, EM_GETLINECOUNT) - 1;
    const LRESULT first = send(box, EM_GETFIRSTVISIBLELINE);
    return first <= last && last < first + shown;
}

class Box {
public:
    Box(const Candidate& how, HWND parent, HFONT font) : how(how)
    {
        box = CreateWindowExW(0, how.className, L"", EditStyles | how.extraStyle, BoxLeft, BoxTop, BoxWidth, BoxHeight,
                              parent, reinterpret_cast<HMENU>(1), GetModuleHandleW(nullptr), nullptr);
        if (box == nullptr)
            return;
        if (how.kind == Kind::Rich) {
            send(box, EM_SETTEXTMODE, TM_PLAINTEXT | TM_SINGLELEVELUNDO | TM_SINGLECODEPAGE);
            send(box, EM_EXLIMITTEXT, 0, 0x7FFFFFFF); // its own default is 32,767 characters
            send(box, EM_SETUNDOLIMIT, 0);
        } else {
            send(box, EM_SETLIMITTEXT, 0); // as the program does: no limit
        }
        send(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    HWND window() const { return box; }

    // Replaces the whole text (the fill before the long-log figures).
    void setAll(const std::wstring& text)
    {
        log = text;
        if (how.ownBuffer) {
            // Room for the text and as much again, so that no later insert
            // grows the buffer.
            const SIZE_T room = (text.size() * 2 + 65536) * sizeof(wchar_t);
            HLOCAL memory = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, room);
            auto* buffer = static_cast<wchar_t*>(LocalLock(memory));
            std::wmemcpy(buffer, text.c_str(), text.size() + 1);
            LocalUnlock(memory);
            HLOCAL previous = reinterpret_cast<HLOCAL>(send(box, EM_GETHANDLE));
            send(box, EM_SETHANDLE, reinterpret_cast<WPARAM>(memory));
            if (previous)
                LocalFree(previous);
        } else {
            SetWindowTextW(box, text.c_str());
        }
        scrollToEnd(true);
        UpdateWindow(box);
    }

    void append(const std::wstring& text)
    {
        if (how.redrawOff)
            send(box, WM_SETREDRAW, FALSE);
        if (how.wholeText) {
            log += text;
            SetWindowTextW(box, log.c_str());
        } else if (how.kind == Kind::Rich) {
            CHARRANGE end{-1, -1};
            send(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
            send(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        } else {
            const auto length = static_cast<WPARAM>(GetWindowTextLengthW(box));
            send(box, EM_SETSEL, length, static_cast<LPARAM>(length));
            send(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        }
        scrollToEnd(how.wholeText);
        if (how.redrawOff) {
            send(box, WM_SETREDRAW, TRUE);
            InvalidateRect(box, nullptr, TRUE);
        }
        UpdateWindow(box);
    }

private:
    void scrollToEnd(bool caretToEnd)
    {
        if (caretToEnd && how.kind == Kind::Edit) {
            const auto length = static_cast<WPARAM>(GetWindowTextLengthW(box));
            send(box, EM_SETSEL, length, static_cast<LPARAM>(length));
        } else if (caretToEnd) {
            CHARRANGE end{-1, -1};
            send(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
        }
        switch (how.scroll) {
        case Scroll::IfOutOfView:
            if (!lastLineInView(box))
                send(box, EM_SCROLLCARET);
            break;
        case Scroll::Caret: send(box, EM_SCROLLCARET); break;
        case Scroll::Bottom: send(box, WM_VSCROLL, SB_BOTTOM); break;
        }
    }

    const Candidate& how;
    HWND box = nullptr;
    std::wstring log; // the caller's copy, kept only where the candidate needs one
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median time of some appends of the next lines, each gathered as
// the candidate gathers them, the window's messages handled between them.
double timeAppends(Box& box, LogLines& lines, int linesPerCall, int samples)
{
    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        std::wstring text;
        for (int k = 0; k < linesPerCall; ++k)
            text += lines.next();
        pump();
        const double start = nowMs();
        box.append(text);
        times.push_back(nowMs() - start);
    }
    pump();
    return median(times);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLOREDIT) {
        // As the program paints a read-only box: black on white.
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
        SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HFONT programFont()
{
    LOGFONTW look{};
    look.lfHeight = -16;
    look.lfWeight = FW_NORMAL;
    look.lfCharSet = GB2312_CHARSET;
    look.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynW(look.lfFaceName, L"SimSun", LF_FACESIZE);
    return CreateFontIndirectW(&look);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: wine_logbox.exe CANDIDATE [LINES]\ncandidates:");
        for (const auto& c : candidates)
            std::fprintf(stderr, " %s", c.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const Candidate* how = nullptr;
    for (const auto& c : candidates)
        if (std::string(argv[1]) == c.name)
            how = &c;
    if (how == nullptr) {
        std::fprintf(stderr, "unknown candidate %s\n", argv[1]);
        return 2;
    }
    const int lineCount = argc > 2 ? std::atoi(argv[2]) : 100000;
    const bool byAppends = argc > 3 && std::string(argv[3]) == "appends";

    if (how->library && LoadLibraryW(how->library) == nullptr) {
        std::printf("RESULT\t%s\tnot measured\t-\t-\t%ls does not load\n", how->name, how->library);
        return 0;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TavrelleLogBox";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"TavrelleLogBox", L"TavrelleLogBox", WS_OVERLAPPEDWINDOW, 0, 0, 1000, 730,
                                  nullptr, nullptr, instance, nullptr);
    Box box(*how, window, programFont());
    if (box.window() == nullptr) {
        std::printf("RESULT\t%s\tnot measured\t-\t-\tthe %ls control was not created\n", how->name, how->className);
        return 0;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    pump();

    LogLines lines;
    const int samples = how->wholeText ? WholeTextSamples : Samples;
    const double emptyMs = timeAppends(box, lines, how->linesPerCall, samples);

    // The long log: the lines so far and the rest up to lineCount, set at
    // once (an append at a time would take hours for the slow candidates).
    box.setAll(L"");
    pump();
    Sleep(200);
    pump();
    const SIZE_T before = residentBytes();
    LogLines fill;
    std::wstring text;
    text.reserve(static_cast<std::size_t>(lineCount) * 48);
    for (int i = 0; i < lineCount; ++i)
        text += fill.next();
    const std::size_t bytes = cp936Bytes(text);
    const double fillStart = nowMs();
    if (byAppends) {
        // The candidate's own append, a thousand lines at a time: what a
        // long run leaves in memory may differ from one WM_SETTEXT.
        const std::size_t chunk = text.size() / static_cast<std::size_t>(lineCount / 1000 > 0 ? lineCount / 1000 : 1);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = std::min(text.size(), at + chunk);
            while (end < text.size() && text[end - 1] != L'\n')
                ++end;
            box.append(text.substr(at, end - at));
            pump();
            at = end;
        }
    } else {
        box.setAll(text);
    }
    const double fillMs = nowMs() - fillStart;
    std::wstring().swap(text); // the box's copy is what counts
    pump();
    const double longMs = timeAppends(box, fill, how->linesPerCall, samples);
    Sleep(200);
    pump();
    const SIZE_T after = residentBytes();

    std::printf(
        "RESULT\t%s\t%.2f\t%.2f\t%.2f\t%s; %d lines, %zu bytes in code page 936, %s in %.0f ms; "
        "resident +%zu KiB\n",
        how->name, emptyMs, longMs, bytes ? static_cast<double>(after - before) / static_cast<double>(bytes) : 0.0,
        how->what, lineCount, bytes, byAppends ? "appended 1000 at a time" : "set at once", fillMs,
        (after - before) / 1024);
    std::fflush(stdout);
    DestroyWindow(window);
    return 0;
}
