// What the simulator needs from the system it runs on, beyond the headless
// backend: the terminal, Ctrl+C, a clock for its pace, the cores, and runs
// side by side. One implementation per system (console_posix.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace console {

// Ctrl+C (and a request to end) calls stop once, after which the program
// finishes what it does and exits with interruptedStatus().
void onInterrupt(void (*stop)());
// The exit status of a program ended by Ctrl+C, as a shell reports it.
int interruptedStatus();

// UTF-8 text to standard output and to the error stream; false if it could
// not all be written.
bool writeOut(const std::string& utf8);
void writeError(const std::string& utf8);

// A progress line on the error stream, when that is a terminal: each call
// replaces the line; clearProgress removes it.
bool progressShown();
void showProgress(const std::string& line);
void clearProgress();

// Seconds from some fixed moment, for paces.
double secondsNow();

// Runs count tasks, at most jobs at a time, each in a process of its own
// started as the program starts (the program's state is process-wide):
// task k (1 to count) calls work(k) there and its text comes back as
// results[k - 1]. A task whose work gives no text, or that dies, has none.
// Once stopped() is true no task starts and the running ones are told to
// stop (as Ctrl+C tells them); finished(k) is called as each one ends.
// Where no fork exists, a task's process can be the program started again
// with the same command line and told which task it is: it comes to
// runTasks with the same work, runs work(k), writes the text out and ends.
std::vector<std::optional<std::string>> runTasks(std::uint64_t count, unsigned jobs,
                                                 const std::function<std::string(std::uint64_t)>& work,
                                                 const std::function<bool()>& stopped,
                                                 const std::function<void(std::uint64_t)>& finished);

} // namespace console
