// Section 63's camera moves: the timed moves of section 285's move routine
// (the sixteen floats of each move record below), the move chains that a
// stage word of the module steps through, and the frame holds. The move that
// only reports its end is a row of handlers/scalar_shot_move.tsv.
#include "camera_values.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/event_overlay/scalar_shot_move.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t move_stage_1 = 0x801FAFD8;  // D+0x193F8
constexpr uint32_t cue_stage_word = 0x801FB394;  // D+0x197B4
constexpr uint32_t hold_frames = 0x801FB398;     // D+0x197B8, signed
constexpr uint32_t move_stage_2 = 0x801FB7F8;    // D+0x19C18

using section63::c;
using section63::d;
using section63::Value;
using section63::value_of;

// The arguments of one move in call order: t0, t1, eye start, eye end,
// target start, target end (x y z each), fov start, fov end.
struct MoveRecord {
    Value v[16];
};

// clang-format off
constexpr MoveRecord moves[] = {
    {{c(0.0f), d(0x1A0FC), c(-15.0f), d(0x1A0F4), d(0x1A100), d(0x1A104), d(0x1A0F4), d(0x1A108), d(0x1A10C), c(12.5f), d(0x1A110), c(-19.5f), d(0x1A114), d(0x1A118), d(0x1A0F8), d(0x1A0F8)}},  // M1, 0x801E2378, 0
    {{c(0.0f), c(7.25f), c(-18.3f), c(20.4f), d(0x1A120), d(0x1A124), d(0x1A128), d(0x1A12C), d(0x1A11C), c(17.0f), c(14.0f), d(0x1A11C), c(17.0f), c(14.0f), c(30.0f), c(30.0f)}},  // M2, 0x801E2378, 1
    {{c(0.0f), c(3.0f), c(-18.1f), c(20.5f), d(0x1A168), c(-19.0f), d(0x1A16C), d(0x1A170), d(0x1A174), d(0x1A178), d(0x1A17C), d(0x1A180), d(0x1A184), d(0x1A188), c(25.5f), c(21.0f)}},  // M3, 0x801E2738
    {{c(0.0f), d(0x1A1C8), c(77.8f), c(26.5f), d(0x1A1CC), d(0x1A1D0), d(0x1A1D4), d(0x1A1D8), d(0x1A1DC), d(0x1A1C4), d(0x1A1E0), d(0x1A1E4), d(0x1A1E8), d(0x1A1EC), d(0x1A1C0), d(0x1A1C0)}},  // M4, 0x801E2A08, 0
    {{c(0.0f), d(0x1A1FC), c(73.6f), c(16.3f), d(0x1A200), c(73.5f), d(0x1A204), c(-0.5f), d(0x1A1F0), c(16.5f), d(0x1A208), d(0x1A1F0), d(0x1A1F4), d(0x1A20C), d(0x1A1F8), d(0x1A1F8)}},  // M5, 0x801E2A08, 1
    {{c(0.0f), c(19.5f), c(70.2f), c(10.1f), d(0x1A214), d(0x1A218), d(0x1A21C), d(0x1A220), c(50.0f), c(15.5f), d(0x1A224), c(50.5f), d(0x1A228), d(0x1A22C), d(0x1A210), d(0x1A210)}},  // M6, 0x801E2BC4
    {{c(0.0f), d(0x1A6A8), c(64.2f), c(7.9f), d(0x1A6AC), d(0x1A6B0), d(0x1A6B4), d(0x1A6B8), c(74.0f), d(0x1A6BC), d(0x1A6C0), c(73.5f), d(0x1A6C4), c(-11.0f), c(24.0f), c(24.0f)}},  // M8, 0x801E7BB8
    {{c(0.0f), c(2.0f), c(-214.0f), c(11.5f), c(-8.0f), d(0x1A740), d(0x1A744), c(-8.5f), c(-165.0f), d(0x1A748), d(0x1A73C), d(0x1A74C), c(13.5f), d(0x1A73C), c(41.5f), c(41.5f)}},  // M9, 0x801E8044, 0
    {{c(0.0f), c(2.0f), c(-216.8f), c(16.6f), c(-10.5f), d(0x1A758), d(0x1A75C), c(-10.5f), d(0x1A750), d(0x1A760), c(-10.0f), d(0x1A750), d(0x1A764), d(0x1A768), d(0x1A754), d(0x1A754)}},  // M10, 0x801E8044, 1
    {{c(0.0f), d(0x1A7AC), c(-191.6f), c(6.9f), d(0x1A7B0), c(-189.0f), d(0x1A7B4), d(0x1A7B8), d(0x1A7BC), d(0x1A7C0), d(0x1A7C4), d(0x1A7C8), d(0x1A7CC), c(-5.0f), d(0x1A7A8), d(0x1A7A8)}},  // M11, 0x801E8324, 0
    {{c(0.0f), d(0x1A7D8), c(-210.4f), c(17.1f), c(-11.0f), d(0x1A7DC), d(0x1A7E0), d(0x1A7E4), d(0x1A7D0), d(0x1A7E8), d(0x1A7EC), d(0x1A7D0), d(0x1A7F0), d(0x1A7F4), d(0x1A7D4), d(0x1A7D4)}},  // M12, 0x801E8324, 1
    {{c(0.0f), d(0x1A7F8), c(-180.4f), c(17.3f), d(0x1A7FC), d(0x1A800), d(0x1A804), d(0x1A808), d(0x1A80C), d(0x1A810), c(-5.0f), c(-188.0f), d(0x1A814), c(-5.0f), c(25.5f), c(25.5f)}},  // M13, 0x801E8324, 2
    {{c(0.0f), d(0x1B31C), c(-13.5f), d(0x1B318), d(0x1B320), d(0x1B324), d(0x1B328), d(0x1B32C), c(-4.0f), d(0x1B330), c(-7.0f), d(0x1B334), d(0x1B338), d(0x1B33C), c(41.5f), c(41.5f)}},  // M14, 0x801F2458, 0
    {{c(0.0f), d(0x1B348), c(15.4f), c(0.7f), d(0x1B34C), d(0x1B350), d(0x1B354), d(0x1B358), d(0x1B340), c(12.5f), d(0x1B344), d(0x1B340), c(12.5f), d(0x1B344), c(41.5f), c(41.5f)}},  // M15, 0x801F2458, 1
    {{c(0.0f), d(0x1B368), c(-60.3f), c(56.2f), d(0x1B36C), d(0x1B370), d(0x1B374), c(49.0f), d(0x1B35C), d(0x1B360), d(0x1B364), d(0x1B35C), d(0x1B360), d(0x1B364), c(41.5f), c(41.5f)}},  // M16, 0x801F2458, 2
    {{c(0.0f), d(0x1B394), c(-53.7f), c(-12.1f), d(0x1B390), d(0x1B398), d(0x1B39C), d(0x1B3A0), d(0x1B390), d(0x1B3A4), d(0x1B3A8), d(0x1B3AC), d(0x1B3B0), d(0x1B3B4), c(13.5f), d(0x1B3B8)}},  // M17, 0x801F26C0, 0
    {{c(0.0f), d(0x1B3BC), c(-10.3f), c(34.3f), d(0x1B3C0), d(0x1B3C4), c(7.0f), d(0x1B3C8), d(0x1B3CC), d(0x1B3D0), d(0x1B3D4), d(0x1B3D8), c(13.0f), d(0x1B3DC), c(41.5f), c(41.5f)}},  // M18, 0x801F26C0, 1
    {{c(0.0f), d(0x1B3E0), c(-7.7f), c(-3.3f), d(0x1B3E4), d(0x1B3E8), d(0x1B3EC), d(0x1B3F0), d(0x1B3F4), c(17.0f), d(0x1B3F8), d(0x1B3FC), c(14.5f), c(-14.5f), c(19.0f), c(19.0f)}},  // M19, 0x801F26C0, 2
    {{c(0.0f), d(0x1B408), c(10.7f), c(31.5f), d(0x1B40C), d(0x1B410), d(0x1B414), c(29.0f), d(0x1B404), d(0x1B418), c(-12.0f), d(0x1B41C), d(0x1B420), d(0x1B424), d(0x1B400), d(0x1B400)}},  // M20, 0x801F26C0, 3
    {{c(0.0f), d(0x1B438), c(2.5f), c(103.5f), d(0x1B43C), c(1.0f), c(30.5f), c(-1.5f), d(0x1B428), d(0x1B42C), d(0x1B430), d(0x1B428), d(0x1B42C), d(0x1B430), d(0x1B434), d(0x1B434)}},  // M21, 0x801F26C0, 4
};
// clang-format on
enum Move { M1, M2, M3, M4, M5, M6, M8, M9, M10, M11, M12, M13, M14, M15, M16, M17, M18, M19, M20, M21 };

struct Frame : eo::HandlerFrame {
    Frame(uint8_t* rdram, zephr_context* ctx)
        : eo::HandlerFrame(rdram, ctx, eo::scalar_shot_move_frame_size, eo::scalar_shot_move_frame_ra) {}
};

// run_camera_move(record): 1 once the move has ended.
bool run_move(uint8_t* rdram, zephr_context* ctx, Move m) {
    float a[16];
    for (int i = 0; i < 16; ++i) a[i] = value_of(rdram, moves[m].v[i]);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s285::interpolate_camera_shot_scalar_address), a[0], a[1], a[2], a[3],
                      a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15]) != 0;
}
void restart(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
}
void set_fov(uint8_t* rdram, zephr_context* ctx, Value v) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), value_of(rdram, v));
}
void shot(uint8_t* rdram, zephr_context* ctx, Value ex, Value ey, Value ez, Value tx, Value ty, Value tz) {
    const auto at = [&](const Value& v) { return value_of(rdram, v); };
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), at(ex), at(ey), at(ez));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), at(tx), at(ty), at(tz));
}
void play_sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), id);
}
void post_motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, uint32_t p1, uint32_t p2,
                 float value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::post_actor_motion)), slot, motion, p1, p2, value);
}
// Position then yaw into the kind record of chain actor k, the chain walked
// afresh for each write; a missing link skips the write.
using eo::place_chain_actor;
bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds) {
    return eo::event_clock_reached_us(rdram, ctx, microseconds);
}
uint32_t word(uint32_t address) { return eo::module_address(section, address); }

}  // namespace

// Move M3 until 46.3 s, its end not used (4); then 5 from 46.8 s, else 4.
ZEPHR_FUNC void func_801E2738_6D1738(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 46'300'000)) return return_s32(ctx, reached(rdram, ctx, 46'800'000) ? 5 : 4);
    run_move(rdram, ctx, M3);
    return_s32(ctx, 4);
}

// Move M6 until 110.97 s, its end not used (9); then 10.
ZEPHR_FUNC void func_801E2BC4_6D1BC4(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 110'970'000)) return return_s32(ctx, 10);
    run_move(rdram, ctx, M6);
    return_s32(ctx, 9);
}

// Move M8; on its end a shot and the field of view, 9; else 8.
ZEPHR_FUNC void func_801E7BB8_6D6BB8(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!run_move(rdram, ctx, M8)) return return_s32(ctx, 8);
    shot(rdram, ctx, c(100.5f), d(0x1A6C8), c(-16.6f), d(0x1A6CC), d(0x1A6D0), c(-11.5f));
    set_fov(rdram, ctx, d(0x1A6D4));
    return_s32(ctx, 9);
}

// Stage 0: M1, on its end restart and stage 1; stage 1: M2, on its end the
// closing shot with a sound, 2. Otherwise 1.
ZEPHR_FUNC void func_801E2378_6D1378(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(move_stage_1);
    switch (load_u32(rdram, stage)) {
    case 0:
        if (run_move(rdram, ctx, M1)) {
            restart(rdram, ctx);
            store_u32(rdram, stage, 1);
        }
        break;
    case 1:
        if (run_move(rdram, ctx, M2)) {
            set_fov(rdram, ctx, d(0x1A130));
            play_sound(rdram, ctx, 1685);
            shot(rdram, ctx, d(0x1A134), d(0x1A138), c(96.618f), d(0x1A13C), d(0x1A140), c(77.525f));
            return return_s32(ctx, 2);
        }
        break;
    default: break;
    }
    return_s32(ctx, 1);
}

// Stage 0: M4, on its end restart and stage 1; stage 1: M5, on its end
// restart (the stage stays 1) and 9. Otherwise 8.
ZEPHR_FUNC void func_801E2A08_6D1A08(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(move_stage_1);
    switch (load_u32(rdram, stage)) {
    case 0:
        if (run_move(rdram, ctx, M4)) {
            restart(rdram, ctx);
            store_u32(rdram, stage, 1);
        }
        break;
    case 1:
        if (run_move(rdram, ctx, M5)) {
            restart(rdram, ctx);
            return return_s32(ctx, 9);
        }
        break;
    default: break;
    }
    return_s32(ctx, 8);
}

// Stages 0 and 1: M9 and M10; stage 2 from 78.666666 s places actor 4,
// posts its motion, clears the stage, sets the shot and restarts: 14. 13 otherwise.
ZEPHR_FUNC void func_801E8044_6D7044(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(cue_stage_word);
    switch (load_u32(rdram, stage)) {
    case 0:
        if (run_move(rdram, ctx, M9)) {
            restart(rdram, ctx);
            store_u32(rdram, stage, 1);
        }
        break;
    case 1:
        if (run_move(rdram, ctx, M10)) store_u32(rdram, stage, 2);
        break;
    case 2:
        if (reached(rdram, ctx, 78'666'666)) {
            place_chain_actor(rdram, 4, -197.0f, 0.0f, value_of(rdram, d(0x1A76C)), 0x1000);
            post_motion(rdram, ctx, 3, 0x01B8001F, 0, 0, 10.0f);
            store_u32(rdram, stage, 0);
            set_fov(rdram, ctx, d(0x1A770));
            shot(rdram, ctx, d(0x1A774), d(0x1A778), c(-18.2f), d(0x1A77C), d(0x1A780), c(-5.3f));
            restart(rdram, ctx);
            return return_s32(ctx, 14);
        }
        break;
    default: break;
    }
    return_s32(ctx, 13);
}

namespace {
// A frame hold: the counter read, stored plus one; from a read of 7 the next stage.
void hold(uint8_t* rdram, uint32_t stage, uint32_t next) {
    const uint32_t counter = word(hold_frames);
    const int32_t frames = load_s32(rdram, counter);
    store_s32(rdram, counter, frames + 1);
    if (frames >= 7) store_u32(rdram, stage, next);
}
}  // namespace

// Nine stages on the cue stage word: three moves, a clock wait, two shots
// each followed by a hold of 8 calls, and the last shot that gives 15. 14
// otherwise, and at once for a stage of 9 or more.
ZEPHR_FUNC void func_801E8324_6D7324(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(cue_stage_word);
    switch (load_u32(rdram, stage)) {
    case 0:
        if (run_move(rdram, ctx, M11)) {
            restart(rdram, ctx);
            store_u32(rdram, stage, 1);
        }
        break;
    case 1:
        if (run_move(rdram, ctx, M12)) {
            restart(rdram, ctx);
            store_u32(rdram, stage, 2);
        }
        break;
    case 2:
        if (run_move(rdram, ctx, M13)) store_u32(rdram, stage, 3);
        break;
    case 3:
        if (reached(rdram, ctx, 83'666'666)) {
            set_fov(rdram, ctx, d(0x1A818));
            store_u32(rdram, stage, 8);
        }
        break;
    case 4:
        shot(rdram, ctx, d(0x1A81C), d(0x1A820), c(-20.1f), d(0x1A824), d(0x1A828), c(-5.4f));
        store_u32(rdram, stage, 5);
        store_s32(rdram, word(hold_frames), 0);
        break;
    case 5: hold(rdram, stage, 6); break;
    case 6:
        shot(rdram, ctx, d(0x1A82C), d(0x1A830), c(-9.3f), d(0x1A834), c(15.0f), c(-10.1f));
        store_u32(rdram, stage, 7);
        store_s32(rdram, word(hold_frames), 0);
        break;
    case 7: hold(rdram, stage, 8); break;
    case 8:
        shot(rdram, ctx, d(0x1A838), d(0x1A83C), c(-84.3f), d(0x1A840), c(16.5f), c(-5.2f));
        return return_s32(ctx, 15);
    default: break;
    }
    return_s32(ctx, 14);
}

// Stages 0 to 2: M14, M15, M16; the end of M16 clears the stage, restarts
// and gives 13. 12 otherwise.
ZEPHR_FUNC void func_801F2458_6E1458(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(move_stage_2);
    switch (load_u32(rdram, stage)) {
    case 0:
        if (run_move(rdram, ctx, M14)) {
            restart(rdram, ctx);
            store_u32(rdram, stage, 1);
        }
        break;
    case 1:
        if (run_move(rdram, ctx, M15)) {
            restart(rdram, ctx);
            store_u32(rdram, stage, 2);
        }
        break;
    case 2:
        if (run_move(rdram, ctx, M16)) {
            store_u32(rdram, stage, 0);
            restart(rdram, ctx);
            return return_s32(ctx, 13);
        }
        break;
    default: break;
    }
    return_s32(ctx, 12);
}

// Stages 0 to 4: M17 to M21 (the end of M21 without a restart); stage 5 from
// 57.099999 s: the shot, both actors placed with their motions, 14. 13
// otherwise, and at once for a stage of 6 or more.
ZEPHR_FUNC void func_801F26C0_6E16C0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    const uint32_t stage = word(move_stage_2);
    const uint32_t s = load_u32(rdram, stage);
    if (s <= 4) {
        constexpr Move chain[] = {M17, M18, M19, M20, M21};
        if (run_move(rdram, ctx, chain[s])) {
            if (s < 4) restart(rdram, ctx);
            store_u32(rdram, stage, s + 1);
        }
    } else if (s == 5 && reached(rdram, ctx, 57'099'999)) {
        set_fov(rdram, ctx, d(0x1B440));
        shot(rdram, ctx, d(0x1B444), d(0x1B448), c(-5.7f), d(0x1B44C), d(0x1B450), c(6.8f));
        place_chain_actor(rdram, 1, -2.0f, 0.0f, value_of(rdram, d(0x1B454)), 2457);
        post_motion(rdram, ctx, 0, 0x02A80018, 0, 0x1000, 3.0f);
        place_chain_actor(rdram, 2, 5120.0f, 0.0f, value_of(rdram, d(0x1B458)), 0x1800);
        post_motion(rdram, ctx, 1, 0x01900001, 0, 256, 1.0f);
        return return_s32(ctx, 14);
    }
    return_s32(ctx, 13);
}

namespace {
// Adds each step to its field of the camera view record (eye x at +0x30 ..
// target z at +0x44), the camera word and its record read afresh per field;
// with no camera object or record the field is skipped.
void drift(uint8_t* rdram, uint32_t first_field, const Value (&steps)[3]) {
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t record = section63::camera_view_record(rdram);
        if (missing(record)) continue;
        const uint32_t field = record + first_field + 4 * i;
        store_f32(rdram, field, load_f32(rdram, field) + value_of(rdram, steps[i]));
    }
}
constexpr uint32_t eye_field = 0x30, target_field = 0x3C;
constexpr uint32_t visibility_byte = 0x22;
constexpr uint32_t hidden_object_word = 0x8008DAA0;  // entry 6 of the task object array
}  // namespace

// Near 5.0 and the opening shot on every call; from 3.5 s the first move
// stage cleared and the move timer started, 1; before it 0.
ZEPHR_FUNC void func_801E22F4_6D12F4(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_shot_global_float_address), 5.0f);
    shot(rdram, ctx, c(4096.0f), c(0.0f), c(18.0f), c(4096.0f), c(0.0f), c(0.0f));
    if (!reached(rdram, ctx, 3'500'000)) return return_s32(ctx, 0);
    store_u32(rdram, word(move_stage_1), 0);
    restart(rdram, ctx);
    return_s32(ctx, 1);
}

// From 43.3 s: a shot, a sound, the effect parent's objects collected and
// the seventh hidden, the move timer started, 4; before it 3.
ZEPHR_FUNC void func_801E26A0_6D16A0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (!reached(rdram, ctx, 43'300'000)) return return_s32(ctx, 3);
    shot(rdram, ctx, d(0x1A15C), c(21.5f), c(27.0f), d(0x1A160), d(0x1A164), c(0.16f));
    play_sound(rdram, ctx, 1684);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_6::collect_task_objects_address),
               load_u32(rdram, eo::event_module_word(velquora::globals::track3_task_word)));
    // An empty entry has no byte to clear: the store is skipped.
    if (const uint32_t object = load_u32(rdram, hidden_object_word); !missing(object))
        store_u8(rdram, object + visibility_byte, 0);
    restart(rdram, ctx);
    return_s32(ctx, 4);
}

// From 73.3 s the move timer started and the first move stage cleared, 8;
// before it a shot, 7.
ZEPHR_FUNC void func_801E2980_6D1980(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 73'300'000)) {
        restart(rdram, ctx);
        store_u32(rdram, word(move_stage_1), 0);
        return return_s32(ctx, 8);
    }
    shot(rdram, ctx, d(0x1A1B0), d(0x1A1B4), c(-2.7f), d(0x1A1B8), d(0x1A1BC), c(6.3f));
    return_s32(ctx, 7);
}

// From 74.666666 s the cue stage word cleared and the move timer started,
// 13; before it the eye drifts, 12.
ZEPHR_FUNC void func_801E7F9C_6D6F9C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 74'666'666)) {
        store_u32(rdram, word(cue_stage_word), 0);
        restart(rdram, ctx);
        return return_s32(ctx, 13);
    }
    drift(rdram, eye_field, {c(0.09375f), d(0x1A734), d(0x1A738)});
    return_s32(ctx, 12);
}

// A shot held until 117.416666 s (28); the run that reaches it writes nothing, 29.
ZEPHR_FUNC void func_801E975C_6D875C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 117'416'666)) return return_s32(ctx, 29);
    shot(rdram, ctx, d(0x1AB60), d(0x1AB64), c(-57.7f), d(0x1AB68), d(0x1AB6C), c(-50.4f));
    return_s32(ctx, 28);
}

// From 42.099999 s: a shot, actors 1 and 2 placed with their motions, the
// second move stage cleared and the move timer started, 12; before it eye
// and target drift, 11.
ZEPHR_FUNC void func_801F21F8_6E11F8(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 42'099'999)) {
        shot(rdram, ctx, d(0x1B2EC), d(0x1B2F0), c(-20.5f), d(0x1B2F4), d(0x1B2F8), c(-2.0f));
        place_chain_actor(rdram, 1, -7.0f, 0.0f, 5.0f, 0x1000);
        post_motion(rdram, ctx, 0, 0x02A8000F, 0, 0, 3.0f);
        place_chain_actor(rdram, 2, value_of(rdram, d(0x1B2FC)), 0.0f, -10.0f, 0);
        post_motion(rdram, ctx, 1, 0x02A80010, 0, 0, 3.0f);
        store_u32(rdram, word(move_stage_2), 0);
        restart(rdram, ctx);
        return return_s32(ctx, 12);
    }
    drift(rdram, eye_field, {d(0x1B300), d(0x1B304), d(0x1B308)});
    drift(rdram, target_field, {d(0x1B30C), d(0x1B310), d(0x1B314)});
    return_s32(ctx, 11);
}

// The clock segments: inside its window of event time a handler writes the
// six fields of the camera view record from a camera line on the event clock
// (u = single(T / A - B) / span in double, each field single(base + delta u));
// no window is clamped, so one without a lower bound goes on below its start.
namespace {

using section63::d64;
using section63::k64;

constexpr eo::DoubleSource none = k64(0.0);

constexpr eo::CameraLine clock_segment(uint32_t scale, eo::DoubleSource span, const eo::DoubleSource (&base)[6],
                                       const eo::DoubleSource (&delta)[6]) {
    eo::CameraLine line{section, 0x801E1BE0 + scale, d64(scale + 8), span, {}, {}, false};
    for (int i = 0; i < 6; ++i) {
        line.base[i] = base[i];
        line.rate[i] = delta[i];
    }
    return line;
}

// clang-format off
constexpr eo::CameraLine s1 = clock_segment(0x1A508, k64(2.0),
    {d64(0x1A520), d64(0x1A528), d64(0x1A538), d64(0x1A548), d64(0x1A558), d64(0x1A500)},
    {d64(0x1A518), k64(-7.0), d64(0x1A530), d64(0x1A540), d64(0x1A550), d64(0x1A500)});
constexpr eo::CameraLine s2 = clock_segment(0x1A640, k64(1.0),
    {d64(0x1A658), k64(15.0), d64(0x1A670), d64(0x1A680), d64(0x1A688), d64(0x1A698)},
    {d64(0x1A650), d64(0x1A660), d64(0x1A668), d64(0x1A678), k64(-0.5), d64(0x1A690)});
constexpr eo::CameraLine s3 = clock_segment(0x1AD48, d64(0x1AD58),
    {d64(0x1AD68), d64(0x1AD78), d64(0x1AD88), d64(0x1AD90), d64(0x1AD98), d64(0x1ADA0)},
    {d64(0x1AD60), d64(0x1AD70), d64(0x1AD80), none, none, none});
constexpr eo::CameraLine s4 = clock_segment(0x1B020, d64(0x1B030),
    {d64(0x1B038), d64(0x1B048), d64(0x1B058), d64(0x1B068), k64(11.0), d64(0x1B078)},
    {k64(-5.0), d64(0x1B040), d64(0x1B050), d64(0x1B060), k64(0.5), d64(0x1B070)});
constexpr eo::CameraLine s5 = clock_segment(0x1B080, d64(0x1B090),
    {k64(16.0), k64(4.5), d64(0x1B0A8), k64(-0.5), k64(13.0), k64(2.5)},
    {k64(7.0), d64(0x1B098), d64(0x1B0A0), d64(0x1B0B0), k64(-2.0), d64(0x1B0B8)});
constexpr eo::CameraLine s6 = clock_segment(0x1B0C0, k64(1.0),
    {d64(0x1B0D8), d64(0x1B0E0), d64(0x1B0F0), d64(0x1B100), d64(0x1B110), d64(0x1B120)},
    {d64(0x1B0D0), k64(-16.0), d64(0x1B0E8), d64(0x1B0F8), d64(0x1B108), d64(0x1B118)});
constexpr eo::CameraLine s7 = clock_segment(0x1B228, k64(1.5),
    {d64(0x1B240), d64(0x1B250), k64(7.0), d64(0x1B268), d64(0x1B270), k64(-1.5)},
    {d64(0x1B238), d64(0x1B248), d64(0x1B258), d64(0x1B260), k64(-0.5), d64(0x1B278)});
constexpr eo::CameraLine s8 = clock_segment(0x1B5C0, k64(6.0),
    {d64(0x1B5D8), d64(0x1B5E8), d64(0x1B5F8), d64(0x1B608), k64(6.0), k64(15.5)},
    {d64(0x1B5D0), d64(0x1B5E0), d64(0x1B5F0), d64(0x1B600), d64(0x1B610), d64(0x1B618)});
constexpr eo::CameraLine s9 = clock_segment(0x1B628, k64(6.0),
    {k64(-3.0), d64(0x1B640), d64(0x1B650), d64(0x1B658), k64(3.5), d64(0x1B670)},
    {d64(0x1B638), k64(-6.5), d64(0x1B648), k64(1.5), d64(0x1B660), d64(0x1B668)});
// clang-format on

double f64_at(const uint8_t* rdram, uint32_t offset) { return eo::module_f64(rdram, section, 0x801E1BE0 + offset); }

}  // namespace

// T >= 29.9 s: a shot, 5; from 27.9 s segment S1, from 23.9 s the eye
// drifts, before it nothing; 4.
ZEPHR_FUNC void func_801E7324_6D6324(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 29'900'000)) {
        shot(rdram, ctx, d(0x1A4F8), c(29.0f), c(-11.5f), c(74.0f), d(0x1A4FC), c(-11.5f));
        return return_s32(ctx, 5);
    }
    if (reached(rdram, ctx, 27'900'000)) {
        eo::camera_line_step(rdram, ctx, s1);
    } else if (reached(rdram, ctx, 23'900'000)) {
        drift(rdram, eye_field, {d(0x1A560), d(0x1A564), d(0x1A568)});
    }
    return_s32(ctx, 4);
}

// T >= 49.4 s: the move timer started, 8; from 47.4 s the end shot, from
// 46.4 s segment S2, before it the opening shot; 7.
ZEPHR_FUNC void func_801E7980_6D6980(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 49'400'000)) {
        restart(rdram, ctx);
        return return_s32(ctx, 8);
    }
    if (reached(rdram, ctx, 47'400'000)) {
        shot(rdram, ctx, c(77.0f), d(0x1A638), c(-42.3f), d(0x1A63C), c(14.5f), c(-11.7f));
    } else if (reached(rdram, ctx, 46'400'000)) {
        eo::camera_line_step(rdram, ctx, s2);
    } else {
        shot(rdram, ctx, c(77.0f), d(0x1A6A0), c(-42.3f), d(0x1A6A4), c(14.5f), c(-11.7f));
    }
    return_s32(ctx, 7);
}

// Near 5.0 and the field of view on every call; from 6.1 s 1; from 3.1 s
// segment S3, from 3.0 s the second shot, before it the first; 0.
ZEPHR_FUNC void func_801F071C_6DF71C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_shot_global_float_address), 5.0f);
    set_fov(rdram, ctx, d(0x1AD40));
    if (reached(rdram, ctx, 6'100'000)) return return_s32(ctx, 1);
    if (reached(rdram, ctx, 3'100'000)) {
        eo::camera_line_step(rdram, ctx, s3);
    } else if (reached(rdram, ctx, 3'000'000)) {
        shot(rdram, ctx, d(0x1ADA8), d(0x1ADAC), c(8.2f), d(0x1ADB0), d(0x1ADB4), c(1.9f));
    } else {
        shot(rdram, ctx, d(0x1ADB8), d(0x1ADBC), c(10.3f), d(0x1ADC0), d(0x1ADC4), c(-2.4f));
    }
    return_s32(ctx, 0);
}

// T >= 16.099999 s: 4, nothing written; from 15.299999 s segment S4, from
// 14.099999 s S5, below it S6 with its field of view; 3.
ZEPHR_FUNC void func_801F13A0_6E03A0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 16'099'999)) return return_s32(ctx, 4);
    if (reached(rdram, ctx, 15'299'999)) {
        eo::camera_line_step(rdram, ctx, s4);
    } else if (reached(rdram, ctx, 14'099'999)) {
        eo::camera_line_step(rdram, ctx, s5);
    } else {
        eo::camera_line_step(rdram, ctx, s6);
        set_fov(rdram, ctx, d(0x1B128));
    }
    return_s32(ctx, 3);
}

// T >= 25.099999 s: the end shot, 8; from 23.599999 s segment S7, before it
// the opening shot; 7.
ZEPHR_FUNC void func_801F1C90_6E0C90(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 25'099'999)) {
        shot(rdram, ctx, c(13.0f), c(72.0f), c(7.5f), d(0x1B220), d(0x1B224), c(0.0f));
        return return_s32(ctx, 8);
    }
    if (reached(rdram, ctx, 23'599'999)) {
        eo::camera_line_step(rdram, ctx, s7);
    } else {
        shot(rdram, ctx, d(0x1B280), c(5.0f), c(-6.2f), c(-2.0f), d(0x1B284), c(-0.7f));
    }
    return_s32(ctx, 7);
}

// T >= 99.633333 s: 23, nothing written; from 93.633333 s segment S8 and its
// field of view; below it S9, whose field of view follows its line; 22.
ZEPHR_FUNC void func_801F35A8_6E25A8(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    if (reached(rdram, ctx, 99'633'333)) return return_s32(ctx, 23);
    if (reached(rdram, ctx, 93'633'333)) {
        eo::camera_line_step(rdram, ctx, s8);
        set_fov(rdram, ctx, d(0x1B620));
    } else {
        const double u = eo::camera_line_step(rdram, ctx, s9);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address),
                   static_cast<float>(f64_at(rdram, 0x1B680) + f64_at(rdram, 0x1B678) * u));
    }
    return_s32(ctx, 22);
}
