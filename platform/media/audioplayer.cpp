#include "platform/media/audioplayer.h"

#include "platform/media/audiodevice.h"
#include "platform/media/decoder.h"
#include "platform/media/midisynth.h"
#include "platform/media/resampler.h"
#include "platform/media/ringbuffer.h"
#include "platform/platformerror.h"
#include "platform/winpath.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

std::atomic<quint64> underrunCount{0};

// The position of a song that has played to its end, whatever its length turns out to be.
constexpr qint64 atEnd = std::numeric_limits<qint64>::max();
// About 2.7 ms of sound a block: the position moves on in steps no coarser than this.
constexpr int blockFrames = 128;
// 64 blocks, 170 ms at 48 kHz, decoded ahead of the output.
constexpr std::size_t ringBlocks = 64;
// Decoded on the caller's thread by play() and setPosition(): two of the output's buffers, so
// that a click's first buffer already holds the song while the worker catches up.
constexpr std::size_t prefillBlocks = 2 * AudioDevice::bufferFrames() / blockFrames;
// The worker looks at the ring this often while it is full.
constexpr auto workerPoll = std::chrono::milliseconds(10);
// How long open() waits for the output's start to be known; a server that hangs is not waited
// for longer, so the window never freezes.
constexpr auto outputWait = std::chrono::milliseconds(20);

/** Sound decoded ahead: stereo frames and the song's frame after the last of them. */
struct Block
{
    int frames = 0;
    int read = 0; // the consumer's place in the block
    bool last = false;
    qint64 startFrame = 0;
    qint64 endFrame = 0;
    float samples[2 * blockFrames];
};

/**
 * A player over the shared sound output. A worker thread decodes and resamples ahead into a
 * lock-free ring, which the output's callback only copies from; the callback publishes what it
 * handed out (position) and whether the song still plays as atomics, which the program reads.
 *
 * m_decoderMutex guards the decoder and the producing side of the ring; the program's thread
 * takes it to seek and open, the worker for each block it decodes; the callback never does.
 * Before the program's thread changes the ring it stops the callback from reading it: it clears
 * m_playing and waits out a callback that may be inside (AudioDevice::detach's quiesce, through
 * m_renders), which takes one buffer's copying at most.
 */
class AudioMediaPlayer final : public MediaPlayer, private AudioSource
{
public:
    AudioMediaPlayer(const WinPath &paths, std::function<float()> startGain)
        : m_paths(paths), m_startGain(std::move(startGain)), m_ring(ringBlocks)
    {
        m_worker = std::thread(&AudioMediaPlayer::runWorker, this);
    }

    ~AudioMediaPlayer() override
    {
        if (m_device)
            m_device->detach(this);
        {
            const std::lock_guard lock(m_decoderMutex);
            m_quit = true;
        }
        m_work.notify_one();
        m_worker.join();
    }

    void setFileName(const QString &windowsPath) override { m_fileName = windowsPath; }
    QString fileName() const override { return m_fileName; }

    void open() override
    {
        close();
        AudioDevice &device = AudioDevice::instance();
        device.check(outputWait);
        std::unique_ptr<Decoder> decoder =
            openMediaFile(m_paths, m_fileName, DecoderUse::Playback, AudioDevice::sampleRate());
        if (!m_device) {
            m_device = &device;
            m_device->attach(this);
        }
        {
            const auto lock = lockDecoder();
            m_decoder = std::move(decoder);
            m_frameCount = m_decoder->frameCount();
            m_sourceRate = m_decoder->sampleRate();
            m_lengthMs = m_decoder->lengthMs();
            seekLocked(0);
            m_open = true;
        }
        m_work.notify_one();
    }

    void close() override
    {
        halt();
        std::unique_ptr<Decoder> closing;
        {
            const auto lock = lockDecoder();
            closing = std::move(m_decoder);
            m_open = false;
            m_feeding = false;
            m_ring.clear();
            m_frame = 0;
            m_frameCount = 0;
            m_lengthMs = 0;
        }
    }

    void play() override
    {
        if (!m_open || m_playing)
            return;
        m_device->watch();
        // Stopped by the callback at the end, or by a lost output: a callback may be leaving.
        halt();
        {
            const auto lock = lockDecoder();
            if (!m_decoder)
                return;
            if (m_frame >= m_frameCount || (!m_feeding && m_ring.size() == 0))
                seekLocked(m_frame >= m_frameCount ? 0 : m_frame.load());
            else
                prefillLocked();
            m_starting = bool(m_startGain);
            m_playing = true;
        }
        m_work.notify_one();
        m_device->wake();
    }

    void stop() override { halt(); }

    qint64 position() const override
    {
        if (m_device)
            m_device->watch();
        if (!m_open)
            return 0;
        followLength();
        const qint64 length = m_lengthMs;
        const qint64 frame = m_frame;
        if (frame >= m_frameCount)
            return length;
        return std::min(frame * 1000 / m_sourceRate, length);
    }

    void setPosition(qint64 ms) override
    {
        if (!m_open)
            return;
        halt();
        {
            const auto lock = lockDecoder();
            if (!m_decoder)
                return;
            const qint64 total = m_frameCount;
            seekLocked(ms >= m_lengthMs
                           ? total
                           : std::min(frameAtMs(std::max<qint64>(ms, 0), m_sourceRate), total));
        }
        m_work.notify_one();
    }

    qint64 length() const override
    {
        if (!m_open)
            return 0;
        followLength();
        return m_lengthMs;
    }

    MediaMode mode() const override
    {
        if (m_device)
            m_device->watch();
        if (!m_open)
            return MediaMode::NotOpen;
        return m_playing ? MediaMode::Playing : MediaMode::Stopped;
    }

private:
    /** The decoder's lock for the program's thread, which the worker lets it have first. */
    std::unique_lock<std::mutex> lockDecoder()
    {
        m_callerWaiting.fetch_add(1);
        std::unique_lock lock(m_decoderMutex);
        m_callerWaiting.fetch_sub(1);
        return lock;
    }

    /** Stops the callback from reading the ring and waits out one that is reading it. */
    void halt()
    {
        m_playing = false;
        const unsigned seen = m_renders.load();
        if (seen & 1u) {
            while (m_renders.load() == seen)
                std::this_thread::yield();
        }
    }

    /**
     * Takes over the song's length from the decoder, which may learn the exact length after the
     * open (an MP3 without a header that counts its frames, from a scan in the background). Its
     * frameCount() may be asked on any thread; m_decoder itself is only replaced by the program's
     * thread under m_decoderMutex, so that thread and the worker (which holds the mutex) may read it.
     */
    void followLength() const
    {
        if (!m_decoder)
            return;
        const qint64 count = m_decoder->frameCount();
        if (count != m_frameCount.load()) {
            m_lengthMs = m_decoder->lengthMs();
            m_frameCount = count;
        }
    }

    /** Moves the song to `frame` and decodes its first blocks; with m_decoderMutex held. */
    void seekLocked(qint64 frame)
    {
        m_ring.clear();
        m_frame = frame;
        m_fedFrame = frame;
        m_feeding = frame < m_frameCount;
        if (m_feeding) {
            m_resampler.start(*m_decoder, frame, AudioDevice::sampleRate());
            prefillLocked();
        }
    }

    void prefillLocked()
    {
        while (m_feeding && m_ring.size() < prefillBlocks)
            decodeBlockLocked();
    }

    /** Decodes one block into the ring, if it has room; with m_decoderMutex held. */
    bool decodeBlockLocked()
    {
        Block *block = m_ring.writeSlot();
        if (!block)
            return false;
        followLength();
        std::fill(std::begin(block->samples), std::end(block->samples), 0.0f);
        block->frames = m_resampler.render(*m_decoder, block->samples, blockFrames);
        block->read = 0;
        block->startFrame = m_fedFrame;
        // A damaged stream stops where its sound ends; a whole one stands at its end.
        block->endFrame = std::min(m_resampler.position(), m_frameCount.load());
        block->last = m_resampler.finished();
        m_fedFrame = block->endFrame;
        m_ring.commitWrite();
        if (block->last)
            m_feeding = false;
        return true;
    }

    void runWorker()
    {
        std::unique_lock lock(m_decoderMutex);
        while (!m_quit) {
            if (m_feeding && decodeBlockLocked()) {
                // One block a turn: a seek or an open from the program waits one block at most.
                lock.unlock();
                while (m_callerWaiting.load())
                    std::this_thread::yield();
                lock.lock();
                continue;
            }
            // Played, the ring is looked at while it empties; otherwise the program's next
            // call wakes the worker, which sleeps meanwhile.
            if (m_feeding && m_playing)
                m_work.wait_for(lock, workerPoll);
            else
                m_work.wait(lock);
        }
    }

    bool render(float *out, int frames) override
    {
        m_renders.fetch_add(1);
        if (!m_playing) {
            m_renders.fetch_add(1);
            return false;
        }
        float gain = 1.0f;
        if (m_starting) {
            gain = m_startGain();
            if (gain >= 1.0f) {
                gain = 1.0f;
                m_starting = false;
            }
        }
        int done = 0;
        while (done < frames) {
            Block *block = m_ring.readSlot();
            if (!block) {
                underrunCount.fetch_add(1, std::memory_order_relaxed);
                break;
            }
            const int count = std::min(frames - done, block->frames - block->read);
            const float *from = block->samples + 2 * block->read;
            for (int i = 0; i < 2 * count; ++i)
                out[2 * done + i] += gain * from[i];
            done += count;
            block->read += count;
            if (block->read < block->frames) {
                m_frame = block->startFrame +
                          (block->endFrame - block->startFrame) * block->read / block->frames;
                continue;
            }
            const bool last = block->last;
            // A stream that ends before its length (a damaged or cut file) stands at its end
            // too, so the end of the song is handled as for a whole one, also when the length
            // is learnt later (an MP3's scan that counts a cut last frame).
            m_frame = last ? atEnd : block->endFrame;
            m_ring.commitRead();
            if (last) {
                m_playing = false;
                break;
            }
        }
        m_renders.fetch_add(1);
        return true;
    }

    void outputLost() override { m_playing = false; }

    const WinPath &m_paths;
    const std::function<float()> m_startGain;
    QString m_fileName;
    AudioDevice *m_device = nullptr;

    // Read by the program at any time; written by it, and m_frame and m_playing by the callback.
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_starting{false}; // from play() until the volume asked with it is set
    std::atomic<qint64> m_frame{0};      // the song's frame handed to the output
    mutable std::atomic<qint64> m_frameCount{0}; // followed from the decoder: see followLength()
    mutable std::atomic<qint64> m_lengthMs{0};
    std::atomic<int> m_sourceRate{1};
    std::atomic<unsigned> m_renders{0}; // odd while the callback is inside render()
    std::atomic<int> m_callerWaiting{0};

    RingBuffer<Block> m_ring;

    std::mutex m_decoderMutex;
    std::condition_variable m_work;
    std::unique_ptr<Decoder> m_decoder;
    Resampler m_resampler;
    qint64 m_fedFrame = 0; // the song's frame after the last block decoded
    bool m_feeding = false;
    bool m_quit = false;
    std::thread m_worker;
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
    try {
        AudioDevice::instance();
    } catch (const PlatformError &) {
        // Reported by the open() that needs the output.
    }
    // Then the SoundFont, at the output's rate, so that no MIDI song's click waits for it.
    MidiSynth::loadAhead([] { return AudioDevice::sampleRate(); });
}

quint64 outputUnderruns()
{
    return underrunCount.load();
}

bool closeSoundOutput(std::chrono::milliseconds deadline)
{
    return AudioDevice::instance().shutDown(deadline);
}

} // namespace platform
