// Section 69's one-off handlers of its closing machines: the screen
// machine's state 0 that clears its phase and counter words behind the fade
// byte, its state 1 that counts sixteen calls before the white fade and then
// waits for the fade's end, its colour transition at one microsecond short of
// 3.8 s, and the two-message machine's state 0 that starts its message and
// sound 8 once track 6 is at state 2. The machines' other states are rows of
// the family tables in handlers/.
#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 69;
// The screen machine's phase word (0 counting, 1 waiting for the white fade)
// and its call counter; both are the overlay's data words.
constexpr uint32_t screen_phase = 0x80207500, screen_counter = 0x80207504;
constexpr uint32_t white_fade_calls = 16;
// The fade's and the transition's stack words: three and five from sp+0x10.
constexpr uint32_t fade_frame_size = 40, fade_frame_ra = 0x24;

bool screen_fade_runs(const uint8_t* rdram) { return load_u8(rdram, g::screen_fade_busy_byte) != 0; }

}  // namespace

// State 0: frameless; while a screen fade runs 0, the two words untouched;
// otherwise the phase word and the counter take 0, and 1.
ZEPHR_FUNC void func_801F99B0_718070(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, sp, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, sp + 4, static_cast<uint32_t>(ctx->r5));
    if (screen_fade_runs(rdram)) return return_s32(ctx, 0);
    store_u32(rdram, eo::module_address(section, screen_phase), 0);
    store_u32(rdram, eo::module_address(section, screen_counter), 0);
    return_s32(ctx, 1);
}

// State 1 by the phase word. Phase 0 counts the call; on the 16th (unsigned)
// the input-block half-word takes 0, the white fade (255, 255, 255; 30 frames, 0, mode 2) starts under the event task and
// the phase becomes 1. Phase 1 gives 2 once no screen fade runs, clearing the
// input-block half-word again. Every other call, and any other phase, gives 1.
ZEPHR_FUNC void func_801F99E8_7180A8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, fade_frame_size, fade_frame_ra);
    const uint32_t phase = eo::module_address(section, screen_phase);
    const uint32_t counter = eo::module_address(section, screen_counter);
    switch (load_u32(rdram, phase)) {
    case 0: {
        const uint32_t count = load_u32(rdram, counter) + 1;
        store_u32(rdram, counter, count);
        if (count < white_fade_calls) break;
        store_u16(rdram, g::input_block_half, 0);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_event_screen_fade_address), load_u32(rdram, g::event_task_word),
                   255u, 255u, 255u, 30u, 0u, 2u);
        store_u32(rdram, phase, 1);
        break;
    }
    case 1:
        if (screen_fade_runs(rdram)) break;
        store_u16(rdram, g::input_block_half, 0);
        return return_s32(ctx, 2);
    default:
        break;
    }
    return_s32(ctx, 1);
}

// State 3: at 3 799 999 µs the colour transition from white at alpha 127 to
// white at alpha 0 over 90 starts (4), else 3. Its result is not read.
ZEPHR_FUNC void func_801F9AB8_718178(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, fade_frame_size, fade_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 3'799'999)) return return_s32(ctx, 3);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_color_transition_address), 255u, 255u, 255u, 127u, 255u, 255u, 255u,
               0u, 90u);
    return_s32(ctx, 4);
}

// The two-message machine's state 0: 0 while track 6's first machine is below
// state 2 (signed); otherwise its message (no delay) and sound 8, and 1. No
// wait is tested.
ZEPHR_FUNC void func_80200CCC_71F38C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 6u));
    if (load_s32(rdram, track + 0xC) < 2) return return_s32(ctx, 0);
    set_f32(ctx, 12, 0.0f);
    ctx->r5 = guest_word(eo::module_address(section, 0x80205378));
    LOOKUP_FUNC(s285::start_timed_message_address)(rdram, ctx);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 8u);
    return_s32(ctx, 1);
}
