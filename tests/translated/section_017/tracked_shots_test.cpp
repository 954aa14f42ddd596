// The player's shots in their four slots: launch, flight, release by range or
// by a surface, and the hit tests of the field objects.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "section17_rig.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"

namespace {

using namespace section17_rig;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace task = velquora::kernel::game_task;

// launch, release, test_point and find_hit are called as functions with arguments. start_shot and
// fly_shot are state handlers, which most tests reach by running the task tree.
constexpr uint32_t launch = 0x801FD97C;
constexpr uint32_t start_shot = 0x801FD7B4;
constexpr uint32_t fly_shot = 0x801FD884;
constexpr uint32_t release = 0x801FDB3C;
constexpr uint32_t test_point = 0x801FD68C;
constexpr uint32_t find_hit = 0x801FDB90;
constexpr uint32_t shot_descriptor = 0x802172B8;
// An array of record pointers indexed by the object's kind byte at +0x91. Each record holds an
// offset at +4, +8 and +0xC and a radius at +0x10; a zero pointer means the kind cannot be hit.
constexpr uint32_t kind_table = 0x80217434;
// The first of four consecutive words, each holding a live shot's task or zero. Launch fills them,
// release clears them and the hit search reads them.
constexpr uint32_t slot0 = gs::address + 0x20C;

// Launch creates a shot task under layer 3 and notes it in a slot. Its first run makes the flash
// and sound, later runs move it, and it leaves the slot through range or a surface. The hit search
// looks only at the slots, so tests of it can place shots by hand with shot_at and skip the
// launch. Flash, ray cast and sound are fakes throughout.
class TrackedShots : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        // The layer parents have to exist before a launch, which hangs the new task from one of
        // them.
        parents = build_layer_parents();
        write_descriptor(shot_descriptor, 0x5407, 9, start_shot);
        flash = std::make_unique<testbench::PatchedEntryFake>(0x80129FB8, velquora::section_11::spawn_task_from_table_75c40);
        // Without a script this fake reports no surface, which lets a shot fly its full range; a
        // test makes it answer 1 to end a flight early.
        cast = std::make_unique<testbench::PatchedEntryFake>(0x80108590, velquora::section_11::raycast_nearest_skip_surfaces_4);
        sound = std::make_unique<testbench::PatchedEntryFake>(0x801FC830, velquora::section_17::play_sound_at_point_panned);
        // This value turns up again as word 11 of the flash call's stack arguments.
        mem.write_f32(0x8021922C, 0.0625f);
    }
    void TearDown() override {
        sound.reset();
        cast.reset();
        flash.reset();
        Section17Test::TearDown();
    }
    // Returns the new shot's task, or 0 when none could be made. The direction need not have unit
    // length, as the launch normalises it.
    uint32_t launch_shot(float x, float y, float z, float dx, float dy, float dz) {
        return call_u32(launch, {testbench::F32{x}, testbench::F32{y}, testbench::F32{z}, testbench::F32{dx},
                                 testbench::F32{dy}, testbench::F32{dz}});
    }
    uint32_t slot(int i) const { return mem.u32(slot0 + 4 * static_cast<uint32_t>(i)); }
    // A shot placed by hand: position, velocity and start reference point.
    uint32_t shot_at(int i, float x, float z, float vx, float vz, float sx, float sz) {
        // A root task made straight from a throwaway descriptor, with no layer above it and no
        // flight handler. Only the slot entry makes it a shot for the search. The y velocity and
        // start height are not set here, and find keeps its point at y = 0 to match.
        mem.write_words(0x80541200, {0x5408, 2, 0, 0, 0});
        const uint32_t t = call_u32(s6::create_root_task_address, {uint32_t{0x80541200}});
        mem.write_f32(t + 0x90, x);
        mem.write_f32(t + 0x94, 0.0f);
        mem.write_f32(t + 0x98, z);
        mem.write_f32(t + 0x40, vx);
        mem.write_f32(t + 0x48, vz);
        mem.write_f32(t + 0xA4, sx);
        mem.write_f32(t + 0xAC, sz);
        mem.write_u32(slot0 + 4 * static_cast<uint32_t>(i), t);
        return t;
    }
    uint32_t find(float x, float z, float radius) {
        return call_u32(find_hit, {testbench::F32{x}, testbench::F32{0.0f}, testbench::F32{z}, testbench::F32{radius}});
    }
    LayerParents parents;
    std::unique_ptr<testbench::PatchedEntryFake> flash;
    std::unique_ptr<testbench::PatchedEntryFake> cast, sound;
};

TEST_F(TrackedShots, ALaunchFillsTheFirstFreeSlotWithAShotAtFifteenUnitsAFrame) {
    // Not a real task: launch only has to see that the word is not zero and pass over it.
    mem.write_u32(slot0, 0x80123400);  // taken
    const uint32_t t = launch_shot(10.0f, 20.0f, 30.0f, 3.0f, 0.0f, 4.0f);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(slot(0), 0x80123400u);
    EXPECT_EQ(slot(1), t);
    EXPECT_EQ(slot(2), 0u);
    EXPECT_EQ(mem.u32(t + task::parent), parents.layer3) << "layer 3";
    EXPECT_EQ(mem.u32(t + task::id), 0x5407u);
    EXPECT_EQ(mem.u32(t + task::state_handler), start_shot);
    EXPECT_EQ(mem.f32(t + 0x90), 10.0f);
    EXPECT_EQ(mem.f32(t + 0x94), 20.0f);
    EXPECT_EQ(mem.f32(t + 0x98), 30.0f);
    // The direction (3, 0, 4) has length 5, so the velocity is 9 and 12 before rounding. The
    // comparison is exact, so the expected value divides by the length first and multiplies by 15
    // afterwards, as the order of float operations can change the last bit.
    EXPECT_EQ(mem.f32(t + 0x40), 3.0f / 5.0f * 15.0f);
    EXPECT_EQ(mem.f32(t + 0x44), 0.0f);
    EXPECT_EQ(mem.f32(t + 0x48), 4.0f / 5.0f * 15.0f);
    EXPECT_EQ(mem.f32(t + 0x9C), 15.0f);
    // The start reference keeps the launch height; only its x and z are moved back.
    EXPECT_EQ(mem.f32(t + 0xA8), 20.0f);
}

TEST_F(TrackedShots, TheStartReferenceLiesThreeUnitsBehindAlongTheHorizontalDirection) {
    // The 5 in y has no effect on the reference: horizontally the direction is straight along z,
    // so the point is 30 - 3 = 27. The second launch does the same along x, giving 10 - 3 = 7.
    const uint32_t along_z = launch_shot(10.0f, 20.0f, 30.0f, 0.0f, 5.0f, 2.0f);
    EXPECT_EQ(mem.f32(along_z + 0xA4), 10.0f);
    EXPECT_EQ(mem.f32(along_z + 0xAC), 27.0f);
    const uint32_t along_x = launch_shot(10.0f, 20.0f, 30.0f, 2.0f, 5.0f, 0.0f);
    EXPECT_EQ(mem.f32(along_x + 0xA4), 7.0f);
    EXPECT_EQ(mem.f32(along_x + 0xAC), 30.0f);
    // Unlike the reference point, the speed is spread over all three axes: the length is sqrt(4 +
    // 25), so y gets about 13.93 of the 15 units.
    EXPECT_FLOAT_EQ(mem.f32(along_x + 0x44), 5.0f / std::sqrt(29.0f) * 15.0f) << "the length counts dy";
}

TEST_F(TrackedShots, AFailedCreationMovesOnToTheNextEmptySlot) {
    mem.write_words(0x80541300, {0x5409, 2, 0, 0, 0});
    // A real task made beforehand, so that launch has valid memory to fill when the faked creation
    // hands it out.
    const uint32_t made = call_u32(s6::create_root_task_address, {uint32_t{0x80541300}});
    testbench::PatchedEntryFake create(0x8012C4D0, velquora::section_11::create_task_from_descriptor);
    // The first creation fails and the second succeeds. Slot 0 takes the failure and stays empty,
    // slot 1 is occupied and costs no attempt, and slot 2 receives the shot, hence two creation
    // calls in all.
    create.script_returns({0, static_cast<int32_t>(made)});
    mem.write_u32(slot0 + 4, 0x80123400);
    EXPECT_EQ(launch_shot(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 1.0f), made);
    EXPECT_EQ(slot(0), 0u);
    EXPECT_EQ(slot(2), made) << "slot 1 was taken, slot 0's creation failed";
    ASSERT_EQ(create.calls().size(), 2u);
    for (const auto& c : create.calls()) {
        EXPECT_EQ(c.a0, parents.area_root);
        EXPECT_EQ(c.a1, 0x5407u);
        EXPECT_EQ(c.a2, 9u);
        EXPECT_EQ(c.a3, 0u);
        EXPECT_EQ(c.stack[0], start_shot);
        EXPECT_EQ(c.stack[1], 0u);
        EXPECT_EQ(c.stack[2], 3u) << "layer 3";
    }
}

TEST_F(TrackedShots, WithFourShotsAliveNothingIsLaunched) {
    for (int i = 0; i < 4; ++i) ASSERT_NE(launch_shot(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f), 0u);
    const uint32_t free_before = call_u32(s6::count_free_tasks_address);
    // The snapshot is taken with all four slots full. A refused launch must return 0 without
    // changing a byte or taking a task from the free list.
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(launch_shot(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f), 0u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(call_u32(s6::count_free_tasks_address), free_before);
}

TEST_F(TrackedShots, AShotFlashesSoundsThenFliesAndIsReleasedOnItsTenthFlightFrame) {
    const uint32_t t = launch_shot(0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // The first run of the tree is spent in start_shot, which makes the effects, zeroes the
    // distance and switches handler, but does not move the shot.
    call(s6::run_task_tree_address);
    ASSERT_EQ(flash->calls().size(), 1u);
    const auto& f = flash->calls()[0];
    EXPECT_EQ(f.f12, 0.0f);
    EXPECT_EQ(f.f14, 5.0f);
    EXPECT_EQ(f.a2, 0u);
    EXPECT_EQ(f.a3, 0u);
    // The flash's remaining arguments, compared as raw words: 0xFFFFFFFC is -4 read as signed, and
    // the float is given by its bit pattern.
    const uint32_t words[14] = {0, 0, 0, 255, 255, 255, 0, 255, 0, 180, 0xFFFFFFFC, std::bit_cast<uint32_t>(0.0625f), 20, 0};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(f.stack[i], words[i]) << "stack word " << i;
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].f14, 5.0f);
    EXPECT_EQ(sound->calls()[0].a3, std::bit_cast<uint32_t>(150.0f));
    EXPECT_EQ(sound->calls()[0].stack[0], 936u);
    EXPECT_EQ(mem.u32(t + task::state_handler), fly_shot);
    EXPECT_EQ(mem.f32(t + 0xA0), 0.0f);
    EXPECT_EQ(mem.f32(t + 0x98), 0.0f) << "no step on the first frame";
    // Distance at +0xA0 and z grow together by 15, reaching 135 after nine flight frames. The
    // tenth brings the distance to 150 and ends the flight before a ray is cast, so the cast count
    // stays at nine.
    for (int frame = 1; frame <= 9; ++frame) {
        call(s6::run_task_tree_address);
        ASSERT_EQ(slot(0), t) << frame;
        EXPECT_EQ(mem.f32(t + 0xA0), 15.0f * static_cast<float>(frame));
        EXPECT_EQ(mem.f32(t + 0x98), 15.0f * static_cast<float>(frame));
    }
    EXPECT_EQ(cast->calls().size(), 9u);
    call(s6::run_task_tree_address);
    EXPECT_EQ(slot(0), 0u) << "released at 150";
    EXPECT_EQ(cast->calls().size(), 9u) << "no cast on the releasing frame";
    EXPECT_TRUE(children_of(parents.layer3).empty());
}

TEST_F(TrackedShots, TheSurfaceTestCoversThePreviousStep) {
    const uint32_t t = launch_shot(0.0f, 5.0f, 100.0f, 1.0f, 0.0f, 0.0f);
    call(s6::run_task_tree_address);
    call(s6::run_task_tree_address);  // x = 15
    ASSERT_EQ(cast->calls().size(), 1u);
    // The six floats are two points. Under the MIPS convention the first two travel in f12 and
    // f14, the others as raw bits in a2, a3 and on the stack. With x at 15 after this step, the
    // segment runs from 15 - 30 = -15 to 15 - 15 = 0, so each cast covers the step before the
    // latest one.
    const auto& c = cast->calls()[0];
    EXPECT_EQ(c.f12, -15.0f) << "pos - 2 vel";
    EXPECT_EQ(c.f14, 5.0f);
    EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(100.0f));
    EXPECT_EQ(c.a3, std::bit_cast<uint32_t>(0.0f)) << "to pos - vel";
    EXPECT_EQ(c.stack[0], std::bit_cast<uint32_t>(5.0f));
    EXPECT_EQ(c.stack[1], std::bit_cast<uint32_t>(100.0f));
    cast->script_returns({1});
    call(s6::run_task_tree_address);
    EXPECT_EQ(slot(0), 0u) << "a hit releases the shot";
    EXPECT_TRUE(children_of(parents.layer3).empty());
    (void)t;
}

TEST_F(TrackedShots, ReleaseClearsTheSlotBeforeTheTaskIsDestroyed) {
    const uint32_t a = launch_shot(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    const uint32_t b = launch_shot(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    testbench::PatchedEntryFake destroy(0x80005700, s6::destroy_task);
    std::vector<uint32_t> slot_at_destroy;
    // The slot is read at the moment destroy_task is entered. Looking only after release has
    // returned could not tell which of the two steps came first.
    destroy.on_call([&](uint8_t*, zephr_context*) { slot_at_destroy.push_back(slot(1)); });
    EXPECT_EQ(call_u32(release, {b}), 1u);
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, b);
    EXPECT_EQ(slot_at_destroy, (std::vector<uint32_t>{0}));
    EXPECT_EQ(slot(0), a);
    const testbench::MemorySnapshot before(rdram());
    // An address found in none of the slots gives 0, with no destroy call and no write.
    EXPECT_EQ(call_u32(release, {uint32_t{0x80123400}}), 0u) << "a task in no slot is left alone";
    EXPECT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(TrackedShots, AShotHitsWithinRadiusPlusTwelveAndSixtyDegreesOfItsHeading) {
    // The reference point lies 3 units behind the shot. The search takes the distance from the
    // shot itself but the bearing from this point, which is where the 13 and 8 below come from: 10
    // + 3 and 5 + 3.
    const uint32_t s = shot_at(0, 0.0f, 0.0f, 0.0f, 15.0f, 0.0f, -3.0f);  // heading +z
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(find(0.0f, 20.0f, 8.0f), s) << "d 20 = 8 + 12";
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(find(0.0f, 20.0f, 7.9f), 0u);
    // A full turn is 8192 units, so 1365 is about 60 degrees. The bearing here is about 49
    // degrees; in the next case it is about 62. Both points are closer than the limit of 22, so
    // the angle alone decides.
    EXPECT_EQ(find(15.0f, 10.0f, 10.0f), s) << "bearing atan2(15, 13) is within 1365";
    EXPECT_EQ(find(15.0f, 5.0f, 10.0f), 0u) << "bearing atan2(15, 8) is not";
    // The distance of 10 would pass, but seen from the reference point the target lies straight
    // back.
    EXPECT_EQ(find(0.0f, -10.0f, 10.0f), 0u) << "behind the shot";
}

TEST_F(TrackedShots, TheFirstHittingShotInSlotOrderIsTheAnswer) {
    // Near enough at 10 units against a limit of 17, yet refused for its heading, so the search
    // must go on past it and past the empty slot 1.
    shot_at(0, 0.0f, 0.0f, 0.0f, -15.0f, 0.0f, 3.0f);  // flying away from the point
    const uint32_t second = shot_at(2, 1.0f, 0.0f, 0.0f, 15.0f, 1.0f, -3.0f);
    const uint32_t third = shot_at(3, 2.0f, 0.0f, 0.0f, 15.0f, 2.0f, -3.0f);
    // The shots in slots 2 and 3 both qualify, and the search stops at the lower slot.
    EXPECT_EQ(find(0.0f, 10.0f, 5.0f), second);
    (void)third;
}

TEST_F(TrackedShots, TheHitPointIsTheKindsOffsetTurnedByTheYaw) {
    testbench::PatchedEntryFake finder(0x801FDB90, velquora::section_17::find_shot_hitting_point);
    // The search is replaced by a fixed answer, so this test sees only the point and radius passed
    // to it, and that its result comes back unchanged.
    finder.script_returns({}, 0x1234);
    const uint32_t e = 0x80541400;
    mem.write_u32(kind_table + 4 * 7, e);
    mem.write_f32(e + 0x04, 2.0f);
    mem.write_f32(e + 0x08, 3.0f);
    mem.write_f32(e + 0x0C, 5.0f);
    mem.write_f32(e + 0x10, 6.5f);
    const uint32_t object = 0x80541500;
    mem.write_u8(object + 0x91, 7);
    mem.write_f32(object + 0x94, 100.0f);
    mem.write_f32(object + 0x98, 200.0f);
    mem.write_f32(object + 0x9C, 300.0f);
    struct Row {
        uint16_t yaw;
        float x, z;
    };
    // Quarter turns of an 8192-unit circle applied to the offset (2, 3, 5) around (100, 200, 300).
    // At 0x800 the z offset becomes +x and the x offset becomes -z, giving 100 + 5 = 105 and 300 -
    // 2 = 298. The y of 203 is the same in each row.
    for (const Row& r : {Row{0, 102.0f, 305.0f}, Row{0x800, 105.0f, 298.0f}, Row{0x1000, 98.0f, 295.0f},
                         Row{0x1800, 95.0f, 302.0f}}) {
        finder.clear_calls();
        mem.write_u16(object + 0xA2, r.yaw);
        EXPECT_EQ(call_u32(test_point, {object}), 0x1234u);
        ASSERT_EQ(finder.calls().size(), 1u);
        EXPECT_EQ(finder.calls()[0].f12, r.x) << r.yaw;
        EXPECT_EQ(finder.calls()[0].f14, 203.0f);
        EXPECT_EQ(finder.calls()[0].a2, std::bit_cast<uint32_t>(r.z)) << r.yaw;
        EXPECT_EQ(finder.calls()[0].a3, std::bit_cast<uint32_t>(6.5f));
    }
}

TEST_F(TrackedShots, AFieldObjectFindsTheShotFlyingIntoItsHitPoint) {
    const uint32_t e = 0x80541400;
    mem.write_u32(kind_table + 4 * 3, e);
    mem.write_f32(e + 0x04, 0.0f);
    mem.write_f32(e + 0x08, 0.0f);
    mem.write_f32(e + 0x0C, 10.0f);
    mem.write_f32(e + 0x10, 2.0f);
    const uint32_t object = 0x80541500;
    mem.write_u8(object + 0x91, 3);
    mem.write_f32(object + 0x9C, 0.0f);
    // No fake search here: the kind record, the point built from it and the slot scan work
    // together. The record's radius of 2 plus 12 gives the limit of 14.
    const uint32_t s = shot_at(1, 0.0f, 0.0f, 0.0f, 15.0f, 0.0f, -3.0f);
    EXPECT_EQ(call_u32(test_point, {object}), s) << "hit point (0, 0, 10), d 10 <= 14";
    // The shot still flies at the same place; taking away the record alone turns the answer to 0.
    mem.write_u32(kind_table + 4 * 3, 0);
    EXPECT_EQ(call_u32(test_point, {object}), 0u) << "a kind without a record has no hit point";
}

TEST_F(TrackedShots, TheShotHandlersWriteOnlyTheShot) {
    const uint32_t t = launch_shot(0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    testbench::MemorySnapshot before(rdram());
    call(start_shot, {t});
    // Each pair is an address and a byte count that may change. The start touches only the
    // halfword at +0x3C, the distance and the handler, and leaves position, velocity and start
    // reference as launch set them.
    EXPECT_EQ(unexpected_changes(before, {{t + 0x3C, 2}, {t + 0xA0, 4}, {t + task::state_handler, 4}}), "");
    before = testbench::MemorySnapshot(rdram());
    call(fly_shot, {t});
    // A flight step may write the three position floats from +0x90 and the distance; a change to
    // the velocity or the handler would fail here.
    EXPECT_EQ(unexpected_changes(before, {{t + 0x90, 12}, {t + 0xA0, 4}}), "");
    mem.write_u8(0x80541500 + 0x91, 30);  // a kind without a record
    before = testbench::MemorySnapshot(rdram());
    EXPECT_EQ(call_u32(test_point, {uint32_t{0x80541500}}), 0u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

}  // namespace
