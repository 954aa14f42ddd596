// The frame-governor switches that the renderer bridge applies to the game's
// frame pacing before every display list it runs.
#pragma once

#include <cstdint>

namespace velquora::host {

// The main loop's frame interval word and the double its pacing divides by.
constexpr uint32_t frame_interval_address = 0x8017AA90u;
constexpr uint32_t frame_pacing_double_address = 0x8004B908u;

// VQ_FRAME_GOVERNOR_OFF turns a frame interval of 2 into 0; otherwise a
// positive VQ_FRAME_GOVERNOR_US is written as the pacing double. Nothing
// while the host guest-memory base is null.
void apply_frame_governor();

// The word at a guest address with bit 31 set, through the host guest-memory
// base; 0 when the base is null or bit 31 is clear.
uint32_t read_guest_u32(uint32_t address);

}  // namespace velquora::host
