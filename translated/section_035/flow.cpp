// The scene's currents: collidable flow surfaces whose scroll byte and push
// follow the speed of their spawn record, reversed by game flag 191; the push
// query that character control asks of a surface below the player; the
// ambient task that resets the nearest surface's distance every frame and
// changes sound on game_state byte +0x3A0; and the switch that walks the
// player to it, toggles flag 191 and swaps its model.
#include "scene35_access.h"

using namespace velquora::scene35;

namespace {

constexpr uint32_t flow_flag = 191;
constexpr uint32_t flow_bank = 0x3A0;
constexpr uint32_t nearest_sound_distance = 0x8024F500;  // float, module BSS
constexpr uint32_t flow_sound = 371, alternate_sound = 1627;
constexpr uint32_t setup_record = 0x40000000;
constexpr uint32_t spawn_record = 0x38;

namespace surface {
constexpr uint32_t update = 0x802470A0;
constexpr uint32_t display = 0x80249BC0;
constexpr uint32_t scroll = 0x90;  // float
}  // namespace surface
namespace ambient {
constexpr uint32_t normal = 0x80246A84, alternate = 0x80246ADC;
constexpr uint32_t child_descriptor = 0x80249B94;
}  // namespace ambient
namespace flow_switch {
constexpr uint32_t wait = 0x80246C90, approach = 0x80246CF8, press = 0x80246D90, toggle = 0x80246E00,
                   rearm = 0x80246ED4;
constexpr float x = 18.0f, z = -18.0f;
}  // namespace flow_switch

// The spawn record's position in tenths, as units.
Vec3 spawn_position(const uint8_t* rdram, uint32_t spawn) {
    return {single(load_s16(rdram, spawn + 6) / 10.0), single(load_s16(rdram, spawn + 8) / 10.0),
            single(load_s16(rdram, spawn + 0xA) / 10.0)};
}
// The flow speed: the upper halfword of spawn word +0x10 in tenths, positive while flag 191 is set.
// The halfword is read as signed, so a record may also give a reversed current.
float flow_speed(uint8_t* rdram, zephr_context* ctx, uint32_t spawn) {
    const float s = single(load_s16(rdram, spawn + 0x10) / 10.0);
    return flag_test(rdram, ctx, flow_flag) ? s : -s;
}
void set_nearest(uint8_t* rdram, float value) { store_f32(rdram, own(nearest_sound_distance), value); }
void start_action(uint8_t* rdram, zephr_context* ctx, uint32_t id, uint32_t block) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::start_overlay14_action_address), id, block);
}
uint32_t switch_entry(bool flow_set) { return flow_set ? 10 : 9; }

}  // namespace

// scene35_flow_surface_setup(task, objects): the surface object, collidable at its spawn place
ZEPHR_FUNC void func_80246F28_62D628(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    build_keyed_scenery(rdram, ctx, t, 0x80000900);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, t, uint32_t{0});
    }
    set_bank_entry(rdram, ctx, t, 0, flow_bank, 5);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_indexed_object_model_address, t, flow_bank, uint32_t{7}, uint32_t{0}, uint32_t{0});
    }
    if (const uint32_t r = small_record(rdram, object(rdram, object_array, 0)); !missing(r)) {
        or_word(rdram, r + kind::flags, 0x4000);
        store_u32(rdram, r + kind::display, own(surface::display) | setup_record);
        store_u32(rdram, r + kind::colour_2, 0x0000FFFF);
    }
    store_u32(rdram, t + task::work_flags, task::collidable);
    store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, flow_bank, 6));
    if (const uint32_t r = small_record(rdram, load_u32(rdram, t + task::first_object)); !missing(r)) {
        put_vec3(rdram, t + work::collision_position, vec3_at(rdram, r + kind::x));
        store_u16(rdram, t + work::collision_angles, 0);
        store_u16(rdram, t + work::collision_angles + 2, load_u16(rdram, r + kind::tilt + 2));
        store_u16(rdram, t + work::collision_angles + 4, 0);
    }
    pausable(rdram, ctx, t);
    set_handler(rdram, ctx, t, surface::update);
}

// scene35_flow_surface_update(task, objects): the nearest surface sets the level of sound 371; the scroll byte
ZEPHR_FUNC void func_802470A0_62D7A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t spawn = load_u32(rdram, t + spawn_record);
    if (missing(spawn)) return;  // no spawn record: the game would read through 0
    const Vec3 p = spawn_position(rdram, spawn);
    const uint32_t camera = camera_record(rdram);
    if (!missing(camera)) {
        const Vec3 eye = vec3_at(rdram, camera + camera_kind::eye);
        float d;
        {
            GuestFrame frame(ctx, 0x20);
            d = call_guest_f32(rdram, ctx, s11::distance_3d, p.x, p.y, p.z, eye.x, eye.y, eye.z);
        }
        if (f32_at(rdram, nearest_sound_distance) > d) {
            set_nearest(rdram, d);
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, LOOKUP_FUNC(s17::set_sound_level_by_distance_address), p.x, p.y, p.z, 500.0f,
                       flow_sound);
        }
    }
    const float v = flow_speed(rdram, ctx, spawn);
    const float scroll = single(static_cast<double>(load_f32(rdram, t + surface::scroll)) +
                                static_cast<double>(v) * f64_at(rdram, 0x8024F138));
    store_f32(rdram, t + surface::scroll, scroll);
    if (const uint32_t r = small_record(rdram, object(rdram, objects, 0)); !missing(r))
        store_u8(rdram, r + kind::colour_2 + 1, static_cast<uint8_t>(zephr::trunc_to_s32(scroll)));
}

// scene35_flow_surface_push(task, push record): position, yaw and signed speed of the task's spawn record; 1
ZEPHR_FUNC void func_80247294_62D994(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), out = arg_u32(ctx, 1);
    const uint32_t spawn = load_u32(rdram, t + spawn_record);
    if (!missing(spawn)) {
        put_vec3(rdram, out, spawn_position(rdram, spawn));
        store_u16(rdram, out + 0x0C, load_u16(rdram, spawn + 0x0C));
        store_f32(rdram, out + 0x10, flow_speed(rdram, ctx, spawn));
    }
    return_s32(ctx, 1);
}

// scene35_flow_sound_setup(task, objects): the first reset value and the module's child task
ZEPHR_FUNC void func_80246A30_62D130(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    set_nearest(rdram, f32_at(rdram, 0x8024F128));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_task, t, own(ambient::child_descriptor));
    }
    pausable(rdram, ctx, t);
    set_handler(rdram, ctx, t, ambient::normal);
}

// scene35_flow_sound_normal(task, objects): on byte +0x3A0 becoming 1, sound 1627 and the alternate state
ZEPHR_FUNC void func_80246A84_62D184(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    set_nearest(rdram, f32_at(rdram, 0x8024F12C));
    if (fight_mode(rdram, ctx) != 1) return;
    sound(rdram, ctx, alternate_sound);
    set_handler(rdram, ctx, t, ambient::alternate);
}

// scene35_flow_sound_alternate(task, objects): on byte +0x3A0 leaving 1, sound 371 and the normal state
ZEPHR_FUNC void func_80246ADC_62D1DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    set_nearest(rdram, f32_at(rdram, 0x8024F130));
    if (fight_mode(rdram, ctx) == 1) return;
    sound(rdram, ctx, flow_sound);
    set_handler(rdram, ctx, t, ambient::normal);
}

// scene35_flow_switch_setup(task, objects): the switch in the model of the current flow direction
ZEPHR_FUNC void func_80246B34_62D234(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    build_keyed_scenery(rdram, ctx, t, 0x80000600);
    set_bank_entry(rdram, ctx, t, 0, flow_bank, switch_entry(flag_test(rdram, ctx, flow_flag)));
    if (const uint32_t r = small_record(rdram, object(rdram, object_array, 0)); !missing(r)) {
        or_word(rdram, r + kind::flags, 0x400);
        store_u32(rdram, r + kind::display, 0x8017AF90 | setup_record);
        put_vec3(rdram, r + kind::x, {0.0f, 0.0f, 0.0f});
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, r + kind::colour_2 + i, load_u8(rdram, game_state + 0xF32 + i));
    }
    set_handler(rdram, ctx, t, flow_switch::wait);
}

// scene35_flow_switch_wait(task, objects): the player within 10.0 is taken over (request mode 2, state 1)
ZEPHR_FUNC void func_80246C90_62D390(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_within(rdram, ctx, flow_switch::x, flow_switch::z, 10.0f)) return;
    section17_call(rdram, ctx, s17::clear_overlay17_flag_36644_address);
    section14_call(rdram, ctx, s14::set_game_state_half_190_address, 2);
    section14_call(rdram, ctx, s14::set_game_state_half_18e_address, 1);
    set_handler(rdram, ctx, t, flow_switch::approach);
}

// scene35_flow_switch_approach(task, objects): once the support layer is ready, the walk to the switch
ZEPHR_FUNC void func_80246CF8_62D3F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (section14_call(rdram, ctx, s14::overlay14_action_ready_address) != 1) return;
    {
        GuestFrame frame(ctx, 0x38);
        const uint32_t b = static_cast<uint32_t>(frame.at(0x18));
        store_f32(rdram, b + 0x00, flow_switch::x);
        store_f32(rdram, b + 0x04, flow_switch::z);
        store_f32(rdram, b + 0x08, 0.0f);
        store_u16(rdram, b + 0x0C, 0x1100);
        store_u32(rdram, b + 0x10, 0x0168003E);
        store_f32(rdram, b + 0x14, 1.5f);
        store_u16(rdram, b + 0x18, 0);
        store_u16(rdram, b + 0x1A, 120);
        store_u16(rdram, b + 0x1C, 0x1C00);
        start_action(rdram, ctx, 6, b);
    }
    set_handler(rdram, ctx, t, flow_switch::press);
}

// scene35_flow_switch_press(task, objects): once no action runs, the press
ZEPHR_FUNC void func_80246D90_62D490(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (section14_call(rdram, ctx, s14::get_overlay14_action_id_address) != 0) return;
    {
        GuestFrame frame(ctx, 0x38);
        const uint32_t b = static_cast<uint32_t>(frame.at(0x18));
        store_u16(rdram, b + 0x00, 0x1000);
        store_u32(rdram, b + 0x04, 0x0168002D);
        store_f32(rdram, b + 0x08, 3.0f);
        store_u16(rdram, b + 0x0C, 15);
        start_action(rdram, ctx, 5, b);
    }
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, flow_switch::toggle);
}

// scene35_flow_switch_toggle(task, objects): after the press, flag 191 toggled with the model; 15 frames later
// the player is handed back
ZEPHR_FUNC void func_80246E00_62D500(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (section14_call(rdram, ctx, s14::get_overlay14_action_id_address) != 0) return;
    const uint32_t c = count_frame(rdram, t);
    if (c == 0) {
        sound(rdram, ctx, 334);
        const bool was_set = flag_test(rdram, ctx, flow_flag);
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, was_set ? s11::game_flag_clear : s11::game_flag_set, flow_flag);
        }
        set_bank_entry(rdram, ctx, t, 0, flow_bank, switch_entry(!was_set));
    }
    if (c < 15) return;
    section17_call(rdram, ctx, s17::set_overlay17_flag_36644_address);
    start_action(rdram, ctx, 1, 0);
    set_handler(rdram, ctx, t, flow_switch::rearm);
}

// scene35_flow_switch_rearm(task, objects): armed again once the player is more than 15.0 away
ZEPHR_FUNC void func_80246ED4_62D5D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (player_within(rdram, ctx, flow_switch::x, flow_switch::z, 15.0f)) return;
    set_handler(rdram, ctx, t, flow_switch::wait);
}
