#include "update/update.h"

#include "platform/platform.h"
#include "trace/startup_phases.h"
#include "window/control_model.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Always the server's copy, never one kept on the way.
constexpr const char* UpdateHeaders[] = {"Accept: */*", "Pragma: no-cache", "Cache-Control: no-cache"};

} // namespace

const platform::HttpRequest updateRequest{
    .userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
    .headers = UpdateHeaders,
    .maxBody = 1 << 20,
    .connectMs = 10000,
    .wholeMs = 15000,
    .authorities = updateAuthorityFile,
};

Text currentVersion;
Text latestVersion;

namespace {

UpdateFetcher fetcher = nullptr;

// The fetch startUpdateFetch began, shared with its thread. The thread may
// outlive the wait (a process ended during start-up does not wait for it):
// each side holds the state.
struct PendingFetch {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Bytes body;
};

// The user-interface thread's handle on the fetch under way, if any.
std::shared_ptr<PendingFetch> pending;

Bytes fetchUpdateFile(UpdateFetcher with, const Text& address)
{
    return with ? with(address) : platform::httpGetFile(address, updateRequest);
}

// The bytes of the fetch begun at start-up, or a fetch of its own when none
// was begun (or its thread did not start). The platform's fetch ends within
// updateRequest's bounds, so the wait does too.
Bytes takeUpdateFile()
{
    const std::shared_ptr<PendingFetch> fetch = std::move(pending); // leaves pending empty
    if (!fetch)
        return fetchUpdateFile(fetcher, updateFileAddress);
    std::unique_lock lock(fetch->mutex);
    fetch->done.wait(lock, [&] { return fetch->finished; });
    return std::move(fetch->body);
}

} // namespace

void startUpdateFetch()
{
    if (updateFileAddress.empty() || pending)
        return;
    auto fetch = std::make_shared<PendingFetch>();
    try {
        // The thread keeps its own copies of the address and the fetcher.
        std::thread([fetch, with = fetcher, address = updateFileAddress] {
            markStartupPhase("fetch: thread begins");
            Bytes body = fetchUpdateFile(with, address);
            markStartupPhase("fetch: done");
            const std::lock_guard lock(fetch->mutex);
            fetch->body = std::move(body);
            fetch->finished = true;
            fetch->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return; // checkForUpdate fetches on its own
    }
    pending = std::move(fetch);
}

void checkForUpdate()
{
    // Only a build that someone publishes updates for checks; any other
    // build would always end up as the download panel.
    if (updateFileAddress.empty())
        return;
    Text page = bytesToText(takeUpdateFile());
    // No order between versions: anything but the built-in one, the empty
    // text of a failed fetch included, sends the user to the download page.
    currentVersion = "20200915";
    latestVersion = versionInUpdateFile(page);
    if (currentVersion != latestVersion) {
        setLeft(外形框2, 0);
        setTop(外形框2, 0);
        setWidth(WindowSelf, 400);
        setHeight(WindowSelf, 240);
        setVisible(外形框2, true);
    }
    release(page);
}

void setUpdateFetcher(UpdateFetcher replacement)
{
    fetcher = replacement;
}

void onDownloadClicked()
{
    // No page to open: an empty address is not handed to the desktop shell,
    // which might open something else for it.
    if (downloadPageAddress.empty())
        return;
    platform::openWebAddress(downloadPageAddress);
}
