/* autosave_write() -> 0 committed, -2 no save device chosen, -3 slot out of
   range, or the nonzero status of the game's save routines. It saves into the
   slot that the save menu chose, through the game's own pak routines, and
   fills the slot's directory entry as the menus' save does. */
#include "patch.h"

#define SAVE_ENTRY_SIZE 8u

PATCH_FUNCTION int32_t autosave_write(void) {
    native_set_autosave_in_progress(1);
    const uint32_t device = U8(GAME_chosen_device);
    const uint32_t slot = U8(GAME_chosen_slot);
    int32_t status;
    if (device != 1 && device != 2) {
        status = -2;
    } else if (slot >= 4) {
        status = -3;
    } else {
        status = s11_save_slot_of_pak(device, slot);
        if (status == 0) {
            const uint32_t directory = device == 1 ? GAME_device1_directory : GAME_device2_directory;
            const uint32_t entry = directory + SAVE_ENTRY_SIZE * slot;
            U8(entry + 0) = 1; /* used */
            U8(entry + 1) = 1;
            /* The area number code is asked only in the play. */
            U8(entry + 2) = U8(GAME_game_state + 0x00) != 0 ? 0xFF : (uint8_t)(s11_compute_area_number_code() >> 8);
            U8(entry + 3) = U8(GAME_area_byte);
            U16(entry + 4) = U16(GAME_game_state + 0x0A);
            U8(entry + 6) = (uint8_t)U16(GAME_game_state + 0x08);
            U8(entry + 7) = U8(GAME_game_state + 0x1D);
            status = s11_write_header_of_pak(device, directory);
        }
    }
    /* Cleared on every path, so that a refused or failed save leaves the
       player's own saves counted. */
    native_set_autosave_in_progress(0);
    return status;
}
