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
void add_mark(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t kind) {
    GuestFrame frame(ctx, 0x28);
    const auto made = static_cast<uint32_t>(frame.at(0x20));
    store_u8(rdram, made, 0);
    call_guest(rdram, ctx, s156::spawn_result_sprite, task, int32_t{50}, int32_t{80}, uint32_t{load_u8(rdram, task + side)}, kind, made,
               uint32_t{0});
    refill_objects(rdram, ctx, task);
}
void next_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    store_s16(rdram, task + counter, 0);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, handler);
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
