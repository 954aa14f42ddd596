// Which guest registers a generated function keeps in host registers. The
// choice is made once per function, before its code is emitted, from how
// often each register is named (a name inside a loop counts more), so every
// point of the function sees the same mapping and branches and labels need
// no reconciling. The cached values are loaded at entry and after every
// call, and written back before every call and exit.
#pragma once

#include <cstdint>
#include <vector>

#include "n64zephr/context.h"

namespace N64Zephr {

struct RegisterPlan {
    // Guest register numbers, most used first (never $zero).
    std::vector<int> gprs;
    // Float register slots, most used first; empty when the function reaches
    // an odd register's word, whose storage overlaps another slot.
    std::vector<int> fprs;
    bool uses_hi_lo = false;
    bool uses_fpu_condition = false;
};

RegisterPlan plan_registers(const Function& function);

}  // namespace N64Zephr
