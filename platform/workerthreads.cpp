#include "platform/workerthreads.h"

#include <QCoreApplication>
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

struct Worker
{
    std::thread thread;
    bool done = false;
};

struct Workers
{
    std::mutex mutex;
    std::condition_variable finished;
    std::list<Worker> running; // a list: a worker keeps its entry's address while it runs
    pid_t process = getpid();  // a child made by fork() has none of these threads
};

Workers &workers()
{
    // Never destroyed: a worker left hung at exit may still end while the process ends.
    static auto *all = new Workers;
    return *all;
}

/** Takes the workers whose work is done out of the list; joined by the caller, unlocked. */
std::list<Worker> takeDone(Workers &all)
{
    std::list<Worker> done;
    for (auto it = all.running.begin(); it != all.running.end();) {
        const auto next = std::next(it);
        if (it->done)
            done.splice(done.end(), all.running, it);
        it = next;
    }
    return done;
}

void join(std::list<Worker> &ended)
{
    for (Worker &worker : ended)
        worker.thread.join();
}

/** Whether a thread of Qt's global pool (named so by Qt) is still in the process. */
bool qtPoolThreadLeft()
{
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "Thread (pooled)")
            return true;
    }
    return false;
}

void waitAtExit()
{
    // Work that has returned is joined however long its thread takes to go; the deadline only
    // bounds the wait for work still under way, which is either ending or hung in a library.
    waitForEndingThreads(std::chrono::milliseconds(500));
}

} // namespace

void startWorkerThread(std::function<void()> work)
{
    Workers &all = workers();
    std::list<Worker> ended;
    {
        const std::lock_guard lock(all.mutex);
        ended = takeDone(all);
        all.running.emplace_back();
        Worker &worker = all.running.back();
        try {
            worker.thread = std::thread([&all, &worker, work = std::move(work)] {
                work();
                const std::lock_guard lock(all.mutex);
                worker.done = true;
                all.finished.notify_all();
            });
        } catch (...) {
            all.running.pop_back();
            throw;
        }
    }
    join(ended);
}

void waitForEndingThreads(std::chrono::milliseconds deadline)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    Workers &all = workers();
    std::list<Worker> ended;
    {
        std::unique_lock lock(all.mutex);
        if (all.process != getpid())
            return;
        all.finished.wait_until(lock, until, [&] {
            return std::all_of(all.running.begin(), all.running.end(),
                               [](const Worker &worker) { return worker.done; });
        });
        ended = takeDone(all);
    }
    // Joined: the thread has left the system, not only its work.
    join(ended);
    // While the application object lives, the pool's threads wait for work and stay.
    if (QCoreApplication::instance())
        return;
    while (qtPoolThreadLeft() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void waitForEndingThreadsAtExit()
{
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(waitAtExit); });
}

} // namespace platform
