// The states whose own tests follow them on the walk, each called once through
// the function table with its end actions due: only the declared outputs change.
#include <functional>

#include <gtest/gtest.h>

#include "scene26_fixture.h"

namespace {

using namespace scene26_test;
using testbench::GuestRange;
using testbench::SceneActor;

// Calls scenery, actor and set-up states and compares emulated memory before and after, so that a
// write outside the listed ranges fails. Table rows pair a state address with its successor and
// the fields it may touch. The loops prepare a task, take the snapshot, call the state and retire
// the task, so that rows do not build on one another; whatever a test writes or collects itself
// has to come before the snapshot. The last test runs set-ups and moving states with no objects
// present and checks that they still leave their state.
class Scene26MemoryDiff : public Scene26Test {
protected:
    void SetUp() override {
        Scene26Test::SetUp();
        data.object_descriptor(0x80164F30, 0x0526, 0x20, 0x0003, 1);
    }

public:
    // The kind-record fields of scenery object i: [first, first + size).
    GuestRange kind_field(uint32_t task, uint32_t i, uint32_t first, uint32_t size) const {
        return {scenery(task, i) + first, size};
    }
};

// The count in objects is how many scenery objects the task is built with, two for the pair and
// three for the trio. The outputs are a function of the task because the addresses depend on where
// its records were placed.
struct SceneryRow {
    const char* name;
    uint32_t state;
    uint32_t objects;
    uint32_t successor;
    // The fields the state may write besides the handler word and the task's work words +0x90..+0x9F.
    std::function<std::vector<GuestRange>(const Scene26MemoryDiff&, uint32_t task)> outputs;
};

TEST_F(Scene26MemoryDiff, TheSceneryStatesWriteOnlyTheirFields) {
    // Covers objects 0 and 1: the word at +0x10, which includes the yaw halfword +0x12, and the
    // three words from +0x18 to +0x23. Object 2 is left out, so a write to it fails.
    const auto scale_and_angles = [](const Scene26MemoryDiff& f, uint32_t t) {
        std::vector<GuestRange> r;
        for (uint32_t i = 0; i < 2; ++i) {
            r.push_back(f.kind_field(t, i, 0x10, 4));
            r.push_back(f.kind_field(t, i, 0x18, 12));
        }
        return r;
    };
    // Byte +0x4D of object 1 is the sole record field a cycle state may change.
    const auto byte_4d = [](const Scene26MemoryDiff& f, uint32_t t) {
        return std::vector<GuestRange>{f.kind_field(t, 1, 0x4D, 1)};
    };
    // Both objects may change the word at +0x10, but the two bytes +0x48 and +0x49 are open for
    // object 1 alone.
    const auto colour_spin = [](const Scene26MemoryDiff& f, uint32_t t) {
        return std::vector<GuestRange>{f.kind_field(t, 0, 0x10, 4), f.kind_field(t, 1, 0x10, 4),
                                       f.kind_field(t, 1, 0x48, 2)};
    };
    const std::vector<SceneryRow> rows{
        {"pair wait flag 3", 0x80241264, 2, 0x802412A8, [](const Scene26MemoryDiff&, uint32_t) { return std::vector<GuestRange>{}; }},
        {"trio wait flag 2", 0x80241948, 3, 0x80241984, [](const Scene26MemoryDiff&, uint32_t) { return std::vector<GuestRange>{}; }},
        {"trio arm", 0x80241984, 3, 0x802419B4, [](const Scene26MemoryDiff&, uint32_t) { return std::vector<GuestRange>{}; }},
        {"trio slide", 0x80241CC8, 3, 0x80241D7C,
         [](const Scene26MemoryDiff& f, uint32_t t) {
             // Object 2 may move along z, while objects 0 and 1 may get new model data: six bytes
             // from +0x28 span the bank entry word and the halfword after it.
             return std::vector<GuestRange>{f.kind_field(t, 2, 0x0C, 4), f.kind_field(t, 0, 0x00, 2), f.kind_field(t, 0, 0x28, 6),
                                            f.kind_field(t, 1, 0x00, 2), f.kind_field(t, 1, 0x28, 6),
                                            {game_state + 0x294, 2}};
         }},
        {"trio grow", 0x80241D7C, 3, 0x80241E64,
         [](const Scene26MemoryDiff& f, uint32_t t) {
             // This is the one scenery row that may change the message word. Its records get just
             // the halfword +0x12, so unlike in the spin rows the halfword at +0x10 has to stay as
             // it was.
             auto r = std::vector<GuestRange>{{testbench::scene_modules::current_message, 4}};
             for (uint32_t i = 0; i < 2; ++i) {
                 r.push_back(f.kind_field(t, i, 0x12, 2));
                 r.push_back(f.kind_field(t, i, 0x18, 12));
             }
             return r;
         }},
        {"trio spin a", 0x80241F88, 3, 0x80241FEC, scale_and_angles},
        {"trio cycle b", 0x80241FEC, 3, 0x80242064, byte_4d},
        {"trio spin b", 0x802420C4, 3, 0x80242164, colour_spin},
        {"trio cycle c", 0x80242164, 3, 0x802421DC, byte_4d},
        {"trio spin c", 0x8024224C, 3, 0x802422EC, colour_spin},
        {"trio cycle d", 0x802422EC, 3, 0x80242364, byte_4d},
        {"trio shrink", 0x802423C0, 3, 0x802424D8,
         [](const Scene26MemoryDiff& f, uint32_t t) {
             // No other scenery row may write x at +0x04.
             std::vector<GuestRange> r;
             for (uint32_t i = 0; i < 2; ++i) {
                 r.push_back(f.kind_field(t, i, 0x04, 4));
                 r.push_back(f.kind_field(t, i, 0x10, 4));
                 r.push_back(f.kind_field(t, i, 0x18, 12));
             }
             return r;
         }},
    };
    // Set once for the whole table: the wait rows need flags 2 and 3 to leave their state within
    // the single call they get.
    set_flag(2);
    set_flag(3);
    for (const SceneryRow& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32_t t = scenery_task(row.state, row.objects);
        mem.write_u32(t + 0x1C, row.state);
        // Filling the object array writes memory, so it is done ahead of the snapshot.
        call(s6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(row.state, {t, object_array});
        auto allowed = row.outputs(*this, t);
        allowed.push_back({t + 0x1C, 4});
        // The work words +0x90 to +0x9F hold timers and counters, so they are open to each row
        // along with the handler word.
        allowed.push_back({t + 0x90, 0x10});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(t), row.successor);
        retire(t);
    }
}

TEST_F(Scene26MemoryDiff, TheActorStatesWriteOnlyTheirFields) {
    struct Row {
        const char* name;
        uint32_t state, successor;
        std::function<std::vector<GuestRange>(const SceneActor&)> outputs;
    };
    // The height at +0x08, between these two words, is left out, so a walker state that changes it
    // fails.
    const auto root_xz = [](const SceneActor& a) {
        return std::vector<GuestRange>{{a.records[0] + 0x04, 4}, {a.records[0] + 0x0C, 4}};
    };
    // An empty script with default 1 reports the animation as ended on each query, so a state
    // waiting for that can finish in one call.
    services->animate_model_ended.script_returns({}, 1);
    place_player(1000.0f, 1000.0f);
    for (const Row& row : std::vector<Row>{
             {"guard init", 0x80242958, 0x802429A8,
              [](const SceneActor& a) { return std::vector<GuestRange>{{a.model + 0x78, 2}, {a.records[0] + 0x04, 4}}; }},
             {"walker turn", 0x8024342C, 0x802431C4,
              [&](const SceneActor& a) {
                  auto r = root_xz(a);
                  r.push_back({a.model + 0x78, 2});
                  r.push_back({a.task + 0x90, 1});
                  r.push_back({a.task + 0x95, 1});
                  // These four bytes also take in 0x80246C6A, the halfword that the step-back row
                  // may write by itself.
                  r.push_back({0x80246C68, 4});
                  r.push_back({a.model + 0x1C, 12});
                  r.push_back({a.model + 0x76, 1});
                  // The twelve bytes at +0x5C are open in each of the model's records, not just
                  // the root. The watch row repeats this together with the model fields +0x1C and
                  // +0x76.
                  for (uint32_t k : a.records) r.push_back({k + 0x5C, 12});
                  return r;
              }},
             {"walker watch", 0x80243578, 0x80243688,
              [&](const SceneActor& a) {
                  std::vector<GuestRange> r{{a.task + 0x92, 1}, {0x80246C8E, 2}, {a.model + 0x1C, 12}, {a.model + 0x76, 1}};
                  for (uint32_t k : a.records) r.push_back({k + 0x5C, 12});
                  return r;
              }},
             {"walker step back", 0x80243688, 0x8024373C,
              [&](const SceneActor& a) {
                  auto r = root_xz(a);
                  r.push_back({a.model + 0x78, 2});
                  r.push_back({a.task + 0xA0, 2});
                  r.push_back({0x80246C6A, 2});
                  return r;
              }},
             {"sitter init", 0x8024388C, 0x80243930,
              [&](const SceneActor& a) {
                  // Twelve bytes from +0x04 are x, y and z together, so this state may place the
                  // root fully, whereas the guard's init may change x alone.
                  std::vector<GuestRange> r{{a.records[0] + 0x04, 12}, {a.records[0] + 0x12, 2}, {a.model + 0x78, 2},
                                            {a.task + 0x91, 1}, {a.task + 0x94, 1}};
                  return r;
              }},
         }) {
        SCOPED_TRACE(row.name);
        const SceneActor a = actor(row.state);
        spawn_record(a.task, 0x80561F00, 0, 10, 20, 30);
        // Written before the snapshot so that it does not count as a change; the watch row is the
        // one allowed to alter this byte.
        mem.write_u8(a.task + 0x92, 1);
        call(s6::collect_task_objects_address, {a.task});
        testbench::MemorySnapshot before(rdram());
        call(row.state, {a.task, object_array});
        auto allowed = row.outputs(a);
        // Unlike the scenery loop, this one adds the handler word alone, so a work byte such as
        // +0x90 has to be named in its row.
        allowed.push_back({a.task + 0x1C, 4});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(a.task), row.successor);
        retire(a.task);
    }
}

TEST_F(Scene26MemoryDiff, TheSetUpsChangeOnlyTheTaskPoolTheirObjectsAndTheirFlags) {
    // With task creation faked no child tasks appear, which limits the changes to the set-up's own
    // objects and their bookkeeping.
    PatchedEntryFake create(s6::create_task_address, s6::create_task);
    for (uint32_t state : {0x802409ACu, 0x80240FE8u, 0x8024160Cu, 0x80242780u}) {
        SCOPED_TRACE(testing::Message() << std::hex << state);
        const uint32_t t = spawn(state);
        spawn_record(t, 0x80561F00, 0, 10, 20, 30);
        testbench::MemorySnapshot before(rdram());
        call(state, {t, object_array});
        // New objects live in the heap, so the whole heap is open here. The values written for the
        // module and pair tasks are checked by their own set-up tests.
        std::vector<GuestRange> allowed{{testbench::scene_modules::heap_start, testbench::scene_modules::heap_size},
                                        {testbench::scene_modules::game_flags, 1},
                                        {velquora::kernel::task_globals::object_root, 0x40},
                                        {0x80089360, 0x10}};  // the object free list and the record counts
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_NE(handler(t), state);
        retire(t);
    }
}

}  // namespace

namespace {

TEST_F(Scene26MemoryDiff, SetUpsWhoseObjectsWereNotCreatedSkipTheirWritesAndKeepTheirStateSequence) {
    PatchedEntryFake create(s6::create_object_wrapper_address, s6::create_object_wrapper);  // answers 0: no object
    PatchedEntryFake task(s6::create_task_address, s6::create_task);
    struct Row {
        uint32_t state, successor;
    };
    // The exact successor is required, so a missing object may not divert the sequence: the
    // module's set-up still goes on to 0x80240B84, its wait for the player.
    for (const Row& row : {Row{0x802409AC, 0x80240B84}, Row{0x80240FE8, 0x802410F4}, Row{0x8024160C, 0x80241948},
                           Row{0x80242780, 0x80242840}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        const uint32_t t = spawn(row.state);
        spawn_record(t, 0x80561F00, 0, 10, 20, 30);
        // Pointers left by an earlier task would make the objects look present, so the entries are
        // cleared before the frame.
        for (uint32_t i = 0; i < 8; ++i) mem.write_u32(object_array + 4 * i, 0);
        frame();
        EXPECT_EQ(handler(t), row.successor);
        retire(t);
    }
    // The states that move the missing objects run on.
    for (uint32_t state : {0x80240D00u, 0x80240D94u, 0x802411A8u, 0x80241200u, 0x80241CC8u, 0x80241D7Cu, 0x802423C0u,
                           0x802424D8u, 0x802420C4u}) {
        SCOPED_TRACE(testing::Message() << std::hex << state);
        const uint32_t t = spawn(state);
        mem.write_u16(t + 0x94, 0);
        // The state is called directly with no collection in between, so it finds null in these
        // entries. It must still move on within this call and not wait for an object.
        for (uint32_t i = 0; i < 8; ++i) mem.write_u32(object_array + 4 * i, 0);
        call(state, {t, object_array});
        EXPECT_NE(handler(t), state);
        retire(t);
    }
}

}  // namespace
