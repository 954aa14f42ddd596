// The UI render interface: draws what the engine renders over the game's
// picture through torvid, into the command list the renderer hands the UI's
// draw hook, between start and end once per frame. When the device has 8
// samples for the swap-chain format, the UI is drawn 8x multisampled into a
// target of its own and composited onto the caller's framebuffer at end.
//
// It also keeps the named images: images queued under a name (from any
// thread) are what LoadTexture serves for that source; the first image
// registered under a name is the one kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rml/RenderInterface.h"
#include "torvid/render_objects.h"
#include "zephrui/ui_services.h"

namespace zephrui {

// A queued named image: kind 0 is an encoded file (PNG or DDS; width and
// height 0), kind 1 raw RGBA32 pixels, rows top first.
struct ImageFromBytes {
    std::uint32_t kind = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string name;
    std::vector<std::uint8_t> bytes;
};

class RmlRenderInterface_Lumbrix_impl;

// The owning handle the UI state holds: empty until init.
class RmlRenderInterface_Lumbrix : public ImageQueue {
public:
    RmlRenderInterface_Lumbrix();
    ~RmlRenderInterface_Lumbrix() override;
    RmlRenderInterface_Lumbrix(const RmlRenderInterface_Lumbrix&) = delete;
    RmlRenderInterface_Lumbrix& operator=(const RmlRenderInterface_Lumbrix&) = delete;

    // Builds a new implementation on the device, replacing the previous one.
    void init(torvid::RenderInterface* renderInterface, torvid::RenderDevice* device);
    // The engine render interface to install; null while empty.
    Rml::RenderInterface* get_rml_interface();
    void start(torvid::RenderCommandList* list, std::int32_t width, std::int32_t height);
    // `framebuffer` is where an 8x frame is composited.
    void end(torvid::RenderCommandList* list, torvid::RenderFramebuffer* framebuffer);
    // Copies of the name and bytes go on the queue (any thread; dropped
    // while the handle is empty).
    void queue_image_from_bytes_file(const std::string& name, std::vector<std::uint8_t> bytes) override;
    void queue_image_from_bytes_rgba32(const std::string& name, std::vector<std::uint8_t> pixels, std::int32_t width,
                                       std::int32_t height) override;
    void destroy();

    // The sample count the frames are drawn with (1 or 8); 0 while empty.
    std::uint32_t sample_count() const;

private:
    std::unique_ptr<RmlRenderInterface_Lumbrix_impl> impl_;
};

// The draw batches and vertices submitted since the previous call; both
// counters start again from 0.
void take_render_stats(std::uint64_t& batches, std::uint64_t& vertices);

}  // namespace zephrui
