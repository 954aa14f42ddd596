// Section 81's walk of event actor 1 with its footsteps: the actor handler
// that fits no family. The actor machines' other states are rows of handlers/.
#include "module.h"
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

using namespace section81;

constexpr uint32_t walk_phase_word = 0x90A0;
constexpr uint32_t actor1_slot = 0;
constexpr uint32_t walk_motion = 0x01B8001B;
constexpr uint32_t stop_motion = 0x01B8003C;
constexpr uint32_t footstep_sound = 0x678;
constexpr float stop_z = -28.0f;

// A footstep at actor 1's position as stored now, with the loudness factor at
// module offset `loudness` and the distance factor 1.0. The game follows the
// chain without tests; a missing link here plays nothing.
void footstep(uint8_t* rdram, zephr_context* ctx, uint32_t loudness) {
    eo::play_sound_at_actor(rdram, ctx, actor1_slot, footstep_sound, eo::module_f32(rdram, section, m(loudness)));
}

bool motion_is(uint8_t* rdram, zephr_context* ctx, uint32_t frame) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_motion_is_address), walk_motion, frame) != 0;
}

}  // namespace

// State 3: phase 0 posts the stopping timed motion once actor 1's z is below
// -28.0 (a NaN is not) and sets phase 1; in the same call a footstep on
// frame 12 or else 30 of the walk. Phase 1 waits until actor 1 is no longer
// busy, then the last footstep with the other loudness and 4. Any other
// phase stays in 3.
ZEPHR_FUNC void func_801E3E2C_73A46C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t phase_word = eo::module_address(section, m(walk_phase_word));
    const uint32_t phase = load_u32(rdram, phase_word);
    if (phase == 0) {
        const uint32_t record = eo::actor_kind_record(rdram, actor1_slot);
        if (record != 0 && load_f32(rdram, record + 0xC) < stop_z) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), actor1_slot, stop_motion, 0u, 0u,
                       10.0f);
            store_u32(rdram, phase_word, 1);
        }
        if (motion_is(rdram, ctx, 12) || motion_is(rdram, ctx, 30)) footstep(rdram, ctx, 0x9DC8);
        return return_s32(ctx, 3);
    }
    if (phase == 1) {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_busy_address)) != 0) return return_s32(ctx, 3);
        footstep(rdram, ctx, 0x9DCC);
        return return_s32(ctx, 4);
    }
    return_s32(ctx, 3);
}
