#include "platform/outerbounds.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>

using platform::OuterBounds;

class TestOuterBounds : public QObject
{
    Q_OBJECT

private slots:
    void clientBoundsLeaveTheFrameInsideTheOuterSize_data();
    void clientBoundsLeaveTheFrameInsideTheOuterSize();
    void frameLearntAfterShowingSetsTheBoundsAgain();
    void maximisedWindowGetsItsOuterSizeWhenRestored();
};

void TestOuterBounds::clientBoundsLeaveTheFrameInsideTheOuterSize_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("client");

    QTest::newRow("no frame") << QRect(0, 0, 1220, 800) << QSize(814, 566) << QMargins()
                              << QRect(203, 117, 814, 566);
    QTest::newRow("title bar and borders") << QRect(0, 0, 1920, 1080) << QSize(814, 566)
                                           << QMargins(4, 30, 4, 4) << QRect(557, 287, 806, 532);
    QTest::newRow("second screen to the right")
        << QRect(1920, 0, 1280, 1024) << QSize(550, 550) << QMargins(1, 24, 1, 1)
        << QRect(2286, 261, 548, 525);
    QTest::newRow("work area below a top panel")
        << QRect(0, 27, 1366, 741) << QSize(550, 550) << QMargins(2, 28, 2, 2)
        << QRect(410, 150, 546, 520);
    // Division truncates toward zero, as the program's own centring does.
    QTest::newRow("odd difference")
        << QRect(0, 0, 1001, 701) << QSize(814, 566) << QMargins() << QRect(93, 67, 814, 566);
    QTest::newRow("screen smaller than the window")
        << QRect(0, 0, 800, 480) << QSize(814, 566) << QMargins(0, 20, 0, 0)
        << QRect(-7, -23, 814, 546);
}

void TestOuterBounds::clientBoundsLeaveTheFrameInsideTheOuterSize()
{
    // The client area lies inside the frame so that the frame's outer rectangle has the size asked
    // for, centred.
    QFETCH(QRect, area);
    QFETCH(QSize, outer);
    QFETCH(QMargins, frame);
    QFETCH(QRect, client);
    const QRect bounds = platform::clientBoundsCentred(area, outer, frame);
    QCOMPARE(bounds, client);
    QCOMPARE(bounds.marginsAdded(frame).size(), outer);
}

namespace {

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->geometry();
}

/** A window with a frame that a test decides, as a window manager would give it once it has
 * decorated it. */
struct FramedWindow
{
    FramedWindow()
        : bounds(new OuterBounds(
              &window, QSize(550, 400), OuterBounds::Centre::Screen,
              [this](const QWidget *) { return window.isVisible() ? frame : QMargins(); }))
    {}
    /** The window manager has decorated the window: it tells so by moving the window into the
     * frame. */
    void learnFrame(QMargins learnt)
    {
        frame = learnt;
        QMoveEvent moved(window.pos(), window.pos());
        QCoreApplication::sendEvent(&window, &moved);
    }
    QWidget window;
    QMargins frame;
    OuterBounds *bounds;
};

} // namespace

void TestOuterBounds::frameLearntAfterShowingSetsTheBoundsAgain()
{
    // Before the window is decorated its frame counts as none; once the frame is known the client
    // shrinks into it.
    FramedWindow f;
    f.bounds->apply();
    QCOMPARE(f.window.geometry(),
             platform::clientBoundsCentred(screenArea(), QSize(550, 400), QMargins()));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.learnFrame(QMargins(3, 25, 3, 3));
    QCOMPARE(f.window.geometry(),
             platform::clientBoundsCentred(screenArea(), QSize(550, 400), f.frame));

    // From then on the bounds are the user's: a window moved or resized stays so, also when its
    // frame changes.
    f.window.setGeometry(10, 40, 300, 200);
    f.learnFrame(QMargins(4, 30, 4, 4));
    QCOMPARE(f.window.geometry(), QRect(10, 40, 300, 200));

    // Shown again later, the frame is known from the start.
    f.window.hide();
    f.bounds->apply();
    QCOMPARE(f.window.geometry(),
             platform::clientBoundsCentred(screenArea(), QSize(550, 400), f.frame));
}

void TestOuterBounds::maximisedWindowGetsItsOuterSizeWhenRestored()
{
    // A window shown maximised is left alone until restored; then its restored bounds are the
    // outer size centred, also when the window manager tells the restored frame only afterwards.
    FramedWindow f;
    f.bounds->apply();
    f.window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QRect maximised = f.window.geometry();
    f.learnFrame(QMargins(0, 19, 0, 0)); // a maximised window's frame: its title bar alone
    QVERIFY(f.window.isMaximized());
    QCOMPARE(f.window.geometry(), maximised);

    f.window.showNormal();
    QCoreApplication::processEvents();
    QCOMPARE(f.window.geometry(),
             platform::clientBoundsCentred(screenArea(), QSize(550, 400), f.frame));
    f.learnFrame(QMargins(1, 20, 1, 5)); // the restored window's borders
    QCOMPARE(f.window.geometry(),
             platform::clientBoundsCentred(screenArea(), QSize(550, 400), f.frame));
}

QTEST_MAIN(TestOuterBounds)
#include "tst_outerbounds.moc"
