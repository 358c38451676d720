#include "platform/media/sndfiledecoder.h"

#include "platform/media/soundkind.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <sndfile.h>
#include <vector>

namespace platform {

namespace {

Speaker speakerAt(int position)
{
    switch (position) {
    case SF_CHANNEL_MAP_MONO:
        return Speaker::Mono;
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
        return Speaker::Left;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
        return Speaker::Right;
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER:
        return Speaker::Centre;
    case SF_CHANNEL_MAP_LFE:
        return Speaker::Lfe;
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
        return Speaker::LeftOfCentre;
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
        return Speaker::RightOfCentre;
    case SF_CHANNEL_MAP_REAR_LEFT:
        return Speaker::BackLeft;
    case SF_CHANNEL_MAP_REAR_RIGHT:
        return Speaker::BackRight;
    case SF_CHANNEL_MAP_REAR_CENTER:
        return Speaker::BackCentre;
    case SF_CHANNEL_MAP_SIDE_LEFT:
        return Speaker::SideLeft;
    case SF_CHANNEL_MAP_SIDE_RIGHT:
        return Speaker::SideRight;
    default:
        return Speaker::Unknown;
    }
}

class SoundFileDecoder : public Decoder
{
public:
    SoundFileDecoder(SNDFILE *file, const SF_INFO &info) : m_file(file), m_info(info)
    {
        std::vector<int> map(size_t(std::max(info.channels, 0)));
        if (info.channels > 2 && sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(),
                                            int(map.size() * sizeof(int))) == SF_TRUE) {
            for (const int position : map)
                m_speakers.push_back(speakerAt(position));
        }
    }
    ~SoundFileDecoder() override { sf_close(m_file); }

    int sampleRate() const override { return m_info.samplerate; }
    int channels() const override { return m_info.channels; }
    qint64 frameCount() const override { return m_info.frames; }
    std::vector<Speaker> speakers() const override { return m_speakers; }

    bool seek(qint64 frame) override
    {
        m_ended = sf_seek(m_file, frame, SEEK_SET) != frame;
        return !m_ended;
    }

    qint64 read(float *out, qint64 frames) override
    {
        if (m_ended)
            return 0;
        const qint64 got = sf_readf_float(m_file, out, frames);
        if (got < frames)
            m_ended = true;
        return got > 0 ? got : 0;
    }

private:
    SNDFILE *m_file;
    SF_INFO m_info;
    bool m_ended = false;
    std::vector<Speaker> m_speakers;
};

QString tr(const char *text)
{
    return QCoreApplication::translate("platform::MediaPlayer", text);
}

} // namespace

std::unique_ptr<Decoder> openSoundFile(const QString &hostPath)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(hostPath).constData(), SFM_READ, &info);
    if (!file) {
        // The library's own texts are about its internals; the user needs to know which case it is.
        throw DecodeError(startsLikeSound(hostPath)
                              ? tr("it is damaged or truncated")
                              : tr("it is not a sound file that can be played"));
    }
    auto decoder = std::make_unique<SoundFileDecoder>(file, info);
    if (info.frames <= 0 || info.samplerate <= 0 || info.channels <= 0)
        throw DecodeError(tr("it holds no sound"));
    return decoder;
}

} // namespace platform
