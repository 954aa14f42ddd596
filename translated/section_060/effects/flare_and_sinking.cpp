// The flare, a tinted and stretched model of bank 167 turned by three degree
// angles whose texture then cycles, and the sinking model, lowered from its
// start height to 0 over a number of frames before its task ends.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

constexpr uint32_t flare_model_bank = 167, flare_image_bank = 733, flare_first_image = 20;
namespace sk = velquora::section60::sinking;
constexpr uint32_t sink_counter = sk::counter, sink_length = sk::length, sink_start_y = sk::start + 4;

}  // namespace

// sinking_model_step(task, objects): height y0 - c y0 / n; the task ends on the frame that reaches 0
ZEPHR_FUNC void func_801C480C_6B7D7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t c = load_u16(rdram, task + sink_counter), n = load_u16(rdram, task + sink_length);
    const float y0 = load_f32(rdram, task + sink_start_y);
    const uint32_t r = object0_record(rdram, task, arg_u32(ctx, 1));
    if (!missing(r)) store_f32(rdram, r + obj::position + 4, y0 - (static_cast<float>(c) * y0) / static_cast<float>(n));
    store_u16(rdram, task + sink_counter, static_cast<uint16_t>(c + 1));
    if (n < c + 1) destroy(rdram, ctx, task);
}

// event_flare_setup(task, objects): the flare's object from the work area, then its animation
ZEPHR_FUNC void func_801C4A98_6B8008(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = create_effect_object(rdram, ctx, task, g::flare_object_descriptor);
    if (!missing(r)) {
        set_model_entry(rdram, ctx, task, flare_model_bank, 0);
        set_image(rdram, ctx, task, r, flare_image_bank, flare_first_image);
        place_flip_book_quad(rdram, task, r);
        store_u32(rdram, r + obj::display, load_u32(rdram, task + 0xA8) | obj::display_bit);
    }
    set_handler(rdram, ctx, task, s60::looping_flip_book_update_address);
}
