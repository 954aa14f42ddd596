// A field object that shows one coloured, pulsing model while the game flag
// its spawn record names is clear; once the flag is set it plays a sound at
// the model, fades out and stays hidden. A chain of task handlers: start,
// set-up (waits for the bank), pulse, fade, idle.
#include "field_access.h"
#include "velquora/kernel/task_records.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace field = velquora::section17::field;
using velquora::section17::data_address;

// The marker task's fields and its spawn record's.
constexpr uint32_t spawn_record = 0x38;
constexpr uint32_t work_flags = 0x2C;
constexpr uint32_t frame_counter = 0x3C;  // u16
constexpr uint32_t bank_entry = 0x74;
constexpr uint32_t position = 0x78;       // f32 x3
constexpr uint32_t angle_84 = 0x84, yaw_86 = 0x86, angle_88 = 0x88;
constexpr uint32_t spawn_x = 0x06, spawn_yaw = 0x0C, spawn_flag = 0x10, spawn_colour = 0x12;
constexpr uint32_t shown = 0x800;
// The model's kind record (object word +0x30) and the object's visible byte.
constexpr uint32_t render_flags = 0x24, display = 0x30, colour = 0x48, alpha = 0x4B, colour_copy = 0x4C;
constexpr uint32_t visible = 0x22;
constexpr uint32_t bank = 1242;
constexpr uint32_t bank_owner = 0x80126EAC;
constexpr uint32_t marker_sound = 340;

uint32_t spawn(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + spawn_record); }

bool flag_set(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::game_flag_test, static_cast<uint32_t>(load_u16(rdram, spawn(rdram, task) + spawn_flag))) != 0;
}

// The kind record of the task's first object, 0 when there is none.
uint32_t model_record(const uint8_t* rdram, uint32_t task) {
    const uint32_t object = load_u32(rdram, task + 0x24);
    return missing(object) ? 0 : load_u32(rdram, object + velquora::kernel::game_object::small_record);
}

uint32_t colour_entry(uint32_t index) { return data_address(g::flag_marker_colours) + 4 * index; }

void copy_colour(uint8_t* rdram, uint32_t record) {
    for (uint32_t k = 0; k < 3; ++k) store_u8(rdram, record + colour_copy + k, load_u8(rdram, record + colour + k));
}

float sine(uint8_t* rdram, zephr_context* ctx, int32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sin_13bit, angle);
}

}  // namespace

// flag_marker_start(task, objects): no marker when its flag is set already
ZEPHR_FUNC void func_80205720_5B6720(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task) || missing(spawn(rdram, task))) return;  // the game does not check
    if (flag_set(rdram, ctx, task)) return field::destroy_task(rdram, ctx, task);
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::flag_marker_setup_address));
}

// flag_marker_setup(task, objects): once the bank is loaded, the model in the marker's colour
ZEPHR_FUNC void func_8020577C_5B677C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = missing(task) ? 0 : spawn(rdram, task);
    if (missing(r)) return;  // the game does not check
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::load_task_bank, task, bank_owner) == 0) return;
    }
    {
        // The object descriptor with its sort key replaced, on the stack.
        GuestFrame frame(ctx, 0x28);
        const uint32_t local = static_cast<uint32_t>(frame.at(0x18));
        for (uint32_t k = 0; k < 4; ++k) store_u32(rdram, local + 4 * k, load_u32(rdram, g::object_b_descriptor + 4 * k));
        store_u32(rdram, local + 4, 0x80000400);
        call_guest(rdram, ctx, s6::create_object, task, local);
        call_guest(rdram, ctx, s6::collect_task_objects, task);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, 0u, bank, 0u);
    }
    const float x = static_cast<float>(static_cast<double>(load_s16(rdram, r + spawn_x)) / 10.0);
    const float y = static_cast<float>(static_cast<double>(load_s16(rdram, r + spawn_x + 2)) / 10.0);
    const float z = static_cast<float>(static_cast<double>(load_s16(rdram, r + spawn_x + 4)) / 10.0);
    const int16_t yaw = load_s16(rdram, r + spawn_yaw);
    const uint32_t k = model_record(rdram, task);
    if (!missing(k)) {
        store_u32(rdram, k + render_flags, load_u32(rdram, k + render_flags) | 0x300);
        store_u32(rdram, k + display, data_address(g::flag_marker_display) | 0x40000000);
        store_f32(rdram, k + 0x04, x);
        store_f32(rdram, k + 0x08, y);
        store_f32(rdram, k + 0x0C, z);
        store_s16(rdram, k + 0x10, 0);
        store_s16(rdram, k + 0x12, yaw);
        store_s16(rdram, k + 0x14, 0);
        const uint32_t entry = colour_entry(load_u16(rdram, r + spawn_colour));
        for (uint32_t c = 0; c < 3; ++c) store_u8(rdram, k + colour + c, load_u8(rdram, entry + c));
        store_u8(rdram, k + alpha, 255);
        copy_colour(rdram, k);
    }
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | shown);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, task + bank_entry, call_guest(rdram, ctx, s11::get_bank_entry_address, bank, 1u));
    }
    store_f32(rdram, task + position, x);
    store_f32(rdram, task + position + 4, y);
    store_f32(rdram, task + position + 8, z);
    store_s16(rdram, task + angle_84, 0);
    store_s16(rdram, task + angle_88, 0);
    store_u16(rdram, task + frame_counter, 0);
    store_s16(rdram, task + yaw_86, yaw);
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::flag_marker_pulse_address));
}

// flag_marker_pulse(task, objects): the colour pulse; the flag set starts the fade
ZEPHR_FUNC void func_80205A60_5B6A60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = missing(task) ? 0 : spawn(rdram, task);
    const uint32_t k = missing(task) ? 0 : model_record(rdram, task);
    if (missing(r) || missing(k)) return;  // the game does not check
    const uint32_t t = load_u16(rdram, task + frame_counter);
    const uint32_t c = load_u16(rdram, r + spawn_colour);
    if (c != 0) {
        const uint32_t entry = colour_entry(c);
        const uint32_t constants[3] = {g::flag_marker_pulse_red, g::flag_marker_pulse_green, g::flag_marker_pulse_blue};
        for (uint32_t ch = 0; ch < 3; ++ch) {
            const double base = load_u8(rdram, entry + ch);
            const double kk = load_f64(rdram, data_address(constants[ch]));
            const double s = sine(rdram, ctx, static_cast<int32_t>((t * 40) & 0x1FFF));
            store_u8(rdram, k + colour + ch, static_cast<uint8_t>(zephr::trunc_to_s32((s * kk + kk) * (255.0 - base) + base)));
        }
    } else {
        const uint32_t rates[3] = {100, 120, 140};
        for (uint32_t ch = 0; ch < 3; ++ch) {
            const float s = sine(rdram, ctx, static_cast<int32_t>((t * rates[ch]) & 0x1FFF));
            store_u8(rdram, k + colour + ch, static_cast<uint8_t>(zephr::trunc_to_s32(s * 127.0f + 128.0f)));
        }
    }
    copy_colour(rdram, k);
    store_u16(rdram, task + frame_counter, static_cast<uint16_t>(t + 1));
    if (!flag_set(rdram, ctx, task)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s17::play_sound_at_point_panned, load_f32(rdram, k + 0x04), load_f32(rdram, k + 0x08),
                   load_f32(rdram, k + 0x0C), 600.0f, marker_sound);
    }
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::flag_marker_fade_address));
}

// flag_marker_fade(task, objects): alpha down by 4 a frame; hidden below 8
ZEPHR_FUNC void func_80206118_5B7118(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t k = missing(task) ? 0 : model_record(rdram, task);
    if (missing(k)) return;  // the game does not check
    const uint8_t a = static_cast<uint8_t>(load_u8(rdram, k + alpha) - 4);
    store_u8(rdram, k + alpha, a);
    if (a >= 8) return;
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) & ~shown);
    store_u8(rdram, load_u32(rdram, task + 0x24) + visible, 0);
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::flag_marker_idle_address));
}

// flag_marker_idle(task, objects)
ZEPHR_FUNC void func_80206180_5B7180(uint8_t*, zephr_context*) {}
