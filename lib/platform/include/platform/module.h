// The load address of the program's own executable module.
#pragma once

#include <cstdint>

namespace platform {

std::uintptr_t module_base();

}  // namespace platform
