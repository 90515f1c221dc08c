// The simulator on a POSIX terminal: signals, UTF-8 output as it is, fork
// for runs side by side.
#include "sim/console.h"

#include <poll.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace console {

namespace {

// The routine given to onInterrupt, which onSignal calls from inside the signal handler.
void (*stopRoutine)() = nullptr;
// Holds 0 until a signal arrives, then that signal's number, which interruptedStatus turns into
// 128 plus the signal.
volatile std::sig_atomic_t stoppedBy = 0;

// Records the signal before calling stop, so interruptedStatus already sees it when the program
// reports and exits.
void onSignal(int signal)
{
    stoppedBy = signal;
    if (stopRoutine != nullptr)
        stopRoutine();
}

// Set by showProgress, so clearProgress erases a line only when one was written.
bool progressWritten = false;

// Loops because write may take only part of the text. It retries on EINTR and fails on an error or
// a zero-byte write, so it cannot spin forever.
bool writeAll(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void onInterrupt(void (*stop)())
{
    stopRoutine = stop;
    // sa_flags stays zero, without SA_RESTART, so a blocked poll or read returns with EINTR on
    // Ctrl+C and runTasks looks at stopped() again.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int interruptedStatus()
{
    // Without a recorded signal it reports as Ctrl+C would: 128 + SIGINT, which is 130.
    return 128 + (stoppedBy != 0 ? static_cast<int>(stoppedBy) : SIGINT);
}

bool writeOut(std::string_view utf8)
{
    // Success needs both the whole write and the flush, so a closed pipe shows up in this call's
    // result.
    return std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size() && std::fflush(stdout) == 0;
}

void writeError(std::string_view utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

bool progressShown()
{
    return isatty(STDERR_FILENO) == 1;
}

void showProgress(const std::string& line)
{
    // The \r goes back to the line's start, and ESC[K erases whatever a longer earlier line left
    // behind.
    std::fputs(("\r" + line + "\033[K").c_str(), stderr);
    progressWritten = true;
}

void clearProgress()
{
    if (progressWritten)
        std::fputs("\r\033[K", stderr);
    progressWritten = false;
}

std::vector<std::string> commandLine(int argc, char** argv)
{
    // Skips argv[0], the program's name; with argc 1 the range is empty.
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::FILE* openForWriting(const std::string& utf8Name)
{
    return std::fopen(utf8Name.c_str(), "wb");
}

bool runsOneTask()
{
    return false;
}

std::vector<std::optional<std::string>> runTasks(std::uint64_t count, unsigned jobs,
                                                 const std::function<std::string(std::uint64_t)>& work,
                                                 const std::function<bool()>& stopped,
                                                 const std::function<void(std::uint64_t)>& finished)
{
    struct Running {
        pid_t pid;
        int fd;
        std::uint64_t task;
        std::string text;
    };
    std::vector<std::optional<std::string>> results(count);
    std::vector<Running> running;
    std::uint64_t next = 1;
    bool toldToStop = false;
    std::fflush(nullptr); // nothing buffered is written twice
    // Read only in the Linux child branch.
    [[maybe_unused]] const pid_t parent = getpid();

    while (true) {
        // A jobs of 0 still runs one task at a time through max(jobs, 1).
        while (!stopped() && running.size() < std::max(jobs, 1u) && next <= count) {
            int ends[2];
            if (pipe(ends) != 0)
                break;
            const pid_t pid = fork();
            if (pid < 0) {
                close(ends[0]);
                close(ends[1]);
                break;
            }
            if (pid == 0) { // the task's own process: as the program starts
                close(ends[0]);
#ifdef __linux__
                // A parent killed outright leaves no run behind: it is told
                // to stop as Ctrl+C tells it.
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                // If the parent died before prctl took effect, no death signal would ever come, so
                // the child leaves at once.
                if (getppid() != parent)
                    _exit(1);
#endif
                const std::string text = work(next);
                // Exit status 0 only when the text is non-empty and fully written. The parent
                // keeps text only for status 0, so an empty result counts as none.
                _exit(!text.empty() && writeAll(ends[1], text) ? 0 : 1);
            }
            // With the parent's write end closed, read returns 0 once the child's end is closed,
            // which marks the task as ended.
            close(ends[1]);
            running.push_back({pid, ends[0], next++, {}});
        }
        // Every running task gets SIGINT exactly once, as Ctrl+C would send it.
        if (stopped() && !toldToStop) {
            toldToStop = true;
            for (const Running& r : running)
                kill(r.pid, SIGINT);
        }
        if (running.empty()) {
            if (next > count || stopped())
                break;
            continue; // a pipe or process could not be made: try again
        }

        std::vector<pollfd> watched;
        for (const Running& r : running)
            watched.push_back({r.fd, POLLIN, 0});
        // The 250 ms timeout checks stopped() at least four times a second even when no task
        // writes.
        if (poll(watched.data(), watched.size(), 250) < 0)
            continue; // a signal: look at stopped() again
        // Walks backwards, so erasing entry i keeps the lower indices, still to visit, matching
        // watched.
        for (std::size_t i = watched.size(); i-- > 0;) {
            if (watched[i].revents == 0)
                continue;
            Running& r = running[i];
            char buffer[4096];
            const ssize_t n = read(r.fd, buffer, sizeof buffer);
            if (n > 0) {
                r.text.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            close(r.fd);
            int status = 0;
            // Retries on EINTR so the child is reaped and its exit status read.
            while (waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                results[r.task - 1] = std::move(r.text);
            // Called for every task that ends, whether or not it left a result.
            finished(r.task);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return results;
}

} // namespace console
