// The module's entry and its switch-driven prop: the set-up waits for the
// task's bank, places the prop from its spawn record and takes its collision
// data; variant 0 waits for game flag 80 and gets a camera shot, the other
// variants wait for flag 79 and move to their end point, publishing their
// velocity for the scene to read.
#include "scene29_access.h"

using namespace velquora::scene29;

namespace {

constexpr uint32_t prop_wait_flag = 0x80240A68;
constexpr uint32_t prop_move = 0x80240B24;
constexpr uint32_t prop_moved_idle = 0x80240BD8;
constexpr uint32_t prop_camera_shot = 0x80240BE4;
constexpr uint32_t prop_shot_idle = 0x80240CD4;
constexpr uint32_t render_setup_type = 19;

void publish_velocity(uint8_t* rdram, float x, float y, float z) {
    store_f32(rdram, game_state + gs::prop_velocity, x);
    store_f32(rdram, game_state + gs::prop_velocity + 4, y);
    store_f32(rdram, game_state + gs::prop_velocity + 8, z);
}

}  // namespace

// scene29_prop_init(task, objects): once the bank is loaded, the prop, its look and its collision data
ZEPHR_FUNC void func_802408F0_603420(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_task_pausable, t);
    }
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_object_wrapper, t, scenery_descriptor);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, t, uint32_t{0});
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, t, uint32_t{0}, (spawn_word(rdram, t) >> 16) & 0xFF);
    }
    const uint32_t prop = first_object(rdram, t);
    const uint32_t record = small_record(rdram, prop);
    if (!missing(record)) {  // no object was free: the game would write through 0
        store_u32(rdram, record + kind::flags, render_setup_type);
        uint32_t setup = 0;
        {
            GuestFrame frame(ctx, 0x18);
            setup = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, prop));
        }
        store_u32(rdram, record + kind::display, setup);
        for (uint32_t i = 0; i < 4; ++i)
            store_u8(rdram, record + kind::colour_2 + i, load_u8(rdram, game_state + gs::scenery_colour + i));
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + kind::scale_x + 4 * i, 1.0f);
    }
    const uint32_t bank = load_u32(rdram, bank_table + 4 * load_u16(rdram, t + task::type));
    if (!missing(bank)) {
        const uint32_t entry = (spawn_word(rdram, t) >> 8) & 0xFF;
        const uint16_t resource = load_u16(rdram, load_u32(rdram, bank));
        const uint32_t word = load_u32(rdram, load_u32(rdram, bank + 4) + 4 * entry);
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, t + task::collision_data, static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address_at, resource, word)));
    }
    store_u32(rdram, t + task::work_flags, 0xC00);
    set_handler(rdram, ctx, t, prop_wait_flag);
}

// scene29_prop_wait_flag(task, objects): no published velocity; flag 80 (variant 0) or 79 (the others) starts it
ZEPHR_FUNC void func_80240A68_603598(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    publish_velocity(rdram, 0.0f, 0.0f, 0.0f);
    if (spawn_word(rdram, t) < 0x1000000) {
        if (!flag_test(rdram, ctx, 80)) return;
        set_handler(rdram, ctx, t, prop_camera_shot);
        store_u32(rdram, t + task::work_flags, 0xC60);
        store_u8(rdram, t + work::byte_3e, 0);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::request_state_18e, uint32_t{0});
        return;
    }
    if (!flag_test(rdram, ctx, 79)) return;
    sound_alt(rdram, ctx, 324);
    set_handler(rdram, ctx, t, prop_move);
    store_u32(rdram, t + task::work_flags, 0xC20);
}

// scene29_prop_move(task, objects): steps toward (-400, -141, -290); on arrival out of sight
ZEPHR_FUNC void func_80240B24_603654(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    int32_t moving = 0;
    {
        GuestFrame frame(ctx, 0x18);
        moving = call_guest(rdram, ctx, s11::move_task_toward_point, t, std::bit_cast<uint32_t>(-400.0f),
                            std::bit_cast<uint32_t>(-141.0f), std::bit_cast<uint32_t>(-290.0f), 0.5f);
    }
    if (moving != 0) {
        publish_velocity(rdram, load_f32(rdram, t + task::velocity_x), load_f32(rdram, t + task::velocity_y),
                         load_f32(rdram, t + task::velocity_z));
        return;
    }
    sound_alt(rdram, ctx, 1711);
    publish_velocity(rdram, 0.0f, 0.0f, 0.0f);
    const uint32_t record = small_record(rdram, first_object(rdram, t));
    if (!missing(record)) store_f32(rdram, record + kind::y, -4000.0f);
    set_handler(rdram, ctx, t, prop_moved_idle);
}

// scene29_prop_moved_idle(task, objects): nothing, for ever
ZEPHR_FUNC void func_80240BD8_603708(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene29_prop_camera_shot(task, objects): the shot on the prop; once the camera is there, state 2 and sound 325
ZEPHR_FUNC void func_80240BE4_603714(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const int32_t r = request_camera(rdram, ctx, section, t,
                                     {0x8024A240, 135, 0, 2, 4.0f, {f32_at(rdram, 0x8024A27C), -54.0f, -250.0f}, 4.0f,
                                      {-380.0f, -90.0f, f32_at(rdram, 0x8024A280)}});
    if (r != 0) return;
    store_u8(rdram, t + work::byte_3e, 10);
    store_u16(rdram, game_state + gs::request_start, 2);
    sound_alt(rdram, ctx, 325);
    set_handler(rdram, ctx, t, prop_shot_idle);
}

// scene29_prop_shot_idle(task, objects): nothing, for ever
ZEPHR_FUNC void func_80240CD4_603804(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
