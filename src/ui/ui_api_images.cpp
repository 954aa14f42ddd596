// Textures for mods: raw RGBA pixels or encoded image bytes copied out of
// guest memory and handed to the UI render interface under a name of their
// own, the live-texture ids, and image elements that show them.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "ui_api_internal.h"
#include "zephr/memory.h"
#include "zephr/sections.h"
#include "zephrui/elements.h"
#include "zephrui/ui_context.h"
#include "zephrui/ui_services.h"

namespace zephrui {

using namespace api;

namespace {

struct TextureIds {
    std::mutex mutex;
    uint32_t next = 0;
    std::unordered_set<uint32_t> live;
};

TextureIds g_textures;

// Keeps its capacity between calls, so repeated textures on one thread
// allocate only when one is larger than any before.
thread_local std::vector<uint8_t> t_staging;

// Copies `length` guest bytes from `address` into this thread's staging
// buffer, in the mod's own byte order.
const std::vector<uint8_t>& stage_guest_bytes(const uint8_t* rdram, uint32_t address, uint32_t length,
                                              const char* function) {
    if (length != 0 && !zephr::guest_range_readable(address, length))
        mod_api_fatal(images_file, __LINE__, function, "attempted to read texture bytes from outside guest memory");
    t_staging.resize(length);
    zephr::copy_from_guest(rdram, address, t_staging.data(), length);
    return t_staging;
}

void zephrui_create_texture_rgba32(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t address = a0(ctx);
    const uint32_t width = a1(ctx);
    const uint32_t height = a2(ctx);
    const uint32_t id = allocate_texture_id();
    const uint64_t length = uint64_t{width} * height * 4;
    if (length > 0xFFFFFFFFu)
        mod_api_fatal(images_file, __LINE__, __func__, "attempted to create a texture whose size does not fit in 32 bits");
    const std::vector<uint8_t>& pixels = stage_guest_bytes(rdram, address, static_cast<uint32_t>(length), __func__);
    queue_image_from_bytes_rgba32(get_texture_source(id), pixels, static_cast<int32_t>(width), static_cast<int32_t>(height));
    zephr::return_u32(ctx, id);
}

void zephrui_create_texture_image_bytes(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t address = a0(ctx);
    const uint32_t length = a1(ctx);
    const uint32_t id = allocate_texture_id();
    queue_image_from_bytes_file(get_texture_source(id), stage_guest_bytes(rdram, address, length, __func__));
    zephr::return_u32(ctx, id);
}

void zephrui_destroy_texture(uint8_t*, zephr_context* ctx) { release_texture(a0(ctx)); }

void zephrui_create_imageview(uint8_t*, zephr_context* ctx) {
    Element* parent = get_parent_element_arg(ContextId{a0(ctx)}, a1(ctx));
    const std::string source = get_texture_source(a2(ctx));
    Style* image = ContextId{a0(ctx)}.add_resource(std::make_unique<Image>(parent, source));
    zephr::return_u32(ctx, image->resource_id().id);
}

void zephrui_set_imageview_texture(uint8_t*, zephr_context* ctx) {
    Element* element = require_element(get_element_arg0(ctx), images_file, __LINE__, __func__,
                                       "attempted to set texture of non-element");
    element->set_src(get_texture_source(a1(ctx)));
}

}  // namespace

uint32_t allocate_texture_id() {
    std::lock_guard lock(g_textures.mutex);
    const uint32_t id = g_textures.next++;
    g_textures.live.insert(id);
    return id;
}

std::string get_texture_source(uint32_t id) { return "?/mod_api/" + std::to_string(id); }

// The render side may be drawing with the texture: `release_image` takes the
// UI mutex around the engine's release.
void release_texture(uint32_t id) {
    const std::string source = get_texture_source(id);
    std::lock_guard lock(g_textures.mutex);
    if (g_textures.live.erase(id) == 0)
        mod_api_fatal(images_file, __LINE__, __func__, "attempted to destroy texture that doesn't exist!");
    release_image(source);
}

void reset_texture_ids_for_tests() {
    std::lock_guard lock(g_textures.mutex);
    g_textures.next = 0;
    g_textures.live.clear();
}

const std::vector<ApiExport>& ui_image_api_exports() {
    static const std::vector<ApiExport> exports = {
        {"zephrui_create_texture_rgba32", zephrui_create_texture_rgba32},
        {"zephrui_create_texture_image_bytes", zephrui_create_texture_image_bytes},
        {"zephrui_destroy_texture", zephrui_destroy_texture},
        {"zephrui_create_imageview", zephrui_create_imageview},
        {"zephrui_set_imageview_texture", zephrui_set_imageview_texture},
    };
    return exports;
}

void register_ui_image_api() {
    for (const ApiExport& e : ui_image_api_exports()) zephr::register_base_export(e.name, e.function);
}

}  // namespace zephrui
