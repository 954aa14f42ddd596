// How the audio library's translated routines call one another: the guest
// stack frame a routine opens, the o32 argument registers, and the indirect
// calls of a filter's pull and parameter routines through the guest addresses
// stored in its header.
#pragma once

#include <cstdint>

#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"
#include "zephr/func.h"
#include "zephr/memory.h"

namespace velquora::sdk_audio {

// The routine's guest stack frame: sp is lowered on entry and restored on
// every way out. The outgoing argument words start at sp + 0x10.
class GuestFrame {
public:
    GuestFrame(zephr_context* ctx, uint32_t size) : ctx_(ctx), size_(size) { ctx_->r29 = guest_word(ctx_->r29 - size_); }
    ~GuestFrame() { ctx_->r29 = guest_word(ctx_->r29 + size_); }
    GuestFrame(const GuestFrame&) = delete;
    GuestFrame& operator=(const GuestFrame&) = delete;

    // Guest address of the frame byte at sp + offset.
    gpr local(uint32_t offset) const { return guest_word(ctx_->r29 + offset); }

private:
    zephr_context* ctx_;
    uint32_t size_;
};

inline constexpr int32_t first_stack_argument = 0x10;

// Guest address 0 names no record. Where the game would go on through it (a
// relocated offset that sums to 0, a heap block that could not be had), the
// step that needs the record is skipped.
constexpr bool is_null_record(gpr address) { return static_cast<uint32_t>(address) == 0; }

inline void set_args(zephr_context* ctx, uint64_t a0, uint64_t a1 = 0, uint64_t a2 = 0, uint64_t a3 = 0) {
    ctx->r4 = guest_word(a0);
    ctx->r5 = guest_word(a1);
    ctx->r6 = guest_word(a2);
    ctx->r7 = guest_word(a3);
}

inline void set_stack_arg(uint8_t* rdram, zephr_context* ctx, int32_t index, uint64_t value) {
    MEM_WU(first_stack_argument + 4 * index, ctx->r29) = static_cast<uint32_t>(value);
}

inline gpr result_word(const zephr_context* ctx) { return guest_word(ctx->r2); }

// A block of count x size bytes from the audio heap (alHeapDBAlloc), or 0
// when the heap cannot give it. The allocator's file-name and line arguments
// are 0, as in a build without allocation tracing. The caller's frame holds
// the stack argument.
inline gpr heap_alloc(uint8_t* rdram, zephr_context* ctx, gpr heap, int32_t count, uint32_t size) {
    set_args(ctx, 0, 0, heap, static_cast<uint32_t>(count));
    set_stack_arg(rdram, ctx, 0, size);
    velquora::section_6::alHeapDBAlloc(rdram, ctx);
    return result_word(ctx);
}

// osVirtualToPhysical (address): the address the RSP reaches a record by.
inline uint32_t virtual_to_physical(uint8_t* rdram, zephr_context* ctx, gpr address) {
    set_args(ctx, address);
    osVirtualToPhysical_zephr(rdram, ctx);
    return static_cast<uint32_t>(ctx->r2);
}

// A filter's pull routine: (filter, output position, samples, sample offset,
// command address on the stack); gives the address after its commands.
// The caller's frame holds the stack argument. A missing filter adds nothing.
inline gpr call_filter_pull(uint8_t* rdram, zephr_context* ctx, gpr filter, gpr outp, int32_t count,
                            int32_t sample_offset, gpr cmd) {
    if (is_null_record(filter)) return cmd;
    const gpr handler = guest_word(MEM_WU(al_filter::handler, filter));
    set_args(ctx, filter, outp, static_cast<uint32_t>(count), static_cast<uint32_t>(sample_offset));
    set_stack_arg(rdram, ctx, 0, cmd);
    LOOKUP_FUNC(handler)(rdram, ctx);
    return result_word(ctx);
}

// A filter's parameter routine: (filter, id, value).
inline void call_filter_param(uint8_t* rdram, zephr_context* ctx, gpr filter, int32_t id, uint64_t value) {
    if (is_null_record(filter)) return;
    const gpr set_param = guest_word(MEM_WU(al_filter::set_param, filter));
    set_args(ctx, filter, static_cast<uint32_t>(id), value);
    LOOKUP_FUNC(set_param)(rdram, ctx);
}

}  // namespace velquora::sdk_audio
