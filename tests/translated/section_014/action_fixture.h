// The character task in the field with the animation routines it drives
// standing in: step_model_animation and play_animation_request record and
// answer scripted results, play_armed_animation_request is a contract fake of
// what it promises (0 when the request is not armed; otherwise it plays the
// request and, when that reports done, disarms it and answers 0; else 1).
#pragma once

#include <bit>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "testbench/collision_mesh.h"
#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "testbench/section14.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "zephr/sections.h"

namespace field_test {

inline constexpr uint32_t step_model_animation = 0x80010550;
inline constexpr uint32_t play_animation_request = 0x80011140;
inline constexpr uint32_t play_armed_animation_request = 0x8012CE9C;
inline constexpr uint32_t set_parts_animation_by_mask = 0x8013A1B4;
inline constexpr uint32_t character_control_handler = 0x801E5010;

inline void armed_request_contract(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t model = static_cast<uint32_t>(ctx->r5);
    if (zephr::load_u16(rdram, model + 0x78) == 0) {
        ctx->r2 = 0;
        return;
    }
    zephr::get_function(static_cast<int32_t>(play_animation_request))(rdram, ctx);
    if (static_cast<uint32_t>(ctx->r2) != 0) {
        zephr::store_u16(rdram, model + 0x78, 0);
        ctx->r2 = 0;
    } else {
        ctx->r2 = 1;
    }
}

class FieldTaskTest : public testbench::Section14Test {
protected:
    void SetUp() override {
        testbench::Section14Test::SetUp();
        testbench::register_fake(play_armed_animation_request, armed_request_contract);
        // The model animation is written; these stand in over its entries.
        step_ = std::make_unique<testbench::PatchedEntryFake>(step_model_animation, velquora::section_6::animate_model);
        play_ = std::make_unique<testbench::PatchedEntryFake>(play_animation_request,
                                                              velquora::section_6::blend_model_animation);
        s = &scene();
        mem.write_u32(s->task + 0x1C, 0xDEAD0000);  // the handler before the call
    }
    // Runs the state handler at `address` once, as the task walk does.
    void run(uint32_t address) { call(address, {s->task, s->object_array}); }
    uint32_t handler() const { return mem.u32(s->task + 0x1C); }
    uint16_t state_u16(uint32_t offset) const { return mem.u16(game_state + offset); }

    // The game's own task and object core over a test heap (memory clearing
    // stands in); answers a root task.
    uint32_t start_task_core(uint32_t tasks = 8, uint32_t objects = 24) {
        namespace s6 = velquora::section_6;
        bzero_ = std::make_unique<testbench::RecordingFake>(s6::bzero_address);
        bzero_->on_call([](uint8_t* rdram, zephr_context* c) {
            for (uint32_t i = 0; i < static_cast<uint32_t>(c->r5); ++i)
                zephr::store_u8(rdram, static_cast<uint32_t>(c->r4) + i, 0);
        });
        testbench::init_game_heap(rdram(), &ctx, 0x80200000, 0x80000);
        mem.write_u32(velquora::kernel::task_globals::task_root + 0x14, 0xFFFFFFFF);  // as start-up leaves them
        mem.write_u32(velquora::kernel::task_globals::object_root + 0x24, 0xFFFFFFFF);
        testbench::call_guest(rdram(), &ctx, s6::init_task_system_address, {tasks, objects, 2u, 4u, 20u});
        mem.write_words(0x80100000, {0x300, 0x10, 0, 0x80120000, 0});
        return testbench::call_guest(rdram(), &ctx, s6::create_root_task_address, {0x80100000u}).v0_u32();
    }
    uint32_t free_tasks() {
        return testbench::call_guest(rdram(), &ctx, velquora::section_6::count_free_tasks_address).v0_u32();
    }

    // One collidable task at the origin under game_state+0x50, its collision
    // data a mesh to fill (faces in world units), for the segment casts of the
    // second segment; their skip lists empty.
    testbench::Mesh collidable_mesh() {
        const uint32_t parent = 0x80360000, child = 0x80360100, object = 0x80360200, record = 0x80360300,
                       mesh = 0x80361000;
        mem.write_u32(game_state + 0x50, parent);
        mem.write_u32(parent + 0x08, child);
        mem.write_u32(child + 0x00, 0);
        mem.write_u32(child + 0x24, object);
        mem.write_u32(child + 0x2C, 0x800);
        mem.write_u32(child + 0x74, mesh);
        mem.write_u32(object + 0x2C, 0);
        mem.write_u32(object + 0x30, record);
        for (uint32_t i = 0; i < 0x50; i += 4) mem.write_u32(record + i, 0);
        for (uint32_t list : {0x80163530u, 0x80163570u}) mem.write_u8(list, 0xFF);
        return testbench::Mesh(mem, mesh);
    }
    // A wall quad from two faces: corners in order, facing (p1 - p0) x (p3 - p0).
    static void quad(testbench::Mesh& m, uint8_t attribute, testbench::P3 p0, testbench::P3 p1, testbench::P3 p2,
                     testbench::P3 p3) {
        m.face(attribute, p0, p1, p2);
        m.face(attribute, p0, p2, p3);
    }
    struct CastResult {
        bool hit;
        uint8_t type;
        float point[3];  // game_state+0x380..
    };
    // What the real cast at `address` reports for the segment (an oracle from the neighbour itself).
    CastResult real_cast(uint32_t address, const float from[3], const float to[3]) {
        const auto r = testbench::call_guest(rdram(), &ctx, address,
                                             {testbench::F32{from[0]}, testbench::F32{from[1]},
                                              std::bit_cast<uint32_t>(from[2]), std::bit_cast<uint32_t>(to[0]),
                                              std::bit_cast<uint32_t>(to[1]), std::bit_cast<uint32_t>(to[2])});
        return {r.v0 != 0, mem.u8(game_state + 0x35A),
                {mem.f32(game_state + 0x380), mem.f32(game_state + 0x384), mem.f32(game_state + 0x388)}};
    }
    bool armed() const { return mem.u16(s->model + 0x78) != 0; }

    // Fakes that map at resident addresses are made once the sections are registered.
    testbench::RecordingFake& step() { return *step_; }
    testbench::RecordingFake& play() { return *play_; }
    const testbench::section14_fixture::FieldScene* s = nullptr;

private:
    std::unique_ptr<testbench::PatchedEntryFake> step_, play_;
    std::unique_ptr<testbench::RecordingFake> bzero_;
};

}  // namespace field_test
