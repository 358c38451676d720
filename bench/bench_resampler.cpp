// The resampler's cost: CPU per second of a 44.1 kHz stereo song played at 48 kHz through
// libsoxr, beside the cubic (Hermite) interpolation the player used before, kept here as the
// baseline.

#include "comparison.h"
#include "platform/media/resampler.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

constexpr int inRate = 44100;
constexpr int outRate = 48000;
constexpr int seconds = 10;
constexpr int block = 512;

/** A song held in memory: ten seconds of a two-tone chord. */
class MemoryDecoder : public platform::Decoder
{
public:
    MemoryDecoder() : m_samples(size_t(2 * inRate * seconds))
    {
        for (size_t n = 0; n < m_samples.size() / 2; ++n) {
            m_samples[2 * n] = float(0.4 * std::sin(2 * M_PI * 440.0 * double(n) / inRate));
            m_samples[2 * n + 1] = float(0.4 * std::sin(2 * M_PI * 660.0 * double(n) / inRate));
        }
    }

    int sampleRate() const override { return inRate; }
    int channels() const override { return 2; }
    qint64 frameCount() const override { return qint64(m_samples.size() / 2); }
    bool seek(qint64 frame) override
    {
        m_frame = frame;
        return true;
    }
    qint64 read(float *out, qint64 frames) override
    {
        const qint64 count = std::min(frames, frameCount() - m_frame);
        std::copy_n(m_samples.begin() + 2 * m_frame, 2 * count, out);
        m_frame += count;
        return count;
    }

private:
    std::vector<float> m_samples;
    qint64 m_frame = 0;
};

/** The player's resampler before libsoxr: cubic Hermite interpolation between source frames. */
class HermiteResampler
{
public:
    void start(platform::Decoder &source, qint64 frame, int outputRate)
    {
        m_step = double(source.sampleRate()) / double(outputRate);
        m_phase = 0.0;
        m_channels = source.channels();
        m_input.resize(size_t(1024 * m_channels));
        m_inputPos = m_inputFrames = 0;
        m_base = m_pulled = frame;
        m_sourceEnded = false;
        m_sourceEnd = 0;
        source.seek(frame);
        float left = 0, right = 0;
        pull(source, left, right);
        m_history[0][0] = m_history[1][0] = left;
        m_history[0][1] = m_history[1][1] = right;
        for (int i = 2; i < 4; ++i) {
            pull(source, left, right);
            m_history[i][0] = left;
            m_history[i][1] = right;
        }
    }

    bool finished() const { return m_sourceEnded && m_base >= m_sourceEnd; }

    int render(platform::Decoder &source, float *out, int frames)
    {
        int produced = 0;
        while (produced < frames && !finished()) {
            const float t = float(m_phase);
            out[2 * produced] +=
                hermite(m_history[0][0], m_history[1][0], m_history[2][0], m_history[3][0], t);
            out[2 * produced + 1] +=
                hermite(m_history[0][1], m_history[1][1], m_history[2][1], m_history[3][1], t);
            ++produced;
            m_phase += m_step;
            while (m_phase >= 1.0) {
                m_phase -= 1.0;
                for (int i = 0; i < 3; ++i) {
                    m_history[i][0] = m_history[i + 1][0];
                    m_history[i][1] = m_history[i + 1][1];
                }
                pull(source, m_history[3][0], m_history[3][1]);
                ++m_base;
            }
        }
        return produced;
    }

private:
    static float hermite(float before, float from, float to, float after, float t)
    {
        const float c1 = 0.5f * (to - before);
        const float c2 = before - 2.5f * from + 2.0f * to - 0.5f * after;
        const float c3 = 0.5f * (after - before) + 1.5f * (from - to);
        return ((c3 * t + c2) * t + c1) * t + from;
    }

    void pull(platform::Decoder &source, float &left, float &right)
    {
        if (m_inputPos == m_inputFrames && !m_sourceEnded) {
            m_inputFrames = source.read(m_input.data(), 1024);
            m_inputPos = 0;
            if (m_inputFrames < 1024) {
                m_sourceEnded = true;
                m_sourceEnd = m_pulled + m_inputFrames;
            }
        }
        if (m_inputPos == m_inputFrames) {
            left = right = 0;
            return;
        }
        const float *frame = m_input.data() + m_inputPos * m_channels;
        left = frame[0];
        right = m_channels > 1 ? frame[1] : frame[0];
        ++m_inputPos;
        ++m_pulled;
    }

    double m_step = 1.0;
    double m_phase = 0.0;
    float m_history[4][2] = {};
    qint64 m_base = 0;
    qint64 m_sourceEnd = 0;
    qint64 m_pulled = 0;
    bool m_sourceEnded = false;
    int m_channels = 2;
    std::vector<float> m_input;
    qsizetype m_inputPos = 0;
    qsizetype m_inputFrames = 0;
};

/** The thread's CPU time: on a machine shared with builds, wall time would measure them too. */
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template <typename Resampler> void playWhole(benchmark::State &state)
{
    MemoryDecoder song;
    Resampler resampler;
    std::vector<float> out(2 * block);
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        resampler.start(song, 0, outRate);
        while (!resampler.finished()) {
            std::fill(out.begin(), out.end(), 0.0f);
            resampler.render(song, out.data(), block);
        }
        benchmark::DoNotOptimize(out.data());
        state.SetIterationTime(threadCpuSeconds() - start);
    }
    state.SetLabel("CPU time, 10 s of 44.1 kHz stereo to 48 kHz");
}

void BM_Resample_Soxr(benchmark::State &state)
{
    playWhole<platform::Resampler>(state);
}
BENCHMARK(BM_Resample_Soxr)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Resample_Hermite(benchmark::State &state)
{
    playWhole<HermiteResampler>(state);
}
BENCHMARK(BM_Resample_Hermite)->UseManualTime()->Unit(benchmark::kMillisecond);

/** What start() costs a click: a resampler made anew, and one started again at the same rates. */
void BM_ResamplerStart(benchmark::State &state)
{
    MemoryDecoder song;
    const bool fresh = state.range(0) == 1;
    platform::Resampler kept;
    kept.start(song, 0, outRate);
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        if (fresh) {
            platform::Resampler resampler;
            resampler.start(song, 0, outRate);
        } else {
            kept.start(song, 0, outRate);
        }
        state.SetIterationTime(threadCpuSeconds() - start);
    }
}
BENCHMARK(BM_ResamplerStart)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // CPU per second of audio; the goal is a hundredth of a core.
    printComparison("resampling 44.1 -> 48 kHz stereo, per second",
                    reporter.seconds("BM_Resample_Soxr/manual_time") / seconds, 10,
                    reporter.seconds("BM_Resample_Hermite/manual_time") / seconds);
    printFigure("resampler start, filter made anew",
                reporter.seconds("BM_ResamplerStart/1/manual_time") * 1e3, "ms", 1, "-");
    printFigure("resampler start, same rates again",
                reporter.seconds("BM_ResamplerStart/0/manual_time") * 1e3, "ms", 1, "-");
    benchmark::Shutdown();
    return 0;
}
