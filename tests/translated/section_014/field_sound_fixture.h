// The field sounds over the overlay fixture's small field: the ground casts
// (raycast_nearest_skip_surfaces_1) and the camera's sight cast
// (raycast_nearest_skip_surfaces_2) answered by geometric scenes that log
// every ray, the game's rounding routine standing in by its contract (every
// u16 back unchanged), the real sound-request queue read back, and the
// section's tables written with sentinel contents.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/geometric_cast.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "testbench/queued_sounds.h"
#include "testbench/section14.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/sound/sound_driver_records.h"

namespace sound_test {

namespace s11 = velquora::section_11;
namespace sr = velquora::sound::sound_requests;
using testbench::GeometricCast;

inline uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// A queued request: the id, and the pan and volume bytes of the word.
using Request = testbench::QueuedSound;

inline constexpr uint32_t ground_cast = 0x80108480;  // raycast_nearest_skip_surfaces_1
inline constexpr uint32_t sight_cast = 0x801084C4;   // raycast_nearest_skip_surfaces_2

class FieldSoundTest : public testbench::Section14Test {
protected:
    void SetUp() override {
        Section14Test::SetUp();
        s = &scene();
        if (geometric_casts()) {
            ground_ = std::make_unique<GeometricCast>(ground_cast, s11::raycast_nearest_skip_surfaces_1);
            sight_ = std::make_unique<GeometricCast>(sight_cast, s11::raycast_nearest_skip_surfaces_2);
        }
        mem.write_u8(sr::count, 0);
        // The camera at the origin, looking along +z; the positional curve's constants.
        place_camera({0, 0, 0}, {0, 0, 100});
        constants(1000.0, 4.0, 250.0, 40.0);
    }

    // False for a fixture whose casts are the game's own over collision data.
    virtual bool geometric_casts() const { return true; }

    void place_camera(GeometricCast::V3 eye, GeometricCast::V3 look) {
        mem.write_f32(s->camera_record + 0x30, eye.x);
        mem.write_f32(s->camera_record + 0x34, eye.y);
        mem.write_f32(s->camera_record + 0x38, eye.z);
        mem.write_f32(s->camera_record + 0x3C, look.x);
        mem.write_f32(s->camera_record + 0x40, look.y);
        mem.write_f32(s->camera_record + 0x44, look.z);
    }
    // C1..C4 of the positional curve at S14+0x24B90.. (doubles).
    void constants(double c1, double c2, double c3, double c4) {
        s14.f64(0x24B90, c1);
        s14.f64(0x24B98, c2);
        s14.f64(0x24BA0, c3);
        s14.f64(0x24BA8, c4);
    }
    // Scene `scene` uses row `row` of the surface table; that row's first
    // four columns (class bytes 0..3) and its second half.
    void surface_row(uint16_t scene, uint8_t row, std::vector<uint16_t> first, std::vector<uint16_t> second = {}) {
        mem.write_u16(game_state + 0x04, scene);
        s14.u8(0x22500 + scene, row);
        for (uint32_t c = 0; c < first.size(); ++c) s14.u16(0x22440 + row * 16u + 2 * c, first[c]);
        for (uint32_t c = 0; c < second.size(); ++c) s14.u16(0x22448 + row * 16u + 2 * c, second[c]);
    }
    // A flat square of ground at height y around (x, z), with the class byte.
    void ground_at(float x, float y, float z, uint8_t surface_class, uint8_t type = 1, float half = 2.0f) {
        ground_->add({1, y, {x - half, 0, z - half}, {x + half, 0, z + half}, {0, 1, 0}, type, 0, surface_class});
    }
    // A wall across x at `x` for every y and z, of surface type `type`.
    void wall_at_x(float x, uint8_t type) {
        ground_->add({0, x, {0, -1000, -1000}, {0, 1000, 1000}, {-1, 0, 0}, type, 0, 0});
    }
    void animation(uint32_t id, uint16_t frame, float rate, uint16_t mode = 0) {
        mem.write_u32(s->model + 0x1C, id);
        mem.write_u16(s->model + 0x20, frame);
        mem.write_u16(s->model + 0x22, mode);
        mem.write_f32(s->model + 0x24, rate);
    }
    uint32_t triple() const { return s->model + 0x1C; }

    std::vector<Request> requests() const { return testbench::queued_sounds(mem); }
    std::vector<uint32_t> ids() const {
        std::vector<uint32_t> out;
        for (const Request& r : requests()) out.push_back(r.id);
        return out;
    }
    void clear_requests() { testbench::clear_queued_sounds(mem); }

    // The test caller's locals for the id and scale pointers.
    static constexpr uint32_t id_slot() { return 0x80600000; }
    static constexpr uint32_t scale_slot() { return 0x80600004; }
    void reset_outputs(uint16_t id = 0, float scale = 1.0f) {
        mem.write_u16(id_slot(), id);
        mem.write_f32(scale_slot(), scale);
    }

    GeometricCast& ground() { return *ground_; }
    GeometricCast& sight() { return *sight_; }

    const testbench::section14_fixture::FieldScene* s = nullptr;

private:
    std::unique_ptr<GeometricCast> ground_, sight_;
};

}  // namespace sound_test
