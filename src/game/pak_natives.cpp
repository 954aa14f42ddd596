#include "velquora/game/pak_natives.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "velquora/natives.h"
#include "velquora/unlisted_natives.h"
#include "zephr/args.h"
#include "zephr/env_switch.h"

namespace {

// Nothing printed yet: no 32-bit status equals it.
constexpr int64_t nothing_printed = INT64_MIN;
std::array<std::atomic<int64_t>, 4> g_last_printed_status{nothing_printed, nothing_printed, nothing_printed,
                                                          nothing_printed};

const char* probe_status_text(uint32_t status) {
    switch (status) {
        case 0: return "pak present and healthy -- saving can proceed";
        case 1: return "no pak (message 3)";
        case 2: return "pak changed; the caller re-probes";
        case 3: return "controller comms failure (message 5)";
        case 4: return "wrong device type (message 9)";
        case 5: return "dead pak id (message 9)";
        case 7: return "the bank-0xFE device probe said yes (message 8)";
        default: return "unmapped";
    }
}

}  // namespace

namespace velquora::game {
void reset_pak_probe_trace_for_tests() {
    for (auto& last : g_last_printed_status) last = nothing_printed;
}
}  // namespace velquora::game

ZEPHR_NATIVE(pak_legacy_probe_enabled) {
    (void)rdram;
    zephr::return_s32(ctx, zephr::env_flag("VQ_PAK_LEGACY_PROBE") ? 1 : 0);
}

// The console library's osPfsInit for the pak probe's legacy path: it has no
// guest address of its own, so the patch code reaches its native here.
ZEPHR_NATIVE(pfs_init) { osPfsInit_zephr(rdram, ctx); }

// a0 channel, a1 osPfsInitPak result (-1 on the legacy path), a2 status.
ZEPHR_NATIVE(trace_pak_probe) {
    const int32_t channel = zephr::arg_s32(ctx, 0);
    const int32_t result = zephr::arg_s32(ctx, 1);
    const uint32_t status = zephr::arg_u32(ctx, 2);
    if (!zephr::env_flag("VQ_TRACE_PFS") || channel < 0 || channel > 3) return;
    if (g_last_printed_status[channel].exchange(status) == static_cast<int64_t>(status)) return;
    if (result < 0)
        std::fprintf(stderr, "[pfs] slot probe ch %d -> code 0x%X: %s  (legacy path, osPfsInitPak not consulted)\n",
                     channel, status, probe_status_text(status));
    else
        std::fprintf(stderr, "[pfs] slot probe ch %d: osPfsInitPak -> %d, code 0x%X: %s\n", channel, result, status,
                     probe_status_text(status));
}
