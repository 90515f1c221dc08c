// The simulator in a Windows console: Ctrl+C through the console's control
// handler, the Chinese through the console's Unicode output, the command
// line and file names through the wide functions (UTF-16, whatever the
// code page), runs side by side as the program started again.
#include "sim/console.h"

#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cwchar>
#include <memory>
#include <mutex>
#include <thread>

namespace console {

namespace {

void (*stopRoutine)() = nullptr;

// On a thread of its own, made by the system for each event.
BOOL WINAPI onControl(DWORD event)
{
    if (stopRoutine != nullptr)
        stopRoutine();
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

bool write(DWORD stdHandle, std::FILE* stream, std::string_view utf8)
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
                return false;
            at += count;
        }
        return true;
    }
    // Redirected: the bytes as they are, line ends included.
    static const bool binary = (_setmode(_fileno(stdout), _O_BINARY), _setmode(_fileno(stderr), _O_BINARY), true);
    (void)binary;
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() && std::fflush(stream) == 0;
}

std::size_t progressLength = 0; // of the progress line on the console
bool progressWritten = false;

// What a process started by runTasks was told: which task, the event that
// tells it to stop, and its parent, whose end also stops it.
struct TaskOrder {
    std::uint64_t task = 0;
    HANDLE stop = nullptr;
    HANDLE parent = nullptr;
};
TaskOrder order;

// The leading argument that makes the program a task's process:
// --task-process=K,EVENT,PID. Not an option a user has: the event must be
// one the process inherited and the parent must exist, else it is an
// unknown option like any other.
constexpr wchar_t taskOption[] = L"--task-process=";

bool readTaskOrder(const wchar_t* argument)
{
    const std::size_t prefix = std::wcslen(taskOption);
    if (std::wcsncmp(argument, taskOption, prefix) != 0)
        return false;
    wchar_t* end = nullptr;
    const unsigned long long task = std::wcstoull(argument + prefix, &end, 10);
    if (*end != L',')
        return false;
    const unsigned long long event = std::wcstoull(end + 1, &end, 10);
    if (*end != L',')
        return false;
    const unsigned long long parentId = std::wcstoull(end + 1, &end, 10);
    if (*end != L'\0' || task == 0)
        return false;
    const HANDLE stop = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(event));
    if (WaitForSingleObject(stop, 0) == WAIT_FAILED)
        return false;
    const HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(parentId));
    if (parent == nullptr)
        return false;
    order = {task, stop, parent};
    return true;
}

// The command line from the first argument on, as it was typed (quotes and
// all): what follows the program's name.
std::wstring argumentsTyped()
{
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"')
            ++line;
        if (*line == L'"')
            ++line;
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t')
            ++line;
    }
    return line;
}

std::wstring ownPath()
{
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool writeAll(HANDLE handle, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

// In a task's process: runs the task, hands its text to the parent through
// standard output, and ends.
[[noreturn]] void runOrderedTask(const std::function<std::string(std::uint64_t)>& work)
{
    // The parent asks every task to stop (Ctrl+C reaches them through the
    // console as well); a parent that ends without asking stops them too.
    std::thread([] {
        const HANDLE either[] = {order.stop, order.parent};
        WaitForMultipleObjects(2, either, FALSE, INFINITE);
        if (stopRoutine != nullptr)
            stopRoutine();
    }).detach();
    const std::string text = work(order.task);
    const bool handedOver = !text.empty() && writeAll(GetStdHandle(STD_OUTPUT_HANDLE), text);
    ExitProcess(handedOver ? 0 : 1);
}

// One task's process seen from the parent: a thread reads what it hands
// over until it ends.
struct Task {
    std::uint64_t number = 0;
    HANDLE process = nullptr;
    std::thread reader;
    std::string text;
    DWORD status = 1;
    bool ended = false; // under the runner's lock
};

class Runner {
public:
    Runner()
    {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        stop_ = CreateEventW(&inherited, TRUE, FALSE, nullptr);
        // A parent killed outright takes its tasks with it.
        job_ = CreateJobObjectW(nullptr, nullptr);
        if (job_ != nullptr) {
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        }
        program_ = ownPath();
        command_ = L"\"" + program_ + L"\" " + taskOption;
        arguments_ = argumentsTyped();
    }

    ~Runner()
    {
        for (auto& task : running_)
            collect(*task); // every task has ended: no process outlives the call
        if (job_ != nullptr)
            CloseHandle(job_);
        if (stop_ != nullptr)
            CloseHandle(stop_);
    }

    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // False when its process could not be started.
    bool start(std::uint64_t number)
    {
        if (stop_ == nullptr)
            return false;
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0))
            return false;
        // Only this task's end of its pipe is inherited: another task holding
        // it open would keep the reader from seeing the end.
        SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        HANDLE error = nullptr;
        DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &error, 0, TRUE,
                        DUPLICATE_SAME_ACCESS);

        std::wstring line = command_ + std::to_wstring(number) + L"," +
                            std::to_wstring(reinterpret_cast<std::uintptr_t>(stop_)) + L"," +
                            std::to_wstring(GetCurrentProcessId()) + arguments_;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = error;
        PROCESS_INFORMATION process{};
        // In this console and its process group, so Ctrl+C reaches it too;
        // suspended until it is in the job.
        const bool started = CreateProcessW(program_.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                            nullptr, nullptr, &startup, &process) != 0;
        CloseHandle(writeEnd);
        if (error != nullptr)
            CloseHandle(error);
        if (!started) {
            CloseHandle(readEnd);
            return false;
        }
        if (job_ != nullptr)
            AssignProcessToJobObject(job_, process.hProcess);
        ResumeThread(process.hThread);
        CloseHandle(process.hThread);

        auto task = std::make_unique<Task>();
        task->number = number;
        task->process = process.hProcess;
        Task* t = task.get();
        task->reader = std::thread([this, t, readEnd] {
            char buffer[4096];
            DWORD n = 0;
            std::string text;
            while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0)
                text.append(buffer, n);
            CloseHandle(readEnd);
            WaitForSingleObject(t->process, INFINITE);
            DWORD status = 1;
            GetExitCodeProcess(t->process, &status);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                t->text = std::move(text);
                t->status = status;
                t->ended = true;
            }
            changed_.notify_all();
        });
        running_.push_back(std::move(task));
        return true;
    }

    std::size_t running() const { return running_.size(); }

    void tellToStop()
    {
        if (stop_ != nullptr)
            SetEvent(stop_);
    }

    // Waits a little for tasks to end, and gives those that did.
    std::vector<std::unique_ptr<Task>> ended()
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait_for(lock, std::chrono::milliseconds(100), [this] {
                return std::any_of(running_.begin(), running_.end(), [](const auto& t) { return t->ended; });
            });
        }
        std::vector<std::unique_ptr<Task>> done;
        for (auto it = running_.begin(); it != running_.end();) {
            bool isEnded = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                isEnded = (*it)->ended;
            }
            if (isEnded) {
                collect(**it);
                done.push_back(std::move(*it));
                it = running_.erase(it);
            } else {
                ++it;
            }
        }
        return done;
    }

private:
    static void collect(Task& task)
    {
        if (task.reader.joinable())
            task.reader.join();
        if (task.process != nullptr)
            CloseHandle(task.process);
        task.process = nullptr;
    }

    HANDLE stop_ = nullptr;
    HANDLE job_ = nullptr;
    std::wstring program_, command_, arguments_;
    std::vector<std::unique_ptr<Task>> running_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

} // namespace

void onInterrupt(void (*stop)())
{
    stopRoutine = stop;
    SetConsoleCtrlHandler(onControl, TRUE);
}

int interruptedStatus()
{
    return 130; // what a POSIX shell reports for Ctrl+C
}

bool writeOut(std::string_view utf8)
{
    return write(STD_OUTPUT_HANDLE, stdout, utf8);
}

void writeError(std::string_view utf8)
{
    write(STD_ERROR_HANDLE, stderr, utf8);
}

bool progressShown()
{
    return consoleOf(STD_ERROR_HANDLE) != nullptr;
}

void showProgress(const std::string& line)
{
    // A console without escape sequences: spaces cover the rest of the old line.
    std::string text = "\r" + line;
    if (line.size() < progressLength)
        text += std::string(progressLength - line.size(), ' ');
    progressLength = line.size();
    progressWritten = true;
    writeError(text);
}

void clearProgress()
{
    if (progressWritten)
        writeError("\r" + std::string(progressLength, ' ') + "\r");
    progressWritten = false;
    progressLength = 0;
}

std::vector<std::string> commandLine(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        if (i > 1 || !readTaskOrder(wide[i]))
            arguments.push_back(narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::FILE* openForWriting(const std::string& utf8Name)
{
    return _wfopen(widen(utf8Name).c_str(), L"wb");
}

bool runsOneTask()
{
    return order.task != 0;
}

std::vector<std::optional<std::string>> runTasks(std::uint64_t count, unsigned jobs,
                                                 const std::function<std::string(std::uint64_t)>& work,
                                                 const std::function<bool()>& stopped,
                                                 const std::function<void(std::uint64_t)>& finished)
{
    if (runsOneTask())
        runOrderedTask(work);

    std::vector<std::optional<std::string>> results(count);
    Runner runner;
    std::uint64_t next = 1;
    bool toldToStop = false;
    while (true) {
        while (!stopped() && runner.running() < std::max(jobs, 1u) && next <= count) {
            if (!runner.start(next)) {
                finished(next++); // a process that cannot start is a run that failed
                continue;
            }
            ++next;
        }
        if (stopped() && !toldToStop) {
            toldToStop = true;
            runner.tellToStop();
        }
        if (runner.running() == 0 && (next > count || stopped()))
            break;
        for (const auto& task : runner.ended()) {
            if (task->status == 0)
                results[task->number - 1] = std::move(task->text);
            finished(task->number);
        }
    }
    return results;
}

} // namespace console
