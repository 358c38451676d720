#pragma once

#include "platform/media/decoder.h"

#include <array>
#include <vector>

namespace platform {

/**
 * Mixes a file's channels down to the stereo the output plays. Mono goes to both sides; left
 * and right stay where they are; the centre and the surrounds join their sides at -3 dB and the
 * LFE both sides at -6 dB (the ITU downmix, with the LFE kept so a 5.1 song keeps its bass).
 * Everything is then scaled so that full scale in every channel at once cannot clip; a stereo or
 * mono file is not scaled and its samples pass unchanged.
 */
class ChannelMix
{
public:
    /**
     * For `channels` channels heard at `speakers`; empty `speakers` (a file that does not say)
     * means the order Windows assumes for the count: L R C, quad, L R C Ls Rs, 5.1, 6.1, 7.1.
     */
    ChannelMix(int channels, const std::vector<Speaker> &speakers);
    ChannelMix() : ChannelMix(2, {}) {}

    /** The share of `channel` on the left ([0]) and the right ([1]). */
    std::array<float, 2> weights(int channel) const { return m_weights[size_t(channel)]; }

    /** Writes `frames` stereo frames mixed from `frames` interleaved frames of `in`. */
    void toStereo(const float *in, float *out, qsizetype frames) const;

private:
    enum class Kind { Stereo, Mono, Mix };

    int m_channels;
    Kind m_kind = Kind::Mix;
    std::vector<std::array<float, 2>> m_weights;
};

} // namespace platform
