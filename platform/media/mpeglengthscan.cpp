#include "platform/media/mpeglengthscan.h"

#include "platform/media/mpg123handle.h"
#include "platform/workerthreads.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mpg123.h>
#include <sys/resource.h>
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

/** The scan thread's niceness (setpriority applies to the calling thread on Linux). */
constexpr int scanNice = 10;

/** How long after the open a background scan starts: the click's sound is under way by then. */
constexpr std::chrono::milliseconds scanDelay{250};

} // namespace

MpegLengthScan::MpegLengthScan(const QString &hostPath, bool inBackground)
    : m_state(std::make_shared<State>())
{
    m_state->path = QFile::encodeName(hostPath);
    if (inBackground) {
        try {
            startWorkerThread([state = m_state] {
                // Below the sound output's and the program's threads: the length can wait.
                setpriority(PRIO_PROCESS, 0, scanNice);
                {
                    std::unique_lock lock(state->gate);
                    state->stopping.wait_for(lock, scanDelay, [&] { return state->stop.load(); });
                }
                run(*state);
            });
            return;
        } catch (const std::system_error &) {
            // No thread to spare: the open pays for the scan.
        }
    }
    run(*m_state);
}

MpegLengthScan::~MpegLengthScan()
{
    {
        const std::lock_guard lock(m_state->gate);
        m_state->stop.store(true);
    }
    m_state->stopping.notify_one();
}

void MpegLengthScan::run(State &state)
{
    if (state.stop.load())
        return;
    Mpg123Handle handle = newMpg123Handle();
    if (!handle)
        return;
    const int fd = ::open(state.path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ScanFile file{fd, &state.stop};
    if (mpg123_replace_reader_handle(handle.get(), readScanFile, seekScanFile, nullptr) ==
            MPG123_OK &&
        mpg123_open_handle(handle.get(), &file) == MPG123_OK &&
        mpg123_scan(handle.get()) == MPG123_OK && !state.stop.load(std::memory_order_relaxed)) {
        const off_t length = mpg123_length(handle.get());
        off_t *offsets = nullptr;
        off_t step = 0;
        size_t fill = 0;
        if (mpg123_index(handle.get(), &offsets, &step, &fill) == MPG123_OK && fill > 0) {
            state.offsets.assign(offsets, offsets + fill);
            state.step = step;
        }
        if (length > 0)
            state.frames.store(length, std::memory_order_release);
    }
    handle.reset();
    ::close(fd);
}

bool MpegLengthScan::installIndex(mpg123_handle_struct *decoder)
{
    if (frames() < 0 || m_state->offsets.empty())
        return false;
    return mpg123_set_index(decoder, m_state->offsets.data(), m_state->step,
                            m_state->offsets.size()) == MPG123_OK;
}

} // namespace platform
