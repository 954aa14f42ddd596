// Counters and switches shared by the guest-queue and the external-message code.
#pragma once

#include <cstdint>

namespace vantrel {

// Adds one send failure and returns the new count.
uint64_t note_send_failure();
void reset_block_tracing_for_tests();

}  // namespace vantrel
