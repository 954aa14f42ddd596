// The host's side of loading the compiler libraries: the path of the module
// that holds the renderer, and the loader that keeps a library loaded for
// the life of the process.
#pragma once

#include "lumbrix/shader_compiler.h"

namespace Lumbrix {

DynamicLibraries::Platform hostLibraryPlatform();

}  // namespace Lumbrix
