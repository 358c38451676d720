#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <vector>

namespace platform {

/**
 * Something the sound output pulls stereo frames from, on the output's own thread. Both calls
 * come on a real-time thread: they must neither block, allocate nor touch a file.
 */
class AudioSource
{
public:
    virtual ~AudioSource() = default;
    /**
     * Adds `frames` stereo frames at the output's rate into `out`. Answers whether it is sounding
     * (playing); a source that is not adds nothing.
     */
    virtual bool render(float *out, int frames) = 0;
    /** The stream the source sounded in is gone (the sound server went away or stopped). */
    virtual void outputLost() = 0;
};

/**
 * The process's sound output. Sound written to a stream that is already running plays after
 * the silence queued in it before, a buffer or more; a sound server mixes a new stream in at
 * once. So sound that starts after silence gets a stream of its own (wake()), and a stream is
 * closed as soon as nothing sounds in it.
 *
 * Everything that talks to the sound library (starting it, opening and closing streams) runs on
 * two threads of the output's own, one that opens and one that closes, so that neither a click
 * nor the sound waits for the server, and a server that hangs holds only those threads. The
 * stream's callback takes no lock: sources are found through atomics.
 *
 * A stream the server drops, or one that stops being called, stops its sources (outputLost());
 * the output is then started anew for the next song, which picks up a restarted server.
 */
class AudioDevice
{
public:
    /** The output; its start is asked for now and runs on the output's thread. Never blocks. */
    static AudioDevice &instance();

    /** The output's format is fixed; the sound library converts when the device differs. */
    static constexpr int sampleRate() { return 48000; }
    static constexpr int bufferFrames() { return 512; }

    /**
     * Whether the output can be used, as far as it is known after waiting at most `wait`: throws
     * PlatformError with the clear text when it cannot, or when a stream could not be opened
     * since the last call (told once). An output that was lost is started anew first.
     */
    void check(std::chrono::milliseconds wait);

    void attach(AudioSource *source);
    /** Once this returns, the output no longer calls the source. */
    void detach(AudioSource *source);

    /** A source has started to sound: a stream is opened for it unless one is running already. */
    void wake();

    /**
     * Stops the sources when the running stream has not been called for so long that the server
     * is taken for gone. Cheap; called by the players whenever they are asked their state.
     */
    void watch();

    /** Whether no stream is open, being opened or being closed. */
    bool idle();

    /**
     * Closes every stream and stops the sound library, waiting at most `deadline`. False when a
     * thread of the output is still inside the library then (a server that hangs).
     */
    bool shutDown(std::chrono::milliseconds deadline);

    /** Buffers whose callback took longer than half a buffer's time, since the start. */
    quint64 lateBuffers() const { return m_lateFills.load(); }

    struct Stream;
    /** Called by a stream's thread for each buffer it needs. */
    void fill(Stream &stream, float *out, int frames);

private:
    AudioDevice() = default;

    enum class State { Starting, Ready, Failed };

    void fillSources(Stream &stream, float *out, int frames);
    void runOpener();
    void runCloser();
    /** Starts (or restarts) the sound library and proves it with a stream; under the lock. */
    void start(std::unique_lock<std::mutex> &lock);
    void openStream(std::unique_lock<std::mutex> &lock);
    void closeStreams(std::unique_lock<std::mutex> &lock);
    /** The current stream is gone: its sources stop, the output starts anew at the next check. */
    void lose();
    void stopSources();
    /** Waits until no stream callback is inside the sources. */
    void quiesce() const;

    static constexpr int maxSources = 16;
    std::atomic<AudioSource *> m_sources[maxSources] = {};
    // The stream the sources sound in, with bit 0 set by wake(): a stream that found nothing
    // sounding gives up its place only when no source started to sound meanwhile.
    std::atomic<std::uintptr_t> m_current{0};
    std::atomic<unsigned> m_fills{0}; // odd while a callback is inside the sources
    std::atomic<qint64> m_currentSince{0};
    std::atomic<qint64> m_libraryCallSince{0}; // when the opener entered the library; 0: not in it
    std::atomic<qint64> m_lastFill{0};
    std::atomic<bool> m_lossPending{false};
    std::atomic<quint64> m_lateFills{0};

    sem_t m_closerWake; // posted by the callback too: sem_post neither blocks nor allocates
    // Joined by shutDown() once they have ended; a thread hung in the library is left running.
    std::thread m_opener;
    std::thread m_closer;
    std::mutex m_mutex; // never held by a callback, nor across a call into the sound library
    std::condition_variable m_openerWork;
    std::condition_variable m_changed;
    State m_state = State::Starting;
    bool m_libraryStarted = false;
    bool m_restart = false;
    bool m_quit = false;
    int m_threadsRunning = 0;
    int m_streams = 0;               // open, opening or closing
    std::vector<Stream *> m_running; // opened and not yet given to the closer
    std::deque<Stream *> m_toOpen;
    std::deque<Stream *> m_toClose;
    QString m_failure;      // why the last stream could not be opened, told once
    QString m_startFailure; // why the output cannot be used, while m_state is Failed
};

} // namespace platform
