// Section 69's one-off handlers of the colour-transition machine and of the
// light machine before 0x801F5D7C: the transition's start behind the fade
// byte and track 3, its three-phase step with the input-release countdown,
// its turn at 24 s, and the step that runs the light fade and the ambient
// fade until both have ended. The machines' other states are rows of the
// family tables in handlers/.
#include <bit>
#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 69;
constexpr uint32_t transition_phase = 0x80207058;  // 0 not begun, 1 counting down, 2 waiting for the end
constexpr uint32_t release_countdown = 0x80208E10;
constexpr uint32_t light_fade_done = 0x80208E2C, ambient_fade_done = 0x80208E30;
// The transition calls pass five words on the stack (sp+0x10 to +0x20).
constexpr uint32_t transition_frame_size = 40, transition_frame_ra = 0x24;
// The light fade passes eleven (sp+0x10 to +0x38).
constexpr uint32_t fades_frame_size = 64, fades_frame_ra = 0x3C;

uint32_t word(const uint8_t* rdram, uint32_t address) { return load_u32(rdram, eo::module_address(section, address)); }
void set_word(uint8_t* rdram, uint32_t address, uint32_t value) {
    store_u32(rdram, eo::module_address(section, address), value);
}

}  // namespace

// State 0: while a screen fade runs, or while track 3's first machine is in
// state 0 or below (signed), 0; otherwise the transition from opaque white to
// white at alpha 127 over 90 is started, the phase word zeroed, and 1.
ZEPHR_FUNC void func_801F4EB4_713574(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, transition_frame_size, transition_frame_ra);
    if (load_u8(rdram, g::screen_fade_busy_byte) != 0) return return_s32(ctx, 0);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 3u));
    if (static_cast<int32_t>(load_u32(rdram, track + 0xC)) <= 0) return return_s32(ctx, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_color_transition_address), 255u, 255u, 255u, 255u, 255u, 255u, 255u,
               127u, 90u);
    set_word(rdram, transition_phase, 0);
    return_s32(ctx, 1);
}

// State 1 by the phase word, tested 0, 2, 1: phase 0 arms the countdown at
// 10 (phase 1); phase 2 gives 2 once the transition has run its length;
// phase 1 counts down and, in the call that finds the count at 0, releases
// the input half-word (a 16-bit store) and enters phase 2. Every other case
// stays in 1.
ZEPHR_FUNC void func_801F4F48_713608(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t phase = word(rdram, transition_phase);
    if (phase == 0) {
        set_word(rdram, transition_phase, 1);
        set_word(rdram, release_countdown, 10);
    } else if (phase == 2) {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_color_transition_task_address)) == 0) return return_s32(ctx, 2);
    } else if (phase == 1) {
        const uint32_t count = word(rdram, release_countdown);
        if (count == 0) {
            store_u16(rdram, g::input_block_half, 0);
            set_word(rdram, transition_phase, 2);
        } else {
            set_word(rdram, release_countdown, count - 1);
        }
    }
    return_s32(ctx, 1);
}

// State 2: at 24 s the transition turns from white at alpha 127 to opaque
// white over 15 (3), else 2.
ZEPHR_FUNC void func_801F4FFC_7136BC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, transition_frame_size, transition_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 24'000'000)) return return_s32(ctx, 2);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_color_transition_address), 255u, 255u, 255u, 127u, 255u, 255u, 255u,
               255u, 15u);
    return_s32(ctx, 3);
}

// State 7 of the light machine: each fade whose done word is still 0 runs
// one step and, when it reports its end, sets that word to 1; 8 once both
// words are non-zero, else 7. A fade that has ended is not called again, so
// each frees its timer once.
ZEPHR_FUNC void func_801F5C30_7142F0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, fades_frame_size, fades_frame_ra);
    if (word(rdram, light_fade_done) == 0) {
        // Light 0 from red (255, 0, 0) to black, its direction (0, 0, 100)
        // held, over 3.0000002 s on timer (1, 0).
        const float seconds = std::bit_cast<float>(0x40400001u);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::fade_event_lights_address), 0u, 0u, seconds, 255.0f, 0.0f, 0.0f,
                       0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.0f, 0.0f, 100.0f) != 0)
            set_word(rdram, light_fade_done, 1);
    }
    if (word(rdram, ambient_fade_done) == 0) {
        const auto f = [&](uint32_t a) { return eo::module_f32(rdram, section, a); };
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::fade_event_ambient_address), f(0x80208BFC), f(0x80208C00),
                       std::bit_cast<float>(0x41DA6666u), std::bit_cast<float>(0x40F66666u), f(0x80208C04),
                       f(0x80208C08), f(0x80208C0C)) != 0)
            set_word(rdram, ambient_fade_done, 1);
    }
    return_s32(ctx, word(rdram, light_fade_done) != 0 && word(rdram, ambient_fade_done) != 0 ? 8 : 7);
}
