/*
 * Lets tests drive the real main window in-process: a fake update fetcher answers the start-up
 * check from a shared text, and the click, typing and wait helpers act through Qt's test events.
 * Waits spin the event loop in 5 ms slices with 1 ms sleeps, so the window keeps working while a
 * test polls it. Paths that end the process run in a child copy of the test binary, chosen by a
 * --child= argument in testMain, while the parent collects its output and exit status.
 */
#include "harness.h"

#include "app/startup.h"
#include "platform/platform.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_window.h"
#include "update/update.h"
#include "window/control_model.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <iostream>

namespace harness {

const Text currentUpdateFile = "最新版本【20200915】";
const Text staleUpdateFile = "最新版本【20200916】";

namespace {

// Set by openMainWindow before the window opens; serveFile returns it for every request.
Text servedFile;

// Ignores the requested address: every fetch gets the same bytes.
Bytes serveFile(const Text&)
{
    return Bytes(servedFile.begin(), servedFile.end());
}

} // namespace

void openMainWindow(const Text& updateFile)
{
    servedFile = updateFile;
    setUpdateFetcher(serveFile);
    ::openMainWindow();
    // A window that is not exposed in time is only reported; the test goes on.
    if (!QTest::qWaitForWindowExposed(qt::mainWindow()))
        std::fprintf(stderr, "the main window was not exposed in time\n");
}

QWidget* widget(ControlId id)
{
    return qt::widget(id);
}

void click(ControlId id)
{
    QWidget* target = widget(id);
    QPoint at = target->rect().center();
    // For a check box, aims at the indicator rectangle from the style instead of the widget's
    // centre.
    if (auto* tick = qobject_cast<QCheckBox*>(target)) {
        QStyleOptionButton option;
        option.initFrom(tick);
        at = tick->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, tick).center();
    }
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
}

void typeInto(ControlId id, const Text& text)
{
    auto* box = qobject_cast<QLineEdit*>(widget(id));
    // Select-all then Delete clears the old text, so keyClicks replaces it rather than appending.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, toQString(text));
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is checked before the deadline, so one that already holds returns true even
    // with a zero timeout.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(1);
    }
    return true;
}

bool waitForIdle(int timeoutMs)
{
    // One deadline covers both phases; the steady phase fails once it runs out.
    QDeadlineTimer deadline(timeoutMs);
    // A worker that has not claimed its run yet leaves the caption as it
    // was: idle also means no worker is left.
    if (!waitFor([] { return !workersRunning() && readText(按钮1开奖) == "开桨"; }, timeoutMs))
        return false;
    // A stopped run may still finish its draw after the caption came back:
    // idle means the period stays put for a while.
    Text period = readText(透明标签1期数);
    QElapsedTimer steady;
    steady.start();
    // Each change of the period restarts the 150 ms window; a period that keeps changing ends only
    // at the deadline.
    while (steady.elapsed() < 150) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(1);
        const Text now = readText(透明标签1期数);
        if (now != period) {
            period = now;
            steady.restart();
        }
    }
    // The caption is checked again in case a run began during the steady wait.
    return readText(按钮1开奖) == "开桨";
}

ChildResult runChild(const std::string& scenario, int timeoutMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child=") + QString::fromStdString(scenario)});
    ChildResult result;
    // On timeout the child is killed; exitStatus stays -1 and output holds whatever it wrote
    // before.
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        result.output = child.readAllStandardOutput();
        return result;
    }
    result.output = child.readAllStandardOutput();
    // A crash leaves exitStatus at -1.
    if (child.exitStatus() == QProcess::NormalExit)
        result.exitStatus = child.exitCode();
    return result;
}

void answerFatalReport()
{
    // Parented to the application, so it keeps polling every 20 ms for the rest of the child's
    // life.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        const Text text = fromDisplayLines(box->text());
        // One block per box, ended by END, in a fixed form for the parent to read.
        std::printf("TITLE:%s\nICON:%d\nBUTTONS:%d\nTEXT:%s\nEND\n", fromQString(box->windowTitle()).c_str(),
                    static_cast<int>(box->icon()), static_cast<int>(box->buttons().size()), text.c_str());
        std::fflush(stdout);
        box->button(QMessageBox::Ok)->click();
    });
    timer->start(20);
}

int testMain(int argc, char** argv, QObject* tests, const Scenarios& scenarios)
{
    QApplication application(argc, argv);
    // "--child=close" gives the scenario name "close": substr(8) drops the prefix's eight
    // characters.
    if (argc > 1 && std::string(argv[1]).rfind("--child=", 0) == 0) {
        const auto found = scenarios.find(std::string(argv[1]).substr(8));
        if (found == scenarios.end()) {
            std::fprintf(stderr, "no scenario %s\n", argv[1]);
            // Status 100 marks an unknown scenario.
            return 100;
        }
        found->second();
        return 0;
    }
    return QTest::qExec(tests, argc, argv);
}

} // namespace harness
