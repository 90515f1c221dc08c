// The tick counter of both Linux backends: milliseconds since the system
// started, suspended time included, as GetTickCount counts them.
#include "platform/platform.h"

#include <ctime>

namespace platform {

std::uint32_t tickCount()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const auto milliseconds =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(milliseconds);
}

} // namespace platform
