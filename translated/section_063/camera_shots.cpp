// Section 63's camera shots that fit no family: the gates with more than one
// threshold, the shots written before a gate and the shots held only until
// their time. A shot calls set_shot_global_float (near), set_camera_scalar
// (field of view), set_camera_eye and set_camera_target, in that order, the
// first two only when the shot has them; a drift adds the module's f32 steps
// to the camera view record's fields one by one. The gates with a shot or a
// drift and one threshold are rows of handlers/clock_shot_drift.tsv, the
// fixed shots rows of handlers/gated_actions.tsv.
#include <initializer_list>

#include "camera_values.h"
#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t link_address = 0x801E1BE0;
constexpr uint32_t cue_stage_word = 0x801FB394;  // D+0x197B4

constexpr uint32_t eye_x = 0x30, eye_y = 0x34, eye_z = 0x38;
constexpr uint32_t target_x = 0x3C, target_y = 0x40, target_z = 0x44;

using section63::c;
using section63::d;
using section63::Value;
using section63::value_of;

struct Shot {
    Value eye[3], target[3];
};

void set_float(uint8_t* rdram, zephr_context* ctx, uint32_t routine, float v) {
    call_guest(rdram, ctx, LOOKUP_FUNC(routine), v);
}

void write_shot(uint8_t* rdram, zephr_context* ctx, const Shot& s) {
    const auto at = [&](const Value& v) { return value_of(rdram, v); };
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), at(s.eye[0]), at(s.eye[1]), at(s.eye[2]));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), at(s.target[0]), at(s.target[1]),
               at(s.target[2]));
}

// One component of a drift: the record field and the D+ offset of its step.
struct Step {
    uint32_t field, offset;
};

// Each field of the camera view record plus its step, reached afresh from
// the camera word; with no camera object or record the field is skipped.
void drift(uint8_t* rdram, std::initializer_list<Step> steps) {
    for (const Step& s : steps) {
        const uint32_t record = section63::camera_view_record(rdram);
        if (missing(record)) continue;
        store_f32(rdram, record + s.field,
                  load_f32(rdram, record + s.field) + eo::module_f32(rdram, section, link_address + s.offset));
    }
}

bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds) {
    return eo::event_clock_reached_us(rdram, ctx, microseconds);
}

// Where a row's condition is "A and B", both thresholds are tested before
// anything is written: the row's actions belong to the row that decided.

}  // namespace

// T >= 57.3 s: at 66.3 s 7 and nothing written, before it eye y and target y
// raised by the same step, 6; T >= 51.0 s: a shot, 6; otherwise 6.
ZEPHR_FUNC void func_801E28A4_6D18A4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 57'300'000)) {
        if (reached(rdram, ctx, 66'300'000)) return return_s32(ctx, 7);
        drift(rdram, {{eye_y, 0x1A1A0}, {target_y, 0x1A1A0}});
        return return_s32(ctx, 6);
    }
    if (reached(rdram, ctx, 51'000'000))
        write_shot(rdram, ctx, {{d(0x1A1A4), d(0x1A1A8), c(90.0f)}, {c(71.5f), d(0x1A1AC), c(75.4f)}});
    return_s32(ctx, 6);
}

// Near 5.0, the field of view and the first shot on every run; from 5.5 s the
// second shot over it and 1, before it 0.
ZEPHR_FUNC void func_801E6F20_6D5F20(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    set_float(rdram, ctx, s285::set_shot_global_float_address, 5.0f);
    set_float(rdram, ctx, s285::set_camera_scalar_address, value_of(rdram, d(0x1A490)));
    write_shot(rdram, ctx, {{c(-195.0f), c(2.0f), c(-102.0f)}, {d(0x1A494), c(10.0f), c(63.0f)}});
    if (!reached(rdram, ctx, 5'500'000)) return return_s32(ctx, 0);
    write_shot(rdram, ctx, {{d(0x1A498), d(0x1A49C), c(-36.6f)}, {d(0x1A4A0), d(0x1A4A4), c(-32.5f)}});
    return_s32(ctx, 1);
}

// T >= 11.5 s: a shot, 2; T >= 8.5 s: the eye drifts, 1; otherwise 1.
ZEPHR_FUNC void func_801E6FDC_6D5FDC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 11'500'000)) {
        write_shot(rdram, ctx, {{c(87.0f), d(0x1A4A8), c(-8.2f)}, {c(73.5f), d(0x1A4AC), c(-12.4f)}});
        return return_s32(ctx, 2);
    }
    if (reached(rdram, ctx, 8'500'000)) drift(rdram, {{eye_x, 0x1A4B0}, {eye_y, 0x1A4B4}, {eye_z, 0x1A4B8}});
    return_s32(ctx, 1);
}

// T >= 21.0 s: a shot, 3; T >= 19.5 s: 2; otherwise eye and target drift
// (eye y and target y by the same step), 2.
ZEPHR_FUNC void func_801E70C4_6D60C4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 21'000'000)) {
        write_shot(rdram, ctx, {{d(0x1A4BC), d(0x1A4C0), c(-9.2f)}, {c(-196.0f), d(0x1A4C4), c(-1.3f)}});
        return return_s32(ctx, 3);
    }
    if (!reached(rdram, ctx, 19'500'000))
        drift(rdram, {{eye_x, 0x1A4CC},
                      {eye_y, 0x1A4C8},
                      {eye_z, 0x1A4D0},
                      {target_x, 0x1A4D4},
                      {target_y, 0x1A4C8},
                      {target_z, 0x1A4D8}});
    return_s32(ctx, 2);
}

// T >= 84.416666 s: the first shot, and from 85.416666 s the second over it
// in the same run, 16; before the second time 15.
ZEPHR_FUNC void func_801E8718_6D7718(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!reached(rdram, ctx, 84'416'666)) return return_s32(ctx, 15);
    const bool second = reached(rdram, ctx, 85'416'666);
    write_shot(rdram, ctx, {{d(0x1A844), d(0x1A848), c(-10.0f)}, {d(0x1A84C), d(0x1A850), c(-9.2f)}});
    if (!second) return return_s32(ctx, 15);
    write_shot(rdram, ctx, {{d(0x1A854), d(0x1A858), c(-15.7f)}, {d(0x1A85C), d(0x1A860), c(-9.2f)}});
    return_s32(ctx, 16);
}

// T >= 87.916666 s: a shot and the cue stage word cleared, 17; otherwise eye
// and target drift, 16.
ZEPHR_FUNC void func_801E87E0_6D77E0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 87'916'666)) {
        write_shot(rdram, ctx, {{d(0x1A864), d(0x1A868), c(-9.6f)}, {d(0x1A86C), c(11.5f), c(-8.1f)}});
        store_u32(rdram, eo::module_address(section, cue_stage_word), 0);
        return return_s32(ctx, 17);
    }
    drift(rdram, {{eye_x, 0x1A870},
                  {eye_y, 0x1A874},
                  {eye_z, 0x1A878},
                  {target_x, 0x1A87C},
                  {target_y, 0x1A880},
                  {target_z, 0x1A884}});
    return_s32(ctx, 16);
}

// A shot held until 91.916666 s (18); the run that reaches it writes nothing, 19.
ZEPHR_FUNC void func_801E8A08_6D7A08(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 91'916'666)) return return_s32(ctx, 19);
    write_shot(rdram, ctx, {{d(0x1A894), d(0x1A898), c(2.8f)}, {d(0x1A89C), d(0x1A8A0), c(-11.0f)}});
    return_s32(ctx, 18);
}

// A shot held until 121.016666 s (30); the run that reaches it writes nothing, 31.
ZEPHR_FUNC void func_801E9958_6D8958(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 121'016'666)) return return_s32(ctx, 31);
    write_shot(rdram, ctx, {{c(-81.5f), c(11.5f), c(-52.8f)}, {c(-168.0f), d(0x1ABC0), c(-32.0f)}});
    return_s32(ctx, 30);
}

// T >= 72.533333 s: at 74.533333 s a shot and 19, before it the second
// drift, 18; otherwise the first drift, 18.
ZEPHR_FUNC void func_801F3034_6E2034(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (reached(rdram, ctx, 72'533'333)) {
        if (reached(rdram, ctx, 74'533'333)) {
            write_shot(rdram, ctx, {{d(0x1B4D0), c(948.0f), c(23.5f)}, {c(-15.5f), c(0.0f), c(15.5f)}});
            return return_s32(ctx, 19);
        }
        drift(rdram, {{eye_x, 0x1B4D4},
                      {eye_y, 0x1B4D8},
                      {eye_z, 0x1B4DC},
                      {target_x, 0x1B4E0},
                      {target_y, 0x1B4E4},
                      {target_z, 0x1B4E8}});
        return return_s32(ctx, 18);
    }
    drift(rdram, {{eye_x, 0x1B4EC},
                  {eye_y, 0x1B4F0},
                  {eye_z, 0x1B4F4},
                  {target_x, 0x1B4F8},
                  {target_y, 0x1B4FC},
                  {target_z, 0x1B500}});
    return_s32(ctx, 18);
}
