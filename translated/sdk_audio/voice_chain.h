// What the voice filters share: the audio command words they append, the
// calls through a filter's stored routine addresses, and the register and
// frame handling of their translated bodies. Guest addresses are 32-bit
// values here; registers receive them sign-extended, as the MIPS code holds
// them.
#pragma once

#include <cstdint>
#include <cstring>

#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"
#include "zephr/func.h"
#include "zephr/memory.h"

namespace velquora::sdk_audio::chain {

using zephr::load_s16;
using zephr::load_s32;
using zephr::load_u16;
using zephr::load_u32;
using zephr::load_u8;
using zephr::store_s16;
using zephr::store_s32;
using zephr::store_u16;
using zephr::store_u32;

inline gpr reg(uint32_t value) { return zephr::guest_address(value); }
inline uint32_t low32(gpr value) { return static_cast<uint32_t>(value); }

// ---- audio command words ----------------------------------------------------

inline constexpr uint32_t flag_init = 0x01;
inline constexpr uint32_t flag_loop = 0x02;
inline constexpr uint32_t flag_aux = 0x08;

inline uint32_t put_command(uint8_t* rdram, uint32_t cmd, uint32_t w0, uint32_t w1) {
    store_u32(rdram, cmd, w0);
    store_u32(rdram, cmd + 4, w1);
    return cmd + 8;
}
inline uint32_t put_adpcm(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t state) {
    return put_command(rdram, cmd, 0x01000000u | (flags & 0xFF) << 16, state & 0x1FFFFFFFu);
}
inline uint32_t put_clearbuff(uint8_t* rdram, uint32_t cmd, uint32_t dmem, uint32_t count) {
    return put_command(rdram, cmd, 0x02000000u | (dmem & 0xFFFFFF), count);
}
inline uint32_t put_envmixer(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t physical_state) {
    return put_command(rdram, cmd, 0x03000000u | (flags & 0xFF) << 16, physical_state);
}
inline uint32_t put_loadbuff(uint8_t* rdram, uint32_t cmd, uint32_t address) {
    return put_command(rdram, cmd, 0x04000000u, address);
}
inline uint32_t put_resample(uint8_t* rdram, uint32_t cmd, uint32_t first, uint32_t pitch, uint32_t physical_state) {
    return put_command(rdram, cmd, 0x05000000u | (first & 0xFF) << 16 | (pitch & 0xFFFF), physical_state);
}
inline uint32_t put_setbuff(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t in, uint32_t out, uint32_t count) {
    return put_command(rdram, cmd, 0x08000000u | (flags & 0xFF) << 16 | (in & 0xFFFF), out << 16 | (count & 0xFFFF));
}
inline uint32_t put_setvol(uint8_t* rdram, uint32_t cmd, uint32_t flags, uint32_t value, uint32_t high, uint32_t low) {
    return put_command(rdram, cmd, 0x09000000u | (flags & 0xFF) << 16 | (value & 0xFFFF), high << 16 | (low & 0xFFFF));
}
inline uint32_t put_dmemmove(uint8_t* rdram, uint32_t cmd, uint32_t from, uint32_t to, uint32_t count) {
    return put_command(rdram, cmd, 0x0A000000u | (from & 0xFFFFFF), to << 16 | (count & 0xFFFF));
}
inline uint32_t put_loadadpcm(uint8_t* rdram, uint32_t cmd, uint32_t count, uint32_t table) {
    return put_command(rdram, cmd, 0x0B000000u | (count & 0xFFFFFF), table);
}
inline uint32_t put_setloop(uint8_t* rdram, uint32_t cmd, uint32_t state) {
    return put_command(rdram, cmd, 0x0F000000u, state & 0x1FFFFFFFu);
}

// ---- frames -----------------------------------------------------------------

// The guest stack frame of a translated body: lowers sp on entry and gives it
// back on exit, so that locals whose address is passed on and the outgoing
// stack arguments live in guest memory below the caller's frame.
class GuestFrame {
public:
    GuestFrame(zephr_context* ctx, uint32_t size) : ctx_(ctx), caller_sp_(ctx->r29) {
        ctx_->r29 = caller_sp_ - size;
    }
    ~GuestFrame() { ctx_->r29 = caller_sp_; }
    GuestFrame(const GuestFrame&) = delete;
    GuestFrame& operator=(const GuestFrame&) = delete;

    uint32_t sp() const { return low32(ctx_->r29); }
    uint32_t caller_sp() const { return low32(caller_sp_); }

private:
    zephr_context* ctx_;
    gpr caller_sp_;
};

// ---- calls ------------------------------------------------------------------

// The parameter routine stored in `filter`, called with (filter, id, param).
inline void call_set_param(uint8_t* rdram, zephr_context* ctx, uint32_t filter_address, int32_t id, uint32_t param) {
    ctx->r4 = reg(filter_address);
    ctx->r5 = static_cast<gpr>(static_cast<int64_t>(id));
    ctx->r6 = reg(param);
    LOOKUP_FUNC(load_u32(rdram, filter_address + filter::set_param))(rdram, ctx);
}

// Forwards a parameter to the filter's source, when it has one.
inline void forward_to_source(uint8_t* rdram, zephr_context* ctx, uint32_t filter_address, int32_t id, uint32_t param) {
    const uint32_t source = load_u32(rdram, filter_address + filter::source);
    if (source != 0) call_set_param(rdram, ctx, source, id, param);
}

// The pull routine stored in `filter`: (filter, outp, count, offset) in
// registers and the command address in the caller's outgoing stack word at
// sp + 16. Returns the address after the commands it appended.
inline uint32_t call_pull(uint8_t* rdram, zephr_context* ctx, uint32_t filter_address, uint32_t outp, int32_t count,
                          int32_t offset, uint32_t cmd) {
    store_u32(rdram, low32(ctx->r29) + 0x10, cmd);
    ctx->r4 = reg(filter_address);
    ctx->r5 = reg(outp);
    ctx->r6 = static_cast<gpr>(static_cast<int64_t>(count));
    ctx->r7 = static_cast<gpr>(static_cast<int64_t>(offset));
    LOOKUP_FUNC(load_u32(rdram, filter_address + filter::handler))(rdram, ctx);
    return low32(ctx->r2);
}

// The console library's address translation for the microcode's state records.
inline uint32_t virtual_to_physical(uint8_t* rdram, zephr_context* ctx, uint32_t address) {
    ctx->r4 = reg(address);
    osVirtualToPhysical_zephr(rdram, ctx);
    return low32(ctx->r2);
}

inline void set_return(zephr_context* ctx, uint32_t value) { ctx->r2 = reg(value); }

// The filter-header constructor: (filter, pull routine, parameter routine, type).
inline void filter_new(uint8_t* rdram, zephr_context* ctx, uint32_t filter_address, uint32_t handler,
                       uint32_t set_param_routine, int32_t type) {
    ctx->r4 = reg(filter_address);
    ctx->r5 = reg(handler);
    ctx->r6 = reg(set_param_routine);
    ctx->r7 = static_cast<gpr>(static_cast<int64_t>(type));
    func_80030480_031080(rdram, ctx);
}

// A block of count x size bytes from the audio heap; the file-name and line
// arguments of the allocator are 0, as in a build without allocation tracing.
inline uint32_t heap_alloc(uint8_t* rdram, zephr_context* ctx, uint32_t heap, int32_t count, int32_t size) {
    ctx->r4 = 0;
    ctx->r5 = 0;
    ctx->r6 = reg(heap);
    ctx->r7 = static_cast<gpr>(static_cast<int64_t>(count));
    store_s32(rdram, low32(ctx->r29) + 0x10, size);
    func_80034A10_035610(rdram, ctx);
    return low32(ctx->r2);
}

// A record address the code would read through; 0 means the object is not
// there (a voice pulled before it was given a wave table, a table without a
// codebook), and the step that would read it is skipped.
inline bool is_missing(uint32_t address) { return address == 0; }

// 32-bit wrapping arithmetic on sample positions and addresses, as the MIPS
// addu/subu do it.
inline int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// ---- floating-point registers ---------------------------------------------

// A double in an even register pair: the low word in the even register, the
// high word in the odd one (reached through f_odd, so both FR modes work).
inline double get_f64(zephr_context* ctx, int n) {
    fpr* regs = zephr::fpr_array(ctx);
    const uint64_t bits = static_cast<uint64_t>(zephr::odd_fpr_word(ctx, n + 1)) << 32 | regs[n].u32l;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}
inline void set_f64(zephr_context* ctx, int n, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    zephr::fpr_array(ctx)[n].u32l = static_cast<uint32_t>(bits);
    zephr::odd_fpr_word(ctx, n + 1) = static_cast<uint32_t>(bits >> 32);
}

inline float load_f32(uint8_t* rdram, uint32_t address) { return zephr::load_f32(rdram, address); }
inline void store_f32(uint8_t* rdram, uint32_t address, float value) { zephr::store_f32(rdram, address, value); }
inline double load_f64(uint8_t* rdram, uint32_t address) { return zephr::load_f64(rdram, address); }

}  // namespace velquora::sdk_audio::chain
