// A guest-memory fixture for the camera code: the 13-bit sine and arctangent
// tables, a camera object whose kind record is the camera record, a player
// object, the camera block of the game state, and the port's camera_update
// replaced by a fake that reports a chosen yaw and pitch.
#pragma once

#include <bit>
#include <cmath>
#include <memory>

#include "state_fixture.h"
#include "testbench/angle_tables.h"
#include "velquora/patch2.h"

namespace camera_test {

using state_test::game_state;
inline constexpr uint32_t gs = game_state;
inline constexpr uint32_t camera_object = 0x80310000, camera = 0x80310100;  // camera record
inline constexpr uint32_t player_object = 0x80311000, player = 0x80311100;  // player kind record
inline constexpr uint32_t patch_state = 0x80803000;                          // the camera patch's own state
inline constexpr float not_given = 4294967296.0f;

struct F3 {
    float x, y, z;
};

class CameraTest : public state_test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        testbench::write_angle_tables(rdram());
        mem.write_u32(gs + 0xE8, camera_object);
        mem.write_u32(camera_object + 0x2C, camera);
        mem.write_u32(gs + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player);
        view = std::make_unique<testbench::PatchedEntryFake>(0x80801970, velquora::patch2::camera_update);
        view->on_call([this](uint8_t* r, zephr_context* x) {
            zephr::store_s16(r, static_cast<uint32_t>(x->r4), view_yaw);
            zephr::store_s16(r, static_cast<uint32_t>(x->r5), view_pitch);
        });
    }
    void TearDown() override {
        view.reset();
        StateTest::TearDown();
    }

    // Calls through get_function; no byte outside `allowed`, the stack and the camera patch's state may change.
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args,
                               std::vector<testbench::GuestRange> allowed) {
        allowed.push_back({patch_state, 0x1000});
        return StateTest::call(address, args, allowed);
    }

    void write_f3(uint32_t address, F3 v, uint32_t stride = 4) {
        mem.write_f32(address, v.x);
        mem.write_f32(address + stride, v.y);
        mem.write_f32(address + 2 * stride, v.z);
    }
    F3 f3(uint32_t address, uint32_t stride = 4) const {
        return {mem.f32(address), mem.f32(address + stride), mem.f32(address + 2 * stride)};
    }
    void eye(F3 v) { write_f3(camera + 0x30, v); }
    void target(F3 v) { write_f3(camera + 0x3C, v); }
    void up(F3 v) { write_f3(camera + 0x48, v); }
    void player_at(F3 v) { write_f3(player + 0x04, v); }
    // Goal entry i: eye +0x2BC + 4i (x, y, z 12 apart), target +0x2E4 + 4i, fov +0x30C + 4i, roll +0x31A + 2i.
    void entry(uint32_t i, F3 e, F3 t, float fov = 35.0f, int16_t roll = -1) {
        write_f3(gs + 0x2BC + 4 * i, e, 12);
        write_f3(gs + 0x2E4 + 4 * i, t, 12);
        mem.write_f32(gs + 0x30C + 4 * i, fov);
        mem.write_u16(gs + 0x31A + 2 * i, static_cast<uint16_t>(roll));
    }
    F3 entry_eye(uint32_t i) const { return f3(gs + 0x2BC + 4 * i, 12); }
    F3 entry_target(uint32_t i) const { return f3(gs + 0x2E4 + 4 * i, 12); }

    int16_t view_yaw = 0, view_pitch = 0;
    std::unique_ptr<testbench::PatchedEntryFake> view;
};

inline void expect_near3(F3 actual, F3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
inline uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

}  // namespace camera_test
