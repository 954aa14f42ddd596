// Where the port's camera and autosave patch code keep their state in guest
// memory: the addresses come from the patch image's own link (its MIPS source
// defines the state, translated/patches/mips/patch_state.c). The initialised
// part lies in the patch image right after the patch code; the rest lies after
// the image and starts at zero.
#pragma once

#include <cstdint>

#include "velquora/patch_symbols.h"

namespace velquora::patch_state {

namespace camera {
// Slots of the cached switches, in this order.
enum Switch : uint32_t {
    no_anchor, legacy_normal, forced_distance, no_basis_fix, legacy_trust,
    no_mode_gate, no_aim_release, legacy_radius_ease, no_framing_gain, switch_count
};
inline constexpr uint32_t switch_slot(Switch s) { return cached_switches + 4 * s; }
}  // namespace camera

namespace autosave {
inline constexpr uint32_t region_count = 7;
}  // namespace autosave

}  // namespace velquora::patch_state
