#pragma once

#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace platform {

/** Something the sound output pulls stereo frames from, on the output's own thread. */
class AudioSource
{
public:
    virtual ~AudioSource() = default;
    /**
     * Adds `frames` stereo frames at the output's rate into `out`. Answers whether it is sounding
     * (playing); a source that is not adds nothing.
     */
    virtual bool render(float *out, int frames) = 0;
};

/**
 * The process's sound output. Sound written to a stream that is already running plays after
 * the silence queued in it before, a buffer or more; a sound server mixes a new stream in at
 * once. So sound that starts after silence gets a stream of its own (wake()), and a stream is
 * closed as soon as nothing sounds in it. Streams are opened and closed on a thread of the
 * output's own, so neither a click nor the output waits for the server.
 *
 * The first stream is opened by instance(), which learns the output's rate and buffer from it;
 * every later one is opened with the same format. Sources attached are mixed into the running
 * stream.
 */
class AudioDevice
{
public:
    /** The output, opened now if it is not open yet; throws PlatformError when there is none. */
    static AudioDevice &instance();

    int sampleRate() const { return m_rate; }
    int bufferFrames() const { return m_bufferFrames; }

    void attach(AudioSource *source);
    /** Once this returns, the output no longer calls the source. */
    void detach(AudioSource *source);

    /** A source has started to sound: a stream is opened for it unless one is running already. */
    void wake();

    /** Why the last stream could not be opened, once; empty when nothing failed since. */
    QString takeFailure();

    /** Whether no stream is open, being opened or being closed. */
    bool idle();

    struct Stream;
    /** Called by a stream's thread for each buffer it needs. */
    void fill(Stream &stream, float *out, int frames);

private:
    AudioDevice() = default;

    /** The output's own thread: opens the streams asked for, then closes the finished ones. */
    void serveStreams();

    int m_rate = 0;
    int m_bufferFrames = 0;
    std::mutex m_mutex;
    std::vector<AudioSource *> m_sources;
    Stream *m_current = nullptr; // the stream the sources sound in; only it calls them
    int m_streams = 0;           // open, opening or closing
    std::deque<Stream *> m_toOpen;
    std::deque<Stream *> m_toClose;
    std::condition_variable m_streamWork;
    QString m_failure;
};

} // namespace platform
