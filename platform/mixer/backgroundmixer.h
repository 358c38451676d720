#pragma once

#include "platform/mixer/mixer.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace platform {

/**
 * A mixer whose writes go to another mixer on a thread of their own, so setVolume() returns at
 * once. A write to a sound server is a round trip that takes milliseconds, and one that never
 * comes back when the server hangs; neither the window nor the song may wait for it.
 *
 * The values asked for in one turn of the event loop go out as one write, the last of them: a
 * handler that sets 1 % and then the song's volume sends only the song's volume, and the server
 * ends as it would have. Writes keep their order, and one asked for while another is on its way
 * replaces any still waiting. Until the writes asked for are done, volume() answers the last
 * value asked for and settled() is false; after that, volume() is what the mixer reads.
 * pendingGain() compares the last value asked for with the last one written.
 *
 * No call of the owner's thread waits for the mixer longer than a few tens of milliseconds, as a
 * hung sound server would hold it for good: volume() reads on the writer's thread and answers
 * the last value known when that takes longer than `readDeadline`; close() waits up to
 * `closeDeadline` for the writes still to do, then leaves a hung one to finish alone with its
 * mixer. A write that finds the mixer lost() (its sound server went away) opens a new one from
 * `makeMixer` on the writer's thread and writes again; while that finds nothing, each later
 * write tries once more, so the first volume change after the server is back reaches it.
 *
 * open(), close(), volume(), setVolume() and waitForWrites() belong to the thread that made
 * the mixer, which runs a Qt event loop; settled() and pendingGain() may be asked anywhere.
 */
class BackgroundMixer : public Mixer
{
public:
    using Factory = std::function<std::unique_ptr<Mixer>()>;

    /** Long enough for a write to a sound server that answers; short enough for a window. */
    static constexpr std::chrono::milliseconds DefaultCloseDeadline{30};
    static constexpr std::chrono::milliseconds DefaultReadDeadline{20};

    /**
     * `makeMixer` makes the mixer each open() opens, and each reopening after the mixer was
     * lost: a new one, as a hung or lost one cannot be reused.
     */
    explicit BackgroundMixer(Factory makeMixer,
                             std::chrono::milliseconds closeDeadline = DefaultCloseDeadline,
                             std::chrono::milliseconds readDeadline = DefaultReadDeadline);
    ~BackgroundMixer() override;

    bool open() override;
    void close() override;
    quint32 volume() const override;
    void setVolume(quint32 value) override;
    float pendingGain() const override;

    /** Whether every value asked for has been written. */
    bool settled() const;

    /** Sends what was asked for and waits until it is written; false when `deadline` passed first.
     */
    bool waitForWrites(std::chrono::milliseconds deadline);

private:
    struct Counters;
    struct Session;

    /** Hands the last value asked for in this turn of the event loop to the writer. */
    void handOver();

    Factory m_makeMixer;
    std::chrono::milliseconds m_closeDeadline;
    std::chrono::milliseconds m_readDeadline;
    std::shared_ptr<Counters> m_counters; // shared with the writer, read by settled()
    std::shared_ptr<Session> m_session;
    std::unique_ptr<QObject> m_turns; // receives the hand-over at the end of the turn
    bool m_handOverDue = false;
};

} // namespace platform
