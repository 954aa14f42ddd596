// The calls the audio library's translated routines share: the heap
// allocator, the address translation, and the indirect calls of a filter's
// pull and parameter routines through the guest addresses stored in its header.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"
#include "zephr/func.h"
#include "zephr/memory.h"

namespace velquora::sdk_audio {

using namespace velquora::guest;

// A block of count x size bytes from the audio heap (alHeapDBAlloc), or 0
// when the heap cannot give it. The allocator's file-name and line arguments
// are 0, as in a build without allocation tracing. The caller's frame holds
// the stack argument.
inline gpr heap_alloc(uint8_t* rdram, zephr_context* ctx, gpr heap, int32_t count, uint32_t size) {
    call_guest(rdram, ctx, velquora::section_6::alHeapDBAlloc, 0, 0, heap, static_cast<uint32_t>(count), size);
    return result_word(ctx);
}

// osVirtualToPhysical (address): the address the RSP reaches a record by.
inline uint32_t virtual_to_physical(uint8_t* rdram, zephr_context* ctx, gpr address) {
    call_guest(rdram, ctx, osVirtualToPhysical_zephr, address);
    return static_cast<uint32_t>(ctx->r2);
}

// A filter's pull routine: (filter, output position, samples, sample offset,
// command address on the stack); gives the address after its commands.
// The caller's frame holds the stack argument. A missing filter adds nothing.
inline gpr call_filter_pull(uint8_t* rdram, zephr_context* ctx, gpr filter, gpr outp, int32_t count,
                            int32_t sample_offset, gpr cmd) {
    if (missing(filter)) return cmd;
    const gpr handler = guest_word(load_u32(rdram, filter + al_filter::handler));
    call_guest(rdram, ctx, LOOKUP_FUNC(handler), filter, outp, static_cast<uint32_t>(count), static_cast<uint32_t>(sample_offset), cmd);
    return result_word(ctx);
}

// A filter's parameter routine: (filter, id, value).
inline void call_filter_param(uint8_t* rdram, zephr_context* ctx, gpr filter, int32_t id, uint64_t value) {
    if (missing(filter)) return;
    const gpr set_param = guest_word(load_u32(rdram, filter + al_filter::set_param));
    call_guest(rdram, ctx, LOOKUP_FUNC(set_param), filter, static_cast<uint32_t>(id), value);
}

}  // namespace velquora::sdk_audio
