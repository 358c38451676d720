#include "mediafixtures.h"
#include "platform/media/audiodevice.h"
#include "platform/media/audioplayer.h"
#include "support/tempdrive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <cstring>

using namespace mediafixtures;
using platform::MediaMode;
using platform::SoundFileType;

constexpr int deadlineMs = 20000;
// The output's format as the player opens it: 48 kHz, stereo, 32-bit float.
constexpr int outputRate = 48000;

/** Real playback through SDL's disk output: what reaches the output is the song's samples. */
class TestMediaDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputHoldsTheSamples_data();
    void outputHoldsTheSamples();
    void midiIsHeard_data();
    void midiIsHeard();
    void nextMidiSongStartsSilent();
    void startedSongIsScaledUntilItsVolumeIsSet();
    void openOutputLeavesEndingSignalsAlone();

private:
    /** The output's frames so far, as left and right floats. */
    std::vector<float> output() const;
    /**
     * Waits until no output stream is open: the next song opens a stream of its own, which
     * writes the output file anew from the song's first frame.
     */
    void waitForSilence() const;

    QTemporaryDir m_outputDir;
    TempDrive m_drive;
};

void TestMediaDisk::initTestCase()
{
    // The output opens on first use, so the driver is chosen before any song is opened.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_outputDir.filePath("output.raw")));
    m_drive.makeFolder(QStringLiteral("C:\\SONGS"));
    // As in the program: SIGTERM and SIGINT end the process. (SDL takes over only signals left
    // at their default, so the test library's own handlers would hide a take-over.)
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

void TestMediaDisk::waitForSilence() const
{
    QTRY_VERIFY_WITH_TIMEOUT(platform::AudioDevice::instance().idle(), deadlineMs);
}

std::vector<float> TestMediaDisk::output() const
{
    QFile file(m_outputDir.filePath("output.raw"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

void TestMediaDisk::outputHoldsTheSamples_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("fromMs");
    QTest::newRow("stereo") << 2 << 0;
    QTest::newRow("mono") << 1 << 0;
    QTest::newRow("stereo from 37 ms") << 2 << 37;
    QTest::newRow("mono from 61 ms") << 1 << 61;
}

void TestMediaDisk::outputHoldsTheSamples()
{
    // At the output's rate every sample of the song from the position set reaches the output in
    // order, a mono song's on both sides. Started after silence, the song leads a stream of its
    // own: no silence is queued ahead of it but the one buffer that SDL may give before a new
    // stream is let run. (Resampled sound is measured in tst_resampler.)
    const int rate = outputRate;
    QFETCH(int, channels);
    QFETCH(int, fromMs);
    const qint64 frames = rate / 10;
    const QString path = QStringLiteral("C:\\SONGS\\pattern%1.wav").arg(channels);
    writeTone(m_drive.host(path), SoundFileType::WavFloat, rate, channels, frames, true);
    auto player = platform::createAudioPlayer(m_drive.paths());
    player->setFileName(path);
    player->open();
    player->setPosition(fromMs);
    waitForSilence();
    player->play();
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), MediaMode::Stopped, deadlineMs);
    QCOMPARE(player->position(), player->length());
    waitForSilence();

    const qint64 first = (qint64(fromMs) * rate + 999) / 1000;
    const auto sample = [&](qint64 frame, int channel) {
        return patternSample(frame, channels == 1 ? 0 : channel);
    };
    const auto startOf = [&](const std::vector<float> &out) -> qint64 {
        for (size_t i = 0; i + 1 < out.size(); i += 2) {
            if (out[i] == sample(first, 0) && out[i + 1] == sample(first, 1))
                return qint64(i / 2);
        }
        return -1;
    };
    const auto complete = [&] {
        const std::vector<float> out = output();
        const qint64 start = startOf(out);
        return start >= 0 && size_t(2 * (start + frames - first)) <= out.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(complete(), deadlineMs);
    const std::vector<float> out = output();
    const qint64 start = startOf(out);
    QVERIFY2(start <= platform::AudioDevice::instance().bufferFrames(),
             qPrintable(QString::number(start)));
    for (qint64 frame = first; frame < frames; ++frame) {
        const size_t at = size_t(2 * (start + frame - first));
        QCOMPARE(out[at], sample(frame, 0));
        QCOMPARE(out[at + 1], sample(frame, 1));
    }
}

void TestMediaDisk::midiIsHeard_data()
{
    QTest::addColumn<int>("fromMs");
    QTest::newRow("from the start") << 0;
    QTest::newRow("from its last moments") << 1900;
    QTest::newRow("from inside a held chord") << 1500;
}

void TestMediaDisk::midiIsHeard()
{
    // A MIDI song is synthesised into sound at the output, also from inside a held chord.
    QFETCH(int, fromMs);
    const QString path = QStringLiteral("C:\\SONGS\\chord.mid");
    m_drive.write(path, smf(0, 480,
                            {Track()
                                 .event(0, {0xC0, 19})
                                 .event(0, {0x90, 60, 110})
                                 .event(0, {0x90, 64, 110})
                                 .event(1920, {0x80, 60, 0})
                                 .event(0, {0x80, 64, 0})
                                 .end(0)}));
    auto player = platform::createAudioPlayer(m_drive.paths());
    player->setFileName(path);
    player->open();
    player->setPosition(fromMs);
    waitForSilence();
    player->play();
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), MediaMode::Stopped, deadlineMs);
    // The song's 2000 ms, then its release.
    QVERIFY(player->length() > 2000);
    QCOMPARE(player->position(), player->length());
    // Once its stream is closed, the output holds the song's span and nothing else.
    waitForSilence();
    const std::vector<float> out = output();
    QVERIFY(out.size() >= size_t(2 * (2000 - fromMs) * outputRate / 1000));
    float peak = 0;
    for (const float sample : out)
        peak = std::max(peak, std::abs(sample));
    QVERIFY2(peak > 0.01f, qPrintable(QString::number(peak)));
}

void TestMediaDisk::nextMidiSongStartsSilent()
{
    // Nothing of a MIDI song, not its release nor its reverb, sounds on in the next one.
    const QString loud = QStringLiteral("C:\\SONGS\\loud.mid");
    const QString rest = QStringLiteral("C:\\SONGS\\rest.mid");
    m_drive.write(loud, smf(0, 480,
                            {Track()
                                 .event(0, {0xC0, 19})
                                 .event(0, {0x90, 60, 127})
                                 .event(0, {0x90, 67, 127})
                                 .event(480, {0x80, 60, 0})
                                 .event(0, {0x80, 67, 0})
                                 .end(0)}));
    m_drive.write(rest, smf(0, 480, {Track().end(480)}));
    auto player = platform::createAudioPlayer(m_drive.paths());
    player->setFileName(loud);
    player->open();
    player->setPosition(400);
    player->play();
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), MediaMode::Stopped, deadlineMs);
    player->setFileName(rest);
    player->open();
    player->play();
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), MediaMode::Stopped, deadlineMs);
    // The rest song plays in the loud song's stream or in one of its own; either way the output
    // ends with it, and two buffers at most after it. Its first 100 ms may still hold the end of
    // the loud song's own sound, which the output had queued.
    waitForSilence();
    const std::vector<float> out = output();
    const size_t span = size_t(2 * 500 * outputRate / 1000);
    const size_t tail = size_t(2 * 2 * platform::AudioDevice::instance().bufferFrames());
    QVERIFY(out.size() >= span);
    float peak = 0;
    for (size_t i = out.size() - std::min(out.size(), tail + span * 4 / 5); i < out.size(); ++i)
        peak = std::max(peak, std::abs(out[i]));
    QVERIFY2(peak < 0.01f, qPrintable(QString::number(peak)));
}

void TestMediaDisk::startedSongIsScaledUntilItsVolumeIsSet()
{
    // While the volume asked for with a song is on its way, the song sounds from its first frame,
    // scaled by the gain asked for; once the gain is 1, every sample follows as it is.
    const qint64 frames = outputRate / 2;
    const QString path = QStringLiteral("C:\\SONGS\\quieter.wav");
    writeTone(m_drive.host(path), SoundFileType::WavFloat, outputRate, 2, frames, true);
    std::atomic<float> gain{0.25f};
    auto player = platform::createAudioPlayer(m_drive.paths(), [&gain] { return gain.load(); });
    player->setFileName(path);
    player->open();
    waitForSilence();
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->position() >= 100, deadlineMs);
    gain = 1.0f;
    QTRY_COMPARE_WITH_TIMEOUT(player->mode(), MediaMode::Stopped, deadlineMs);
    waitForSilence();

    // The song leads its stream, after at most the one silent buffer SDL may give first.
    const std::vector<float> out = output();
    qint64 lead = 0;
    while (size_t(2 * lead + 1) < out.size() && out[size_t(2 * lead)] == 0 &&
           out[size_t(2 * lead + 1)] == 0)
        ++lead;
    QVERIFY2(lead <= platform::AudioDevice::instance().bufferFrames(),
             qPrintable(QString::number(lead)));
    QVERIFY(out.size() >= size_t(2 * (lead + frames)));
    const auto at = [&](qint64 frame, int channel) {
        return out[size_t(2 * (lead + frame) + channel)];
    };
    qint64 frame = 0;
    while (frame < frames && at(frame, 0) == 0.25f * patternSample(frame, 0) &&
           at(frame, 1) == 0.25f * patternSample(frame, 1))
        ++frame;
    QVERIFY2(frame >= outputRate / 10, qPrintable(QString::number(frame)));
    for (; frame < frames; ++frame) {
        QCOMPARE(at(frame, 0), patternSample(frame, 0));
        QCOMPARE(at(frame, 1), patternSample(frame, 1));
    }
}

void TestMediaDisk::openOutputLeavesEndingSignalsAlone()
{
    // Opening the sound output must not take over SIGTERM and SIGINT: a logout or a Ctrl+C still
    // ends the program.
    platform::openSoundOutputEarly();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_outputDir.filePath("output.raw")), deadlineMs);
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        struct sigaction action
        {
        };
        QCOMPARE(sigaction(signalNumber, nullptr, &action), 0);
        QVERIFY2(action.sa_handler == SIG_DFL, qPrintable(QString::number(signalNumber)));
    }
}

QTEST_GUILESS_MAIN(TestMediaDisk)
#include "tst_mediadisk.moc"
