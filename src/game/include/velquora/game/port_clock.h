// The clock that the port's natives measure time with: nanoseconds since the
// program started. Tests put a clock of their own in its place.
#pragma once

#include <cstdint>

namespace velquora::game {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t nanoseconds_since_start() const = 0;
};

// Nanoseconds since the start time point (read once, before main runs), or
// the installed clock's reading.
uint64_t time_since_start();

// Installs a clock; nullptr goes back to the steady clock.
void set_clock(const Clock* clock);

}  // namespace velquora::game
