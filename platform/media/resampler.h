#pragma once

#include "platform/media/channelmix.h"
#include "platform/media/decoder.h"

#include <vector>

struct soxr;

namespace platform {

/**
 * Turns a decoder's frames (any rate, mono, stereo or more channels) into stereo frames at the
 * output's rate: channels are mixed down by ChannelMix, rates converted by libsoxr at its high
 * quality (images and aliasing far below -90 dBFS). At equal rates the samples pass unchanged.
 * It knows which source frame is sounding, so a player's position follows what was handed out.
 * After start() it allocates nothing, so render() may run on a sound thread.
 */
class Resampler
{
public:
    Resampler() = default;
    ~Resampler();
    Resampler(const Resampler &) = delete;
    Resampler &operator=(const Resampler &) = delete;

    /** Starts at `frame` of `source`, which it seeks there; false when the seek fails. */
    bool start(Decoder &source, qint64 frame, int outputRate);

    /** Adds up to `frames` stereo frames into `out`; fewer once the source is used up. */
    int render(Decoder &source, float *out, int frames);

    /** The source frame now sounding: the source frames whose sound has been handed out. */
    qint64 position() const;
    /** The source gave its last frame and all of its sound was handed out. */
    bool finished() const { return m_sourceEnded && m_drained && m_stagedPos == m_stagedFrames; }

private:
    /** Reads a block of the source, mixed to stereo, into `out`; the frames read. */
    qsizetype readMixed(Decoder &source, float *out);
    /** Runs silence through soxr, so it allocates what it needs now and not in render(). */
    void prime();
    /** The input frames between two that whole output frames sound. */
    qint64 alignStep() const;
    /** Makes the next frames ready to hand out; false when there are none any more. */
    bool refill(Decoder &source);

    soxr *m_soxr = nullptr;
    int m_soxrInRate = 0;
    int m_soxrOutRate = 0;
    int m_inRate = 0;
    int m_outRate = 0;
    ChannelMix m_mix;
    std::vector<float> m_raw;
    std::vector<float> m_input;
    qsizetype m_inputPos = 0;
    qsizetype m_inputFrames = 0;
    std::vector<float> m_staged;
    qsizetype m_stagedPos = 0;
    qsizetype m_stagedFrames = 0;
    qint64 m_start = 0;
    qint64 m_handedOut = 0;
    qint64 m_made = 0;      // frames soxr has made of the song since start()
    qint64 m_drop = 0;      // frames soxr is still to make of the silence ahead of the song
    qint64 m_fedTotal = 0;  // input frames given to soxr since it was made
    qint64 m_madeTotal = 0; // output frames it made since
    qint64 m_outputEnd = 0; // the frames soxr makes of the song, once its end is known
    qint64 m_pulled = 0;
    qint64 m_sourceEnd = 0;
    bool m_sourceEnded = false;
    bool m_drained = false;
};

} // namespace platform
