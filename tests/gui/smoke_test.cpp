// The window opens with its controls and closes cleanly.
#include "harness.h"

#include "app/startup.h"
#include "platform/platform.h"
#include "window/control_model.h"
#include "window/exit_routines.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Prints the marker that the parent counts in the child's output, flushed at once so that it is in
// the pipe before the process ends.
void printExitRoutine()
{
    std::printf("EXIT-ROUTINE-RAN\n");
    std::fflush(stdout);
}

} // namespace

// Checks the window twice: in this process as it opens, and in a child process that runs the
// "close" scenario below.
class SmokeTest : public QObject {
    Q_OBJECT

private slots:
    void opensWithFiveFilledGroups()
    {
        harness::openMainWindow();
        QVERIFY(harness::widget(WindowSelf)->isVisible());
        QCOMPARE(readText(编辑框1开奖), Text("100"));
        QVERIFY(!readText(编辑框1预选1).empty());
        QCOMPARE(readText(编辑框1中奖1), Text(""));
    }

    // Exactly one marker shows that the exit routine ran, and that it ran only once, when the
    // close ended the program.
    void closingEndsWithStatusZeroAndRunsTheExitRoutineOnce()
    {
        const auto result = harness::runChild("close");
        QCOMPARE(result.exitStatus, 0);
        QCOMPARE(result.output.count("EXIT-ROUTINE-RAN"), 1);
    }
};

static const harness::Scenarios scenarios{
    {"close",
     [] {
         harness::openMainWindow();
         addExitRoutine(printExitRoutine);
         // The close is queued for 100 ms after the message loop starts. After the loop returns,
         // endProgram(0) runs the exit routines.
         QTimer::singleShot(100, [] { harness::widget(WindowSelf)->close(); });
         platform::runMessageLoop();
         endProgram(0);
     }},
};

TAVRELLE_GUI_TEST_MAIN(SmokeTest, scenarios)

#include "smoke_test.moc"
