// The result flash: the first two result marks flashed in turn over eight
// frames each (the second added at the end of the first flash), then after a
// pause the side's result mark, before the result sequence goes on.
#include <cmath>

#include "combat_moves.h"
#include "screen_objects.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t side = 0xA8, counter = 0xB0;  // u8, s16
constexpr uint32_t colour_b = 0x0C;
constexpr int16_t flash_frames = 8;

void set_colour_b(uint8_t* rdram, uint32_t kind, uint8_t v) {
    if (missing(kind)) return;  // the mark was not made
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, kind + colour_b + i, v);
}
// One frame of the flash of object k; true once it is over (colour B dark again).
bool flash(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t k) {
    const int16_t c = load_s16(rdram, task + counter);
    if (c >= flash_frames) {
        set_colour_b(rdram, owned_kind(rdram, task, k), 0);
        return true;
    }
    float s = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        s = std::fabs(call_guest_f32(rdram, ctx, s6::sin_13bit, int32_t{512 * c}));
    }
    set_colour_b(rdram, owned_kind(rdram, task, k), static_cast<uint8_t>(static_cast<int32_t>(std::nearbyint(255.0f * s))));
    store_s16(rdram, task + counter, static_cast<int16_t>(c + 1));
    return false;
}
// spawn_result_sprite at (50, 80) for the task's side, then the array refilled.
void add_mark(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t kind, uint32_t sub_index = 0) {
    GuestFrame frame(ctx, 0x28);
    const auto made = static_cast<uint32_t>(frame.at(0x20));
    store_u8(rdram, made, 0);
    call_guest(rdram, ctx, s156::spawn_result_sprite, task, int32_t{50}, int32_t{80}, uint32_t{load_u8(rdram, task + side)}, kind, made,
               sub_index);
    refill_objects(rdram, ctx, task);
}
void next_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    store_s16(rdram, task + counter, 0);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, handler);
}

// The count marks: the side's count byte of the resident records as tens and
// unit marks (kinds 10 and 11), each new group flashing before it settles.
constexpr uint32_t units_made = 0x90, object_total = 0xAB;  // u8
constexpr uint32_t side_counts = 0x8017DD7C;                // u8 per side
constexpr uint32_t tens_kind = 10, unit_kind = 11;

uint8_t side_count(const uint8_t* rdram, uint32_t task) { return load_u8(rdram, side_counts + (load_u8(rdram, task + side) != 0 ? 1 : 0)); }
// trunc(|sin(counter x step)| x 255), the angle taken as a signed halfword.
uint8_t flash_value(uint8_t* rdram, zephr_context* ctx, int16_t c, int32_t step) {
    GuestFrame frame(ctx, 0x18);
    const float s = std::fabs(call_guest_f32(rdram, ctx, s6::sin_13bit, int32_t{static_cast<int16_t>(c * step)}));
    return static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(s * 255.0f)));
}
void colour_b_of_objects(uint8_t* rdram, uint32_t task, uint32_t first, uint32_t end, uint8_t v) {
    for (uint32_t k = first; k < end; ++k) set_colour_b(rdram, owned_kind(rdram, task, k), v);
}
// A unit mark with the next sub-index; the counted objects taken anew.
void add_unit_mark(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint8_t n = load_u8(rdram, task + units_made);
    add_mark(rdram, ctx, task, unit_kind, n);
    store_u8(rdram, task + units_made, static_cast<uint8_t>(n + 1));
}
void count_objects(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    store_u8(rdram, task + object_total, static_cast<uint8_t>(call_guest(rdram, ctx, s6::collect_task_objects, task)));
}

}  // namespace

// flash_result_first(task)
ZEPHR_FUNC void func_8037E7E4_822404(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!flash(rdram, ctx, task, 0)) return;
    add_mark(rdram, ctx, task, 9);
    next_state(rdram, ctx, task, s156::flash_result_second_address);
}

// flash_result_second(task)
ZEPHR_FUNC void func_8037E9B8_8225D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (flash(rdram, ctx, task, 1)) next_state(rdram, ctx, task, s156::add_result_side_icon_address);
}

// add_result_side_icon(task): the side's mark on the tenth frame
ZEPHR_FUNC void func_8037EB58_822778(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t c = load_s16(rdram, task + counter);
    store_s16(rdram, task + counter, static_cast<int16_t>(c + 1));
    if (c <= 8) return;
    add_mark(rdram, ctx, task, load_u8(rdram, task + side));
    next_state(rdram, ctx, task, s156::count_marks_show_count_address);
}

// count_marks_start(task): the first mark, then the two flash states
ZEPHR_FUNC void func_8037E780_8223A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    add_mark(rdram, ctx, task, 8);
    next_state(rdram, ctx, task, s156::flash_result_first_address);
}

// count_marks_show_count(task): object 2 flashes for 8 frames, then the tens
// marks all at once, or the first unit mark when there are no tens
ZEPHR_FUNC void func_8037EBD0_8227F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t l = load_s16(rdram, task + counter);
    if (l < 8) {
        set_colour_b(rdram, owned_kind(rdram, task, 2), flash_value(rdram, ctx, l, 512));
        store_s16(rdram, task + counter, static_cast<int16_t>(l + 1));
        return;
    }
    set_colour_b(rdram, owned_kind(rdram, task, 2), 0);
    const uint32_t tens = side_count(rdram, task) / 10u;
    if (tens > 0) {
        for (uint32_t i = 0; i < tens; ++i) add_mark(rdram, ctx, task, tens_kind, i);
    } else {
        add_unit_mark(rdram, ctx, task);
    }
    count_objects(rdram, ctx, task);
    next_state(rdram, ctx, task, tens > 0 ? s156::count_marks_tens_flash_address : s156::count_marks_units_step_address);
}

// count_marks_tens_flash(task): the tens marks flash together for 8 frames
ZEPHR_FUNC void func_8037EEC4_822AE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t o = load_s16(rdram, task + counter);
    const uint8_t total = load_u8(rdram, task + object_total);
    if (o < 8) {
        colour_b_of_objects(rdram, task, 3, total, flash_value(rdram, ctx, o, 512));
        store_s16(rdram, task + counter, static_cast<int16_t>(o + 1));
        return;
    }
    colour_b_of_objects(rdram, task, 3, total, 0);
    if (side_count(rdram, task) % 10 == 0) {
        GuestFrame frame(ctx, 0x18);
        install(rdram, ctx, task, s156::count_marks_wait_end_address);
        return;
    }
    add_unit_mark(rdram, ctx, task);
    count_objects(rdram, ctx, task);
    next_state(rdram, ctx, task, s156::count_marks_units_step_address);
}

// count_marks_units_step(task): the newest unit mark flashes for 4 frames and
// settles on the fifth, in which the next one is made
ZEPHR_FUNC void func_8037F170_822D90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t g = load_s16(rdram, task + counter);
    const uint32_t last = owned_kind(rdram, task, static_cast<uint32_t>(load_u8(rdram, task + object_total)) - 1u);
    if (g < 4) {
        set_colour_b(rdram, last, flash_value(rdram, ctx, g, 1024));
        store_s16(rdram, task + counter, static_cast<int16_t>(g + 1));
        return;
    }
    set_colour_b(rdram, last, 0);
    store_s16(rdram, task + counter, 0);
    if (load_u8(rdram, task + units_made) < side_count(rdram, task) % 10) {
        add_unit_mark(rdram, ctx, task);
        count_objects(rdram, ctx, task);
        return;
    }
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::count_marks_wait_end_address);
}

// count_marks_wait_end(task): the marks stay until fight phase 14
ZEPHR_FUNC void func_8037F3D4_822FF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (fight_phase_of(rdram) != 14) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}
