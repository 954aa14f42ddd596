// The panel-wipe transition: each of its tasks builds one panel and slides it
// 144 units in 36 frames, toward the centre when closing the picture or away
// from it when opening, then ends; variant 4 only adds an object to another task.
#include <array>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace obj = velquora::kernel::game_object;
constexpr uint32_t state = gs::address;

// Task work fields.
constexpr uint32_t task_flags = 0x2C;  // u32
constexpr uint32_t countdown = 0x90;   // s16
constexpr uint32_t direction = 0x92;   // s16: 0 closes
constexpr uint32_t start_offset = 0x94;  // s16
constexpr uint32_t step = 0x96;        // s16
constexpr uint32_t variant = 0x98;     // s16
constexpr uint32_t flag_set_up = 0x20;
constexpr int16_t slide_frames_left = 35;
constexpr int16_t closing_offset = 144, closing_step = -4, opening_step = 4;

constexpr uint32_t light_setup = 0x168;        // u16
constexpr uint32_t extra_object_task = 0x54;   // u32: the task variant 4 adds its object to
constexpr uint32_t kind_position = 0x04, kind_yaw = 0x12, kind_scale = 0x18, kind_render_word = 0x24;
constexpr uint32_t kind_display_data = 0x30;
constexpr uint32_t display_data_flag = 0x40000000;
constexpr uint32_t panel_bank = 5;
constexpr uint32_t extra_variant = 4;

struct Panel {
    uint32_t sort_key;
    uint32_t scale;         // address of the float
    uint32_t entry;
    uint32_t display_data;
    bool keeps_render_word;  // OR 0x1000, else cleared
    bool from_the_right;     // x = +offset and moves + step
    float z;
};
const std::array<Panel, 4> panels = {{
    {0x80000000, g::panel_wipe_scale_0, 0, g::panel_wipe_setup_a, true, true, 60.0f},
    {0x80000100, g::panel_wipe_scale_1, 2, g::panel_wipe_setup_b, false, true, 110.0f},
    {0x80000000, g::panel_wipe_scale_2, 1, g::panel_wipe_setup_a, true, false, 60.0f},
    {0x80000100, g::panel_wipe_scale_1, 3, g::panel_wipe_setup_b, false, false, 110.0f},
}};

void set_scale(uint8_t* rdram, uint32_t kind, uint32_t from) {
    const float scale = load_f32(rdram, from);
    for (uint32_t axis = 0; axis < 3; ++axis) store_f32(rdram, kind + kind_scale + 4 * axis, scale);
}

}  // namespace

// panel_wipe_setup_handler(task, objects): builds the variant's panel at its
// start offset; runs again next frame while no object can be made.
ZEPHR_FUNC void func_80131DD0_5114E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u16(rdram, state + light_setup, 1);
    const uint32_t v = static_cast<uint32_t>(load_s16(rdram, task + variant));
    if (v == extra_variant) {
        call_guest(rdram, ctx, s6::create_object, load_u32(rdram, state + extra_object_task), g::panel_wipe_extra_descriptor);
        call_guest(rdram, ctx, s6::set_task_handler, task, s11::idle_task_handler_address);
        return;
    }
    // A variant past 4 would make an object every frame and never slide: the task ends instead.
    if (v > extra_variant) return static_cast<void>(call_guest(rdram, ctx, s6::destroy_task, task));
    const uint32_t object = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, task, g::object_b_descriptor));
    if (object == 0) return;
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t first = load_u32(rdram, g::task_object_array);
    store_u16(rdram, first + obj::pass_mask, 1);
    store_u8(rdram, state + gs::transition_running, 1);
    const bool closing = load_s16(rdram, task + direction) == 0;
    store_s16(rdram, task + start_offset, closing ? closing_offset : 0);
    store_s16(rdram, task + step, closing ? closing_step : opening_step);
    store_u32(rdram, task + task_flags, load_u32(rdram, task + task_flags) | flag_set_up);
    const uint32_t kind = load_u32(rdram, first + obj::small_record);
    set_scale(rdram, kind, g::panel_wipe_scale_1);

    const Panel& p = panels[v];
    set_scale(rdram, kind, p.scale);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, 0u, panel_bank, p.entry);
    store_u32(rdram, kind + kind_display_data, p.display_data | display_data_flag);
    store_u32(rdram, first + obj::key, p.sort_key);
    const uint32_t render = load_u32(rdram, kind + kind_render_word);
    store_u32(rdram, kind + kind_render_word, p.keeps_render_word ? render | 0x1000 : 0);
    const float offset = static_cast<float>(load_s16(rdram, task + start_offset));
    store_f32(rdram, kind + kind_position + 0, p.from_the_right ? offset : -offset);
    store_f32(rdram, kind + kind_position + 4, 7.0f);
    store_f32(rdram, kind + kind_position + 8, p.z);
    store_u16(rdram, kind + kind_yaw, 0x1000);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::panel_wipe_start_handler_address);
}

// panel_wipe_start_handler(task, objects): 36 slide frames.
ZEPHR_FUNC void func_8013222C_51193C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_s16(rdram, task + countdown, slide_frames_left);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::panel_wipe_slide_handler_address);
}

// panel_wipe_slide_handler(task, objects): the panel moves by its step; after
// the frame with countdown 0 the end follows.
ZEPHR_FUNC void func_8013225C_51196C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t v = static_cast<uint32_t>(load_s16(rdram, task + variant));
    if (v < panels.size()) {
        const uint32_t first = load_u32(rdram, task + velquora::kernel::game_task::first_object);
        const uint32_t kind = missing(first) ? 0 : load_u32(rdram, first + obj::small_record);
        if (!missing(kind)) {
            const float s = static_cast<float>(load_s16(rdram, task + step));
            const float x = load_f32(rdram, kind + kind_position);
            store_f32(rdram, kind + kind_position, panels[v].from_the_right ? x + s : x - s);
        }
    }
    const int16_t left = load_s16(rdram, task + countdown);
    if (left != 0) return store_s16(rdram, task + countdown, static_cast<int16_t>(left - 1));
    store_s16(rdram, task + countdown, -1);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::panel_wipe_end_handler_address);
}

// panel_wipe_end_handler(task, objects): the transition flag off; a closed
// picture draws no objects from the next frame; the task and its panel go.
ZEPHR_FUNC void func_80132308_511A18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u8(rdram, state + gs::transition_running, 0);
    if (load_s16(rdram, task + direction) == 0) store_u16(rdram, g::draw_control, 2);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// idle_task_handler(task, objects): nothing.
ZEPHR_FUNC void func_8013234C_511A5C(uint8_t*, zephr_context*) {}
