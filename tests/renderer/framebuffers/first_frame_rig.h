// The synthetic F3DEX2 frame on a Vulkan device, for the first-frame test
// and the frame-rate benchmark: the shader library (one sample), the
// framebuffer worker, the three uploaders, a raster shader cache that keeps
// every draw on the ubershader (so the picture does not depend on which
// specialized shaders were built in time), the texture cache, and a State
// set up with all of them that renders to RAM at each full sync. The
// texture cache decodes the texture memory the frame's tiles sample on its
// own upload thread and worker, as in the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/configuration.h"
#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/gbi.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/state.h"
#include "lumbrix/texture_cache.h"
#include "testbench/display_list_builder.h"
#include "testbench/guest_memory.h"

namespace first_frame {

class Rig {
public:
    Rig(torvid::RenderInterface* renderInterface, torvid::RenderDevice* device);
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Writes the frame into guest memory and runs it through the
    // interpreter; the full sync at its end renders it into guest memory.
    // Later calls run it again, with the workload ring's consumer caught up.
    std::string renderFrame();
    // The same for another frame: `write` puts its records and lists into
    // guest memory and returns the main list's builder.
    std::string renderFrame(testbench::DisplayListBuilder (*write)(testbench::GuestMemory&));

    torvid::RenderDevice* device;
    torvid::RenderMultisampling multisampling;
    std::unique_ptr<Lumbrix::ShaderLibrary> library;
    std::unique_ptr<Lumbrix::RenderQueueWorker> worker;
    std::unique_ptr<Lumbrix::BufferUploader> drawData, transforms, tiles;
    std::unique_ptr<Lumbrix::RasterShaderCache> rasterCache;
    std::unique_ptr<Lumbrix::RenderQueueWorker> textureWorker;
    std::unique_ptr<Lumbrix::TextureCache> textures;
    Lumbrix::EmulatorConfiguration emulator;
    Lumbrix::EnhancementConfiguration enhancement;
    Lumbrix::UserConfiguration user;
    testbench::GuestMemory mem;
    Lumbrix::DisplayListInterpreter interpreter;
    std::unique_ptr<Lumbrix::State> state;
    std::uint32_t interrupt = 0;

private:
    std::string selectMicrocode(testbench::GuestMemory& memory, Lumbrix::DisplayListInterpreter& into);

    std::vector<Lumbrix::GBISegment> savedText, savedData;
};

}  // namespace first_frame
