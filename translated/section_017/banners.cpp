// The singleton task's banners: a pair or a row of screen sprites from
// resource 274, shown for a fixed time with a colour flash, then faded out;
// the singleton slot is freed and the resource handed to a release task.
#include <cstdint>

#include "encounter_access.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace enc = velquora::section17::encounter;
namespace field = velquora::section17::field;
namespace object = velquora::kernel::game_object;
namespace task_fields = velquora::kernel::game_task;
using velquora::section17::data_address;

constexpr uint32_t frame_counter = 0x90;  // u8 of the task
constexpr uint32_t layout_field = 0xAF;   // u8: the row banner's layout, 1 or 2
constexpr uint32_t banner_resource = 274;
constexpr uint32_t banner_camera_mode = 0x200;
constexpr uint32_t sprite_red = 0x08, sprite_green = 0x09, sprite_blue = 0x0A;  // u8 of a sprite's kind record
constexpr uint32_t pair_run_frames = 60;
constexpr uint32_t row_run_frames = 80;

struct Placement {
    uint32_t x, frame;
};
constexpr Placement pair_sprites[2] = {{120, 0}, {184, 1}};
constexpr uint32_t pair_widths[2] = {64, 16};
constexpr Placement row_layout_1[4] = {{32, 6}, {96, 7}, {160, 8}, {224, 9}};
constexpr Placement row_layout_2[4] = {{60, 2}, {124, 3}, {188, 4}, {252, 5}};

uint32_t array_object(const uint8_t* rdram, uint32_t objects, uint32_t index) {
    return load_u32(rdram, objects + 4 * index);
}

// request_resource_load_checked(task, 274, 0): nonzero once loaded.
bool resource_ready(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::request_resource_load_checked, task, banner_resource, 0u) != 0;
}

// spawn_bank_object(task, &counter, 102, x, 150, width, 32, 0, 0, 255, 525, frame).
void spawn_sprite(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t counter, uint32_t x, uint32_t width,
                  uint32_t frame_index) {
    GuestFrame frame(ctx, 0x38);
    call_guest(rdram, ctx, s11::spawn_bank_object, task, counter, 102u, x, 150u, width, 32u, 0u, 0u, 255u, 525u,
               frame_index);
}

// set_object_colors_from_palette on the first `count` objects; absent ones are skipped.
void palette(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t count, uint32_t first, uint32_t second) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t o = array_object(rdram, objects, i);
        if (missing(o)) continue;
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_object_colors_from_palette, o, first, second);
    }
}

// The run handlers' count: b = +0x90, +0x90 = b + 1; returns b.
uint32_t count_frame(uint8_t* rdram, uint32_t task) {
    const uint8_t b = load_u8(rdram, task + frame_counter);
    store_u8(rdram, task + frame_counter, static_cast<uint8_t>(b + 1));
    return b;
}

// The fade's colour step: blue += 15 (wrapping) and copied into `into` of each sprite.
void step_fade_colour(uint8_t* rdram, uint32_t objects, uint32_t count, uint32_t into) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t o = array_object(rdram, objects, i);
        if (missing(o)) continue;
        const uint32_t k = load_u32(rdram, o + object::small_record);
        if (missing(k)) continue;  // the game does not check
        const uint8_t blue = static_cast<uint8_t>(load_u8(rdram, k + sprite_blue) + 15);
        store_u8(rdram, k + sprite_blue, blue);
        store_u8(rdram, k + into, blue);
    }
}

// Once the first sprite is hidden (or absent): the slot is freed, the task ends, 274 is released later.
void finish_when_hidden(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    const uint32_t first = array_object(rdram, objects, 0);
    if (!missing(first) && load_u8(rdram, first + object::visible) != 0) return;
    store_u32(rdram, data_address(g::singleton_task), 0);
    field::destroy_task(rdram, ctx, task);
    enc::task_call(rdram, ctx, s17::spawn_resource_release_task, banner_resource);
}

void fade_first_chain(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    enc::task_call(rdram, ctx, s17::fade_sprite_chain, load_u32(rdram, task + task_fields::first_object));
}

}  // namespace

// start_pair_banner(task, objects): once 274 is loaded, two sprites
ZEPHR_FUNC void func_801FB374_5AC374(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!resource_ready(rdram, ctx, task)) return;
    enc::task_call(rdram, ctx, s11::start_camera_mode_task, banner_camera_mode);
    {
        GuestFrame frame(ctx, 0x48);
        const uint32_t counter = static_cast<uint32_t>(frame.at(0x40));
        store_u8(rdram, counter, 0);
        for (uint32_t i = 0; i < 2; ++i)
            spawn_sprite(rdram, ctx, task, counter, pair_sprites[i].x, pair_widths[i], pair_sprites[i].frame);
    }
    palette(rdram, ctx, objects, 2, 0, 0);
    store_u8(rdram, task + frame_counter, 0);
    enc::set_task_handler_own(rdram, ctx, task, s17::run_pair_banner_address);
}

// run_pair_banner(task, objects): the flash on the second and fourth frames, the fade after 61
ZEPHR_FUNC void func_801FB488_5AC488(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t b = count_frame(rdram, task);
    if (b == 1) palette(rdram, ctx, objects, 2, 1, 1);
    if (b + 1 == 4) palette(rdram, ctx, objects, 2, 3, 3);
    if (b + 1 > pair_run_frames) enc::set_task_handler_own(rdram, ctx, task, s17::fade_pair_banner_address);
}

// fade_pair_banner(task, objects): 17 off the alpha each frame while the colour shifts
ZEPHR_FUNC void func_801FB554_5AC554(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    fade_first_chain(rdram, ctx, task);
    step_fade_colour(rdram, objects, 2, sprite_green);
    finish_when_hidden(rdram, ctx, task, objects);
}

// start_row_banner(task, objects): once 274 is loaded, four sprites in layout 1 or 2
ZEPHR_FUNC void func_801FB5F0_5AC5F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!resource_ready(rdram, ctx, task)) return;
    enc::task_call(rdram, ctx, s11::start_camera_mode_task, banner_camera_mode);
    const uint8_t layout = load_u8(rdram, task + layout_field);
    const Placement* row = layout == 1 ? row_layout_1 : layout == 2 ? row_layout_2 : nullptr;
    if (row != nullptr) {
        GuestFrame frame(ctx, 0x48);
        const uint32_t counter = static_cast<uint32_t>(frame.at(0x40));
        store_u8(rdram, counter, 0);
        for (uint32_t i = 0; i < 4; ++i) spawn_sprite(rdram, ctx, task, counter, row[i].x, 64, row[i].frame);
    }
    palette(rdram, ctx, objects, 4, 0, 0);
    store_u8(rdram, task + frame_counter, 0);
    enc::set_task_handler_own(rdram, ctx, task, s17::run_row_banner_address);
}

// run_row_banner(task, objects): the flash on the second and fourth frames, the fade after 81
ZEPHR_FUNC void func_801FB910_5AC910(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t b = count_frame(rdram, task);
    if (b == 1) palette(rdram, ctx, objects, 4, 1, 1);
    if (b + 1 == 4) {
        const uint32_t index = load_u8(rdram, task + layout_field) == 1 ? 3 : 27;
        palette(rdram, ctx, objects, 4, index, index);
    }
    if (b + 1 > row_run_frames) enc::set_task_handler_own(rdram, ctx, task, s17::fade_row_banner_address);
}

// fade_row_banner(task, objects): 17 off the alpha each frame while the colour shifts
ZEPHR_FUNC void func_801FBA3C_5ACA3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    fade_first_chain(rdram, ctx, task);
    step_fade_colour(rdram, objects, 4, load_u8(rdram, task + layout_field) == 1 ? sprite_green : sprite_red);
    finish_when_hidden(rdram, ctx, task, objects);
}
