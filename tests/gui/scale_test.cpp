// The window as Qt paints it at the scale the test runs at (ctest
// runs this at 1, 1.25 and 1.5 through QT_SCALE_FACTOR): every single-line
// edit box keeps its four borders, whatever fraction of a pixel its place
// falls on.
#include "harness.h"

#include "platform/qt/qt_text.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>

namespace {

// Dark enough for a border line on the white of the window.
bool dark(QRgb pixel)
{
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 3 * 200;
}

// Whether some line of pixels along one side of a box, within a pixel of
// where the side falls, is dark over most of its length. `along` walks
// the side, `across` says where the line lies.
bool sideShows(const QImage& image, bool horizontal, int across, int from, int to)
{
    for (int line = across - 1; line <= across + 1; ++line) {
        int ink = 0;
        for (int i = from; i < to; ++i) {
            const int x = horizontal ? i : line;
            const int y = horizontal ? line : i;
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && dark(image.pixel(x, y)))
                ++ink;
        }
        if (ink >= (to - from) * 9 / 10)
            return true;
    }
    return false;
}

} // namespace

class ScaleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        harness::openMainWindow();
        QWidget* window = harness::widget(WindowSelf);
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void everyEditBoxKeepsItsFourBorders()
    {
        QWidget* window = harness::widget(WindowSelf);
        window->repaint();
        // The window's picture as Qt paints it at this scale, in device
        // pixels (the offscreen platform's own grab stops at the window's
        // size in logical pixels).
        const QImage shot = window->grab().toImage();
        const qreal scale = window->devicePixelRatioF();
        QVERIFY2(std::abs(shot.width() - window->width() * scale) <= 2,
                 qPrintable(QStringLiteral("a shot %1 wide of a window %2 wide at %3")
                                .arg(shot.width())
                                .arg(window->width())
                                .arg(scale)));
        QStringList broken;
        int boxes = 0;
        for (int i = 1; i < ControlCount; ++i) {
            const auto id = static_cast<ControlId>(i);
            const ControlSpec& entry = controlSpec(id);
            QWidget* box = harness::widget(id);
            if (entry.kind != ControlKind::EditBox || entry.multiLine || !box->isVisible())
                continue;
            ++boxes;
            // The box's edges in device pixels of the shot.
            const QRectF place(QPointF(box->mapTo(window, QPoint(0, 0))), QSizeF(box->size()));
            const int left = qRound(place.left() * scale);
            const int top = qRound(place.top() * scale);
            const int right = qRound(place.right() * scale) - 1;
            const int bottom = qRound(place.bottom() * scale) - 1;
            const int inset = qCeil(2 * scale); // corners aside
            QStringList sides;
            if (!sideShows(shot, true, top, left + inset, right - inset))
                sides << QStringLiteral("top");
            if (!sideShows(shot, true, bottom, left + inset, right - inset))
                sides << QStringLiteral("bottom");
            if (!sideShows(shot, false, left, top + inset, bottom - inset))
                sides << QStringLiteral("left");
            if (!sideShows(shot, false, right, top + inset, bottom - inset))
                sides << QStringLiteral("right");
            if (!sides.isEmpty())
                broken << toQString(entry.name) + QLatin1Char(':') + sides.join(QLatin1Char(','));
        }
        QCOMPARE(boxes, 43); // the groups, the draw row and the count box
        QVERIFY2(broken.isEmpty(),
                 qPrintable(QStringLiteral("at scale %1: ").arg(scale) + broken.join(QLatin1Char(' '))));
    }
};

TAVRELLE_GUI_TEST_MAIN(ScaleTest, {})

#include "scale_test.moc"
