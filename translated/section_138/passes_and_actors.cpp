// Section 138's handlers that fit no family: the pass counter of its state.
// The shape handlers, the bank load, the fade-running choice and the gate on
// actor 23's update are rows of the family tables.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

namespace {

constexpr uint16_t section = 138;
constexpr uint32_t pass_counter = 0x801E732C;

}  // namespace

// ev138_count_pass: one more pass through its state, then 7; no call.
ZEPHR_FUNC void func_801E4840_7C6AF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t home = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, home, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, home + 4, static_cast<uint32_t>(ctx->r5));
    const uint32_t counter = eo::module_address(section, pass_counter);
    store_s32(rdram, counter, load_s32(rdram, counter) + 1);
    return_s32(ctx, 7);
}
