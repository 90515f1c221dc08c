// Steps handed to the user-interface thread without waiting: they keep
// their order with a worker's blocking steps, a blocking step sees what
// every earlier one wrote, and none runs once the window is closing.
#include "harness.h"

#include "platform/platform.h"
#include "window/control_model.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The order the steps ran in; touched on the user-interface thread only.
std::vector<int> ranInOrder;

void record(const int& number)
{
    ranInOrder.push_back(number);
}

constexpr int stepsPerWorker = 300;
std::atomic<int> workersDone{0};
// What a worker read back that an earlier step of its own had not written.
std::atomic<int> staleReads{0};

// Each worker numbers its steps from its own base: 0 for the first worker
// to start, 1,000,000 for the second. Every third step blocks and checks
// the label a later-handed step wrote just before it.
void handOverMixedSteps()
{
    static std::atomic<int> started{0};
    const int base = started.fetch_add(1) * 1000000;
    const ControlRef label = 透明标签1期数; // only this test writes it
    for (int i = 0; i < stepsPerWorker; ++i) {
        const int number = base + i;
        if (i % 3 == 2) {
            asOneStep([&] {
                record(number);
                if (base == 0 && readText(label) != intToText(number - 1))
                    staleReads.fetch_add(1);
            });
        } else if (base == 0) {
            handOverLater(
                +[](const int& n) {
                    record(n);
                    writeText(透明标签1期数, intToText(n));
                },
                int{number});
        } else {
            handOverLater(record, int{number});
        }
        if (i % 50 == 0) // lets the other worker in between
            waitOutsideGate([] { QThread::yieldCurrentThread(); });
    }
    workersDone.fetch_add(1);
}

// In a child: a worker queues a step, the window starts to close before
// the user-interface thread gets to it, and the step never runs.
std::atomic<bool> queued{false};

void queueOneStep()
{
    handOverLater(
        +[](const int&) {
            std::printf("RAN\n");
            std::fflush(stdout);
        },
        0);
    queued.store(true);
}

void closingSkipsQueuedSteps()
{
    harness::openMainWindow();
    startWorker(queueOneStep);
    while (!queued.load()) // no event is dispatched meanwhile
        QThread::msleep(1);
    markWindowClosing();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    runPostedSteps();
    std::printf("CLOSED\n");
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

class WorkerGateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        harness::openMainWindow();
        QVERIFY(harness::waitForIdle());
    }

    // Two workers at once, each mixing queued and blocking steps: each
    // worker's steps run in the order it handed them over, whichever kind,
    // and every blocking step reads what the queued one before it wrote.
    void stepsRunInTheOrderTheyWereHandedOver()
    {
        ranInOrder.clear();
        QVERIFY(startWorker(handOverMixedSteps));
        QVERIFY(startWorker(handOverMixedSteps));
        QVERIFY(harness::waitFor([] { return workersDone.load() == 2; }, 30000));
        runPostedSteps(); // the last queued ones, should no wake-up have come yet

        std::vector<int> first, second;
        for (int n : ranInOrder)
            (n < 1000000 ? first : second).push_back(n - (n < 1000000 ? 0 : 1000000));
        std::vector<int> expected(stepsPerWorker);
        for (int i = 0; i < stepsPerWorker; ++i)
            expected[static_cast<std::size_t>(i)] = i;
        QCOMPARE(first, expected);
        QCOMPARE(second, expected);
        QCOMPARE(staleReads.load(), 0);
    }

    void queuedStepsDoNotRunOnceTheWindowCloses()
    {
        const auto result = harness::runChild("closing-skips-queued-steps");
        QCOMPARE(result.exitStatus, 0);
        QCOMPARE(result.output, QByteArray("CLOSED\n"));
    }
};

static const harness::Scenarios scenarios{
    {"closing-skips-queued-steps", closingSkipsQueuedSteps},
};

TAVRELLE_GUI_TEST_MAIN(WorkerGateTest, scenarios)

#include "worker_gate_test.moc"
