#pragma once

#include <QElapsedTimer>
#include <QFile>

/**
 * A build with AddressSanitizer runs every call a few times slower; the bounds the tests set on
 * calls (what the window may wait) are scaled by this there, and hold as they are elsewhere.
 */
#ifdef KARVEL_SANITIZED
constexpr int sanitizerSlowdown = 4;
#else
constexpr int sanitizerSlowdown = 1;
#endif

/**
 * How long a call kept its caller, in milliseconds: the wall time less the time the calling thread
 * stood ready on a run queue waiting for a core (the kernel's schedstat). A bound on a call then
 * tests what the call waits for (a lock, a server), not how busy the test machine is: under load a
 * 30 ms timed wait can end 100 ms later only because no core was free.
 */
class CallTime
{
public:
    CallTime() : m_queuedAtStart(queuedNs()) { m_clock.start(); }

    qint64 milliseconds() const
    {
        const qint64 queued = queuedNs() - m_queuedAtStart;
        return qMax<qint64>(0, (m_clock.nsecsElapsed() - qMax<qint64>(0, queued)) / 1'000'000);
    }

private:
    /** Nanoseconds this thread has waited for a core since it started; 0 where not told. */
    static qint64 queuedNs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
        return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
    }

    QElapsedTimer m_clock;
    qint64 m_queuedAtStart;
};
