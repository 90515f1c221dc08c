// Process, threads, timing and the shell for the Windows build.
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_window.h"

#include <commctrl.h>
#include <mmsystem.h>
#include <objbase.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>

namespace {

// Sets up the Windows process from the UI thread: it records that thread, starts COM and the
// common controls, raises the timer resolution, and makes a message-only window through which
// other threads reach the UI thread. runOnUiThread sends that window a pointer to the caller's
// function and blocks until the UI thread has run it, while wakeUiThread posts a plain function
// pointer and does not wait. The shared flag dispatching is set once the window exists and cleared
// when the message loop ends, and it stops both calls once nothing would answer. waitDispatching
// pauses while still dispatching messages, so the window keeps responding during the pause.
constexpr const wchar_t* DispatchClass = L"TavrelleDispatch";
constexpr UINT RunWorkMessage = WM_APP + 1;
constexpr UINT WakeMessage = WM_APP + 2;

DWORD uiThread = 0;
HWND dispatchWindow = nullptr;
std::atomic<bool> dispatching{false};

LRESULT CALLBACK dispatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == RunWorkMessage) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    }
    if (message == WakeMessage) {
        reinterpret_cast<void (*)()>(lParam)();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

DWORD WINAPI threadStart(LPVOID routine)
{
    reinterpret_cast<void (*)()>(routine)();
    return 0;
}

// Dispatches what the queue holds; a quit message stays for the loop that
// waits for it.
void dispatchPending()
{
    MSG message{};
    // Peeking without removal first lets a WM_QUIT be seen and left in the queue for the main
    // loop's GetMessageW to end on.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (message.message == WM_QUIT)
            return;
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            return;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

namespace win32 {

bool createDispatchWindow()
{
    WNDCLASSEXW dispatch{};
    dispatch.cbSize = sizeof dispatch;
    dispatch.lpfnWndProc = dispatchProc;
    dispatch.hInstance = instance();
    dispatch.lpszClassName = DispatchClass;
    if (RegisterClassExW(&dispatch) == 0)
        return false;
    // HWND_MESSAGE makes a message-only window: never shown, it only receives what is sent or
    // posted to it.
    dispatchWindow = CreateWindowExW(0, DispatchClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance(), nullptr);
    return dispatchWindow != nullptr;
}

void setDispatching(bool on)
{
    dispatching.store(on);
}

} // namespace win32

namespace platform {

void initialize()
{
    uiThread = GetCurrentThreadId();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE); // for the shell
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);
    // The pause between draws is 10 ms; the default timer tick is 15.6 ms.
    timeBeginPeriod(1);
    if (!win32::createDispatchWindow()) {
        MessageBoxW(nullptr, L"The window system refused the program's helper window.", L"Tavrelle",
                    MB_ICONERROR | MB_OK);
        ExitProcess(static_cast<UINT>(-1));
    }
    win32::setDispatching(true);
}

bool onUiThread()
{
    return GetCurrentThreadId() == uiThread;
}

bool singleThreaded()
{
    return false;
}

void runOnUiThread(const std::function<void()>& work)
{
    if (onUiThread()) {
        work();
        return;
    }
    // Once the loop has ended nothing answers a sent message any more.
    if (!dispatching.load())
        return;
    // SendMessageW blocks this thread until the UI thread has run work, so the reference outlives
    // its use.
    SendMessageW(dispatchWindow, RunWorkMessage, 0, reinterpret_cast<LPARAM>(&work));
}

void wakeUiThread(void (*routine)())
{
    if (dispatching.load())
        PostMessageW(dispatchWindow, WakeMessage, 0, reinterpret_cast<LPARAM>(routine));
}

bool startThread(void (*routine)())
{
    HANDLE thread = CreateThread(nullptr, 0, threadStart, reinterpret_cast<LPVOID>(routine), 0, nullptr);
    if (thread == nullptr)
        return false;
    CloseHandle(thread);
    return true;
}

void waitDispatching(std::uint32_t milliseconds)
{
    HANDLE timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    LARGE_INTEGER due{};
    // A negative due time is relative: 10 ms becomes -100000 units of 100 ns.
    due.QuadPart = -static_cast<LONGLONG>(milliseconds) * 10000; // relative, in 100 ns
    if (timer == nullptr || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        // Without a timer the pause is still bounded.
        if (timer)
            CloseHandle(timer);
        Sleep(milliseconds);
        return;
    }
    const DWORD start = GetTickCount();
    for (;;) {
        // The wait ends on the timer (index 0) or on any new message in the queue (index 1), which
        // is dispatched before waiting again.
        const DWORD woke = MsgWaitForMultipleObjects(1, &timer, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0)
            break;
        if (woke == WAIT_OBJECT_0 + 1) {
            dispatchPending();
            continue;
        }
        // A failed wait must not wait for ever: sleep out what is left.
        const DWORD spent = GetTickCount() - start;
        // The unsigned subtraction stays correct even if GetTickCount wraps around during the
        // wait.
        if (spent < milliseconds)
            Sleep(milliseconds - spent);
        break;
    }
    CloseHandle(timer);
}

void showErrorBox(const Text& title, const Text& message)
{
    MessageBoxW(nullptr, toWide(message).c_str(), toWide(title).c_str(), MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
}

void endProcess(int status)
{
    // ExitProcess does not go through the C runtime's exit, so buffered C output is flushed first.
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(status));
}

void openWebAddress(const Text& address)
{
    ShellExecuteW(nullptr, L"open", toWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace platform
