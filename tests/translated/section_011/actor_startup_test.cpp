// An actor's start-up frame and hand-over on the kernel's real task system:
// the part flags by type, the first object placed by side kind, scene kind and
// the creation flags' nibble, the side published, the first faces, the part
// flag words, the running handler and the child task, the extra parts'
// values; a failed build that destroys the task and keeps its slot; and the
// two hand-overs into the fight handler (wherever the combat overlay sits) or
// the animation viewer.
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "actor_fixture.h"
#include "actor_parts_fixture.h"
#include "testbench/fakes.h"
#include "zephr/sections.h"

namespace actor_test {
namespace {

// One word per part. built() stores the object pointers here, and the same address is handed to
// every handler as its second argument.
constexpr uint32_t parts = 0x8008DA88;
constexpr uint32_t objects = 0x80320000, kinds = 0x80330000;
constexpr uint32_t flag_bytes = 0x801BD960, flag_words = 0x8017DBC0;
constexpr uint32_t face_285 = 0x8017D244, face_321 = 0x8017D1D4, child_task_descriptor = 0x801E1460;
constexpr uint32_t face = 0x80361000;
constexpr uint32_t spawn_a = 0x80362000, spawn_b = 0x80362100;
constexpr uint32_t running = 0x80171234;  // the caller's running handler, never run here
constexpr uint32_t viewer = 0x8013ADD4, fight = 0x8021D8D0;

// Records lie back to back in both arrays, 0x34 bytes per object and 0xB8 per kind record, so
// object_of(2) is 0x80320068 and kind_of(2) is 0x80330170.
uint32_t object_of(uint32_t i) { return objects + 0x34 * i; }
uint32_t kind_of(uint32_t i) { return kinds + 0xB8 * i; }

// Runs the guest's start-up handler with six of its helpers replaced by recording fakes, while
// built() lays down the memory the handler goes on to read. A round goes clear_state(), create(),
// start(): clearing resets the actor slots, and the record create() fills must exist before the
// handler runs.
class ActorStartUp : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // Each entry gives the type id, its part count, its flag kind and, for type 41 alone, a
        // face record. Type 40 has no parts, which is the edge case for the part flag loop.
        types({{41, 5, 1, face}, {285, 2, 2}, {321, 3}, {40, 0}, {44, 3}});
        mem.write_words(face, {0x00120000, 0x00340000});  // bank 0x12, entry 0x34
        mem.write_words(face_285, {0x00560000, 0x00780000});
        mem.write_words(face_321, {0x009A0000, 0x00BC0000});
        mem.write_words(child_task_descriptor, {0xD0, 1, 0, 0x80170008, 0});
        // Every part gets a different word, and bits 1 and 2 are left clear so that the side bit
        // ORed in later shows. Part 3, for example, starts from 0x0310.
        for (uint32_t i = 0; i < 32; ++i) mem.write_u16(flag_words + 2 * i, static_cast<uint16_t>(0x100 * i + 0x10));
        // Spawn positions in tenths: A (123, -50, 7) yaw 0x456, B (1, 2, 3) yaw 0x999.
        mem.write_words(spawn_a, {0, 0x0000007B, 0xFFCE0007, 0x04560000});
        // Guest memory is big-endian: x is the low half of the second word, y and z share the
        // third, and the yaw is the high half of the fourth. In spawn A, 0xFFCE is the signed
        // halfword -50.
        mem.write_words(spawn_b, {0, 0x00000001, 0x00020003, 0x09990000});
        mem.write_u32(owner + 0x38, spawn_a);
        // The callback captures the fixture, so it reads mode_word when the build happens. A test
        // can therefore still set the mode after SetUp, as long as it does so before start().
        build.on_call([this](uint8_t* rdram, zephr_context* c) { built(rdram, c); });
    }
    // The builder's stand-in: a root and parts of the record's count (at least the root),
    // each kind record at (100 + i, 200, 300) with yaw 0x1111, and the record's mode word.
    void built(uint8_t* rdram, zephr_context* c) {
        const uint32_t task = static_cast<uint32_t>(c->r4), rec = static_cast<uint32_t>(c->r5);
        // r2 is the MIPS return register. A scripted non-zero result means the build failed, so no
        // object, kind record or part pointer may appear.
        if (c->r2 != 0) return;
        // The floor of one gives type 40 a root object although its count is 0, so its kind record
        // exists and can be checked for an untouched flag word.
        const uint32_t n = std::max<uint32_t>(1, zephr::load_u16(rdram, rec + 0x0C));
        zephr::store_u32(rdram, task + 0x24, object_of(0));
        for (uint32_t i = 0; i < n; ++i) {
            // The whole kind record is wiped before the fields below are stored; wiping later
            // would erase them, and skipping it would let values from an earlier round leak in.
            for (uint32_t a = 0; a < 0xB8; a += 4) zephr::store_u32(rdram, kind_of(i) + a, 0);
            // The objects form a list linked through +0x10, and the last one ends it with 0.
            zephr::store_u32(rdram, object_of(i) + 0x10, i + 1 < n ? object_of(i + 1) : 0);
            zephr::store_u32(rdram, object_of(i) + 0x18, task);
            zephr::store_u32(rdram, object_of(i) + 0x2C, kind_of(i));
            zephr::store_f32(rdram, kind_of(i) + 0x04, 100.0f + i);
            zephr::store_f32(rdram, kind_of(i) + 0x08, 200.0f);
            zephr::store_f32(rdram, kind_of(i) + 0x0C, 300.0f);
            zephr::store_u16(rdram, kind_of(i) + 0x12, 0x1111);
            // Marker for the part flag word. If it survives start-up, the handler wrote no flag
            // word for this part.
            zephr::store_u16(rdram, kind_of(i) + 0x6C, 0xEEEE);
            zephr::store_u32(rdram, parts + 4 * i, object_of(i));
        }
        zephr::store_u16(rdram, rec + 0x18, mode_word);
    }
    // Brings the shared guest state back to a known start between rounds. Without it, the
    // published side, the taken slots and the recorded calls of one round would satisfy or break
    // the checks of the next.
    void clear_state() {
        for (uint32_t off : {0xDCu, 0xE0u, 0xECu, 0xF0u}) mem.write_u32(game_state + off, 0);
        for (uint32_t off : {0xF5u, 0x230u, 0x231u}) mem.write_u8(game_state + off, 0);
        // A non-zero fill, so a flag byte that reads 0 afterwards proves that start-up cleared it
        // and one that reads 1 proves it was set.
        for (uint32_t i = 0; i < 32; ++i) mem.write_u8(flag_bytes + i, 0xAA);
        testbench::call_guest(rdram(), &ctx, s11::clear_actor_slots_address);
        for (testbench::RecordingFake* f : std::initializer_list<testbench::RecordingFake*>{&build, &model_40, &model_44, &points, &part19, &parts22})
            f->clear_calls();
    }
    std::array<float, 3> position(uint32_t i) const {
        return {mem.f32(kind_of(i) + 4), mem.f32(kind_of(i) + 8), mem.f32(kind_of(i) + 12)};
    }
    // Calls the start-up handler directly instead of through walk(), so exactly one handler runs
    // and its effects can be checked alone.
    void start(uint32_t task) { testbench::call_guest(rdram(), &ctx, init_handler, {task, parts}); }

    uint16_t mode_word = 0;
    testbench::PatchedEntryFake build{s11::build_actor_model_address, s11::build_actor_model};
    testbench::PatchedEntryFake model_40{s11::set_task_model_address_40_address, s11::set_task_model_address_40};
    testbench::PatchedEntryFake model_44{s11::set_task_model_address_44_address, s11::set_task_model_address_44};
    testbench::PatchedEntryFake points{s11::build_task_part_points_address, s11::build_task_part_points};
    testbench::PatchedEntryFake part19{s11::set_part19_values_from_table_address, s11::set_part19_values_from_table};
    testbench::PatchedEntryFake parts22{s11::set_objects_vec5c_from_table_address, s11::set_objects_vec5c_from_table};
};

// Where the first object should end up: a position held in the game state for either side, the
// spawn record of the task or of its parent, or untouched where the builder put it.
enum class Place { side_a, side_b, own_spawn, parent_spawn, as_built };

struct StartCase {
    uint8_t side, flags;
    uint16_t scene;
    Place place;
};

TEST_F(ActorStartUp, TheFirstObjectThePublishedSideThePartFlagsAndTheChildFollowSideSceneAndFlags) {
    // Side A's position is three floats and its yaw a halfword at +0x32. Side B's block further
    // down holds four floats, its yaw included.
    mem.write_f32(game_state + 0x198, 1.5f);
    mem.write_f32(game_state + 0x19C, 2.5f);
    mem.write_f32(game_state + 0x1A0, -3.5f);
    mem.write_u16(game_state + 0x32, 0x0777);
    mem.write_f32(game_state + 0x111C, 10.25f);
    mem.write_f32(game_state + 0x1120, 20.5f);
    mem.write_f32(game_state + 0x1124, 30.75f);
    // Too large for 16 bits and with a fraction, so both conversion steps show: 70000.7 truncates
    // to 70000, and the low 16 bits of that are 4464.
    mem.write_f32(game_state + 0x1128, 70000.7f);
    // Flags 2 in scene 0 leave side 0 at its game-state position but send side 1 to its own spawn.
    // Side 4 belongs to neither side, and scenes 4, 5, 10, 11 and 15 are the ones that also expect
    // a child task.
    const StartCase cases[] = {{0, 0, 0, Place::side_a},        {0, 2, 0, Place::side_a},    {1, 0, 10, Place::side_b},
                               {1, 2, 0, Place::own_spawn},     {3, 0, 10, Place::as_built}, {2, 2, 5, Place::own_spawn},
                               {4, 3, 11, Place::parent_spawn}, {4, 1, 15, Place::as_built}, {1, 3, 4, Place::parent_spawn},
                               {3, 0, 0, Place::as_built}};
    for (const StartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << int{c.side} << " flags " << int{c.flags} << " scene " << c.scene);
        clear_state();
        mem.write_u16(game_state + 0x2C, c.scene);
        owner = new_owner();
        mem.write_u32(owner + 0x38, spawn_a);
        const uint32_t task = create(41, c.flags, c.side, running, 0x2222);
        ASSERT_NE(task, 0u);
        // A child gets spawn B while its parent keeps A. Reading the wrong record would give (0.1,
        // 0.2, 0.3) instead of (12.3, -5, 0.7), which is why both spawn cases below can share one
        // expectation.
        if (task != owner) mem.write_u32(task + 0x38, spawn_b);
        const uint32_t r = mem.u32(task + 0x5C);
        start(task);

        // This must be an ASSERT: the lines below index the first call and would read past the end
        // of an empty list.
        ASSERT_EQ(build.calls().size(), 1u);
        EXPECT_EQ(build.calls()[0].a0, task);
        EXPECT_EQ(build.calls()[0].a1, r);
        EXPECT_EQ(build.calls()[0].a2, part_values_a);
        EXPECT_EQ(build.calls()[0].a3, 0x2222u);
        EXPECT_EQ(mem.u8(flag_bytes + 6), 1u) << "type 41's flag kind 1";
        EXPECT_EQ(mem.u8(flag_bytes + 19), 0u);

        using P = std::array<float, 3>;
        switch (c.place) {
            case Place::side_a:
                EXPECT_EQ(position(0), (P{1.5f, 2.5f, -3.5f}));
                EXPECT_EQ(mem.u16(kind_of(0) + 0x12), 0x0777u);
                break;
            case Place::side_b:
                EXPECT_EQ(position(0), (P{10.25f, 20.5f, 30.75f}));
                EXPECT_EQ(mem.u16(kind_of(0) + 0x12), 70000u & 0xFFFF) << "truncated, low 16 bits";
                break;
            case Place::own_spawn:
            case Place::parent_spawn:
                // The division is done in double and then narrowed, and the comparison is exact,
                // so the expected value has to be computed in the same order.
                EXPECT_EQ(position(0), (P{static_cast<float>(123 / 10.0), static_cast<float>(-50 / 10.0),
                                          static_cast<float>(7 / 10.0)}));
                EXPECT_EQ(mem.u16(kind_of(0) + 0x12), 0x0456u);
                break;
            case Place::as_built:
                EXPECT_EQ(position(0), (P{100.0f, 200.0f, 300.0f}));
                EXPECT_EQ(mem.u16(kind_of(0) + 0x12), 0x1111u);
                break;
        }
        EXPECT_EQ(position(1), (P{101.0f, 200.0f, 300.0f})) << "only the first object moves";

        // Sides pair up by parity, 0 with 2 and 1 with 3. Side 4 makes both false, so nothing may
        // be published for it.
        const bool side_a = c.side == 0 || c.side == 2, side_b = c.side == 1 || c.side == 3;
        EXPECT_EQ(mem.u8(game_state + 0xF5), side_a ? 1u : 0u);
        EXPECT_EQ(mem.u8(game_state + 0x230), side_a ? 1u : 0u);
        EXPECT_EQ(mem.u8(game_state + 0x231), side_b ? 1u : 0u);
        EXPECT_EQ(mem.u32(game_state + 0xE0), side_a ? object_of(0) : 0u);
        EXPECT_EQ(mem.u32(game_state + 0xF0), side_b ? object_of(0) : 0u);
        ASSERT_EQ(points.calls().size(), side_b ? 1u : 0u);
        if (side_b) {
            EXPECT_EQ(points.calls()[0].a0, task);
            EXPECT_EQ(points.calls()[0].a1, 0u);
        }
        // The two sides are not symmetric here: everything outside side A gets bit 4, side 4
        // included. Part 3 reads 0x0312 on side A and 0x0314 otherwise.
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(mem.u16(kind_of(i) + 0x6C), (0x100 * i + 0x10) | (side_a ? 2u : 4u)) << "part " << i;

        EXPECT_EQ(mem.u16(task + 0x70), 0u);
        EXPECT_EQ(mem.u8(task + 0x63), 1u);
        EXPECT_EQ(mem.u32(task + 0x1C), running) << "the handler creation kept";
        const bool child = c.scene == 4 || c.scene == 5 || c.scene == 10 || c.scene == 11 || c.scene == 15;
        if (child) {
            const uint32_t made = mem.u32(task + 0x64);
            ASSERT_NE(made, 0u);
            EXPECT_EQ(mem.u32(made + 0x10), 0xD0u) << "from the field module's descriptor";
            // +0x0C is the link to the parent, so the new task hangs under the actor.
            EXPECT_EQ(mem.u32(made + 0x0C), task);
        } else {
            EXPECT_EQ(mem.u32(task + 0x64), 0u);
        }
        ASSERT_EQ(part19.calls().size(), 1u);
        EXPECT_EQ(part19.calls()[0].a0, task);
        EXPECT_EQ(part19.calls()[0].a1, parts);
        // Only the low byte of the argument register is compared, so the upper bits may hold
        // anything.
        EXPECT_EQ(part19.calls()[0].a2 & 0xFF, 0u) << "the type's own values";
        ASSERT_EQ(parts22.calls().size(), 1u);
        EXPECT_EQ(parts22.calls()[0].a2 & 0xFF, 1u) << "the fixed values";
    }
}

TEST_F(ActorStartUp, TheFirstFacesComeFromTheFaceRecordOrTheFixedPairsOfTypes285And321) {
    // Expected (bank, entry) pairs for each of the two model setters, then the expected halfwords
    // at +0x9E and +0xA0 of the record. An empty list means that setter must not be called.
    struct FaceCase {
        uint16_t id;
        std::vector<std::array<uint32_t, 2>> slot40, slot44;
        uint16_t t1, t2;
    };
    for (const FaceCase& c : {FaceCase{41, {{0x12, 0x34}}, {}, 1, 0}, FaceCase{285, {{0x56, 0x78}}, {}, 0, 1},
                              FaceCase{321, {}, {{0x9A, 0xBC}}, 0, 1}, FaceCase{44, {}, {}, 0, 0}}) {
        clear_state();
        owner = new_owner();
        const uint32_t task = create(c.id, 0, 4);
        const uint32_t r = mem.u32(task + 0x5C);
        // Zeroed after create() and before start(), so a 1 found later can only come from
        // start-up.
        mem.write_u16(r + 0x9E, 0);
        mem.write_u16(r + 0xA0, 0);
        start(task);
        std::vector<std::array<uint32_t, 2>> s40, s44;
        for (const auto& call : model_40.calls()) s40.push_back({call.a1, call.a2});
        for (const auto& call : model_44.calls()) s44.push_back({call.a1, call.a2});
        EXPECT_EQ(s40, c.slot40) << c.id;
        EXPECT_EQ(s44, c.slot44) << c.id;
        EXPECT_EQ(mem.u16(r + 0x9E), c.t1) << c.id;
        EXPECT_EQ(mem.u16(r + 0xA0), c.t2) << c.id;
    }
    // Relies on type 44 being the last case, since clear_state() refills the flag bytes every
    // round.
    EXPECT_EQ(mem.u8(flag_bytes + 6), 0u) << "type 44 sets no part flag";
}

TEST_F(ActorStartUp, FlagKindTwoSetsPartFlagsNineteenAndSixAndPartCountZeroWritesNoFlagWord) {
    clear_state();
    const uint32_t task = create(285, 0, 4);
    start(task);
    EXPECT_EQ(mem.u8(flag_bytes + 19), 1u);
    EXPECT_EQ(mem.u8(flag_bytes + 6), 1u);
    EXPECT_EQ(mem.u8(flag_bytes + 5), 0u) << "cleared first";
    clear_state();
    owner = new_owner();
    const uint32_t empty = create(40, 0, 4);
    start(empty);
    EXPECT_EQ(mem.u16(kind_of(0) + 0x6C), 0xEEEEu);
    EXPECT_EQ(mem.u8(empty + 0x63), 1u);
}

TEST_F(ActorStartUp, StartUpAndHandOverWriteOnlyTheActorsOwnRecordsAndParts) {
    clear_state();
    const uint32_t task = create(41, 0, 4, 0, 0x2222);
    const uint32_t r = mem.u32(task + 0x5C);
    // Taken after create(), so the creation's own writes are not counted. Side 4 keeps the game
    // state out of the allowed ranges: publishing a side would be reported here.
    testbench::MemorySnapshot before(rdram());
    start(task);
    EXPECT_EQ(before.describe_unexpected({{task, 0xB4}, {r, 224}, {objects, 0x34 * 5}, {kinds, 0xB8 * 5}, {parts, 4 * 5},
                                          {flag_bytes, 32}},
                                         static_cast<uint32_t>(ctx.r29) + 0x100),
              "");
    // create() was given 0 as the running handler, and start-up then leaves the default one in
    // place.
    EXPECT_EQ(mem.u32(task + 0x1C), default_next);
    testbench::MemorySnapshot started(rdram());
    testbench::call_guest(rdram(), &ctx, default_next, {task, parts});
    // With mode word 0 the hand-over may touch just the handler word and the face mode byte.
    EXPECT_EQ(started.describe_unexpected({{task + 0x1C, 4}, {r + 0x9D, 1}}, static_cast<uint32_t>(ctx.r29) + 0x100), "");
    EXPECT_EQ(mem.u32(task + 0x1C), viewer);
}

TEST_F(ActorStartUp, AFailedBuildDestroysTheTaskThereAndThenAndKeepsItsSlot) {
    clear_state();
    mem.write_u16(game_state + 0x2C, 5);
    // Side 1 in scene 5 would normally publish itself, build part points and make a child task, so
    // the zeros and empty call lists below show that start-up stopped at the failed build.
    const uint32_t task = create(41, 1, 1, running);
    ASSERT_NE(task, owner);
    ASSERT_EQ(mem.u32(owner + 0x08), task);
    build.script_returns({1});
    start(task);
    EXPECT_EQ(mem.u32(owner + 0x08), 0u) << "the child is gone";
    EXPECT_EQ(mem.u8(in_use + 0), 1u) << "its slot stays taken";
    EXPECT_TRUE(model_40.calls().empty());
    EXPECT_TRUE(points.calls().empty());
    EXPECT_TRUE(part19.calls().empty());
    EXPECT_EQ(mem.u8(game_state + 0x231), 0u);
    EXPECT_EQ(mem.u32(game_state + 0xF0), 0u);
}

TEST_F(ActorStartUp, OnTheTaskWalkAnActorStartsThenHandsOverToTheFightHandlerOrTheViewer) {
    clear_state();
    mode_word = 0x1000;
    const uint32_t task = create(41, 0, 0);
    ASSERT_EQ(mem.u32(task + 0x1C), init_handler);
    // The first walk runs the start-up handler and the second runs the handler it installed, so
    // the hand-over comes one walk after the start.
    walk();
    EXPECT_EQ(mem.u8(task + 0x63), 1u);
    EXPECT_EQ(mem.u32(task + 0x1C), default_next) << "the default running handler";
    // Cleared between the walks, so the value checked below must come from the second one.
    mem.write_u32(game_state + 0xEFC, 0);
    walk();
    const uint32_t r = mem.u32(task + 0x5C);
    EXPECT_EQ(mem.u8(r + 0x9D), 2u) << "face mode 2";
    EXPECT_EQ(mem.u32(task + 0x1C), fight);
    EXPECT_EQ(mem.u32(game_state + 0xEFC), 3711u) << "the player's fight hand-over";
    EXPECT_EQ(mem.u32(task + 0x54), 3711u);
    EXPECT_EQ(mem.u8(task + 0x3F), 0u);
    EXPECT_EQ(mem.u8(task + 0x4F), 1u);

}

TEST_F(ActorStartUp, AnotherActorInAFightModeTakesTheFightHandlerWithoutTheHandOverAndOtherModesTheViewer) {
    clear_state();
    mode_word = 0x1000;
    const uint32_t other = create(44, 0, 4);
    start(other);
    mem.write_u32(game_state + 0xDC, 0x80310000);
    mem.write_u32(game_state + 0xEFC, 0);
    // The fight hand-over would overwrite this with 1, so a surviving 7 shows it was skipped.
    mem.write_u8(other + 0x4F, 7);
    testbench::call_guest(rdram(), &ctx, default_next, {other, parts});
    EXPECT_EQ(mem.u32(other + 0x1C), fight);
    EXPECT_EQ(mem.u32(game_state + 0xEFC), 0u);
    EXPECT_EQ(mem.u8(other + 0x4F), 7u);

    // 0x3000 contains the bit of 0x1000 and still leads to the viewer, so a fight mode is not
    // recognised by that single bit.
    for (uint16_t mode : {0x0000, 0x3000, 0x2000}) {
        clear_state();
        mode_word = mode;
        owner = new_owner();
        const uint32_t viewed = create(44, 0, 0);
        start(viewed);
        testbench::call_guest(rdram(), &ctx, default_next, {viewed, parts});
        EXPECT_EQ(mem.u32(viewed + 0x1C), viewer) << std::hex << mode;
        EXPECT_EQ(mem.u8(mem.u32(viewed + 0x5C) + 0x9D), 2u);
    }
}

TEST_F(ActorStartUp, TheFightHandlerIsWhereverTheCombatOverlayIsLoaded) {
    clear_state();
    mode_word = 0x1000;
    const uint32_t task = create(41, 0, 0);
    start(task);
    uint32_t& slot = zephr::game_section_addresses()[20];
    // The section table outlives this test, so the entry is put back before any check runs; later
    // tests would otherwise look for the overlay at the wrong place.
    const uint32_t kept = slot;
    slot = 0x80400000;
    testbench::call_guest(rdram(), &ctx, default_next, {task, parts});
    slot = kept;
    // The handler sits 0x2780 into the overlay. Taking that from the usual address 0x8021D8D0
    // gives a usual base of 0x8021B150.
    EXPECT_EQ(mem.u32(task + 0x1C), 0x80402780u);
}

// ---- the fighter hand-over, with the field support overlay loaded ------------------------------

class FighterHandOver : public actor_parts_test::ActorPartsTest {
protected:
    // Records the part point update instead of running it, which also keeps its writes out of the
    // memory comparison.
    testbench::PatchedEntryFake part_points{actor_parts_test::s14::update_task_part_points_address,
                                            actor_parts_test::s14::update_task_part_points};
};

TEST_F(FighterHandOver, SetsTheFightFieldsAlwaysUpdatesThePartPointsAndEntersTheFightHandler) {
    using actor_parts_test::task;
    // Bit 0 is set beforehand to show that the flags are ORed in: 0x1 becomes 0x3E1, not 0x3E0.
    mem.write_u32(task + 0x2C, 0x1);
    mem.write_u8(task + 0x3F, 9);
    mem.write_u32(game_state + 0xDC, 0);  // not the player: written all the same
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, fighter_next, {task, parts});
    EXPECT_EQ(before.describe_unexpected({{task + 0x1C, 4}, {task + 0x2C, 4}, {task + 0x3F, 1}, {task + 0x4F, 1},
                                          {task + 0x54, 4}, {game_state + 0xEFC, 4}},
                                         static_cast<uint32_t>(ctx.r29) + 0x100),
              "");
    EXPECT_EQ(mem.u8(task + 0x3F), 0u);
    EXPECT_EQ(mem.u8(task + 0x4F), 1u);
    EXPECT_EQ(mem.u32(game_state + 0xEFC), 3711u);
    EXPECT_EQ(mem.u32(task + 0x54), 3711u);
    EXPECT_EQ(mem.u32(task + 0x2C), 0x3E1u);
    ASSERT_EQ(part_points.calls().size(), 1u);
    EXPECT_EQ(part_points.calls()[0].a0, task);
    EXPECT_EQ(part_points.calls()[0].a1, 0u);
    EXPECT_EQ(mem.u32(task + 0x1C), fight);
}

TEST_F(FighterHandOver, PlacingAtTheParentsSpawnTakesTenthsAndAnswersTheYaw) {
    using actor_parts_test::task;
    const uint32_t parent = 0x80310000;
    mem.write_u32(task + 0x0C, parent);
    mem.write_u32(parent + 0x38, spawn_a);
    // These are the edges of the signed range: 0xFFFF must read as -1 and 0x7FFF as 32767, giving
    // -0.1 and 3276.7. The yaw has its top bit set.
    mem.write_words(spawn_a, {0, 0x00000001, 0xFFFF7FFF, 0x80010000});  // (1, -1, 32767) tenths, yaw 0x8001
    const uint32_t k = actor_parts_test::kind_of(2);
    testbench::MemorySnapshot before(rdram());
    const auto r = testbench::call_guest(rdram(), &ctx, s11::place_object_at_parent_spawn_address, {task, 2u});
    EXPECT_EQ(before.describe_unexpected({{k + 0x04, 12}, {k + 0x12, 2}}, static_cast<uint32_t>(ctx.r29) + 0x100), "");
    // The yaw comes back zero-extended; a signed load would answer 0xFFFF8001.
    EXPECT_EQ(r.v0_u32(), 0x8001u);
    EXPECT_EQ(mem.f32(k + 0x04), static_cast<float>(1 / 10.0));
    EXPECT_EQ(mem.f32(k + 0x08), static_cast<float>(-1 / 10.0));
    EXPECT_EQ(mem.f32(k + 0x0C), static_cast<float>(32767 / 10.0));
    EXPECT_EQ(mem.u16(k + 0x12), 0x8001u);
}

}  // namespace
}  // namespace actor_test
