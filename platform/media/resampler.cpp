#include "platform/media/resampler.h"

#include <algorithm>
#include <numeric>
#include <soxr.h>

namespace platform {

namespace {

constexpr qsizetype inputBlockFrames = 1024;
// Room for what soxr makes of a block at any rate the output asks for.
constexpr qsizetype stagedFrames = 4096;
// The silence soxr is given ahead of a song, so that it has its buffers before render().
constexpr qint64 primeFrames = 16384;
// The silence between two songs in one soxr: more than its filter reaches at any rate.
constexpr qint64 flushFrames = 4096;

} // namespace

Resampler::~Resampler()
{
    soxr_delete(m_soxr);
}

bool Resampler::start(Decoder &source, qint64 frame, int outputRate)
{
    m_inRate = source.sampleRate();
    m_outRate = outputRate;
    m_mix = ChannelMix(source.channels(), source.speakers());
    m_raw.resize(size_t(inputBlockFrames * source.channels()));
    m_input.resize(size_t(2 * inputBlockFrames));
    m_staged.resize(size_t(2 * std::max(stagedFrames, inputBlockFrames)));
    m_inputPos = m_inputFrames = 0;
    m_stagedPos = m_stagedFrames = 0;
    m_start = m_pulled = frame;
    m_handedOut = 0;
    m_made = 0;
    m_drop = 0;
    m_outputEnd = 0;
    m_sourceEnded = false;
    m_sourceEnd = 0;
    m_drained = false;

    if (m_inRate == m_outRate) {
        soxr_delete(m_soxr);
        m_soxr = nullptr;
        m_drained = true;
    } else if (m_soxr && m_soxrInRate == m_inRate && m_soxrOutRate == m_outRate &&
               alignStep() <= 4 * primeFrames) {
        // Kept with its filter and buffers: silence run through it (prime()) clears the song
        // before from what it makes next.
    } else {
        soxr_delete(m_soxr);
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        soxr_error_t error = nullptr;
        m_soxr = soxr_create(m_inRate, m_outRate, 2, &error, &io, &quality, &runtime);
        if (error) {
            soxr_delete(m_soxr);
            m_soxr = nullptr;
        }
        m_soxrInRate = m_inRate;
        m_soxrOutRate = m_outRate;
        m_fedTotal = m_madeTotal = 0;
    }

    if (m_soxr)
        prime();
    const bool moved = source.seek(frame);
    if (!moved || (m_inRate != m_outRate && !m_soxr)) {
        m_sourceEnded = m_drained = true;
        m_sourceEnd = frame;
        return false;
    }
    // The first frames are made here, so soxr sets up its buffers before render() runs.
    refill(source);
    return true;
}

qint64 Resampler::alignStep() const
{
    return m_inRate / std::gcd(m_inRate, m_outRate);
}

void Resampler::prime()
{
    // soxr sizes its buffers over its first ten thousand frames or so, and holds the end of the
    // song before in its filter. Silence run through it here does both away from the sound
    // thread; what it makes of the silence is dropped. The song then starts at an input frame
    // that a whole output frame sounds, so it lines up as in a soxr of its own.
    const qint64 inStep = alignStep();
    if (inStep > 4 * primeFrames)
        return;
    const qint64 silence = m_fedTotal == 0 ? primeFrames : flushFrames;
    const qint64 songStart = inStep * ((m_fedTotal + silence + inStep - 1) / inStep);
    m_drop = songStart / inStep * (m_outRate / std::gcd(m_inRate, m_outRate)) - m_madeTotal;
    std::fill(m_input.begin(), m_input.end(), 0.0f);
    while (m_fedTotal < songStart) {
        size_t used = 0;
        size_t made = 0;
        soxr_process(m_soxr, m_input.data(),
                     size_t(std::min(inputBlockFrames, songStart - m_fedTotal)), &used,
                     m_staged.data(), size_t(std::min<qint64>(m_drop, m_staged.size() / 2)), &made);
        m_fedTotal += qint64(used);
        m_madeTotal += qint64(made);
        m_drop -= qint64(made);
        if (used == 0 && made == 0)
            break;
    }
}

qsizetype Resampler::readMixed(Decoder &source, float *out)
{
    if (m_sourceEnded)
        return 0;
    const qint64 got = std::max<qint64>(source.read(m_raw.data(), inputBlockFrames), 0);
    if (got < inputBlockFrames) {
        m_sourceEnded = true;
        m_sourceEnd = m_pulled + got;
        // The output frames that sound the song from its start frame to its end.
        const qint64 frames = m_sourceEnd - m_start;
        m_outputEnd = (frames * m_outRate + m_inRate - 1) / m_inRate;
    }
    m_pulled += got;
    m_mix.toStereo(m_raw.data(), out, got);
    return got;
}

bool Resampler::refill(Decoder &source)
{
    m_stagedPos = m_stagedFrames = 0;
    if (!m_soxr) {
        m_stagedFrames = readMixed(source, m_staged.data());
        return m_stagedFrames > 0;
    }
    while (m_stagedPos == m_stagedFrames && !m_drained) {
        if (m_inputPos == m_inputFrames) {
            m_inputFrames = readMixed(source, m_input.data());
            m_inputPos = 0;
            if (m_inputFrames == 0) {
                // Past the song's end, silence pushes its last frames out through soxr's filter
                // (soxr's own flush would allocate on the sound thread).
                std::fill(m_input.begin(), m_input.end(), 0.0f);
                m_inputFrames = inputBlockFrames;
            }
        }
        // Once the song's length is known, the output stops with the frame that sounds its end.
        const qint64 room =
            m_sourceEnded ? m_drop + m_outputEnd - m_made : qint64(m_staged.size() / 2);
        size_t used = 0;
        size_t made = 0;
        soxr_process(m_soxr, m_input.data() + 2 * m_inputPos, size_t(m_inputFrames - m_inputPos),
                     &used, m_staged.data(), size_t(std::min<qint64>(room, m_staged.size() / 2)),
                     &made);
        m_inputPos += qsizetype(used);
        m_fedTotal += qint64(used);
        m_madeTotal += qint64(made);
        // What is left of the silence's output comes first and is dropped.
        const qint64 dropped = std::min(m_drop, qint64(made));
        m_drop -= dropped;
        m_stagedPos = qsizetype(dropped);
        m_stagedFrames = qsizetype(made);
        m_made += qint64(made) - dropped;
        if (m_sourceEnded && m_made >= m_outputEnd)
            m_drained = true;
    }
    return m_stagedPos < m_stagedFrames;
}

int Resampler::render(Decoder &source, float *out, int frames)
{
    int produced = 0;
    while (produced < frames) {
        if (m_stagedPos == m_stagedFrames && !refill(source))
            break;
        const qsizetype count =
            std::min<qsizetype>(frames - produced, m_stagedFrames - m_stagedPos);
        const float *from = m_staged.data() + 2 * m_stagedPos;
        float *to = out + 2 * produced;
        for (qsizetype i = 0; i < 2 * count; ++i)
            to[i] += from[i];
        m_stagedPos += count;
        m_handedOut += count;
        produced += int(count);
    }
    // Looks ahead, so finished() comes with the song's last frame and not a buffer later.
    if (m_stagedPos == m_stagedFrames)
        refill(source);
    return produced;
}

qint64 Resampler::position() const
{
    if (finished())
        return m_sourceEnd;
    // soxr lines its output up with its input (its filter's delay, soxr_delay(), is taken off
    // the output), so output frame n sounds the source at n * inRate / outRate.
    const qint64 at = m_inRate == m_outRate
                          ? m_start + m_handedOut
                          : m_start + m_handedOut * m_inRate / std::max(m_outRate, 1);
    return m_sourceEnded ? std::min(at, m_sourceEnd) : at;
}

} // namespace platform
