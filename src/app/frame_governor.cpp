#include "frame_governor.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "zephr/env_switch.h"
#include "zephr/guest_base.h"
#include "zephr/memory.h"

namespace velquora::host {
namespace {

// Both words of the double in one 64-bit store, so a reader on the game
// thread sees either the old or the new value, never half of each. The pair
// is 8-aligned in guest memory, and the store lays the two words into their
// host slots exactly as two word stores would.
void store_pacing_double(uint8_t* rdram, uint64_t bits) {
    const uint32_t words[2] = {static_cast<uint32_t>(bits >> 32), static_cast<uint32_t>(bits)};
    uint64_t pair;
    std::memcpy(&pair, words, sizeof pair);
    uint8_t* host = zephr::guest_ptr(rdram, zephr::guest_address(frame_pacing_double_address));
    std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(host)).store(pair, std::memory_order_relaxed);
}

}  // namespace

void apply_frame_governor() {
    uint8_t* rdram = zephr::host_rdram_base();
    if (rdram == nullptr) return;
    if (zephr::env_flag("VQ_FRAME_GOVERNOR_OFF")) {
        if (zephr::load_u32(rdram, frame_interval_address) == 2) zephr::store_u32(rdram, frame_interval_address, 0);
        return;
    }
    const double microseconds = zephr::env_double("VQ_FRAME_GOVERNOR_US", 0.0);
    // Only a finite positive number: the game divides by this double, and the
    // number parser also takes "inf".
    if (!(microseconds > 0.0) || !std::isfinite(microseconds)) return;
    uint64_t bits;
    std::memcpy(&bits, &microseconds, sizeof bits);
    if (zephr::load_u64(rdram, frame_pacing_double_address) != bits) store_pacing_double(rdram, bits);
}

uint32_t read_guest_u32(uint32_t address) {
    uint8_t* rdram = zephr::host_rdram_base();
    if (rdram == nullptr || (address & 0x80000000u) == 0) return 0;
    return zephr::load_u32(rdram, address);
}

}  // namespace velquora::host
