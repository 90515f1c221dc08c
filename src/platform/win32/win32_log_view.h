// The read-only multi-line box of the Windows build (the log box): a window
// class of the program's own that looks and answers like a read-only
// multi-line edit control, but keeps its text once and lays out and paints
// only the rows in view, so that an append costs the same however long the
// log grows.
#pragma once

#include <windows.h>

#include <string_view>

namespace win32 {

// The log's text model counts UTF-16 code units, as a wide string does.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide strings are UTF-16");
inline std::u16string_view asUtf16(std::wstring_view text)
{
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
inline std::wstring_view asWide(std::u16string_view text)
{
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

inline constexpr const wchar_t* LogViewClass = L"TavrelleLog";

// Adds text at the very end, whatever the selection (which stays as it
// is), and shows the end. lParam: the text (NUL-terminated UTF-16).
inline constexpr UINT LogViewAppend = WM_USER + 0x100;

bool registerLogViewClass();

} // namespace win32
