#include "platform/sysinfo/boundedstatvfs.h"

#include "platform/workerthreads.h"

#include <QFile>
#include <condition_variable>
#include <system_error>

namespace platform::hostinfo {

/** One query's answer, shared by the caller and the query's thread, which may outlive it. */
struct BoundedStatvfs::Pending
{
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    int result = -1;
    struct statvfs figures
    {
    };
};

BoundedStatvfs::BoundedStatvfs(std::chrono::milliseconds limit, Query query)
    : m_limit(limit), m_query(std::move(query))
{}

std::optional<struct statvfs> BoundedStatvfs::operator()(const QString &hostFolder)
{
    if (hostFolder.isEmpty())
        return std::nullopt;
    const QByteArray path = QFile::encodeName(hostFolder);
    {
        const std::lock_guard lock(m_mutex);
        const auto stalled = m_stalled.find(path);
        if (stalled != m_stalled.end()) {
            const std::shared_ptr<Pending> earlier = *stalled;
            const std::lock_guard earlierLock(earlier->mutex);
            if (!earlier->finished)
                return std::nullopt;
            m_stalled.erase(stalled);
        }
    }

    const auto pending = std::make_shared<Pending>();
    try {
        // The thread owns copies of all it touches: it may end after everything else is gone.
        // A worker thread: once it has answered, the process's exit joins it.
        startWorkerThread([pending, path, query = m_query] {
            struct statvfs figures
            {
            };
            const int result = query(path.constData(), &figures);
            const std::lock_guard lock(pending->mutex);
            pending->figures = figures;
            pending->result = result;
            pending->finished = true;
            pending->ended.notify_all();
        });
    } catch (const std::system_error &) {
        return std::nullopt; // no thread to be had: the query counts as failed
    }

    std::unique_lock lock(pending->mutex);
    if (!pending->ended.wait_for(lock, m_limit, [&] { return pending->finished; })) {
        lock.unlock();
        const std::lock_guard stalledLock(m_mutex);
        m_stalled.insert(path, pending);
        return std::nullopt;
    }
    if (pending->result != 0)
        return std::nullopt;
    return pending->figures;
}

} // namespace platform::hostinfo
