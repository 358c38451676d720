// Linked into every test process: at exit, after QTest's application object is gone, the worker
// threads and Qt's pooled threads have ended, as at the program's own exit.
#include "platform/workerthreads.h"

namespace {

const bool registered = [] {
    platform::waitForEndingThreadsAtExit();
    return true;
}();

} // namespace
