// What a thread keeps from call to call: its own, freed when a worker ends.
#include "window/thread_scratch.h"
#include "window/worker_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<int> made{0};
std::atomic<int> freed{0};

struct Counted {
    Counted() { made.fetch_add(1); }
    ~Counted() { freed.fetch_add(1); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int value = 0;
};

struct ThreadScratchTest : testing::Test {
    void SetUp() override
    {
        releaseThreadScratch();
        made = 0;
        freed = 0;
    }
    void TearDown() override { releaseThreadScratch(); }
};

TEST_F(ThreadScratchTest, eachThreadKeepsItsOwnUntilReleased)
{
    Counted& mine = threadScratch<Counted>();
    mine.value = 7;
    EXPECT_EQ(&threadScratch<Counted>(), &mine) << "the same object from call to call";

    const Counted* theirs = nullptr;
    int theirValue = -1;
    std::thread([&] {
        theirs = &threadScratch<Counted>();
        theirValue = threadScratch<Counted>().value;
        releaseThreadScratch();
    }).join();
    EXPECT_NE(theirs, &mine);
    EXPECT_EQ(theirValue, 0) << "another thread starts from a new object";
    EXPECT_EQ(mine.value, 7);

    threadScratch<int>() = 3; // a second kind, freed with the first
    releaseThreadScratch();
    EXPECT_EQ(made.load(), 2);
    EXPECT_EQ(freed.load(), 2);
    EXPECT_EQ(threadScratch<Counted>().value, 0) << "made anew after a release";
    EXPECT_EQ(threadScratch<int>(), 0);
    EXPECT_EQ(made.load(), 3);
}

// A worker is a thread that ends with its run: what it made must be freed
// by then, not left to the thread's end.
TEST_F(ThreadScratchTest, aWorkerFreesItsOwnWhenItsRoutineEnds)
{
    ASSERT_TRUE(startWorker([] { threadScratch<Counted>().value = 1; }));
    while (workersRunning())
        std::this_thread::yield();
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(freed.load(), 1);
}

} // namespace
