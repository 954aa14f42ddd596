// The field's lighting faded one step a call toward the wanted values: every
// light byte of game_state by at most the byte step (signed for the light
// directions, so they pass through zero), and two float values by the float
// step; 1 once everything has arrived.
#include "field_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace s14 = velquora::section_14;

struct Channel {
    uint32_t offset;
    bool is_signed;
};
// In the order they are stepped; argument i + 0 is the target of channel i.
constexpr Channel channels[19] = {
    {0xF20, false}, {0xF21, false}, {0xF22, false},                 // ambient
    {0xF23, false}, {0xF24, false}, {0xF25, false},                 // light 1 colour
    {0xF26, true},  {0xF27, true},  {0xF28, true},                  // light 1 direction
    {0xF29, false}, {0xF2A, false}, {0xF2B, false},                 // light 2 colour
    {0xF2C, true},  {0xF2D, true},  {0xF2E, true},                  // light 2 direction
    {0xF32, false}, {0xF33, false}, {0xF34, false}, {0xF35, false}  // fourth colour
};
constexpr uint32_t float_fields[2] = {0x29C, 0x2A0};
constexpr int first_float_argument = 19, byte_step_argument = 21, float_step_argument = 22;

int32_t as_channel(uint32_t word, bool is_signed) {
    return is_signed ? static_cast<int8_t>(word & 0xFF) : static_cast<int32_t>(word & 0xFF);
}
int32_t current_of(const uint8_t* rdram, const Channel& c) {
    return as_channel(load_u8(rdram, game_state + c.offset), c.is_signed);
}

}  // namespace

// fade_environment_colors(19 byte targets, 2 float targets, byte step, float step): v0 = 1 when all arrived.
ZEPHR_FUNC void func_801C42DC_575D6C(uint8_t* rdram, zephr_context* ctx) {
    int32_t targets[19];
    for (int i = 0; i < 19; ++i) targets[i] = as_channel(arg_word(rdram, ctx, i), channels[i].is_signed);
    const uint32_t float_targets[2] = {arg_word(rdram, ctx, first_float_argument),
                                       arg_word(rdram, ctx, first_float_argument + 1)};
    const uint32_t byte_step = arg_word(rdram, ctx, byte_step_argument) & 0xFF;
    const uint32_t float_step = arg_word(rdram, ctx, float_step_argument);
    GuestFrame frame(ctx, 0x68);

    for (int i = 0; i < 19; ++i) {
        const int32_t next =
            call_guest(rdram, ctx, s14::approach_int, current_of(rdram, channels[i]), targets[i], byte_step);
        store_u8(rdram, game_state + channels[i].offset, static_cast<uint8_t>(next));
    }
    for (int i = 0; i < 2; ++i) {
        const float next = call_guest_f32(rdram, ctx, s14::approach_float, load_f32(rdram, game_state + float_fields[i]),
                                          std::bit_cast<float>(float_targets[i]), float_step);
        store_f32(rdram, game_state + float_fields[i], next);
    }

    for (int i = 0; i < 19; ++i)
        if (current_of(rdram, channels[i]) != targets[i]) return return_s32(ctx, 0);
    for (int i = 0; i < 2; ++i)
        if (!(load_f32(rdram, game_state + float_fields[i]) == std::bit_cast<float>(float_targets[i])))
            return return_s32(ctx, 0);
    return_s32(ctx, 1);
}
