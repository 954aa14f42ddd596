// The camera mode dispatcher and the modes that stand on goal entry 0, on the
// kernel's own task system: mode installation by replace_task, the default
// placement, the mode-change preparation of goal entries 0..2, and a timed
// camera request carried out by mode 0 while the task tree runs.
#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>

#include "../kernel/task_tree_fixture.h"
#include "testbench/angle_tables.h"
#include "testbench/memory_diff.h"
#include "velquora/patch2.h"
#include "velquora/section_011.h"

namespace {

namespace s11 = velquora::section_11;
using kernel_test::TaskTreeTest;
using testbench::call_guest;
namespace s6 = velquora::section_6;
using gpr = uint64_t;

constexpr uint32_t gs = 0x801BBBF0;
constexpr uint32_t master_init = 0x8010DCF0, dispatcher = 0x8010DD4C, idle = 0x8010E668;
constexpr uint32_t mode0_start = 0x8010E680, mode0_hold = 0x8010E794, mode0_move = 0x8010E76C;
constexpr uint32_t mode5_hold = 0x801154A4, mode6_hold = 0x80115734, mode7_hold = 0x80115C64;
constexpr uint32_t mode_task_descriptor = 0x8016372C, main_task_descriptor = 0x80163718;
// Indexed by mode, in step with first_states below: SetUp stores first_states[m] in the fourth
// word of descriptor m, and the tests compare the installed task's handler with it.
constexpr uint32_t mode_descriptors[9] = {0x80163750, 0x801637D4, 0x801638A0, 0x80163990, 0x80163A24,
                                          0x80163AD0, 0x80163B40, 0x80163BB0, 0x80163C2C};
constexpr uint32_t first_states[9] = {0x8010E680, 0x8010E890, 0x8010F6E0, 0x80113148, 0x801147C0,
                                      0x80115390, 0x80115620, 0x80115B50, 0x80115F10};
// Mode numbers kept as signed bytes, which is why the tests cast them to int8_t: -1 is the idle
// mode. A test that wants a first mode other than 0 writes it to pending before it dispatches.
constexpr uint32_t pending = 0x80163740, installed = 0x80163744, previous = 0x80163748;
constexpr uint32_t owner_handler = 0x80500100;
constexpr uint32_t player_object = 0x80311000, player = 0x80311100;
constexpr float not_given = 4294967296.0f;

struct F3 {
    float x, y, z;
};
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Runs the dispatcher and the mode states on a real task tree, with only the view update and the
// ray cast replaced. Tests fill goal entries and request bytes in the game state, call the
// dispatcher or a state directly, and then read the mode task's handler and the camera record.
class CameraModes : public TaskTreeTest {
protected:
    void SetUp() override {
        TaskTreeTest::SetUp();
        zephr::map_rom_range(velquora::section_11::rom, static_cast<int32_t>(velquora::section_11::link_address),
                             velquora::section_11::size);
        testbench::write_angle_tables(rdram());
        // The pools must exist before the first root task is made further down, and the
        // descriptors before the master initialiser, which creates the two tasks from them.
        init({.tasks = 10, .objects = 10, .large_records = 4});
        mem.write_words(mode_task_descriptor, {0x300, 5, 0, 0, 0});
        mem.write_words(main_task_descriptor, {0x301, 4, 0, 0, 0});
        // The id 0x310 + m identifies the installed mode: a task made from descriptor 3 carries
        // 0x313. The fourth word becomes the task's handler.
        for (int m = 0; m < 9; ++m) mem.write_words(mode_descriptors[m], {0x310u + m, 5, 0, first_states[m], 0});
        for (uint32_t d : {0x8016379Cu, 0x80163B1Cu, 0x80163B8Cu, 0x80163BFCu}) {  // the modes' camera objects, kind 1
            mem.write_words(d, {0x20, 1, 0x00030001, 0x80110000});
        }
        mem.write_f64(0x80189E80, 1.0);
        mem.write_f64(0x80189E88, 180.0);
        mem.write_f64(0x80189E90, 5.0);
        mem.write_f32(gs + 0x29C, 5.0f);
        mem.write_f32(gs + 0x2A0, 1800.0f);
        // The modes reach the player in two steps, from the game state to the object and from its
        // +0x2C to the record with the position, so both links are needed.
        mem.write_u32(gs + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player);
        // The cast is replaced so that a test decides whether a wall is hit and which points the
        // cast leaves behind; no room geometry is loaded here.
        view = std::make_unique<testbench::PatchedEntryFake>(0x80801970, velquora::patch2::camera_update);
        cast = std::make_unique<testbench::PatchedEntryFake>(s11::raycast_nearest_any_surface_address,
                                                             s11::raycast_nearest_any_surface);
        master = root_task(10);
        call_guest(rdram(), &ctx, master_init, {master, uint32_t{0}});
    }
    // The fakes are released here and not left to the member destructors, which would run only
    // after the base fixture has been torn down.
    void TearDown() override {
        view.reset();
        cast.reset();
        TaskTreeTest::TearDown();
    }
    // Read from the state at each use, because installing a mode replaces the task.
    uint32_t mode_task() const { return mem.u32(gs + 0x24C); }
    // Valid only after a mode's start state has created the camera object; before that the pointer
    // at +0xE8 leads nowhere useful.
    uint32_t camera() const { return mem.u32(mem.u32(gs + 0xE8) + 0x2C); }
    // Writes goal entry i. The state stores the three entries by component: all eye x values, 12
    // bytes later all y, then all z. Entry 1's eye y is therefore at 0x2BC + 4 + 12 = 0x2CC.
    // Targets follow the same pattern from 0x2E4; the rolls are halfwords, two bytes apart.
    void entry(uint32_t i, F3 e, F3 t, float fov = 35.0f, int16_t roll = -1) {
        for (uint32_t k = 0; k < 3; ++k) {
            mem.write_f32(gs + 0x2BC + 4 * i + 12 * k, (&e.x)[k]);
            mem.write_f32(gs + 0x2E4 + 4 * i + 12 * k, (&t.x)[k]);
        }
        mem.write_f32(gs + 0x30C + 4 * i, fov);
        mem.write_u16(gs + 0x31A + 2 * i, static_cast<uint16_t>(roll));
    }
    F3 entry_eye(uint32_t i) const { return {mem.f32(gs + 0x2BC + 4 * i), mem.f32(gs + 0x2C8 + 4 * i), mem.f32(gs + 0x2D4 + 4 * i)}; }
    F3 entry_target(uint32_t i) const {
        return {mem.f32(gs + 0x2E4 + 4 * i), mem.f32(gs + 0x2F0 + 4 * i), mem.f32(gs + 0x2FC + 4 * i)};
    }
    F3 at(uint32_t a) const { return {mem.f32(a), mem.f32(a + 4), mem.f32(a + 8)}; }
    // Calls the dispatcher alone: the installed mode's handler does not run, so a test sees the
    // bare result of the installation. frame() below walks the whole tree instead.
    void dispatch() { call_guest(rdram(), &ctx, dispatcher, {master}); }
    void frame() { call_guest(rdram(), &ctx, s6::run_task_tree_address); }
    // Installs mode 0 with a placement at entry 1 and runs its start state.
    void start_mode0(F3 eye, F3 target) {
        // With this byte set the placement comes from the goal entries the test writes. The
        // default-placement tests leave it clear.
        mem.write_u8(gs + 0x298, 1);
        entry(1, eye, target);
        dispatch();
        call_guest(rdram(), &ctx, mode0_start, {mode_task(), uint32_t{0}});
    }

    uint32_t master = 0;
    std::unique_ptr<testbench::PatchedEntryFake> view, cast;
};

TEST_F(CameraModes, MasterInitMakesTheTwoTasksAndInstallsTheDispatcher) {
    ASSERT_NE(mode_task(), 0u);
    EXPECT_EQ(mem.u32(mode_task() + 0x10), 0x300u);
    // The mode task starts without a handler, so it does nothing until the dispatcher installs a
    // mode on it.
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), 0u);
    EXPECT_EQ(mem.u32(mem.u32(gs + 0x250) + 0x10), 0x301u);
    EXPECT_EQ(mem.u32(master + 0x1C), dispatcher);
}

TEST_F(CameraModes, TheFirstInstallationPlacesTheDefaultCameraBehindThePlacementPoint) {
    // The probe distance (40) and the eye distance (30) differ on purpose. At heading 0 both run
    // along z only: the probe ends at 200 - 40 = 160 while the eye is put at 200 - 30 = 170.
    mem.write_f64(0x80185CB8, 40.0);  // D1, probe
    mem.write_f64(0x80185CC8, 20.0);  // D2
    mem.write_f64(0x80185CD0, 30.0);  // D3
    mem.write_f32(gs + 0x198, 100.0f);
    mem.write_f32(gs + 0x19C, 10.0f);
    mem.write_f32(gs + 0x1A0, 200.0f);
    mem.write_u16(gs + 0x32, 0);  // heading 0: a = 0x800
    mem.write_u8(pending, 3);
    const uint32_t old_task = mode_task();
    dispatch();
    EXPECT_EQ(mode_task(), old_task);  // the freed node comes back: the word is not rewritten
    EXPECT_EQ(mem.u32(mode_task() + 0x10), 0x313u);
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), first_states[3]);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(gs + 0x29A)), 3);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(installed)), 3);
    // The cast runs from the target point at height 10 + 15 = 25 to a point at height 10 + 25 =
    // 35. The first floats arrive in f12 and f14, the end point's x in a3 and its y and z on the
    // stack.
    const auto& probe = cast->calls().at(0);
    EXPECT_EQ(probe.f12, 100.0f);
    EXPECT_EQ(probe.f14, 25.0f);
    EXPECT_NEAR(std::bit_cast<float>(probe.a3), 100.0f, 1e-4f);
    EXPECT_EQ(probe.stack[0], bits(35.0f));
    EXPECT_NEAR(std::bit_cast<float>(probe.stack[1]), 160.0f, 1e-4f);
    // Entries 0 and 1 get the same placement, so a mode that starts from either one sees the same
    // view.
    for (uint32_t i : {0u, 1u}) {
        const F3 e = entry_eye(i), t = entry_target(i);
        EXPECT_NEAR(e.x, 100.0f, 1e-4f);
        EXPECT_EQ(e.y, 35.0f);
        EXPECT_NEAR(e.z, 170.0f, 1e-4f);
        EXPECT_EQ(t.y, 25.0f);
        EXPECT_EQ(mem.f32(gs + 0x30C + 4 * i), 35.0f);
        EXPECT_EQ(mem.s16(gs + 0x31A + 2 * i), 0);
    }
    EXPECT_EQ(mem.u8(gs + 0x2AC), 0);
}

TEST_F(CameraModes, AWallOnTheProbePutsTheEyeThereAndAsksTheFollowToSettle) {
    cast->script_returns({1});
    // The fake plays the cast's part and leaves a hit point of (7, 8, 9) at +0x380. The free-fly
    // mode reads the slide point at +0x374 instead, so the two vectors must not be exchanged.
    cast->on_call([](uint8_t* r, zephr_context*) {
        for (uint32_t k = 0; k < 3; ++k) zephr::store_f32(r, gs + 0x380 + 4 * k, 7.0f + static_cast<float>(k));
    });
    dispatch();
    EXPECT_EQ(entry_eye(1).x, 7.0f);
    EXPECT_EQ(entry_eye(1).z, 9.0f);
    EXPECT_EQ(mem.u8(gs + 0x2AC), 1);
}

TEST_F(CameraModes, ARequestForTheInstalledModeChangesNothing) {
    mem.write_u8(gs + 0x298, 1);
    dispatch();  // mode 0 installed
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2AE, 0);
    // The snapshot comes after the request bytes are written, so the comparison covers the
    // dispatcher's writes alone. Only the pending byte may change.
    testbench::MemorySnapshot before(rdram());
    dispatch();
    EXPECT_EQ(before.describe_unexpected({{pending, 1}}, static_cast<uint32_t>(ctx.r29)), "");
    // With the active byte at +0x2AD clear, the requested mode 4 must be ignored and mode 0 must
    // stay installed.
    mem.write_u8(gs + 0x2AD, 0);
    mem.write_u8(gs + 0x2AE, 4);  // no active request: nothing either
    dispatch();
    EXPECT_EQ(static_cast<int8_t>(mem.u8(installed)), 0);
}

TEST_F(CameraModes, ModeSevenKeepsTheRequestAsOffsetsFromThePlayer) {
    mem.write_u8(gs + 0x298, 1);
    dispatch();
    mem.write_f32(player + 0x04, 100.0f);
    mem.write_f32(player + 0x08, 0.0f);
    mem.write_f32(player + 0x0C, 200.0f);
    // For mode 7 these are offsets from the player, not world positions. The dispatcher keeps them
    // raw in entry 2 and turns entry 1 into world coordinates: eye z becomes 200 - 60 = 140,
    // target z 200 + 0 = 200.
    entry(1, {0, 30, -60}, {0, 10, 0});
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2AE, 7);
    mem.write_u8(gs + 0x2B5, 1);
    dispatch();
    const F3 e2 = entry_eye(2), t2 = entry_target(2), e1 = entry_eye(1), t1 = entry_target(1), e0 = entry_eye(0);
    EXPECT_EQ(e2.y, 30.0f);
    EXPECT_EQ(e2.z, -60.0f);
    EXPECT_EQ(t2.y, 10.0f);
    EXPECT_EQ(e1.x, 100.0f);
    EXPECT_EQ(e1.y, 30.0f);
    EXPECT_EQ(e1.z, 140.0f);
    EXPECT_EQ(t1.x, 100.0f);
    EXPECT_EQ(t1.y, 10.0f);
    EXPECT_EQ(t1.z, 200.0f);
    EXPECT_EQ(e0.z, 140.0f);  // kind 1: entry 0 = entry 1
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), first_states[7]);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(previous)), 0);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(installed)), 7);
}

TEST_F(CameraModes, ATimedRequestChangingTheModeStartsFromTheCurrentCameraAndRoll) {
    start_mode0({0, 0, 0}, {0, 0, 50});
    // Entry 0 must be filled from the live camera, so its field of view and up vector are set to
    // values that the goal entries do not hold.
    mem.write_f32(camera() + 0x1C, 42.0f);
    mem.write_f32(camera() + 0x4C, 0.0f);  // up along +z at yaw 0, pitch 0: roll 2048
    mem.write_f32(camera() + 0x50, 1.0f);
    // The request's own goal. Its target survives only because the settle byte at +0x2AC is set;
    // without it, mode 2 would take the target from the player, as the test for modes 2 and 5
    // shows.
    entry(1, {5, 5, 5}, {9, 9, 9});
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2AE, 2);
    // Kind 2 is the moving request: entry 0 becomes the starting point and entry 1 stays the
    // destination. Kind 1 would copy entry 1 into entry 0.
    mem.write_u8(gs + 0x2B5, 2);
    mem.write_u8(gs + 0x2AC, 1);  // the follow asked to settle: the request's target stays
    dispatch();
    EXPECT_EQ(entry_eye(0).z, 0.0f);
    EXPECT_EQ(entry_target(0).z, 50.0f);
    EXPECT_EQ(mem.f32(gs + 0x30C), 42.0f);
    EXPECT_NEAR(mem.s16(gs + 0x31A), 2048, 1);
    EXPECT_EQ(entry_target(1).x, 9.0f);
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), first_states[2]);
}

TEST_F(CameraModes, ModeTwoAndFiveTakeTheirTargetFromThePlayer) {
    mem.write_u8(gs + 0x298, 1);
    dispatch();
    mem.write_f32(player + 0x04, 1.0f);
    mem.write_f32(player + 0x08, 2.0f);
    mem.write_f32(player + 0x0C, 3.0f);
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2B5, 1);
    mem.write_u8(gs + 0x2AE, 2);
    dispatch();
    // Mode 2 looks 15 above the player's position, 2 + 15 = 17, while mode 5 looks at the position
    // itself, y = 2.
    EXPECT_EQ(entry_target(1).y, 17.0f);
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2AE, 5);
    dispatch();
    EXPECT_EQ(entry_target(1).y, 2.0f);
}

TEST_F(CameraModes, ModeMinusOneInstallsTheIdleStateOnTheSameTask) {
    mem.write_u8(gs + 0x298, 1);
    dispatch();
    const uint32_t t = mode_task();
    mem.write_u8(gs + 0x2AD, 1);
    // The byte 0xFF reads as mode -1. The request is consumed, but the owner word at +0x2B0 is
    // left alone, so whoever holds the camera still holds it in the idle mode.
    mem.write_u8(gs + 0x2AE, 0xFF);
    mem.write_u32(gs + 0x2B0, 0x80399999);
    dispatch();
    EXPECT_EQ(mode_task(), t);
    EXPECT_EQ(mem.u32(t + 0x1C), idle);
    EXPECT_EQ(mem.u8(gs + 0x2AD), 0);
    EXPECT_EQ(mem.u32(gs + 0x2B0), 0x80399999u);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(gs + 0x29A)), -1);
    testbench::MemorySnapshot before(rdram());
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    call_guest(rdram(), &ctx, idle, {t, uint32_t{0x80400000}});
    // The idle state may touch nothing but the two argument words at the stack pointer.
    EXPECT_EQ(before.describe_unexpected({{sp, 8}}, sp), "");
}

TEST_F(CameraModes, AModeOutsideTheTableIsRecordedButInstallsNothing) {
    mem.write_u8(gs + 0x298, 1);
    dispatch();
    mem.write_u8(gs + 0x2AD, 1);
    // Nine is the first number past the table of modes 0 to 8. The handler stays that of mode 0
    // although both mode bytes now read 9, so those bytes alone do not tell which state is
    // running.
    mem.write_u8(gs + 0x2AE, 9);
    dispatch();
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), first_states[0]);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(installed)), 9);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(gs + 0x29A)), 9);
}

TEST_F(CameraModes, TheDebugPadTogglesOnlyWithROnThePlayersPad) {
    // All five toggle bits are pressed but R is not held, so no flag may change.
    mem.write_u16(gs + 0x80, 0x001F);
    dispatch();
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(mem.u8(0x801636F0 + 4 * i), 0) << i;
    mem.write_u16(gs + 0x9E, 0x0010);
    // Bit 0x10 >> i flips flag i, and the flags are 4 bytes apart: 0x18 sets flags 0 and 1. The
    // later 0x13 (0x10, 0x02 and 0x01) turns flag 0 off again and sets flags 3 and 4.
    mem.write_u16(gs + 0x80, 0x0018);  // flips 0x801636F0 and 0x801636F4
    dispatch();
    EXPECT_EQ(mem.u8(0x801636F0), 1);
    EXPECT_EQ(mem.u8(0x801636F4), 1);
    EXPECT_EQ(mem.u8(0x801636F8), 0);
    mem.write_u16(gs + 0x80, 0x0013);
    dispatch();
    EXPECT_EQ(mem.u8(0x801636F0), 0);
    EXPECT_EQ(mem.u8(0x801636FC), 1);
    EXPECT_EQ(mem.u8(0x80163700), 1);
}

TEST_F(CameraModes, ModeZeroServesATimedRequestOnTheTaskWalk) {
    mem.write_u8(gs + 0x298, 1);
    entry(1, {0, 0, 0}, {0, 0, 50});
    // The owner is a task in the same tree, so its request and the mode's answer meet in the order
    // of the real task walk instead of in calls arranged by the test.
    const uint32_t owner = root_task(1, 0x400, owner_handler);
    std::vector<int32_t> answers;
    testbench::RecordingFake owner_fake(owner_handler);
    owner_fake.on_call([&](uint8_t* r, zephr_context* c) {
        // After the answer 0 the owner stops asking. Another call would open a second request, and
        // the checks for a released camera below would no longer hold.
        if (!answers.empty() && answers.back() == 0) return;
        const gpr sp = c->r29;
        // The guest call is nested inside a running guest task, so the stack pointer is moved down
        // by 0x100 first to keep the new argument words off the caller's frame, and it is put back
        // afterwards.
        c->r29 = sp - 0x100;
        answers.push_back(testbench::call_guest(r, c, 0x8011AAF4,
                                                {uint32_t{0}, uint32_t{1}, owner, uint32_t{0}, uint32_t{2}, bits(10.0f),
                                                 bits(0.0f), bits(0.0f), bits(20.0f), bits(10.0f), bits(0.0f),
                                                 bits(0.0f), bits(50.0f), bits(0.0f), bits(35.0f), 0xFFFFFFFFu,
                                                 0xFFFFFFFFu})
                              .v0_s32());
        c->r29 = sp;
    });
    // The eye has 20 units to go at 10 per step, so eight frames leave room for installing the
    // mode, making the move and giving the final answer.
    for (int i = 0; i < 8; ++i) frame();
    ASSERT_NE(mem.u32(gs + 0xE8), 0u);
    EXPECT_EQ(at(camera() + 0x30).z, 20.0f);
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), mode0_hold);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back(), 0);
    // Completion is reported exactly once, and the answer 2 does not occur at all.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 0), 1);
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 2), 0);
    EXPECT_EQ(mem.u32(gs + 0x2B0), 0u);  // the camera is free again
    EXPECT_EQ(mem.u8(gs + 0x2B4), 0);
    EXPECT_EQ(mem.u8(gs + 0x2AD), 0);
}

TEST_F(CameraModes, ModeZeroHoldDropsAnUnknownKindAndKeepsThePointInSceneSixteen) {
    start_mode0({0, 0, 0}, {0, 0, 50});
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), mode0_hold);  // a placement: released at once
    EXPECT_EQ(mem.u32(gs + 0x54), mode_task());
    EXPECT_EQ(mem.f32(camera() + 0x24), 5.0f);
    EXPECT_EQ(mem.f32(camera() + 0x28), 1800.0f);
    mem.write_f32(player + 0x04, 33.0f);
    mem.write_u8(gs + 0x2AD, 1);
    // Kind 3 is neither a placement nor a move: the hold state must clear the active byte and the
    // kind, or the request would stay pending.
    mem.write_u8(gs + 0x2B5, 3);
    // In scene 16 the stored point is frozen, so the player's x of 33 must not reach 0x801637AC.
    // With scene 0 the same call copies it.
    mem.write_u16(gs + 0x2C, 16);
    call_guest(rdram(), &ctx, mode0_hold, {mode_task(), uint32_t{0}});
    EXPECT_EQ(mem.u8(gs + 0x2AD), 0);
    EXPECT_EQ(mem.u8(gs + 0x2B5), 0);
    EXPECT_EQ(mem.f32(0x801637AC), 0.0f);
    mem.write_u16(gs + 0x2C, 0);
    call_guest(rdram(), &ctx, mode0_hold, {mode_task(), uint32_t{0}});
    EXPECT_EQ(mem.f32(0x801637AC), 33.0f);
    (void)mode0_move;
}

TEST_F(CameraModes, ModeTwoStartsTheFollowFromEntryZeroWithItsMarkers) {
    // The start state creates its objects from these descriptors, so they must be in memory before
    // it runs. The camera needs a large record, the markers a small one.
    mem.write_words(0x801638EC, {0x20, 1, 0x00030001, 0x80110000});   // camera object, kind 1
    mem.write_words(0x801638FC, {0x21, 1, 0x0003000C, 0x80110000});   // markers, kind 12 (80-byte record)
    mem.write_f32(0x80187420, 0.5f);
    mem.write_f32(0x80187424, 0.25f);
    // The marker's model lookup is replaced because no bank is loaded; its arguments are checked
    // below.
    testbench::PatchedEntryFake bank(s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry);
    mem.write_u8(gs + 0x298, 1);
    mem.write_u8(pending, 2);
    entry(0, {0, 10, 0}, {0, 5, 50});
    entry(1, {0, 10, 0}, {0, 5, 50});
    // The start state has to clear this settle byte, so it is set first to make the change
    // visible.
    mem.write_u8(gs + 0x2AC, 1);  // the default placement hit a wall
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2B5, 1);
    dispatch();
    const uint32_t t = mode_task();
    const uint32_t objects = velquora::kernel::task_globals::task_object_array;
    // The object array is passed as the second argument. The start state fills it in order: the
    // camera in slot 0, the two markers in slots 1 and 2.
    call_guest(rdram(), &ctx, 0x8010F6E0, {t, objects});
    for (uint32_t flag : {0x8016387Cu}) EXPECT_EQ(mem.u8(flag), 1);
    EXPECT_EQ(mem.u8(0x80163880), 0);
    for (uint32_t flag : {0x80163870u, 0x80163874u, 0x80163878u}) EXPECT_EQ(mem.u8(flag), 1) << std::hex << flag;
    EXPECT_EQ(mem.u8(gs + 0x2AC), 0);
    const uint32_t cam = mem.u32(gs + 0xE8);
    EXPECT_EQ(cam, mem.u32(objects));
    EXPECT_EQ(at(camera() + 0x3C).z, 50.0f);
    EXPECT_EQ(at(t + 0x9C).z, 50.0f);  // the task's copies of target and eye
    EXPECT_EQ(at(t + 0x90).y, 10.0f);
    // Both markers start hidden (+0x22 is 0) and sit on the camera target at z = 50. They differ
    // in scale, 0.5 and 0.25, read from the two floats set above.
    for (uint32_t i : {1u, 2u}) {
        const uint32_t marker = mem.u32(objects + 4 * i);
        EXPECT_EQ(mem.u8(marker + 0x22), 0);
        const uint32_t record = mem.u32(marker + 0x30);
        EXPECT_EQ(mem.f32(record + 0x18), i == 1 ? 0.5f : 0.25f);
        EXPECT_EQ(mem.f32(record + 0x0C), 50.0f);
    }
    ASSERT_EQ(bank.calls().size(), 2u);
    EXPECT_EQ(bank.calls()[1].a1, 2u);
    EXPECT_EQ(bank.calls()[1].a2, 202u);
    EXPECT_EQ(bank.calls()[1].a3, 2u);
    EXPECT_EQ(mem.u32(t + 0x1C), 0x8010FABCu);  // a placement: the follow runs from the next frame
    EXPECT_EQ(mem.u8(gs + 0x2AD), 0);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);        // pausable
    // One step of 10 on the way from z = 0 to z = 20 ends at 10, so the move state has to stay
    // installed; it may hand over to the follow only when the goal is reached.
    entry(1, {0, 10, 20}, {0, 5, 50});
    mem.write_f32(gs + 0x2B8, 10.0f);
    mem.write_u16(gs + 0x318, 0xFFFF);
    call_guest(rdram(), &ctx, 0x8010FA10, {t, objects});
    EXPECT_EQ(at(t + 0x90).z, 10.0f);
    EXPECT_EQ(mem.u32(t + 0x1C), 0x8010FABCu);  // still moving: the handler stays as it was
}

// Starts the editor mode once in SetUp; each edit_frame() then acts as one frame with its own pad
// input. Text output is replaced, so what the editor prints can be checked as call arguments, line
// by line.
class CameraEditor : public CameraModes {
protected:
    void SetUp() override {
        CameraModes::SetUp();
        mem.write_words(0x80163A70, {0x20, 1, 0x00030001, 0x80110000});
        mem.write_words(0x80163A80, {0x21, 1, 0x0003000C, 0x80110000});
        mem.write_f32(0x8018848C, 0.75f);
        bank = std::make_unique<testbench::PatchedEntryFake>(s11::set_indexed_object_bank_entry_address,
                                                             s11::set_indexed_object_bank_entry);
        repeat = std::make_unique<testbench::PatchedEntryFake>(s6::set_button_repeat_address, s6::set_button_repeat);
        no_repeat = std::make_unique<testbench::PatchedEntryFake>(s6::clear_button_repeat_address, s6::clear_button_repeat);
        text = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_ex_address, s6::print_text_ex);
        mem.write_u8(gs + 0x298, 1);
        // Selects mode 4 for the first installation. Entries 0 and 1 are written alike so that the
        // view does not depend on which one the start state reads.
        mem.write_u8(pending, 4);
        entry(0, {0, 10, 0}, {0, 10, 50});
        entry(1, {0, 10, 0}, {0, 10, 50});
        dispatch();
        call_guest(rdram(), &ctx, 0x801147C0, {mode_task(), objects});
        // Slot 1 of the object array is filled only by the start state, so the marker can be read
        // no earlier than here.
        marker = mem.u32(objects + 4);
    }
    void TearDown() override {
        bank.reset();
        repeat.reset();
        no_repeat.reset();
        text.reset();
        CameraModes::TearDown();
    }
    // Sets the newly pressed buttons, the held buttons and the stick's direction bits, then runs
    // one editor frame. Earlier text calls are dropped first, so line() sees only this frame's
    // output.
    void edit_frame(uint16_t pressed, uint16_t held = 0, uint16_t stick = 0) {
        mem.write_u16(gs + 0x80, pressed);
        mem.write_u16(gs + 0x7E, held);
        mem.write_u16(gs + 0x88, stick);
        text->clear_calls();
        call_guest(rdram(), &ctx, 0x801149C4, {mode_task(), objects});
    }
    uint8_t row() const { return mem.u8(0x80163ABC); }
    uint8_t column() const { return mem.u8(0x80163AB8); }
    const testbench::RecordedCall& line(uint32_t n) const {
        // The last call for the line: lines 1..9 are first printed with their headers.
        for (auto c = text->calls().rbegin(); c != text->calls().rend(); ++c)
            if (c->a0 == n) return *c;
        // A reference must be returned even on failure, so an empty static record stands in and
        // the test goes on to report its other checks.
        static testbench::RecordedCall none{};
        ADD_FAILURE() << "no line " << n;
        return none;
    }
    static constexpr uint32_t objects = velquora::kernel::task_globals::task_object_array;
    uint32_t marker = 0;
    std::unique_ptr<testbench::PatchedEntryFake> bank, repeat, no_repeat, text;
};

TEST_F(CameraEditor, TheStartMakesCameraAndHiddenMarkerAndSetsTheAutoRepeat) {
    EXPECT_EQ(mem.u32(gs + 0xE8), mem.u32(objects));
    EXPECT_EQ(mem.u8(marker + 0x22), 0);
    const uint32_t r = mem.u32(marker + 0x30);
    EXPECT_EQ(mem.f32(r + 0x18), 0.75f);
    EXPECT_EQ(mem.f32(r + 0x20), 0.75f);
    EXPECT_EQ(mem.f32(r + 0x0C), 50.0f);
    ASSERT_EQ(no_repeat->calls().size(), 1u);
    EXPECT_EQ(no_repeat->calls()[0].a0, 3u);
    ASSERT_EQ(repeat->calls().size(), 1u);
    // The mask 0xC000 joins the bits 0x8000 and 0x4000, the A and B buttons that raise and lower
    // values; holding either one therefore keeps editing.
    EXPECT_EQ(repeat->calls()[0].a0, 0xC000u);
    EXPECT_EQ(repeat->calls()[0].a1, 10u);
    EXPECT_EQ(repeat->calls()[0].a2, 0u);
    EXPECT_EQ(repeat->calls()[0].a3, 3u);
    EXPECT_EQ(bank->calls().at(0).a2, 202u);
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), 0x801149C4u);
}

TEST_F(CameraEditor, TheCursorWrapsAndRowsTwoAndThreeHaveOneColumn) {
    mem.write_u8(0x80163ABC, 0);
    mem.write_u8(0x80163AB8, 2);
    mem.write_u8(0x80163AC0, 2);
    // Right from column 2 wraps to 0, and left from 0 wraps back to 2. A stick flick has to act
    // like the matching pad button.
    edit_frame(0x0100);
    EXPECT_EQ(column(), 0);
    edit_frame(0x0200);
    EXPECT_EQ(column(), 2);
    edit_frame(0, 0, 0x0100);  // a stick flick to the right
    EXPECT_EQ(column(), 0);
    edit_frame(0x0200);
    // Row 3 has a single column, so the cursor is forced to 0 there. The column of the wider rows
    // is kept at 0x80163AC0 and comes back when row 0 is reached again.
    edit_frame(0x0800);        // row 0 up: row 3, one column
    EXPECT_EQ(row(), 3);
    EXPECT_EQ(column(), 0);
    edit_frame(0x0400);        // back to row 0: the remembered column
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(column(), 2);
    EXPECT_EQ(line(1).a1, 145u);  // the cursor line at 45 + 50 * column
    EXPECT_EQ(line(1).a2, 30u);
}

TEST_F(CameraEditor, TheFovStaysBelow360AndAboveZero) {
    mem.write_u8(0x80163ABC, 2);
    // A plain press changes the value by 1 (35 to 36); with R held the step is 10 (36 to 46).
    edit_frame(0x8000);
    EXPECT_EQ(mem.f32(camera() + 0x1C), 36.0f);
    edit_frame(0x8000, 0x0010);
    EXPECT_EQ(mem.f32(camera() + 0x1C), 46.0f);
    mem.write_f32(camera() + 0x1C, 355.0f);
    // 355 + 10 would pass 360, and the change is refused as a whole, not cut to the limit. In the
    // same way 5 - 10 is refused below, while 5 - 1 goes through.
    edit_frame(0x8000, 0x0010);
    EXPECT_EQ(mem.f32(camera() + 0x1C), 355.0f);
    mem.write_f32(camera() + 0x1C, 5.0f);
    edit_frame(0x4000, 0x0010);
    EXPECT_EQ(mem.f32(camera() + 0x1C), 5.0f);
    edit_frame(0x4000);
    EXPECT_EQ(mem.f32(camera() + 0x1C), 4.0f);
    EXPECT_EQ(line(8).stack[0], 5u);  // printed before this frame's change
}

TEST_F(CameraEditor, TheMarkerLineFollowsAAndB) {
    mem.write_u8(0x80163ABC, 3);
    // The text is printed before the button is handled, so the line still shows the old state in
    // the frame that changes it and catches up in the next.
    edit_frame(0x8000);
    EXPECT_EQ(mem.u8(marker + 0x22), 1);
    EXPECT_EQ(line(9).stack[0], 0x80188308u);  // printed hidden before A showed it
    edit_frame(0);
    EXPECT_EQ(line(9).stack[0], 0x80188304u);
    edit_frame(0x4000);
    EXPECT_EQ(mem.u8(marker + 0x22), 0);
}

TEST_F(CameraEditor, EditingTheEyeMovesTheViewAndTheValueLinesTruncate) {
    mem.write_u8(0x80163ABC, 1);
    mem.write_u8(0x80163AC0, 0);
    // A negative fraction tells truncation from rounding down: -3.75 prints as -3, where a floor
    // would give -4.
    mem.write_f32(camera() + 0x30, -3.75f);
    // Row 1, column 0 is the target's x, so the eye keeps its place and the yaw has to move away
    // from 2048, the direction along +z.
    edit_frame(0x8000, 0x0010);  // target x + 10
    EXPECT_EQ(mem.f32(camera() + 0x3C), 10.0f);
    EXPECT_EQ(line(2).stack[0], static_cast<uint32_t>(-3));
    EXPECT_EQ(line(2).a1, 20u);
    EXPECT_EQ(line(4).a1, 152u);
    EXPECT_EQ(mem.f32(mem.u32(marker + 0x30) + 0x04), 10.0f);  // the marker sits on the new target
    EXPECT_NE(mem.u16(gs + 0x232), 2048u);
    EXPECT_EQ(mem.s32(0x80163AC4), 1);  // R held one frame
    // Measures the view from the camera's eye and target. Both are at height 10 here, so the pitch
    // comes out as 0.
    call_guest(rdram(), &ctx, 0x801152B8, {});
    EXPECT_EQ(mem.s16(0x80163A14), 0);
    mem.write_f32(camera() + 0x40, 0.0f);  // the target below the eye: a negative pitch
    call_guest(rdram(), &ctx, 0x801152B8, {});
    EXPECT_LT(mem.s16(0x80163A14), 0);
    // The length is horizontal: x differs by 10 + 3.75 = 13.75 and z by 50. The height difference
    // of 10 made just above is left out.
    EXPECT_NEAR(mem.f32(0x80163A1C), std::hypot(13.75, 50.0), 1e-3);
}

TEST_F(CameraEditor, APlacementRequestIsAppliedAndATimedOneRunsTheMoveState) {
    entry(1, {1, 2, 3}, {1, 2, 30});
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2B5, 1);
    // A placement takes effect within one editor frame and is consumed there, so the editor's own
    // handler stays installed.
    edit_frame(0);
    EXPECT_EQ(mem.f32(camera() + 0x30), 1.0f);
    EXPECT_EQ(mem.u8(gs + 0x2AD), 0);
    entry(1, {1, 2, 13}, {1, 2, 30});
    // The value at +0x2B8 is a distance per frame. From z = 3 to z = 13 at 5 per frame takes two
    // steps, 8 and then 13, and the second one ends the request and reinstalls the editor state.
    mem.write_f32(gs + 0x2B8, 5.0f);
    mem.write_u16(gs + 0x318, 0xFFFF);
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2B5, 2);
    edit_frame(0);
    EXPECT_EQ(mem.f32(camera() + 0x38), 8.0f);  // the first step of the move is made at once
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), 0x80114980u);
    call_guest(rdram(), &ctx, 0x80114980, {mode_task(), objects});
    EXPECT_EQ(mem.f32(camera() + 0x38), 13.0f);
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), 0x801149C4u);
    EXPECT_EQ(mem.u8(gs + 0x2AD), 0);
}

// Starts the free-fly mode from a placement looking along +x from the origin. Each fly() is one
// frame with its own pad input; the speeds, the cast and the arccosine are fixed, so movements can
// be worked out by hand.
class FreeFly : public CameraModes {
protected:
    void SetUp() override {
        CameraModes::SetUp();
        mem.write_words(0x80163820, {0x20, 1, 0x00030001, 0x80110000});
        mem.write_words(0x80163830, {0x21, 1, 0x0003000C, 0x80110000});
        // Powers of two make the speed in use readable from the result: level n moves 2^n units.
        for (uint32_t i = 0; i < 7; ++i) mem.write_f32(0x80163840 + 4 * i, static_cast<float>(1u << i));  // 1, 2, 4 .. 64
        // The upper limit of the field of view, tested at exactly this value below.
        mem.write_f32(0x80186158, 90.0f);
        bank = std::make_unique<testbench::PatchedEntryFake>(s11::set_indexed_object_bank_entry_address,
                                                             s11::set_indexed_object_bank_entry);
        text = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_ex_address, s6::print_text_ex);
        acos = std::make_unique<testbench::PatchedEntryFake>(s6::acos_13bit_address, s6::acos_13bit);
        // A constant answer, so that the checks do not depend on the real arccosine.
        acos->script_returns({}, 100);
        mem.write_u8(gs + 0x298, 1);
        mem.write_u8(pending, 1);
        entry(0, {0, 0, 0}, {100, 0, 0});
        entry(1, {0, 0, 0}, {100, 0, 0});
        mem.write_u8(gs + 0x2AD, 1);
        // The start state measures yaw, pitch and distance from the view only with a placement.
        // Here that gives yaw 0 and a distance of 100, which the movement tests rely on.
        mem.write_u8(gs + 0x2B5, 1);  // a placement: the start measures the view
        dispatch();
        call_guest(rdram(), &ctx, 0x8010E890, {mode_task(), objects});
    }
    void TearDown() override {
        bank.reset();
        text.reset();
        acos.reset();
        CameraModes::TearDown();
    }
    // Newly pressed buttons change levels and items, held ones turn or adjust, and the direction
    // bits move the eye. They are separate words, so a test can drive one without the others.
    void fly(uint16_t pressed, uint16_t held = 0, uint16_t directions = 0) {
        mem.write_u16(gs + 0x80, pressed);
        mem.write_u16(gs + 0x7E, held);
        mem.write_u16(gs + 0x86, directions);
        text->clear_calls();
        call_guest(rdram(), &ctx, 0x8010EA78, {mode_task(), objects});
    }
    static constexpr uint32_t objects = velquora::kernel::task_globals::task_object_array;
    std::unique_ptr<testbench::PatchedEntryFake> bank, text, acos;
};

TEST_F(FreeFly, TheSpeedLevelStaysWithinItsTable) {
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), 0x8010EA78u);
    // Six is the last of the seven table entries. A must leave it alone, as B must leave 0, or the
    // next read would fall outside the speed table.
    mem.write_u8(0x8016385C, 6);
    fly(0x8000);
    EXPECT_EQ(mem.u8(0x8016385C), 6);
    mem.write_u8(0x8016385C, 0);
    fly(0x4000);
    EXPECT_EQ(mem.u8(0x8016385C), 0);
    fly(0x8000);
    EXPECT_EQ(mem.u8(0x8016385C), 1);
}

TEST_F(FreeFly, YawWrapsAndPitchStopsBelowAQuarterTurn) {
    // The turning step is 16 times the speed: 16 * 2 = 32. Yaw 16 - 32 = -16 wraps within 13 bits
    // to 0x1FF0.
    mem.write_u8(0x8016385C, 1);  // v = 2: a step of 32
    mem.write_u16(0x801637C0, 16);
    fly(0, 0x02);
    EXPECT_EQ(mem.u16(0x801637C0), 0x1FF0);
    mem.write_u16(0x801637C4, 2000);
    fly(0, 0x08);
    EXPECT_EQ(mem.s16(0x801637C4), 2032);
    // 2032 + 32 = 2064 would reach past the quarter turn at 2048, so the step is refused and the
    // pitch keeps its value instead of being set to the limit.
    fly(0, 0x08);
    EXPECT_EQ(mem.s16(0x801637C4), 2032);
}

TEST_F(FreeFly, UpAndRightMoveAlongAndAcrossTheYawInOneFrame) {
    EXPECT_EQ(mem.f32(0x801637D0), 100.0f);  // measured by the placement at the start
    mem.write_u8(0x8016385C, 3);              // v = 8
    // 0x0900 is up (0x0800) and right (0x0100) together. At yaw 0 up moves 8 along +x and right 8
    // along +z, and the target is then rebuilt 100 ahead of the eye, at x = 108.
    fly(0, 0, 0x0900);
    const F3 e = at(camera() + 0x30);
    EXPECT_NEAR(e.x, 8.0f, 1e-4f);
    EXPECT_NEAR(e.z, 8.0f, 1e-4f);
    EXPECT_NEAR(at(camera() + 0x3C).x, 108.0f, 1e-3f);  // the target 100 ahead along the yaw
    EXPECT_EQ(mem.u16(gs + 0x232), 0u);
    ASSERT_FALSE(text->calls().empty());
    EXPECT_EQ(text->calls().back().a0, 8u);  // the angle line
    EXPECT_EQ(text->calls().back().stack[0], 100u);
}

TEST_F(FreeFly, WithCollisionOnTheEyeStopsOnTheSlidePoint) {
    cast->script_returns({1});
    cast->on_call([](uint8_t* r, zephr_context*) {
        for (uint32_t k = 0; k < 3; ++k) zephr::store_f32(r, gs + 0x374 + 4 * k, 0.5f);
    });
    mem.write_u8(0x8016385C, 3);
    // Up as a press switches collision on and up as a direction moves, both in the same frame, so
    // the new flag already applies to this step.
    fly(0x0800, 0, 0x0800);
    EXPECT_EQ(mem.u8(0x80163860), 1);
    EXPECT_EQ(at(camera() + 0x30).x, 0.5f);
    EXPECT_NEAR(at(camera() + 0x3C).x, 108.0f, 1e-3f);  // the target stays where the angles put it
}

TEST_F(FreeFly, TheRollLinePrintsThePreviousUpVectorAndTheFovStaysInItsRange) {
    mem.write_u8(0x80163864, 1);
    mem.write_f32(camera() + 0x48, 0.0f);
    mem.write_f32(camera() + 0x4C, 1.0f);
    mem.write_f32(camera() + 0x50, 0.0f);
    // The item changes from 1 to 2 before the held left button is applied, so the frame that
    // selects the roll also turns it by 16.
    fly(0x0400, 0x0200);  // D-down: the roll item
    EXPECT_EQ(mem.u8(0x80163864), 2);
    const auto& roll_line = text->calls().at(0);
    EXPECT_EQ(roll_line.a0, 7u);
    EXPECT_EQ(roll_line.a3, 0x80186010u);
    // Components of the up vector are printed in thousandths, so 1.0 appears as 1000. The line
    // holds the vector from before this frame's roll change.
    EXPECT_EQ(roll_line.stack[1], 1000u);  // up y of the previous frame
    EXPECT_EQ(roll_line.stack[3], static_cast<uint32_t>(0x1FF0));  // 0 - 16: wrapped
    mem.write_u8(0x80163864, 0);
    mem.write_f32(camera() + 0x1C, 90.0f);
    // Left raises the field of view and right lowers it. At 90 the value must stay, and the last
    // step below shows that it can still come down to 89.
    fly(0x0400, 0x0200);  // fov item, D-left at the limit
    EXPECT_EQ(mem.f32(camera() + 0x1C), 90.0f);
    EXPECT_EQ(text->calls().at(0).stack[0], 90u);
    fly(0x0400);          // 2
    fly(0x0400);          // 3, the marker item
    EXPECT_EQ(text->calls().at(0).stack[0], 0x80186030u);  // hidden
    // Moving down from item 3 leads to 1 and not to 0, so the items run 1, 2, 3 once the first has
    // been selected.
    fly(0x0400, 0x0100);  // 3 -> 1 again, D-right lowers the fov
    EXPECT_EQ(mem.u8(0x80163864), 1);
    EXPECT_EQ(mem.f32(camera() + 0x1C), 89.0f);
}

// Covers modes 5 to 7, which tie the camera to the player. A test starts the mode, moves the
// player, runs the hold state for one frame and reads the camera.
class AnchoredModes : public CameraModes {
protected:
    // Installs mode m (5..7) with a placement at entry 1 and runs its start state.
    void start_mode(int m, F3 eye, F3 target) {
        // Mode m is chosen through the pending byte and no request is active, so the start state
        // treats the entries as a placement and goes straight to its hold state.
        mem.write_u8(gs + 0x298, 1);
        mem.write_u8(pending, static_cast<uint8_t>(m));
        entry(1, eye, target);
        entry(0, eye, target);
        dispatch();
        call_guest(rdram(), &ctx, first_states[m], {mode_task(), uint32_t{0}});
    }
    void hold(uint32_t address) { call_guest(rdram(), &ctx, address, {mode_task(), uint32_t{0}}); }
    void player_at(F3 p) {
        mem.write_f32(player + 0x04, p.x);
        mem.write_f32(player + 0x08, p.y);
        mem.write_f32(player + 0x0C, p.z);
    }
};

TEST_F(AnchoredModes, ModeFiveKeepsTheEyeAndLooksAtThePlayer) {
    start_mode(5, {0, 10, 0}, {0, 0, 50});
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), mode5_hold);
    player_at({10, 0, 30});
    mem.write_f32(camera() + 0x48, 0.0f);
    mem.write_f32(camera() + 0x4C, 0.0f);
    // The hold state rebuilds the up vector after turning the view to the player. Planting a roll
    // that is not upright shows that it is measured first and carried over.
    mem.write_f32(camera() + 0x50, 1.0f);  // roll 2048 at yaw 0, pitch 0
    hold(mode5_hold);
    EXPECT_EQ(at(camera() + 0x30).y, 10.0f);
    EXPECT_EQ(at(camera() + 0x3C).x, 10.0f);
    EXPECT_EQ(at(camera() + 0x3C).z, 30.0f);
    EXPECT_NEAR(mem.f32(camera() + 0x50), 1.0f, 1e-3f);  // the same roll rebuilt
    EXPECT_EQ(mem.f32(0x80163B2C), 10.0f);
}

TEST_F(AnchoredModes, ModeSixRunsTheEyeOnTheLineBesideThePlayer) {
    start_mode(6, {0, 10, 0}, {0, 0, 50});
    player_at({125, 0, 0});
    hold(mode6_hold);
    // Without a focus the eye stands 30 from the player on the +z side and 3 above, looking at a
    // point 17 above the player.
    EXPECT_EQ(at(camera() + 0x30).x, 125.0f);
    EXPECT_EQ(at(camera() + 0x30).y, 3.0f);
    EXPECT_EQ(at(camera() + 0x30).z, 30.0f);
    EXPECT_EQ(at(camera() + 0x3C).x, 125.0f);
    EXPECT_EQ(at(camera() + 0x3C).y, 17.0f);
    EXPECT_EQ(at(camera() + 0x3C).z, 0.0f);
    // A focus at greater z: the eye goes to the lower-z side, the target between the two.
    const uint32_t focus = root_task(1);
    const uint32_t focus_object = object(focus, 1);
    const uint32_t record = mem.u32(focus_object + 0x2C);
    ASSERT_NE(record, 0u);
    mem.write_f32(record + 0x04, 125.0f);
    mem.write_f32(record + 0x0C, 100.0f);
    // The focus is at z = 100 and the player at 0: the eye changes to the side away from the
    // focus, 0 - 30 = -30, and the target goes to the middle, (0 + 100) / 2 = 50.
    mem.write_u32(gs + 0x1048, focus);
    hold(mode6_hold);
    EXPECT_EQ(at(camera() + 0x30).z, -30.0f);
    EXPECT_EQ(at(camera() + 0x3C).z, 50.0f);
}

TEST_F(AnchoredModes, ModeSixKeepsAFarPlayerInView) {
    start_mode(6, {0, 10, 0}, {0, 0, 50});
    player_at({0, 0, 0});  // the eye at x = 125 looks along -x; the focus pulls the target far in z
    const uint32_t focus = root_task(1);
    const uint32_t record = mem.u32(object(focus, 1) + 0x2C);
    mem.write_f32(record + 0x04, 0.0f);
    // The middle of player and focus is z = 500. Seen from the eye at (125, -30), a view aimed
    // there would leave the player about 1439 angle units off its axis.
    mem.write_f32(record + 0x0C, 1000.0f);
    mem.write_u32(gs + 0x1048, focus);
    hold(mode6_hold);
    const F3 e = at(camera() + 0x30), t = at(camera() + 0x3C);
    EXPECT_EQ(e.z, -30.0f);
    const double a = std::atan2(-static_cast<double>(e.z), -static_cast<double>(e.x)),
                 v = std::atan2(static_cast<double>(t.z - e.z), static_cast<double>(t.x - e.x));
    // The view is turned back until the player is 384 of 8192 units, just under 17 degrees, off
    // the axis. The target swings around the eye, so its horizontal distance, hypot(125, 530),
    // must stay the same.
    EXPECT_NEAR(std::fabs(a - v) * testbench::angle_units_per_radian, 384.0, 3.0);
    EXPECT_NEAR(std::hypot(t.x - e.x, t.z - e.z), std::hypot(0.0 - 125.0, 500.0 + 30.0), 0.1);
}

TEST_F(AnchoredModes, ModeSevenHangsTheCameraOnThePlayerAndPullsItInSceneThirtySeven) {
    start_mode(7, {0, 10, 0}, {0, 0, 50});
    // Mode 7 adds these offsets to the player's position in each hold frame. No request fills
    // entry 2 here, so the test writes it after the start.
    entry(2, {0, 30, -60}, {0, 10, 0});
    mem.write_f64(0x80188A08, 4.0);
    mem.write_u16(gs + 0x04, 37);
    // The player starts at x = 40 + 3 * 4 + 2 = 54 and is drawn to 40 by 4 per frame: 50, 46, 42.
    // The last step would reach 38, so it ends at 40 instead of passing it.
    player_at({40.0f + 3 * 4.0f + 2.0f, 0, 200});
    for (float expected : {50.0f, 46.0f, 42.0f, 40.0f}) {
        hold(mode7_hold);
        EXPECT_EQ(mem.f32(player + 0x04), expected);
    }
    EXPECT_EQ(at(camera() + 0x30).z, 140.0f);
    EXPECT_EQ(at(camera() + 0x30).x, 40.0f);
    EXPECT_EQ(at(camera() + 0x3C).y, 10.0f);
    // In any scene but 37 the player must not be pulled; 36 stands for those, and x stays at 90.
    mem.write_u16(gs + 0x04, 36);
    player_at({90, 0, 0});
    hold(mode7_hold);
    EXPECT_EQ(mem.f32(player + 0x04), 90.0f);
}

TEST_F(AnchoredModes, ATimedRequestInAHoldStateRunsTheMoveState) {
    start_mode(5, {0, 10, 0}, {0, 0, 50});
    entry(1, {0, 10, 30}, {0, 0, 50});
    mem.write_f32(gs + 0x2B8, 10.0f);
    mem.write_u16(gs + 0x318, 0xFFFF);
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2B5, 2);
    // The hold state makes the first step itself, z = 10, and installs the move state. Two more
    // steps of 10 reach 30, after which the hold state is back and the request is cleared.
    hold(mode5_hold);
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), 0x8011547Cu);
    EXPECT_EQ(at(camera() + 0x30).z, 10.0f);
    call_guest(rdram(), &ctx, 0x8011547C, {mode_task(), uint32_t{0}});
    call_guest(rdram(), &ctx, 0x8011547C, {mode_task(), uint32_t{0}});
    EXPECT_EQ(mem.u32(mode_task() + 0x1C), mode5_hold);
    EXPECT_EQ(mem.u8(gs + 0x2AD), 0);
}

}  // namespace
