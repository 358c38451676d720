#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <sys/types.h>
#include <thread>
#include <vector>

struct mpg123_handle_struct;

namespace platform {

/**
 * Counts an MPEG audio file's samples exactly by reading every frame header (a file without a
 * Xing/Info header says nothing reliable about its length), and keeps the frames' offsets as an
 * index for seeking. It reads the file through a handle of its own, on a thread of its own, so
 * that opening a long song does not wait for it.
 */
class MpegLengthScan
{
public:
    /** Starts the scan; in the background, or done before the constructor returns. */
    MpegLengthScan(const QString &hostPath, bool inBackground);
    /** Stops a scan still running at its next read and waits for its thread. */
    ~MpegLengthScan();
    MpegLengthScan(const MpegLengthScan &) = delete;
    MpegLengthScan &operator=(const MpegLengthScan &) = delete;

    /** The exact number of frames (samples per channel) once the scan is done, else -1. */
    qint64 frames() const { return m_frames.load(std::memory_order_acquire); }

    /**
     * Gives `decoder` the scan's frame index once the scan is done, so its seeks go straight to
     * the frame; true when the index is installed. Called on the decoder's thread.
     */
    bool installIndex(mpg123_handle_struct *decoder);

private:
    void run();

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_frames{-1};
    // Written by the scan before m_frames is published, read only after.
    std::vector<off_t> m_offsets;
    off_t m_step = 0;
    std::thread m_thread;
};

} // namespace platform
