// The simulator on a POSIX terminal: signals, UTF-8 output as it is.
#include "sim/console.h"

#include "sim/simulator.h"

#include <unistd.h>

#include <csignal>

namespace sim {

namespace {

volatile std::sig_atomic_t stoppedBy = 0;

void onInterrupt(int signal)
{
    stoppedBy = signal;
    requestStop();
}

void write(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

void installInterruptHandler()
{
    struct sigaction interrupt {};
    interrupt.sa_handler = onInterrupt;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGINT, &interrupt, nullptr);
    sigaction(SIGTERM, &interrupt, nullptr);
}

bool interruptRequested()
{
    return stoppedBy != 0;
}

int interruptExitCode()
{
    return 128 + (stoppedBy != 0 ? stoppedBy : SIGINT); // as a shell reports the signal
}

void writeOut(std::string_view utf8)
{
    write(stdout, utf8);
}

void writeErr(std::string_view utf8)
{
    write(stderr, utf8);
}

bool errIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

void showProgress(std::string_view line)
{
    std::string text = "\r";
    text += line;
    text += "\033[K"; // the rest of the old line goes
    write(stderr, text);
}

std::vector<std::string> commandLine(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::FILE* openForWriting(const std::string& utf8Name)
{
    return std::fopen(utf8Name.c_str(), "wb");
}

} // namespace sim
