// The animation viewer: an actor parked in it steps its part animations each
// frame, lets controller 0 browse the game's animation list, pick variants,
// toggle the part mode bits, step frames and tune the rate while two text
// lines show the values, and walks the actor by the stick relative to the
// camera.
#include <cmath>

#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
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
namespace pad = velquora::kernel::controller_state;
namespace object = velquora::kernel::game_object;
namespace task_field = velquora::section11::actor_task;
namespace globals = velquora::globals;

// The animation list: 6-byte entries {u16 key, u16 variant count, u16}.
constexpr uint32_t list_start = globals::animation_viewer_list;
// One past the last entry, so the last entry starts at list_end - entry_size. The wrap test for
// Start depends on that.
constexpr uint32_t list_end = 0x801636EC;
constexpr uint32_t entry_size = 6;

// The part values V: word 0 key << 16 | variant, u16 frame, u16 mode bits, f32 rate.
constexpr uint32_t v_frame = 4, v_mode = 6, v_rate = 8;
constexpr uint32_t part_frame = 0x60;  // kind record u16

namespace button {
constexpr uint16_t a = 0x8000, b = 0x4000, z = 0x2000, start = 0x1000;
constexpr uint16_t d_up = 0x800, d_down = 0x400, d_left = 0x200, d_right = 0x100;
constexpr uint16_t r = 0x10, c_up = 0x8, c_down = 0x4, c_left = 0x2, c_right = 0x1;
}  // namespace button

constexpr double rate_step = 1.0 / 64.0;
// Restart value for a rate at or below zero, because doubling zero would leave it at zero.
constexpr float slowest_rate = 1.0f / 256.0f;
constexpr uint32_t xor_flags = 3;

// The entry of `key`, or 0 when the list does not hold it.
uint32_t find_entry(const uint8_t* rdram, uint16_t key) {
    // A linear walk that returns the first match. Zero can mean absent because no entry lies at
    // address 0.
    for (uint32_t e = list_start; e < list_end; e += entry_size)
        if (load_u16(rdram, e) == key) return e;
    return 0;
}

uint16_t key_of(const uint8_t* rdram, uint32_t v) { return static_cast<uint16_t>(load_u32(rdram, v) >> 16); }

// Sends V as three raw words: key and variant, then the frame in the high half with the mode bits
// in the low half, then the bit pattern of the rate, not a converted number. Changes to V must be
// stored before the call.
void apply(uint8_t* rdram, zephr_context* ctx, uint32_t parts, uint32_t v) {
    call_guest(rdram, ctx, s11::set_objects_vec5c_mask, parts, load_u32(rdram, v), load_u32(rdram, v + 4), load_u32(rdram, v + 8));
}

// Flips the bit in V and requests the same flip on the first object, so the two stay in step only
// if they agreed beforehand.
void toggle_mode(uint8_t* rdram, zephr_context* ctx, uint32_t parts, uint32_t v, uint16_t bit) {
    store_u16(rdram, v + v_mode, static_cast<uint16_t>(load_u16(rdram, v + v_mode) ^ bit));
    call_guest(rdram, ctx, s6::apply_object_flags, load_u32(rdram, parts), uint32_t{bit}, xor_flags, 0u);
}

}  // namespace

// move_root_by_stick(parts, controller): walks and turns the root along the stick, relative to the camera.
ZEPHR_FUNC void func_8013A5E8_519CF8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0);
    const uint32_t controller = pad::address(arg_u32(ctx, 1) & 0xFFFF);
    GuestFrame frame(ctx, 0x20);
    // The integer division comes before the conversion and forms a dead zone: a stick value of 19
    // gives 0, while 70 gives 3. The x axis is also negated, so 70 there becomes -3.
    const float x = static_cast<float>(-static_cast<int32_t>(load_s16(rdram, controller + pad::stick_x)) / 20);
    const float y = static_cast<float>(static_cast<int32_t>(load_s16(rdram, controller + pad::stick_y)) / 20);
    if (std::fabs(static_cast<double>(x)) < 1.0 && std::fabs(static_cast<double>(y)) < 1.0) return;
    // The mask makes 8192 units a full turn, and 10240 is a turn and a quarter, so this is a
    // quarter turn minus the view heading, wrapped to 0..8191. A heading of 3000 gives 7240; -1000
    // gives 11240, which wraps to 3048.
    const int32_t a = (10240 - static_cast<int32_t>(load_s16(rdram, gs::address + gs::kept_view_heading))) & 0x1FFF;
    const uint32_t root = load_u32(rdram, load_u32(rdram, parts) + object::large_record);
    const int32_t heading = call_guest(rdram, ctx, s6::atan2_13bit, x, y);
    store_u16(rdram, root + 0x12, static_cast<uint16_t>(heading + a));
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, a);
    const float k = call_guest_f32(rdram, ctx, s6::cos_13bit, a);
    // The stick vector is rotated by a and added to the first and third coordinates; the one
    // between them is left alone. With a = 2048 the sine is 1 and the cosine 0, so y = 3 adds 3
    // here and x = -3 adds 3 to the third.
    store_f32(rdram, root + 0x04, load_f32(rdram, root + 0x04) + (k * x + s * y));
    store_f32(rdram, root + 0x0C, load_f32(rdram, root + 0x0C) + (k * y - s * x) * 1.0f);
}

// run_animation_viewer_controls(parts, values, _): controller 0 edits the part values and prints them.
ZEPHR_FUNC void func_8013A7D4_519EE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0), v = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    // One snapshot serves all the tests below, so buttons pressed in the same frame are handled in
    // code order.
    const uint16_t b = load_u16(rdram, pad::address(0) + pad::pressed);

    if ((b & button::start) != 0) {
        const uint32_t found = find_entry(rdram, key_of(rdram, v));
        // The last entry and a key missing from the list both lead back to the first entry.
        const uint32_t next = found == 0 || found == list_end - entry_size ? list_start : found + entry_size;
        store_u16(rdram, v + v_frame, 0);
        // Writing the whole word also puts the variant in the low half back to 0.
        store_u32(rdram, v, static_cast<uint32_t>(load_u16(rdram, next)) << 16);
        call_guest(rdram, ctx, s11::set_objects_vec5c_all, parts, load_u32(rdram, v), load_u32(rdram, v + 4), load_u32(rdram, v + 8));
    }

    // A key the list does not hold (an animation set elsewhere) shows the first entry.
    const uint32_t current = find_entry(rdram, key_of(rdram, v));
    // The lookup was repeated after Start, so this count belongs to the new key and not to the one
    // just left.
    const int32_t n = load_u16(rdram, current != 0 ? current + 2 : list_start + 2);
    frame.set_stack_argument(rdram, 0x10, load_u32(rdram, v));
    frame.set_stack_argument(rdram, 0x14, static_cast<uint32_t>(n));
    call_guest(rdram, ctx, s6::print_text_ex, 9u, 20u, 160u, globals::viewer_key_format);
    // Truncated, not rounded: 1/64 is 1.5625 percent and prints as 1. The text is printed before
    // the edits below, so their results show on the next frame.
    const int32_t rate_percent = zephr::trunc_to_s32(static_cast<double>(load_f32(rdram, v + v_rate)) * 100.0);
    frame.set_stack_argument(rdram, 0x10, uint32_t{load_u16(rdram, v + v_frame)});
    frame.set_stack_argument(rdram, 0x14, static_cast<uint32_t>(rate_percent) & 0xFFFF);
    call_guest(rdram, ctx, s6::print_text_ex, 10u, 20u, 170u, globals::viewer_frame_format);

    const uint16_t variant = static_cast<uint16_t>(load_u32(rdram, v));
    if ((b & (button::d_up | button::d_down)) != 0) {
        uint16_t next = 0;
        // Up steps backwards and wraps: with 5 variants, 0 goes to 4 and 3 goes to 2. Down does
        // the reverse, 4 going to 0. Up wins if both are pressed.
        if ((b & button::d_up) != 0) next = static_cast<uint16_t>(variant == 0 ? n - 1 : variant - 1);
        else next = static_cast<uint16_t>(variant < n - 1 ? variant + 1 : 0);
        store_u16(rdram, v + 2, next);
        store_u16(rdram, v + v_frame, 0);
        apply(rdram, ctx, parts, v);
    }
    if ((b & button::r) != 0) toggle_mode(rdram, ctx, parts, v, 0x2);
    if ((b & button::b) != 0) toggle_mode(rdram, ctx, parts, v, 0x10);
    if ((b & button::a) != 0) toggle_mode(rdram, ctx, parts, v, 0x1);
    // Read again from V, so a press of A just above takes effect in this same frame.
    if ((load_u16(rdram, v + v_mode) & 1) != 0) {
        const uint32_t part1 = load_u32(rdram, load_u32(rdram, parts + 4) + object::large_record);
        // The frame starts from the one part 1 is really on, not from V, and is stored and applied
        // each frame while the bit is set, even with no button pressed.
        uint16_t f = load_u16(rdram, part1 + part_frame);
        if ((b & button::d_left) != 0) {
            // The test keeps the unsigned frame from wrapping from 0 to 65535.
            if (f > 0) --f;
        } else if ((b & button::d_right) != 0) {
            ++f;
        }
        store_u16(rdram, v + v_frame, f);
        apply(rdram, ctx, parts, v);
    }

    const uint32_t rate_at = v + v_rate;
    // Reads memory at each use, so the halving and doubling below see a step made by C-left or
    // C-right in the same frame.
    const auto rate = [&] { return load_f32(rdram, rate_at); };
    if ((b & button::c_left) != 0) {
        if (rate() > 0.0f) store_f32(rdram, rate_at, static_cast<float>(static_cast<double>(rate()) - rate_step));
        apply(rdram, ctx, parts, v);
    } else if ((b & button::c_right) != 0) {
        // From a stopped rate the first press gives 1/256 and the second 1/256 + 1/64 = 5/256.
        store_f32(rdram, rate_at, rate() <= 0.0f ? slowest_rate : static_cast<float>(static_cast<double>(rate()) + rate_step));
        apply(rdram, ctx, parts, v);
    }
    if ((b & button::c_up) != 0) {
        if (rate() > 0.0f) store_f32(rdram, rate_at, rate() * 0.5f);
        apply(rdram, ctx, parts, v);
    } else if ((b & button::c_down) != 0) {
        store_f32(rdram, rate_at, rate() <= 0.0f ? slowest_rate : rate() * 2.0f);
        apply(rdram, ctx, parts, v);
    }
    // Comes last, so it overrides any C-button change made in the same frame.
    if ((b & button::z) != 0) {
        store_f32(rdram, rate_at, 1.0f);
        apply(rdram, ctx, parts, v);
    }
}

// animation_viewer_handler(task, parts): the part animations, the viewer's controls, the stick walk.
ZEPHR_FUNC void func_8013ADD4_51A4E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), parts = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const uint32_t record = load_u32(rdram, task + task_field::record);
    call_guest(rdram, ctx, s6::animate_model, parts, record);
    // The values edited here live in the actor's record, so they carry over from frame to frame.
    // The animation call above has already run, and the edits come after it.
    call_guest(rdram, ctx, s11::run_animation_viewer_controls, parts, record + ar::root_values, record);
    call_guest(rdram, ctx, s11::move_root_by_stick, parts, 0u);
}
