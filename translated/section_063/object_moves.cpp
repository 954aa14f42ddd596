// Section 63's clock-gated object moves that fit no family: object 5's
// turns, object 1's rise, the five-object column along x and the
// twelve-object column along y. The placements at a cue time are rows of
// handlers/clock_gated_placement.tsv.
//
// The objects are the event's module objects (velquora/event_overlay/
// clock_gated_placement.h); an object whose record is missing has its step
// skipped, and the handler's states go on as they would.
#include <optional>

#include "velquora/event_overlay/clock_gated_placement.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t start_flags = 0x801FD428;  // D+0x1B848: five u32 words, one per column object
constexpr float park_x = 5120.0f;

enum Field : uint32_t { x = 0x04, y = 0x08, z = 0x0C };

uint32_t record(const uint8_t* rdram, uint32_t k) {
    return eo::placement_target_record(rdram, eo::PlacementTarget::module_object, k);
}
std::optional<float> get(const uint8_t* rdram, uint32_t k, Field field) {
    const uint32_t r = record(rdram, k);
    if (missing(r)) return std::nullopt;
    return load_f32(rdram, r + field);
}
void set(uint8_t* rdram, uint32_t k, Field field, float value) {
    if (const uint32_t r = record(rdram, k); !missing(r)) store_f32(rdram, r + field, value);
}
void set_yaw(uint8_t* rdram, uint32_t k, uint32_t yaw) {
    if (const uint32_t r = record(rdram, k); !missing(r)) store_u16(rdram, r + 0x12, static_cast<uint16_t>(yaw));
}
void add(uint8_t* rdram, uint32_t k, Field field, float step) {
    if (const std::optional<float> v = get(rdram, k, field)) set(rdram, k, field, *v + step);
}
// The yaw moved by a module float truncated toward zero, modulo 65536.
void turn(uint8_t* rdram, uint32_t k, uint32_t step_word, int32_t sign) {
    const uint32_t r = record(rdram, k);
    if (missing(r)) return;
    const int32_t step = zephr::trunc_to_s32(eo::module_f32(rdram, section, step_word));
    store_u16(rdram, r + 0x12, static_cast<uint16_t>(load_u16(rdram, r + 0x12) + static_cast<uint32_t>(sign * step)));
}
float module_float(const uint8_t* rdram, uint32_t address) { return eo::module_f32(rdram, section, address); }
bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds) {
    return eo::event_clock_reached_us(rdram, ctx, microseconds);
}

// Object 1 rises by the module step; true (with N + 1 as the result, the
// caller then writing its end) once T has reached the time, else N.
bool rise_until(uint8_t* rdram, zephr_context* ctx, uint32_t step_word, uint32_t microseconds, int32_t n) {
    add(rdram, 1, y, module_float(rdram, step_word));
    const bool done = reached(rdram, ctx, microseconds);
    return_s32(ctx, done ? n + 1 : n);
    return done;
}

// ---- the five-object column (objects 0 to 4 along x) ----

uint32_t flag(uint32_t i) { return eo::module_address(section, start_flags + 4 * i); }

void wrap_scroll(uint8_t* rdram, float s) {
    for (uint32_t i = 0; i < 5; ++i) {
        const std::optional<float> v = get(rdram, i, x);
        if (!v) continue;
        if (*v >= 374.0f) set(rdram, i, x, -374.0f);
        add(rdram, i, x, s);
    }
}

void reset_column(uint8_t* rdram) {
    for (uint32_t i = 0; i < 5; ++i) {
        set(rdram, i, x, -374.0f);
        store_u32(rdram, flag(i), 0);
    }
    set_yaw(rdram, 0, 0);
}

void staggered_run(uint8_t* rdram, float s, float m) {
    for (uint32_t i = 0; i < 5; ++i) {
        const std::optional<float> own = get(rdram, i, x);
        if (!own) continue;
        if (load_u32(rdram, flag(i)) == 0) {
            const std::optional<float> ahead = i == 0 ? std::nullopt : get(rdram, i - 1, x);
            if (i == 0 || (ahead && *ahead - *own >= 187.0f)) store_u32(rdram, flag(i), 1);
        }
        if (load_u32(rdram, flag(i)) == 1) add(rdram, i, x, s);
        if (*get(rdram, i, x) >= m) {
            set(rdram, i, x, -374.0f);
            set_yaw(rdram, i, 4096);
        }
    }
}

// True when all five were beyond m in this pass (then parked once more).
bool exit_pass(uint8_t* rdram, float m, float s0, float s1) {
    uint32_t n = 0;
    float s = s1;
    if (const std::optional<float> x0 = get(rdram, 0, x)) {
        if (*x0 > m) {
            set(rdram, 0, x, park_x);
            n = 1, s = s0;
        } else {
            set(rdram, 0, x, *x0 + s1);
        }
    }
    for (uint32_t i = 1; i < 5; ++i) {
        const std::optional<float> v = get(rdram, i, x);
        if (!v) continue;
        if (*v > m) {
            set(rdram, i, x, park_x);
            ++n;
        } else {
            set(rdram, i, x, *v + s);
        }
    }
    if (n < 5) return false;
    for (uint32_t i = 0; i < 5; ++i) set(rdram, i, x, park_x);
    return true;
}

// ---- the twelve-object column (objects 8 to 19 along y) ----

void wrap_rise(uint8_t* rdram, float s) {
    for (uint32_t k = 8; k <= 19; ++k) {
        const std::optional<float> v = get(rdram, k, y);
        if (!v) continue;
        if (zephr::trunc_to_s32(*v) >= 420) set(rdram, k, y, -420.0f);
        add(rdram, k, y, s);
    }
}

void line_up(uint8_t* rdram, float y0) {
    for (uint32_t k = 8; k <= 19; ++k) {
        set(rdram, k, x, 0.0f);
        set(rdram, k, y, y0 + 70.0f * static_cast<float>(k - 8));
        set(rdram, k, z, 0.0f);
        set_yaw(rdram, k, 0);
    }
}

// The frame of every handler here: the clock gate's.
struct Frame : eo::HandlerFrame {
    Frame(uint8_t* rdram, zephr_context* ctx) : eo::HandlerFrame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra) {}
};

}  // namespace

// From T >= 66.3 s object 5 turns back by the step D+0x1A3E4 each call; 2 from T >= 74.3 s, else 1.
ZEPHR_FUNC void func_801E4348_6D3348(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 66'300'000)) return return_s32(ctx, 1);
    turn(rdram, 5, 0x801FBFC4, -1);
    return_s32(ctx, reached(rdram, ctx, 74'300'000) ? 2 : 1);
}

// From T >= 110.97 s object 5 turns on by the step D+0x1A3E8 each call; 3 from T >= 113.97 s, else 2.
ZEPHR_FUNC void func_801E43CC_6D33CC(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 110'970'000)) return return_s32(ctx, 2);
    turn(rdram, 5, 0x801FBFC8, 1);
    return_s32(ctx, reached(rdram, ctx, 113'970'000) ? 3 : 2);
}

// T >= 5.5 s: the column reset and 3; else it scrolls and wraps by D+0x1AC50, 2.
ZEPHR_FUNC void func_801EB8E8_6DA8E8(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 5'500'000)) {
        reset_column(rdram);
        return return_s32(ctx, 3);
    }
    wrap_scroll(rdram, module_float(rdram, 0x801FC830));
    return_s32(ctx, 2);
}

// T >= 19.5 s: the exit pass, 4 once complete, else 3; before, the staggered run and 3.
ZEPHR_FUNC void func_801EBAD8_6DAAD8(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 19'500'000)) {
        const bool complete = exit_pass(rdram, module_float(rdram, 0x801FC834), module_float(rdram, 0x801FC838),
                                        module_float(rdram, 0x801FC83C));
        return return_s32(ctx, complete ? 4 : 3);
    }
    staggered_run(rdram, module_float(rdram, 0x801FC840), module_float(rdram, 0x801FC844));
    return_s32(ctx, 3);
}

// T >= 119.416666 s: the column reset and 5; else 4.
ZEPHR_FUNC void func_801EBD7C_6DAD7C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 119'416'666)) return return_s32(ctx, 4);
    reset_column(rdram);
    return_s32(ctx, 5);
}

// T >= 121.216666 s: the exit pass, 6 once complete; from T >= 119.416666 s the staggered run; 5.
ZEPHR_FUNC void func_801EBE68_6DAE68(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 121'216'666)) {
        const bool complete = exit_pass(rdram, module_float(rdram, 0x801FC848), module_float(rdram, 0x801FC84C),
                                        module_float(rdram, 0x801FC850));
        return return_s32(ctx, complete ? 6 : 5);
    }
    if (reached(rdram, ctx, 119'416'666))
        staggered_run(rdram, module_float(rdram, 0x801FC854), module_float(rdram, 0x801FC858));
    return_s32(ctx, 5);
}

// From T >= 25.099999 s object 1 rises by D+0x1B728 each call; at T >= 29.099999 s its y is 0.0 and 3; else 2.
ZEPHR_FUNC void func_801F61A0_6E51A0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 25'099'999)) return return_s32(ctx, 2);
    if (rise_until(rdram, ctx, 0x801FD308, 29'099'999, 2)) set(rdram, 1, y, 0.0f);
}

// Object 1 rises by D+0x1B72C each call; at T >= 31.099999 s its y is 80.0 and 4; else 3.
ZEPHR_FUNC void func_801F6230_6E5230(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (rise_until(rdram, ctx, 0x801FD30C, 31'099'999, 3)) set(rdram, 1, y, 80.0f);
}

// Object 1 rises by D+0x1B730 each call; at T >= 34.099999 s it is parked (x, then y 0.0) and 5; else 4.
ZEPHR_FUNC void func_801F62B0_6E52B0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (rise_until(rdram, ctx, 0x801FD310, 34'099'999, 4)) {
        set(rdram, 1, x, park_x);
        set(rdram, 1, y, 0.0f);
    }
}

// T >= 34.099999 s: the twelve objects lined up from -420.0 and 2; else 1.
ZEPHR_FUNC void func_801F7370_6E6370(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 34'099'999)) return return_s32(ctx, 1);
    line_up(rdram, -420.0f);
    return_s32(ctx, 2);
}

// The column rises and wraps by 2.0 on every call; at T >= 70.533333 s it is then lined up from -420.0 and 3; else 2.
ZEPHR_FUNC void func_801F752C_6E652C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    wrap_rise(rdram, 2.0f);
    if (!reached(rdram, ctx, 70'533'333)) return return_s32(ctx, 2);
    line_up(rdram, -420.0f);
    return_s32(ctx, 3);
}

// T >= 74.533333 s: the column lined up from 130.0 and 4; else it rises and wraps by 5.0, 3.
ZEPHR_FUNC void func_801F7768_6E6768(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 74'533'333)) {
        line_up(rdram, 130.0f);
        return return_s32(ctx, 4);
    }
    wrap_rise(rdram, 5.0f);
    return_s32(ctx, 3);
}
