// The scaled flip-book quad: a coloured, textured quad at a point scaled
// horizontally about a centre, whose texture cycles through three images
// every four frames for a given number of cycles.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace q = velquora::section60::flip_book_quad;

constexpr uint32_t image_bank(uint8_t set) { return set == 2 ? 1085 : 1084; }
constexpr uint32_t setup_entry(uint8_t set) { return set == 1 ? 3 : 0; }
uint32_t frame_table(uint8_t set) { return g::effect_b_image_entries + 12 * set; }

// The size in sixteenths: size x 16.0 truncated, kept as a byte.
uint8_t sixteenths(float size) { return static_cast<uint8_t>(zephr::trunc_to_s32(size * 16.0f)); }

}  // namespace

// set_event_effect_scaling(x0, z0, k bits)
ZEPHR_FUNC void func_801C53E0_6B8950(uint8_t* rdram, zephr_context* ctx) {
    store_f32(rdram, g::event_effect_scaling, arg_f32(ctx, 0));
    store_f32(rdram, g::event_effect_scaling + 4, arg_f32(ctx, 1));
    store_u32(rdram, g::event_effect_scaling + 8, arg_u32(ctx, 2));
}

// spawn_event_effect_b(set, x, y, z, angles x, y, z, sizes x, y, colour 1, colour 2, value, cycles) -> 1 or 0
ZEPHR_FUNC void func_801C5414_6B8984(uint8_t* rdram, zephr_context* ctx) {
    uint32_t a[17];
    for (int i = 0; i < 17; ++i) a[i] = arg_word(rdram, ctx, i);
    const uint32_t task = spawn_effect_task(rdram, ctx, g::effect_b_descriptor);
    if (missing(task)) return return_u32(ctx, 0);
    const float x0 = load_f32(rdram, g::event_effect_scaling), z0 = load_f32(rdram, g::event_effect_scaling + 4);
    const float k = load_f32(rdram, g::event_effect_scaling + 8);
    store_u8(rdram, task + q::image_set, static_cast<uint8_t>(a[0]));
    store_f32(rdram, task + q::x, x0 + k * (std::bit_cast<float>(a[1]) - x0));
    store_u32(rdram, task + q::y, a[2]);
    store_f32(rdram, task + q::z, z0 + k * (std::bit_cast<float>(a[3]) - z0));
    store_u16(rdram, task + q::angle_x, static_cast<uint16_t>(a[4]));
    store_u16(rdram, task + q::angle_y, static_cast<uint16_t>(a[5]));
    store_u16(rdram, task + q::angle_z, static_cast<uint16_t>(a[6]));
    store_u8(rdram, task + q::size_x, sixteenths(std::bit_cast<float>(a[7])));
    store_u8(rdram, task + q::size_y, sixteenths(std::bit_cast<float>(a[8])));
    for (uint32_t c = 0; c < 3; ++c) {
        store_u8(rdram, task + q::colour1 + c, static_cast<uint8_t>(a[9 + c]));
        store_u8(rdram, task + q::colour2 + c, static_cast<uint8_t>(a[12 + c]));
    }
    store_u16(rdram, task + q::value, static_cast<uint16_t>(a[15]));
    store_u8(rdram, task + q::cycles, static_cast<uint8_t>(a[16]));
    store_u8(rdram, task + q::cycles_shown, 0);
    store_u16(rdram, task + q::counter, 0);
    return_u32(ctx, 1);
}

// event_effect_b_setup(task, objects)
ZEPHR_FUNC void func_801C5644_6B8BB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = create_effect_object(rdram, ctx, task, g::event_effect_object_descriptor);
    if (!missing(r)) {
        set_model_entry(rdram, ctx, task, 167, 0);
        const uint8_t set = load_u8(rdram, task + q::image_set);
        if (set <= 2) set_image(rdram, ctx, task, r, image_bank(set), setup_entry(set));
        place_flip_book_quad(rdram, task, r);
        store_u32(rdram, r + obj::display, g::effect_quad_display_list | obj::display_bit);
    }
    set_handler(rdram, ctx, task, s60::event_effect_b_update_address);
}

// event_effect_b_update(task, objects): images 0, 1, 2, 0 a cycle; ends after the last cycle
ZEPHR_FUNC void func_801C595C_6B8ECC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t c = load_u16(rdram, task + q::counter);
    store_u16(rdram, task + q::counter, static_cast<uint16_t>(c + 1));
    // An image set outside 0-2 shows no image and never ends by itself: its
    // cycles are not counted (the effect stays until its parent goes).
    const uint8_t set = load_u8(rdram, task + q::image_set);
    if (set > 2) return;
    set_image(rdram, ctx, task, object0_record(rdram, task, objects), image_bank(set),
              load_u32(rdram, frame_table(set) + 4 * (c % 3u)));
    if (c + 1 < 4) return;
    store_u16(rdram, task + q::counter, 0);
    const uint8_t n = static_cast<uint8_t>(load_u8(rdram, task + q::cycles_shown) + 1);
    store_u8(rdram, task + q::cycles_shown, n);
    if (n >= load_u8(rdram, task + q::cycles)) destroy(rdram, ctx, task);
}
