// Where the port's camera and autosave patch code keep their state in guest
// memory. The initialised part lies in the patch data right after the patch
// code (translated/patches/patch_data.bin holds its initial values); the rest
// lies after the patch data and starts at zero.
#pragma once

#include <cstdint>

namespace velquora::patch_state {

namespace camera {
// In the patch data.
inline constexpr uint32_t framing_gain = 0x80803270;     // f32, 1.0
inline constexpr uint32_t cached_switches = 0x80803274;  // 9 x s32, -1 until read
inline constexpr uint32_t zoom_scale = 0x80803298;       // f32, 1.0
inline constexpr uint32_t pitch_limit = 0x8080329C;      // f32, 1536.0

// Slots of the cached switches, in this order.
enum Switch : uint32_t {
    no_anchor, legacy_normal, forced_distance, no_basis_fix, legacy_trust,
    no_mode_gate, no_aim_release, legacy_radius_ease, no_framing_gain, switch_count
};
inline constexpr uint32_t switch_slot(Switch s) { return cached_switches + 4 * s; }

// After the patch data.
inline constexpr uint32_t engaged = 0x80803330;      // u8
inline constexpr uint32_t anchored = 0x80803331;     // u8
inline constexpr uint32_t capped = 0x80803332;       // u8
inline constexpr uint32_t goal_tracked = 0x80803333; // u8
inline constexpr uint32_t last_roll = 0x80803334;    // s32
inline constexpr uint32_t yaw = 0x80803338;          // f32, 13-bit units
inline constexpr uint32_t pitch = 0x8080333C;        // f32, 13-bit units
inline constexpr uint32_t current_radius = 0x80803340;
inline constexpr uint32_t target_radius = 0x80803344;
inline constexpr uint32_t last_update_us = 0x80803348;    // u32
inline constexpr uint32_t shrinking_since_us = 0x8080334C;  // u32, 0 for none
inline constexpr uint32_t goal_distance = 0x80803350;
inline constexpr uint32_t player_goal_distance = 0x80803354;
inline constexpr uint32_t lookat_player_distance = 0x80803358;
inline constexpr uint32_t goal_eye_copy = 0x8080335C;     // 3 x f32
inline constexpr uint32_t goal_lookat_copy = 0x80803368;  // 3 x f32
inline constexpr uint32_t goal_eye_changed_us = 0x80803374;
inline constexpr uint32_t goal_lookat_changed_us = 0x80803378;
// The game's frame counter + 1 of the frame whose framing-gain blend ran, 0 for none.
inline constexpr uint32_t gain_blended_frame = 0x8080337C;  // u32
}  // namespace camera

namespace autosave {
inline constexpr uint32_t previous_trigger = 0x80803380;  // u8
inline constexpr uint32_t hashes_started = 0x80803381;    // u8
inline constexpr uint32_t timer_started = 0x80803382;     // u8
inline constexpr uint32_t last_reason = 0x80803383;       // u8
inline constexpr uint32_t interval_start_us = 0x80803384;
inline constexpr uint32_t change_mask = 0x80803388;       // u8, 7 bits
inline constexpr uint32_t saved_hashes_valid = 0x80803389;  // u8
inline constexpr uint32_t last_change_us = 0x8080338C;
inline constexpr uint32_t current_hashes = 0x80803390;    // 7 x u32
inline constexpr uint32_t saved_hashes = 0x808033AC;      // 7 x u32
inline constexpr uint32_t region_count = 7;
}  // namespace autosave

}  // namespace velquora::patch_state
