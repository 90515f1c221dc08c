// The main window as a user meets it: every row of the window table on the
// live widgets, stacking, tag lookup, the log box, the set* bounds, the
// window's outer size, Esc, dragging and the fatal report.
#include "harness.h"

#include "app/startup.h"
#include "platform/platform.h"
#include "platform/qt/qt_log_view.h"
#include "platform/qt/qt_text.h"
#include "window/control_model.h"
#include "window/exit_routines.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using K = ControlKind;
using A = Align;

// The prize rules of 标签3, line by line with the empty lines between.
const Text PrizeRules =
    "中奖说明:\r\n\r\n一等桨500W（6+1）\r\n\r\n二等桨50W（6+0）\r\n\r\n三等桨3000（5+1）\r\n\r\n"
    "四等桨200（5+0/4+1）\r\n\r\n五等桨10（4+0/3+1)\r\n\r\n六等桨5（2+1/1+1/0+1）";

// The window table as the user sees it, written out here on its own so that
// a wrong row in the program's table cannot hide behind the widgets built
// from it.
struct Row {
    // The row's place in the table, which is also its ControlId: row 1 is id 1. A smaller id lies
    // on top where two controls overlap.
    int order;
    const char* name;
    ControlKind kind;
    // The parent widget that the control must have; positions are in its coordinates.
    ControlId container;
    // The table's size. The test expects single-line boxes to show the taller height from
    // shownHeight.
    int left, top, width, height;
    // A tag written as decimal text and parsed with textToInt; an empty string marks an untagged
    // control.
    const char* tag;
    // What readText must give at start-up. The number boxes of 分组框1 are the exception: they are
    // filled at random and only checked to be non-empty.
    Text text;
    int fontPixels; // 0: the default font
    // Compared as a QRgb with the text colour of single-line boxes only.
    std::uint32_t color;
    Align align;
    // Checked only on QLineEdit rows.
    bool readOnly;
    // Chooses between LogView and QLineEdit when the kind is checked.
    bool multiLine;
};

// clang-format off
const std::vector<Row> rows{
    {1, "标签1", K::Label, 分组框1, 390, 10, 65, 30, "", "勾选后生效", 0, Black, A::Left, false, false},
    {2, "选择框5", K::TickBox, 分组框1, 415, 222, 35, 35, "", " ", 20, Black, A::Left, false, false},
    {3, "选择框4", K::TickBox, 分组框1, 415, 177, 35, 35, "", " ", 20, Black, A::Left, false, false},
    {4, "选择框3", K::TickBox, 分组框1, 415, 132, 35, 35, "", " ", 20, Black, A::Left, false, false},
    {5, "选择框2", K::TickBox, 分组框1, 415, 87, 35, 35, "", " ", 20, Black, A::Left, false, false},
    {6, "选择框1", K::TickBox, 分组框1, 415, 42, 35, 35, "", " ", 20, Black, A::Left, false, false},
    {7, "编辑框4预选7", K::EditBox, 分组框1, 345, 177, 50, 35, "37", "", 35, Blue, A::Center, false, false},
    {8, "编辑框5预选7", K::EditBox, 分组框1, 345, 222, 50, 35, "47", "", 35, Blue, A::Center, false, false},
    {9, "编辑框4预选6", K::EditBox, 分组框1, 288, 177, 50, 35, "36", "", 35, Red, A::Center, false, false},
    {10, "编辑框5预选6", K::EditBox, 分组框1, 288, 222, 50, 35, "46", "", 35, Red, A::Center, false, false},
    {11, "编辑框4预选5", K::EditBox, 分组框1, 232, 177, 50, 35, "35", "", 35, Red, A::Center, false, false},
    {12, "编辑框5预选5", K::EditBox, 分组框1, 232, 222, 50, 35, "45", "", 35, Red, A::Center, false, false},
    {13, "编辑框4预选4", K::EditBox, 分组框1, 176, 177, 50, 35, "34", "", 35, Red, A::Center, false, false},
    {14, "编辑框5预选4", K::EditBox, 分组框1, 176, 222, 50, 35, "44", "", 35, Red, A::Center, false, false},
    {15, "编辑框4预选3", K::EditBox, 分组框1, 120, 177, 50, 35, "33", "", 35, Red, A::Center, false, false},
    {16, "编辑框5预选3", K::EditBox, 分组框1, 120, 222, 50, 35, "43", "", 35, Red, A::Center, false, false},
    {17, "编辑框4预选2", K::EditBox, 分组框1, 64, 177, 50, 35, "32", "", 35, Red, A::Center, false, false},
    {18, "编辑框5预选2", K::EditBox, 分组框1, 64, 222, 50, 35, "42", "", 35, Red, A::Center, false, false},
    {19, "编辑框5预选1", K::EditBox, 分组框1, 8, 222, 50, 35, "41", "", 35, Red, A::Center, false, false},
    {20, "编辑框4预选1", K::EditBox, 分组框1, 8, 177, 50, 35, "31", "", 35, Red, A::Center, false, false},
    {21, "编辑框3预选7", K::EditBox, 分组框1, 345, 132, 50, 35, "27", "", 35, Blue, A::Center, false, false},
    {22, "编辑框3预选6", K::EditBox, 分组框1, 288, 132, 50, 35, "26", "", 35, Red, A::Center, false, false},
    {23, "编辑框3预选5", K::EditBox, 分组框1, 232, 132, 50, 35, "25", "", 35, Red, A::Center, false, false},
    {24, "编辑框3预选4", K::EditBox, 分组框1, 176, 132, 50, 35, "24", "", 35, Red, A::Center, false, false},
    {25, "编辑框3预选3", K::EditBox, 分组框1, 120, 132, 50, 35, "23", "", 35, Red, A::Center, false, false},
    {26, "编辑框3预选2", K::EditBox, 分组框1, 64, 132, 50, 35, "22", "", 35, Red, A::Center, false, false},
    {27, "编辑框3预选1", K::EditBox, 分组框1, 8, 132, 50, 35, "21", "", 35, Red, A::Center, false, false},
    {28, "编辑框2预选7", K::EditBox, 分组框1, 345, 87, 50, 35, "17", "", 35, Blue, A::Center, false, false},
    {29, "编辑框2预选6", K::EditBox, 分组框1, 288, 87, 50, 35, "16", "", 35, Red, A::Center, false, false},
    {30, "编辑框2预选5", K::EditBox, 分组框1, 232, 87, 50, 35, "15", "", 35, Red, A::Center, false, false},
    {31, "编辑框2预选4", K::EditBox, 分组框1, 176, 87, 50, 35, "14", "", 35, Red, A::Center, false, false},
    {32, "编辑框2预选3", K::EditBox, 分组框1, 120, 87, 50, 35, "13", "", 35, Red, A::Center, false, false},
    {33, "编辑框2预选2", K::EditBox, 分组框1, 64, 87, 50, 35, "12", "", 35, Red, A::Center, false, false},
    {34, "编辑框2预选1", K::EditBox, 分组框1, 8, 87, 50, 35, "11", "", 35, Red, A::Center, false, false},
    {35, "编辑框1中奖1", K::EditBox, 分组框2, 8, 20, 50, 35, "101", "", 35, Red, A::Center, true, false},
    {36, "编辑框1中奖2", K::EditBox, 分组框2, 64, 20, 50, 35, "102", "", 35, Red, A::Center, true, false},
    {37, "编辑框1中奖3", K::EditBox, 分组框2, 120, 20, 50, 35, "103", "", 35, Red, A::Center, true, false},
    {38, "编辑框1中奖4", K::EditBox, 分组框2, 176, 20, 50, 35, "104", "", 35, Red, A::Center, true, false},
    {39, "编辑框1中奖5", K::EditBox, 分组框2, 232, 20, 50, 35, "105", "", 35, Red, A::Center, true, false},
    {40, "编辑框1中奖7", K::EditBox, 分组框2, 345, 20, 50, 35, "107", "", 35, Blue, A::Center, true, false},
    {41, "编辑框1中奖6", K::EditBox, 分组框2, 288, 20, 50, 35, "106", "", 35, Red, A::Center, true, false},
    {42, "分组框2", K::GroupBox, WindowSelf, 10, 405, 460, 65, "", "中桨号码", 0, Black, A::Left, false, false},
    {43, "按钮1随机生成", K::PushButton, 分组框1, 64, 10, 276, 29, "", "随机生成  可以手动填写", 16, Black, A::Left, false, false},
    {44, "编辑框1预选7", K::EditBox, 分组框1, 345, 42, 50, 35, "7", "", 35, Blue, A::Center, false, false},
    {45, "编辑框1预选6", K::EditBox, 分组框1, 288, 42, 50, 35, "6", "", 35, Red, A::Center, false, false},
    {46, "编辑框1预选5", K::EditBox, 分组框1, 232, 42, 50, 35, "5", "", 35, Red, A::Center, false, false},
    {47, "编辑框1预选4", K::EditBox, 分组框1, 176, 42, 50, 35, "4", "", 35, Red, A::Center, false, false},
    {48, "编辑框1预选3", K::EditBox, 分组框1, 120, 42, 50, 35, "3", "", 35, Red, A::Center, false, false},
    {49, "编辑框1预选2", K::EditBox, 分组框1, 64, 42, 50, 35, "2", "", 35, Red, A::Center, false, false},
    {50, "编辑框1预选1", K::EditBox, 分组框1, 8, 42, 50, 35, "1", "", 35, Red, A::Center, false, false},
    {51, "分组框1", K::GroupBox, WindowSelf, 10, 135, 460, 270, "", "预选号码", 0, Black, A::Left, false, false},
    {52, "标签1六等", K::Label, WindowSelf, 250, 662, 220, 30, "", "", 16, Black, A::Left, false, false},
    {53, "标签1五等", K::Label, WindowSelf, 250, 630, 220, 30, "", "", 16, Black, A::Left, false, false},
    {54, "标签1四等", K::Label, WindowSelf, 250, 598, 220, 30, "", "", 16, Black, A::Left, false, false},
    {55, "标签1三等", K::Label, WindowSelf, 250, 566, 220, 30, "", "", 16, Black, A::Left, false, false},
    {56, "标签1二等", K::Label, WindowSelf, 250, 534, 220, 30, "", "", 16, Black, A::Left, false, false},
    {57, "标签1一等", K::Label, WindowSelf, 250, 502, 220, 30, "", "", 16, Black, A::Left, false, false},
    {58, "按钮1停止", K::PushButton, WindowSelf, 8, 70, 100, 50, "", "停止", 29, Black, A::Left, false, false},
    {59, "外形框2", K::Panel, WindowSelf, 552, 328, 400, 240, "", "", 0, Black, A::Left, false, false},
    {60, "按钮6", K::PushButton, 外形框2, 100, 80, 200, 50, "", "打开网盘下载", 29, Black, A::Left, false, false},
    {61, "编辑框1开奖", K::EditBox, WindowSelf, 246, 8, 224, 35, "1", "100", 35, Black, A::Left, false, false},
    {62, "标签4", K::Label, WindowSelf, 120, 8, 192, 35, "", "设置开奖注数", 20, Black, A::Left, false, false},
    {63, "标签3", K::Label, WindowSelf, 8, 477, 300, 210, "", PrizeRules, 16, Black, A::Left, false, false},
    {64, "透明标签1中奖金额", K::TransparentLabel, WindowSelf, 120, 110, 300, 30, "", "", 16, Black, A::Left, false, false},
    {65, "透明标签1消费金额", K::TransparentLabel, WindowSelf, 120, 80, 300, 30, "", "", 16, Black, A::Left, false, false},
    {66, "透明标签1期数", K::TransparentLabel, WindowSelf, 120, 50, 300, 30, "", "", 16, Black, A::Left, false, false},
    {67, "按钮1开奖", K::PushButton, WindowSelf, 8, 8, 100, 50, "", "开桨", 29, Black, A::Left, false, false},
    {68, "编辑框1输出", K::EditBox, WindowSelf, 475, 8, 512, 680, "", "", 16, Black, A::Left, true, true},
};
// clang-format on

// A single-line box is at least one Chinese character of its font plus two
// 2-pixel edges tall.
int shownHeight(const Row& row)
{
    // For example, a box with a 35-pixel font and a table height of 35 shows max(35, 35 + 4) = 39.
    // This is the 39 that the set* checks expect.
    if (row.kind == K::EditBox && !row.multiLine)
        return std::max(row.height, row.fontPixels + 4);
    // Other kinds, and the multi-line log box, keep the table's height.
    return row.height;
}

// Accepts the exact class or a class derived directly from it. A class derived two levels down
// does not match.
bool isClass(QWidget* widget, const QMetaObject& meta)
{
    return widget->metaObject() == &meta || widget->metaObject()->superClass() == &meta;
}

// Maps a table kind to the widget class that the program must have built for it.
bool ofKind(QWidget* widget, ControlKind kind, bool multiLine)
{
    switch (kind) {
    case K::EditBox:
        return multiLine ? dynamic_cast<LogView*>(widget) != nullptr : qobject_cast<QLineEdit*>(widget) != nullptr;
    // A label and a transparent label differ only in whether they fill their background.
    case K::Label: return isClass(widget, QLabel::staticMetaObject) && widget->autoFillBackground();
    case K::TransparentLabel: return isClass(widget, QLabel::staticMetaObject) && !widget->autoFillBackground();
    case K::TickBox: return qobject_cast<QCheckBox*>(widget) != nullptr;
    case K::GroupBox: return qobject_cast<QGroupBox*>(widget) != nullptr;
    // An exact match is needed here, since QLabel derives from QFrame and a cast would also accept
    // every label.
    case K::Panel: return widget->metaObject() == &QFrame::staticMetaObject;
    case K::PushButton: return qobject_cast<QPushButton*>(widget) != nullptr;
    // Any top-level widget passes.
    case K::Window: return widget->isWindow();
    }
    // Reached only for a value outside the listed kinds, which then fails the row.
    return false;
}

LogView* logBox()
{
    // Null if the log box is not a LogView.
    return dynamic_cast<LogView*>(harness::widget(编辑框1输出));
}

// The direct child of container that lies on top at point (container's
// coordinates), or null where the container shows through.
QWidget* topmostAt(QWidget* container, QPoint point)
{
    // childAt gives the deepest widget under the point, such as a child inside a control. The loop
    // climbs until it reaches a direct child of container.
    QWidget* hit = container->childAt(point);
    while (hit && hit->parentWidget() != container)
        hit = hit->parentWidget();
    return hit;
}

QRect placeOf(ControlId id)
{
    return harness::widget(id)->geometry();
}

// Every point where two visible controls of one container overlap shows the
// one earlier in the table. Counts the overlaps it looked at.
void checkStackingIn(ControlId container, int* overlaps = nullptr)
{
    // Collects the controls of this container that are not explicitly hidden. The panel 外形框2 is
    // left out while it is hidden.
    std::vector<ControlId> children;
    for (int i = 1; i < ControlCount; ++i) {
        const auto id = static_cast<ControlId>(i);
        if (controlSpec(id).container == container && !harness::widget(id)->isHidden())
            children.push_back(id);
    }
    for (std::size_t a = 0; a < children.size(); ++a) {
        for (std::size_t b = a + 1; b < children.size(); ++b) {
            // Each pair of controls is checked once, and pairs that do not touch are skipped.
            const QRect overlap = placeOf(children[a]).intersected(placeOf(children[b]));
            if (overlap.isEmpty())
                continue;
            if (overlaps)
                ++*overlaps;
            // Only the centre of each overlap is probed.
            const QPoint point = overlap.center();
            // Starts past every id and keeps the smallest id that covers the point, which is the
            // earliest row. For example, at a point of 标签1一等 (57) over 标签3 (63), 57 is expected.
            ControlId expected = ControlCount;
            for (const ControlId id : children)
                if (placeOf(id).contains(point))
                    expected = std::min(expected, id);
            QWidget* top = topmostAt(harness::widget(container), point);
            QVERIFY2(top == harness::widget(expected), qPrintable(QStringLiteral("at %1,%2 of %3: %4 and %5 overlap")
                                                                      .arg(point.x())
                                                                      .arg(point.y())
                                                                      .arg(toQString(controlSpec(container).name),
                                                                           toQString(controlSpec(children[a]).name),
                                                                           toQString(controlSpec(children[b]).name))));
        }
    }
}

void printExitRoutine()
{
    // Must never appear in the fatal children, since the report ends the process without its exit
    // routines.
    std::printf("EXIT-ROUTINE-RAN\n");
    std::fflush(stdout);
}

// What the parent reads from a child that ended through the fatal report.
struct Report {
    // The lines that follow the TITLE:, ICON:, BUTTONS: and TEXT: markers in the child's output.
    QByteArray title, icon, buttons, text;
    // How many times TITLE: appears, so a second report would show as 2.
    int count = 0;
};

Report reportIn(const QByteArray& output)
{
    Report report;
    report.count = static_cast<int>(output.count("TITLE:"));
    // Takes the bytes between the first occurrence of name and the next end marker after it.
    // Returns an empty array when name never appears.
    const auto field = [&](const char* name, const char* end) {
        const qsizetype from = output.indexOf(name);
        if (from < 0)
            return QByteArray();
        const qsizetype start = from + qsizetype(qstrlen(name));
        return output.mid(start, output.indexOf(end, start) - start);
    };
    report.title = field("TITLE:", "\n");
    report.icon = field("ICON:", "\n");
    report.buttons = field("BUTTONS:", "\n");
    // The report text holds CR LF breaks of its own, so it ends at a line that reads END.
    report.text = field("TEXT:", "\nEND\n");
    return report;
}

// Compared byte for byte with the TEXT field. The first is for a tag that no control has, the
// second for tag 0 asked for as an edit box, where tag 0 is the window.
const QByteArray NotFoundReport = "运行时出错!\r\n\r\n错误信息：未找到指定标记的组件\r\n";
const QByteArray KindReport = "运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：数据或数组类型不匹配\r\n";

// A child that opens the window, adds an exit routine that must not run,
// watches for the report, then does something fatal.
void fatalChild(void (*fatal)())
{
    // The exit routine is added before anything fatal happens, so the parent can tell whether it
    // was skipped.
    harness::openMainWindow();
    addExitRoutine(printExitRoutine);
    harness::answerFatalReport();
    // The fatal step runs from the loop once runMessageLoop has started.
    QTimer::singleShot(0, fatal);
    // After 20 s without an end, the child prints STILL-RUNNING and ends with status 3, so a hang
    // fails the status check rather than the whole suite.
    QTimer::singleShot(20000, [] {
        std::printf("STILL-RUNNING\n");
        platform::endProcess(3);
    });
    platform::runMessageLoop();
    // Reached only if the loop returns. Status 4 differs from the 255 that the parent expects.
    std::printf("LOOP-ENDED\n");
    platform::endProcess(4);
}

void failOnWorker()
{
    // No row has tag 108 (the draw row stops at 107), so this lookup fails on the worker thread.
    findByTag(108);
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // The window opens once for every in-process slot. Each slot that moves, shows or rewrites a
    // control puts it back.
    void initTestCase() { harness::openMainWindow(); }

    void everyTableRowStandsOnTheScreen()
    {
        // One id more than there are rows: the window itself, which has no row.
        QCOMPARE(int(rows.size()), 68);
        QCOMPARE(int(ControlCount), 69);
        for (const Row& row : rows) {
            const auto id = static_cast<ControlId>(row.order);
            const ControlSpec& entry = controlSpec(id);
            const QString name = toQString(row.name);
            QWidget* widget = harness::widget(id);
            QVERIFY2(widget, qPrintable(name));
            QCOMPARE(Text(entry.name), Text(row.name));
            QVERIFY2(entry.kind == row.kind && ofKind(widget, row.kind, row.multiLine), qPrintable(name));
            QVERIFY2(widget->parentWidget() == harness::widget(row.container), qPrintable(name));
            // Single-line boxes are compared with the height from shownHeight, not with the
            // table's height.
            QCOMPARE(widget->geometry(), QRect(row.left, row.top, row.width, shownHeight(row)));

            // A row with a pixel size must have that size. A row with 0 must carry the whole
            // application font.
            if (row.fontPixels > 0)
                QCOMPARE(widget->font().pixelSize(), row.fontPixels);
            else
                QCOMPARE(widget->font(), QApplication::font());
            QCOMPARE(widget->font().weight(), QFont::Normal);

            // The program's own view of the control.
            if (entry.kind == K::EditBox && entry.container == 分组框1) {
                QVERIFY2(!readText(id).empty(), qPrintable(name)); // filled at start-up
            } else {
                QVERIFY2(readText(id) == row.text, qPrintable(name));
            }
            if (row.tag[0] != '\0') {
                const TagMatch found = findByTag(textToInt(row.tag));
                // 编辑框1开奖 shares tag 1 with 编辑框1预选1, and the number box is what the lookup finds.
                QVERIFY2(found.control.id == (id == 编辑框1开奖 ? 编辑框1预选1 : id), qPrintable(name));
                QVERIFY(found.kind == K::EditBox);
            }

            // Only the panel starts hidden.
            QCOMPARE(!widget->isHidden(), row.order != 外形框2);
            // Edit boxes, tick boxes and buttons take the focus by Tab and by click. Every other
            // kind takes no focus.
            const bool tabStop = row.kind == K::EditBox || row.kind == K::TickBox || row.kind == K::PushButton;
            QCOMPARE(widget->focusPolicy(), tabStop ? Qt::StrongFocus : Qt::NoFocus);

            if (auto* line = qobject_cast<QLineEdit*>(widget)) {
                QCOMPARE(line->palette().color(QPalette::Text), QColor(QRgb(row.color)));
                QCOMPARE(line->palette().color(QPalette::Base), QColor(Qt::white));
                QCOMPARE(line->alignment() & Qt::AlignHorizontal_Mask,
                         row.align == A::Center ? Qt::AlignHCenter : Qt::AlignLeft);
                QCOMPARE(line->isReadOnly(), row.readOnly);
                // Whatever it has selected shows only while it has the focus.
                QCOMPARE(line->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(Qt::white));
                QCOMPARE(toQString(readText(id)), line->text());
            } else if (auto* log = dynamic_cast<LogView*>(widget)) {
                QCOMPARE(log->palette().color(QPalette::Text), QColor(Qt::black));
                // Read-only: typing, pasting and taking back change nothing.
                const Text before = readText(id);
                // Types x and a Return, then pastes, then undoes. None of these may change the
                // text.
                QTest::keyClicks(log, QStringLiteral("x\r"));
                QTest::keySequence(log, QKeySequence::Paste);
                QTest::keySequence(log, QKeySequence::Undo);
                QCOMPARE(readText(id), before);
                QCOMPARE(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
                // Only 标签3 wraps, and it sits at the top. Every other label is centred vertically.
                const bool wraps = id == 标签3;
                QCOMPARE(label->wordWrap(), wraps);
                QCOMPARE(label->alignment(),
                         wraps ? (Qt::AlignLeft | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignVCenter));
                // The row's text is turned into the label's form with toDisplayLines before it is
                // compared.
                QCOMPARE(label->text(), toDisplayLines(row.text));
                if (row.kind == K::Label)
                    QCOMPARE(label->palette().color(label->backgroundRole()), QColor(Qt::white));
            } else if (auto* tick = qobject_cast<QCheckBox*>(widget)) {
                // Every tick box starts ticked, and the program reads it back as 1.
                QVERIFY2(tick->isChecked(), qPrintable(name));
                QCOMPARE(readTicked(id), 1);
                QCOMPARE(tick->palette().color(tick->backgroundRole()), QColor(Qt::white));
                QVERIFY(tick->autoFillBackground());
            } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                QCOMPARE(button->text(), toQString(row.text));
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                QCOMPARE(group->title(), toQString(row.text));
            }
        }
        // Untagged controls read as 0: the first of them is the window.
        QVERIFY(findByTag(0).control.id == WindowSelf);
        QVERIFY(findByTag(0).kind == K::Window);
    }

    void theWindowItself()
    {
        QWidget* window = harness::widget(WindowSelf);
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavrelle"));
        // The outer frame is centred on a 1280 by 1024 screen: x = (1280 - 1000) / 2 = 140 and y =
        // (1024 - 720) / 2 = 152. The resize child later expects the same corner.
        QCOMPARE(window->frameGeometry(), QRect((1280 - 1000) / 2, (1024 - 720) / 2, 1000, 720));
        QCOMPARE(window->minimumSize(), window->maximumSize()); // the user cannot resize it
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void lookAsTheUserSeesIt()
    {
        // Grabbed pixels: white where the table says white, the panel's
        // outline included, and a 35-pixel line fits in a number box.
        const QImage tick = harness::widget(选择框1)->grab().toImage();
        // A pixel two in from the tick box's bottom-right corner.
        QCOMPARE(QColor(tick.pixel(tick.width() - 2, tick.height() - 2)), QColor(Qt::white));
        const QImage group = harness::widget(分组框1)->grab().toImage();
        // (200, 266) lies below the last row of boxes (222 + 35 = 257) and above the group's
        // bottom at 270. (365, 30) lies right of the fill button (64 + 276 = 340) and above
        // 编辑框1预选7 at 42.
        QCOMPARE(QColor(group.pixel(200, 266)), QColor(Qt::white));
        QCOMPARE(QColor(group.pixel(365, 30)), QColor(Qt::white));
        // The panel starts hidden, so it is shown only long enough to grab it.
        setVisible(外形框2, true);
        const QImage panel = harness::widget(外形框2)->grab().toImage();
        setVisible(外形框2, false);
        // The two far corners of the 400 by 240 panel, and a point 5 pixels in.
        QCOMPARE(QColor(panel.pixel(0, 0)), QColor(Qt::white));
        QCOMPARE(QColor(panel.pixel(399, 239)), QColor(Qt::white));
        QCOMPARE(QColor(panel.pixel(5, 5)), QColor(Qt::white));

        auto* box = qobject_cast<QLineEdit*>(harness::widget(编辑框1预选1));
        // The line edit must be at least one font height tall plus a pixel on each side.
        QVERIFY(box->height() - 2 >= box->font().pixelSize());
        // The last line of the prize rules is drawn inside its label.
        const QImage rules = harness::widget(标签3)->grab().toImage();
        bool inkNearBottom = false;
        // Looks at the bottom 30 rows and left 100 columns. Any pixel with lightness below 128
        // counts as ink.
        for (int y = rules.height() - 30; y < rules.height(); ++y)
            for (int x = 0; x < 100; ++x)
                inkNearBottom = inkNearBottom || QColor(rules.pixel(x, y)).lightness() < 128;
        QVERIFY2(inkNearBottom, "the seventh line of the prize rules shows");
    }

    void earlierInTheTableLiesOnTop()
    {
        // Among the window's controls, inside both group boxes and, once
        // shown, over the panel's area.
        int overlaps = 0;
        checkStackingIn(WindowSelf, &overlaps);
        QVERIFY(overlaps >= 7); // level labels over 标签3, 分组框1 over a transparent label, ...
        checkStackingIn(分组框1);
        checkStackingIn(分组框2);
        QWidget* window = harness::widget(WindowSelf);

        // Inside 分组框1 nothing overlaps as the table places it: moved
        // there, the hint label lies over group 1's blue box and tick box,
        // and group 2's first box over group 1's, made after it.
        QWidget* group = harness::widget(分组框1);
        // At y 30, 标签1 (390..455) covers 编辑框1预选7 (345..395) and 选择框1 (415..450) at y 50. 编辑框1预选1
        // at y 70..105 meets 编辑框2预选1 at 87..122, and id 34 lies over id 50 at (20, 100).
        setTop(标签1, 30);
        setTop(编辑框1预选1, 70);
        int inGroup = 0;
        checkStackingIn(分组框1, &inGroup);
        QVERIFY(inGroup >= 3);
        QVERIFY(topmostAt(group, QPoint(392, 50)) == harness::widget(标签1));
        QVERIFY(topmostAt(group, QPoint(430, 50)) == harness::widget(标签1));
        QVERIFY(topmostAt(group, QPoint(20, 100)) == harness::widget(编辑框2预选1));
        // Puts both back at their table places.
        setTop(标签1, 10);
        setTop(编辑框1预选1, 42);
        QCOMPARE(harness::widget(编辑框1预选1)->y(), 42);
        // (572, 348) lies inside the log box (475..987 by 8..688), which shows there while the
        // panel is hidden.
        const QPoint inPanel = placeOf(外形框2).topLeft() + QPoint(20, 20);
        QVERIFY(topmostAt(window, inPanel) == harness::widget(编辑框1输出));
        setVisible(外形框2, true);
        QVERIFY(harness::widget(按钮6)->isVisible()); // shows with its panel
        QVERIFY(topmostAt(window, inPanel) == harness::widget(外形框2));
        // Once shown, the panel (59) must lie over the log box (68).
        checkStackingIn(WindowSelf);

        // Moved over the left column, the panel slides under the controls
        // that stand before it in the table and over those after it.
        setLeft(外形框2, 100);
        checkStackingIn(WindowSelf);
        // The panel now spans 100..500 by 328..568. 分组框1 (51), 分组框2 (42) and 标签1一等 (57) come
        // before it and stay on top. 标签3 (63) comes after it, so the panel covers that label.
        QVERIFY(topmostAt(window, QPoint(120, 350)) == harness::widget(分组框1));
        QVERIFY(topmostAt(window, QPoint(120, 440)) == harness::widget(分组框2));
        QVERIFY(topmostAt(window, QPoint(270, 520)) == harness::widget(标签1一等));
        QVERIFY(topmostAt(window, QPoint(120, 500)) == harness::widget(外形框2)); // over 标签3
        // Hiding and showing again must keep the panel at its place in the stacking.
        setLeft(外形框2, 552);
        setVisible(外形框2, false);
        setVisible(外形框2, true);
        checkStackingIn(WindowSelf);
        setVisible(外形框2, false);
        // 按钮6 hides with its panel.
        QVERIFY(!harness::widget(按钮6)->isVisible());
        QVERIFY(topmostAt(window, inPanel) == harness::widget(编辑框1输出));
    }

    // Tab walks the controls in reading order (the table's order, which
    // decides stacking, would start at the draw row and jump about), round
    // and back with Shift+Tab. While the download panel shows it covers the
    // window, and Tab stays on its button rather than going beneath it.
    void tabWalksTheControlsInReadingOrder_data()
    {
        QTest::addColumn<bool>("panel");
        QTest::newRow("full window") << false;
        QTest::newRow("download panel shown") << true;
    }

    void tabWalksTheControlsInReadingOrder()
    {
        QFETCH(bool, panel);
        // Written out here, not read from the program's order.
        std::vector<ControlId> expected{按钮1开奖, 编辑框1开奖, 按钮1停止, 按钮1随机生成};
        const ControlId boxes[5][8]{
            {编辑框1预选1, 编辑框1预选2, 编辑框1预选3, 编辑框1预选4, 编辑框1预选5, 编辑框1预选6, 编辑框1预选7, 选择框1},
            {编辑框2预选1, 编辑框2预选2, 编辑框2预选3, 编辑框2预选4, 编辑框2预选5, 编辑框2预选6, 编辑框2预选7, 选择框2},
            {编辑框3预选1, 编辑框3预选2, 编辑框3预选3, 编辑框3预选4, 编辑框3预选5, 编辑框3预选6, 编辑框3预选7, 选择框3},
            {编辑框4预选1, 编辑框4预选2, 编辑框4预选3, 编辑框4预选4, 编辑框4预选5, 编辑框4预选6, 编辑框4预选7, 选择框4},
            {编辑框5预选1, 编辑框5预选2, 编辑框5预选3, 编辑框5预选4, 编辑框5预选5, 编辑框5预选6, 编辑框5预选7,
             选择框5}};
        for (const auto& group : boxes)
            expected.insert(expected.end(), std::begin(group), std::end(group));
        expected.insert(expected.end(), {编辑框1中奖1, 编辑框1中奖2, 编辑框1中奖3, 编辑框1中奖4, 编辑框1中奖5,
                                         编辑框1中奖6, 编辑框1中奖7, 编辑框1输出});
        // With the panel shown, only its button takes part, so one Tab lands back on it.
        if (panel)
            expected = {按钮6};
        setVisible(外形框2, panel);

        QWidget* window = harness::widget(WindowSelf);
        // Presses the key once per expected control and records where the focus went. A focus
        // widget outside the table records as ControlCount, which shows as "?".
        const auto walk = [&](Qt::Key key) {
            std::vector<ControlId> seen;
            for (std::size_t step = 0; step < expected.size(); ++step) {
                QTest::keyClick(window->focusWidget(), key);
                QWidget* focus = window->focusWidget();
                int id = 0;
                while (id < ControlCount && harness::widget(static_cast<ControlId>(id)) != focus)
                    ++id;
                seen.push_back(static_cast<ControlId>(id));
            }
            return seen;
        };
        const auto named = [](const std::vector<ControlId>& ids) {
            QStringList names;
            for (const ControlId id : ids)
                names << (id < ControlCount ? toQString(controlSpec(id).name) : QStringLiteral("?"));
            return names.join(QLatin1Char(' '));
        };

        // The forward walk must end back on the first control. The backward walk then starts from
        // it and visits the list in reverse.
        harness::widget(expected.front())->setFocus(Qt::OtherFocusReason);
        std::vector<ControlId> forward(expected.begin() + 1, expected.end());
        forward.push_back(expected.front()); // round to the start
        const std::vector<ControlId> walked = walk(Qt::Key_Tab);
        QVERIFY2(walked == forward, qPrintable(named(walked)));
        const std::vector<ControlId> back(expected.rbegin(), expected.rend());
        const std::vector<ControlId> walkedBack = walk(Qt::Key_Backtab);
        QVERIFY2(walkedBack == back, qPrintable(named(walkedBack)));
        setVisible(外形框2, false);
    }

    // The window opens with the focus on 开桨, so Enter (or Space) starts a
    // run straight away (with the download panel the focus is on its
    // button: update_window_test).
    void theWindowOpensWithTheFocusOnTheDrawButton_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Enter") << QStringLiteral("enter");
        QTest::newRow("Space") << QStringLiteral("space");
    }

    void theWindowOpensWithTheFocusOnTheDrawButton()
    {
        QFETCH(QString, key);
        // The child prints which control has the focus, presses the key there, and must reach 第3期.
        const auto result = harness::runChild("key-at-start-" + key.toStdString());
        QCOMPARE(result.exitStatus, 0);
        QVERIFY2(result.output.contains("FOCUS 按钮1开奖\nRAN 第3期\n"), result.output.constData());
    }

    void editBoxesHaveNoLengthLimit()
    {
        // 100000 characters, far beyond QLineEdit's default limit of 32767.
        const Text longText(100000, '7');
        writeText(编辑框1开奖, longText);
        QCOMPARE(readText(编辑框1开奖).size(), longText.size());
        // Back to the count the window opens with.
        writeText(编辑框1开奖, "100");
    }

    void tagOneIsTheFirstNumberBoxNotTheCountBox()
    {
        // Tag 1 is on both 编辑框1预选1 and the count box, and the lookup gives the number box.
        const TagMatch one = findByTag(1);
        QVERIFY(one.control.id == 编辑框1预选1);
        QVERIFY(findEditBoxByTag(1).id == 编辑框1预选1);
        QVERIFY(findByTag(107).control.id == 编辑框1中奖7);
        QVERIFY(findByTag(47).control.id == 编辑框5预选7);
    }

    void lookupFailuresEndTheProgramWithTheirReport_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QByteArray>("report");
        QTest::newRow("8") << QStringLiteral("find-8") << NotFoundReport;
        QTest::newRow("48") << QStringLiteral("find-48") << NotFoundReport;
        QTest::newRow("100") << QStringLiteral("find-100") << NotFoundReport;
        QTest::newRow("108") << QStringLiteral("find-108") << NotFoundReport;
        QTest::newRow("0 where an edit box is needed") << QStringLiteral("edit-box-0") << KindReport;
        QTest::newRow("on a worker") << QStringLiteral("worker-108") << NotFoundReport;
        QTest::newRow("on two workers") << QStringLiteral("two-workers-108") << NotFoundReport;
        QTest::newRow("on a worker while the UI thread is busy")
            << QStringLiteral("worker-108-busy-ui") << NotFoundReport;
    }

    void lookupFailuresEndTheProgramWithTheirReport()
    {
        QFETCH(QString, scenario);
        QFETCH(QByteArray, report);
        const auto result = harness::runChild(scenario.toStdString());
        const Report shown = reportIn(result.output);
        // Exactly one report is expected, even when two workers fail.
        QCOMPARE(shown.count, 1);
        QCOMPARE(shown.title, QByteArray("错误"));
        QCOMPARE(shown.icon, QByteArray::number(int(QMessageBox::Critical)));
        QCOMPARE(shown.buttons, QByteArray("1"));
        QCOMPARE(shown.text, report);
        // The report ends the process with 255. The missing markers show that the exit routine was
        // skipped, the failing call never returned, and the loop never ended.
        QCOMPARE(result.exitStatus, 255);
        QVERIFY(!result.output.contains("EXIT-ROUTINE-RAN"));
        QVERIFY(!result.output.contains("RETURNED"));
        QVERIFY(!result.output.contains("LOOP-ENDED"));
    }

    void appendGoesToTheTrueEndWhateverTheUserSelected()
    {
        LogView* log = logBox();
        Text lines;
        // 200 lines, so the log has something to scroll (its maximum is above 0).
        for (int i = 1; i <= 200; ++i)
            lines += "第" + intToText(i) + "期\r\n";
        writeText(编辑框1输出, lines);
        QCOMPARE(readText(编辑框1输出), lines);

        // The user selects something near the top and scrolls there.
        log->setFocus();
        log->select({0, 1}, {2, 2});
        QVERIFY(log->hasSelection());
        log->verticalScrollBar()->setValue(0);
        QApplication::processEvents();

        // Appending must drop the selection, put the caret at the very end, and scroll to the
        // bottom.
        appendText(编辑框1输出, "第一组已中桨\r\n");
        appendText(编辑框1输出, "末行");
        QApplication::processEvents();
        const Text expected = lines + "第一组已中桨\r\n末行";
        QCOMPARE(readText(编辑框1输出), expected);
        QVERIFY(!log->hasSelection());
        QVERIFY(log->caret() == log->end());
        QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
        QVERIFY(log->verticalScrollBar()->maximum() > 0);
        // Appends leave nothing that Undo can take back.
        QTest::keySequence(log, QKeySequence::Undo); // nothing to take back
        QCOMPARE(readText(编辑框1输出), expected);

        // An empty append only moves the caret to the end and scrolls there.
        log->verticalScrollBar()->setValue(0);
        // An empty selection, with the view back at the top.
        log->select({}, {});
        appendText(编辑框1输出, "");
        QApplication::processEvents();
        QCOMPARE(readText(编辑框1输出), expected);
        QVERIFY(log->caret() == log->end());
        QCOMPARE(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());

        // Line breaks read back as CR LF, wherever they came in.
        writeText(编辑框1输出, "a\r\nb");
        appendText(编辑框1输出, "c\r\n\r\nd\r\n");
        QCOMPARE(readText(编辑框1输出), Text("a\r\nbc\r\n\r\nd\r\n"));
        // The five lines are a, bc, an empty line, d, and the empty line after the last CR LF.
        QCOMPARE(log->lineCount(), 5);
        writeText(编辑框1输出, "");
        QCOMPARE(readText(编辑框1输出), Text(""));
    }

    void readAndWriteKeepTheBytes()
    {
        // Spaces typed around the number are kept as they are.
        harness::typeInto(编辑框3预选4, " 12 ");
        QCOMPARE(readText(编辑框3预选4), Text(" 12 "));
        writeText(编辑框1中奖3, "");
        QCOMPARE(readText(编辑框1中奖3), Text(""));
        writeText(透明标签1期数, "第12期");
        QCOMPARE(readText(透明标签1期数), Text("第12期"));
        QCOMPARE(qobject_cast<QLabel*>(harness::widget(透明标签1期数))->text(), QStringLiteral("第12期"));
        writeText(透明标签1期数, "");
    }

    void placesAndSizesStayWithinTheirBounds()
    {
        QWidget* panel = harness::widget(外形框2);
        // The test expects each coordinate to stop at -32627 or 32627. For example, -40000 ends at
        // -32627.
        setLeft(外形框2, -32628);
        QCOMPARE(panel->x(), -32627);
        setLeft(外形框2, 32628);
        QCOMPARE(panel->x(), 32627);
        setTop(外形框2, -40000);
        QCOMPARE(panel->y(), -32627);
        QCOMPARE(panel->x(), 32627); // the other coordinate stays
        setWidth(外形框2, 32628);
        QCOMPARE(panel->width(), 32627);
        QCOMPARE(panel->height(), 240);
        // A negative width or height becomes 0.
        setWidth(外形框2, -5);
        QCOMPARE(panel->width(), 0);
        setHeight(外形框2, -32628);
        QCOMPARE(panel->height(), 0);
        setHeight(外形框2, 32628);
        QCOMPARE(panel->height(), 32627);
        // The size changes leave the position as it was, and the lines after it restore the
        // table's place.
        QCOMPARE(panel->pos(), QPoint(32627, -32627)); // resizing keeps the top-left corner
        setLeft(外形框2, 552);
        setTop(外形框2, 328);
        setWidth(外形框2, 400);
        setHeight(外形框2, 240);
        QCOMPARE(panel->geometry(), QRect(552, 328, 400, 240));

        // A single-line box never gets shorter than one line of its font.
        setHeight(编辑框1预选1, 10);
        QCOMPARE(harness::widget(编辑框1预选1)->height(), 39);
        setHeight(编辑框1预选1, 60);
        QCOMPARE(harness::widget(编辑框1预选1)->height(), 60);
        setHeight(编辑框1预选1, 35);
        QCOMPARE(harness::widget(编辑框1预选1)->height(), 39);
    }

    void draggingTheWindow_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("moves");
        // Points are in the control's own coordinates. The test expects a press to move the window
        // everywhere except on edit boxes and the log box.
        QTest::newRow("bare background") << int(WindowSelf) << QPoint(480, 700) << true;
        QTest::newRow("group box") << int(分组框1) << QPoint(455, 265) << true;
        QTest::newRow("group box of the draw row") << int(分组框2) << QPoint(420, 40) << true;
        QTest::newRow("label") << int(标签4) << QPoint(20, 15) << true;
        QTest::newRow("wrapping label") << int(标签3) << QPoint(200, 100) << true;
        QTest::newRow("transparent label") << int(透明标签1期数) << QPoint(20, 15) << true;
        QTest::newRow("panel") << int(外形框2) << QPoint(20, 20) << true;
        QTest::newRow("edit box") << int(编辑框1预选1) << QPoint(20, 15) << false;
        QTest::newRow("log box") << int(编辑框1输出) << QPoint(100, 100) << false;
    }

    void draggingTheWindow()
    {
        QFETCH(int, control);
        QFETCH(QPoint, at);
        QFETCH(bool, moves);
        const auto id = static_cast<ControlId>(control);
        QWidget* window = harness::widget(WindowSelf);
        if (id == 外形框2)
            setVisible(外形框2, true);
        QWidget* target = harness::widget(id);
        // The press lands on the control itself, nothing else lies over it.
        const QPoint inWindow = target->mapTo(window, at);
        QWidget* hit = window->childAt(inWindow);
        // The press must hit the control itself, or nothing at all for the bare background. For
        // the log box it may hit a widget inside it.
        QVERIFY(hit == (id == WindowSelf ? nullptr : target) ||
                (id == 编辑框1输出 && hit && target->isAncestorOf(hit)));
        // The events go to the widget under the point, or to the window when nothing lies there.
        QWidget* receiver = hit ? hit : window;
        const QPoint local = receiver->mapFrom(window, inWindow);

        const QPoint before = window->pos();
        const QPoint global = receiver->mapToGlobal(local);
        const QPoint step(37, 23);
        // The events are sent directly, each with a global position, so a move of (37, 23) can
        // carry the window by the same step.
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &press);
        QMouseEvent move(QEvent::MouseMove, local + step, global + step, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local + step, global + step, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(receiver, &release);
        QApplication::processEvents();

        QCOMPARE(window->pos(), moves ? before + step : before);
        // Puts the window back for the slots that follow.
        window->move(before);
        QApplication::processEvents();
        QCOMPARE(window->pos(), before);
        if (id == 外形框2)
            setVisible(外形框2, false);
    }

    void outerSizeOfTheWindowKeepsItsCorner()
    {
        const auto result = harness::runChild("resize-window");
        QCOMPARE(result.exitStatus, 0);
        // 400 by 240 is set as the outer size, and the frame keeps the corner (140, 152) it opened
        // at.
        QVERIFY2(result.output.contains("FRAME 140 152 400 240\n"), result.output.constData());
    }

    void escapeClosesTheWindow_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("focus in a number box") << QStringLiteral("escape-in-number-box");
        QTest::newRow("focus in the log box") << QStringLiteral("escape-in-log-box");
        QTest::newRow("focus on a button") << QStringLiteral("escape-on-button");
    }

    void escapeClosesTheWindow()
    {
        QFETCH(QString, scenario);
        const auto result = harness::runChild(scenario.toStdString());
        QCOMPARE(result.exitStatus, 0);
        // Esc must end the program through endProgram: one run of the exit routine, a returned
        // loop and no report.
        QCOMPARE(result.output.count("EXIT-ROUTINE-RAN"), 1);
        QVERIFY(result.output.contains("LOOP-ENDED"));
        QVERIFY(!result.output.contains("TITLE:"));
        QVERIFY(!result.output.contains("NO-FOCUS"));
    }
};

namespace {

void escapeWithFocusOn(ControlId id)
{
    harness::openMainWindow();
    harness::answerFatalReport();
    addExitRoutine(printExitRoutine);
    // Runs once the loop starts. NO-FOCUS marks a control that would not take the focus, which the
    // parent treats as a failure.
    QTimer::singleShot(0, [id] {
        QWidget* target = harness::widget(id);
        target->setFocus();
        if (!target->hasFocus())
            std::printf("NO-FOCUS\n");
        QTest::keyClick(target, Qt::Key_Escape);
    });
    // A watchdog: after 20 s the child ends with status 3 instead of 0.
    QTimer::singleShot(20000, [] { platform::endProcess(3); });
    platform::runMessageLoop();
    std::printf("LOOP-ENDED\n");
    std::fflush(stdout);
    endProgram(0);
}

// Opens the window, says which control has the focus, presses the key
// there and says how far the run it starts goes.
void keyAtStart(Qt::Key key)
{
    harness::openMainWindow();
    // Lets the window's start-up focus settle before it is read.
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    // Finds the focused widget's id by a linear search. If nothing matches, the child prints
    // "none".
    int id = 0;
    while (id < ControlCount && harness::widget(static_cast<ControlId>(id)) != focus)
        ++id;
    std::printf("FOCUS %s\n", id < ControlCount ? controlSpec(static_cast<ControlId>(id)).name : "none");
    // Three draws keep the run short.
    writeText(编辑框1开奖, "3");
    if (focus)
        QTest::keyClick(focus, key);
    // Waits up to 10 s for 第3期 and for the run to go idle, then prints whatever period was
    // reached. The child ends with status 0 without running exit routines.
    harness::waitFor([] { return readText(透明标签1期数) == "第3期"; }, 10000);
    harness::waitForIdle();
    std::printf("RAN %s\n", readText(透明标签1期数).c_str());
    std::fflush(stdout);
    platform::endProcess(0);
}

} // namespace

// Each name passed to runChild picks the lambda that the child process runs.
static const harness::Scenarios scenarios{
    {"find-8",
     [] {
         fatalChild([] {
             findByTag(8);
             // Printed only if the lookup returns, which the parent rejects.
             std::printf("RETURNED\n");
         });
     }},
    {"find-48",
     [] {
         fatalChild([] {
             findByTag(48);
             std::printf("RETURNED\n");
         });
     }},
    {"find-100",
     [] {
         fatalChild([] {
             findByTag(100);
             std::printf("RETURNED\n");
         });
     }},
    {"find-108",
     [] {
         fatalChild([] {
             findByTag(108);
             std::printf("RETURNED\n");
         });
     }},
    {"edit-box-0",
     [] {
         fatalChild([] {
             findEditBoxByTag(0);
             std::printf("RETURNED\n");
         });
     }},
    {"worker-108", [] { fatalChild([] { startWorker(failOnWorker); }); }},
    {"worker-108-busy-ui",
     [] {
         fatalChild([] {
             startWorker(failOnWorker);
             QTest::qSleep(700); // the handler keeps the user-interface thread from its queue meanwhile
         });
     }},
    {"two-workers-108",
     [] {
         // Both workers fail, yet the parent expects a single report.
         fatalChild([] {
             startWorker(failOnWorker);
             startWorker(failOnWorker);
         });
     }},
    {"resize-window",
     [] {
         harness::openMainWindow();
         QWidget* window = harness::widget(WindowSelf);
         // Sets the window's outer size, and the child reports the frame it gets.
         setWidth(WindowSelf, 400);
         setHeight(WindowSelf, 240);
         QApplication::processEvents();
         const QRect frame = window->frameGeometry();
         std::printf("FRAME %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
         std::fflush(stdout);
         platform::endProcess(0);
     }},
    {"key-at-start-enter", [] { keyAtStart(Qt::Key_Return); }},
    {"key-at-start-space", [] { keyAtStart(Qt::Key_Space); }},
    {"escape-in-number-box", [] { escapeWithFocusOn(编辑框2预选3); }},
    {"escape-in-log-box", [] { escapeWithFocusOn(编辑框1输出); }},
    {"escape-on-button", [] { escapeWithFocusOn(按钮1随机生成); }},
};

TAVRELLE_GUI_TEST_MAIN(WindowTest, scenarios)

#include "window_test.moc"
