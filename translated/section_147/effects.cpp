// The effect tasks: one object from the spawner's four floats (place and
// scale), then a frame animation of bank 733's model addresses; the looping
// kind shows the 8 entries of its list in turn, one per frame.
#include "scene147_access.h"

using namespace velquora::scene147;

namespace {
constexpr uint32_t effect_display = 0x80246990;
constexpr uint32_t loop_list = 0x802473F0;


// The effect's object; a task that got no object writes nothing through the missing entry.
void setup_effect(uint8_t* rdram, zephr_context* ctx, uint32_t first_entry, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    create_keyed_scenery(rdram, ctx, t, 0x80000600);
    collect_objects(rdram, ctx, t);
    const uint32_t r = scenery_record(rdram, objects, 0);
    if (!missing(r)) {
        set_bank_entry(rdram, ctx, t, 0, 3, 2);
        model_address(rdram, ctx, t, first_entry);
        store_u32(rdram, r + kind::flags, 0x60300);
        store_u32(rdram, r + kind::display, own147(effect_display) | module_display);
        const float s = load_f32(rdram, t + 0x9C);
        put_scale(rdram, r, s, s, 1.0f);
        put_position(rdram, r, load_f32(rdram, t + 0x90), load_f32(rdram, t + 0x94), load_f32(rdram, t + 0x98));
        put_colour(rdram, r, kind::colour_1, 255, 255, 12, 255);
        put_colour(rdram, r, kind::colour_2, 216, 32, 0);
    }
    store_u16(rdram, t + scene::counter, 0);
    install147(rdram, ctx, t, next);
}
}  // namespace

// scene147_setup_effect_once(task, objects)
ZEPHR_FUNC void func_802461B8_7DB118(uint8_t* rdram, zephr_context* ctx) {
    setup_effect(rdram, ctx, 0, s147::scene147_effect_frame_step_address);
}

// scene147_setup_effect_loop(task, objects)
ZEPHR_FUNC void func_802463F0_7DB350(uint8_t* rdram, zephr_context* ctx) {
    setup_effect(rdram, ctx, 20, s147::scene147_effect_loop_frames_address);
}

// scene147_effect_loop_frames(task, objects): entry n mod 8 of the loop list as the model address
ZEPHR_FUNC void func_80246598_7DB4F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t n = count_frame(rdram, t);
    const int16_t entry = static_cast<int16_t>(load_u16(rdram, own147(loop_list) + 2 * (n % 8)));
    model_address(rdram, ctx, t, static_cast<uint32_t>(static_cast<int32_t>(entry)));
}
