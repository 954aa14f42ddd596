// What the engine asks of the renderer: textures from a source name (an
// img's picture), textures from pixels it made itself (font atlases), and
// the drawing of indexed triangle geometry with scissoring and a transform.
// Without a render interface images have no size, atlases stay in the
// engine and Context::Render draws nothing.
#pragma once

#include "rml/Layout.h"

namespace Rml {

// One vertex as the renderer receives it (20 bytes): position in context
// pixels, colour (not premultiplied), texture coordinate.
struct Vertex {
    Vector2f position;
    Colourb colour;
    Vector2f tex_coord;
};
static_assert(sizeof(Vertex) == 20);

// A 4x4 float matrix stored column by column.
struct Matrix4f {
    float data[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class RenderInterface {
public:
    virtual ~RenderInterface() = default;
    // Loads the named picture; false when it cannot be had.
    virtual bool LoadTexture(TextureHandle& handle, Vector2i& dimensions, const String& source) = 0;
    // A texture from RGBA8 pixels, rows top first.
    virtual bool GenerateTexture(TextureHandle& handle, const uint8_t* pixels, Vector2i dimensions) = 0;
    virtual void ReleaseTexture(TextureHandle handle) = 0;
    // Triangles (three indices each) drawn with `texture` (0: untextured),
    // every position moved by `translation`.
    virtual void RenderGeometry(Vertex* vertices, int num_vertices, int* indices, int num_indices,
                                TextureHandle texture, const Vector2f& translation) = 0;
    virtual void EnableScissorRegion(bool enable) = 0;
    virtual void SetScissorRegion(int x, int y, int width, int height) = 0;
    // Null is the identity.
    virtual void SetTransform(const Matrix4f* transform) = 0;
};

// Null removes it.
void SetRenderInterface(RenderInterface* render_interface);
RenderInterface* GetRenderInterface();

}  // namespace Rml
