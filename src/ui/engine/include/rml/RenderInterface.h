// What the engine asks of the renderer: textures from a source name (an
// img's picture) and textures from pixels it made itself (font atlases).
// Drawing calls come with the renderer's own issue; without a render
// interface images have no size and atlases stay in the engine.
#pragma once

#include "rml/Layout.h"

namespace Rml {

class RenderInterface {
public:
    virtual ~RenderInterface() = default;
    // Loads the named picture; false when it cannot be had.
    virtual bool LoadTexture(TextureHandle& handle, Vector2i& dimensions, const String& source) = 0;
    // A texture from RGBA8 pixels, rows top first.
    virtual bool GenerateTexture(TextureHandle& handle, const uint8_t* pixels, Vector2i dimensions) = 0;
    virtual void ReleaseTexture(TextureHandle handle) = 0;
};

// Null removes it.
void SetRenderInterface(RenderInterface* render_interface);
RenderInterface* GetRenderInterface();

}  // namespace Rml
