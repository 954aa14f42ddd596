// Section 66's sound-cue handlers that fit no family: the ones that play a
// sequence of sounds over the module's phase word (the count of sounds already
// played in the state).
// The machine's other handlers are rows of the family tables in handlers/.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

namespace {

constexpr uint16_t section = 66;
constexpr uint32_t phase_word = 0x801F45A4;

uint32_t phase(const uint8_t* rdram) { return eo::module_u32(rdram, section, phase_word); }
void set_phase(uint8_t* rdram, uint32_t value) { store_u32(rdram, eo::module_address(section, phase_word), value); }
void play(uint8_t* rdram, zephr_context* ctx, uint32_t sound) {
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::play_event_sound)), sound);
}
// Plays `sound` and moves the phase word to `next` once the clock has reached `microseconds`.
void play_at(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds, uint32_t sound, uint32_t next) {
    if (!eo::event_clock_reached_us(rdram, ctx, microseconds)) return;
    play(rdram, ctx, sound);
    set_phase(rdram, next);
}

}  // namespace

// Sound 343, then the phase word back to 0; 1.
ZEPHR_FUNC void func_801EA518_6F4D58(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    play(rdram, ctx, 343);
    set_phase(rdram, 0);
    return_s32(ctx, 1);
}

// Phase 0: sound 344 at 5.5 s, phase 1; phase 1 gives 2, any other 1.
ZEPHR_FUNC void func_801EA548_6F4D88(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t w = phase(rdram);
    if (w != 0) return return_s32(ctx, w == 1 ? 2 : 1);
    play_at(rdram, ctx, 5'500'000, 344, 1);
    return_s32(ctx, 1);
}

// Phase 0: sound 102 at once; 1: 346 at 699,999 us; 2: 345 at 2.2 s; each
// moves the phase on and gives 5. Phase 3 gives 6, any other 5.
ZEPHR_FUNC void func_801EA69C_6F4EDC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    switch (phase(rdram)) {
    case 0:
        play(rdram, ctx, 102);
        set_phase(rdram, 1);
        break;
    case 1:
        play_at(rdram, ctx, 699'999, 346, 2);
        break;
    case 2:
        play_at(rdram, ctx, 2'200'000, 345, 3);
        break;
    case 3:
        return return_s32(ctx, 6);
    default:
        break;
    }
    return_s32(ctx, 5);
}

// Phases 0 to 3 play 348, 349, 350, 351 at their event times and move on (9);
// phase 4 plays 1708 at 30 s and gives 10. A phase of 5 or more (unsigned)
// gives 9 and plays nothing, so the game's jump table is never indexed past
// its five words.
ZEPHR_FUNC void func_801EA7A8_6F4FE8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    struct Cue {
        uint32_t microseconds, sound;
    };
    static constexpr Cue cues[5] = {{4'000'000, 348}, {13'000'000, 349}, {22'000'000, 350}, {24'000'000, 351}, {30'000'000, 1708}};
    const uint32_t w = phase(rdram);
    if (w >= 5) return return_s32(ctx, 9);
    if (!eo::event_clock_reached_us(rdram, ctx, cues[w].microseconds)) return return_s32(ctx, 9);
    play(rdram, ctx, cues[w].sound);
    if (w == 4) return return_s32(ctx, 10);
    set_phase(rdram, w + 1);
    return_s32(ctx, 9);
}
