// What the renderer core calls of the raster shader cache: the request for
// the specialised shaders of a draw's description, which returns at once
// and compiles on the cache's threads, and the wait for the ubershader
// pipelines every draw can fall back on. The cache itself (its threads,
// pipelines and keys) is built with the raster pipelines; until then the
// core's tests link definitions of their own.
#pragma once

#include "lumbrix/shader_description.h"

namespace Lumbrix {

class RasterShaderUber {
public:
    // Returns once the ubershader pipelines exist.
    void waitForPipelineCreation();
};

class RasterShaderCache {
public:
    void submit(const ShaderDescription& description);

    RasterShaderUber shaderUber;
};

}  // namespace Lumbrix
