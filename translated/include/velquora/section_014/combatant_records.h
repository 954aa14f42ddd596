// Records of the combatant services of section 14: the animation sequence
// entry and the model record's sequence fields, the combatant state (its
// section data and BSS, the state task's fields), the combatant record fields
// these services use, and the stance triples of the model modes. Section
// offsets are from the section's base.
#pragma once

#include <cstdint>

namespace velquora::section14::combatant {

// animation_sequence_entry: 16 bytes.
namespace sequence_entry {
inline constexpr uint32_t animation_id = 0x0;  // u32
inline constexpr uint32_t mode = 0x4;          // u16
inline constexpr uint32_t blend_frames = 0x6;  // u16, 0 = the next entry starts at once
inline constexpr uint32_t next = 0x8;          // u32, 0 = the last entry
inline constexpr uint32_t start_frame = 0xC;   // u16
inline constexpr uint32_t size = 0x10;
}  // namespace sequence_entry

// Fields of the model record (task word +0x5C) the sequence and the state use.
namespace sequence_model {
inline constexpr uint32_t triple = 0x1C, frame = 0x20, mode = 0x22, rate = 0x24;
inline constexpr uint32_t entry = 0x7C;         // u32
inline constexpr uint32_t state = 0x80;         // u16: 0 play, 1 blend into next, 2 start, 3 blend into current
inline constexpr uint32_t blend_frames = 0x82;  // u16
inline constexpr uint32_t saved_triple = 0x88;  // 12 bytes
}  // namespace sequence_model

// The combatant state: section data and BSS, and the state task's fields.
namespace state {
inline constexpr uint32_t task_descriptor = 0x21B48;
inline constexpr uint32_t long_sequence = 0x21BC8, short_sequence = 0x21BE8;
inline constexpr uint32_t base_lifetime = 0x21BDE;  // u16 g, inside the entries after the long sequence
inline constexpr uint32_t load_step = 0x21BF8;      // u8
inline constexpr uint32_t hold_entry = 0x24ED0;     // BSS, one sequence entry
inline constexpr uint32_t task_slot = 0x24EE0;      // BSS u32
inline constexpr uint32_t action = 0x30;            // u8 of the state task
inline constexpr uint32_t colour = 0x34;            // u8 R, G, B of the state task
}  // namespace state

// combatant_record fields (game_state +0x44C for the current combatant, +0x7E8 for the other side).
namespace record {
inline constexpr uint32_t current = 0x44C, other = 0x7E8;
inline constexpr uint32_t rate = 0x10;             // f32
inline constexpr uint32_t status = 0x30, saved_status = 0x34, status_2 = 0x38, saved_status_2 = 0x3C;
inline constexpr uint32_t action = 0x2D9;          // u8
inline constexpr uint32_t return_handler = 0x324;  // u32
inline constexpr uint32_t bounds_notified = 0x392; // u8: the frame marker of the running state
// The fight fields of the combat companion module (section 156).
inline constexpr uint32_t size = 0x39C;
inline constexpr uint32_t health = 0x02;               // s16, 0 or less: down
inline constexpr uint32_t status_byte_0 = 0x30;        // u8: status bits 24-31 (busy, down, reaction, in-action)
inline constexpr uint32_t status_byte_1 = 0x31;        // u8: bits 16-23 (action bit 23, mirror 21-22, stance 19-20, class 16-18)
inline constexpr uint32_t status_byte_3 = 0x33;        // u8: bits 0-7 (flash bits 5 and 6, posture phase 3-4)
inline constexpr uint32_t action_entry = 0x2D4;        // u32: 0x801842A0 + 28 x action
inline constexpr uint32_t state_class = 0x2D8;         // u8
inline constexpr uint32_t actor_flag = 0x2DA;          // u8
inline constexpr uint32_t target_flag = 0x2DB;         // u8
inline constexpr uint32_t contact_state = 0x2E8;       // u8: 2 or more, a contact took place
inline constexpr uint32_t readiness = 0x2F1;           // u8
inline constexpr uint32_t hit_level = 0x2F8;           // u8: 0 none, 1..6 the pending hit
inline constexpr uint32_t impact_marker = 0x2FA;       // u8: 1 a marker landed, 2 a wall impact
inline constexpr uint32_t hit_direction = 0x320;       // u8: quadrant 0..3
inline constexpr uint32_t contact_handled = 0x32C;     // u8: a contact (connection) of the strike or throw handled
inline constexpr uint32_t strike_count = 0x32D;        // u8: landings of the current action
inline constexpr uint32_t flash_counter_a = 0x32E;     // u16, runs with flash bit 6
inline constexpr uint32_t flash_counter_b = 0x330;     // u16, runs with flash bit 5
inline constexpr uint32_t push_frames = 0x365;         // u8
inline constexpr uint32_t push_vector = 0x368;         // f32 x 3
inline constexpr uint32_t mode_byte = 0x390;           // u8: posture mode 1, 2, 4, 5
inline constexpr uint32_t end_flag = 0x394;            // u8
// The fields of the grabs, holds and strikes.
inline constexpr uint32_t gauge = 0x06;                // s16: 0..500
inline constexpr uint32_t strength = 0x08;             // s16: compared with +0x302
inline constexpr uint32_t strike_factor_low = 0x18;    // f32: actions below 14, limb slots 0-1
inline constexpr uint32_t strike_factor_high = 0x1C;   // f32: actions from 14, limb slots 2 and up
inline constexpr uint32_t status_byte_2 = 0x32;        // u8: bits 8-15 (action stage 13-15, role 12, guard 10-11, guard motion 8-9)
inline constexpr uint32_t hold_word = 0x38;            // u32: role, behind flag, grab phase, tied, step direction
inline constexpr uint32_t hold_counter = 0x44;         // u16: +10 at a catch, a side switch
inline constexpr uint32_t slot_marks = 0x2BC;          // 4 x u16, bit 15 each
inline constexpr uint32_t reach_band = 0x2DC;          // u8: 0 close, 1 middle, 2 far
inline constexpr uint32_t hold_path = 0x2DD;           // u8
inline constexpr uint32_t window_open = 0x2DE;         // u8
inline constexpr uint32_t motion_rate = 0x2EC;         // f32
inline constexpr uint32_t strike_progress = 0x2F4;     // f32: 0.0..1.0
inline constexpr uint32_t mirror_seed = 0x2F9;         // u8
inline constexpr uint32_t gauge_copy = 0x300;          // u16
inline constexpr uint32_t strength_input = 0x302;      // u16
inline constexpr uint32_t reach_factor = 0x308;        // f32
inline constexpr uint32_t limb_position = 0x314;       // f32 x 3
inline constexpr uint32_t gesture_state = 0x328;       // u8: 3 a completed gesture
inline constexpr uint32_t gesture_angle = 0x32A;       // s16
inline constexpr uint32_t chain_count = 0x375;         // u8
inline constexpr uint32_t chain_length = 0x376;        // u8
inline constexpr uint32_t reach_speed = 0x384;         // u8: hundredths, 0 = 1.0
inline constexpr uint32_t approach_flag = 0x391;       // u8
inline constexpr uint32_t hold_request = 0x393;        // u8
// The fight records' fields of the growth, learning, effect, camera-shot and tint code.
inline constexpr uint32_t health_max = 0x00;           // s16
inline constexpr uint32_t gauge_max = 0x04;            // s16
inline constexpr uint32_t energy_max = 0x08;           // s16
inline constexpr uint32_t energy = 0x0A;               // s16
inline constexpr uint32_t health_loss_pending = 0x40;  // s16, negative = a restore
inline constexpr uint32_t energy_loss_pending = 0x42;  // s16, negative = a restore
inline constexpr uint32_t shown_gauge = 0x44;          // s16
inline constexpr uint32_t energy_level = 0x4A;         // s16, capped at energy_max
inline constexpr uint32_t strike_power = 0x4E;         // u16
inline constexpr uint32_t growth_points = 0x76;        // u16 x 6
inline constexpr uint32_t stat_levels = 0x8E;          // u16 x 6, counted from 1
inline constexpr uint32_t last_damage = 0x9A;          // s16
inline constexpr uint32_t status_a_timer = 0x9E;       // s16, 0 = none
inline constexpr uint32_t status_b_timer = 0xA0;       // s16, 0 = none
inline constexpr uint32_t element_rates = 0xA2;        // u8 x 4, percent
inline constexpr uint32_t effect_flags = 0xA6;         // u8
inline constexpr uint32_t action_slots = 0xA8;         // 6 bytes per action 0..77
inline constexpr uint32_t action_slot_size = 6, slot_ownership = 0, slot_uses = 2;  // u8 (1 owned, 2 learned), s16
inline constexpr uint32_t part_halfwords = 0x2B8;      // s16 x 6, negative = broken
inline constexpr uint32_t counter_byte_2d1 = 0x2D1;    // u8
inline constexpr uint32_t decision_refused = 0x2DD;    // u8
inline constexpr uint32_t category_count = 0x2DF;      // u8, entries of category_list
inline constexpr uint32_t category_list = 0x2E0;       // u8 x 8
inline constexpr uint32_t effect_scale = 0x2F4;        // f32
inline constexpr uint32_t pattern_byte = 0x2FC;        // u8
inline constexpr uint32_t facing_arc = 0x310;          // s16
inline constexpr uint32_t percent_312 = 0x312;         // s16
inline constexpr uint32_t gesture_result = 0x329;      // u8 (gesture_state and gesture_angle above)
inline constexpr uint32_t stance_byte = 0x332;         // u8
inline constexpr uint32_t move_kind_step = 0x333;      // u8
inline constexpr uint32_t action_list = 0x334;         // u32
inline constexpr uint32_t item_counts = 0x337;         // u8 per item 1..45 (at +0x337 + n), bit 7 a mark
inline constexpr uint32_t hold_scaling = 0x374;        // s8
inline constexpr uint32_t level_count = 0x375;         // u8, 0..4
inline constexpr uint32_t hold_compare = 0x376;        // u8
inline constexpr uint32_t level_list = 0x378;          // u8[]
inline constexpr uint32_t learned_0_13 = 0x385, learned_14_33 = 0x388, learned_34_up = 0x38B;  // u8 each
inline constexpr uint32_t random_list_length = 0x38F;  // u8
inline constexpr uint32_t special_mode = 0x390;        // u8, 0 none, 1..5
inline constexpr uint32_t mode_flag_391 = 0x391;       // u8
inline constexpr uint32_t facing_flag = 0x393;         // u8
inline constexpr uint32_t stun_timer = 0x396;          // u8
// The fields of the hit reception and reactions.
inline constexpr uint32_t hit_height = 0x321;          // u8: 0..2 the height class, 4 the special reaction
}  // namespace record

// The status word +0x30 by bits (bit 31 the top bit of byte +0x30).
namespace status_bits {
inline constexpr uint32_t class_shift = 16, class_mask = 0x7;    // bits 16-18
inline constexpr uint32_t stance_shift = 19, stance_mask = 0x3;  // bits 19-20
inline constexpr uint32_t mirror_shift = 21, mirror_mask = 0x3;  // bits 21-22
inline constexpr uint32_t down_shift = 29, down_mask = 0x3;      // bits 29-30
inline constexpr uint32_t posture_shift = 3, posture_mask = 0x3; // bits 3-4
}  // namespace status_bits

// combatant_model_values: four stance triples.
namespace model_values {
inline constexpr uint32_t offset = 0x21A54;
inline constexpr uint32_t stride = 12, count = 4;
inline constexpr uint32_t plain = 0, stance = 1, request_0x200 = 2, blocked = 3;
}  // namespace model_values

}  // namespace velquora::section14::combatant
