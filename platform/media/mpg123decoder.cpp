#include "platform/media/mpg123decoder.h"

#include "platform/media/mpeglengthscan.h"
#include "platform/media/mpg123handle.h"
#include "platform/media/soundkind.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <mpg123.h>

namespace platform {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("platform::MediaPlayer", text);
}

class Mpg123Decoder : public Decoder
{
public:
    Mpg123Decoder(Mpg123Handle handle, int rate, int channels, qint64 estimate,
                  const QString &hostPath, DecoderUse use)
        : m_handle(std::move(handle)), m_rate(rate), m_channels(channels), m_estimate(estimate),
          m_scan(hostPath, use == DecoderUse::Playback)
    {}

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }

    qint64 frameCount() const override
    {
        const qint64 exact = m_scan.frames();
        if (exact >= 0)
            return exact;
        // A decode that reached the end of the stream knows where it is.
        if (const qint64 end = m_endOfStream.load(std::memory_order_relaxed); end > 0)
            return end;
        // Until the scan is done, the estimate; a song decoded past a short estimate is not
        // taken as ended while the scan still runs.
        const qint64 decoded = m_decodedTo.load(std::memory_order_relaxed);
        return decoded < m_estimate ? m_estimate : decoded + m_rate;
    }

    bool seek(qint64 frame) override
    {
        if (!m_indexed)
            m_indexed = m_scan.installIndex(m_handle.get());
        // The frames the library decodes ahead of the target, only to fill the bit reservoir,
        // lack their own earlier data by design: their complaints are not damage.
        if (!m_priming && frame > 0) {
            mpg123_param(m_handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
            m_priming = true;
        }
        const off_t reached = mpg123_seek(m_handle.get(), off_t(frame), SEEK_SET);
        m_ended = reached != off_t(frame);
        m_position = m_ended ? 0 : frame;
        m_decodedTo.store(std::max(m_position, m_decodedTo.load(std::memory_order_relaxed)),
                          std::memory_order_relaxed);
        return !m_ended;
    }

    qint64 read(float *out, qint64 frames) override
    {
        if (m_ended)
            return 0;
        // Never past the exact length: the song ends where its length says.
        const qint64 exact = m_scan.frames();
        const qint64 wanted =
            exact >= 0 ? std::clamp<qint64>(exact - m_position, 0, frames) : frames;
        const size_t frameBytes = size_t(m_channels) * sizeof(float);
        const size_t bytes = size_t(wanted) * frameBytes;
        size_t got = 0;
        while (got < bytes) {
            size_t done = 0;
            // While priming, one frame's samples: the library primes before it gives any.
            const size_t asked = m_priming ? frameBytes : bytes - got;
            const int result = mpg123_read(
                m_handle.get(), reinterpret_cast<unsigned char *>(out) + got, asked, &done);
            got += done;
            if (m_priming && (done > 0 || (result != MPG123_OK && result != MPG123_NEW_FORMAT))) {
                mpg123_param(m_handle.get(), MPG123_REMOVE_FLAGS, MPG123_QUIET, 0);
                m_priming = false;
            }
            // The format was fixed at the open; a change of it is announced once and converted.
            if (result == MPG123_DONE)
                m_endOfStream.store(m_position + qint64(got / frameBytes),
                                    std::memory_order_relaxed);
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
                break;
        }
        const qint64 count = qint64(got / frameBytes);
        m_position += count;
        m_decodedTo.store(std::max(m_position, m_decodedTo.load(std::memory_order_relaxed)),
                          std::memory_order_relaxed);
        if (count < frames)
            m_ended = true;
        return count;
    }

private:
    Mpg123Handle m_handle;
    const int m_rate;
    const int m_channels;
    const qint64 m_estimate;
    qint64 m_position = 0;
    // The furthest frame decoded; read by frameCount() on other threads.
    std::atomic<qint64> m_decodedTo{0};
    // Where a decode met the end of the stream, while the scan has not told the length.
    std::atomic<qint64> m_endOfStream{0};
    bool m_ended = false;
    bool m_indexed = false;
    bool m_priming = false;
    MpegLengthScan m_scan;
};

} // namespace

std::unique_ptr<Decoder> openMpegAudio(const QString &hostPath, DecoderUse use)
{
    Mpg123Handle handle = newMpg123Handle();
    if (!handle)
        throw DecodeError(tr("there is not enough memory to decode it"));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open(handle.get(), QFile::encodeName(hostPath).constData()) != MPG123_OK ||
        mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) {
        throw DecodeError(startsLikeSound(hostPath)
                              ? tr("it is damaged or truncated")
                              : tr("it is not a sound file that can be played"));
    }
    // Later frames at another rate or channel count are converted to the first frame's format.
    mpg123_format_none(handle.get());
    mpg123_format(handle.get(), rate, channels, MPG123_ENC_FLOAT_32);
    const qint64 estimate = mpg123_length(handle.get());
    auto decoder = std::make_unique<Mpg123Decoder>(std::move(handle), int(rate), channels,
                                                   std::max<qint64>(estimate, 0), hostPath, use);
    if (rate <= 0 || channels <= 0 || decoder->frameCount() <= 0)
        throw DecodeError(tr("it holds no sound"));
    return decoder;
}

} // namespace platform
