// The flag-driven blocks: the rising block rises 1.0 a frame on flag 493
// (flag 494 once above 210.0) to its top height and, once 493 is clear, sinks
// back to 210.0 for good; the sinking block waits for flag 496 (variant 0) or
// 495 and sinks until it is at most -500.0.
#include "scene53_access.h"

using namespace velquora::scene53;

namespace {
constexpr uint32_t rising_top = 0x80252574;
constexpr uint32_t sinking_step = 0x80252578;
constexpr uint32_t sink_speed = 0x90;  // float of the sinking block's task
constexpr float rest_height = 210.0f;

// The standard prop set-up: one scenery object, sort key 0x80000C00, the segment-2
// display block, draw flag word 0x400, the scene colour as colour 2, the model, unit scale.
void standard_prop(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t bank, uint32_t entry) {
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000C00);
    const uint32_t r = scenery_record(rdram, objects, 0);
    scene_look(rdram, r);
    set_bank_entry(rdram, ctx, t, 0, bank, entry);
    put_f32(rdram, r, kind::scale_z, 1.0f);
    put_f32(rdram, r, kind::scale_y, 1.0f);
    put_f32(rdram, r, kind::scale_x, 1.0f);
}
uint32_t block(const uint8_t* rdram, zephr_context* ctx) { return scenery_record(rdram, arg_u32(ctx, 1), 0); }
}  // namespace

// scene53_rising_block_setup(task, objects): bank 1325 entry 1
ZEPHR_FUNC void func_80242034_68F344(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    standard_prop(rdram, ctx, t, arg_u32(ctx, 1), 1325, 1);
    install53(rdram, ctx, t, s53::scene53_rising_block_wait_flag_address);
}

// scene53_rising_block_wait_flag(task, objects): flag 493
ZEPHR_FUNC void func_80242140_68F450(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (flag_test(rdram, ctx, 493)) install53(rdram, ctx, t, s53::scene53_rising_block_rise_address);
}

// scene53_rising_block_lower(task, objects): down 1.0 a frame to 210.0, then idle
ZEPHR_FUNC void func_8024225C_68F56C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = block(rdram, ctx);
    if (missing(r)) return;
    const float y = load_f32(rdram, r + kind::y) - 1.0f;
    store_f32(rdram, r + kind::y, y);
    if (y >= rest_height) return;
    store_f32(rdram, r + kind::y, rest_height);
    install53(rdram, ctx, t, s53::scene53_rising_block_idle_address);
}

// scene53_rising_block_idle(task, objects)
ZEPHR_FUNC void func_802422C8_68F5D8(uint8_t*, zephr_context*) {}

// scene53_sinking_block_setup(task, objects): bank 1326, entry 4 for variant 0, else entry 3
ZEPHR_FUNC void func_802422D4_68F5E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    standard_prop(rdram, ctx, t, arg_u32(ctx, 1), 1326, spawn_u8(rdram, t, spawn_variant) == 0 ? 4 : 3);
    install53(rdram, ctx, t, s53::scene53_sinking_block_wait_flag_address);
}

// scene53_sinking_block_wait_flag(task, objects): flag 496 for variant 0, else 495
ZEPHR_FUNC void func_80242414_68F724(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (flag_test(rdram, ctx, spawn_u8(rdram, t, spawn_variant) == 0 ? 496 : 495))
        install53(rdram, ctx, t, s53::scene53_sinking_block_sink_address);
}

// scene53_sinking_block_sink(task, objects): down by the task's step (0 on the first frame, then the module's)
// until at most -500.0
ZEPHR_FUNC void func_8024247C_68F78C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = block(rdram, ctx);
    float y = 0.0f;
    if (!missing(r)) {
        y = load_f32(rdram, r + kind::y) - load_f32(rdram, t + sink_speed);
        store_f32(rdram, r + kind::y, y);
    }
    store_u32(rdram, t + sink_speed, load_u32(rdram, own53(sinking_step)));
    if (!missing(r) && y <= -500.0f) install53(rdram, ctx, t, s53::scene53_sinking_block_idle_address);
}
