// A fixture for the camera's clearance routines: the camera fixture with a
// scene of axis-aligned quads on one collidable task (the real casts run over
// it), a player task with a model record for its motion id, every surface
// list accepting all, and a log of the cast wrapper calls (which wrapper,
// which segment) taken through the cast wrappers' test window.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "camera_fixture.h"
#include "testbench/room_scene.h"
#include "velquora/section_011/cast_observer.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace camera_test {

inline constexpr uint32_t nearest_any_surface = 0x8010843C, nearest_skip_2 = 0x801084C4, nearest_skip_6 = 0x80108508,
                          any_hit_skip_5 = 0x801085D4;
inline constexpr uint32_t surface_lists[6] = {0x80163530, 0x80163570, 0x801635B0, 0x801635F0, 0x80163630, 0x80163670};
inline constexpr uint32_t surface_filter_word = 0x801BBAD4;
inline constexpr uint32_t result_block = gs + 0x35A, result_block_length = 0x390 - 0x35A;
inline constexpr uint32_t cast_slide_delta = gs + 0x368, cast_hit_point = gs + 0x380, cast_hit_normal = gs + 0x35C;

inline void expect_f3(F3 actual, F3 expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

struct LoggedCast {
    uint32_t wrapper;
    uint32_t mode;  // the any-hit cast's side mode, 0 for the nearest casts
    F3 from, to;
};

// The cast wrapper calls made while it lives, in order.
class CastLog {
public:
    CastLog() {
        entries().clear();
        velquora::section11::collision::cast_observer = &observe;
    }
    ~CastLog() { velquora::section11::collision::cast_observer = nullptr; }
    CastLog(const CastLog&) = delete;
    CastLog& operator=(const CastLog&) = delete;

    const std::vector<LoggedCast>& casts() const { return entries(); }
    size_t count() const { return entries().size(); }
    size_t count(uint32_t wrapper) const {
        size_t n = 0;
        for (const LoggedCast& c : entries()) n += c.wrapper == wrapper ? 1 : 0;
        return n;
    }
    void clear() { entries().clear(); }

private:
    static std::vector<LoggedCast>& entries() {
        static std::vector<LoggedCast> log;
        return log;
    }
    static float word(const uint8_t* rdram, const zephr_context* ctx, int i) {
        const uint32_t bits = i < 4 ? static_cast<uint32_t>(zephr::gpr_array(ctx)[4 + i])
                                    : zephr::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 0x10 + 4 * (i - 4));
        return std::bit_cast<float>(bits);
    }
    static void observe(uint32_t wrapper, const uint8_t* rdram, const zephr_context* ctx) {
        LoggedCast c{wrapper, 0, {}, {}};
        if (wrapper == any_hit_skip_5) {
            c.mode = static_cast<uint32_t>(ctx->r4);
            c.from = {word(rdram, ctx, 1), word(rdram, ctx, 2), word(rdram, ctx, 3)};
            c.to = {word(rdram, ctx, 4), word(rdram, ctx, 5), word(rdram, ctx, 6)};
        } else {
            c.from = {ctx->f12.fl, ctx->f14.fl, word(rdram, ctx, 2)};
            c.to = {word(rdram, ctx, 3), word(rdram, ctx, 4), word(rdram, ctx, 5)};
        }
        entries().push_back(c);
    }
};

class ClearanceTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        mem.write_u32(gs + 0x50, parent);
        const uint32_t t = task(41);
        mem.write_u32(t + 0x24, scene_object);
        mem.write_u32(t + 0x2C, 0x800);
        mem.write_u32(t + 0x74, mesh);
        mem.write_u32(scene_object + 0x30, scene_record);  // position 0, no rotation
        link_children(parent, {t});
        for (uint32_t list : surface_lists) mem.write_u8(list, 0xFF);
        mem.write_u32(gs + 0xDC, player_task);
        mem.write_u32(player_task + 0x5C, model_record);
        end_scene();
    }

    // Writes the scene's faces as the collidable task's collision data.
    void build(const testbench::RoomScene& scene) { scene.write_run(mem, mesh); }
    void end_scene() { testbench::RoomScene{}.write_run(mem, mesh); }
    void motion(uint32_t id) { mem.write_u32(model_record + 0x1C, id); }

    // Calls through get_function with the callee-saved registers and ra set
    // to marks, and checks them and sp afterwards (and the memory diff).
    testbench::CallResult call_saved(uint32_t address, const std::vector<testbench::GuestArg>& args,
                                     std::vector<testbench::GuestRange> allowed) {
        gpr* regs = zephr::gpr_array(&ctx) + 16;
        for (int i = 0; i < 8; ++i) regs[i] = static_cast<gpr>(0x5A5A0000 + i);
        ctx.r30 = 0x5A5A0030;
        ctx.r31 = 0x5A5A0031;
        const gpr sp_before = ctx.r29;
        auto r = call(address, args, std::move(allowed));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(regs[i], static_cast<gpr>(0x5A5A0000 + i)) << "s" << i;
        EXPECT_EQ(ctx.r30, static_cast<gpr>(0x5A5A0030));
        EXPECT_EQ(ctx.r31, static_cast<gpr>(0x5A5A0031));
        EXPECT_EQ(ctx.r29, sp_before);
        return r;
    }

    F3 eye_now() const { return f3(camera + 0x30); }

    static constexpr uint32_t parent = state_test::task_area + 40 * 0xB4;
    static constexpr uint32_t player_task = state_test::task_area + 42 * 0xB4;
    static constexpr uint32_t scene_object = 0x80320000, scene_record = 0x80330000, mesh = 0x80340000;
    static constexpr uint32_t model_record = 0x80312000;
};

// The look modes' fixture: the player's task in a look (its first object drawn, state word bit value 4, the
// look's button held), the stick's quarter-turn constant, the print routine and the point contact test recorded,
// and, when a test asks for it, set_camera_goal recorded instead of run.
class LookModeTest : public ClearanceTest {
protected:
    void SetUp() override {
        ClearanceTest::SetUp();
        printer = std::make_unique<testbench::PatchedEntryFake>(0x8001DFFC, velquora::section_6::print_text_ex);
        point = std::make_unique<testbench::PatchedEntryFake>(0x80011140, velquora::section_6::blend_model_animation);  // check_point_collision
        mem.write_f64(0x80189B40, 76.8);
        mem.write_u32(player_task + 0x24, player_first_object);
        mem.write_u8(player_first_object + 0x22, 1);
        mem.write_u32(player_task + 0x30, 4);
    }
    void TearDown() override {
        goal.reset();
        point.reset();
        printer.reset();
        ClearanceTest::TearDown();
    }
    void record_requests() {
        goal = std::make_unique<testbench::PatchedEntryFake>(0x8011AAF4, velquora::section_11::set_camera_goal);
    }
    const testbench::RecordedCall& request() const { return goal->calls().back(); }
    F3 request_word_f3(int first) const {
        return {std::bit_cast<float>(request().stack[first]), std::bit_cast<float>(request().stack[first + 1]),
                std::bit_cast<float>(request().stack[first + 2])};
    }
    F3 request_eye() const { return request_word_f3(2); }
    F3 request_target() const { return request_word_f3(6); }
    uint8_t drawn() const { return mem.u8(player_first_object + 0x22); }

    static constexpr uint32_t player_first_object = 0x80313000, objects = 0x80313100;
    std::unique_ptr<testbench::PatchedEntryFake> printer, goal;
    std::unique_ptr<testbench::PatchedEntryFake> point;
};

}  // namespace camera_test
