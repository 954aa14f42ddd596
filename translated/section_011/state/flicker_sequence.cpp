// An actor's scripted colour flicker: effect bursts from its body parts, its
// parts turned black and then flickering in rising random colours while its
// root grows, a final burst of effects with a sound, and the root fading out
// and hidden. A five-state machine kept in game_state; its callers call it
// once a frame until it answers 1. Beside it the one burst at the next part.
#include <bit>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/actor_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace ar = velquora::section11::actor_record;
namespace object = velquora::kernel::game_object;
namespace task_field = velquora::section11::actor_task;
namespace globals = velquora::globals;

constexpr uint32_t state = gs::address;
// Offsets from state. The one countdown is reloaded for each timed state: length - 1 for state 1,
// 95 for state 2 and 31 for the fade.
constexpr uint32_t frame_counter = 0x30, sequence = 0xB9A, countdown = 0xB9C, ramp = 0xB9E, burst_part = 0xBA0;  // u16 each
// Guest array of object pointers, part p at entry p and the root at entry 0. It must hold this
// actor's objects at each call, since the colours, the root's growth and its hiding go through it.
constexpr uint32_t parts = globals::task_object_array;
constexpr uint32_t colour_factor = 0x9C, start_delay = 0x3C, rise = 0x44, colour_steps = 0x90;  // effect task fields
constexpr uint32_t burst_kind = 7, final_kind = 1, spark_kind = 6;
constexpr uint32_t dark_sort_key = 0x80000900;

struct Point {
    float x, y, z;
};

uint32_t record_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + task_field::record); }
uint16_t part_count(const uint8_t* rdram, uint32_t record) { return load_u16(rdram, record + ar::part_count); }
// The part table holds one signed word per part, and a negative word means the part has nothing to
// draw.
bool has_display_list(const uint8_t* rdram, uint32_t record, uint32_t p) {
    return load_s32(rdram, load_u32(rdram, record + ar::part_table) + 4 * p) >= 0;
}
uint32_t part_kind(const uint8_t* rdram, uint32_t p) { return load_u32(rdram, load_u32(rdram, parts + 4 * p) + object::large_record); }
// The kind record of an effect task's object.
uint32_t effect_kind(const uint8_t* rdram, uint32_t task) {
    // Effects keep their colour in the small record, while the actor's parts keep theirs in the
    // large one, so this and part_kind are not interchangeable.
    return load_u32(rdram, load_u32(rdram, task + velquora::kernel::game_task::first_object) + object::small_record);
}
void colour(uint8_t* rdram, uint32_t kind, uint8_t r, uint8_t g, uint8_t b) {
    store_u8(rdram, kind + 0x48, r);
    store_u8(rdram, kind + 0x49, g);
    store_u8(rdram, kind + 0x4A, b);
}
uint16_t u16_at(const uint8_t* rdram, uint32_t offset) { return load_u16(rdram, state + offset); }
// Keeps the low 16 bits only, so a value of -1 is stored as 0xFFFF.
void set_u16(uint8_t* rdram, uint32_t offset, uint32_t value) { store_u16(rdram, state + offset, static_cast<uint16_t>(value)); }

int32_t rng(uint8_t* rdram, zephr_context* ctx, int32_t range) { return call_guest(rdram, ctx, s11::rng_next, range); }

Point world_position(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t point) {
    // The guest routine writes three floats through a pointer, so they get a slot inside this
    // frame. They are copied into a Point before the frame closes and the slot is given up.
    GuestFrame frame(ctx, 0x28);
    const uint32_t out = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s11::get_part_world_position, out, parts, record, point);
    return {load_f32(rdram, out), load_f32(rdram, out + 4), load_f32(rdram, out + 8)};
}

uint32_t spawn(uint8_t* rdram, zephr_context* ctx, uint32_t task, Point p, float scale, uint32_t kind) {
    GuestFrame frame(ctx, 0x20);
    // Scale and kind are the fifth and sixth arguments and go on the stack. The first four travel
    // in integer registers, hence the coordinates passed as raw float bits.
    frame.set_stack_argument(rdram, 0x10, std::bit_cast<uint32_t>(scale));
    frame.set_stack_argument(rdram, 0x14, kind);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_effect_task_by_kind, task, std::bit_cast<uint32_t>(p.x),
                                            std::bit_cast<uint32_t>(p.y), std::bit_cast<uint32_t>(p.z)));
}

void burst(uint8_t* rdram, zephr_context* ctx, uint32_t task, float factor) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::spawn_burst_at_next_part, task, std::bit_cast<uint32_t>(factor));
}

void play(uint8_t* rdram, zephr_context* ctx, uint32_t id) { call_guest(rdram, ctx, s6::play_sound_alt, id); }

// The parts 1.. (or 2..) with a display list.
template <typename Step>
void each_drawn_part(const uint8_t* rdram, uint32_t record, uint32_t first, Step step) {
    // The count is read once, before any step runs. If first is not below it, no step runs.
    const uint16_t n = part_count(rdram, record);
    for (uint32_t p = first; p < n; ++p)
        if (has_display_list(rdram, record, p)) step(p);
}

// The final burst that ends the flicker: one large effect and one per part from point 1 on, two sparks, a sound.
void final_burst(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record) {
    // Gives the fade 32 runs (31 down to 0), the first of them in this same call, because state 2
    // goes straight on to fade_out.
    set_u16(rdram, countdown, 31);
    Point p = world_position(rdram, ctx, record, 1);
    const uint32_t first = spawn(rdram, ctx, task, p, load_f32(rdram, globals::flicker_burst_scale), final_kind);
    if (!missing(first)) {
        const uint8_t steps[4] = {0, 10, 10, 5};
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, first + colour_steps + i, steps[i]);
        store_f32(rdram, first + rise, load_f32(rdram, globals::flicker_burst_rise));
        store_u16(rdram, first + start_delay, 30);
        const uint32_t kind = effect_kind(rdram, first);
        colour(rdram, kind, 255, 255, 255);
        store_u8(rdram, kind + 0x4B, 192);
    }
    each_drawn_part(rdram, record, 2, [&](uint32_t k) {
        // p is shared by reference and still holds the previous point, so each effect appears one
        // point behind its part. With parts 2, 3 and 4 drawn, the effects start 2 above points 1,
        // 2 and 3.
        const Point above{p.x, p.y + 2.0f, p.z};
        const uint32_t t = spawn(rdram, ctx, task, above, load_f32(rdram, globals::flicker_part_effect_scale), final_kind);
        // Leaving here also leaves p as it was, so the next part tries again from the same point.
        if (missing(t)) return;
        store_u8(rdram, t + colour_steps, 0);
        // The two draws stay in separate statements to fix their order, and with it which random
        // value lands in which byte.
        store_u8(rdram, t + colour_steps + 1, static_cast<uint8_t>(2 + rng(rdram, ctx, 2)));
        store_u8(rdram, t + colour_steps + 2, static_cast<uint8_t>(2 + rng(rdram, ctx, 2)));
        store_u8(rdram, t + colour_steps + 3, 2);
        p = world_position(rdram, ctx, record, k);
        const uint32_t kind = effect_kind(rdram, t);
        colour(rdram, kind, 255, 255, 255);
        store_u8(rdram, kind + 0x4B, 255);
        // The part number serves as the delay, so the effects start one after another along the
        // body.
        store_u16(rdram, t + start_delay, static_cast<uint16_t>(k));
    });
    // The loop above has moved p to the last part, so point 1 is fetched again for the sparks.
    p = world_position(rdram, ctx, record, 1);
    for (uint16_t delay : {30, 32}) {
        const uint32_t t = spawn(rdram, ctx, task, p, 0.0f, spark_kind);
        if (!missing(t)) store_u16(rdram, t + start_delay, delay);
    }
    play(rdram, ctx, 311);
    // The fade starts from the root's byte at 0x4B. State 1 sets that byte only for parts 1 and
    // up, so the root gets its 255 here.
    store_u8(rdram, load_u32(rdram, load_u32(rdram, task + velquora::kernel::game_task::first_object) + object::large_record) + 0x4B, 255);
    set_u16(rdram, sequence, 3);
}

// State 3: the root and the parts from 2 on fade by 5 a run; the root is hidden at the end.
int32_t fade_out(uint8_t* rdram, uint32_t task, uint32_t record) {
    const uint32_t root_kind = load_u32(rdram, load_u32(rdram, task + velquora::kernel::game_task::first_object) + object::large_record);
    uint8_t v = load_u8(rdram, root_kind + 0x4B);
    // From 255 in steps of 5 the value would meet 0 exactly, and the test keeps it there instead
    // of wrapping. The 32 runs take it to 255 - 160 = 95, and the root is then hidden outright.
    if (v != 0) v = static_cast<uint8_t>(v - 5);
    store_u8(rdram, root_kind + 0x4B, v);
    each_drawn_part(rdram, record, 2, [&](uint32_t p) { store_u8(rdram, part_kind(rdram, p) + 0x4B, v); });
    const uint16_t left = u16_at(rdram, countdown);
    if (left != 0) {
        set_u16(rdram, countdown, left - 1u);
        return 0;
    }
    set_u16(rdram, countdown, 0xFFFF);
    store_u8(rdram, load_u32(rdram, parts) + 0x22, 0);
    // State 4 keeps answering 1. Nothing in this machine sets sequence back to 0, so a new flicker
    // needs that done from outside.
    set_u16(rdram, sequence, 4);
    return 1;
}

}  // namespace

// spawn_burst_at_next_part(task, colour factor): a kind-7 effect at the next part, on every eighth or second frame.
ZEPHR_FUNC void func_801293C8_508AD8(uint8_t* rdram, zephr_context* ctx) {
    // Arguments are read before the frame opens and before a guest call can reuse their registers.
    const uint32_t task = arg_u32(ctx, 0);
    const float factor = arg_word_f32(rdram, ctx, 1);
    GuestFrame frame(ctx, 0x30);
    const uint16_t counter = u16_at(rdram, frame_counter);
    // A zero factor selects the slow rhythm, any other the fast one. Both bursts of a state 2 run
    // see the same counter, so they pass or skip together, and a skipped call leaves burst_part
    // alone.
    if ((counter & (factor == 0.0f ? 7 : 1)) != 0) return;
    const uint32_t record = record_of(rdram, task);
    uint32_t index = static_cast<uint16_t>(u16_at(rdram, burst_part) + 3);
    // Steps of three with a shifted restart spread the bursts over the body. With 10 parts,
    // starting from 1: 4, 7, then 10 wraps to 2, 5, 8, then 11 wraps to 3, 6, 9, then 12 wraps to
    // 1.
    if (index >= part_count(rdram, record)) index = index % 3 + 1;
    set_u16(rdram, burst_part, index);
    // A draw of 0 gives scale 0.1 and a draw of 9 gives 1.0.
    const float scale = static_cast<float>((static_cast<double>(rng(rdram, ctx, 10)) + 1.0) / 10.0);
    const Point p = world_position(rdram, ctx, record, index);
    const uint32_t t = spawn(rdram, ctx, task, p, scale, burst_kind);
    if (missing(t)) return;
    const uint32_t kind = effect_kind(rdram, t);
    if (factor != 0.0f) {
        colour(rdram, kind, 255, 255, 255);
        store_f32(rdram, t + colour_factor, factor);
    } else {
        colour(rdram, kind, 255, 255, 200);
        store_f32(rdram, t + colour_factor, 0.0f);
    }
}

// run_color_flicker_sequence(task, colour cap, length of state 1) -> 1 once the flicker has finished
ZEPHR_FUNC void func_80129554_508C64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int32_t cap = arg_s32(ctx, 1);
    const uint32_t length = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x30);
    const uint32_t record = record_of(rdram, task);
    switch (u16_at(rdram, sequence)) {
        case 0:
            // State 1 then lasts exactly length calls, as the call that finds 0 still belongs to
            // it. A length of 0 wraps to 65535. For lengths from 1 to 65536 the first answer of 1
            // comes on call length + 128.
            set_u16(rdram, countdown, length - 1);
            set_u16(rdram, sequence, 1);
            play(rdram, ctx, 309);
            return return_s32(ctx, 0);
        case 1: {
            burst(rdram, ctx, task, 0.0f);
            const uint16_t left = u16_at(rdram, countdown);
            if (left != 0) {
                set_u16(rdram, countdown, left - 1u);
                return return_s32(ctx, 0);
            }
            set_u16(rdram, countdown, 0xFFFF);
            play(rdram, ctx, 310);
            // Gives state 2 96 runs, in which ramp climbs from 3 to 288.
            set_u16(rdram, countdown, 95);
            set_u16(rdram, ramp, 0);
            call_guest(rdram, ctx, s6::set_object_sort_key, load_u32(rdram, parts), dark_sort_key);
            each_drawn_part(rdram, record, 1, [&](uint32_t p) {
                const uint32_t kind = part_kind(rdram, p);
                // The bit is added with an OR so that the part's other flags survive.
                store_u32(rdram, kind + 0x24, load_u32(rdram, kind + 0x24) | 0x100);
                store_u32(rdram, kind + 0x30, 0x40000000 | globals::flicker_display_data);
                // The parts stay black until the next call, when state 2 gives them their first
                // random colour.
                colour(rdram, kind, 0, 0, 0);
                store_u8(rdram, kind + 0x4B, 255);
            });
            set_u16(rdram, sequence, 2);
            return return_s32(ctx, 0);
        }
        case 2: {
            const uint16_t r = static_cast<uint16_t>(u16_at(rdram, ramp) + 3);
            set_u16(rdram, ramp, r);
            // The factors are r / 64 and r / 128, up to 4.5 and 2.25 on the last run. As r is at
            // least 3 they are not zero, which selects the fast rhythm, and each burst that passes
            // moves on to another part.
            burst(rdram, ctx, task, static_cast<float>(r) * 0.015625f);
            burst(rdram, ctx, task, static_cast<float>(r) * 0.0078125f);
            // Red climbs half as fast again as the others: at r = 100 it is 150 plus its draw,
            // against 100 plus theirs. The colour is drawn once per run, so all drawn parts share
            // it.
            int32_t red = zephr::trunc_to_s32(1.5 * r + static_cast<double>(rng(rdram, ctx, 20)));
            int32_t green = r + rng(rdram, ctx, 20);
            int32_t blue = r + rng(rdram, ctx, 20);
            // Only the upper end is limited. The cap should lie in 0..255, because the casts below
            // keep just the low byte and 300 would become 44.
            for (int32_t* c : {&red, &green, &blue})
                if (cap < *c) *c = cap;
            each_drawn_part(rdram, record, 1, [&](uint32_t p) {
                colour(rdram, part_kind(rdram, p), static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
            });
            const uint32_t root = part_kind(rdram, 0);
            const double growth = load_f64(rdram, globals::flicker_root_growth);
            // The first and third scale factors grow and the middle one at 0x1C stays, so the root
            // widens without getting taller. The sum is made in double and rounded to float once.
            for (uint32_t axis : {0x20u, 0x18u})
                store_f32(rdram, root + axis, static_cast<float>(growth + static_cast<double>(load_f32(rdram, root + axis))));
            const uint16_t left = u16_at(rdram, countdown);
            if (left != 0) {
                set_u16(rdram, countdown, left - 1u);
                return return_s32(ctx, 0);
            }
            // final_burst must come first: it sets the countdown and the starting value of 255
            // that fade_out then lowers to 250 in this same call.
            final_burst(rdram, ctx, task, record);
            return return_s32(ctx, fade_out(rdram, task, record));
        }
        case 3:
            return return_s32(ctx, fade_out(rdram, task, record));
        case 4:
            return return_s32(ctx, 1);
        // An unknown state changes nothing and answers 0, so a caller waiting for 1 goes on
        // waiting.
        default:
            return return_s32(ctx, 0);
    }
}
