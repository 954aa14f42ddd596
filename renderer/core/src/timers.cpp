/*
 * Measures time in milliseconds with a replaceable clock, keeps a ring of past results for
 * averaging, and maps files read-only into memory. A timer adds up intervals between start and end
 * until it is reset, and log stores the sum in the ring. A mapped file holds its descriptor and
 * view until it is closed or opened again.
 */
#include "lumbrix/timers.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace Lumbrix {
namespace {

std::int64_t systemNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<TimerClock> g_clock{systemNow};

}  // namespace

// Null restores the steady clock, so the stored function can be called without a check.
void setTimerClock(TimerClock clock) { g_clock.store(clock != nullptr ? clock : systemNow); }

std::int64_t timerNow() { return g_clock.load(std::memory_order_relaxed)(); }

ProfilingTimer::ProfilingTimer(std::size_t historySize) : history(historySize, 0.0) {}

void ProfilingTimer::clear() {
    std::fill(history.begin(), history.end(), 0.0);
    historyIndex = 0;
    current = 0.0;
}

// The interval is added to current, so several start and end pairs sum up. It is cut to whole
// microseconds: 1234567 ns gives 1234, or 1.234 ms.
double ProfilingTimer::end() {
    const std::int64_t microseconds = (timerNow() - startTime) / 1000;
    current += static_cast<double>(microseconds) / 1000.0;
    startTime = 0;
    return current;
}

void ProfilingTimer::log(double value) {
    if (history.empty()) return;
    history[historyIndex] = value;
    // The index wraps at the end: in a history of four, slot 3 is followed by slot 0.
    historyIndex = static_cast<std::uint32_t>((historyIndex + 1) % history.size());
}

void ProfilingTimer::logAndRestart() {
    // With no interval running, one is started here, so the first logged value is close to zero.
    if (startTime == 0) {
        reset();
        start();
    }
    end();
    log();
    reset();
    start();
}

double ProfilingTimer::average() const {
    if (history.empty()) return 0.0;
    double sum = 0.0;
    for (const double value : history) sum += value;
    // Slots not yet written count as zero: two values of 10 ms in a history of four average to 5.
    return sum / static_cast<double>(history.size());
}

bool MappedFile::open(const std::filesystem::path& path) {
    // Releases any earlier file first, so one object can be reused. Failures after this point also
    // end with nothing held.
    close();
    fileHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fileHandle < 0) {
        std::fprintf(stderr, "open for %s failed with error %lu.\n", path.string().c_str(),
                     static_cast<unsigned long>(errno));
        fileHandle = -1;
        return false;
    }
    struct stat status {};
    if (fstat(fileHandle, &status) != 0) {
        std::fprintf(stderr, "fstat failed with error %lu.\n", static_cast<unsigned long>(errno));
        close();
        return false;
    }
    fileSize = static_cast<std::uint64_t>(status.st_size);
    // mmap refuses an empty range, as the system refuses empty mappings.
    void* mapped = mmap(nullptr, fileSize, PROT_READ, MAP_SHARED, fileHandle, 0);
    if (mapped == MAP_FAILED) {
        std::fprintf(stderr, "mmap failed with error %lu.\n", static_cast<unsigned long>(errno));
        close();
        return false;
    }
    view = mapped;
    return true;
}

void MappedFile::close() {
    // The size is needed to unmap, so it is cleared last. A second call finds nothing to release.
    if (view != nullptr) munmap(view, fileSize);
    view = nullptr;
    if (fileHandle >= 0) ::close(fileHandle);
    fileHandle = -1;
    fileSize = 0;
}

}  // namespace Lumbrix
