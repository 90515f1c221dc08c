// Code page 936 to UTF-8 and back at the edge of the headless programs on
// Windows, with the system's own tables (MinGW-w64 has no iconv).
#include "platform/headless/headless.h"

#include <windows.h>

#include <string>

namespace {

constexpr UINT Cp936 = 936;

std::wstring toWide(UINT codePage, DWORD flags, std::string_view bytes)
{
    std::wstring wide;
    if (bytes.empty())
        return wide;
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        return wide;
    wide.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), length);
    return wide;
}

// usedDefault: set when a character has no form in the code page (never
// asked for UTF-8, where every character has one).
std::string fromWide(UINT codePage, const std::wstring& wide, BOOL* usedDefault)
{
    std::string bytes;
    if (wide.empty())
        return bytes;
    const int size = static_cast<int>(wide.size());
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, usedDefault);
    if (length <= 0)
        return bytes;
    bytes.resize(static_cast<std::size_t>(length));
    WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr, usedDefault);
    return bytes;
}

} // namespace

namespace headless {

// A byte sequence that is not CP936 becomes the system's stand-in character.
std::string toUtf8(std::string_view cp936)
{
    return fromWide(CP_UTF8, toWide(Cp936, 0, cp936), nullptr);
}

bool fromUtf8(std::string_view utf8, Text& cp936)
{
    cp936.clear();
    if (utf8.empty())
        return true;
    const std::wstring wide = toWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8);
    if (wide.empty())
        return false; // not UTF-8
    // Windows gives code page 936's user-defined area private-use characters,
    // which the Linux program's tables lack: refused here too, the same
    // command is refused on both.
    for (const wchar_t c : wide)
        if (c >= 0xE000 && c <= 0xF8FF)
            return false;
    BOOL usedDefault = FALSE;
    cp936 = fromWide(Cp936, wide, &usedDefault);
    return !usedDefault && !cp936.empty();
}

} // namespace headless
