// Model object trees (the hierarchy build on the real object tree and the
// setters over a subtree), object transform tracks and camera paths.
#include "model_fixture.h"

namespace drawing_test {
namespace {

// The tests build object trees or key tables in guest memory, call one routine, and read the
// result from the records. Trees are checked through the parent and next links of the objects and
// through a halfword in each record. Tracks and camera paths share one descriptor form: a control
// halfword with the loop bit and duration, a resource tag and an offset. Their clocks live in the
// record of the object or view, so each call carries on from the one before and the number of
// calls decides which key is shown.
constexpr uint32_t create_object_hierarchy = 0x8000DDF4, set_anim_ref_tree = 0x8000F174;
constexpr uint32_t set_anim_scale_tree = 0x8000F240, apply_object_flags = 0x8000F2B8;
constexpr uint32_t step_transform_track = 0x8000DEC8, step_rotation_track = 0x8000E264;
constexpr uint32_t play_camera_path = 0x80011678;
// List entries take 8 bytes, so 128 of them fit before the descriptors begin. The longest list
// used here has 105.
constexpr uint32_t list = 0x80337000, descriptors = 0x80337400;

class ModelTrees : public ModelTest {
protected:
    // A hierarchy list of `parents` (entry 0's parent unused) with kind 6 descriptors.
    void write_hierarchy(const std::vector<uint16_t>& parents, uint16_t count) {
        for (uint32_t i = 0; i < parents.size(); ++i) {
            const uint32_t d = descriptors + 0x10 * i;
            // Identifier, sort key, then pass mask and kind packed in one word. The identifier
            // 0x70 + i lets a test tell which entry an object came from.
            mem.write_words(d, {0x70 + i, 0x10, 0x8000u << 16 | 6, 0});
            // The first entry is the root and has no parent, so its halfword holds the length of
            // the list instead.
            mem.write_u16(list + 8 * i, i == 0 ? count : parents[i]);
            mem.write_u32(list + 8 * i + 4, d);
        }
    }
    std::vector<uint32_t> task_objects(uint32_t t) const {
        std::vector<uint32_t> out;
        // Follows the task's object list from its head at +0x24 through the next link at +0x10.
        // With equal sort keys the objects come out in the order of their entries.
        for (uint32_t o = mem.u32(t + 0x24); o != 0; o = mem.u32(o + 0x10)) out.push_back(o);
        return out;
    }
};

TEST_F(ModelTrees, AHierarchyIsBuiltUnderItsParentEntries) {
    // Entry 2 names entry 1 as its parent and the others name entry 0, giving a root with two
    // children and one grandchild.
    write_hierarchy({0, 0, 1, 0}, 4);
    EXPECT_EQ(call_u32(create_object_hierarchy, {task, list}), 0u);
    const auto objects = task_objects(task);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(mem.u32(objects[0] + 0x0C), 0u);
    EXPECT_EQ(mem.u32(objects[1] + 0x0C), objects[0]);
    EXPECT_EQ(mem.u32(objects[2] + 0x0C), objects[1]);
    EXPECT_EQ(mem.u32(objects[3] + 0x0C), objects[0]);
    EXPECT_EQ(mem.u16(objects[2] + 0x20), 0x72);
    // A count of 1 makes the root only.
    const uint32_t other = frames.create_task();
    write_hierarchy({0, 0}, 1);
    EXPECT_EQ(call_u32(create_object_hierarchy, {other, list}), 0u);
    EXPECT_EQ(task_objects(other).size(), 1u);
}

TEST_F(ModelTrees, AFailedEntryKeepsTheEarlierOnesAndReportsIt) {
    testbench::FramePools pools;
    // Room for three objects only, so the fourth entry is the first one that cannot be created.
    pools.objects = 3;
    frames.boot(pools);
    // The pools were booted again, so the list needs a task from the new boot.
    const uint32_t owner = frames.create_task();
    write_hierarchy({0, 0, 1, 2, 3}, 5);
    EXPECT_EQ(call_u32(create_object_hierarchy, {owner, list}), 1u);
    const auto objects = task_objects(owner);
    ASSERT_EQ(objects.size(), 3u) << "entries 0 to 2; entry 3 failed and 4 was not tried";
    EXPECT_EQ(mem.u16(objects[2] + 0x20), 0x72);
}

TEST_F(ModelTrees, AListLongerThanTheIndexTableBuildsItsFirstHundred) {
    testbench::FramePools pools;
    // Objects and records are both plentiful, so only the table of a hundred entries can stop the
    // build. Running past it is reported with 1, the same result as a failed creation.
    pools.objects = 120;
    pools.large_records = 120;
    frames.boot(pools);
    const uint32_t owner = frames.create_task();
    std::vector<uint16_t> parents(105, 0);
    write_hierarchy(parents, 105);
    EXPECT_EQ(call_u32(create_object_hierarchy, {owner, list}), 1u);
    EXPECT_EQ(task_objects(owner).size(), 100u);
}

// A model A (children A1 and A2, A2's child A21) with a later sibling B.
class TreeSetters : public ModelTrees {
protected:
    void SetUp() override {
        ModelTrees::SetUp();
        // The larger sort key comes first among siblings, so 0x20 and 0x10 place A before B and A1
        // before A2.
        a = model(ModelData{}, 6, 0, 0x20);
        b = model(ModelData{}, 6, 0, 0x10);
        a1 = model(ModelData{}, 6, a, 0x20);
        a2 = model(ModelData{}, 6, a, 0x10);
        a21 = model(ModelData{}, 6, a2);
        // The seed 0x0F0F, combined with the operand 0x00FF, gives a different result for each of
        // the four operations.
        for (uint32_t o : all()) mem.write_u16(record_of(o) + 0x62, 0x0F0F);
    }
    // Expected vectors in the tests below follow this order: A, A1, A2, A21, B.
    std::vector<uint32_t> all() const { return {a, a1, a2, a21, b}; }
    std::vector<uint16_t> flags() const {
        std::vector<uint16_t> out;
        for (uint32_t o : all()) out.push_back(mem.u16(record_of(o) + 0x62));
        return out;
    }
    uint32_t a = 0, b = 0, a1 = 0, a2 = 0, a21 = 0;
};

struct OperationCase {
    const char* name;
    uint32_t operation;
    // What 0x0F0F becomes after the operation with 0x00FF.
    uint16_t result;
};
class FlagOperations : public TreeSetters, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(FlagOperations, ReachTheSubtreeAndOnRequestTheLaterSiblings) {
    const uint16_t r = GetParam().result, o = 0x0F0F;
    const auto reset = [&] {
        for (uint32_t x : all()) mem.write_u16(record_of(x) + 0x62, o);
    };
    call(apply_object_flags, {a, 0x00FFu, GetParam().operation, 0u});
    EXPECT_EQ(flags(), (std::vector<uint16_t>{r, r, r, r, o})) << "A and its subtree";
    reset();
    // Starting at A1 with the sibling argument set, the walk covers A2 and its child but does not
    // climb to A or cross to B.
    call(apply_object_flags, {a1, 0x00FFu, GetParam().operation, 1u});
    EXPECT_EQ(flags(), (std::vector<uint16_t>{o, r, r, r, o})) << "A1, its later sibling A2 and A21";
    reset();
    call(apply_object_flags, {a, 0x00FFu, 0x100u | GetParam().operation, 0x201u});  // only the low bytes count
    EXPECT_EQ(flags(), (std::vector<uint16_t>{r, r, r, r, r})) << "with the siblings, B after A's subtree";
}

// And-not clears the operand's bits, 0x0F0F & ~0x00FF = 0x0F00. An operation number above 3 falls
// back to a plain store.
INSTANTIATE_TEST_SUITE_P(Operations, FlagOperations,
                         ::testing::Values(OperationCase{"Store", 0, 0x00FF}, OperationCase{"Or", 1, 0x0FFF},
                                           OperationCase{"AndNot", 2, 0x0F00}, OperationCase{"Xor", 3, 0x0FF0},
                                           OperationCase{"OtherStores", 4, 0x00FF}),
                         case_name<OperationCase>);

TEST_F(TreeSetters, TheReferenceAndScaleSettersWalkTheSameObjects) {
    // The third argument splits into the halfwords 5 and 0x10. Floats are passed as raw bits, so
    // 0x40000000 is 2.0.
    testbench::call_guest(rdram(), &ctx, set_anim_ref_tree, {a1, 0x00020003u, 0x00050010u, 0x40000000u, 1u});
    for (uint32_t o : {a1, a2, a21}) {
        EXPECT_EQ(mem.u32(record_of(o) + 0x5C), 0x00020003u);
        EXPECT_EQ(mem.u16(record_of(o) + 0x60), 5);
        EXPECT_EQ(mem.u16(record_of(o) + 0x62), 0x10);
        EXPECT_EQ(mem.f32(record_of(o) + 0x64), 2.0f);
    }
    EXPECT_EQ(mem.u32(record_of(a) + 0x5C), 0u);
    EXPECT_EQ(mem.u32(record_of(b) + 0x5C), 0u);
    call(set_anim_scale_tree, {a21, 0x3F000000u, 0u});
    EXPECT_EQ(mem.f32(record_of(a21) + 0x64), 0.5f);
    EXPECT_EQ(mem.f32(record_of(a2) + 0x64), 2.0f) << "a leaf alone";
    // 0x40400000 is 3.0, and only the low byte of 0x101 counts, so the siblings are included and B
    // is reached.
    call(set_anim_scale_tree, {a, 0x40400000u, 0x101u});
    for (uint32_t o : all()) EXPECT_EQ(mem.f32(record_of(o) + 0x64), 3.0f);
}

// ---- transform tracks ---------------------------------------------------------------

constexpr uint32_t track_offset = 0x600, track = model_resource + track_offset, descriptor = 0x80337800;

class Tracks : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // These constants turn key angles into the record's units, and the expected results match
        // a division by them: 0.25 for a key shown as it stands, 0.5 for an interpolated angle.
        // Because the two differ, 10 comes out as 40 or as 20, and a test can tell which path was
        // taken.
        for (uint32_t i = 0; i < 3; ++i) mem.write_f64(0x8004C7C0 + 8 * i, 0.5);
        mem.write_f64(0x8004C7D8, 0.25);
        for (uint32_t i = 0; i < 3; ++i) mem.write_f64(0x8004C7E0 + 8 * i, 0.5);
        mem.write_f64(0x8004C7F8, 0.25);
        // Angle differences wrap into [-180, 180).
        mem.write_f64(0x8004C848, 360.0);
        mem.write_f64(0x8004C850, 360.0);
        const double limits[5] = {-180, 180, 360, 180, 360};
        for (uint32_t i = 0; i < 5; ++i) mem.write_f64(0x8004C858 + 8 * i, limits[i]);
        object = model(ModelData{});
        r = record_of(object);
    }
    // A track is its key count, stored as a float, followed by the keys without gaps. A transform
    // key has three angles and then three positions, and a rotation key only the angles.
    void write_track(const std::vector<std::array<float, 6>>& keys, uint32_t at = track, uint32_t key_floats = 6) {
        mem.write_f32(at, static_cast<float>(keys.size()));
        for (uint32_t k = 0; k < keys.size(); ++k)
            for (uint32_t i = 0; i < key_floats; ++i) mem.write_f32(at + 4 + 4 * (key_floats * k + i), keys[k][i]);
    }
    // In the control halfword 0x8000 is the loop bit and the low bits are the duration in frames.
    void write_descriptor(uint16_t control, uint16_t tag = model_tag, uint32_t offset = track_offset) {
        mem.write_u16(descriptor, control);
        mem.write_u16(descriptor + 2, tag);
        mem.write_u32(descriptor + 4, offset);
    }
    uint32_t step(uint32_t routine = step_transform_track) { return call_u32(routine, {object, descriptor}); }
    std::array<int16_t, 3> angles() const { return {mem.s16(r + 0x10), mem.s16(r + 0x12), mem.s16(r + 0x14)}; }
    std::array<float, 3> position() const { return {mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 12)}; }
    uint32_t object = 0, r = 0;
};

TEST_F(Tracks, DurationZeroTakesOneFramePerKeyAndStaysAtTheEnd) {
    write_track({{0, 0, 0, 0, 0, 0}, {10, 20, 30, 1, 2, 3}, {20, 40, 60, 2, 4, 6}});
    write_descriptor(0);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(angles(), (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(angles(), (std::array<int16_t, 3>{40, 80, 120})) << "a key as it stands, by the key constant";
    EXPECT_EQ(position(), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(position(), (std::array<float, 3>{2, 4, 6}));
    // The clock stops at 2, the index of the last of three keys, so every later call shows that
    // key and returns 1 again.
    EXPECT_EQ(mem.f32(r + 0x50), 2.0f) << "not advanced at the end";
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(mem.u32(r + 0x54), track);
}

TEST_F(Tracks, BetweenKeysAnglesAndPositionsAreInterpolated) {
    write_track({{0, 0, 0, 0, 0, 0}, {10, 20, 30, 1, 2, 3}, {20, 40, 60, 2, 4, 6}});
    // Three keys make two intervals over four frames, so each frame advances half a key.
    write_descriptor(4);
    step();
    EXPECT_EQ(step(), 0u);  // clock 1 of 4: half way to key 1
    EXPECT_EQ(angles(), (std::array<int16_t, 3>{10, 20, 30})) << "by the interpolation constants";
    EXPECT_EQ(position(), (std::array<float, 3>{0.5f, 1, 1.5f}));
    // Past the duration the last key, with fraction 0.
    mem.write_f32(r + 0x50, 9.0f);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(angles(), (std::array<int16_t, 3>{80, 160, 240}));
}

TEST_F(Tracks, AnglesAcrossTheWrapTakeTheShortWay) {
    write_track({{350, 0, 0, 0, 0, 0}, {10, 0, 0, 0, 0, 0}});
    write_descriptor(2);
    step();
    step();  // clock 1 of 2: half way
    // The difference 10 - 350 = -340 wraps to 20, half of it added to 350 gives 360, and 360 / 0.5
    // = 720.
    EXPECT_EQ(angles()[0], 720) << "350 + 10, not 180";
}

TEST_F(Tracks, ALoopingTrackResetsItsClockWithoutAdvancing) {
    write_track({{0, 0, 0, 0, 0, 0}, {10, 20, 30, 1, 2, 3}});
    // Loop bit with a duration of 1. The second call reaches the end, returns 1 and sets the clock
    // back to 0, so the third shows key 0.
    write_descriptor(0x8000 | 1);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(mem.f32(r + 0x50), 0.0f);
    EXPECT_EQ(position(), (std::array<float, 3>{1, 2, 3})) << "a one-frame track shows the last key at clock 1";
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(position(), (std::array<float, 3>{0, 0, 0}));
    // Another track restarts the clock.
    mem.write_f32(r + 0x50, 1.0f);
    write_track({{5, 5, 5, 5, 5, 5}, {6, 6, 6, 6, 6, 6}}, track + 0x100);
    write_descriptor(1, model_tag, track_offset + 0x100);
    // The clock was forced to 1, which would be the end of this track. The address differs from
    // the one at +0x54, so it starts from key 0 instead.
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(position(), (std::array<float, 3>{5, 5, 5}));
}

TEST_F(Tracks, AOneFrameRotationTrackShowsKeyZero) {
    const uint32_t at = 0x80338000;
    write_track({{4, 8, 12, 0, 0, 0}, {40, 80, 120, 0, 0, 0}}, at, 3);
    write_descriptor(1, 0, at);  // tag 0: the word is the track's address
    // A marker in x: a rotation track has no positions, so this value must survive.
    mem.write_f32(r + 4, 7.0f);
    EXPECT_EQ(step(step_rotation_track), 0u);
    EXPECT_EQ(angles(), (std::array<int16_t, 3>{16, 32, 48}));
    EXPECT_EQ(step(step_rotation_track), 1u);
    // Unlike the transform track, which shows its last key at this point.
    EXPECT_EQ(angles(), (std::array<int16_t, 3>{16, 32, 48})) << "still key 0 at clock 1";
    EXPECT_EQ(mem.f32(r + 4), 7.0f) << "no positions";
    // Over two frames it interpolates.
    write_descriptor(2, 0, at);
    mem.write_f32(r + 0x50, 1.0f);
    // The track address is unchanged, so the forced clock of 1 is kept. Half way from 4 to 40 is
    // 22, and 22 / 0.5 = 44.
    step(step_rotation_track);
    EXPECT_EQ(angles(), (std::array<int16_t, 3>{44, 88, 132}));
}

// ---- camera paths ----------------------------------------------------------------------

class CameraPaths : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        view = screen_view(0xFFFFFFFF, 0x8000);
        // Five keys of seven floats follow: eye, target and field of view. Float i of key k is 10
        // * k + i, so a value names its own place, and 45 is float 5 of key 4.
        mem.write_f32(model_resource + 0x700, 5.0f);
        for (uint32_t k = 0; k < 5; ++k)
            for (uint32_t i = 0; i < 7; ++i) mem.write_f32(model_resource + 0x704 + 28 * k + 4 * i, 10.0f * k + i);
    }
    // Rewrites the descriptor on each call but leaves the view's clock alone, so repeated calls
    // advance along the path.
    uint32_t play(uint16_t control) {
        mem.write_u16(descriptor, control);
        mem.write_u16(descriptor + 2, model_tag);
        mem.write_u32(descriptor + 4, 0x700);
        return call_u32(play_camera_path, {view, descriptor});
    }
    uint32_t view = 0;
};

TEST_F(CameraPaths, FiveKeysOverEightStepsAndTheEnd) {
    std::vector<float> eye_x;
    std::vector<uint32_t> results;
    for (int i = 0; i < 9; ++i) {
        results.push_back(play(8));
        eye_x.push_back(mem.f32(record_of(view) + 0x30));
    }
    // Four intervals over eight steps move half a key per call, and eye x differs by 10 between
    // keys, hence steps of 5. Nine calls are needed because the first shows clock 0.
    EXPECT_EQ(eye_x, (std::vector<float>{0, 5, 10, 15, 20, 25, 30, 35, 40}));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(mem.f32(record_of(view) + 0x44), 45.0f) << "target z of the last key";
    EXPECT_EQ(mem.f32(record_of(view) + 0x1C), 46.0f) << "its field of view";
    EXPECT_EQ(play(8), 1u) << "without loop it stays at the end";
}

TEST_F(CameraPaths, DurationZeroIsOneKeyPerCallAndALoopRestarts) {
    std::vector<uint32_t> results;
    for (int i = 0; i < 5; ++i) results.push_back(play(0x8000));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 0, 1}));
    EXPECT_EQ(mem.f32(record_of(view) + 0x30), 40.0f);
    // The view's clock, already back at 0 after the call that reported the end, so the next call
    // shows key 0.
    EXPECT_EQ(mem.f32(record_of(view) + 0x54), 0.0f);
    EXPECT_EQ(play(0x8000), 0u);
    EXPECT_EQ(mem.f32(record_of(view) + 0x30), 0.0f);
}

TEST_F(CameraPaths, AOneKeyPathShowsItsKeyAndEnds) {
    mem.write_f32(model_resource + 0x700, 1.0f);
    // With a single key the first call is also the last, so it returns 1 at once while still
    // writing the key to the view.
    EXPECT_EQ(play(0), 1u);
    EXPECT_EQ(mem.f32(record_of(view) + 0x34), 1.0f);
    EXPECT_EQ(mem.f32(record_of(view) + 0x1C), 6.0f);
}

}  // namespace
}  // namespace drawing_test
