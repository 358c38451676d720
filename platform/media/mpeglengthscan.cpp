#include "platform/media/mpeglengthscan.h"

#include "platform/media/mpg123handle.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <mpg123.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

/** The scan's file: plain reads that fail once the scan is told to stop. */
struct ScanFile
{
    int fd;
    const std::atomic<bool> *stop;
};

mpg123_ssize_t readScanFile(void *handle, void *buffer, size_t bytes)
{
    const auto *file = static_cast<ScanFile *>(handle);
    if (file->stop->load(std::memory_order_relaxed))
        return -1;
    ssize_t got;
    do {
        got = ::read(file->fd, buffer, bytes);
    } while (got < 0 && errno == EINTR);
    return got;
}

off_t seekScanFile(void *handle, off_t offset, int whence)
{
    return ::lseek(static_cast<ScanFile *>(handle)->fd, offset, whence);
}

} // namespace

MpegLengthScan::MpegLengthScan(const QString &hostPath, bool inBackground)
    : m_path(QFile::encodeName(hostPath))
{
    if (inBackground) {
        try {
            m_thread = std::thread([this] { run(); });
            return;
        } catch (const std::system_error &) {
            // No thread to spare: the open pays for the scan.
        }
    }
    run();
}

MpegLengthScan::~MpegLengthScan()
{
    m_stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable())
        m_thread.join();
}

void MpegLengthScan::run()
{
    Mpg123Handle handle = newMpg123Handle();
    if (!handle)
        return;
    const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ScanFile file{fd, &m_stop};
    if (mpg123_replace_reader_handle(handle.get(), readScanFile, seekScanFile, nullptr) ==
            MPG123_OK &&
        mpg123_open_handle(handle.get(), &file) == MPG123_OK &&
        mpg123_scan(handle.get()) == MPG123_OK && !m_stop.load(std::memory_order_relaxed)) {
        const off_t length = mpg123_length(handle.get());
        off_t *offsets = nullptr;
        off_t step = 0;
        size_t fill = 0;
        if (mpg123_index(handle.get(), &offsets, &step, &fill) == MPG123_OK && fill > 0) {
            m_offsets.assign(offsets, offsets + fill);
            m_step = step;
        }
        if (length > 0)
            m_frames.store(length, std::memory_order_release);
    }
    handle.reset();
    ::close(fd);
}

bool MpegLengthScan::installIndex(mpg123_handle_struct *decoder)
{
    if (frames() < 0 || m_offsets.empty())
        return false;
    return mpg123_set_index(decoder, m_offsets.data(), m_step, m_offsets.size()) == MPG123_OK;
}

} // namespace platform
