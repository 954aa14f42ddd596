// Section 87's actor-5 move that ends on the event clock (it fits no family;
// the other handlers of actor 5's machine are rows of the family tables in
// handlers/). Actor 5 is slot 2; its kind record is found afresh down the
// actor chain, and a missing one skips the stores (the states go on).
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/handler_calls.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 87;
constexpr uint32_t base = 0x801E1BE0;
constexpr uint32_t m(uint32_t offset) { return base + offset; }
constexpr uint32_t actor5 = 2;
constexpr uint32_t actor5_phase_word = 0x72B8;

float f(const uint8_t* rdram, uint32_t offset) { return eo::module_f32(rdram, section, m(offset)); }

}  // namespace

// Actor 5's move over frame counter (4, 2): at 12.6 s the counter stops and
// actor 5's phase word takes 0, 23; until then t = n / 138 (n the frames
// since the counter started, unsigned), x = [+0x7B38] * t - 56.0 and
// z = [+0x7B40] + [+0x7B3C] * t in single precision, 22.
ZEPHR_FUNC void func_801E6FD8_75A308(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (eo::event_clock_reached_us(rdram, ctx, 12'600'000)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 4u, 2u);
        store_u32(rdram, eo::module_address(section, m(actor5_phase_word)), 0);
        return return_s32(ctx, 23);
    }
    const float t = eo::frames_since_float(rdram, ctx, 4, 2) / 138.0f;
    const float x = f(rdram, 0x7B38) * t + -56.0f;
    const float z = f(rdram, 0x7B40) + f(rdram, 0x7B3C) * t;
    if (const uint32_t record = eo::actor_kind_record(rdram, actor5); !missing(record)) {
        store_f32(rdram, record + 4, x);
        store_f32(rdram, record + 0xC, z);
    }
    return_s32(ctx, 22);
}
