/*
 * Projects world-space shapes onto the picture, draws them into an ImGui draw list, and lets the
 * mouse drag a position along the world axes. beginFrame must come first, as it sets the matrix,
 * picture and mouse state that the other methods share. Outlines go through circle or line to
 * polyline, which relies on project. The names in drawn are recorded even when there is no list or
 * a shape cannot be projected, so they tell what was requested.
 */
#include "lumbrix/scene_layer.h"

#include <imgui.h>

#include <cmath>

namespace Lumbrix {

namespace {

constexpr float handleLength = 80.0f;  // pixels on screen
constexpr float handleReach = 6.0f;    // pixels from a handle that count as on it
constexpr float pi = 3.14159265358979f;

ImU32 packed(const float4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w)); }

float4 cross3(const float4& a, const float4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// A zero vector comes back as zero instead of dividing by zero.
float4 unit3(const float4& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? float4{v.x / l, v.y / l, v.z / l, 0.0f} : float4{0.0f, 0.0f, 0.0f, 0.0f};
}

// t is the nearest position along the segment, held between its ends. For (0,0) to (10,0) and the
// point (13,4), t goes from 1.3 to 1 and the distance is 5. A segment of no length measures to its
// start.
float distanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float l2 = dx * dx + dy * dy;
    float t = l2 > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float cx = ax + t * dx - px, cy = ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}

}  // namespace

void SceneLayer::beginFrame(const float4x4& view, const float4x4& projection, const PictureRectangle& picture,
                            const SceneLayerMouse& mouse, ImDrawList* list) {
    viewProj = view * projection;
    picture_ = picture;
    // Written as a negation so that a NaN size is replaced as well as zero and negative ones.
    if (!(picture_.width > 0.0f)) picture_.width = 1.0f;
    if (!(picture_.height > 0.0f)) picture_.height = 1.0f;
    // The old state must be saved before the new one replaces it. A second call in one frame would
    // make a fresh press look like a held button.
    lastMouse_ = mouse_;
    lastDown_ = mouse_.down;
    mouse_ = mouse;
    list_ = list;
    drawn.clear();
    color = {1.0f, 1.0f, 1.0f, 1.0f};
}

// Points are row vectors with w taken as 1. Returns false, leaving x and y unset, for points at or
// behind the camera; points outside the picture still succeed. For a picture at x 100 and 800
// wide, a clip x of 0 lands at 500. The y term is flipped because screen y grows downwards.
bool SceneLayer::project(const float4& point, float& x, float& y) const {
    const float4& p = point;
    float c[4];
    for (int i = 0; i < 4; i++) c[i] = p.x * viewProj.m[0][i] + p.y * viewProj.m[1][i] + p.z * viewProj.m[2][i] + viewProj.m[3][i];
    if (c[3] <= 1e-6f) return false;
    x = picture_.x + (c[0] / c[3] + 1.0f) * 0.5f * picture_.width;
    y = picture_.y + (1.0f - c[1] / c[3]) * 0.5f * picture_.height;
    return true;
}

void SceneLayer::polyline(const std::vector<float4>& points, bool closed, float width) {
    if (list_ == nullptr) return;
    std::vector<ImVec2> screen;
    for (const float4& p : points) {
        float x = 0.0f, y = 0.0f;
        if (!project(p, x, y)) return;  // a shape crossing the camera is left out
        screen.emplace_back(x, y);
    }
    list_->AddPolyline(screen.data(), static_cast<int>(screen.size()), packed(color),
                       closed ? ImDrawFlags_Closed : ImDrawFlags_None, width);
}

void SceneLayer::filledSphere(const float4& centre, float radius) {
    drawn.emplace_back("filled sphere");
    if (list_ == nullptr) return;
    float x = 0.0f, y = 0.0f, ex = 0.0f, ey = 0.0f;
    // The screen radius from a point one radius away across the view.
    const float4 right{viewProj.m[0][0], viewProj.m[1][0], viewProj.m[2][0], 0.0f};
    // The first column of viewProj is the world direction in which clip x grows, so the second
    // point is offset sideways on screen.
    const float4 side = unit3(right);
    if (!project(centre, x, y) ||
        !project(float4{centre.x + side.x * radius, centre.y + side.y * radius, centre.z + side.z * radius, 1.0f}, ex, ey))
        return;
    const float r = std::sqrt((ex - x) * (ex - x) + (ey - y) * (ey - y));
    // At least one pixel, so a distant sphere does not vanish.
    list_->AddCircleFilled(ImVec2(x, y), r < 1.0f ? 1.0f : r, packed(color));
}

void SceneLayer::circle(const float4& centre, const float4& normal, float radius, int segments) {
    drawn.emplace_back("circle");
    const float4 n = unit3(normal);
    // The helper must not be parallel to the normal, or the cross product would vanish. For the
    // normal (0,1,0) the x axis is used, giving u = (0,0,-1) and v = (-1,0,0).
    const float4 helper = std::fabs(n.y) < 0.9f ? float4{0.0f, 1.0f, 0.0f, 0.0f} : float4{1.0f, 0.0f, 0.0f, 0.0f};
    const float4 u = unit3(cross3(n, helper));
    const float4 v = cross3(n, u);
    std::vector<float4> points;
    for (int i = 0; i < segments; i++) {
        const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(segments);
        const float cu = std::cos(a) * radius, sv = std::sin(a) * radius;
        points.push_back({centre.x + u.x * cu + v.x * sv, centre.y + u.y * cu + v.y * sv, centre.z + u.z * cu + v.z * sv, 1.0f});
    }
    polyline(points, true, 1.0f);
}

void SceneLayer::wireSphere(const float4& centre, float radius, int segments) {
    // circle() records its own name, so the list is set aside and restored to leave a single "wire
    // sphere" entry.
    std::vector<std::string> kept = std::move(drawn);
    circle(centre, {1.0f, 0.0f, 0.0f, 0.0f}, radius, segments);
    circle(centre, {0.0f, 1.0f, 0.0f, 0.0f}, radius, segments);
    circle(centre, {0.0f, 0.0f, 1.0f, 0.0f}, radius, segments);
    drawn = std::move(kept);
    drawn.emplace_back("wire sphere");
}

void SceneLayer::line(const float4& from, const float4& to, float width) {
    drawn.emplace_back("line");
    polyline({from, to}, false, width);
}

// Moves position in place and returns whether it changed. activeId and activeAxis carry the drag
// from frame to frame, so ids must differ between gizmos.
bool SceneLayer::translationGizmo(const std::string& id, float position[3]) {
    drawn.emplace_back("gizmo");
    const float4 origin{position[0], position[1], position[2], 1.0f};
    float ox = 0.0f, oy = 0.0f;
    if (!project(origin, ox, oy)) {
        if (activeId == id) activeAxis = -1;
        return false;
    }
    // Each handle's direction on screen and the world length it spans.
    float sx[3] = {}, sy[3] = {}, worldLength[3] = {};
    // Projects a point one world unit along each axis to learn its scale: if that unit covers 40
    // pixels, the 80 pixel handle spans 2 units. An axis pointing straight at the viewer keeps a
    // worldLength of 0 and is neither drawn, grabbed nor moved.
    for (int axis = 0; axis < 3; axis++) {
        float4 tip = origin;
        tip[axis] += 1.0f;
        float tx = 0.0f, ty = 0.0f;
        if (!project(tip, tx, ty)) continue;
        const float l = std::sqrt((tx - ox) * (tx - ox) + (ty - oy) * (ty - oy));
        if (l <= 1e-6f) continue;
        sx[axis] = (tx - ox) / l;
        sy[axis] = (ty - oy) / l;
        worldLength[axis] = handleLength / l;  // world units per handle
    }
    // True only in the frame the button goes down, so sliding onto a handle with the button held
    // does not grab it.
    const bool pressed = mouse_.down && !lastDown_;
    if (!mouse_.down) {
        if (activeId == id) activeAxis = -1;
    } else if (pressed) {
        // The loop does not stop at the first hit, so where handles overlap the later axis wins.
        for (int axis = 0; axis < 3; axis++) {
            if (worldLength[axis] <= 0.0f) continue;
            if (distanceToSegment(mouse_.x, mouse_.y, ox, oy, ox + sx[axis] * handleLength, oy + sy[axis] * handleLength) <=
                handleReach) {
                activeAxis = axis;
                activeId = id;
            }
        }
    }
    bool moved = false;
    // The press frame is left out, since its mouse movement happened before the grab.
    if (activeAxis >= 0 && activeId == id && mouse_.down && !pressed) {
        const int axis = activeAxis;
        // Only movement along the handle counts. With a worldLength of 2, 10 pixels along it move
        // the position by 10 * 2 / 80 = 0.25 units.
        const float along = (mouse_.x - lastMouse_.x) * sx[axis] + (mouse_.y - lastMouse_.y) * sy[axis];
        if (along != 0.0f && worldLength[axis] > 0.0f) {
            position[axis] += along * worldLength[axis] / handleLength;
            moved = true;
        }
    }
    if (list_ != nullptr) {
        static const float4 axisColors[3] = {{1.0f, 0.2f, 0.2f, 1.0f}, {0.2f, 1.0f, 0.2f, 1.0f}, {0.3f, 0.4f, 1.0f, 1.0f}};
        for (int axis = 0; axis < 3; axis++) {
            if (worldLength[axis] <= 0.0f) continue;
            float4 c = axisColors[axis];
            if (activeAxis == axis && activeId == id) c = {1.0f, 1.0f, 0.0f, 1.0f};
            list_->AddLine(ImVec2(ox, oy), ImVec2(ox + sx[axis] * handleLength, oy + sy[axis] * handleLength), packed(c), 3.0f);
        }
    }
    return moved;
}

// Draws 20 rings, 0.15 direction lengths apart, starting with radius 0 at the position. cosine is
// the negated cosine of the half angle: -0.5 means 60 degrees, so with a unit direction ring 10
// lies 1.5 away with a radius of about 2.6.
void drawSpotCone(SceneLayer& layer, const float4& position, const float4& direction, float cosine) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    const float k = length * std::tan(std::acos(-cosine)) * 0.15f;
    for (int i = 0; i < 20; i++) {
        const float step = 0.15f * static_cast<float>(i);
        const float4 centre{position.x + direction.x * step, position.y + direction.y * step,
                            position.z + direction.z * step, 1.0f};
        layer.circle(centre, direction, k * static_cast<float>(i), 32);
    }
}

}  // namespace Lumbrix
