// What the simulator needs of the system it runs on, beyond the headless
// backend: the terminal or console, Ctrl+C, the command line and files, and
// runs side by side. console_posix.cpp and console_win32.cpp implement it;
// the rest of the simulator is the same on both.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// Ctrl+C (and a request to end: SIGTERM, a console closing) calls stop once,
// after which the program finishes the draw in progress, reports and exits
// with interruptedStatus(): 128 + the signal as a shell reports it (130 for
// Ctrl+C).
void onInterrupt(void (*stop)());
int interruptedStatus();

// UTF-8 text to standard output and to the error stream: as it is to a file
// or pipe; on a Windows console through its Unicode output, so the Chinese
// shows whatever the console's code page. writeOut is false if not all of it
// could be written.
bool writeOut(std::string_view utf8);
void writeError(std::string_view utf8);

// A progress line on the error stream, when that is a terminal: each call
// replaces the line; clearProgress removes it.
bool progressShown();
void showProgress(const std::string& line);
void clearProgress();

// The program's arguments (without its name) as UTF-8: on Windows from the
// UTF-16 command line, whatever the code page.
std::vector<std::string> commandLine(int argc, char** argv);
// Opens a file named in UTF-8 for writing, as fopen(name, "wb") does;
// nullptr with errno set when it cannot.
std::FILE* openForWriting(const std::string& utf8Name);

// Runs count tasks, at most jobs at a time, each in a process of its own
// started as the program starts (the program's state is process-wide):
// task k (1 to count) calls work(k) there and its text comes back as
// results[k - 1]. A task whose work gives no text, or that dies, has none.
// Once stopped() is true no task starts and the running ones are told to
// stop (as Ctrl+C tells them); finished(k) is called as each one ends. No
// task's process outlives the call, nor the program if it is killed.
// POSIX forks. Windows has no fork: there a task's process is the program
// started again with the same command line and a leading option naming the
// task, which commandLine takes away; that process comes to runTasks with
// the same work, runs work(k), hands the text to its parent and ends.
std::vector<std::optional<std::string>> runTasks(std::uint64_t count, unsigned jobs,
                                                 const std::function<std::string(std::uint64_t)>& work,
                                                 const std::function<bool()>& stopped,
                                                 const std::function<void(std::uint64_t)>& finished);
// True in such a started-again process (never on POSIX): it reads and
// writes no files, its parent does.
bool runsOneTask();

} // namespace console
