// Profiling timers that keep a ring of recent measurements in milliseconds
// (the inspector plots them), a one-interval timer, and a whole file mapped
// read-only into memory. None is synchronised: each timer has one writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Lumbrix {

// The monotonic clock every timer reads, in nanoseconds. Tests put their
// own in; nullptr puts the system's back.
using TimerClock = std::int64_t (*)();
void setTimerClock(TimerClock clock);
std::int64_t timerNow();

class ProfilingTimer {
public:
    explicit ProfilingTimer(std::size_t historySize);

    void clear();
    void reset() { current = 0.0; }
    void start() { startTime = timerNow(); }
    // Adds the time since start in whole microseconds; returns the total.
    double end();
    void log() { log(current); }
    void log(double value);
    // Logs the time since the previous call (0 on the first) and starts anew.
    void logAndRestart();

    std::uint32_t index() const { return historyIndex; }
    std::uint64_t historySize() const { return history.size(); }
    const double* historyData() const { return history.data(); }
    double average() const;
    double currentValue() const { return current; }

private:
    std::vector<double> history;
    std::uint32_t historyIndex = 0;
    double current = 0.0;
    std::int64_t startTime = 0;  // 0: not started
};

class Timer {
public:
    Timer() { restart(); }
    void restart() { startTime = timerNow(); }
    std::int64_t elapsedMicroseconds() const { return (timerNow() - startTime) / 1000; }
    double elapsedMilliseconds() const { return static_cast<double>(elapsedMicroseconds()) / 1000.0; }
    double elapsedSeconds() const { return static_cast<double>(elapsedMicroseconds()) / 1000000.0; }

private:
    std::int64_t startTime = 0;
};

// Each failing step prints its line with the system's error code to
// standard error and leaves nothing open.
class MappedFile {
public:
    MappedFile() = default;
    explicit MappedFile(const std::filesystem::path& path) { open(path); }
    ~MappedFile() { close(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool open(const std::filesystem::path& path);
    bool isOpen() const { return view != nullptr; }
    const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(view); }
    std::uint64_t size() const { return fileSize; }

private:
    void close();

    int fileHandle = -1;
    void* view = nullptr;
    std::uint64_t fileSize = 0;
};

}  // namespace Lumbrix
