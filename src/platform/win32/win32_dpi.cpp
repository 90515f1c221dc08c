// DPI: the per-monitor functions where Windows has them, the system DPI
// where it does not.
#include "platform/win32/win32_dpi.h"

namespace {

// The DPI that toPixels, systemMetric and messageFontHeight scale to; UnitDpi until setLayoutDpi
// is called.
int dpiNow = win32::UnitDpi;

// A function of user32 that older Windows lack; null there.
template <typename Function>
Function fromUser32(const char* name)
{
    // Looked up once per process; a missing module or export gives null, and each caller then
    // falls back.
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name))) : nullptr;
}

int systemDpi()
{
    // Measured once, on first use; a fallback to UnitDpi covers a failed or zero reading.
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int found = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen)
            ReleaseDC(nullptr, screen);
        return found > 0 ? found : win32::UnitDpi;
    }();
    return dpi;
}

} // namespace

namespace win32 {

void preferPerMonitorDpi()
{
    using SetContext = HANDLE(WINAPI*)(HANDLE);
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 (Windows 10 1703), else
    // the first per-monitor form (1607).
    static const auto set = fromUser32<SetContext>("SetThreadDpiAwarenessContext");
    // The setter returns null when it fails, and only then is the second context tried.
    if (set && set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4))) == nullptr)
        set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)));
}

int dpiOfWindow(HWND window)
{
    using ForWindow = UINT(WINAPI*)(HWND);
    static const auto forWindow = fromUser32<ForWindow>("GetDpiForWindow");
    // 0 when the function is missing or the window is null, and then the system DPI is used.
    const int dpi = forWindow && window ? static_cast<int>(forWindow(window)) : 0;
    return dpi > 0 ? dpi : systemDpi();
}

int layoutDpi()
{
    return dpiNow;
}

void setLayoutDpi(int dpi)
{
    // Zero or negative values fall back to UnitDpi, so toPixels never scales by nothing.
    dpiNow = dpi > 0 ? dpi : UnitDpi;
}

int toPixels(int units, int dpi)
{
    // MulDiv rounds to the nearest pixel, e.g. at twice UnitDpi 7 units give 14 pixels.
    return MulDiv(units, dpi, UnitDpi);
}

int toPixels(int units)
{
    return toPixels(units, dpiNow);
}

int systemMetric(int index)
{
    using ForDpi = int(WINAPI*)(int, UINT);
    static const auto forDpi = fromUser32<ForDpi>("GetSystemMetricsForDpi");
    if (forDpi)
        return forDpi(index, static_cast<UINT>(dpiNow));
    // Elsewhere the metrics are the system DPI's.
    return MulDiv(GetSystemMetrics(index), dpiNow, systemDpi());
}

int messageFontHeight()
{
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto forDpi = fromUser32<ForDpi>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // The returned height is already for dpiNow, so it is used as is.
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpiNow)))
        return metrics.lfMessageFont.lfHeight;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return MulDiv(metrics.lfMessageFont.lfHeight, dpiNow, systemDpi());
    return -toPixels(12);
}

} // namespace win32
