// RSP task submission and the "SP Task Thread". Graphics tasks go to the
// graphics thread; other tasks run through the host's RSP task callback, on
// the SP task thread or, with VQ_AUDIO_INLINE_RSP, on the submitting thread.
#pragma once

#include <cstdint>

#include "vantrel/light_semaphore.h"

namespace vantrel {

// OSTask fields (guest offsets).
namespace os_task {
constexpr uint32_t type = 0x00;
constexpr uint32_t data_ptr = 0x30;
constexpr uint32_t size = 0x40;
}  // namespace os_task
constexpr uint32_t os_task_graphics = 1;

void submit_rsp_task(uint8_t* rdram, uint32_t task);
void osSpTaskYield();
uint64_t yield_request_count();

// The SP task thread (started and ended with the other event threads).
// Starts the SP task thread, which releases `started` once it runs.
void start_sp_task_thread(uint8_t* rdram, LightSemaphore& started);
void stop_sp_task_thread();

void reset_sp_task_for_tests();

}  // namespace vantrel
