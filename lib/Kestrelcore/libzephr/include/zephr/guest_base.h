// The host's own copy of the guest memory base, set once the renderer context
// exists. Diagnostics (the crash report, traces) read guest memory through it
// and do nothing while it is null.
#pragma once

#include <cstdint>

namespace zephr {

uint8_t* host_rdram_base();
// Stores `rdram` and returns the previous value (an atomic exchange).
uint8_t* exchange_host_rdram_base(uint8_t* rdram);

}  // namespace zephr
