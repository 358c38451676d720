#include "platform/richtext/richtextedit.h"
#include "support/programfixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

/**
 * The main window on a screen that does not start at the desktop's left edge (a second screen at
 * the right of the first, or a work area beside a dock): this test runs on an offscreen screen
 * placed at x = 1920.
 */
class TestOffsetScreen : public QObject
{
    Q_OBJECT

private slots:
    void textPaneLiesInsideTheMaximisedWindow();
};

namespace {
const QRect ScreenBounds(1920, 0, 1280, 1024);
}

void TestOffsetScreen::textPaneLiesInsideTheMaximisedWindow()
{
    // The pane is placed inside the window, 25 from its left, not at the screen's left edge.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), ScreenBounds);
    ProgramFixture fixture;
    Program &program = fixture.start();
    program.BaseForm.showMaximized();
    QCoreApplication::processEvents();
    platform::RichTextEdit *pane = program.BaseForm.RichEdit();
    QCOMPARE(pane->geometry(),
             QRect(25, 88, ScreenBounds.width() - 50, ScreenBounds.height() - 128));
    QVERIFY(program.BaseForm.rect().contains(pane->geometry()));
    QVERIFY(program.BaseForm.rect().contains(fixture.find<QGroupBox>("GroupBoxSong")->geometry()));
}

int main(int argc, char **argv)
{
    // The offscreen platform reads its screens from a file named in the platform's options.
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(QStringLiteral(
                      R"({"screens": [{"name": "right", "x": %1, "y": %2, "width": %3, "height": %4,
                                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                      .arg(ScreenBounds.x())
                      .arg(ScreenBounds.y())
                      .arg(ScreenBounds.width())
                      .arg(ScreenBounds.height())
                      .toUtf8());
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication application(argc, argv);
    TestOffsetScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offsetscreen.moc"
