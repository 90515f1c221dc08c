/*
 * Times start-up on the monotonic clock: each mark writes to standard error its milliseconds since
 * the first mark, whose time one atomic holds for every thread.
 */
#include "trace/startup_phases.h"

#ifdef TAVRELLE_STARTUP_PHASES

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <time.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::atomic<double> firstMark{0};

} // namespace

void markStartupPhase(const char* phase, int detail)
{
    const double now = monotonicMs();
    double first = 0;
    // Only the call that finds the origin still 0 stores its time; any other call gets the stored
    // origin back in first.
    if (firstMark.compare_exchange_strong(first, now)) {
        first = now;
#ifdef _WIN32
        FILETIME created{}, exited{}, kernel{}, user{}, wall{};
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
        GetSystemTimePreciseAsFileTime(&wall);
        const auto ticks = [](FILETIME t) {
            return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        };
        // FILETIME counts 100-nanosecond units, so 1,250,000 ticks print as 125.00 ms.
        std::fprintf(stderr, "PHASE %.2f main process-created-to-main %.2f\n", 0.0,
                     static_cast<double>(ticks(wall) - ticks(created)) / 1e4);
#endif
    }
    if (detail >= 0)
        std::fprintf(stderr, "PHASE %.2f %s %d\n", now - first, phase, detail);
    else
        std::fprintf(stderr, "PHASE %.2f %s\n", now - first, phase);
    std::fflush(stderr);
}

bool startupPhasesSerial()
{
    const char* serial = std::getenv("TAVRELLE_PHASES_SERIAL");
    // Only the exact text "1" turns it on.
    return serial != nullptr && std::strcmp(serial, "1") == 0;
}

#endif
