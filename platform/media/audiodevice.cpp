#include "platform/media/audiodevice.h"

#include "platform/platformerror.h"

#include <QCoreApplication>
#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

struct AudioDevice::Stream
{
    AudioDevice *device = nullptr;
    SDL_AudioDeviceID id = 0;
    bool waitedForCloses = false;
};

namespace {

// 512 frames at 48 kHz is about 11 ms: what a stream holds queued while it runs.
constexpr int wantedRate = 48000;
constexpr int wantedBufferFrames = 512;
// Starts and stops faster than streams close (each takes two buffers) would otherwise pile up
// open streams, of which SDL holds 16 at most.
constexpr int mostStreams = 4;

void fillFromSdl(void *stream, Uint8 *out, int bytes)
{
    auto *self = static_cast<AudioDevice::Stream *>(stream);
    self->device->fill(*self, reinterpret_cast<float *>(out), bytes / int(2 * sizeof(float)));
}

/** The error text for an output that cannot be opened; the reason is SDL's last error. */
QString noOutput(const QString &reason = QString::fromUtf8(SDL_GetError()))
{
    return QCoreApplication::translate("platform::MediaPlayer",
                                       "No sound output device can be opened: %1")
        .arg(reason);
}

/** Opens a paused output stream that calls `stream`; 0 when it cannot be opened. */
SDL_AudioDeviceID openPaused(AudioDevice::Stream *stream, SDL_AudioSpec want, SDL_AudioSpec *have,
                             int allowedChanges)
{
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.callback = fillFromSdl;
    want.userdata = stream;
    return SDL_OpenAudioDevice(nullptr, 0, &want, have, allowedChanges);
}

} // namespace

AudioDevice &AudioDevice::instance()
{
    static std::mutex openMutex;
    // Kept for the life of the process on purpose: the output's threads may run until exit.
    static AudioDevice *device = nullptr;
    const std::lock_guard lock(openMutex);
    if (device)
        return *device;

    // SDL would otherwise catch SIGINT and SIGTERM and turn them into quit events that nothing
    // reads: a desktop session's logout or a Ctrl+C would no longer end the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw PlatformError(noOutput());

    auto created = std::unique_ptr<AudioDevice>(new AudioDevice);
    auto first = std::make_unique<Stream>();
    first->device = created.get();
    SDL_AudioSpec want{};
    want.freq = wantedRate;
    want.samples = wantedBufferFrames;
    SDL_AudioSpec have{};
    first->id = openPaused(first.get(), want, &have,
                           SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (first->id == 0) {
        PlatformError error(noOutput());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw error;
    }
    created->m_rate = have.freq;
    created->m_bufferFrames = have.samples;
    // The first stream proves the output works; with nothing to sound it closes at its first
    // buffer.
    created->m_current = first.get();
    created->m_streams = 1;
    try {
        std::thread(&AudioDevice::serveStreams, created.get()).detach();
    } catch (const std::system_error &) {
        SDL_CloseAudioDevice(first->id);
        throw PlatformError(noOutput(QStringLiteral("no thread to run it")));
    }
    const SDL_AudioDeviceID firstId = first.release()->id;
    device = created.release();
    SDL_PauseAudioDevice(firstId, 0);
    return *device;
}

void AudioDevice::attach(AudioSource *source)
{
    const std::lock_guard lock(m_mutex);
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void AudioDevice::detach(AudioSource *source)
{
    const std::lock_guard lock(m_mutex);
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void AudioDevice::wake()
{
    const std::lock_guard lock(m_mutex);
    if (m_current)
        return;
    if (m_streams >= mostStreams && !m_toClose.empty()) {
        // The stream that fell silent last runs still: the sound waits behind its silence.
        m_current = m_toClose.back();
        m_toClose.pop_back();
        return;
    }
    m_current = new Stream{this};
    ++m_streams;
    m_toOpen.push_back(m_current);
    m_streamWork.notify_one();
}

QString AudioDevice::takeFailure()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_failure, QString());
}

bool AudioDevice::idle()
{
    const std::lock_guard lock(m_mutex);
    return m_streams == 0;
}

void AudioDevice::fill(Stream &stream, float *out, int frames)
{
    std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
    const std::lock_guard lock(m_mutex);
    if (&stream != m_current)
        return;
    bool sounding = false;
    for (AudioSource *source : m_sources)
        sounding = source->render(out, frames) || sounding;
    if (!sounding) {
        // What it queued still plays out before the stream is closed.
        m_current = nullptr;
        m_toClose.push_back(&stream);
        m_streamWork.notify_one();
    }
}

void AudioDevice::serveStreams()
{
    // As SDL's own stream threads: a click's stream must not wait behind the window's repaint.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
    SDL_AudioSpec want{};
    want.freq = m_rate;
    want.samples = Uint16(m_bufferFrames);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_streamWork.wait(lock, [this] { return !m_toOpen.empty() || !m_toClose.empty(); });
        // Opening first: a song waits for its stream, while a stream that is closing plays out
        // what it holds whenever it is closed. An output of one device only (SDL's dummy and disk
        // outputs) opens no second stream before the first is closed.
        const bool opening =
            !m_toOpen.empty() && !(m_toOpen.front()->waitedForCloses && !m_toClose.empty());
        if (opening) {
            Stream *stream = m_toOpen.front();
            m_toOpen.pop_front();
            lock.unlock();
            SDL_AudioSpec have{};
            const SDL_AudioDeviceID id = openPaused(stream, want, &have, 0);
            const QString failure = id == 0 ? noOutput() : QString();
            lock.lock();
            if (id == 0) {
                if (!stream->waitedForCloses && !m_toClose.empty()) {
                    stream->waitedForCloses = true;
                    m_toOpen.push_front(stream);
                    continue;
                }
                m_failure = failure;
                if (m_current == stream)
                    m_current = nullptr;
                delete stream;
                --m_streams;
                continue;
            }
            stream->id = id;
            // SDL's own lock, which its thread holds while it calls fill(), is taken unlocked.
            lock.unlock();
            SDL_PauseAudioDevice(id, 0);
            lock.lock();
        } else {
            Stream *stream = m_toClose.front();
            m_toClose.pop_front();
            lock.unlock();
            // Returns once the stream's thread has ended: fill() is no longer called with it.
            SDL_CloseAudioDevice(stream->id);
            delete stream;
            lock.lock();
            --m_streams;
        }
    }
}

} // namespace platform
