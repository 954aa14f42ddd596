// The port's controller-pak probe, in place of the game's: asks the console
// library for the pak's state and maps its result to the game's status code
// through the map in the patch data. A switch selects the legacy answer 15,
// which the game takes as an inserted Rumble Pak.
#include "velquora/kernel/controller_records.h"
#include "velquora/guest.h"
#include "velquora/natives.h"
#include "velquora/section_006.h"
#include "velquora/unlisted_natives.h"
#include "zephr/memory.h"

using namespace velquora::guest;
using namespace velquora::kernel;

// probe_controller_pak(channel) -> game status code
ZEPHR_FUNC void func_80803038_002038(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    const uint32_t channel = static_cast<uint8_t>(ctx->r4);
    const uint32_t pfs = pfs_record(channel);

    const int32_t legacy = call_guest(rdram, ctx, zephr::natives::pak_legacy_probe_enabled);
    const int32_t result = call_guest(rdram, ctx, osPfsInitPak_zephr, si_message_queue, pfs, channel);
    if (legacy != 0) {
        call_guest(rdram, ctx, osPfsInit_zephr, si_message_queue, pfs, channel);
        call_guest(rdram, ctx, zephr::natives::trace_pak_probe, channel, static_cast<uint32_t>(-1),
                   uint32_t{pak_status::legacy_rumble_pak});
        return_s32(ctx, pak_status::legacy_rumble_pak);
        return;
    }
    uint8_t status = 0;
    if (static_cast<uint32_t>(result) < pak_probe_result_count)
        status = load_u8(rdram, pak_probe_result_map + static_cast<uint32_t>(result));
    call_guest(rdram, ctx, zephr::natives::trace_pak_probe, channel, static_cast<uint32_t>(result), uint32_t{status});
    return_s32(ctx, status);
}
