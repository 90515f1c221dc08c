// A bare Win32 window of the program's size with no controls: the start-up
// baseline for tavrelle.exe under Wine (bench/wine.sh).
#include "wine_plain.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    plain::registerClass(instance, L"TavrelleBare", reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    HWND window = CreateWindowExW(0, L"TavrelleBare", L"TavrelleBare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 1000, 730, nullptr, nullptr, instance, nullptr);
    return plain::showAndRun(window, show);
}
