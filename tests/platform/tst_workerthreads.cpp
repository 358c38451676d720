#include "platform/workerthreads.h"

#include <QFile>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

/**
 * Whether the thread `tid` may still run code of the process: it is listed and the kernel has not
 * begun to end it (PF_EXITING in its flags, the ninth field of its stat).
 */
bool threadLives(pid_t tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    constexpr qulonglong exiting = 0x4;
    return fields.size() > 6 && !(fields[6].toULongLong() & exiting);
}

/** A gate a worker's work waits at until the test opens it. */
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void pass()
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return open; });
    }
    void openIt()
    {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

} // namespace

/**
 * The threads of work left to run alone: at the process's end those whose work is done are gone
 * from the process, not half way out, and one whose work hangs does not hold the end.
 */
class TestWorkerThreads : public QObject
{
    Q_OBJECT

private slots:
    void workThatIsDoneLeavesNoThreadBehind();
    void hungWorkDoesNotHoldTheWait();
};

void TestWorkerThreads::workThatIsDoneLeavesNoThreadBehind()
{
    // Eight workers end their work together; after the wait not one of their threads lives on.
    constexpr int count = 8;
    std::atomic<pid_t> tids[count] = {};
    Gate gate;
    for (int i = 0; i < count; ++i) {
        platform::startWorkerThread([&tids, &gate, i] {
            tids[i] = pid_t(syscall(SYS_gettid));
            gate.pass();
        });
    }
    gate.openIt();
    platform::waitForEndingThreads(std::chrono::seconds(30));
    for (const auto &tid : tids) {
        QVERIFY(tid.load() != 0);
        QVERIFY2(!threadLives(tid.load()), qPrintable(QString::number(tid.load())));
    }
}

void TestWorkerThreads::hungWorkDoesNotHoldTheWait()
{
    // Work that does not return (a library waiting for a server that hangs) is waited for only
    // until the deadline; it is let go when it returns later.
    Gate gate;
    platform::startWorkerThread([&gate] { gate.pass(); });
    const auto begun = std::chrono::steady_clock::now();
    platform::waitForEndingThreads(std::chrono::milliseconds(50));
    const auto waited = std::chrono::steady_clock::now() - begun;
    QVERIFY(waited >= std::chrono::milliseconds(50));
    QVERIFY(waited < std::chrono::seconds(5));
    gate.openIt();
    platform::waitForEndingThreads(std::chrono::seconds(30));
}

QTEST_GUILESS_MAIN(TestWorkerThreads)
#include "tst_workerthreads.moc"
