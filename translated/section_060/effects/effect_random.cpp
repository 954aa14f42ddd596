// The event effects' own random generator: a linear congruential step over
// one word, so an event that reseeds it before a burst scatters the burst the
// same way every time it plays.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

constexpr uint32_t multiplier = 0x5D588B65;

uint32_t next_state(uint8_t* rdram) {
    const uint32_t state = word(rdram, g::event_effect_random_state) * multiplier + 1;
    set_word(rdram, g::event_effect_random_state, state);
    return state;
}
void reseed(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, state(s60::seed_event_effect_random_address));
}

}  // namespace

// seed_event_effect_random(): the state becomes 1
ZEPHR_FUNC void func_801C78C0_6BAE30(uint8_t* rdram, zephr_context*) { set_word(rdram, g::event_effect_random_state, 1); }

// next_event_effect_random() -> the new state
ZEPHR_FUNC void func_801C78D0_6BAE40(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, next_state(rdram)); }

// event_effect_random_unit() -> f0 = (new state >> 24) / 255.0, one of k/255
ZEPHR_FUNC void func_801C78F8_6BAE68(uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, static_cast<float>(next_state(rdram) >> 24) / 255.0f);
}

// reseed_event_effect_random_a()
ZEPHR_FUNC void func_801C7944_6BAEB4(uint8_t* rdram, zephr_context* ctx) { reseed(rdram, ctx); }

// reseed_event_effect_random_b()
ZEPHR_FUNC void func_801C8284_6BB7F4(uint8_t* rdram, zephr_context* ctx) { reseed(rdram, ctx); }

// reseed_event_effect_random_c()
ZEPHR_FUNC void func_801C839C_6BB90C(uint8_t* rdram, zephr_context* ctx) { reseed(rdram, ctx); }
