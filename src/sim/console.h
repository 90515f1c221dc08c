// What the simulator needs of the terminal or console it runs in, and of
// the system around it: the interrupt, its output, its command line and
// files. console_posix.cpp and console_win32.cpp implement it; the rest of
// the simulator is the same on both.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// Ctrl+C (and, on POSIX, SIGTERM) from now on ends the run after the draw
// in progress (sim::requestStop) instead of the process.
void installInterruptHandler();
bool interruptRequested();
// The exit status of a run that was interrupted: 128 + the signal as a shell
// reports it (130 for Ctrl+C).
int interruptExitCode();

// UTF-8 text to standard output or standard error: as it is to a file or
// pipe; on a Windows console through its Unicode output, so the Chinese
// shows whatever the console's code page.
void writeOut(std::string_view utf8);
void writeErr(std::string_view utf8);

// True when standard error is a terminal (a console), where a progress line
// is worth showing.
bool errIsTerminal();
// Writes line over the progress line on standard error; an empty line
// clears it.
void showProgress(std::string_view line);

// The program's arguments (without its name) as UTF-8.
std::vector<std::string> commandLine(int argc, char** argv);
// Opens a file named in UTF-8 for writing, as fopen(name, "wb") does;
// nullptr with errno set when it cannot.
std::FILE* openForWriting(const std::string& utf8Name);

} // namespace sim
