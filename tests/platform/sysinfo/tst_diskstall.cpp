#include "platform/sysinfo/boundedstatvfs.h"
#include "platform/sysinfo/hostparsing.h"
#include "platform/sysinfo/systeminfo.h"
#include "platform/winpath.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

/**
 * A folder whose file system never answers, as a network share whose server has stalled: a FUSE
 * mount whose server (this object) never reads a request, so every query there waits. Made with
 * the kernel's own FUSE device, which needs the right to mount; `reason` says why when it fails.
 */
class StalledMount
{
public:
    StalledMount()
    {
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("no temporary folder");
            return;
        }
        m_fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_fd < 0) {
            m_reason =
                QStringLiteral("/dev/fuse: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        const QByteArray options = "fd=" + QByteArray::number(m_fd) +
                                   ",rootmode=40000,user_id=" + QByteArray::number(::getuid()) +
                                   ",group_id=" + QByteArray::number(::getgid());
        if (::mount("karvel-stalled", QFile::encodeName(m_dir.path()).constData(), "fuse",
                    MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            m_reason = QStringLiteral("mounting a FUSE folder: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }

    ~StalledMount()
    {
        // Detached first, so that the folder can go; closing the server's end then ends the
        // queries still waiting there, with an error.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString reason() const { return m_reason; }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace

class TestDiskStall : public QObject
{
    Q_OBJECT

private slots:
    void queryPastItsLimitFails();
    void stalledNetworkFolderShowsMinusOne();
};

void TestDiskStall::queryPastItsLimitFails()
{
    // A query that does not answer in time fails; its folder then fails at once without another
    // query until the first has ended; other folders are measured meanwhile. A query still stuck
    // when the program ends does no harm.
    int gate[2];
    QCOMPARE(::pipe2(gate, O_CLOEXEC), 0); // never closed: the last stuck query waits until exit
    const int readEnd = gate[0];
    const auto calls = std::make_shared<std::atomic<int>>(0);
    hostinfo::BoundedStatvfs statvfs(50ms,
                                     [calls, readEnd](const char *path, struct statvfs *figures) {
                                         ++*calls;
                                         if (std::string_view(path).starts_with("/net/")) {
                                             char byte = 0;
                                             if (::read(readEnd, &byte, 1) != 1)
                                                 return -1;
                                             return ::statvfs("/", figures);
                                         }
                                         return ::statvfs(path, figures);
                                     });

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(hostinfo::diskSpaceOf(statvfs(QStringLiteral("/net/songs"))).totalBytes, -1);
    QVERIFY(clock.elapsed() >= 50);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));

    clock.restart();
    QCOMPARE(statvfs(QStringLiteral("/net/songs")), std::nullopt);
    QVERIFY2(clock.elapsed() < 40, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(calls->load(), 1);
    QTemporaryDir local;
    QVERIFY(hostinfo::diskSpaceOf(statvfs(local.path())).totalBytes > 0);
    QCOMPARE(calls->load(), 2);

    // The server answers again (the stuck query and the next one): once the stuck query has
    // ended, the folder is asked anew.
    QCOMPARE(::write(gate[1], "xx", 2), ssize_t(2));
    const QDeadlineTimer deadline(5000);
    std::optional<struct statvfs> figures;
    while (!figures && !deadline.hasExpired()) {
        figures = statvfs(QStringLiteral("/net/songs"));
        std::this_thread::yield();
    }
    QVERIFY(figures);
    QCOMPARE(calls->load(), 3);

    // Stuck for good: left behind when the test ends.
    QCOMPARE(statvfs(QStringLiteral("/net/lost")), std::nullopt);
}

void TestDiskStall::stalledNetworkFolderShowsMinusOne()
{
    // A drive mapped to a folder whose file system does not answer counts as not ready (-1 bytes,
    // no serial number) after the 200 ms limit, at once the next time, and holds up no other drive.
    StalledMount stalled;
    if (!stalled.mounted())
        QSKIP(qPrintable(stalled.reason()));
    QTemporaryDir local;
    WinPath paths;
    paths.mapDrive(u'C', local.path());
    paths.mapDrive(u'D', stalled.path());
    const std::unique_ptr<SystemInfo> system = createHostSystemInfo(paths);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(system->volumeSerial(u'D'), std::nullopt);
    QVERIFY(clock.elapsed() >= 200);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));

    clock.restart();
    const DiskSpace space = system->diskSpace(u'D');
    QCOMPARE(space.totalBytes, -1);
    QCOMPARE(space.freeBytes, -1);
    QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(system->diskSpace(u'C').totalBytes > 0);
    QVERIFY(system->volumeSerial(u'C').has_value());
}

QTEST_GUILESS_MAIN(TestDiskStall)
#include "tst_diskstall.moc"
