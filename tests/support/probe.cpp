/*
 * Lets an outside driver find the program's main window and map each child window to its
 * control-table slot by identifier. Every other call depends on attach(): it fills the shared
 * window and controls state that hwnd() and the text readers index into. Every problem goes
 * through failed() to the handler set by setFailureHandler, so callers must install it first; with
 * no handler, failures are silent. Reads and writes use messages with timeouts, except
 * storedTextOf, which reads the window manager's copy; settledPeriod and waitFor poll on the
 * performance counter.
 */
#include "probe.h"

#include "platform/win32/win32_identity.h"
#include "platform/win32/win32_text.h"

#include <wincrypt.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace probe {
namespace {

void (*failureHandler)(const std::string&) = nullptr;
HWND window = nullptr;
std::array<HWND, ControlCount> controls{};

BOOL CALLBACK collectChild(HWND child, LPARAM)
{
    const int id = controlOf(child);
    // Anything outside the open range is reported with its raw identifier; enumeration still
    // continues, so every stray child gets reported.
    if (id > WindowSelf && id < ControlCount)
        controls[static_cast<std::size_t>(id)] = child;
    else
        failed("a child window outside the table, identifier " + std::to_string(GetDlgCtrlID(child)));
    return TRUE;
}

} // namespace

void setFailureHandler(void (*handler)(const std::string&))
{
    failureHandler = handler;
}

void failed(const std::string& what)
{
    if (failureHandler)
        failureHandler(what);
}

HWND findMainWindow()
{
    // A hidden window counts as absent.
    HWND found = FindWindowW(win32::MainWindowClass, L"Tavrelle");
    return found && IsWindowVisible(found) ? found : nullptr;
}

bool attach()
{
    window = findMainWindow();
    if (window == nullptr) {
        failed("no visible window titled Tavrelle");
        return false;
    }
    // Cleared first so a second attach keeps no handles from an earlier window.
    controls.fill(nullptr);
    controls[WindowSelf] = window;
    EnumChildWindows(window, collectChild, 0);
    for (int i = 1; i < ControlCount; ++i)
        if (controls[static_cast<std::size_t>(i)] == nullptr) {
            failed("no window for control " + std::to_string(i));
            return false;
        }
    return true;
}

HWND mainWindow()
{
    return window;
}

HWND hwnd(ControlId id)
{
    return controls[static_cast<std::size_t>(id)];
}

int controlOf(HWND child)
{
    // A child whose identifier is the base plus 5 maps to slot 5; a window with identifier 0 maps
    // below zero and is reported as outside the table.
    return GetDlgCtrlID(child) - win32::ControlIdBase;
}

LRESULT send(HWND target, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs)
{
    DWORD_PTR result = 0;
    // On timeout result stays 0, so callers see 0: textOf then reads a length of 0 and returns an
    // empty text.
    if (!SendMessageTimeoutW(target, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result))
        failed("no answer to message " + std::to_string(message));
    return static_cast<LRESULT>(result);
}

Text textOf(ControlId id)
{
    const auto length = send(hwnd(id), WM_GETTEXTLENGTH, 0, 0);
    // One extra unit for the terminator WM_GETTEXT writes.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = send(hwnd(id), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // Trims to what was actually copied, which drops the terminator and any shortfall if the text
    // shrank between the two messages.
    text.resize(static_cast<std::size_t>(copied));
    return fromWide(text);
}

Text storedTextOf(ControlId id)
{
    // Text longer than 255 units comes back cut short.
    std::wstring text(256, L'\0');
    const int copied = InternalGetWindowText(hwnd(id), text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return fromWide(text);
}

void setText(ControlId id, const Text& text, UINT timeoutMs)
{
    const std::wstring wide = toWide(text);
    // wide stays alive for the whole call, since the send blocks until the window answers or the
    // timeout passes.
    send(hwnd(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()), timeoutMs);
}

namespace {

std::int64_t periodIn(const Text& label)
{
    // Too short a label, or one without the leading prefix, reads as 0.
    if (label.size() < 4 || label.compare(0, 2, "第") != 0)
        return 0;
    return textToWhole(label.substr(2));
}

} // namespace

std::int64_t period()
{
    return periodIn(textOf(透明标签1期数));
}

std::int64_t storedPeriod()
{
    return periodIn(storedTextOf(透明标签1期数));
}

std::int64_t settledPeriod(std::int64_t (*read)(), double stillMs, double timeoutMs, DWORD pollMs)
{
    std::int64_t last = read();
    double since = nowMs();
    const bool settled = waitFor(
        [&] {
            const std::int64_t now = read();
            if (now != last) {
                last = now;
                since = nowMs();
            }
            // With stillMs 500 and a change seen at 200 ms, this first holds at 700 ms or the
            // first poll after.
            return nowMs() - since >= stillMs;
        },
        timeoutMs, pollMs);
    return settled ? last : -1;
}

double nowMs()
{
    // Queried once, on first use; the conversion is counter * 1000 / frequency.
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool installCa(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string pem((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    DWORD size = 0;
    // This first call only measures; a missing or empty file fails here.
    if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
        failed(std::string("cannot read ") + path);
        return false;
    }
    std::vector<BYTE> der(size);
    CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr);
    HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    const bool added = root && CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(), size,
                                                                CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    if (root)
        CertCloseStore(root, 0);
    if (!added) {
        failed("the root store refused the authority");
        return false;
    }
    std::printf("trusted\n");
    return true;
}

} // namespace probe
