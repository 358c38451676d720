#include "platform/media/channelmix.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr float minus3dB = 0.70710678f;
constexpr float minus6dB = 0.5f;

/** The order of channels WAVE files and Windows assume when a file gives no channel mask. */
std::vector<Speaker> windowsOrder(int channels)
{
    using S = Speaker;
    switch (channels) {
    case 1:
        return {S::Mono};
    case 2:
        return {S::Left, S::Right};
    case 3:
        return {S::Left, S::Right, S::Centre};
    case 4:
        return {S::Left, S::Right, S::BackLeft, S::BackRight};
    case 5:
        return {S::Left, S::Right, S::Centre, S::BackLeft, S::BackRight};
    case 6:
        return {S::Left, S::Right, S::Centre, S::Lfe, S::BackLeft, S::BackRight};
    case 7:
        return {S::Left, S::Right, S::Centre, S::Lfe, S::BackCentre, S::SideLeft, S::SideRight};
    default: {
        std::vector<Speaker> order{S::Left,     S::Right,     S::Centre,   S::Lfe,
                                   S::BackLeft, S::BackRight, S::SideLeft, S::SideRight};
        order.resize(size_t(std::max(channels, 0)), S::Unknown);
        return order;
    }
    }
}

std::array<float, 2> weightsOf(Speaker speaker, int channels)
{
    switch (speaker) {
    case Speaker::Left:
    case Speaker::LeftOfCentre:
        return {1.0f, 0.0f};
    case Speaker::Right:
    case Speaker::RightOfCentre:
        return {0.0f, 1.0f};
    case Speaker::Mono:
        return channels == 1 ? std::array{1.0f, 1.0f} : std::array{minus3dB, minus3dB};
    case Speaker::Centre:
        return {minus3dB, minus3dB};
    case Speaker::BackLeft:
    case Speaker::SideLeft:
        return {minus3dB, 0.0f};
    case Speaker::BackRight:
    case Speaker::SideRight:
        return {0.0f, minus3dB};
    case Speaker::Lfe:
    case Speaker::BackCentre:
    case Speaker::Unknown:
        return {minus6dB, minus6dB};
    }
    return {0.0f, 0.0f};
}

} // namespace

ChannelMix::ChannelMix(int channels, const std::vector<Speaker> &speakers) : m_channels(channels)
{
    const std::vector<Speaker> order =
        int(speakers.size()) == channels ? speakers : windowsOrder(channels);
    float sums[2] = {0.0f, 0.0f};
    for (const Speaker speaker : order) {
        m_weights.push_back(weightsOf(speaker, channels));
        sums[0] += m_weights.back()[0];
        sums[1] += m_weights.back()[1];
    }
    const float scale = 1.0f / std::max({sums[0], sums[1], 1.0f});
    for (std::array<float, 2> &weight : m_weights) {
        weight[0] *= scale;
        weight[1] *= scale;
    }
    if (channels == 1)
        m_kind = Kind::Mono;
    else if (channels == 2 && m_weights[0] == std::array{1.0f, 0.0f} &&
             m_weights[1] == std::array{0.0f, 1.0f})
        m_kind = Kind::Stereo;
}

void ChannelMix::toStereo(const float *in, float *out, qsizetype frames) const
{
    switch (m_kind) {
    case Kind::Stereo:
        std::memcpy(out, in, size_t(2 * frames) * sizeof(float));
        return;
    case Kind::Mono:
        for (qsizetype i = 0; i < frames; ++i)
            out[2 * i] = out[2 * i + 1] = in[i];
        return;
    case Kind::Mix:
        break;
    }
    for (qsizetype i = 0; i < frames; ++i) {
        const float *frame = in + i * m_channels;
        float left = 0.0f;
        float right = 0.0f;
        for (int c = 0; c < m_channels; ++c) {
            left += m_weights[size_t(c)][0] * frame[c];
            right += m_weights[size_t(c)][1] * frame[c];
        }
        out[2 * i] = left;
        out[2 * i + 1] = right;
    }
}

} // namespace platform
