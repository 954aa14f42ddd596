// The two glow tasks that all four encounters start: the spot glow at the
// opponent's spot (fades in, flickers, fades out and ends once flag 306 is
// set) and the part glow that follows one part of the opponent, throws a
// small effect every 32 frames and fades out and ends at flag 306.
#include "scene38_access.h"
#include "velquora/section_153.h"

using namespace velquora::scene38;

namespace {

namespace s153 = velquora::section_153;

constexpr uint32_t spot_glow_update = 0x8024C794;
constexpr uint32_t part_glow_update = 0x8024CA74;
constexpr uint32_t spot_display = 0x802408F0 + 0x186F0;
constexpr uint32_t spot_scale = 0x802408F0 + 0x1C738;
constexpr uint32_t part_scale = 0x802408F0 + 0x1C73C;
constexpr uint32_t effect_rise = 0x802408F0 + 0x1C740;
constexpr uint32_t part_display = 0xC0175C58;  // section 11's 0x80175C58 marked as a set-up record
constexpr uint32_t struggle_done = 306;

namespace glow {
constexpr uint32_t state = 0x3C;    // u16 of the spot glow
constexpr uint32_t spot = 0x90;     // three floats, then the u16 at +0x90 cleared
constexpr uint32_t part = 0x90;     // u8 of the part glow
constexpr uint32_t followed = 0x94;
constexpr uint32_t counter = 0xA6;  // u16
}  // namespace glow

// Both glows take the family's effect colours in every frame: +0x48..+0x4A and +0x4C..+0x4E.
void follow_colours(uint8_t* rdram, uint32_t record) {
    if (missing(record)) return;
    copy_guest_bytes(rdram, record + kind::colour_1, game_state + 0x204, 3);
    copy_guest_bytes(rdram, record + kind::colour_2, game_state + 0x208, 3);
}

}  // namespace

// spot_glow_setup(task, objects): the glow object at the task's point, alpha 0
ZEPHR_FUNC void func_8024C5B4_6418B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t count = build_keyed_scenery(rdram, ctx, t, 0x80000300);
    set_bank_entry(rdram, ctx, t, 0, 3, 2);
    const uint32_t r = counted_record(rdram, count);
    resolve_model(rdram, ctx, t, r, 1203, 0);
    if (!missing(r)) {
        or_u32(rdram, r, kind::flags, 0x300);
        store_u32(rdram, r + kind::display, here(spot_display) | 0x40000000);
        put_vec3(rdram, r + kind::x, vec3_at(rdram, t + glow::spot));
        const float s = module_f32(rdram, spot_scale);
        put_scale(rdram, r, s, s, s);
        store_u16(rdram, r + 0x10, 0x1800);
        store_u16(rdram, r + 0x12, 0);
        store_u16(rdram, r + 0x14, 0);
        follow_colours(rdram, r);
        store_u8(rdram, r + kind::alpha, 0);
    }
    store_u16(rdram, t + glow::state, 0);
    store_u16(rdram, t + glow::spot, 0);
    next(rdram, ctx, t, spot_glow_update);
}

// update_spot_glow(task, objects): fade in by 2 to 158, then 200; flicker 170..199 until flag 306; fade out by 4 and end
ZEPHR_FUNC void func_8024C794_641A94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1));
    follow_colours(rdram, r);
    if (missing(r)) return;
    const uint8_t alpha = load_u8(rdram, r + kind::alpha);
    switch (load_u16(rdram, t + glow::state)) {
        case 0:
            store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(alpha + 2));
            if (load_u8(rdram, r + kind::alpha) >= 159) {
                store_u8(rdram, r + kind::alpha, 200);
                store_u16(rdram, t + glow::state, 1);
            }
            break;
        case 1:
            store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(170 + random_below(rdram, ctx, 30)));
            if (flag_test(rdram, ctx, struggle_done)) store_u16(rdram, t + glow::state, 2);
            break;
        case 2:
            store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(alpha - 4));
            if (load_u8(rdram, r + kind::alpha) < 4) destroy(rdram, ctx, t);
            break;
        default:
            break;
    }
}

// part_glow_setup(task, objects): the animated glow object, alpha 0
ZEPHR_FUNC void func_8024C8F4_641BF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t count = build_keyed_scenery(rdram, ctx, t, 0x80000600);
    set_bank_entry(rdram, ctx, t, 0, 1202, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::start_task_animation_default, t, uint32_t{1202}, uint32_t{1}, 1.0f, uint32_t{1});
    }
    const uint32_t r = counted_record(rdram, count);
    if (!missing(r)) {
        store_u32(rdram, r + kind::flags, 0x60300);
        store_u32(rdram, r + kind::display, part_display);
        const float s = module_f32(rdram, part_scale);
        put_scale(rdram, r, s, s, s);
        follow_colours(rdram, r);
        store_u8(rdram, r + kind::alpha, 0);
    }
    next(rdram, ctx, t, part_glow_update);
}

// update_part_glow(task, objects): 4 above its part of the followed task, an effect when (counter & 31) is the part,
// fading in by 4 to 196 and, once flag 306 is set, out by 2, ending below 20
ZEPHR_FUNC void func_8024CA74_641D74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1));
    follow_colours(rdram, r);
    const uint32_t followed = load_u32(rdram, t + glow::followed);
    const uint32_t part = load_u8(rdram, t + glow::part);
    Vec3 at{};
    {
        GuestFrame frame(ctx, 0x28);
        const uint32_t v = static_cast<uint32_t>(frame.at(0x18));
        call_guest(rdram, ctx, s6::collect_task_objects, followed);
        call_guest(rdram, ctx, s11::get_part_world_position, v, object_array,
                   missing(followed) ? 0 : load_u32(rdram, followed + 0x5C), part);
        call_guest(rdram, ctx, s6::collect_task_objects, t);
        at = vec3_at(rdram, v);
    }
    at.y = static_cast<float>(wide(at.y) + 4.0);
    if (!missing(r)) put_vec3(rdram, r + kind::x, at);
    const uint32_t old = count_frame(rdram, t, glow::counter);
    if ((old & 0x1F) == part) {
        const uint32_t a = random_below(rdram, ctx, 8192);
        const float s = sin13(rdram, ctx, a);
        const float c = cos13(rdram, ctx, a);
        GuestFrame frame(ctx, 0x28);
        call_guest(rdram, ctx, LOOKUP_FUNC(s153::spawn_effect_task_at_address), at.x + s, at.y, at.z + c, uint32_t{0},
                   module_f32(rdram, effect_rise), 0.0f, uint32_t{5});
    }
    if (missing(r)) return;
    const uint8_t alpha = load_u8(rdram, r + kind::alpha);
    if (flag_test(rdram, ctx, struggle_done)) {
        store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(alpha - 2));
        if (load_u8(rdram, r + kind::alpha) < 20) destroy(rdram, ctx, t);
    } else if (alpha < 196) {
        store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(alpha + 4));
    }
}
