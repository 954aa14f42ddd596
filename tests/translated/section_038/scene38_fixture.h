// The fixture of scene module 38's tests: the scene-module rig with section
// 38 in the slot, the parents of the module's tasks (game_state +0x3C, and
// +0x50 for the collidable layer-2 tasks), the walk-up task descriptor, and
// the module's floats the tests name.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/scene_modules.h"
#include "velquora/section_006.h"
#include "velquora/section_014.h"
#include "velquora/section_038.h"

namespace scene38_test {

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;
inline constexpr uint32_t gs = testbench::scene_modules::game_state;
inline constexpr uint32_t base = 0x802408F0;

// The module's addresses the tests name.
namespace m38 {
inline constexpr uint32_t walkup_init = 0x802408F0;
inline constexpr uint32_t walkup_idle = 0x802411EC;
inline constexpr uint32_t walkup_b_init = 0x802411F8;
inline constexpr uint32_t walkup_b_idle = 0x80241784;
inline constexpr uint32_t spawn_walkup = 0x80241790;
inline constexpr uint32_t walkup_descriptor = 0x80258590;
inline constexpr uint32_t walkup_b_descriptor = 0x802585A4;
inline constexpr uint32_t walkup_r1 = 0x8025DDB0;
inline constexpr uint32_t walkup_r2 = 0x8025DDC0;
inline constexpr uint32_t walkup_r3 = 0x8025DDD0;
}  // namespace m38

using Block = std::array<uint8_t, 32>;

// A block as the action starter receives it: big-endian fields over zeros.
struct BlockBuilder {
    Block b{};
    BlockBuilder& u16(uint32_t o, uint16_t v) {
        b[o] = static_cast<uint8_t>(v >> 8);
        b[o + 1] = static_cast<uint8_t>(v);
        return *this;
    }
    BlockBuilder& u32(uint32_t o, uint32_t v) {
        for (uint32_t i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
        return *this;
    }
    BlockBuilder& f32(uint32_t o, float v) { return u32(o, std::bit_cast<uint32_t>(v)); }
};

struct SeenAction {
    uint32_t id;
    uint32_t block_address;
    Block block;
};

class Scene38Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_scene(38, 0x88);
        // A parent that no frame runs into: the walk-up tasks are created under it without being walked.
        layer_parent = spawn(m38::walkup_idle, 50);
        parent = layer_parent;
        mem.write_u32(gs + 0x3C, parent);
        mem.write_u32(gs + 0x50, layer_parent);
        data.task_descriptor(m38::walkup_descriptor, 0x380, 20, m38::walkup_init);
        data.task_descriptor(m38::walkup_b_descriptor, 0x381, 20, m38::walkup_b_init);
        // Every overlay-14 action start, with the block it was given as it stood at the call.
        starter = std::make_unique<testbench::PatchedEntryFake>(velquora::section_14::start_overlay14_action_address,
                                                               velquora::section_14::start_overlay14_action);
        starter->on_call([this](uint8_t* rdram, zephr_context* c) {
            SeenAction a{static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5), {}};
            if (a.block_address != 0)
                for (uint32_t i = 0; i < 32; ++i) a.block[i] = zephr::load_u8(rdram, a.block_address + i);
            actions.push_back(a);
        });
        write_point(camera_record + 0x30, 1.0f, 2.0f, 3.0f);
        write_point(camera_record + 0x3C, 4.0f, 5.0f, 6.0f);
    }
    void TearDown() override {
        starter.reset();
        SceneModuleTest::TearDown();
    }
    void write_point(uint32_t address, float x, float y, float z) {
        mem.write_f32(address, x);
        mem.write_f32(address + 4, y);
        mem.write_f32(address + 8, z);
    }
    void expect_camera(const testbench::RecordedCall& c, uint32_t tag, uint32_t number, uint32_t owner, uint32_t mode_byte,
                       const float (&eye)[3], const float (&target)[3], float fov) {
        const auto r = testbench::camera_request(c);
        EXPECT_EQ(r.tag, tag);
        EXPECT_EQ(r.number, number);
        EXPECT_EQ(r.owner, owner);
        EXPECT_EQ(r.mode, mode_byte);
        EXPECT_EQ(r.kind & 0xFF, 1u);
        EXPECT_EQ(r.eye_time, 0.0f);
        EXPECT_EQ(r.target_time, 0.0f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(r.eye[i], eye[i]) << i;
            EXPECT_FLOAT_EQ(r.target[i], target[i]) << i;
        }
        EXPECT_EQ(r.f1, 0.0f);
        EXPECT_EQ(r.f2, fov);
        EXPECT_EQ(r.w1, -1);
        EXPECT_EQ(r.w2, -1);
    }

    float sin13(uint32_t angle) { return call(velquora::section_6::sin_13bit_address, {angle}).f0; }
    float cos13(uint32_t angle) { return call(velquora::section_6::cos_13bit_address, {angle}).f0; }
    // Object i of a task (its object list) and that object's kind record (word +0x30).
    uint32_t object_at(uint32_t t, uint32_t i) {
        uint32_t o = mem.u32(t + 0x24);
        for (uint32_t k = 0; k < i && o != 0; ++k) o = mem.u32(o + 0x10);
        return o;
    }
    uint32_t record_at(uint32_t t, uint32_t i) { return mem.u32(object_at(t, i) + 0x30); }
    // The first object of a task and its kind record (word +0x30: the module's objects are kind 12).
    uint32_t first_object(uint32_t task) const { return mem.u32(task + 0x24); }
    uint32_t first_record(uint32_t task) const { return mem.u32(first_object(task) + 0x30); }
    uint32_t child_count(uint32_t task) {
        uint32_t n = 0;
        for (uint32_t c = mem.u32(task + velquora::kernel::game_task::first_child); c != 0;
             c = mem.u32(c + velquora::kernel::game_task::next))
            ++n;
        return n;
    }

    // The module data the hand-over reads (its sizes, its effect word and its flight's constants) as its tests set it.
    void write_handover_data() {
        data.f32(base + 0x1D308, 1.25f);
        data.f32(base + 0x1D30C, 1.5f);
        data.f32(base + 0x1D310, 1.75f);
        data.u32(base + 0x1D3E0, 0x3F000000);
        data.f64(base + 0x1D338, 0.5);
        data.u32(base + 0x1D340, 0x3E800000);
        data.f64(base + 0x1D348, 200.0);
        data.f64(base + 0x1D350, 0.75);
        data.f32(base + 0x1D32C, 12.0f);
        data.f32(base + 0x1D330, 14.0f);
    }
    // The module data the platform ride reads, as its tests set it.
    void write_ride_data() {
        for (uint32_t o = 0x1BDC8; o < 0x1BEB0; o += 4) data.f32(base + o, 7.0f);
        data.f64(base + 0x1BE18, 100.0);   // the rise per frame
        data.f32(base + 0x1BE28, -430.0f); // after the rise
        data.f32(base + 0x1BE3C, -420.0f); // after the sweep
        data.f64(base + 0x1BE40, 10.0);    // the climb per frame
        data.f32(base + 0x1BE48, -400.0f); // the climb's end
        data.f32(base + 0x1BE4C, 2.0f);    // the settle's first speed
        data.u32(base + 0x1BE50, 0x43480000);
        data.f64(base + 0x1BE58, 0.25);
        data.f64(base + 0x1BE68, 2.0);
        data.f64(base + 0x1BE98, 1.0);
        data.f64(base + 0x1BEA0, -1000.0);
        data.f32(base + 0x1BEA8, 0.0f);
    }

    uint32_t parent = 0;
    uint32_t layer_parent = 0;
    std::unique_ptr<testbench::PatchedEntryFake> starter;
    std::vector<SeenAction> actions;
};

}  // namespace scene38_test
