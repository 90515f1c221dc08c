#include "window/worker_gate.h"

#include "window/thread_scratch.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread> // not <chrono>: it holds a character code page 936 lacks

namespace {

std::mutex workerGate;
std::atomic<bool> windowClosing{false};
thread_local bool holdsGate = false;

// Lets go of the gate around a wait of a worker; after the wait the worker
// either takes the gate again or, when the window is closing, never returns.
template <typename Wait>
void outsideGate(Wait&& wait)
{
    if (!holdsGate) {
        wait();
        return;
    }
    workerGate.unlock();
    wait();
    if (windowClosing.load())
        parkForever();
    workerGate.lock();
}

std::atomic<void (*)()> workerRoutine{nullptr};

// The steps handed over without waiting, oldest first. postedLock guards
// the queue; any thread takes it to queue a step, the user-interface thread
// to take one out. postedCount lets a drain with nothing to do skip the
// lock (the simulator looks at every draw).
std::mutex postedLock;
std::deque<std::function<void()>> posted;
std::atomic<std::size_t> postedCount{0};
bool draining = false; // user-interface thread only

// Queued steps run one at a time, each taken out under the lock: a step
// that dispatches messages (a modal box) and so comes back here finds the
// drain under way, and the steps still run in order.
void drainPosted()
{
    if (draining || postedCount.load() == 0)
        return;
    draining = true;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(postedLock);
            if (posted.empty())
                break;
            work = std::move(posted.front());
            posted.pop_front();
            postedCount.store(posted.size());
        }
        if (!windowClosing.load())
            work();
    }
    draining = false;
}

// Workers started and not yet finished (a parked one never finishes).
std::atomic<int> liveWorkers{0};

void workerMain()
{
    // A worker that runs on the only thread there is keeps nobody out by
    // the gate: it does not take it, and so never lets go of it around its
    // waits either (two atomic operations each, at every pause).
    const bool gated = !platform::singleThreaded();
    if (gated) {
        workerGate.lock();
        holdsGate = true;
    }
    workerRoutine.load()();
    if (gated) {
        holdsGate = false;
        workerGate.unlock();
    }
    releaseThreadScratch();
    liveWorkers.fetch_sub(1);
}

} // namespace

void parkForever()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

void handOverToUi(const std::function<void()>& work)
{
    outsideGate([&] {
        platform::runOnUiThread([&] {
            if (windowClosing.load())
                return;
            drainPosted();
            work();
        });
    });
}

bool startWorker(void (*routine)())
{
    // Platform threads start without an argument; every worker of this
    // program runs the same routine, so it is simply recorded here.
    workerRoutine.store(routine);
    // Counted before the thread exists, so a click that started a worker is
    // never taken for a quiet window.
    liveWorkers.fetch_add(1);
    if (platform::startThread(workerMain))
        return true;
    liveWorkers.fetch_sub(1);
    return false;
}

bool workersRunning()
{
    return liveWorkers.load() != 0;
}

void pauseFor(std::uint32_t milliseconds)
{
    outsideGate([&] { platform::waitDispatching(milliseconds); });
}

void waitOutsideGate(const std::function<void()>& wait)
{
    outsideGate(wait);
}

void asOneStep(StepRef work)
{
    onUi([&] { work(); });
}

void postToUi(std::function<void()> work)
{
    bool wasEmpty = false;
    {
        std::lock_guard lock(postedLock);
        wasEmpty = posted.empty();
        posted.push_back(std::move(work));
        postedCount.store(posted.size());
    }
    // One wake-up for a queue that was empty: it drains what comes after
    // too, and a queue that was not empty has a wake-up on its way.
    if (wasEmpty)
        platform::wakeUiThread(drainPosted);
}

void runPostedSteps()
{
    drainPosted();
}

void markWindowClosing()
{
    windowClosing.store(true);
}

void holdWorkersForShutdown()
{
    windowClosing.store(true);
    workerGate.lock(); // never let go: the process ends with the gate held
}

void letGoOfGateForReport()
{
    if (holdsGate) {
        holdsGate = false;
        workerGate.unlock();
    }
}
