// The first states of the player's damage reaction: the start (sound level,
// guard test, direction class, reaction animation), the hit (reaction id,
// damage child, push velocity, hit points), and the guarded hit with its
// recovery or its fatal end.
#include "damage_reaction.h"
#include "velquora/section_014.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;
using namespace velquora::section153::reaction;

namespace {

namespace s14 = velquora::section_14;

constexpr uint32_t ratio_k1 = 0x803897B8, ratio_k2 = 0x80389808;  // doubles
constexpr uint32_t reaction_records = 0x803889C0;  // 8 x 3 words by class
constexpr uint32_t guard_records[2] = {0x80388A20, 0x80388A2C}, recovery_records[2] = {0x80388A38, 0x80388A44};
constexpr uint32_t damage_child = 0x802176F0;      // section-17 descriptor
constexpr uint32_t overlay14_entry = 0x801BF1A0, overlay14_request = 0x801E4010;
constexpr uint32_t hit_state = 0x80379F04, guard_state = 0x8037B240, recover_state = 0x8037B4E4, fatal_state = 0x8037B5FC;
constexpr uint32_t flight_state = 0x8037A320;
constexpr uint32_t guard_pose = 0x01680017, guard_turn = 0x01680015, guard_reached = 0x01680037, guard_broken = 0x01680038;
constexpr uint32_t reaction_ids[8] = {0x1900045, 0x1900046, 0x1900048, 0x1900047, 0x1900049, 0x190004A, 0x190004C, 0x190004B};
constexpr uint16_t side_bit = 0x10;

void create_damage_child(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    uint32_t child = 0;
    {
        GuestFrame frame(ctx, 0x18);
        child = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, damage_child));
    }
    if (missing(child)) return;
    store_u16(rdram, child + 0x94, static_cast<uint16_t>(damage(rdram)));
    store_u8(rdram, child + 0x96, 0);
    store_u8(rdram, child + 0x97, 0);
}

// The direction class of a hit: the gap between the player's yaw and the
// push's direction turned by a half turn, +4 for a push shorter than 1.0.
uint8_t damage_direction_class(uint16_t gap, double push_length_squared) {
    const uint16_t g = gap & 0x1FFF;
    uint8_t c = g < 1024 ? 0 : g < 3072 ? 3 : g < 5120 ? 1 : g < 7168 ? 2 : 0;
    if (push_length_squared < 1.0) c = static_cast<uint8_t>(c + 4);
    return c;
}

}  // namespace

// damage_reaction_start_handler(task, objects): the hit's sound, then the guard or the unguarded reaction
ZEPHR_FUNC void func_80379970_7EBED0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    store_u8(rdram, module_address(saved_byte_230), load_u8(rdram, gs::address + 0x230));
    store_u8(rdram, gs::address + 0x230, 1);
    const int16_t d = damage(rdram);
    const uint32_t level = d >= static_cast<int32_t>(current_hp(rdram)) ? 5
                           : static_cast<double>(d) > module_f64(rdram, ratio_k1) * static_cast<double>(max_hp(rdram)) ? 4
                                                                                                                          : 3;
    call2(rdram, ctx, s14::play_task_sound_by_scene, task, level);
    const uint32_t id = load_u32(rdram, model + 0x1C);
    const uint16_t flags = load_u16(rdram, model + 0x22);
    if (id == guard_pose || id == guard_turn) {
        const bool side = (flags & side_bit) != 0;
        const bool late = load_u16(rdram, model + 0x20) > 14;
        store_u8(rdram, module_address(guard_side_flag), id == guard_pose ? side : (side ? !late : late));
        call2(rdram, ctx, s6::clear_model_flag_0001, objects, model + 0x22);
        call2(rdram, ctx, s6::reset_model_part_values, objects, model);
        return set_state(rdram, ctx, task, module_address(guard_state));
    }
    call2(rdram, ctx, s6::clear_model_flag_0001, objects, model + 0x22);
    store_u16(rdram, gs::address + 0xEF0, static_cast<uint16_t>(load_u16(rdram, gs::address + 0xEF0) & ~0x0100u));
    // The field support overlay's request routine, only while section 14 is
    // the module in that slot: another module's entry is never called.
    if (load_u8(rdram, overlay14_request) != 0) {
        if (zephr_func_t* request = velquora::function_of_loaded_section(14, overlay14_entry)) {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, request, 13u);
        }
    }
    store_u32(rdram, task + work_flags, (load_u32(rdram, task + work_flags) | 0x60) & ~0x80u);
    const Point push = load_point(rdram, module_address(motion_velocity));
    int32_t angle = 0;
    {
        GuestFrame frame(ctx, 0x18);
        angle = call_guest(rdram, ctx, s6::atan2_13bit, push.x, push.z);
    }
    const uint32_t p = player_object_record(rdram);
    const int32_t yaw = missing(p) ? 0 : load_s16(rdram, p + record::yaw);
    const uint8_t c = damage_direction_class(static_cast<uint16_t>(yaw - (angle + 4096)),
                                             static_cast<double>(push.x * push.x + push.z * push.z));
    store_u8(rdram, module_address(hit_direction_class), c);
    store_u32(rdram, task + 0x54, 31);
    call2(rdram, ctx, s14::update_task_part_points, task, 0);
    if (c < 4) rumble(rdram, ctx, 7, 8);
    else rumble(rdram, ctx, 3, 5);
    call2(rdram, ctx, s6::reset_model_part_values, objects, model);
    blend_record(rdram, ctx, objects, model, module_address(reaction_records) + 12u * c, 2);
    set_state(rdram, ctx, task, module_address(hit_state));
}

// damage_reaction_hit_handler(task, objects): the reaction id, the damage child, the push and the hit points
ZEPHR_FUNC void func_80379F04_7EC464(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const uint8_t c = direction_class(rdram);
    blend_record(rdram, ctx, objects, model, module_address(reaction_records) + 12u * c, 2);
    if (load_u32(rdram, model + 0x1C) != reaction_ids[c]) store_u32(rdram, model + 0x1C, reaction_ids[c]);
    store_u16(rdram, model + 0x20, 0);
    store_u16(rdram, model + 0x22, 0);
    create_damage_child(rdram, ctx, task);
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) & ~0x80u);
    copy_guest_bytes(rdram, task + 0x40, module_address(motion_velocity), 12);
    const int16_t d = damage(rdram);
    set_hp(rdram, d < static_cast<int32_t>(current_hp(rdram)) ? current_hp(rdram) - d : 0);
    store_f32(rdram, model + 0x24, 1.0f);
    all_parts(rdram, ctx, objects, model);
    set_state(rdram, ctx, task, module_address(flight_state));
}

// damage_reaction_guard_handler(task, objects): the guard blend until the guard pose, then the damage
ZEPHR_FUNC void func_8037B240_7ED7A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const int16_t d = damage(rdram);
    const bool light = static_cast<double>(d) <= module_f64(rdram, ratio_k2) * static_cast<double>(max_hp(rdram));
    if (light) rumble(rdram, ctx, 3, 5);
    else rumble(rdram, ctx, 7, 6);
    const uint8_t side = load_u8(rdram, module_address(guard_side_flag)) != 0 ? 1 : 0;
    blend_record(rdram, ctx, objects, model, module_address(guard_records[side]), light ? 5 : 15);
    if (load_u32(rdram, model + 0x1C) != guard_reached) return;
    create_damage_child(rdram, ctx, task);
    if (static_cast<int32_t>(current_hp(rdram)) <= d) {
        store_u32(rdram, model + 0x1C, guard_broken);
        store_u16(rdram, model + 0x22, static_cast<uint16_t>(load_u16(rdram, model + 0x22) & side_bit));
        store_u16(rdram, model + 0x20, 0);
        store_f32(rdram, model + 0x24, 8.0f);
        all_parts(rdram, ctx, objects, model);
        set_hp(rdram, 0);
        return set_state(rdram, ctx, task, module_address(fatal_state));
    }
    set_hp(rdram, current_hp(rdram) - d);
    set_state(rdram, ctx, task, module_address(recover_state));
}

// damage_reaction_guard_recover_handler(task, objects): back to the guard pose, then character control
ZEPHR_FUNC void func_8037B4E4_7EDA44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const uint32_t side = (load_u16(rdram, model + 0x22) & side_bit) != 0 ? 1 : 0;
    blend_record(rdram, ctx, objects, model, module_address(recovery_records[side]), 15);
    if (load_u32(rdram, model + 0x1C) != guard_pose) return;
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | 0xE0);
    store_u16(rdram, control_counter, 90);
    store_u16(rdram, gs::address + 0xEF0,
              static_cast<uint16_t>((load_u16(rdram, gs::address + 0xEF0) | 0x2000) & ~0x1000u));
    set_state(rdram, ctx, task, character_control_handler);
}

// damage_reaction_guard_fatal_handler(task, objects): once the broken guard has played out, the end countdown
ZEPHR_FUNC void func_8037B5FC_7EDB5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    if (step_model(rdram, ctx, objects, model) != 0) start_end_countdown(rdram, ctx, task);
}
