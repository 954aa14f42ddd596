// The light editor's own small 3-D layer over the game picture: filled and
// wire spheres, lines and circles in world space, projected with the frame's
// camera onto a Dear ImGui draw list, and a translation gizmo with one
// handle per world axis that the mouse drags along its axis. It notes what
// each frame drew, so tests can read it back without a device.
#pragma once

#include <string>
#include <vector>

#include "lumbrix/matrix_math.h"

struct ImDrawList;

namespace Lumbrix {

// Where the game picture lies in the window, in window pixels: the
// rectangle it is presented in.
struct PictureRectangle {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

// In window pixels, as the picture's rectangle.
struct SceneLayerMouse {
    float x = 0.0f;
    float y = 0.0f;
    bool down = false;  // the left button
};

class SceneLayer {
public:
    // The camera's picture fills `picture`. `list` may be null: nothing is
    // drawn, everything is still noted.
    void beginFrame(const float4x4& view, const float4x4& projection, const PictureRectangle& picture,
                    const SceneLayerMouse& mouse, ImDrawList* list);

    void setColor(const float4& rgba) { color = rgba; }
    void setAlpha(float alpha) { color.w = alpha; }
    const float4& currentColor() const { return color; }

    void filledSphere(const float4& centre, float radius);
    // Three great circles.
    void wireSphere(const float4& centre, float radius, int segments);
    void line(const float4& from, const float4& to, float width);
    // A circle around `centre` in the plane facing `normal`.
    void circle(const float4& centre, const float4& normal, float radius, int segments);

    // A translation gizmo on `position` in world axes; true while it moves
    // the position. Pressing on an axis handle starts a drag, which follows
    // the mouse along that axis's direction on screen until release.
    bool translationGizmo(const std::string& id, float position[3]);

    // Where a world point lands in the window; false behind the camera.
    bool project(const float4& point, float& x, float& y) const;

    // What this frame drew, in order ("filled sphere", "wire sphere", "line",
    // "circle", "gizmo").
    std::vector<std::string> drawn;
    // The axis being dragged (0 x, 1 y, 2 z), or -1.
    int activeAxis = -1;

private:
    void polyline(const std::vector<float4>& points, bool closed, float width);

    float4x4 viewProj = identity();
    PictureRectangle picture_;
    SceneLayerMouse mouse_, lastMouse_;
    bool lastDown_ = false;
    ImDrawList* list_ = nullptr;
    float4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string activeId;
};

// The cone of a spot cosine c (drawn only for c < 0): twenty circles along
// the direction from the light, radius growing by |direction| tan(acos(-c)) x
// 0.15 per step.
void drawSpotCone(SceneLayer& layer, const float4& position, const float4& direction, float cosine);

}  // namespace Lumbrix
