#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <vector>

struct mpg123_handle_struct;

namespace platform {

/**
 * Counts an MPEG audio file's samples exactly by reading every frame header (a file without a
 * Xing/Info header says nothing reliable about its length), and keeps the frames' offsets as an
 * index for seeking. It reads the file through a handle of its own, on a thread of its own, so
 * that opening a long song does not wait for it; and it starts a moment after the open, when the
 * song already sounds, so that it does not compete with the click for the processor (a click on
 * another song within that moment costs no scan at all).
 */
class MpegLengthScan
{
public:
    /** Starts the scan; in the background, or done before the constructor returns. */
    MpegLengthScan(const QString &hostPath, bool inBackground);
    /**
     * Tells a scan still running to stop at its next read, without waiting for it: closing a
     * song is on the path of the click that opens the next one.
     */
    ~MpegLengthScan();
    MpegLengthScan(const MpegLengthScan &) = delete;
    MpegLengthScan &operator=(const MpegLengthScan &) = delete;

    /** The exact number of frames (samples per channel) once the scan is done, else -1. */
    qint64 frames() const { return m_state->frames.load(std::memory_order_acquire); }

    /**
     * Gives `decoder` the scan's frame index once the scan is done, so its seeks go straight to
     * the frame; true when the index is installed. Called on the decoder's thread.
     */
    bool installIndex(mpg123_handle_struct *decoder);

private:
    /** What the scan's thread shares with the owner; the last of the two frees it. */
    struct State
    {
        QByteArray path;
        std::atomic<bool> stop{false};
        std::mutex gate;
        std::condition_variable stopping;
        std::atomic<qint64> frames{-1};
        // Written by the scan before `frames` is published, read only after.
        std::vector<off_t> offsets;
        off_t step = 0;
    };
    static void run(State &state);

    std::shared_ptr<State> m_state;
};

} // namespace platform
