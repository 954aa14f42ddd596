// Burst tasks: short-lived children of a combatant's task that emit coloured
// effects at a point of the fight, wait for every effect they spawned to end
// and destroy themselves. The creators of the burst at body parts 9 and 12
// and of the status burst, the variant burst (variants 0 to 4; the module's
// data holds its branches as a jump table, here a switch), the delayed single
// effect, the status burst's flash, delay and random sparks.
#include "effect_particles.h"
#include "velquora/section_011.h"

using namespace velquora::section156;
using namespace velquora::section156::effects;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t parts_9_12_descriptor = 0x80387C28, status_descriptor = 0x80387C00;
// The flash hands its task to func_80372094 in body_part_effects.cpp, which installs burst_delay
// below in its turn.
constexpr uint32_t status_flash_next = 0x80372094;
// Work area of a burst task.
constexpr uint32_t point_1 = 0x6C, variant = 0x78, counter_79 = 0x79, counter_7a = 0x7A, spark_sum = 0x7B, spark_flag = 0x7C;
// This offset is also that of spark_flag: the variant burst reads three floats from it, the sparks
// a single byte.
constexpr uint32_t point_2 = 0x7C;
constexpr uint16_t stop_request = 0x8000;
constexpr uint8_t status_wait_frames = 5, single_wait_frames = 5;

// Both ends are included, so variant to spark_flag clears the five bytes 0x78 to 0x7C.
void clear_bytes(uint8_t* rdram, uint32_t task, uint32_t from, uint32_t to) {
    for (uint32_t at = from; at <= to; ++at) store_u8(rdram, task + at, 0);
}
void go_wait(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::burst_wait_effects_end_address);
}
// The new value is returned, so a test of the result against 5 passes on the fifth call from 0.
uint8_t bump(uint8_t* rdram, uint32_t at) {
    const auto v = static_cast<uint8_t>(load_u8(rdram, at) + 1);
    store_u8(rdram, at, v);
    return v;
}
Point raised(Point p) { return {p.x, p.y + 1.0f, p.z}; }

}  // namespace

// spawn_burst_task_at_parts_9_12(combatant task, object array) -> the burst or 0
ZEPHR_FUNC void func_80372708_816328(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    Point p{};
    {
        GuestFrame frame(ctx, 0x28);
        // The point takes 12 bytes from 0x18 of the 0x28 byte frame and is copied into p before
        // the frame is closed.
        const auto out = static_cast<uint32_t>(frame.at(0x18));
        store_point(rdram, out, {0.0f, 0.0f, 0.0f});
        call_guest(rdram, ctx, s156::combatant_part_9_12_midpoint, out, task, objects);
        p = load_point(rdram, out);
    }
    const uint32_t burst = create_effect_task(rdram, ctx, task, parts_9_12_descriptor);
    if (!missing(burst)) {
        // A new burst starts with both effect counts at 0, as the later wait compares them.
        store_u16(rdram, burst + effects_ended, 0);
        store_u16(rdram, burst + effects_spawned, 0);
        store_point(rdram, burst + point_1, p);
        clear_bytes(rdram, burst, variant, spark_flag);
    }
    return_u32(ctx, burst);
}

// spawn_status_burst_task(combatant task, object array) -> the burst or 0
ZEPHR_FUNC void func_80371DF4_815A14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t burst = create_effect_task(rdram, ctx, task, status_descriptor);
    if (!missing(burst)) {
        // The record is kept in the task because the flash and the state after it read it from
        // there.
        store_u32(rdram, burst + effect_record, record_of(rdram, task));
        const uint32_t first = load_u32(rdram, objects);
        const uint32_t kind = missing(first) ? 0 : load_u32(rdram, first + object_kind_record);
        store_point(rdram, burst + point_1, missing(kind) ? Point{0.0f, 0.0f, 0.0f} : load_point(rdram, kind + kind_x));
        // The byte at 0x7C is not part of this range; on the status path func_80372094 writes it
        // before the sparks read it.
        clear_bytes(rdram, burst, variant, spark_sum);
    }
    return_u32(ctx, burst);
}

// burst_by_variant(burst)
ZEPHR_FUNC void func_803714B4_8150D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t burst = arg_u32(ctx, 0);
    // Variants 1 and 2 are the ones that fire at the second point; 0 and 4 use the first alone.
    const Point p1 = load_point(rdram, burst + point_1), p2 = load_point(rdram, burst + point_2);
    switch (load_u8(rdram, burst + variant)) {
    case 0: fire_uniform(rdram, ctx, burst, p1, {0, {255, 160, 0, 255}, {255, 64, 0, 0}, 10, 10, 0x8038B3F0, 0}); break;
    case 1:
        fire_uniform(rdram, ctx, burst, p1, {25, {0, 224, 64, 64}, {0, 0, 0, 64}, 3, 10, 0x8038B3F4, 1});
        fire_uniform(rdram, ctx, burst, p2, {25, {0, 224, 64, 64}, {0, 0, 0, 64}, 3, 10, 0x8038B3F8, 1});
        break;
    case 2:
        fire_uniform(rdram, ctx, burst, p1, {17, {0, 160, 128, 255}, {0, 0, 0, 0}, 10, 10, 0x8038B3FC, 1});
        fire_uniform(rdram, ctx, burst, p2, {17, {0, 160, 128, 255}, {0, 0, 0, 0}, 10, 10, 0x8038B400, 1});
        break;
    // Variant 3 fires nothing but still passes through the wait, which destroys the task.
    case 3: break;
    case 4:
        fire_uniform(rdram, ctx, burst, p1, {0, {255, 255, 255, 255}, {255, 160, 0, 0}, 5, 20, 0x8038B404, 0});
        fire_uniform(rdram, ctx, burst, p1, {0, {255, 255, 255, 255}, {255, 80, 0, 0}, 6, 20, 0x8038B408, 0});
        fire_uniform(rdram, ctx, burst, p1, {0, {255, 255, 255, 255}, {255, 0, 0, 0}, 7, 20, 0x8038B40C, 0});
        break;
    default: store_u16(rdram, burst + effects_ended, stop_request); break;  // at least any count spawned: the wait ends next frame
    }
    go_wait(rdram, ctx, burst);
}

// burst_delayed_single(burst)
ZEPHR_FUNC void func_80371D04_815924(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t burst = arg_u32(ctx, 0);
    // The first four calls only count; the fifth fires the effect and leaves this state.
    if (bump(rdram, burst + counter_7a) < single_wait_frames) return;
    constexpr Rgba none{0, 0, 0, 0};
    fire_direct(rdram, ctx, burst, load_point(rdram, burst + point_1),
                {14, {{255, 111, 0, 96}, {255, 0, 0, 0}, none, none}, 3, 18, 0x8038B420, 1.0f, 1});
    go_wait(rdram, ctx, burst);
}

// status_burst_flash(burst): the record in +0x68
ZEPHR_FUNC void func_80371E84_815AA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t burst = arg_u32(ctx, 0);
    const uint32_t record = load_u32(rdram, burst + effect_record);
    // A hit level other than 0 flashes at once and leaves the counter alone. At level 0 the first
    // four calls return and the fifth flashes.
    if (load_u8(rdram, record + rec::hit_level) == 0 && bump(rdram, burst + counter_79) < status_wait_frames) return;
    const bool green = load_u8(rdram, record + rec::state_class) == 18 && load_u8(rdram, record + rec::target_flag) != 0;
    // The choice is stored because two later states need it: func_80372094 takes its colour from
    // this byte, and the sparks take their limit.
    store_u8(rdram, burst + variant, green ? 1 : 0);
    const Rgba a = green ? Rgba{0, 207, 0, 255} : Rgba{160, 0, 0, 255};
    const Rgba b = green ? Rgba{207, 207, 0, 0} : Rgba{255, 255, 255, 0};
    const Point at = raised(load_point(rdram, burst + point_1));
    // A combatant that is down gets this effect in addition to the scaled one below, at the same
    // raised point.
    if (is_down(rdram, record)) fire_uniform(rdram, ctx, burst, at, {0, {255, 255, 255, 255}, {255, 255, 0, 255}, 10, 10, 0x8038B424, 0});
    fire_uniform_scaled(rdram, ctx, velquora::section_14::spawn_colored_effect_uniform_scale_address, burst, at, {19, a, b, 1, 10, 0, 4},
                        0.234375f);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, burst, status_flash_next);
}

// burst_delay(burst): four calls from a count of 0
ZEPHR_FUNC void func_80372198_815DB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t burst = arg_u32(ctx, 0);
    const uint8_t before = load_u8(rdram, burst + counter_7a);
    store_u8(rdram, burst + counter_7a, static_cast<uint8_t>(before + 1));
    if (before <= 2) return;
    store_u8(rdram, burst + counter_7a, 1);
    // The sparks add to this sum from their first frame, so it must be 0 before they are
    // installed.
    store_u8(rdram, burst + spark_sum, 0);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, burst, s156::burst_random_sparks_address);
}

// burst_random_sparks(burst): a pair of sparks a frame until their random sum passes the limit
ZEPHR_FUNC void func_803721E0_815E00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t burst = arg_u32(ctx, 0);
    uint8_t r = 0;
    {
        GuestFrame frame(ctx, 0x18);
        // The added 1 makes a draw of 0 count too, so that the sum grows and the state comes to
        // its end.
        r = static_cast<uint8_t>(call_guest(rdram, ctx, velquora::section_11::rng_next, uint32_t{3}) + 1);
    }
    const Point p = load_point(rdram, burst + point_1);
    fire_uniform(rdram, ctx, burst, p, {20, {255, 255, 255, 255}, {64, 64, 64, 0}, r, 24, 0x8038B428, 1});
    fire_uniform(rdram, ctx, burst, p, {21, {255, 255, 255, 255}, {64, 64, 64, 0}, 1, 24, 0x8038B42C, 1});
    const auto sum = static_cast<uint8_t>(load_u8(rdram, burst + spark_sum) + r);
    store_u8(rdram, burst + spark_sum, sum);
    // Either a green flash or a hit level below 3 lowers the limit to 5. The sum has to pass it:
    // with r at 2 each frame the sums are 2, 4 and 6, and the third frame is the last. At a limit
    // of 10 and r at 3 it is the fourth, with 12.
    const uint8_t limit = load_u8(rdram, burst + variant) != 0 || load_u8(rdram, burst + spark_flag) != 0 ? 5 : 10;
    if (sum > limit) go_wait(rdram, ctx, burst);
}
