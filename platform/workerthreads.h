#pragma once

#include <chrono>
#include <functional>

namespace platform {

/**
 * Runs `work` on a thread of its own that the caller does not wait for: work that may hang in a
 * library (a sound server that stops answering) or that is left to finish alone. Throws
 * std::system_error when no thread can be made, as std::thread does.
 */
void startWorkerThread(std::function<void()> work);

/**
 * Lets the process end with no thread half gone: waits at most `deadline` for the worker threads'
 * work and joins them, then for the threads of Qt's global pool, which the application object's
 * destructor stops without waiting until they have ended. A thread still at work at the deadline
 * (hung in a library) is left as it is. LeakSanitizer's check at exit stops every thread of the
 * process and crashes on one that is tearing itself down.
 */
void waitForEndingThreads(std::chrono::milliseconds deadline);

/** Has waitForEndingThreads() run at the process's exit, after the application object is gone. */
void waitForEndingThreadsAtExit();

} // namespace platform
