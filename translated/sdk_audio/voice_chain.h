// What the voice filters share beyond the library's common call helpers:
// their construction calls, doubles in register pairs and 32-bit wrapping
// arithmetic.
#pragma once

#include <cstdint>
#include <cstring>

#include "velquora/sdk_audio/audio_commands.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"

namespace velquora::sdk_audio::chain {

// A signed 32-bit value as a register holds it.
constexpr gpr sreg(int32_t value) { return static_cast<gpr>(static_cast<int64_t>(value)); }

// 32-bit wrapping sums and differences of sample positions and addresses, as
// the MIPS addu and subu form them.
constexpr int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t sub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// A pull routine's arguments as it finds them on entry: (filter, output
// position, samples, sample offset) in a0..a3 and the command address in the
// caller's stack word at sp + 16.
struct PullArguments {
    gpr filter;
    gpr outp;
    int32_t count;
    int32_t offset;
    gpr cmd;
};
inline PullArguments pull_arguments(uint8_t* rdram, const zephr_context* ctx) {
    return {ctx->r4, ctx->r5, static_cast<int32_t>(ctx->r6), static_cast<int32_t>(ctx->r7),
            guest_word(MEM_WU(first_stack_argument, ctx->r29))};
}

// A loader writes nothing when no samples are wanted or it has no wave table
// yet; then v0 is the command address it was given.
inline bool nothing_to_load(uint8_t* rdram, zephr_context* ctx, const PullArguments& pull) {
    if (pull.count != 0 && !is_null_record(guest_word(MEM_WU(load_filter::table, pull.filter)))) return false;
    ctx->r2 = pull.cmd;
    return true;
}

// The filter-header constructor with the filter's own pull and parameter routines.
inline void filter_new(uint8_t* rdram, zephr_context* ctx, gpr filter, uint32_t pull, uint32_t param, int32_t type) {
    set_args(ctx, filter, audio_section_address(pull), audio_section_address(param), static_cast<uint32_t>(type));
    velquora::section_6::alFilterNew(rdram, ctx);
}

// A double in an even register pair: the low word in the even register, the
// high word in the odd one (reached through f_odd, so both FR modes work).
inline double get_f64(zephr_context* ctx, int n) {
    const uint64_t bits = static_cast<uint64_t>(zephr::odd_fpr_word(ctx, n + 1)) << 32 | zephr::fpr_array(ctx)[n].u32l;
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

inline float load_f32(uint8_t* rdram, gpr address) { return zephr::load_f32(rdram, static_cast<uint32_t>(address)); }
inline void store_f32(uint8_t* rdram, gpr address, float value) {
    zephr::store_f32(rdram, static_cast<uint32_t>(address), value);
}
inline double load_f64(uint8_t* rdram, gpr address) { return zephr::load_f64(rdram, static_cast<uint32_t>(address)); }

}  // namespace velquora::sdk_audio::chain
