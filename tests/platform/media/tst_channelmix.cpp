#include "platform/media/resampler.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr int rate = 48000;

/** A file of one-second tones, one frequency a channel, made by sox; empty when it failed. */
QString soxTones(const QTemporaryDir &dir, const QString &name, const QString &type,
                 const QList<int> &frequencies, double volume)
{
    const QString path = dir.filePath(name);
    QStringList arguments{"-n",
                          "-r",
                          QString::number(rate),
                          "-c",
                          QString::number(frequencies.size()),
                          "-b",
                          "16",
                          "-t",
                          type,
                          path,
                          "synth",
                          "1"};
    for (const int frequency : frequencies)
        arguments << "sine" << QString::number(frequency);
    arguments << "vol" << QString::number(volume);
    QProcess sox;
    sox.start(QStringLiteral("sox"), arguments);
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
        return {};
    return path;
}

/** The whole file as the output gets it: stereo frames at its own rate. */
std::vector<float> playedThrough(const QString &path)
{
    auto decoder = platform::openDecoder(path, platform::DecoderUse::Playback, rate);
    platform::Resampler resampler;
    resampler.start(*decoder, 0, rate);
    std::vector<float> out(size_t(2 * decoder->frameCount()), 0.0f);
    resampler.render(*decoder, out.data(), int(decoder->frameCount()));
    return out;
}

/** The amplitude of a sine of `frequency` (whole Hz) on one side of a second of stereo frames. */
double amplitudeOf(const std::vector<float> &out, int side, int frequency)
{
    const double w = 2 * M_PI * frequency / rate;
    double re = 0, im = 0;
    for (int n = 0; n < rate; ++n) {
        re += out[size_t(2 * n + side)] * std::cos(w * n);
        im += out[size_t(2 * n + side)] * std::sin(w * n);
    }
    return 2 * std::hypot(re, im) / rate;
}

} // namespace

using Weights = std::map<int, std::pair<double, double>>;
Q_DECLARE_METATYPE(Weights)

/** Files of more than two channels play as stereo with their centre, LFE and surrounds mixed in. */
class TestChannelMix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void surroundFilesAreMixedDown_data();
    void surroundFilesAreMixedDown();
    void fullScaleInEveryChannelDoesNotClip();

private:
    QTemporaryDir m_dir;
};

void TestChannelMix::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        QSKIP("sox is not installed (scripts/install-deps.sh installs it)");
}

void TestChannelMix::surroundFilesAreMixedDown_data()
{
    // Frequencies of each channel, in the file's order, and each one's share on the left and
    // right before the mix is scaled so that it cannot clip.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<int>>("frequencies");
    QTest::addColumn<Weights>("weights");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("mask");
    const double c = M_SQRT1_2;
    const Weights fiveOne{{300, {1, 0}},    {500, {0, 1}}, {700, {c, c}},
                          {60, {0.5, 0.5}}, {900, {c, 0}}, {1100, {0, c}}};
    const Weights quad{{300, {1, 0}}, {500, {0, 1}}, {700, {c, 0}}, {900, {0, c}}};
    const QList<int> six{300, 500, 700, 60, 900, 1100};
    const QList<int> four{300, 500, 700, 900};
    const Weights centreAndLfe{{300, {1, 0}}, {500, {0, 1}}, {700, {c, c}}, {900, {0.5, 0.5}}};
    QTest::newRow("5.1 with its channel mask") << "wav" << six << fiveOne << 1 / (1.5 + 2 * c) << 0;
    QTest::newRow("5.1 without a mask, in the WAVE order")
        << "wavpcm" << six << fiveOne << 1 / (1.5 + 2 * c) << 0;
    QTest::newRow("quad with its channel mask") << "wav" << four << quad << 1 / (1 + c) << 0;
    QTest::newRow("4 channels without a mask, as quad")
        << "wavpcm" << four << quad << 1 / (1 + c) << 0;
    // front left, front right, centre, LFE: the mask, not the count, places the channels
    QTest::newRow("4 channels masked as L R C LFE")
        << "wav" << four << centreAndLfe << 1 / (1.5 + c) << 0x0F;
}

void TestChannelMix::surroundFilesAreMixedDown()
{
    // Each channel is heard on its side (the centre and the LFE on both) at the ITU downmix
    // level, scaled alike; nothing of the right channels leaks to the left or back.
    QFETCH(QString, type);
    QFETCH(QList<int>, frequencies);
    QFETCH(Weights, weights);
    QFETCH(double, scale);
    QFETCH(int, mask);
    const double volume = 0.5;
    const QString path =
        soxTones(m_dir, QStringLiteral("%1-%2-%3.wav").arg(type).arg(frequencies.size()).arg(mask),
                 type, frequencies, volume);
    QVERIFY(!path.isEmpty());
    if (mask) {
        // WAVE_FORMAT_EXTENSIBLE keeps the mask 40 bytes into the file, after sox's header.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(40));
        const char bytes[4] = {char(mask), 0, 0, 0};
        QCOMPARE(file.write(bytes, 4), qint64(4));
    }
    const std::vector<float> out = playedThrough(path);
    QCOMPARE(out.size(), size_t(2 * rate));
    for (const auto &[frequency, share] : weights) {
        for (int side = 0; side < 2; ++side) {
            const double expected = volume * scale * (side == 0 ? share.first : share.second);
            const double heard = amplitudeOf(out, side, frequency);
            QVERIFY2(std::abs(heard - expected) < 1e-3,
                     qPrintable(QStringLiteral("%1 Hz on side %2: %3, expected %4")
                                    .arg(frequency)
                                    .arg(side)
                                    .arg(heard)
                                    .arg(expected)));
        }
    }
}

void TestChannelMix::fullScaleInEveryChannelDoesNotClip()
{
    // A 5.1 file at full scale in all six channels at once stays within full scale, and loud.
    const QString path = soxTones(m_dir, QStringLiteral("loud.wav"), QStringLiteral("wav"),
                                  {440, 440, 440, 440, 440, 440}, 0.999);
    QVERIFY(!path.isEmpty());
    const std::vector<float> out = playedThrough(path);
    float peak = 0;
    for (const float sample : out)
        peak = std::max(peak, std::abs(sample));
    QVERIFY2(peak <= 1.0f && peak > 0.9f, qPrintable(QString::number(peak)));
}

QTEST_GUILESS_MAIN(TestChannelMix)
#include "tst_channelmix.moc"
