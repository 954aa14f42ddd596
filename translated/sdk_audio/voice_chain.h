// What the voice filters share: their entry arguments, their construction
// calls and 32-bit wrapping arithmetic.
#pragma once

#include <cstdint>
#include <cstring>

#include "velquora/guest.h"
#include "velquora/sdk_audio/audio_commands.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/sdk_audio/voice_records.h"
#include "velquora/section_006.h"

namespace velquora::sdk_audio::chain {

using namespace velquora::guest;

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
            guest_word(arg_word(rdram, ctx, 4))};
}

// A loader writes nothing when no samples are wanted or it has no wave table
// yet; then v0 is the command address it was given.
inline bool nothing_to_load(uint8_t* rdram, zephr_context* ctx, const PullArguments& pull) {
    if (pull.count != 0 && !missing(guest_word(load_u32(rdram, pull.filter + load_filter::table)))) return false;
    return_u32(ctx, pull.cmd);
    return true;
}

// The filter-header constructor with the filter's own pull and parameter routines.
inline void filter_new(uint8_t* rdram, zephr_context* ctx, gpr filter, uint32_t pull, uint32_t param, int32_t type) {
    call_guest(rdram, ctx, velquora::section_6::alFilterNew, filter, audio_section_address(pull), audio_section_address(param), static_cast<uint32_t>(type));
}

}  // namespace velquora::sdk_audio::chain
