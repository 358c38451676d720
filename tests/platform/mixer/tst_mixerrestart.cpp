#include "platform/mixer/mixer.h"
#include "support/calltime.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

using platform::Mixer;

namespace {

// What the window may wait for a call into the volume control while the sound server hangs.
constexpr qint64 CallBoundMs = 50 * sanitizerSlowdown;
constexpr int DeadlineMs = 10000;

QString serverScript()
{
    return QDir(KARVEL_TEST_DATA).absoluteFilePath("../../scripts/sound-server.sh");
}

/** Runs scripts/sound-server.sh with `arguments`; its standard output, or empty on a failure. */
std::optional<QString> runServerScript(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(serverScript(), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString pactl(const QStringList &arguments)
{
    QProcess process;
    process.start("pactl", arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/** The null sink's volume of the front left channel (65536 is 100 %), or -1. */
qint64 sinkVolume()
{
    static const QRegularExpression channel(R"((\d+) /\s+\d+%)");
    const QRegularExpressionMatch match =
        channel.match(pactl({"get-sink-volume", qEnvironmentVariable("KARVEL_PULSE_SINK")}));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

/** Measures how long `call` takes, in milliseconds. */
/** The time the call kept this thread, without the time it waited for a core on a busy machine. */
template <typename Call> qint64 millisecondsOf(Call call)
{
    const CallTime time;
    call();
    return time.milliseconds();
}

} // namespace

/**
 * The system mixer when its sound server goes away and comes back, or hangs: the next write
 * after the server is back reaches it, and no call waits for a hung server. Each test starts a
 * server of its own, of the kind scripts/with-sound-server.sh runs the suite on, so that the
 * tests running beside it keep theirs.
 */
class TestMixerRestart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nextWriteAfterARestartReachesTheNewServer_data();
    void nextWriteAfterARestartReachesTheNewServer();
    void callsDoNotWaitForAHungServer();

private:
    bool startServer() { return runServerScript({"start", m_kind, m_folder.path()}).has_value(); }
    bool stopServer() { return runServerScript({"stop", m_folder.path()}).has_value(); }
    /** Sends `signal` to every process of the server. */
    bool signalServer(int signal);

    QString m_kind;
    QTemporaryDir m_folder;
};

void TestMixerRestart::initTestCase()
{
    m_kind = qEnvironmentVariable("KARVEL_SOUND_SERVER");
    if (m_kind.isEmpty())
        QSKIP("needs a private sound server: run the tests under scripts/with-pulse.sh");
    QVERIFY(m_folder.isValid());
    // This process's ALSA and libpulse reach the server of the test, not the suite's.
    const std::optional<QString> environment = runServerScript({"env", m_folder.path()});
    QVERIFY(environment);
    static const QRegularExpression line(R"(^export (\w+)='(.*)'$)",
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(*environment);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        qputenv(match.captured(1).toLocal8Bit(), match.captured(2).toLocal8Bit());
    }
}

void TestMixerRestart::init()
{
    QVERIFY2(startServer(), "the sound server did not start");
}

void TestMixerRestart::cleanup()
{
    QVERIFY(stopServer());
}

bool TestMixerRestart::signalServer(int signal)
{
    QFile pids(m_folder.filePath("pids"));
    if (!pids.open(QIODevice::ReadOnly))
        return false;
    int signalled = 0;
    for (const QByteArray &line : pids.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2 && ::kill(pid_t(fields.at(1).toInt()), signal) == 0)
            ++signalled;
    }
    return signalled > 0;
}

void TestMixerRestart::nextWriteAfterARestartReachesTheNewServer_data()
{
    QTest::addColumn<bool>("writeWhileAway");

    QTest::newRow("no write while the server is away") << false;
    QTest::newRow("a write while the server is away") << true;
}

void TestMixerRestart::nextWriteAfterARestartReachesTheNewServer()
{
    // A server that is stopped and started again (as a user restarts it) takes the first volume
    // change made after it is back, without the mixer being opened anew by its owner.
    QFETCH(bool, writeWhileAway);
    auto mixer = platform::createSystemMixer();
    QVERIFY(mixer->open());
    mixer->setVolume(20000);
    QTRY_COMPARE_WITH_TIMEOUT(sinkVolume(), qint64(20000), DeadlineMs);

    QVERIFY(stopServer());
    if (writeWhileAway) {
        mixer->setVolume(25000);
        QCoreApplication::sendPostedEvents();
        QTRY_COMPARE_WITH_TIMEOUT(mixer->pendingGain(), 1.0f, DeadlineMs);
        QCOMPARE(mixer->volume(), 25000u);
    }
    QVERIFY(startServer());
    QCOMPARE(sinkVolume(), qint64(65536)); // a new server's sink at full volume

    mixer->setVolume(30000);
    QTRY_COMPARE_WITH_TIMEOUT(sinkVolume(), qint64(30000), DeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(mixer->volume(), 30000u, DeadlineMs);
    mixer->close();
}

void TestMixerRestart::callsDoNotWaitForAHungServer()
{
    // While the server is stopped (SIGSTOP), writing, reading and closing each return within
    // CallBoundMs; the values asked for reach the server once it runs again, also the one asked
    // for just before close().
    auto mixer = platform::createSystemMixer();
    QVERIFY(mixer->open());
    mixer->setVolume(20000);
    QTRY_COMPARE_WITH_TIMEOUT(sinkVolume(), qint64(20000), DeadlineMs);

    QVERIFY(signalServer(SIGSTOP));
    const QList<quint32> values{30000, 32750};
    for (const quint32 value : values) {
        qint64 ms = millisecondsOf([&] {
            mixer->setVolume(value);
            QCoreApplication::sendPostedEvents();
        });
        QVERIFY2(ms < CallBoundMs, qPrintable(QString("setVolume took %1 ms").arg(ms)));
        quint32 read = 0;
        ms = millisecondsOf([&] { read = mixer->volume(); });
        QVERIFY2(ms < CallBoundMs, qPrintable(QString("volume took %1 ms").arg(ms)));
        QCOMPARE(read, value);
    }
    QVERIFY(signalServer(SIGCONT));
    QTRY_COMPARE_WITH_TIMEOUT(sinkVolume(), qint64(32750), DeadlineMs);
    // Settled: a read goes to the server, and with the server stopped answers what it knew.
    QTRY_COMPARE_WITH_TIMEOUT(mixer->pendingGain(), 1.0f, DeadlineMs);
    QVERIFY(signalServer(SIGSTOP));
    quint32 read = 0;
    qint64 ms = millisecondsOf([&] { read = mixer->volume(); });
    QVERIFY2(ms < CallBoundMs, qPrintable(QString("volume took %1 ms").arg(ms)));
    QCOMPARE(read, 32750u);

    mixer->setVolume(655);
    ms = millisecondsOf([&] { mixer->close(); });
    QVERIFY2(ms < CallBoundMs, qPrintable(QString("close took %1 ms").arg(ms)));
    QVERIFY(signalServer(SIGCONT));
    QTRY_COMPARE_WITH_TIMEOUT(sinkVolume(), qint64(655), DeadlineMs);
}

QTEST_GUILESS_MAIN(TestMixerRestart)
#include "tst_mixerrestart.moc"
