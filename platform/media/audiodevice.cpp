#include "platform/media/audiodevice.h"

#include "platform/platformerror.h"

#include <QCoreApplication>
#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

struct AudioDevice::Stream
{
    AudioDevice *device = nullptr;
    std::atomic<SDL_AudioDeviceID> id{0};
    bool waitedForCloses = false;
    bool probe = false; // opened only to prove the output works
    bool lost = false;  // the server dropped it; written and read by its own callback only
};

namespace {

// Starts and stops faster than streams close would otherwise pile up open streams, of which SDL
// holds 16 at most; past this many the stream that fell silent last is taken again.
constexpr int mostStreams = 8;
// A running stream whose callback has not come for this long is taken for lost: a server that
// stops answering. Well above what a null or a busy sink leaves between buffers (up to 2 s at a
// stream's start on PulseAudio's null sink), so a slow server never stops a song.
constexpr qint64 stallNs = 3'000'000'000;
// How long a start of the sound library may take before the stream closes it waits for are given
// up on, so that a hung close cannot keep the output from starting anew.
constexpr auto closesWait = std::chrono::seconds(2);

qint64 nowNs()
{
    // CLOCK_MONOTONIC through the vDSO: no lock, no system call, safe in the callback.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

/**
 * Lets the stream's thread run before ordinary work when the system allows it: on a loaded
 * machine a time-shared callback thread waits its turn behind busy processes for several
 * milliseconds, which a click then hears. Round-robin at a low real-time priority, below the
 * sound server's own threads, so the server always runs first; where real-time scheduling is not
 * allowed, SDL's highest priority (a nice value, or RealtimeKit).
 */
void raiseThisThread()
{
    thread_local bool raised = false;
    if (raised)
        return;
    raised = true;
    sched_param param{};
    param.sched_priority = 4;
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) != 0)
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
}

void fillFromSdl(void *stream, Uint8 *out, int bytes)
{
    // Once per thread: a system call on the first buffer, nothing after it.
    raiseThisThread();
    auto *self = static_cast<AudioDevice::Stream *>(stream);
    self->device->fill(*self, reinterpret_cast<float *>(out), bytes / int(2 * sizeof(float)));
}

/** The error text for an output that cannot be opened. */
QString noOutput(const QString &reason)
{
    return QCoreApplication::translate("platform::MediaPlayer",
                                       "No sound output device can be opened: %1")
        .arg(reason);
}

QString sdlReason()
{
    return QString::fromUtf8(SDL_GetError());
}

QString noAnswer()
{
    return noOutput(
        QCoreApplication::translate("platform::MediaPlayer", "the sound server does not answer"));
}

/**
 * SDL keeps its error text in storage of the thread that called it, and frees that by itself only
 * on threads it made: each of the output's threads gives it back before it ends.
 */
void releaseSdlThreadState(std::unique_lock<std::mutex> &lock)
{
    lock.unlock();
    SDL_TLSCleanup();
    lock.lock();
}

/** Opens a paused output stream that calls `stream`; 0 when it cannot be opened. */
SDL_AudioDeviceID openPaused(AudioDevice::Stream *stream)
{
    SDL_AudioSpec want{};
    want.freq = AudioDevice::sampleRate();
    want.samples = Uint16(AudioDevice::bufferFrames());
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.callback = fillFromSdl;
    want.userdata = stream;
    // No changes allowed: SDL converts when the device differs, so the format is known before
    // any stream is open and no click waits to learn it.
    return SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
}

} // namespace

AudioDevice &AudioDevice::instance()
{
    static std::mutex createMutex;
    // Kept for the life of the process on purpose: the output's threads may run until exit.
    static AudioDevice *device = nullptr;
    const std::lock_guard lock(createMutex);
    if (device)
        return *device;
    auto created = std::unique_ptr<AudioDevice>(new AudioDevice);
    sem_init(&created->m_closerWake, 0, 0);
    created->m_restart = true;
    created->m_threadsRunning = 2;
    try {
        created->m_opener = std::thread(&AudioDevice::runOpener, created.get());
    } catch (const std::system_error &) {
        throw PlatformError(noOutput(QStringLiteral("no thread to run it")));
    }
    try {
        created->m_closer = std::thread(&AudioDevice::runCloser, created.get());
    } catch (const std::system_error &) {
        // The opener runs already and uses the object: it stays, without a closer.
        device = created.release();
        throw PlatformError(noOutput(QStringLiteral("no thread to run it")));
    }
    device = created.release();
    return *device;
}

void AudioDevice::check(std::chrono::milliseconds wait)
{
    std::unique_lock lock(m_mutex);
    if (!m_failure.isEmpty())
        throw PlatformError(std::exchange(m_failure, QString()));
    if (m_lossPending.exchange(false) || m_state == State::Failed) {
        m_state = State::Starting;
        m_restart = true;
        m_openerWork.notify_one();
    }
    m_changed.wait_for(lock, wait, [this] { return m_state != State::Starting; });
    if (m_state == State::Failed)
        throw PlatformError(m_startFailure);
}

void AudioDevice::attach(AudioSource *source)
{
    for (auto &slot : m_sources) {
        if (slot.load() == source)
            return;
    }
    for (auto &slot : m_sources) {
        AudioSource *empty = nullptr;
        if (slot.compare_exchange_strong(empty, source))
            return;
    }
    throw PlatformError(noOutput(QStringLiteral("too many players")));
}

void AudioDevice::detach(AudioSource *source)
{
    for (auto &slot : m_sources) {
        AudioSource *expected = source;
        slot.compare_exchange_strong(expected, nullptr);
    }
    quiesce();
}

void AudioDevice::quiesce() const
{
    // A callback inside the sources finishes within one buffer's work: it never blocks.
    const unsigned seen = m_fills.load();
    if (seen & 1u) {
        while (m_fills.load() == seen)
            std::this_thread::yield();
    }
}

void AudioDevice::wake()
{
    if (m_current.fetch_or(1) & ~std::uintptr_t(1))
        return; // the running stream renders the source at its next buffer
    const std::lock_guard lock(m_mutex);
    if (m_quit || (m_current.load() & ~std::uintptr_t(1)))
        return;
    m_currentSince = nowNs();
    if (m_streams >= mostStreams && !m_toClose.empty() && !m_toClose.back()->probe &&
        !m_toClose.back()->lost) {
        // The stream that fell silent last runs still: the sound waits behind its silence.
        m_current = std::uintptr_t(m_toClose.back());
        m_running.push_back(m_toClose.back());
        m_toClose.pop_back();
        return;
    }
    auto *stream = new Stream{this};
    ++m_streams;
    m_toOpen.push_back(stream);
    m_current = std::uintptr_t(stream);
    m_openerWork.notify_one();
}

void AudioDevice::watch()
{
    const std::uintptr_t current = m_current.load();
    if (!(current & ~std::uintptr_t(1)))
        return;
    const qint64 last = std::max(m_lastFill.load(), m_currentSince.load());
    if (nowNs() - last < stallNs)
        return;
    std::uintptr_t expected = current;
    if (!m_current.compare_exchange_strong(expected, 0))
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_failure.isEmpty())
            m_failure = noAnswer();
    }
    lose();
}

void AudioDevice::lose()
{
    stopSources();
    m_lossPending = true;
    sem_post(&m_closerWake);
}

void AudioDevice::stopSources()
{
    for (auto &slot : m_sources) {
        if (AudioSource *source = slot.load())
            source->outputLost();
    }
}

bool AudioDevice::idle()
{
    const std::lock_guard lock(m_mutex);
    return m_streams == 0;
}

void AudioDevice::fill(Stream &stream, float *out, int frames)
{
    const qint64 begun = nowNs();
    fillSources(stream, out, frames);
    // Half a buffer's time: a callback that takes longer leaves the server waiting for its sound.
    if (nowNs() - begun > qint64(frames) * 1'000'000'000 / sampleRate() / 2)
        m_lateFills.fetch_add(1, std::memory_order_relaxed);
}

void AudioDevice::fillSources(Stream &stream, float *out, int frames)
{
    std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
    if (stream.lost)
        return;
    const auto mine = std::uintptr_t(&stream);
    m_fills.fetch_add(1);
    std::uintptr_t seen = m_current.load();
    if ((seen & ~std::uintptr_t(1)) != mine) {
        m_fills.fetch_add(1);
        return;
    }
    m_lastFill = nowNs();
    // A stream the server dropped is still called by SDL, at the pace of its buffers. The status
    // is two atomics of the stream, read without a lock; the stream cannot close during its own
    // callback.
    const SDL_AudioDeviceID id = stream.id.load();
    if (id != 0 && SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_PLAYING) {
        stream.lost = true;
        while ((seen & ~std::uintptr_t(1)) == mine) {
            if (m_current.compare_exchange_strong(seen, 0)) {
                lose();
                break;
            }
        }
        m_fills.fetch_add(1);
        return;
    }
    if (seen & 1u)
        m_current.compare_exchange_strong(seen, mine);
    bool sounding = false;
    for (auto &slot : m_sources) {
        if (AudioSource *source = slot.load())
            sounding = source->render(out, frames) || sounding;
    }
    if (!sounding) {
        // What it queued still plays out before the stream is closed.
        std::uintptr_t expected = mine;
        if (m_current.compare_exchange_strong(expected, 0))
            sem_post(&m_closerWake);
    }
    m_fills.fetch_add(1);
}

void AudioDevice::start(std::unique_lock<std::mutex> &lock)
{
    // SDL 2.26's PulseAudio output connects to the server for each stream it opens, so a server
    // started again is reached by the next stream as it is. The library itself is started anew
    // too: its start chose the output (PulseAudio, else ALSA) while the server may have been
    // away, and a start that failed is only ever tried again this way.
    // The library starts anew only with no stream left in it; a stream that hangs in a server
    // that stopped is waited for a while, then the old start is used on.
    // Streams asked for meanwhile wait in m_toOpen: they are not in the library yet.
    const auto noneInLibrary = [&] { return std::size_t(m_streams) == m_toOpen.size(); };
    m_changed.wait_for(lock, closesWait, [&] { return m_quit || noneInLibrary(); });
    if (m_quit)
        return;
    const bool fresh = noneInLibrary();
    const bool wasStarted = m_libraryStarted;
    auto *probe = new Stream{this};
    probe->probe = true;
    ++m_streams;
    m_libraryCallSince = nowNs();
    lock.unlock();
    QString failure;
    bool started = true;
    if (wasStarted && fresh)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (!wasStarted || fresh) {
        // SDL would otherwise catch SIGINT and SIGTERM and turn them into quit events that
        // nothing reads: a logout or a Ctrl+C would no longer end the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!started)
            failure = noOutput(sdlReason());
    }
    if (started) {
        probe->id = openPaused(probe);
        if (probe->id.load() == 0)
            failure = noOutput(sdlReason());
    }
    lock.lock();
    m_libraryCallSince = 0;
    if (wasStarted && fresh)
        m_libraryStarted = false;
    if (!wasStarted || fresh)
        m_libraryStarted = started;
    if (probe->id.load() != 0) {
        m_toClose.push_back(probe);
        sem_post(&m_closerWake);
    } else {
        delete probe;
        --m_streams;
    }
    if (failure.isEmpty()) {
        m_state = State::Ready;
    } else {
        m_state = State::Failed;
        m_startFailure = failure;
    }
    m_changed.notify_all();
}

void AudioDevice::openStream(std::unique_lock<std::mutex> &lock)
{
    Stream *stream = m_toOpen.front();
    m_toOpen.pop_front();
    m_libraryCallSince = nowNs();
    lock.unlock();
    const SDL_AudioDeviceID id = m_libraryStarted ? openPaused(stream) : 0;
    const QString failure =
        id == 0 ? noOutput(m_libraryStarted ? sdlReason() : m_startFailure) : QString();
    lock.lock();
    m_libraryCallSince = 0;
    if (id == 0) {
        // An output of one device only (SDL's dummy and disk outputs) opens no second stream
        // before the first is closed.
        if (!stream->waitedForCloses && m_streams > 1) {
            stream->waitedForCloses = true;
            sem_post(&m_closerWake);
            m_changed.wait_for(lock, closesWait, [&] {
                return m_quit || std::size_t(m_streams) == m_toOpen.size() + 1;
            });
            m_toOpen.push_front(stream);
            return;
        }
        m_failure = failure;
        std::uintptr_t expected = std::uintptr_t(stream);
        if (!m_current.compare_exchange_strong(expected, 0)) {
            expected |= 1;
            m_current.compare_exchange_strong(expected, 0);
        }
        delete stream;
        --m_streams;
        m_changed.notify_all();
        return;
    }
    stream->id = id;
    m_running.push_back(stream);
    // SDL's own lock, which its thread holds while it calls fill(), is taken unlocked.
    lock.unlock();
    SDL_PauseAudioDevice(id, 0);
    lock.lock();
    // Given up meanwhile (the sound stopped, or the output was taken for lost): the closer
    // takes it.
    sem_post(&m_closerWake);
}

void AudioDevice::runOpener()
{
    // As SDL's own stream threads: a click's stream must not wait behind the window's repaint.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_openerWork.wait(lock, [this] { return m_quit || m_restart || !m_toOpen.empty(); });
        if (m_quit)
            break;
        if (m_restart) {
            m_restart = false;
            start(lock);
            continue;
        }
        openStream(lock);
    }
    for (Stream *stream : m_toOpen) {
        delete stream;
        --m_streams;
    }
    m_toOpen.clear();
    sem_post(&m_closerWake);
    m_changed.wait(lock, [this] { return m_threadsRunning == 1; });
    if (m_libraryStarted) {
        lock.unlock();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        lock.lock();
        m_libraryStarted = false;
    }
    releaseSdlThreadState(lock);
    --m_threadsRunning;
    m_changed.notify_all();
}

void AudioDevice::closeStreams(std::unique_lock<std::mutex> &lock)
{
    // Every running stream but the current one is done with.
    const std::uintptr_t current = m_quit ? 0 : (m_current.load() & ~std::uintptr_t(1));
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (std::uintptr_t(*it) != current) {
            m_toClose.push_back(*it);
            it = m_running.erase(it);
        } else {
            ++it;
        }
    }
    while (!m_toClose.empty()) {
        Stream *stream = m_toClose.front();
        m_toClose.pop_front();
        lock.unlock();
        // Returns once the stream's thread has ended: fill() is no longer called with it.
        SDL_CloseAudioDevice(stream->id);
        delete stream;
        lock.lock();
        --m_streams;
        m_changed.notify_all();
    }
}

void AudioDevice::runCloser()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        closeStreams(lock);
        if (m_quit && m_toOpen.empty() && m_running.empty())
            break;
        lock.unlock();
        while (sem_wait(&m_closerWake) != 0) {
        }
        lock.lock();
    }
    releaseSdlThreadState(lock);
    --m_threadsRunning;
    m_changed.notify_all();
}

bool AudioDevice::shutDown(std::chrono::milliseconds deadline)
{
    std::unique_lock lock(m_mutex);
    m_quit = true;
    m_current = 0;
    m_openerWork.notify_one();
    sem_post(&m_closerWake);
    if (!m_changed.wait_for(lock, deadline, [this] { return m_threadsRunning == 0; }))
        return false;
    lock.unlock();
    // Joined, so that neither is still ending when the process ends.
    for (std::thread *thread : {&m_opener, &m_closer}) {
        if (thread->joinable())
            thread->join();
    }
    return true;
}

} // namespace platform
