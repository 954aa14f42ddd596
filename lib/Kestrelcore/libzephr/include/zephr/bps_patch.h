// ROM patches in the BPS format ("patch.bps"): a header with the source,
// target and metadata sizes, a list of actions that build the target from
// the source, the patch itself and the target built so far, and three CRC-32
// words (source, target, patch). The applier never reads outside its inputs
// and never throws for a bad patch.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zephr::mods {

// A target larger than this is refused before anything is reserved.
constexpr uint64_t bps_max_target_size = 256ull * 1024 * 1024;

enum BpsResult : int {
    bps_applied = 0,
    bps_malformed = 1,      // bad header, action, checksum or size
    bps_wrong_source = 2,   // the source's length is not the patch's source size
};

// On success `target` holds the output; otherwise it is left unchanged.
int apply_bps_patch(std::span<const uint8_t> source, std::span<const uint8_t> patch, std::vector<uint8_t>& target);

}  // namespace zephr::mods
