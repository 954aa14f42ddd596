/*
 * Emulates guest access to the COP0 status register. Only the FR bit may change: a write that
 * alters another bit prints the changed bits and ends the program with status 1.
 */
#include "zephr/cop0.h"

#include <cstdio>
#include <cstdlib>

void cop0_status_write(zephr_context* ctx, gpr value) {
    const uint32_t new_status = static_cast<uint32_t>(value);
    const uint32_t changed = new_status ^ ctx->status_reg;
    // Rewriting the current FR value does not call set_fr_mode again.
    if (changed & zephr::status_fr_bit) zephr::set_fr_mode(ctx, (new_status & zephr::status_fr_bit) != 0);
    if (changed & ~zephr::status_fr_bit) {
        std::printf("Unhandled status register bits changed: 0x%08X\n", changed & ~zephr::status_fr_bit);
        std::fflush(stdout);
        std::_Exit(1);
    }
    ctx->status_reg = new_status;
}

gpr cop0_status_read(zephr_context* ctx) {
    return static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(ctx->status_reg)));
}
