// The scene in which the follow camera's clear-view search takes both of its
// searches to their 51-step caps: the player at the origin (head point at
// y = 15) seen from 60 units along -x, a wall hanging above the upper probe
// line, a wall under the player that every tilted probe line meets, and a
// slab under the player's head that blocks both side lines and every line
// from an orbit candidate to the head, inside a room. Header-only.
#pragma once

#include "testbench/room_scene.h"

namespace testbench {

struct ClearViewWorstCase {
    static constexpr float player[3] = {0.0f, 0.0f, 0.0f};
    static constexpr float eye[3] = {-60.0f, 15.0f, 0.0f};
    static constexpr float target[3] = {0.0f, 15.0f, 0.0f};
    static constexpr float speed = 0.0f;
    static constexpr float fall = 124.9375f;  // elevation steps of 2000: the search reaches its +-2047 bound at once

    static void add(RoomScene& s) {
        s.room(-400, 400, -80, 150, -400, 400);
        s.quad(Axis::x, -30, 17, 100, -100, 100, true);  // hangs above the line of sight: blocks the upper line only
        s.quad(Axis::x, -4, -60, 5, -10, 10, true);      // meets every tilted upper line of the elevation search
        s.box({-10, -21, -10}, {10, -20, 10});           // a slab under the head
    }
};

}  // namespace testbench
