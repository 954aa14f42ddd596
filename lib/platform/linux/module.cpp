/*
 * Asks the dynamic linker which module holds a variable defined here; 0 when it cannot tell.
 */
#include "platform/module.h"

#include <dlfcn.h>

namespace platform {
namespace {
int g_module_anchor;
}

std::uintptr_t module_base() {
    Dl_info info{};
    if (dladdr(&g_module_anchor, &info) != 0 && info.dli_fbase != nullptr)
        return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return 0;
}

}  // namespace platform
