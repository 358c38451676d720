#include "platform/media/resampler.h"

#include <QTest>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <vector>

using platform::Resampler;

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

[[maybe_unused]] void count()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// Every allocation of the process goes through these while a test counts them (not under
// AddressSanitizer, which has allocation functions of its own).
#ifndef __SANITIZE_ADDRESS__
#define KARVEL_COUNTS_ALLOCATIONS 1
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
}

extern "C" {
void *malloc(size_t size)
{
    count();
    return __libc_malloc(size);
}
void *calloc(size_t count_, size_t size)
{
    count();
    return __libc_calloc(count_, size);
}
void *realloc(void *old, size_t size)
{
    count();
    return __libc_realloc(old, size);
}
void *memalign(size_t alignment, size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size)
{
    count();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : ENOMEM;
}
}
#endif

namespace {

/** A song held in memory: interleaved frames at a rate, read as a file decoder reads them. */
class MemoryDecoder : public platform::Decoder
{
public:
    MemoryDecoder(std::vector<float> samples, int rate, int channels)
        : m_samples(std::move(samples)), m_rate(rate), m_channels(channels)
    {}

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    qint64 frameCount() const override { return qint64(m_samples.size()) / m_channels; }
    bool seek(qint64 frame) override
    {
        m_frame = frame;
        return frame >= 0 && frame <= frameCount();
    }
    qint64 read(float *out, qint64 frames) override
    {
        const qint64 count = std::clamp<qint64>(frameCount() - m_frame, 0, frames);
        std::copy_n(m_samples.begin() + m_frame * m_channels, count * m_channels, out);
        m_frame += count;
        return count;
    }

private:
    std::vector<float> m_samples;
    int m_rate;
    int m_channels;
    qint64 m_frame = 0;
};

/** A sine of `frequency` Hz and `amplitude`, `frames` long, on `channels` equal channels. */
std::vector<float> tone(double frequency, double amplitude, int rate, qint64 frames, int channels)
{
    std::vector<float> samples(size_t(frames * channels));
    for (qint64 n = 0; n < frames; ++n) {
        for (int c = 0; c < channels; ++c)
            samples[size_t(n * channels + c)] =
                float(amplitude * std::sin(2 * M_PI * frequency * double(n) / rate));
    }
    return samples;
}

/** Everything the resampler hands out, rendered in blocks of `block` frames. */
std::vector<float> renderAll(Resampler &resampler, platform::Decoder &source, int block)
{
    std::vector<float> out;
    while (!resampler.finished()) {
        const size_t at = out.size();
        out.resize(at + size_t(2 * block), 0.0f);
        const int got = resampler.render(source, out.data() + at, block);
        out.resize(at + size_t(2 * got));
        if (got == 0)
            break;
    }
    return out;
}

/**
 * The level in dBFS of what is left of one channel of `out` between `from` and `to` once the
 * best-fitting sine of `frequency` is taken away: images, aliasing and noise together.
 */
double residualDbfs(const std::vector<float> &out, int channel, qint64 from, qint64 to,
                    double frequency, int rate)
{
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (qint64 n = from; n < to; ++n) {
        const double phase = 2 * M_PI * frequency * double(n) / rate;
        const double s = std::sin(phase), c = std::cos(phase), y = out[size_t(2 * n + channel)];
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y * s;
        yc += y * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    double energy = 0;
    for (qint64 n = from; n < to; ++n) {
        const double phase = 2 * M_PI * frequency * double(n) / rate;
        const double rest =
            out[size_t(2 * n + channel)] - a * std::sin(phase) - b * std::cos(phase);
        energy += rest * rest;
    }
    // A full-scale sine has an RMS of 1/sqrt(2).
    return 20 * std::log10(std::sqrt(2 * energy / double(to - from)) + 1e-30);
}

} // namespace

/** The resampler: clean rate conversion, exact pass-through, and a position that follows the sound.
 */
class TestResampler : public QObject
{
    Q_OBJECT

private slots:
    void tonesKeepNoImagesOrAliasing_data();
    void tonesKeepNoImagesOrAliasing();
    void equalRatesPassSamplesUnchanged_data();
    void equalRatesPassSamplesUnchanged();
    void positionFollowsTheSoundToTheExactEnd_data();
    void positionFollowsTheSoundToTheExactEnd();
    void renderAllocatesNothing_data();
    void renderAllocatesNothing();
    void nextSongInTheSameResamplerStartsClean();
};

void TestResampler::tonesKeepNoImagesOrAliasing_data()
{
    QTest::addColumn<int>("inRate");
    QTest::addColumn<int>("outRate");
    QTest::addColumn<double>("frequency");
    for (const double frequency : {50.0, 1000.0, 5000.0, 10000.0, 15000.0, 19000.0, 20000.0})
        QTest::addRow("44.1 to 48 kHz, %g Hz", frequency) << 44100 << 48000 << frequency;
    for (const double frequency : {1000.0, 12000.0, 19000.0})
        QTest::addRow("48 to 44.1 kHz, %g Hz", frequency) << 48000 << 44100 << frequency;
    for (const double frequency : {440.0, 9000.0})
        QTest::addRow("22.05 to 48 kHz, %g Hz", frequency) << 22050 << 48000 << frequency;
}

void TestResampler::tonesKeepNoImagesOrAliasing()
{
    // A near full-scale tone anywhere in the audible band comes out with everything else (its
    // images, aliasing, noise) below -90 dBFS.
    QFETCH(int, inRate);
    QFETCH(int, outRate);
    QFETCH(double, frequency);
    MemoryDecoder source(tone(frequency, 0.9, inRate, inRate, 2), inRate, 2);
    Resampler resampler;
    QVERIFY(resampler.start(source, 0, outRate));
    const std::vector<float> out = renderAll(resampler, source, 512);
    // The first and last tenth hold the tone's own start and end, which are not steady.
    const qint64 frames = qint64(out.size() / 2);
    for (int channel = 0; channel < 2; ++channel) {
        const double residual =
            residualDbfs(out, channel, frames / 10, frames * 9 / 10, frequency, outRate);
        QVERIFY2(residual < -90, qPrintable(QString::number(residual)));
    }
}

void TestResampler::equalRatesPassSamplesUnchanged_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<qint64>("from");
    QTest::newRow("stereo") << 2 << qint64(0);
    QTest::newRow("stereo from frame 1001") << 2 << qint64(1001);
    QTest::newRow("mono, on both sides") << 1 << qint64(0);
}

void TestResampler::equalRatesPassSamplesUnchanged()
{
    // At the output's rate every sample is added as it is to what the output already holds.
    QFETCH(int, channels);
    QFETCH(qint64, from);
    const qint64 frames = 5000;
    std::vector<float> samples(size_t(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(int((i * 7919) % 60001) - 30000) / 32768.0f;
    MemoryDecoder source(samples, 48000, channels);
    Resampler resampler;
    QVERIFY(resampler.start(source, from, 48000));
    std::vector<float> out(size_t(2 * frames), 0.25f);
    QCOMPARE(resampler.render(source, out.data(), int(frames)), int(frames - from));
    QVERIFY(resampler.finished());
    QCOMPARE(resampler.position(), frames);
    for (qint64 n = 0; n < frames - from; ++n) {
        for (int side = 0; side < 2; ++side) {
            const float sample =
                samples[size_t((from + n) * channels + (channels == 1 ? 0 : side))];
            QCOMPARE(out[size_t(2 * n + side)], 0.25f + sample);
        }
    }
    if (from > 0)
        QCOMPARE(out[size_t(2 * (frames - from))], 0.25f);
}

void TestResampler::positionFollowsTheSoundToTheExactEnd_data()
{
    QTest::addColumn<int>("inRate");
    QTest::addColumn<int>("outRate");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<int>("block");
    QTest::newRow("44.1 to 48 kHz") << 44100 << 48000 << qint64(0) << 512;
    QTest::newRow("44.1 to 48 kHz from frame 7777, odd blocks")
        << 44100 << 48000 << qint64(7777) << 333;
    QTest::newRow("11.025 to 48 kHz") << 11025 << 48000 << qint64(0) << 480;
    QTest::newRow("96 to 48 kHz") << 96000 << 48000 << qint64(1234) << 1024;
    QTest::newRow("48 kHz, equal") << 48000 << 48000 << qint64(5) << 100;
}

void TestResampler::positionFollowsTheSoundToTheExactEnd()
{
    // A click in the song is heard when position() reaches its frame, not a filter's length
    // later; the song's sound is handed out whole, and finished() comes with its last frame,
    // with position() at the song's end.
    QFETCH(int, inRate);
    QFETCH(int, outRate);
    QFETCH(qint64, from);
    QFETCH(int, block);
    const qint64 frames = inRate;
    const qint64 click = from + (frames - from) / 2;
    std::vector<float> samples(size_t(2 * frames), 0.0f);
    samples[size_t(2 * click)] = samples[size_t(2 * click + 1)] = 1.0f;
    MemoryDecoder source(samples, inRate, 2);
    Resampler resampler;
    QVERIFY(resampler.start(source, from, outRate));

    qint64 handedOut = 0;
    qint64 loudest = -1;
    float peak = 0;
    qint64 positionAtPeak = -1;
    qint64 last = from;
    std::vector<float> out(size_t(2 * block));
    while (!resampler.finished()) {
        std::fill(out.begin(), out.end(), 0.0f);
        const int got = resampler.render(source, out.data(), block);
        QVERIFY(got > 0);
        for (int i = 0; i < got; ++i) {
            if (out[size_t(2 * i)] > peak) {
                peak = out[size_t(2 * i)];
                loudest = handedOut + i;
                // The position once the block before the click's frame was handed out.
                positionAtPeak = from + (handedOut + i) * inRate / outRate;
            }
        }
        handedOut += got;
        QVERIFY(resampler.position() >= last);
        last = resampler.position();
        QVERIFY2(qAbs(last - (from + handedOut * inRate / outRate)) <= 1,
                 qPrintable(QStringLiteral("%1 after %2").arg(last).arg(handedOut)));
    }
    QCOMPARE(resampler.position(), frames);
    const double expected = double(frames - from) * outRate / inRate;
    QVERIFY2(qAbs(double(handedOut) - expected) <= 2, qPrintable(QString::number(handedOut)));
    QVERIFY(peak > 0.2f);
    QVERIFY2(qAbs(positionAtPeak - click) <= 1,
             qPrintable(QStringLiteral("click at %1, heard at %2 (output frame %3)")
                            .arg(click)
                            .arg(positionAtPeak)
                            .arg(loudest)));
    QCOMPARE(resampler.render(source, out.data(), block), 0);
}

void TestResampler::renderAllocatesNothing_data()
{
    QTest::addColumn<int>("inRate");
    QTest::addColumn<int>("channels");
    QTest::newRow("44.1 kHz stereo") << 44100 << 2;
    QTest::newRow("22.05 kHz 5.1") << 22050 << 6;
    QTest::newRow("48 kHz mono, passed through") << 48000 << 1;
}

void TestResampler::renderAllocatesNothing()
{
    // Once started, the resampler renders a whole song without allocating memory, so it may run
    // where the sound is made.
#ifndef KARVEL_COUNTS_ALLOCATIONS
    QSKIP("allocations are not counted under AddressSanitizer");
#endif
    QFETCH(int, inRate);
    QFETCH(int, channels);
    MemoryDecoder source(tone(440, 0.5, inRate, 5 * inRate, channels), inRate, channels);
    Resampler resampler;
    std::vector<float> out(2 * 441);
    QVERIFY(resampler.start(source, 0, 48000));
    allocations = 0;
    counting = true;
    int blocks = 0;
    while (!resampler.finished() && blocks < 100000) {
        resampler.render(source, out.data(), 441 - blocks % 200);
        ++blocks;
    }
    counting = false;
    QVERIFY(resampler.finished());
    QCOMPARE(allocations.load(), 0);
}

void TestResampler::nextSongInTheSameResamplerStartsClean()
{
    // A song started where another stopped halfway holds nothing of the one before, its sound
    // lines up with its frames as in a resampler of its own, and nothing is allocated for it.
    const int inRate = 44100;
    MemoryDecoder loud(tone(1000, 0.9, inRate, inRate, 2), inRate, 2);
    Resampler resampler;
    QVERIFY(resampler.start(loud, 0, 48000));
    std::vector<float> block(2 * 3000, 0.0f);
    resampler.render(loud, block.data(), 3000);

    const qint64 click = 10000;
    std::vector<float> samples(size_t(2 * inRate), 0.0f);
    samples[size_t(2 * click)] = samples[size_t(2 * click + 1)] = 1.0f;
    MemoryDecoder next(samples, inRate, 2);
    QVERIFY(resampler.start(next, 0, 48000));
    std::vector<float> out(size_t(2 * 50000), 0.0f);
    qint64 made = 0;
    allocations = 0;
    counting = true;
    while (!resampler.finished() && made + 512 <= 50000)
        made += resampler.render(next, out.data() + 2 * made, 512);
    counting = false;
    out.resize(size_t(2 * made));
#ifdef KARVEL_COUNTS_ALLOCATIONS
    QCOMPARE(allocations.load(), 0);
#endif
    const qint64 heard = click * 48000 / inRate;
    qint64 loudest = 0;
    for (qint64 n = 0; n < qint64(out.size() / 2); ++n) {
        if (std::abs(out[size_t(2 * n)]) > std::abs(out[size_t(2 * loudest)]))
            loudest = n;
        if (qAbs(n - heard) > 1000)
            QVERIFY2(std::abs(out[size_t(2 * n)]) < 1e-6f, qPrintable(QString::number(n)));
    }
    QVERIFY2(qAbs(loudest - heard) <= 1, qPrintable(QString::number(loudest)));
    QCOMPARE(resampler.position(), qint64(inRate));
}

QTEST_GUILESS_MAIN(TestResampler)
#include "tst_resampler.moc"
