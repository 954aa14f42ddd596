// The counter strike against a grapple or an engage action: the variant by
// the grappler's state and the angle, the strike at the variant's hit frame,
// the struck combatant's delayed hit reaction, and the counterer's landing.
#include <bit>

#include "combat_moves.h"
#include "engage.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

// An entry holds the landing stance in the top two bits of byte 0, the striking part in byte 1,
// the hit frame as u16 at 2, the final turn as s16 at 4 and the address of the motion sequence at
// 8.
constexpr uint32_t counter_strike_table = 0x803872D0, counter_entry_size = 12;
// The chosen entry's address and the delay count are single module variables, not record fields,
// so they carry one counter at a time from its start through its handlers.
constexpr uint32_t grapple_counter_entry = 0x8038CC64, counter_delay_count = 0x80387AE0;
constexpr uint32_t counter_angle_limit = 0x8038B100, counter_strength_factor = 0x8038B108;
constexpr uint32_t limb_position = 0x314, hit_height = 0x321;
constexpr uint32_t mirror_flip_motion = 0x01900110;


uint32_t counter_variant(const uint8_t* rdram, uint32_t task) {
    const uint8_t s = load_u8(rdram, opponent_record_of(rdram, task) + rec::state_class);
    switch (s) {
    case 5: return 2;
    case 6: return 1;
    case 7: return 3;
    case 8: {
        // The stored facing applies to the first side; the other side faces half a turn away, 4096
        // of 8192 units.
        const int32_t facing = load_s16(rdram, g::game_state + side_facing) + (is_first_side(rdram, task) ? 0 : 4096);
        const int32_t a = (facing & 0x1FFF) - root_yaw(rdram, task);
        // Folds the difference to 0..4096, whichever way round it is. Facing 0 and yaw 1000 give a
        // = -1000, whose bit 0x1000 is set, so d = 8192 - 7192 = 1000.
        const int32_t d = (a & 0x1000) == 0 ? (a & 0xFFF) : 8192 - (a & 0x1FFF);
        // 2048 is a quarter turn: stance 1 splits front from rear there, the other stances at the
        // limit from module data.
        if (stance_bits(rdram, record_of(rdram, task)) == 1) return d <= 2048 ? 2 : 0;
        return static_cast<double>(d) > load_f64(rdram, module_data(counter_angle_limit)) ? 3 : 1;
    }
    default: return 0;  // 4, and states below 4 or above 8
    }
}

// A call with a point by value after two words: a2, a3 and the stack word +0x10.
int32_t call_with_point(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t a0, uint32_t a1, uint32_t p) {
    GuestFrame frame(ctx, 0x20);
    // The third coordinate is the fifth argument word, so it goes to the stack. All three are
    // copied as raw words, without float conversion.
    frame.set_stack_argument(rdram, 0x10, load_u32(rdram, p + 8));
    set_arguments(rdram, ctx, a0, a1, load_u32(rdram, p), load_u32(rdram, p + 4));
    LOOKUP_FUNC(address)(rdram, ctx);
    return result_s32(ctx);
}

}  // namespace

// grapple_counter_variant(task): the counter variant 0..3.
ZEPHR_FUNC void func_8036B854_80F474(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, counter_variant(rdram, arg_u32(ctx, 0))); }

// start_grapple_counter(task, object array)
ZEPHR_FUNC void func_8036BA40_80F660(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    const uint32_t v = static_cast<uint32_t>(call_guest(rdram, ctx, s156::grapple_counter_variant, task));
    side_byte(rdram, ctx, task, 1);
    // The mask keeps the index inside the four entries.
    const uint32_t entry = module_data(counter_strike_table) + counter_entry_size * (v & 3);
    store_u32(rdram, module_data(grapple_counter_entry), entry);
    store_u16(rdram, model + model_sequence_state, 2);
    store_u32(rdram, model + model_sequence, load_u32(rdram, entry + 8));
    set_game_u8(rdram, side_selector, game_u8(rdram, side_selector) ^ 1);
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::bump_side_counter_address), g::game_state);
    store_u8(rdram, own + rec::hold_path, 1);
    store_u8(rdram, own + rec::state_class, 15);
    // Keeps the low five bits and sets the top three to 010, so 0xF3 becomes 0x53. The handler
    // clears these three bits again when the sequence ends.
    store_u8(rdram, own + rec::status_byte_2, static_cast<uint8_t>((load_u8(rdram, own + rec::status_byte_2) & 0x1F) | 0x40));
    const uint32_t strength = strength_action(rdram, own, counter_strength_factor);
    if (strength != 0) call_guest(rdram, ctx, s11::start_actor_task_action, task, objects, strength);
    install(rdram, ctx, task, s156::grapple_counter_handler_address);
}

// grapple_counter_handler(task, object array): the strike at the hit frame, the landing at the end.
ZEPHR_FUNC void func_8036BBBC_80F7DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    const uint32_t own = record_of(rdram, task), other = opponent_record_of(rdram, task), opponent = opponent_of(rdram, task);
    const uint32_t model = model_of(rdram, task);
    side_byte(rdram, ctx, task, 1);
    const uint32_t entry = load_u32(rdram, module_data(grapple_counter_entry));
    const uint32_t part = load_u8(rdram, entry + 1);
    // The strike needs all three: sequence state 0, the first motion of the entry's sequence, and
    // exactly the hit frame. Without the motion test, a later motion of the sequence could strike
    // again on reaching the same frame number.
    if (load_u16(rdram, model + model_sequence_state) == 0 &&
        load_u32(rdram, model + model_motion) == load_u32(rdram, load_u32(rdram, entry + 8)) &&
        load_u16(rdram, model + model_frame) == load_u16(rdram, entry + 2)) {
        const auto p = static_cast<uint32_t>(frame.at(0x20));
        call_guest(rdram, ctx, s11::get_part_world_position, p, objects, model, part);
        store_u8(rdram, other + rec::hit_direction,
                 static_cast<uint8_t>(call_with_point(rdram, ctx, s156::classify_point_side_address, task, objects, p)));
        store_u8(rdram, other + rec::impact_marker, 1);
        {
            GuestFrame effect(ctx, 0x20);
            effect.set_stack_argument(rdram, 0x10, 2);
            // The effect takes the limb position stored by an earlier call, since the record is
            // refreshed only further down. The side and height tests use the fresh point p.
            set_arguments(rdram, ctx, opponent, load_u32(rdram, own + limb_position), load_u32(rdram, own + limb_position + 4),
                          load_u32(rdram, own + limb_position + 8));
            LOOKUP_FUNC(s156::spawn_combatant_effect_address)(rdram, ctx);
        }
        play_mapped_sound(rdram, ctx, task, 948);
        rumble(rdram, ctx, task, 5, 7);
        rumble(rdram, ctx, opponent, 10, 6);
        // Level 0 is what makes counter_hit_delay_handler count frames; any other value lets the
        // reaction start at once.
        store_u8(rdram, other + rec::hit_level, 0);
        with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) {
            store_u8(rdram, other + hit_height,
                     static_cast<uint8_t>(call_with_point(rdram, ctx, s156::classify_point_height_on_body_address, opponent, array, p)));
        });
        store_u8(rdram, module_data(counter_delay_count), 0);
        install(rdram, ctx, opponent, s156::counter_hit_delay_handler_address);
    }
    // Runs in every frame, strike or not, and before the animation step, so the stored position
    // matches the pose before that step.
    call_guest(rdram, ctx, s11::get_part_world_position, own + limb_position, objects, model, part);
    // Zero means the sequence is still running. What follows happens once, at its end.
    if (call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_14::step_combatant_animation_sequence_address), task, objects, 0u) == 0) return;
    // Bit 0x10 passes from the counterer to the struck combatant, so only one of the two is left
    // with it.
    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0xEF);
    store_u8(rdram, other + rec::status_byte_2, load_u8(rdram, other + rec::status_byte_2) | 0x10);
    const uint32_t stance = load_u8(rdram, entry) >> 6;
    set_byte_bits(rdram, own + rec::status_byte_1, 3, 2, stance);
    store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0x1F);
    const int16_t turn = load_s16(rdram, entry + 4);
    // A nonzero stance leaves both the turn and the stance to the settle function, so the yaw must
    // not be changed here as well. The code below serves stance 0.
    if (stance_bits(rdram, own) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s156::settle_after_paired_action_address), task, objects,
                   static_cast<uint32_t>(static_cast<int32_t>(turn)), stance);
        return;
    }
    // The sign is taken from the mirror state the motion was played with, so this has to come
    // before the flip below.
    const int32_t t = mirrored(rdram, own) ? -turn : turn;
    const uint32_t kind = part_kind(rdram, objects, 0);
    // The mask wraps the yaw into 0..8191 in both directions: 8000 + 500 becomes 308, and 100 -
    // 200 becomes 8092.
    if (!missing(kind)) store_u16(rdram, kind + kind_yaw, static_cast<uint16_t>((load_u16(rdram, kind + kind_yaw) + t) & 0x1FFF));
    if (load_u32(rdram, model + model_motion) == mirror_flip_motion) set_mirror_bits(rdram, own, mirror_bits(rdram, own) ^ 1u);
    install(rdram, ctx, task, s156::end_combatant_strike_handler_address);
}

// counter_hit_delay_handler(task, object array): the struck combatant's hit reaction, at the latest on the 5th frame.
ZEPHR_FUNC void func_8036BF18_80FB38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const uint32_t own = record_of(rdram, task);
    if (load_u8(rdram, own + rec::hit_level) == 0) {
        // Starting from 0, the first four calls store 1 to 4 and return; the fifth stores 5 and
        // goes on to the reaction.
        const auto count = static_cast<uint8_t>(load_u8(rdram, module_data(counter_delay_count)) + 1);
        store_u8(rdram, module_data(counter_delay_count), count);
        if (count < 5) return;
    }
    store_u8(rdram, module_data(counter_delay_count), 0);
    store_u8(rdram, own + rec::hit_level, 3);
    call_guest(rdram, ctx, LOOKUP_FUNC(s156::start_combatant_hit_reaction_address), task, objects,
               uint32_t{load_u8(rdram, own + rec::hit_direction)}, uint32_t{load_u8(rdram, own + hit_height)});
}
