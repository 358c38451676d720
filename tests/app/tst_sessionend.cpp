#include "app/sessionend.h"
#include "editor/teditiniform.h"
#include "platform/inifile.h"
#include "platform/qtdialogs.h"
#include "support/programfixture.h"

#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString settingsPath = QStringLiteral("C:\\WINDOWS\\pelcor.ini");

// Runs the main loop as the program does; a loop that nothing ends fails the test instead of
// hanging.
int runMainLoop()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    return QCoreApplication::exec();
}

} // namespace

class TestSessionEnd : public QObject
{
    Q_OBJECT

private slots:
    void signalEndsTheProgramAsClosingItsWindowDoes_data();
    void signalEndsTheProgramAsClosingItsWindowDoes();
    void boxesAfterTheEndAreAnsweredAtOnce();
    void sessionManagerQuitLeavesModalWindows();
    void commitRequestWritesTheSettingsWithoutABox();
};

void TestSessionEnd::signalEndsTheProgramAsClosingItsWindowDoes_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("editorOpen");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM while the editor is open") << SIGTERM << true;
    QTest::newRow("SIGHUP while the editor is open") << SIGHUP << true;
}

void TestSessionEnd::signalEndsTheProgramAsClosingItsWindowDoes()
{
    // A termination signal leaves the main loop, and a modal editor's loop, and the destruction
    // handler then stores the colour, sets the volume to 1 and closes the mixer.
    QFETCH(int, signal);
    QFETCH(bool, editorOpen);
    SessionEnd session;
    ProgramFixture f;
    f.start();
    f.find<QScrollBar>("ScrollBarRed")->setValue(200);

    bool editorWasOpen = false;
    bool editorReturned = false;
    if (editorOpen) {
        QTimer::singleShot(0, &f.base(), [&] {
            f.base().SpeedButtonSongMouseDown(2, Qt::RightButton);
            editorReturned = true;
        });
    }
    QTimer::singleShot(0, &f.base(), [&] {
        editorWasOpen = f.program->EditIniForm.isVisible();
        ::kill(::getpid(), signal);
    });
    QCOMPARE(runMainLoop(), 0);
    QVERIFY(session.ended());
    QCOMPARE(editorWasOpen, editorOpen);
    QCOMPARE(editorReturned, editorOpen);

    f.program.reset();
    const platform::IniFile settings(f.profiles, QStringLiteral("pelcor.ini"));
    QCOMPARE(settings.readInteger(u"COLORS", u"Red", -1), 200);
    QCOMPARE(f.mixer.current(), 655u);
    QCOMPARE(f.mixer.closeCount(), 1);
    QVERIFY(!session.errorUnseen());
}

void TestSessionEnd::boxesAfterTheEndAreAnsweredAtOnce()
{
    // After the end, and before the main loop ever ran, a box is answered at once: one open when
    // the signal comes, one shown later, and an error box, which counts as unseen.
    SessionEnd session;
    TempDrive drive;
    platform::QtDialogs dialogs(drive.paths(), QStringLiteral("Karvel"));

    QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
    QCOMPARE(dialogs.message(platform::MessageKind::Warning, QStringLiteral("MIXER не найден !"),
                             platform::MessageButtons::Ok),
             platform::MessageAnswer::Ok);
    QVERIFY(session.ended());
    QVERIFY(!session.errorUnseen());

    QCOMPARE(dialogs.message(platform::MessageKind::Plain, QStringLiteral("Replace?"),
                             platform::MessageButtons::YesNo),
             platform::MessageAnswer::No);
    dialogs.showError(QStringLiteral("Unable to write to pelcor.ini"));
    QVERIFY(session.errorUnseen());
}

void TestSessionEnd::sessionManagerQuitLeavesModalWindows()
{
    // The session manager's Quit (its "die" at logout) ends the program while the editor is open,
    // as closing the main window does.
    SessionEnd session;
    ProgramFixture f;
    f.start();
    f.find<QScrollBar>("ScrollBarBlue")->setValue(77);
    bool editorWasOpen = false;
    QTimer::singleShot(0, &f.base(),
                       [&] { f.base().SpeedButtonSongMouseDown(1, Qt::RightButton); });
    QTimer::singleShot(0, &f.base(), [&] {
        editorWasOpen = f.program->EditIniForm.isVisible();
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });
    QCOMPARE(runMainLoop(), 0);
    QVERIFY(editorWasOpen);
    QVERIFY(!session.ended());
    f.program.reset();
    QCOMPARE(platform::IniFile(f.profiles, QStringLiteral("pelcor.ini"))
                 .readInteger(u"COLORS", u"Blue", -1),
             77);
}

void TestSessionEnd::commitRequestWritesTheSettingsWithoutABox()
{
    // A commit request at logout writes the settings at once and the program goes on; a refused
    // write shows no box, since the session manager allows none.
    SessionEnd session;
    ProgramFixture f;
    f.start();
    session.setCommitData([&] { f.base().WriteSettings(); });
    f.find<QScrollBar>("ScrollBarGreen")->setValue(99);
    session.commitData();
    QCOMPARE(platform::IniFile(f.profiles, QStringLiteral("pelcor.ini"))
                 .readInteger(u"COLORS", u"Green", -1),
             99);
    QVERIFY(!session.ended());
    QCOMPARE(f.mixer.closeCount(), 0);

    const QByteArray folder = QFile::encodeName(f.drive.host(QStringLiteral("C:\\WINDOWS")));
    ::chmod(folder.constData(), 0555);
    f.find<QScrollBar>("ScrollBarGreen")->setValue(98);
    session.commitData();
    ::chmod(folder.constData(), 0755);
    QVERIFY(f.dialogs.shown().isEmpty());
    QCOMPARE(platform::IniFile(f.profiles, QStringLiteral("pelcor.ini"))
                 .readInteger(u"COLORS", u"Green", -1),
             99);
    session.setCommitData({});
}

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
