// The placed-object builder: one row per object type (sort key, render word,
// set-up, colours, model entry, scale, next handler), the ordering cases, the
// marker object, the collision carriers, the placed actor and the types that
// build nothing; and the shuttle's single object.
#include <optional>
#include <ostream>

#include "placed_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace state_test {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t spawn = placed_spawn, object = placed_object, kind = placed_kind;
constexpr uint32_t stored_descriptor = 0x80164F40;
constexpr uint32_t object_array = 0x8008DA88;
// The render word is seeded with bits of its own so that a result shows how it was written:
// 0x00800101 means 0x100 was ORed in, while 0x13 means the word was replaced. The other sentinels
// show which fields a type leaves alone.
constexpr uint32_t render_sentinel = 0x00800001, setup_sentinel = 0x0BADF00D;
constexpr uint32_t colour_1_sentinel = 0x11111111, colour_2_sentinel = 0x22222222;
constexpr float scale_sentinel = 7.0f;

// Next handlers by address.
constexpr uint32_t idle = 0x80135320, spin = 0x8013532C, track_marker = 0x80135420, by_flag = 0x801354CC,
                   wait_mode_on = 0x80135520, by_state = 0x801355D8, pulse = 0x80135678, ramp = 0x8013581C,
                   turn = 0x801358FC;

class PlacedSpawner : public PlacedTaskTest {
protected:
    testbench::PatchedEntryFake pausable{s6::set_task_pausable_address, s6::set_task_pausable};
    testbench::PatchedEntryFake create{s6::create_object_wrapper_address, s6::create_object_wrapper};
    testbench::PatchedEntryFake bind{s11::set_indexed_object_bank_entry_by_type_address,
                                     s11::set_indexed_object_bank_entry_by_type};
    testbench::PatchedEntryFake resource{s6::resource_address_at_address, s6::resource_address_at};
    testbench::PatchedEntryFake sort{s6::set_object_sort_key_address, s6::set_object_sort_key};
    testbench::PatchedEntryFake actor{s11::create_actor_task_default_address, s11::create_actor_task_default};
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};

    // These three are taken inside the fakes, because a check after the run could not tell the
    // order of the builder's steps.
    uint32_t descriptor_key_at_create = 0;       // the key word of the descriptor handed over
    uint32_t state_1044_at_create = 0;
    std::optional<uint32_t> setup_at_bind;      // K+0x30 when the model entry was bound

    void SetUp() override {
        PlacedTaskTest::SetUp();
        // The task starts with no object, and the create fake supplies it. A fake that does
        // nothing leaves the link at zero, which is how a failed creation is staged.
        mem.write_u32(t + 0x24, 0);
        mem.write_u32(object_array, 0);
        // r5 carries the second argument, the descriptor, whose sort key is its second word.
        // Reading it here sees the key as the creation call would, whatever the object's key field
        // gets later.
        create.on_call([this](uint8_t*, zephr_context* c) {
            descriptor_key_at_create = mem.u32(static_cast<uint32_t>(c->r5) + 4);
            state_1044_at_create = mem.u32(game_state + 0x1044);
            mem.write_u32(t + 0x24, object);  // the real object collection then finds it
        });
        bind.on_call([this](uint8_t*, zephr_context*) { setup_at_bind = mem.u32(kind + 0x30); });
        resource.script_returns({static_cast<int32_t>(0x80460000u)});
        // The stored descriptor: id, sort key, value and kind, kind data.
        mem.write_u32(stored_descriptor + 0, 0x00000042);
        // No row of the table expects 0x80000F00, so a type that did not put its own key in the
        // copy would fail.
        mem.write_u32(stored_descriptor + 4, 0x80000F00);
        mem.write_u32(stored_descriptor + 8, 0x0001000C);
        mem.write_u32(stored_descriptor + 12, 0x00000000);
        // The record: position (tenths) and yaw, then the bytes the types read.
        mem.write_u16(spawn + 0x02, 0x0123);
        // Coordinates are signed tenths: 123 gives 12.3, -40 gives -4.0 and 5 gives 0.5.
        mem.write_u16(spawn + 0x06, 123);
        mem.write_u16(spawn + 0x08, static_cast<uint16_t>(-40));
        mem.write_u16(spawn + 0x0A, 5);
        mem.write_u16(spawn + 0x0C, 0x0ABC);
        // The bytes from 0x11 to 0x1A are all different, so a value in a result points to its
        // source. A model entry of 0x21 matches the byte at 0x11, and a scale of 0.67 matches
        // 0x43, which is 67, at 0x13.
        const uint8_t bytes[] = {0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xA9, 0xBA};
        for (uint32_t i = 0; i < sizeof bytes; ++i) mem.write_u8(spawn + 0x11 + i, bytes[i]);
        write_scene_colour();
        mem.write_u32(kind + 0x24, render_sentinel);
        mem.write_u32(kind + 0x30, setup_sentinel);
        mem.write_u32(kind + 0x48, colour_1_sentinel);
        mem.write_u32(kind + 0x4C, colour_2_sentinel);
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) mem.write_f32(kind + o, scale_sentinel);
        mem.write_u32(object + 0x24, 0x12345678);
        write_task_bank(0x21);
    }
    void spawn_type(uint32_t type) {
        mem.write_u8(spawn + 0x10, static_cast<uint8_t>(type));
        run(0x80133B00);
    }
    // Returns the first recorded installation, so a test that spawns twice has to clear the
    // handler fake before the second spawn if it calls this afterwards.
    uint32_t next() const { return handler.calls().at(0).a1; }
};

struct TypeRow {
    uint32_t type;
    uint32_t sort_key;
    uint32_t render, setup;
    uint32_t colour_1, colour_2;
    int32_t entry;  // -1: none bound
    bool entry_before_setup;
    float scale;
    uint32_t next;
};
std::ostream& operator<<(std::ostream& os, const TypeRow& row) { return os << "type " << row.type; }

constexpr uint32_t keep_r = render_sentinel, or100 = 0x00800101, or500 = 0x00800501, or300 = 0x00800301,
                   or400 = 0x00800401;
constexpr uint32_t no_c1 = colour_1_sentinel, no_c2 = colour_2_sentinel;
// The colours are spelled from record bytes. `plain` is the bytes at 0x13, 0x14 and 0x15, then
// 0x12 as alpha; `wide_1` starts at 0x15 instead. `pair_2` and `wide_2` take three bytes from 0x16
// and 0x18, and their last byte 0x22 is the sentinel's, left unwritten. `alpha_only` changes just
// the last byte.
constexpr uint32_t plain = 0x43546532, pair_2 = 0x76879822, wide_1 = 0x65768732, wide_2 = 0x98A9BA22,
                   white = 0xFFFFFF32, scene = 0x41424344, alpha_only = 0x11111132;
constexpr float no_scale = scale_sentinel;

// Types 6, 8, 9, 11, 15 and 19 are absent because they follow other paths and have their own tests
// below. Apart from types 0 and 14 the entry is the byte at 0x11; type 0 gets 0x65, the value
// seeded at 0x15, and type 14 gets 4, which is none of the seeded bytes.
const TypeRow kTypeRows[] = {
    {0, 0x80000C00, keep_r, 0x8017AE98, no_c1, no_c2, 0x65, true, no_scale, idle},
    {1, 0x80000B00, keep_r, 0xC017B0F8, no_c1, no_c2, 0x21, false, no_scale, idle},
    {2, 0x80000A00, or500, 0xC017B710, plain, scene, 0x21, false, no_scale, idle},
    {3, 0x80000400, or500, 0xC017B668, plain, scene, 0x21, false, no_scale, idle},
    {4, 0x80000A00, 0x13, 0xC017B148, no_c1, scene, 0x21, false, no_scale, idle},
    {5, 0x80000C00, keep_r, 0x8017AE98, no_c1, no_c2, 0x21, false, 1.0f, spin},  // R+0x12 is not 1
    {7, 0x80000C00, keep_r, 0x8017AE98, no_c1, no_c2, 0x21, false, 0.67f, idle},  // R+0x13 = 67
    {10, 0x80000400, or100, 0xC017B5A8, plain, no_c2, 0x21, false, 1.0f, spin},
    {12, 0x80000A00, 0x13, 0xC017B1A0, no_c1, scene, 0x21, false, no_scale, idle},
    {13, 0x80000A00, or500, 0xC017B6C0, plain, scene, 0x21, false, no_scale, idle},
    {14, 0x80000C00, 0x413, 0x8017AF38, no_c1, scene, 4, false, 1.0f, wait_mode_on},
    {16, 0x80000400, or300, 0xC017AAB8, plain, pair_2, 0x21, false, no_scale, idle},
    {17, 0x80000400, or100, 0xC017AB18, alpha_only, no_c2, 0x21, false, no_scale, idle},
    {18, 0x80000400, or100, 0xC017AB68, alpha_only, no_c2, 0x21, false, no_scale, idle},
    {20, 0x80000400, or100, 0xC017ABB8, white, no_c2, 0x21, false, no_scale, pulse},
    {21, 0x80000A00, or500, 0xC017B710, white, scene, 0x21, false, no_scale, pulse},
    {22, 0x80000400, or300, 0xC017AAB8, plain, pair_2, 0x21, false, no_scale, ramp},
    {23, 0x80000500, or300, 0xC017AAB8, wide_1, wide_2, 0x21, false, no_scale, pulse},
    {24, 0x80000600, or300, 0xC017AAB8, plain, pair_2, 0x21, false, no_scale, turn},
    {25, 0x80000C00, or400, 0x8017AF38, no_c1, scene, 0x21, true, no_scale, idle},
};

class PlacedObjectTypes : public PlacedSpawner, public ::testing::WithParamInterface<TypeRow> {};

TEST_P(PlacedObjectTypes, BuildTheObjectOfTheirRow) {
    const TypeRow& row = GetParam();
    spawn_type(row.type);
    ASSERT_EQ(pausable.calls().size(), 1u);
    EXPECT_EQ(pausable.calls()[0].a0, t);
    ASSERT_EQ(create.calls().size(), 1u);
    EXPECT_EQ(create.calls()[0].a0, t);
    const uint32_t copy = create.calls()[0].a1;
    EXPECT_NE(copy, stored_descriptor) << "a local copy";
    EXPECT_EQ(descriptor_key_at_create, row.sort_key);
    EXPECT_EQ(mem.u32(copy + 0), 0x00000042u);
    EXPECT_EQ(mem.u32(copy + 8), 0x0001000Cu);
    // The carriers and the shuttle hand over this stored descriptor itself, so a key written into
    // it here would carry over to them.
    EXPECT_EQ(mem.u32(stored_descriptor + 4), 0x80000F00u) << "the stored descriptor stays";
    // Placed from the record: tenths and the yaw.
    EXPECT_EQ(mem.f32(kind + 0x04), static_cast<float>(12.3));
    EXPECT_EQ(mem.f32(kind + 0x08), -4.0f);
    EXPECT_EQ(mem.u16(kind + 0x12), 0x0ABCu);
    EXPECT_EQ(mem.u32(kind + 0x24), row.render);
    EXPECT_EQ(mem.u32(kind + 0x30), row.setup);
    EXPECT_EQ(mem.u32(kind + 0x48), row.colour_1);
    EXPECT_EQ(mem.u32(kind + 0x4C), row.colour_2);
    if (row.entry < 0) {
        EXPECT_TRUE(bind.calls().empty());
    } else {
        ASSERT_EQ(bind.calls().size(), 1u);
        EXPECT_EQ(bind.calls()[0].a0, t);
        EXPECT_EQ(bind.calls()[0].a1, 0u);
        EXPECT_EQ(bind.calls()[0].a2, static_cast<uint32_t>(row.entry));
        if (row.entry_before_setup) EXPECT_EQ(setup_at_bind, setup_sentinel) << "entry before the set-up";
        else EXPECT_EQ(setup_at_bind, row.setup) << "entry after the set-up";
    }
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(kind + o), row.scale) << o;
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a0, t);
    EXPECT_EQ(next(), row.next);
}
INSTANTIATE_TEST_SUITE_P(Rows, PlacedObjectTypes, ::testing::ValuesIn(kTypeRows));

TEST_F(PlacedSpawner, TypeThreeIsRecordedInTheStateBeforeItsObjectIsMade) {
    spawn_type(3);
    // The word is read inside the create fake, so this check fails if the task is recorded only
    // after its object exists.
    EXPECT_EQ(state_1044_at_create, t);
    EXPECT_EQ(mem.u32(game_state + 0x1044), t);
}

struct SwitchCase {
    uint32_t type;
    uint32_t next;
};
class SceneColouredSwitch : public PlacedSpawner, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SceneColouredSwitch, RenderSwitchOneDrawsInModeNineteenWithTheSceneColour) {
    // SetUp leaves 0x32 in this byte, so the table rows for types 5 and 7 cover the other branch,
    // with the render word kept and 0x8017AE98 as the set-up.
    mem.write_u8(spawn + 0x12, 1);
    spawn_type(GetParam().type);
    EXPECT_EQ(mem.u32(kind + 0x24), 0x413u) << "0x13, and the lookup's own 0x400";
    EXPECT_EQ(mem.u32(kind + 0x30), 0x8017AF38u);
    EXPECT_EQ(mem.u32(kind + 0x4C), 0x41424344u);
    EXPECT_EQ(mem.u32(kind + 0x48), colour_1_sentinel);
    EXPECT_EQ(next(), GetParam().next);
}
INSTANTIATE_TEST_SUITE_P(Types, SceneColouredSwitch, ::testing::Values(SwitchCase{5, spin}, SwitchCase{7, idle}));

TEST_F(PlacedSpawner, SpinStepsAreSignedHalfwordsForTypeFiveAndSignedBytesForTypeTen) {
    // Type 5 reads three halfwords from 0x14 on and sign-extends them to words: 0xFF85 becomes
    // -123 and 0x8000 becomes -32768.
    mem.write_u16(spawn + 0x14, 0xFF85);
    mem.write_u16(spawn + 0x16, 0x0102);
    mem.write_u16(spawn + 0x18, 0x8000);
    spawn_type(5);
    EXPECT_EQ(mem.u32(t + 0x90), static_cast<uint32_t>(-123));
    EXPECT_EQ(mem.u32(t + 0x94), 0x102u);
    EXPECT_EQ(mem.u32(t + 0x98), static_cast<uint32_t>(-32768));

    // Type 10 reads single bytes from 0x16 on, so these writes replace part of what type 5 used.
    // Here 0x80 becomes -128.
    mem.write_u8(spawn + 0x16, 0xFF);
    mem.write_u8(spawn + 0x17, 0x7F);
    mem.write_u8(spawn + 0x18, 0x80);
    handler.clear_calls();
    spawn_type(10);
    EXPECT_EQ(mem.u32(t + 0x90), 0xFFFFFFFFu) << "0xFF is -1 a frame";
    EXPECT_EQ(mem.u32(t + 0x94), 127u);
    EXPECT_EQ(mem.u32(t + 0x98), static_cast<uint32_t>(-128));
    // The object is created with key 0x80000400 and its key field is then overwritten with
    // 0x80000600 directly, not through the sort-key function, whose fake would have recorded the
    // call.
    EXPECT_EQ(descriptor_key_at_create, 0x80000400u);
    EXPECT_EQ(mem.u32(object + 0x24), 0x80000600u) << "the key field afterwards";
    EXPECT_TRUE(sort.calls().empty()) << "without re-sorting";
}

struct ScaleCase {
    uint8_t percent;
    float scale;
};
class TypeSevenScale : public PlacedSpawner, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TypeSevenScale, ScaleIsHundredthsOrWholeForZero) {
    mem.write_u8(spawn + 0x13, GetParam().percent);
    spawn_type(7);
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(kind + o), GetParam().scale) << o;
}
// 200 gives 2.0, so the byte is unsigned; read as signed it would give -0.56. Zero stands for full
// size instead of an object scaled to nothing.
INSTANTIATE_TEST_SUITE_P(Bytes, TypeSevenScale,
                         ::testing::Values(ScaleCase{50, 0.5f}, ScaleCase{0, 1.0f}, ScaleCase{200, 2.0f},
                                           ScaleCase{3, 0.03f}));

TEST_F(PlacedSpawner, MarkerObjectSitsOnItsPointInWholeUnits) {
    // Point 5 lies 10 bytes into each coordinate array. The halfwords are used whole, so 25 gives
    // 25.0 and not the 2.5 that the record's tenths would give.
    mem.write_u8(spawn + 0x11, 5);
    mem.write_u16(game_state + 0x11E + 10, static_cast<uint16_t>(-300));
    mem.write_u16(game_state + 0x130 + 10, 25);
    mem.write_u16(game_state + 0x142 + 10, 1001);
    // The scale comes from this float in guest memory rather than from the record.
    mem.write_f32(0x8018DA80, 2.5f);
    spawn_type(8);
    EXPECT_EQ(descriptor_key_at_create, 0x80000C00u);
    EXPECT_EQ(mem.u16(kind + 0x00), 0x73u);
    EXPECT_EQ(mem.u32(kind + 0x28), 0x03000210u);
    EXPECT_EQ(mem.f32(kind + 0x04), -300.0f);
    EXPECT_EQ(mem.f32(kind + 0x08), 25.0f);
    EXPECT_EQ(mem.f32(kind + 0x0C), 1001.0f);
    EXPECT_EQ(mem.u16(kind + 0x12), 0u) << "not placed from the record";
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(kind + o), 2.5f) << o;
    EXPECT_EQ(mem.u32(kind + 0x30), setup_sentinel);
    EXPECT_TRUE(bind.calls().empty());
    EXPECT_EQ(next(), track_marker);
}

struct CarrierCase {
    uint32_t type;
    uint32_t flags_after;
    uint32_t next;
};
class CollisionCarrier : public PlacedSpawner, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(CollisionCarrier, TakesItsCollisionDataFromTheBankEntryAtTheObjectsPlace) {
    // Bit 0x1 is set beforehand so that the result shows an OR: types 11 and 19 go to 0x801, while
    // type 9 keeps 0x1 and leaves the collidable bit to the flag handler it installs.
    mem.write_u32(t + 0x2C, 0x1);
    // Nonzero values here prove that the outer two angles are written as zero around the yaw from
    // the record.
    mem.write_u16(t + 0x84, 0x1111);
    mem.write_u16(t + 0x88, 0x2222);
    spawn_type(GetParam().type);
    ASSERT_EQ(create.calls().size(), 1u);
    EXPECT_EQ(create.calls()[0].a1, stored_descriptor) << "the descriptor as stored";
    EXPECT_EQ(descriptor_key_at_create, 0x80000F00u);
    // The lookup goes through bank 12 of the bank table: 0x0456 is the bank's first id and
    // 0x06001230 is its entry 0x21. The returned address must end up in the task's word at 0x74.
    ASSERT_EQ(resource.calls().size(), 1u);
    EXPECT_EQ(resource.calls()[0].a0, 0x0456u);
    EXPECT_EQ(resource.calls()[0].a1, 0x06001230u) << "entry R+0x11 = 0x21";
    EXPECT_EQ(mem.u32(t + 0x74), 0x80460000u);
    EXPECT_EQ(mem.u32(t + 0x2C), GetParam().flags_after);
    EXPECT_EQ(mem.f32(t + 0x78), static_cast<float>(12.3));
    EXPECT_EQ(mem.f32(t + 0x7C), -4.0f);
    EXPECT_EQ(mem.f32(t + 0x80), 0.5f);
    EXPECT_EQ(mem.u16(t + 0x84), 0u);
    EXPECT_EQ(mem.u16(t + 0x86), 0x0ABCu);
    EXPECT_EQ(mem.u16(t + 0x88), 0u);
    EXPECT_EQ(mem.u32(kind + 0x24), render_sentinel);
    EXPECT_TRUE(bind.calls().empty());
    EXPECT_EQ(next(), GetParam().next);
}
INSTANTIATE_TEST_SUITE_P(Types, CollisionCarrier,
                         ::testing::Values(CarrierCase{9, 0x1, by_flag}, CarrierCase{11, 0x801, idle},
                                           CarrierCase{19, 0x801, by_state}));

TEST_F(PlacedSpawner, TypeSixMakesTheTaskAPlacedActorAndInstallsNoHandler) {
    spawn_type(6);
    EXPECT_EQ(mem.u32(t + 0x18), 0x8012E5B0u);
    EXPECT_EQ(mem.u32(t + 0x20), 0x8012E6BCu);
    EXPECT_EQ(mem.u32(t + 0x8C), 0x80127014u);
    ASSERT_EQ(actor.calls().size(), 1u);
    EXPECT_EQ(actor.calls()[0].a0, t);
    EXPECT_EQ(actor.calls()[0].a1, 0x0123u);
    EXPECT_EQ(actor.calls()[0].a2, 2u);
    EXPECT_EQ(actor.calls()[0].a3, 4u);
    // The fifth argument is the placed actor's per-frame function, the one the behaviour tests run
    // directly. It goes in through the actor call, and the handler fake must stay unused.
    EXPECT_EQ(actor.calls()[0].stack[0], 0x801353C0u);
    EXPECT_TRUE(create.calls().empty());
    EXPECT_TRUE(handler.calls().empty());
    EXPECT_EQ(pausable.calls().size(), 1u);
}

TEST_F(PlacedSpawner, TypesFifteenAndTwentySixOnBuildNothingAndIdle) {
    for (uint32_t type : {15u, 26u, 0xFFu}) {
        // The calls are cleared on each pass so that the counts and `next` belong to the current
        // type.
        handler.clear_calls();
        pausable.clear_calls();
        testbench::MemorySnapshot before(rdram());
        spawn_type(type);
        EXPECT_EQ(before.describe_unexpected({{spawn + 0x10, 1}}, sp() + 0x100), "") << type;
        EXPECT_TRUE(create.calls().empty()) << type;
        EXPECT_EQ(pausable.calls().size(), 1u) << type;
        EXPECT_EQ(next(), idle) << type;
    }
}

TEST_F(PlacedSpawner, AFailedCreationSkipsTheObjectStepsButInstallsTheHandler) {
    // This replaces the hook from SetUp, so the task's word at 0x24 stays zero and the builder
    // finds no object.
    create.on_call([](uint8_t*, zephr_context*) {});
    spawn_type(23);
    EXPECT_TRUE(bind.calls().empty());
    EXPECT_EQ(mem.u32(kind + 0x24), render_sentinel);
    EXPECT_EQ(next(), pulse);
    handler.clear_calls();
    spawn_type(19);
    EXPECT_TRUE(resource.calls().empty());
    EXPECT_EQ(mem.u32(t + 0x2C), 0u) << "no collidable task without collision data";
    EXPECT_EQ(next(), by_state);
}

TEST_F(PlacedSpawner, SingleObjectIsTheShuttlesSceneColouredModel) {
    // To the placed builder this byte would mean type 7, a scaled object; the function run here
    // takes the same byte as the model entry.
    mem.write_u8(spawn + 0x10, 0x07);
    run(0x80136E10);
    ASSERT_EQ(create.calls().size(), 1u);
    EXPECT_EQ(create.calls()[0].a1, stored_descriptor);
    EXPECT_EQ(mem.f32(kind + 0x04), static_cast<float>(12.3)) << "placed from the record";
    // The descriptor goes in unchanged with key 0x80000F00, so the key is set after creation
    // through the sort function; the placed types of the table put theirs in a copy beforehand.
    ASSERT_EQ(sort.calls().size(), 1u);
    EXPECT_EQ(sort.calls()[0].a0, object);
    EXPECT_EQ(sort.calls()[0].a1, 0x80000C00u);
    EXPECT_EQ(mem.u32(kind + 0x30), 0x8017AF38u);
    // An OR into the sentinel would leave 0x00800401, as it does for type 25.
    EXPECT_EQ(mem.u32(kind + 0x24), 0x400u) << "stored whole";
    EXPECT_EQ(mem.u32(kind + 0x4C), 0x41424344u);
    EXPECT_EQ(mem.u32(kind + 0x48), colour_1_sentinel);
    ASSERT_EQ(bind.calls().size(), 1u);
    EXPECT_EQ(bind.calls()[0].a1, 0u);
    EXPECT_EQ(bind.calls()[0].a2, 7u) << "the type byte is the entry here";
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(kind + o), 1.0f) << o;
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(next(), 0x80136F30u);
    EXPECT_TRUE(pausable.calls().empty()) << "not made pausable";
}

}  // namespace
}  // namespace state_test
