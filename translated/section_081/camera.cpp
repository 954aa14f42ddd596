// Section 81's camera view that also moves event actor 2's object: the
// machine's other states are rows of the family tables in handlers/.
#include "module.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/guest.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

namespace {

using namespace section81;

constexpr eo::ShotSetupRow actor_view{0x801E318C, section, {at(0x9DAC), at(0x9DB0), constant(-24.9f)},
                                      {at(0x9DB4), at(0x9DB8), constant(-31.4f)}, false, 66};

}  // namespace

// State 65: the fixed view, then the module float +0x9DBC as the z of the
// object of the actor task two links below the track-4 task; 66. The chain is
// followed without tests in the game; a missing link or object here skips the
// store and still gives 66.
ZEPHR_FUNC void func_801E318C_7397CC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    eo::set_up_shot(rdram, ctx, actor_view);
    const uint32_t kind = eo::actor_kind_record(rdram, 1);
    if (kind != 0) store_f32(rdram, kind + 0xC, eo::module_f32(rdram, section, m(0x9DBC)));
    return_s32(ctx, actor_view.n);
}
