/*
 * Spawns a row of scripted effects, handing each one the address of its own number word in the
 * module.
 */
#include "velquora/event_overlay/numbered_effect_set.h"

#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

void spawn_numbered_effect_set(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t numbers,
                               const NumberedSetEffect* set, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const NumberedSetEffect& s = set[i];
        const float rx = float_of(rdram, section, s.rx);
        // Entry i uses the word at numbers + 4 * i, so entry 2 uses numbers + 8; the module needs
        // count consecutive words there.
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_scripted_event_effect_address),
                   module_address(section, numbers + 4 * i), s.x, s.y, s.z, rx, s.ry, s.rz, s.sx, s.sy, 0u, s.variant);
    }
}

}  // namespace velquora::event_overlay
