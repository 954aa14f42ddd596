// The red tint sequence: on flag 417 its three objects become the red
// fixture and the scene's tint (environment bytes +0xF23..+0xF25) fades to
// red; on flag 418 the tint flashes bright and fades back; after a 150-frame
// hold only object 0 stays, its model following flag 417. With flag 417
// already set at the start the task goes straight to that finished look.
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t object0_x = 0x80257094;
constexpr uint32_t object0_z = 0x80257098;
constexpr uint32_t object1_x = 0x8025709C;
constexpr uint32_t object1_z = 0x802570A0;
constexpr uint32_t object2_position = 0x802570A4;  // three floats
constexpr uint32_t object2_scale = 0x802570B0;
constexpr uint32_t fixture_display = 0x802510A0;
constexpr uint32_t tint = game_state + 0xF23;  // red, green, blue
constexpr uint32_t hold_counter = task::param;

void set_tint(uint8_t* rdram, uint8_t r, uint8_t g, uint8_t b) {
    store_u8(rdram, tint, r);
    store_u8(rdram, tint + 1, g);
    store_u8(rdram, tint + 2, b);
}
bool reads(const uint8_t* rdram, uint32_t rgb, uint8_t r, uint8_t g, uint8_t b) {
    return load_u8(rdram, rgb) == r && load_u8(rdram, rgb + 1) == g && load_u8(rdram, rgb + 2) == b;
}
// One fade step of an rgb triple: red rises by 1 to its cap, green and blue fall by 2 to 2.
void fade_step(uint8_t* rdram, uint32_t rgb, uint8_t cap) {
    rise_to(rdram, rgb, 1, cap);
    fall_to(rdram, rgb + 1, 2, 3, 2);
    fall_to(rdram, rgb + 2, 2, 3, 2);
}
// The first object of the task in game_state +0x1044 shown or hidden.
void other_task_visible(uint8_t* rdram, uint8_t visible) {
    const uint32_t other = load_u32(rdram, game_state + gs::tint_task);
    if (!missing(other)) set_visible(rdram, load_u32(rdram, other + task::first_object), visible);
}
void yaw(uint8_t* rdram, uint32_t record, uint16_t value) {
    if (!missing(record)) store_u16(rdram, record + kind::yaw, value);
}
// Object 0's finished look: the scene's display and colour, bank 0x501 entry 18, unit scale.
void scene_object0(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t r) {
    scene_look(rdram, r);
    set_bank_entry(rdram, ctx, t, 0, 0x501, 18);
}
}  // namespace

// scene50_red_tint_setup(task, objects): three objects, object 0 placed; flag 417 set: the finished look
ZEPHR_FUNC void func_80242E40_6798F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    for (int i = 0; i < 3; ++i) create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000C00);
    place_from_spawn(rdram, ctx, t, 0);
    const uint32_t r = scenery_record(rdram, objects, 0);
    scene_object0(rdram, ctx, t, r);
    set_model(rdram, ctx, t, 0x500, 0, 0);
    put_scale(rdram, r, 1.0f, 1.0f, 1.0f);
    if (!flag_test(rdram, ctx, 417)) return install50(rdram, ctx, t, s50::scene50_red_tint_wait_first_address);
    set_model(rdram, ctx, t, 0x500, 1, 0);
    set_tint(rdram, 150, 1, 1);
    install50(rdram, ctx, t, s50::scene50_red_tint_idle_address);
}

// scene50_red_tint_wait_first(task, objects): flag 417: the other task's object hidden, the red fixture built
ZEPHR_FUNC void func_80242FE8_679A98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!flag_test(rdram, ctx, 417)) return;
    other_task_visible(rdram, 0);
    const uint32_t r0 = scenery_record(rdram, objects, 0);
    const uint32_t r1 = scenery_record(rdram, objects, 1);
    const uint32_t r2 = scenery_record(rdram, objects, 2);
    type_bank_entry(rdram, ctx, t, 0, 23);
    set_model(rdram, ctx, t, 0x500, 0, 0);
    put_position(rdram, r0, data_f32(rdram, object0_x), -504.0f, data_f32(rdram, object0_z));
    yaw(rdram, r0, 1443);
    sort_key(rdram, ctx, object(rdram, objects, 1), 0x80000C00);
    set_bank_entry(rdram, ctx, t, 1, 0x501, 24);
    or_u32(rdram, r1, kind::flags, 0x300);
    put_u32(rdram, r1, kind::display, module_block(fixture_display));
    put_colour(rdram, r1, kind::colour_1, 255, 255, 255, 255);
    put_colour(rdram, r1, kind::colour_2, 118, 255, 255);
    put_scale(rdram, r1, 1.0f, 1.0f, 1.0f);
    put_position(rdram, r1, data_f32(rdram, object1_x), -504.0f, data_f32(rdram, object1_z));
    yaw(rdram, r1, 1443);
    scene_look(rdram, r2);
    put_position(rdram, r2, data_f32(rdram, object2_position), data_f32(rdram, object2_position + 4),
                 data_f32(rdram, object2_position + 8));
    yaw(rdram, r2, 0);
    set_bank_entry(rdram, ctx, t, 2, 0x501, 25);
    const float s = data_f32(rdram, object2_scale);
    put_scale(rdram, r2, s, s, s);
    install50(rdram, ctx, t, s50::scene50_red_tint_fade_in_address);
}

// scene50_red_tint_fade_in(task, objects): object 1's colour 2 to (130, 2, 2), the tint to (150, 2, 2)
ZEPHR_FUNC void func_802432D4_679D84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r1 = scenery_record(rdram, arg_u32(ctx, 1), 1);
    if (missing(r1)) return;
    fade_step(rdram, r1 + kind::colour_2, 130);
    fade_step(rdram, tint, 150);
    if (reads(rdram, r1 + kind::colour_2, 130, 2, 2) && reads(rdram, tint, 150, 2, 2))
        install50(rdram, ctx, t, s50::scene50_red_tint_wait_second_address);
}

// scene50_red_tint_wait_second(task, objects): flag 418: the other task's object shown, the tint flashed bright
ZEPHR_FUNC void func_8024345C_679F0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 418)) return;
    other_task_visible(rdram, 1);
    set_tint(rdram, 100, 255, 255);
    install50(rdram, ctx, t, s50::scene50_red_tint_fade_again_address);
}

// scene50_red_tint_fade_again(task, objects): the tint back to (150, 2, 2), then the hold
ZEPHR_FUNC void func_802434C4_679F74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    fade_step(rdram, tint, 150);
    if (!reads(rdram, tint, 150, 2, 2)) return;
    store_u16(rdram, t + hold_counter, 150);
    install50(rdram, ctx, t, s50::scene50_red_tint_hold_address);
}

// scene50_red_tint_hold(task, objects): 150 frames, then objects 1 and 2 hidden and object 0's finished look
ZEPHR_FUNC void func_8024358C_67A03C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_down(rdram, t, hold_counter)) return;
    store_u16(rdram, t + hold_counter, 0xFFFF);
    set_visible(rdram, object(rdram, objects, 1), 0);
    set_visible(rdram, object(rdram, objects, 2), 0);
    const uint32_t r = scenery_record(rdram, objects, 0);
    scene_object0(rdram, ctx, t, r);
    set_model(rdram, ctx, t, 0x500, 1, 0);
    put_scale(rdram, r, 1.0f, 1.0f, 1.0f);
    install50(rdram, ctx, t, s50::scene50_red_tint_idle_address);
}

// scene50_red_tint_idle(task, objects): object 0's model follows flag 417
ZEPHR_FUNC void func_802436A8_67A158(uint8_t* rdram, zephr_context* ctx) {
    call_own(rdram, ctx, s50::scene50_sync_model_with_flag_417_address, arg_u32(ctx, 0));
}
