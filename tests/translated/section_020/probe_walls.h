// Walls for the fight camera's probe: one collidable task per walled-off
// direction, each holding one face across that direction's ray at 30 units
// from the look-at point (at the origin), facing it, linked under the parent
// task that game_state+0x50 names. For the probe's tests and its benchmark.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "testbench/collision_mesh.h"
#include "testbench/guest_memory.h"

namespace fight_test {

inline constexpr uint32_t probe_parent = 0x8035F000, probe_walls = 0x80360000, probe_wall_objects = 0x80368000,
                          probe_wall_records = 0x8036A000, probe_meshes = 0x80370000;

inline constexpr uint32_t probe_camera_object = 0x80306000, probe_camera_kind = 0x80306100;
inline constexpr uint32_t probe_look_height = 10;

// The camera object that game_state+0xE8 names, looking at (0, 10, 0), and an
// empty world under game_state+0x50 whose casts skip no surface type.
inline void place_probe_camera(testbench::GuestMemory& mem, uint32_t game_state) {
    mem.write_u32(game_state + 0xE8, probe_camera_object);
    mem.write_u32(probe_camera_object + 0x2C, probe_camera_kind);
    mem.write_f32(probe_camera_kind + 0x3C, 0.0f);
    mem.write_f32(probe_camera_kind + 0x40, static_cast<float>(probe_look_height));
    mem.write_f32(probe_camera_kind + 0x44, 0.0f);
    mem.write_u32(game_state + 0x50, probe_parent);
    mem.write_u32(probe_parent + 0x08, 0);
    mem.write_u8(0x80163670, 0xFF);  // the fifth skip list, empty
}

// The yaw offset of probe slot s from the asked yaw: (4 - s) x 1024.
inline int32_t probe_slot_offset(uint32_t slot) { return (4 - static_cast<int32_t>(slot)) * 1024; }

// Walls across the rays of the given slots for the asked yaw (any earlier walls are dropped).
inline void build_probe_walls(testbench::GuestMemory& mem, uint32_t asked, const std::vector<uint32_t>& slots) {
    std::vector<uint32_t> tasks;
    for (uint32_t i = 0; i < slots.size(); ++i) {
        const double a = ((asked + probe_slot_offset(slots[i])) & 0x1FFF) * 2.0 * std::numbers::pi / 8192.0;
        const double ux = -std::cos(a), uz = -std::sin(a), tx = -uz, tz = ux;  // along the ray, across it
        auto at = [&](double along, int16_t y) {
            return testbench::P3{static_cast<int16_t>(std::lround(30 * ux + along * tx)), y,
                                 static_cast<int16_t>(std::lround(30 * uz + along * tz))};
        };
        testbench::Mesh m(mem, probe_meshes + 0x100 * i);
        m.face(0x05, at(-20, -20), at(40, -20), at(-20, 40));
        m.end();
        const uint32_t t = probe_walls + 0xB4 * i, object = probe_wall_objects + 0x34 * i,
                       record = probe_wall_records + 0xB8 * i;
        for (uint32_t b = 0; b < 0xB4; b += 4) mem.write_u32(t + b, 0);
        for (uint32_t b = 0; b < 0x34; b += 4) mem.write_u32(object + b, 0);
        for (uint32_t b = 0; b < 0xB8; b += 4) mem.write_u32(record + b, 0);
        mem.write_u32(t + 0x24, object);
        mem.write_u32(t + 0x74, m.address());
        mem.write_u32(t + 0x2C, 0x800);
        mem.write_u32(object + 0x30, record);
        tasks.push_back(t);
    }
    mem.write_u32(probe_parent + 0x08, tasks.empty() ? 0 : tasks[0]);
    for (size_t i = 0; i < tasks.size(); ++i) mem.write_u32(tasks[i], i + 1 < tasks.size() ? tasks[i + 1] : 0);
}

}  // namespace fight_test
