// The coprocessor-0 Status register as translated code reads and writes it.
// Only the FPU mode bit (FR) may change; it re-points the odd FP registers.
#pragma once

#include "zephr/context.h"

namespace zephr {
constexpr uint32_t status_fr_bit = 0x04000000u;
}

void cop0_status_write(zephr_context* ctx, gpr value);
gpr cop0_status_read(zephr_context* ctx);
