#include "mediafixtures.h"
#include "platform/media/audiodevice.h"
#include "platform/media/audioplayer.h"
#include "platform/platformerror.h"
#include "privatepulse.h"
#include "support/calltime.h"
#include "support/tempdrive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <functional>

using namespace mediafixtures;
using platform::MediaMode;
using platform::MediaPlayer;

// Deadlines for conditions that come by themselves; none is a wait that must pass.
constexpr int deadlineMs = 20000;
// Every call the window makes into the player returns within this, whatever the server does.
constexpr qint64 callBoundMs = 50 * sanitizerSlowdown;

/**
 * The real player on a real PulseAudio server of the test's own, which the test kills, stops and
 * starts again while a song plays: the player never reports a song that cannot sound as playing,
 * no call waits for the server, and a server that comes back is used again.
 */
class TestOutputServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedServerStopsTheSongAndTheNextClickSaysSo();
    void restartedServerSoundsAgain();
    void stoppedServerHoldsNoCall();
    void stoppedServerAtStartHoldsNeitherTheFirstOpenNorTheExit();

private:
    /** Runs `call` and records how long it took; a PlatformError it throws is returned. */
    QString timed(const char *what, const std::function<void()> &call);
    /** Clicks the song (open and play) until it sounds at the server, up to the deadline. */
    bool clickUntilItSounds(MediaPlayer &player);

    PrivatePulse m_pulse;
    TempDrive m_drive;
    std::unique_ptr<MediaPlayer> m_player;
    QString m_song = QStringLiteral("C:\\SONGS\\minute.wav");
    qint64 m_slowestMs = 0;
    QString m_slowest;
};

void TestOutputServer::initTestCase()
{
    if (!PrivatePulse::available())
        QSKIP("needs the packages pulseaudio and pulseaudio-utils");
    // The output starts once per process: its driver and server are chosen before that.
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
    m_pulse.exportEnvironment();
    QVERIFY(m_pulse.start());
    m_drive.makeFolder(QStringLiteral("C:\\SONGS"));
    writeTone(m_drive.host(m_song), platform::SoundFileType::Wav16, 48000, 2, 48000 * 60);
    m_player = platform::createAudioPlayer(m_drive.paths());
    m_player->setFileName(m_song);
}

QString TestOutputServer::timed(const char *what, const std::function<void()> &call)
{
    // The time the call kept the window's thread, not the time a busy machine kept it off a core.
    const CallTime time;
    QString error;
    try {
        call();
    } catch (const platform::PlatformError &e) {
        error = e.text();
    }
    const qint64 ms = time.milliseconds();
    if (ms > m_slowestMs) {
        m_slowestMs = ms;
        m_slowest = QString::fromLatin1(what);
    }
    return error;
}

bool TestOutputServer::clickUntilItSounds(MediaPlayer &player)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < deadlineMs) {
        try {
            player.open();
            player.play();
        } catch (const platform::PlatformError &) {
            // The output found no server yet: the click after tries again.
        }
        QElapsedTimer sounding;
        sounding.start();
        while (sounding.elapsed() < 5000 && player.mode() == MediaMode::Playing) {
            if (player.position() > 0 && !m_pulse.sinkInputs().isEmpty())
                return true;
            QTest::qWait(10);
        }
    }
    return false;
}

void TestOutputServer::killedServerStopsTheSongAndTheNextClickSaysSo()
{
    // A song plays; the server is killed: the player stops reporting it as playing at once, the
    // position stands, and a following click shows the clear error, each call returning in time.
    QVERIFY(clickUntilItSounds(*m_player));
    QElapsedTimer clock;
    clock.start();
    m_pulse.kill();
    QTRY_VERIFY_WITH_TIMEOUT(m_player->mode() != MediaMode::Playing, deadlineMs);
    qInfo("stopped %lld ms after the server was killed", clock.elapsed());
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    const qint64 stoppedAt = m_player->position();
    QTRY_VERIFY_WITH_TIMEOUT(platform::AudioDevice::instance().idle(), deadlineMs);
    QCOMPARE(m_player->position(), stoppedAt);

    m_slowestMs = 0;
    QString error;
    for (int click = 0; click < 3 && error.isEmpty(); ++click) {
        error = timed("open", [&] { m_player->open(); });
        if (error.isEmpty()) {
            timed("play", [&] { m_player->play(); });
            QTRY_VERIFY_WITH_TIMEOUT(m_player->mode() != MediaMode::Playing, deadlineMs);
        }
    }
    QVERIFY2(error.startsWith("No sound output device can be opened: "), qPrintable(error));
    QCOMPARE(m_player->mode(), MediaMode::NotOpen);
    QVERIFY2(m_slowestMs < callBoundMs, qPrintable(m_slowest));
}

void TestOutputServer::restartedServerSoundsAgain()
{
    // The server started again is used again without restarting the program.
    QVERIFY(m_pulse.start());
    QVERIFY(clickUntilItSounds(*m_player));
    QTRY_VERIFY_WITH_TIMEOUT(m_player->position() > 100, deadlineMs);
}

void TestOutputServer::stoppedServerHoldsNoCall()
{
    // While the server is stopped (SIGSTOP) every call of the window returns within the bound
    // and a song that cannot sound is not reported as playing; once the server goes on (SIGCONT)
    // a click sounds again.
    QVERIFY(clickUntilItSounds(*m_player));
    m_pulse.pause();
    m_slowestMs = 0;
    auto second = platform::createAudioPlayer(m_drive.paths());
    second->setFileName(m_song);
    timed("first open of another player", [&] { second->open(); });
    timed("its close", [&] { second->close(); });
    for (int round = 0; round < 3; ++round) {
        timed("position", [&] { m_player->position(); });
        timed("mode", [&] { m_player->mode(); });
        timed("length", [&] { m_player->length(); });
        timed("stop", [&] { m_player->stop(); });
        timed("play", [&] { m_player->play(); });
        timed("setPosition", [&] { m_player->setPosition(20000); });
        timed("play after setPosition", [&] { m_player->play(); });
        timed("open", [&] { m_player->open(); });
        timed("play after open", [&] { m_player->play(); });
        timed("close", [&] { m_player->close(); });
    }
    qInfo("slowest call while the server is stopped: %s, %lld ms", qPrintable(m_slowest),
          m_slowestMs);
    QVERIFY2(m_slowestMs < callBoundMs, qPrintable(m_slowest));

    // A song whose stream is not served stops being reported as playing, and the click after
    // says why.
    m_player->open();
    m_player->play();
    QTRY_VERIFY_WITH_TIMEOUT(m_player->mode() != MediaMode::Playing, deadlineMs);
    const QString error = timed("open after the song stopped", [&] { m_player->open(); });
    QVERIFY2(error.startsWith("No sound output device can be opened: "), qPrintable(error));
    QVERIFY2(m_slowestMs < callBoundMs, qPrintable(m_slowest));

    m_pulse.resume();
    QVERIFY(clickUntilItSounds(*m_player));
}

void TestOutputServer::stoppedServerAtStartHoldsNeitherTheFirstOpenNorTheExit()
{
    // A program started while the server is stopped opens its first song within the bound, and
    // ends within 2 s.
    m_player->close();
    m_pulse.pause();
    QProcess helper;
    QProcessEnvironment env = m_pulse.environment();
    env.insert("SDL_AUDIODRIVER", "pulseaudio");
    helper.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    helper.start(QCoreApplication::applicationDirPath() + "/helper_hungoutput",
                 {m_drive.host(m_song)});
    QVERIFY(helper.waitForFinished(10000));
    const qint64 ranMs = clock.elapsed();
    m_pulse.resume();
    const QString output = QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed();
    qInfo("%s; the process ran %lld ms", qPrintable(output), ranMs);
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
    const QStringList fields = output.split(u' ');
    QVERIFY2(fields.size() == 2 && fields.at(0).startsWith("slowest_ms="), qPrintable(output));
    QVERIFY2(fields.at(0).mid(11).toLongLong() < callBoundMs, qPrintable(output));
    QVERIFY2(ranMs < 2000, qPrintable(QString::number(ranMs)));
}

QTEST_GUILESS_MAIN(TestOutputServer)
#include "tst_outputserver.moc"
