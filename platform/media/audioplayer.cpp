#include "platform/media/audioplayer.h"

#include "platform/media/audiodevice.h"
#include "platform/media/decoder.h"
#include "platform/media/midisynth.h"
#include "platform/media/resampler.h"
#include "platform/platformerror.h"
#include "platform/winpath.h"

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

/**
 * A player over the shared sound output. The output's thread renders under m_mutex, and every
 * call from the program takes it too, so the song's state has one owner at a time; slow work
 * (opening and closing files) happens outside the lock.
 */
class AudioMediaPlayer final : public MediaPlayer, private AudioSource
{
public:
    AudioMediaPlayer(const WinPath &paths, std::function<float()> startGain)
        : m_paths(paths), m_startGain(std::move(startGain))
    {}

    ~AudioMediaPlayer() override
    {
        if (m_device)
            m_device->detach(this);
    }

    void setFileName(const QString &windowsPath) override { m_fileName = windowsPath; }
    QString fileName() const override { return m_fileName; }

    void open() override
    {
        close();
        AudioDevice &device = AudioDevice::instance();
        // A stream that could not be opened for the song before is told at the next click.
        if (const QString failure = device.takeFailure(); !failure.isEmpty())
            throw PlatformError(failure);
        std::unique_ptr<Decoder> decoder =
            openMediaFile(m_paths, m_fileName, DecoderUse::Playback, device.sampleRate());
        if (!m_device) {
            m_device = &device;
            m_device->attach(this);
        }
        const std::lock_guard lock(m_mutex);
        m_decoder = std::move(decoder);
        m_frame = 0;
        m_playing = false;
    }

    void close() override
    {
        std::unique_ptr<Decoder> closing;
        {
            const std::lock_guard lock(m_mutex);
            closing = std::move(m_decoder);
            m_frame = 0;
            m_playing = false;
        }
    }

    void play() override
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_decoder || m_playing)
                return;
            if (m_frame >= m_decoder->frameCount())
                m_frame = 0;
            m_resampler.start(*m_decoder, m_frame, m_device->sampleRate());
            m_playing = true;
            m_starting = bool(m_startGain);
        }
        m_device->wake();
    }

    void stop() override
    {
        const std::lock_guard lock(m_mutex);
        m_playing = false;
    }

    qint64 position() const override
    {
        const std::lock_guard lock(m_mutex);
        if (!m_decoder)
            return 0;
        const qint64 length = m_decoder->lengthMs();
        if (m_frame >= m_decoder->frameCount())
            return length;
        return std::min(m_frame * 1000 / m_decoder->sampleRate(), length);
    }

    void setPosition(qint64 ms) override
    {
        const std::lock_guard lock(m_mutex);
        if (!m_decoder)
            return;
        m_playing = false;
        const qint64 total = m_decoder->frameCount();
        m_frame =
            ms >= m_decoder->lengthMs()
                ? total
                : std::min(frameAtMs(std::max<qint64>(ms, 0), m_decoder->sampleRate()), total);
    }

    qint64 length() const override
    {
        const std::lock_guard lock(m_mutex);
        return m_decoder ? m_decoder->lengthMs() : 0;
    }

    MediaMode mode() const override
    {
        const std::lock_guard lock(m_mutex);
        if (!m_decoder)
            return MediaMode::NotOpen;
        return m_playing ? MediaMode::Playing : MediaMode::Stopped;
    }

private:
    bool render(float *out, int frames) override
    {
        const std::lock_guard lock(m_mutex);
        if (!m_playing || !m_decoder)
            return false;
        const float gain = m_starting ? m_startGain() : 1.0f;
        if (gain < 1.0f) {
            m_scaled.assign(size_t(2 * frames), 0.0f);
            m_resampler.render(*m_decoder, m_scaled.data(), frames);
            for (size_t i = 0; i < m_scaled.size(); ++i)
                out[i] += gain * m_scaled[i];
        } else {
            m_starting = false;
            m_resampler.render(*m_decoder, out, frames);
        }
        m_frame = std::min(m_resampler.position(), m_decoder->frameCount());
        // A stream that ends before its length (a damaged or cut file) stands at its end too, so
        // the end of the song is handled as for a whole one.
        if (m_resampler.finished()) {
            m_frame = m_decoder->frameCount();
            m_playing = false;
        }
        return true;
    }

    const WinPath &m_paths;
    const std::function<float()> m_startGain;
    QString m_fileName;
    AudioDevice *m_device = nullptr;

    mutable std::mutex m_mutex;
    std::unique_ptr<Decoder> m_decoder;
    qint64 m_frame = 0;
    bool m_playing = false;
    bool m_starting = false; // from play() until the volume asked for with it has been set
    std::vector<float> m_scaled;
    Resampler m_resampler;
};

} // namespace

std::unique_ptr<MediaPlayer> createAudioPlayer(const WinPath &paths)
{
    return std::make_unique<AudioMediaPlayer>(paths, nullptr);
}

std::unique_ptr<MediaPlayer> createAudioPlayer(const WinPath &paths,
                                               std::function<float()> startGain)
{
    return std::make_unique<AudioMediaPlayer>(paths, std::move(startGain));
}

void openSoundOutputEarly()
{
    // Then the SoundFont, at the output's rate, so that no MIDI song's click waits for it.
    MidiSynth::loadAhead([] {
        try {
            return AudioDevice::instance().sampleRate();
        } catch (const PlatformError &) {
            return 0; // Reported by the open() that needs the output.
        }
    });
}

} // namespace platform
