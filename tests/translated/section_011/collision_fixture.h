// A guest-memory fixture for the segment casts: collision data written
// record by record, collidable tasks with their first object and kind record
// under the parent that game_state names, a work record to hand the
// walkers, the 13-bit sine table exact at the quarter turns, and a counting
// surface predicate at an address of its own.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "state_fixture.h"
#include "testbench/collision_mesh.h"

namespace collision_test {

using state_test::game_state;

inline constexpr uint32_t area_task_word = 0x801BBAD0;
inline constexpr uint32_t surface_filter = 0x801BBAD4;
inline constexpr uint32_t skip_list[7] = {0, 0x80163530, 0x80163570, 0x801635F0, 0x80163630, 0x80163670, 0x801635B0};
// The engine's own table, where its sine routine reads it (some neighbours' summaries give 0x80054930).
inline constexpr uint32_t sine_table = 0x80044930;

// Result block offsets in game_state.
inline constexpr uint32_t surface_type = game_state + 0x35A, surface_class = game_state + 0x35B,
                          hit_normal = game_state + 0x35C, slide_delta = game_state + 0x368,
                          slide_point = game_state + 0x374, hit_point = game_state + 0x380,
                          hit_task = game_state + 0x38C;
inline constexpr uint32_t result_block = game_state + 0x35A, result_block_length = 0x38C + 4 - 0x35A;

// Functions by address.
inline constexpr uint32_t compute_area_number_code = 0x80108280, raycast_nearest_area_task_only = 0x801083BC,
                          raycast_nearest_any_surface = 0x8010843C, raycast_any_hit_skip_surfaces_5 = 0x801085D4,
                          raycast_nearest_alt_any_surface = 0x80108634, surface_filter_accept_all = 0x80108664,
                          raycast_nearest = 0x80108868, raycast_moved_objects = 0x80109560,
                          raycast_first_hit = 0x8010A1AC, segment_box_cast = 0x8010A6A0,
                          mesh_cast_nearest = 0x8010ACF8, mesh_cast_any_front = 0x8010AF98,
                          mesh_cast_any_two_sided = 0x8010B238, cast_plane_hit_point = 0x8010B4D8,
                          cast_plane_slide_point = 0x8010B634, faces_cast_nearest = 0x8010B73C,
                          faces_cast_any_front = 0x8010C21C, faces_cast_any_two_sided = 0x8010CC68;
// raycast_nearest_skip_surfaces_N and surface_filter_skip_list_N, N = 1..6.
inline constexpr uint32_t nearest_skip[7] = {0, 0x80108480, 0x801084C4, 0x8010854C, 0x80108590, 0, 0x80108508};
inline constexpr uint32_t skip_predicate[7] = {0, 0x80108670, 0x801086C4, 0x8010876C, 0x801087C0, 0x80108814,
                                               0x80108718};

inline constexpr uint32_t counting_predicate = 0x80400100;  // no game code lives there
inline constexpr uint32_t work = 0x80350000, work_b = 0x80350040, outputs = 0x80350100;
inline constexpr uint32_t mesh_area = 0x80340000, object_area = 0x80320000, record_area = 0x80330000;

using testbench::Mesh;
using testbench::P3;
struct F3 {
    float x, y, z;
};
inline testbench::GuestArg bits(float v) { return std::bit_cast<uint32_t>(v); }

inline void expect_f3(F3 actual, F3 expected, const char* what) {
    EXPECT_EQ(actual.x, expected.x) << what << " x";
    EXPECT_EQ(actual.y, expected.y) << what << " y";
    EXPECT_EQ(actual.z, expected.z) << what << " z";
}

// The floor triangle A(0,0,0), B(0,0,16), C(16,0,0): n = (0, 256, 0), facing +y.
inline constexpr P3 floor_a{0, 0, 0}, floor_b{0, 0, 16}, floor_c{16, 0, 0};

class CollisionTest : public state_test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        for (uint32_t i = 0; i <= 2048; ++i)
            mem.write_f32(sine_table + 4 * i, static_cast<float>(std::sin(i * 2.0 * std::numbers::pi / 8192.0)));
        mem.write_u32(game_state + 0x50, parent);
        predicate = std::make_unique<testbench::RecordingFake>(counting_predicate);
        predicate->script_returns({}, 1);
        mem.write_u32(surface_filter, counting_predicate);
        for (uint32_t list : skip_list)
            if (list != 0) mem.write_u8(list, 0xFF);
    }

    Mesh mesh(uint32_t index) { return Mesh(mem, mesh_area + index * 0x400); }
    // A mesh holding the floor triangle alone (attribute `attribute`) at slot `index`.
    uint32_t floor_mesh(uint32_t index, uint8_t attribute = 0x05) {
        Mesh m = mesh(index);
        m.face(attribute, floor_a, floor_b, floor_c);
        m.end();
        return m.address();
    }

    // Collidable task `index` with its object and kind record (the small record unless `large`).
    uint32_t collidable(uint32_t index, uint32_t collision_data, F3 position = {0, 0, 0}, int16_t rx = 0, int16_t ry = 0,
                        int16_t rz = 0, bool large = false) {
        const uint32_t t = task(index);
        const uint32_t object = object_area + index * 0x34, record = record_area + index * 0xB8;
        mem.write_u32(t + 0x24, object);
        mem.write_u32(t + 0x74, collision_data);
        mem.write_u32(t + 0x2C, 0x800);
        mem.write_u32(object + (large ? 0x2C : 0x30), record);
        mem.write_u32(object + (large ? 0x30 : 0x2C), 0);
        place(t, position, rx, ry, rz);
        return t;
    }
    uint32_t record_of(uint32_t t) {
        const uint32_t object = mem.u32(t + 0x24);
        return mem.u32(object + 0x30) != 0 ? mem.u32(object + 0x30) : mem.u32(object + 0x2C);
    }
    // Three floats of position at `position` and three angles at `angles`.
    void write_transform(uint32_t position, uint32_t angles, F3 p, int16_t rx, int16_t ry, int16_t rz) {
        mem.write_f32(position, p.x);
        mem.write_f32(position + 4, p.y);
        mem.write_f32(position + 8, p.z);
        mem.write_u16(angles, static_cast<uint16_t>(rx));
        mem.write_u16(angles + 2, static_cast<uint16_t>(ry));
        mem.write_u16(angles + 4, static_cast<uint16_t>(rz));
    }
    // The task's current transform, in its kind record.
    void place(uint32_t t, F3 position, int16_t rx = 0, int16_t ry = 0, int16_t rz = 0) {
        write_transform(record_of(t) + 4, record_of(t) + 0x10, position, rx, ry, rz);
    }
    void scene(const std::vector<uint32_t>& tasks) { link_children(parent, tasks); }

    void set_work(uint32_t w, uint32_t record, F3 s, F3 e) {
        mem.write_u32(w, record);
        mem.write_f32(w + 4, s.x);
        mem.write_f32(w + 8, s.y);
        mem.write_f32(w + 12, s.z);
        mem.write_f32(w + 16, e.x);
        mem.write_f32(w + 20, e.y);
        mem.write_f32(w + 24, e.z);
    }
    F3 f3(uint32_t address) const { return {mem.f32(address), mem.f32(address + 4), mem.f32(address + 8)}; }

    // The nearest cast through get_function, with the segment's six floats.
    testbench::CallResult nearest(uint32_t address, F3 s, F3 e, const std::vector<testbench::GuestRange>& allowed = {
                                                                      {result_block, result_block_length}}) {
        return call(address, {testbench::F32{s.x}, testbench::F32{s.y}, bits(s.z), bits(e.x), bits(e.y), bits(e.z)},
                    allowed);
    }

    struct Result {
        F3 hit_point, slide_point, slide_delta, normal;
        uint8_t type, surface_class;
        uint32_t task;
    };
    // The whole result block after a reported hit.
    void expect_result(const Result& r) {
        expect_f3(f3(hit_point), r.hit_point, "hit point");
        expect_f3(f3(slide_point), r.slide_point, "slide point");
        expect_f3(f3(slide_delta), r.slide_delta, "slide delta");
        expect_f3(f3(hit_normal), r.normal, "normal");
        EXPECT_EQ(mem.u8(surface_type), r.type);
        EXPECT_EQ(mem.u8(surface_class), r.surface_class);
        EXPECT_EQ(mem.u32(hit_task), r.task);
    }

    static constexpr uint32_t parent = state_test::task_area + 40 * 0xB4;
    std::unique_ptr<testbench::RecordingFake> predicate;
};

}  // namespace collision_test
