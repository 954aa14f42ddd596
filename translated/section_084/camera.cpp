// Section 84's camera shot pair on the shot-phase word +0x10E78: the gate
// that clears the word and restarts the shot timer, and the two shots that
// the word orders. The camera's other states are rows of handlers/.
#include "module.h"
#include "velquora/guest.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s285 = velquora::section_285;

namespace {

using namespace section84;

constexpr uint32_t phase_word = 0x10E78;
constexpr uint32_t gate_track = 7;
constexpr int32_t gate_state = 55;
constexpr uint32_t gate_sound = 535;

constexpr eo::ShotInterpolationRow first_shot{
    0x801E27C8, section, constant(0.0f), at(0x129F8),
    {constant(17.8f), constant(47.5f), at(0x129FC)}, {at(0x12A00), at(0x12A04), constant(-68.0f)},
    {constant(1.0f), at(0x12A08), constant(-51.5f)}, {at(0x12A0C), at(0x12A10), at(0x12A14)}, 0};
constexpr eo::ShotInterpolationRow second_shot{
    0x801E27C8, section, constant(0.0f), constant(1.0f),
    {constant(5.0f), constant(25.5f), at(0x12A18)}, {at(0x12A1C), at(0x12A20), at(0x12A24)},
    {at(0x12A28), at(0x12A2C), at(0x12A30)}, {at(0x12A34), at(0x12A38), at(0x12A3C)}, 0};

void start_shot_timer(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::start_shot_timer)));
}

}  // namespace

// Below state 55 of track 7's first machine 33; at or past it, once the waits
// are met: phase word := 0, sound 535, the shot timer restarted, 34.
ZEPHR_FUNC void func_801E2760_742B80(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t track =
        static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::get_event_track)), gate_track));
    if (static_cast<int32_t>(load_u32(rdram, track + 0xC)) < gate_state) return return_s32(ctx, 33);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::event_waits_satisfied))) == 0)
        return return_s32(ctx, 33);
    store_u32(rdram, eo::module_address(section, m(phase_word)), 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), gate_sound);
    start_shot_timer(rdram, ctx);
    return_s32(ctx, 34);
}

// Phase 0: the first shot; as it ends the timer restarts and the word becomes
// 1, still 34. Phase 1: the second shot, 35 as it ends. Any other word: 34.
ZEPHR_FUNC void func_801E27C8_742BE8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::shot_interpolation_frame_size, eo::shot_interpolation_frame_ra);
    const uint32_t word = eo::module_address(section, m(phase_word));
    switch (load_u32(rdram, word)) {
    case 0:
        if (eo::interpolate_shot(rdram, ctx, first_shot)) {
            start_shot_timer(rdram, ctx);
            store_u32(rdram, word, 1);
        }
        return return_s32(ctx, 34);
    case 1:
        return return_s32(ctx, eo::interpolate_shot(rdram, ctx, second_shot) ? 35 : 34);
    default:
        return return_s32(ctx, 34);
    }
}
