// The window as a native Wayland client, under a compositor of its own
// (tests/gui/wayland.sh starts a headless Weston and runs this with
// QT_QPA_PLATFORM=wayland): it opens at its outer size with the focus on
// 开桨, runs draws, and a press on the background hands the move to the
// compositor without upsetting the window.
#include "harness.h"

#include "window/control_model.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

class WaylandTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        harness::openMainWindow();
    }

    void opensAsTheTableSays()
    {
        QWidget* window = harness::widget(WindowSelf);
        QVERIFY(window->windowHandle()->isExposed());
        QTRY_COMPARE(window->frameGeometry().size(), QSize(MainWindowWidth, MainWindowHeight));
        QCOMPARE(harness::widget(编辑框1预选1)->geometry().topLeft(), QPoint(8, 42));
        QCOMPARE(window->focusWidget(), harness::widget(按钮1开奖));
    }

    void aRunDraws()
    {
        writeText(编辑框1开奖, "3");
        harness::click(按钮1开奖);
        QVERIFY(harness::waitFor([] { return readText(透明标签1期数) == "第3期"; }));
        QVERIFY(harness::waitForIdle());
    }

    void aPressOnTheBackgroundLeavesTheWindowWhole()
    {
        QWidget* window = harness::widget(WindowSelf);
        const QPoint at(480, 700); // bare background
        QVERIFY(window->childAt(at) == nullptr);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(window, at + QPoint(30, 20));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 20));
        QApplication::processEvents();
        QVERIFY(window->isVisible());
        QCOMPARE(window->frameGeometry().size(), QSize(MainWindowWidth, MainWindowHeight));
        // The controls still answer.
        harness::click(按钮1停止);
        QCOMPARE(readText(按钮1开奖), Text("开桨"));
    }
};

TAVRELLE_GUI_TEST_MAIN(WaylandTest, {})

#include "wayland_test.moc"
