/* probe_controller_pak(channel) -> the game's status code. It asks the
   console library for the pak's state and maps the library's result to the
   game's status code through the map in the patch data; a switch selects the
   legacy answer 15, which the game takes as an inserted Rumble Pak. */
#include "patch.h"

#define PFS_RECORD_SIZE 104u
#define LEGACY_RUMBLE_PAK 15
#define RESULT_COUNT 12u

PATCH_FUNCTION int32_t probe_controller_pak(uint32_t channel_word) {
    const uint32_t channel = channel_word & 0xFFu;
    const uint32_t pfs = GAME_pfs_records + PFS_RECORD_SIZE * channel;
    const int32_t legacy = native_pak_legacy_probe_enabled();
    const int32_t result = s6_osPfsInitPak_zephr(GAME_si_message_queue, pfs, channel);
    if (legacy != 0) {
        native_pfs_init(GAME_si_message_queue, pfs, channel);
        native_trace_pak_probe(channel, -1, LEGACY_RUMBLE_PAK);
        return LEGACY_RUMBLE_PAK;
    }
    uint32_t status = 0;
    if ((uint32_t)result < RESULT_COUNT) status = pak_probe_result_map[result];
    native_trace_pak_probe(channel, result, status);
    return (int32_t)status;
}
