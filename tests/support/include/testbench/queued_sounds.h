// The sound driver's request queue read back: what queue_sound_request has
// appended, each request word as its id, pan byte and volume byte. A test
// that runs a sound through the real request path checks what it queued.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "testbench/guest_memory.h"
#include "velquora/sound/sound_driver_records.h"

namespace testbench {

struct QueuedSound {
    uint32_t id, pan, volume;
    bool operator==(const QueuedSound&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const QueuedSound& r) {
    return os << "{" << r.id << ", pan " << r.pan << ", volume " << r.volume << "}";
}

inline std::vector<QueuedSound> queued_sounds(const GuestMemory& mem) {
    namespace sr = velquora::sound::sound_requests;
    std::vector<QueuedSound> out;
    for (uint32_t i = 0; i < mem.u8(sr::count); ++i) {
        const uint32_t w = mem.u32(sr::queue + 4 * i);
        out.push_back({w & 0xFFFF, (w >> sr::pan_shift) & 0xFF, w >> sr::volume_shift});
    }
    return out;
}
inline void clear_queued_sounds(GuestMemory& mem) { mem.write_u8(velquora::sound::sound_requests::count, 0); }

}  // namespace testbench
