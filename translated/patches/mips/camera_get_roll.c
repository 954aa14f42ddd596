/* camera_get_roll(s16* roll) -> the roll. It runs the camera update, then
   answers 0 while the orbit camera is engaged and the roll fix is on, and the
   game's roll otherwise (bit 12 set gives the negative 13-bit value). */
#include "patch.h"

PATCH_FUNCTION int32_t camera_get_roll(int16_t* roll_out) {
    uint16_t yaw;
    int16_t pitch;
    camera_update(&yaw, &pitch);

    /* While the orbit holds the camera with the roll fix on, the roll is 0, as
       it is without a camera record. (The native reads no guest memory, so
       the record is looked up after it.) */
    uint32_t camera = 0;
    if (camera_engaged == 0 || native_camera_roll_fix_enabled() == 0) {
        const uint32_t holder = U32(GAME_camera_holder);
        if (holder != 0) camera = U32(holder + 0x2C);
    }
    int32_t roll = 0;
    if (camera == 0) {
        *roll_out = 0;
    } else {
        s11_camera_roll_from_up_vector(yaw, pitch, U32(camera + 0x48), U32(camera + 0x4C), U32(camera + 0x50),
                                       roll_out);
        roll = *roll_out;
        roll -= (roll & 0x1000) << 1; /* bit 12 set: less 0x2000 */
    }
    camera_last_roll = roll;
    return roll;
}
