// The tick counter of both Windows backends (the window and the headless
// simulator): milliseconds since the system started, wrapping at 2^32.
#include "platform/platform.h"

#include <windows.h>

namespace platform {

std::uint32_t tickCount()
{
    return GetTickCount();
}

} // namespace platform
