// Section 75's camera handlers that fit no family: the fixed view written
// on every call of a track-and-waits wait, and the three chained shots on the
// shot step word. The machine's other states are rows of the family tables
// in handlers/.
#include "module.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

using namespace section75;

constexpr uint32_t shot_step_word = 0x99A0;

constexpr eo::ShotSetupRow waiting_view{0x801E1E80, section, {at(0xA8DC), constant(1.0f), constant(-3.2f)},
                                        {at(0xA8E0), at(0xA8E4), constant(-2.4f)}, false, 5};

// The three shots of state 25, by step word.
constexpr eo::ShotInterpolationRow chained_shots[3] = {
    {0x801E2584, section, constant(0.0f), constant(2.0f),
     {constant(-43.6f), constant(29.9f), at(0xA968)}, {at(0xA96C), at(0xA970), constant(69.0f)},
     {at(0xA974), at(0xA978), at(0xA97C)}, {at(0xA980), at(0xA984), at(0xA988)}, 25},
    {0x801E2584, section, constant(0.0f), at(0xA98C),
     {constant(-52.2f), constant(27.5f), at(0xA990)}, {at(0xA994), at(0xA998), at(0xA99C)},
     {at(0xA9A0), at(0xA9A4), at(0xA9A8)}, {at(0xA9AC), at(0xA9B0), at(0xA9B4)}, 25},
    {0x801E2584, section, constant(0.0f), constant(1.5f),
     {constant(-47.7f), constant(-1.0f), at(0xA9B8)}, {at(0xA9BC), at(0xA9C0), at(0xA9C4)},
     {at(0xA9C8), at(0xA9CC), at(0xA9D0)}, {at(0xA9D4), at(0xA9D8), constant(55.0f)}, 25},
};

}  // namespace

// State 5: the fixed view on every call, then track 7's first machine at 4 or
// above and the armed waits met give 6; else 5.
ZEPHR_FUNC void func_801E1E80_72C6D0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    eo::set_up_shot(rdram, ctx, waiting_view);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 7u));
    if (load_s32(rdram, track + 0xC) < 4) return return_s32(ctx, 5);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_waits_satisfied_address)) == 0) return return_s32(ctx, 5);
    return_s32(ctx, 6);
}

// State 25: the shot the step word names; the end of shot 0 or 1 advances the
// word and restarts the shot timer (still 25), the end of shot 2 gives 26. Any
// other word value calls nothing.
ZEPHR_FUNC void func_801E2584_72CDD4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::shot_interpolation_frame_size, eo::shot_interpolation_frame_ra);
    const uint32_t word = eo::module_address(section, m(shot_step_word));
    const uint32_t step = load_u32(rdram, word);
    if (step > 2) return return_s32(ctx, 25);
    if (!eo::interpolate_shot(rdram, ctx, chained_shots[step])) return return_s32(ctx, 25);
    if (step == 2) return return_s32(ctx, 26);
    store_u32(rdram, word, step + 1);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_address));
    return_s32(ctx, 25);
}
