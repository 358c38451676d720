#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/statvfs.h>

namespace platform::hostinfo {

/**
 * statvfs(3) with a time limit. A folder on a file system that does not answer (a network share
 * whose server has stalled) would hold the caller, and with it the window, until the server
 * comes back; so the query runs on a thread of its own and is given up after the limit, and the
 * folder then counts as failed. A query given up goes on by itself and owns all it uses, so it
 * may end at any time, also after this object or the program is gone; while it has not ended,
 * the same folder fails at once, without a wait and without another thread.
 */
class BoundedStatvfs
{
public:
    /** The query itself: ::statvfs, or a stand-in in tests. It must own whatever it uses. */
    using Query = std::function<int(const char *path, struct statvfs *figures)>;

    static constexpr std::chrono::milliseconds DefaultLimit{200};

    explicit BoundedStatvfs(std::chrono::milliseconds limit = DefaultLimit,
                            Query query = ::statvfs);

    /** The figures of the file system holding a host folder; nothing on failure or past the limit.
     */
    std::optional<struct statvfs> operator()(const QString &hostFolder);

private:
    struct Pending;

    std::chrono::milliseconds m_limit;
    Query m_query;
    std::mutex m_mutex;
    QHash<QByteArray, std::shared_ptr<Pending>> m_stalled; // given up, not yet ended
};

} // namespace platform::hostinfo
