/*
 * Holds the host pointer to guest memory, null until one is exchanged in; the exchange returns the
 * previous pointer.
 */
#include "zephr/guest_base.h"

#include <atomic>

namespace zephr {
namespace {
std::atomic<uint8_t*> g_host_rdram{nullptr};
}

uint8_t* host_rdram_base() { return g_host_rdram.load(std::memory_order_acquire); }
uint8_t* exchange_host_rdram_base(uint8_t* rdram) { return g_host_rdram.exchange(rdram, std::memory_order_acq_rel); }

}  // namespace zephr
