#include "platform/outerbounds.h"
#include "support/programfixture.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

/** The outer rectangle of that size centred on `area`, as the window's frame should stand. */
QRect centred(const QRect &area, QSize outer)
{
    return QRect(area.left() + (area.width() - outer.width()) / 2,
                 area.top() + (area.height() - outer.height()) / 2, outer.width(), outer.height());
}

} // namespace

class TestWindowFrames : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowRestoresToItsOuterSizeCentred();
    void mainWindowOffersTheHelpButton();
    void editorIs550By550WithItsFrame();
    void splashClosesOnlyByItsTimer_data();
    void splashClosesOnlyByItsTimer();
};

void TestWindowFrames::mainWindowRestoresToItsOuterSizeCentred()
{
    // Shown maximised, the main window's restored bounds are 814 x 566 with the frame, centred on
    // the screen.
    ProgramFixture f;
    f.program = std::make_unique<Program>(f.state, f.services);
    TBaseForm &form = f.base();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Before it is shown no frame is known: the client area takes the whole outer size.
    QCOMPARE(form.geometry(), centred(screen, QSize(814, 566)));

    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.isMaximized());
    form.showNormal();
    QCoreApplication::processEvents();
    QCOMPARE(form.frameGeometry(), centred(screen, QSize(814, 566)));
    const QMargins frame = platform::OuterBounds::windowFrame(&form);
    QCOMPARE(form.geometry(), platform::clientBoundsCentred(screen, QSize(814, 566), frame));
}

void TestWindowFrames::mainWindowOffersTheHelpButton()
{
    // The main window's frame offers system menu, minimise, maximise, close and help.
    ProgramFixture f;
    const Qt::WindowFlags flags = f.start().BaseForm.windowFlags();
    for (const Qt::WindowType hint :
         {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
          Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint})
        QVERIFY2(flags.testFlag(hint), qPrintable(QString::number(int(hint), 16)));
}

void TestWindowFrames::editorIs550By550WithItsFrame()
{
    // The editor is created 550 x 550 and opens at 550 x 550 with its frame, centred on the work
    // area.
    ProgramFixture f;
    f.writeKit("[Section1]\r\nButton1=Rain\r\n");
    Program &program = f.start();
    TEditIniForm &editor = program.EditIniForm;
    QCOMPARE(editor.size(), QSize(550, 550));

    QRect outer;
    QRect client;
    QMargins frame;
    QTimer::singleShot(0, &editor, [&] {
        outer = editor.frameGeometry();
        client = editor.geometry();
        frame = platform::OuterBounds::windowFrame(&editor);
        editor.reject();
    });
    editor.exec();
    const QRect workArea = editor.screen()->availableGeometry();
    QCOMPARE(outer, centred(workArea, QSize(550, 550)));
    QCOMPARE(client, platform::clientBoundsCentred(workArea, QSize(550, 550), frame));
}

void TestWindowFrames::splashClosesOnlyByItsTimer_data()
{
    QTest::addColumn<QString>("attempt");
    QTest::newRow("Esc") << QStringLiteral("Esc");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Alt+F4 as the window manager sends it") << QStringLiteral("close event");
}

void TestWindowFrames::splashClosesOnlyByItsTimer()
{
    // Esc and the close box leave the splash up; its own timer closes it.
    QFETCH(QString, attempt);
    ProgramFixture f;
    Program &program = f.start();
    TZastForm &splash = program.ZastForm;

    bool stayedUp = false;
    bool closedByTimer = false;
    QTimer::singleShot(0, &splash, [&] {
        if (attempt == u"Esc") {
            QTest::keyClick(&splash, Qt::Key_Escape);
        } else if (attempt == u"close") {
            splash.close();
        } else {
            QCloseEvent event;
            QCoreApplication::sendEvent(&splash, &event);
        }
        stayedUp = splash.isVisible();
        splash.Timer1Timer();
        closedByTimer = !splash.isVisible();
        if (splash.isVisible())
            splash.done(QDialog::Rejected); // ends the test's modal loop whatever happened
    });
    program.BaseForm.TimerZastTimer();
    QVERIFY(stayedUp);
    QVERIFY(closedByTimer);
}

int main(int argc, char **argv)
{
    // A screen wider than the main window, so that the window can stand centred on it (the
    // offscreen platform's own screen is 800 pixels wide and keeps windows from its left edge).
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(
            R"({"screens": [{"name": "Wide", "x": 0, "y": 0, "width": 1920, "height": 1080}]})") <
            0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication application(argc, argv);
    TestWindowFrames test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowframes.moc"
