// The simulator in a Windows console: Ctrl+C through the console's control
// handler, the Chinese through the console's Unicode output, the command
// line and file names through the wide functions (UTF-16, whatever the
// code page).
#include "sim/console.h"

#include "sim/simulator.h"

#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>

namespace sim {

namespace {

std::atomic<bool> stopped{false};

// On a thread of its own, made by the system for each event.
BOOL WINAPI onControl(DWORD event)
{
    stopped.store(true);
    requestStop();
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE; // the run ends after the draw in progress and reports
    // The console is closing or the system shutting down: the process ends
    // when this returns, so hold it until the run has ended and its log is
    // written (the system allows a few seconds).
    Sleep(INFINITE);
    return TRUE;
}

std::wstring widen(std::string_view utf8)
{
    std::wstring wide;
    if (utf8.empty())
        return wide;
    const int size = static_cast<int>(utf8.size());
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string narrow(const wchar_t* wide)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back(); // the terminating zero
    return utf8;
}

HANDLE consoleOf(DWORD stdHandle)
{
    HANDLE handle = GetStdHandle(stdHandle);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

void write(DWORD stdHandle, std::FILE* stream, std::string_view utf8)
{
    std::fflush(stream);
    if (HANDLE console = consoleOf(stdHandle)) {
        const std::wstring wide = widen(utf8);
        // In pieces: old consoles refuse one large write.
        for (std::size_t at = 0; at < wide.size();) {
            std::size_t count = std::min<std::size_t>(wide.size() - at, 8192);
            if (at + count < wide.size() && IS_HIGH_SURROGATE(wide[at + count - 1]))
                --count; // a surrogate pair stays whole
            DWORD written = 0;
            if (!WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(count), &written, nullptr))
                return;
            at += count;
        }
        return;
    }
    // Redirected: the bytes as they are, line ends included.
    static const bool binary = (_setmode(_fileno(stdout), _O_BINARY), _setmode(_fileno(stderr), _O_BINARY), true);
    (void)binary;
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

std::size_t progressShown = 0; // the length of the progress line on the console

} // namespace

void installInterruptHandler()
{
    SetConsoleCtrlHandler(onControl, TRUE);
}

bool interruptRequested()
{
    return stopped.load();
}

int interruptExitCode()
{
    return 130; // what a POSIX shell reports for Ctrl+C
}

void writeOut(std::string_view utf8)
{
    write(STD_OUTPUT_HANDLE, stdout, utf8);
}

void writeErr(std::string_view utf8)
{
    write(STD_ERROR_HANDLE, stderr, utf8);
}

bool errIsTerminal()
{
    return consoleOf(STD_ERROR_HANDLE) != nullptr;
}

void showProgress(std::string_view line)
{
    // A console without escape sequences: spaces cover the rest of the old line.
    std::string text = "\r";
    text += line;
    if (line.size() < progressShown)
        text += std::string(progressShown - line.size(), ' ');
    if (line.empty())
        text += '\r';
    progressShown = line.size();
    writeErr(text);
}

std::vector<std::string> commandLine(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::FILE* openForWriting(const std::string& utf8Name)
{
    return _wfopen(widen(utf8Name).c_str(), L"wb");
}

} // namespace sim
