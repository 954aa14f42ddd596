// The trigger tasks' per-frame handlers: the bank wait, the flag trigger by
// the player's distance (radius 0 never, a set flag still once), and the
// environment zone's apply, hold and retire around the suspend bit.
#include <bit>

#include "placed_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace state_test {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t spawn = placed_spawn, object = placed_object, kind = placed_kind;
// The player's object and record are kept apart from the placed task's, so distance tests can move
// one without the other.
constexpr uint32_t player = 0x80311100, player_record = 0x80312100;

class TriggerHandlers : public PlacedTaskTest {
protected:
    void SetUp() override {
        PlacedTaskTest::SetUp();
        mem.write_u32(game_state + 0xE0, player);
        mem.write_u32(player + 0x2C, player_record);
    }
    void place(uint32_t record, float x, float y, float z) {
        mem.write_f32(record + 4, x);
        mem.write_f32(record + 8, y);
        mem.write_f32(record + 12, z);
    }
    // Suspension is bit 0 alone. Off is written as 0xFE, with all the other bits set, so a handler
    // that tested the whole byte would wrongly see a suspended game.
    void set_suspended(bool on) { mem.write_u8(game_state + 0x435, on ? 0x01 : 0xFE); }
    // These are the stored defaults, at other addresses than the live values checked below, so a
    // restore has to copy them across.
    void write_defaults() {
        mem.write_f32(game_state + 0x2A4, 150.0f);
        mem.write_f32(game_state + 0x2A8, 9000.0f);
        mem.write_u8(game_state + 0xF48, 0x80);
    }
    void expect_defaults() {
        EXPECT_EQ(mem.f32(game_state + 0x29C), 150.0f);
        EXPECT_EQ(mem.f32(game_state + 0x2A0), 9000.0f);
        EXPECT_EQ(mem.u8(game_state + 0xF35), 0x80);
    }
};

// A waiting handler and the build handler it must install once the bank is loaded.
struct LoadBankCase {
    uint32_t handler, build;
};
class LoadBank : public TriggerHandlers, public ::testing::WithParamInterface<LoadBankCase> {};

TEST_P(LoadBank, WaitsThenHandsOverToTheBuild) {
    testbench::PatchedEntryFake load{s11::load_task_bank_address, s11::load_task_bank};
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    // The first frame finds the bank not ready and the second finds it loaded, so the handover may
    // happen only in the second.
    load.script_returns({0, 1});
    run(GetParam().handler);
    EXPECT_TRUE(handler.calls().empty());
    run(GetParam().handler);
    // The load is asked for again every frame while waiting, each time with the retirement handler
    // as second argument.
    ASSERT_EQ(load.calls().size(), 2u);
    EXPECT_EQ(load.calls()[0].a0, t);
    EXPECT_EQ(load.calls()[0].a1, 0x80126EACu) << "the retirement handler";
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a0, t);
    EXPECT_EQ(handler.calls()[0].a1, GetParam().build);
}
INSTANTIATE_TEST_SUITE_P(Handlers, LoadBank,
                         ::testing::Values(LoadBankCase{0x80133AC0, 0x80133B00}, LoadBankCase{0x80135980, 0x801359C0}));

// The halfword at + 0x90 holds the radius in tens of units: 7 asks the nearness test for 70.0,
// passed as float bits.
TEST_F(TriggerHandlers, FlagTriggerAsksForTenTimesItsRadius) {
    testbench::PatchedEntryFake near{s11::task_near_player_3d_address, s11::task_near_player_3d};
    mem.write_u16(t + 0x90, 7);
    run(0x80135DE4);
    ASSERT_EQ(near.calls().size(), 1u);
    EXPECT_EQ(near.calls()[0].a0, t);
    EXPECT_EQ(near.calls()[0].a1, std::bit_cast<uint32_t>(70.0f));
}

// The player stands on the trigger itself, the closest possible case: a distance of 0 is not less
// than a reach of 0, so neither the flag nor the handler changes.
TEST_F(TriggerHandlers, FlagTriggerWithRadiusZeroNeverFires) {
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    mem.write_u16(spawn + 0x14, 13);
    mem.write_u16(t + 0x90, 0);
    place(kind, 5.0f, 5.0f, 5.0f);
    place(player_record, 5.0f, 5.0f, 5.0f);  // on the very point
    run(0x80135DE4);
    // Flag 13 lives in byte 1 (13 / 8) at bit 5 (13 % 8), mask 0x20.
    EXPECT_EQ(mem.u8(flags_main + 1), 0);
    EXPECT_TRUE(handler.calls().empty());
}

TEST_F(TriggerHandlers, FlagTriggerSetsTheFlagOnceEvenWhenAlreadySetThenIdles) {
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    testbench::PatchedEntryFake set{s11::game_flag_set_address, s11::game_flag_set};
    mem.write_u16(spawn + 0x14, 13);
    // The flag is already set before the trigger fires, so the later call to set it shows that its
    // state does not hold the trigger back.
    mem.write_u8(flags_main + 1, 0x20);
    mem.write_u16(t + 0x90, 2);  // 20 units
    place(kind, 0.0f, 0.0f, 0.0f);
    // The offset is along y only, so the result depends on the height being counted: 25 is beyond
    // the 20 units, 19 is within them.
    place(player_record, 0.0f, 25.0f, 0.0f);
    run(0x80135DE4);
    EXPECT_TRUE(set.calls().empty()) << "25 units away";
    place(player_record, 0.0f, 19.0f, 0.0f);
    run(0x80135DE4);
    ASSERT_EQ(set.calls().size(), 1u) << "the flag is not tested first";
    EXPECT_EQ(set.calls()[0].a0, 13u);
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a1, 0x80135E54u);
    // Once fired, the trigger goes to a handler that does nothing. Both idle handlers are run
    // against one snapshot, and neither may write outside the stack.
    testbench::MemorySnapshot before(rdram());
    run(0x80135E54);
    run(0x80135DD8);
    EXPECT_EQ(before.describe_unexpected({}, sp() + 0x100), "");
}

// The flag setter is not faked here, so the bit itself is checked. The offset 3, 0, 4 is 5 units,
// within the 10 that a radius of 1 gives.
TEST_F(TriggerHandlers, FlagTriggerReallySetsTheGameFlag) {
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    mem.write_u16(spawn + 0x14, 13);
    mem.write_u16(t + 0x90, 1);
    place(kind, 0.0f, 0.0f, 0.0f);
    place(player_record, 3.0f, 0.0f, 4.0f);
    run(0x80135DE4);
    EXPECT_EQ(mem.u8(flags_main + 1), 0x20);
}

// The words are converted as unsigned: 0xFFFFFFFF becomes 4294967295, which rounds to 4294967296
// as a single, where a signed conversion would give -1.
TEST_F(TriggerHandlers, ZoneAppliesItsValuesAsUnsignedWordsEveryFrame) {
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    write_defaults();
    set_suspended(false);
    mem.write_u8(spawn + 0x11, 0x33);
    mem.write_u32(spawn + 0x14, 0xFFFFFFFF);
    mem.write_u32(spawn + 0x18, 2500);
    run(0x80136CA8);
    EXPECT_EQ(mem.f32(game_state + 0x29C), 4294967296.0f);
    EXPECT_EQ(mem.f32(game_state + 0x2A0), 2500.0f);
    EXPECT_EQ(mem.u8(game_state + 0xF35), 0x33);
    EXPECT_TRUE(handler.calls().empty());
    // The live byte is wiped to show that the next frame writes the zone's value again and does
    // not rely on the first.
    mem.write_u8(game_state + 0xF35, 0);
    run(0x80136CA8);
    EXPECT_EQ(mem.u8(game_state + 0xF35), 0x33) << "applied again";
    // A nonzero halfword here moves the zone from applying its values to holding them, with
    // 0x80136D7C as the next handler.
    mem.write_u16(game_state + 0x110, 1);
    run(0x80136CA8);
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a1, 0x80136D7Cu);
}

TEST_F(TriggerHandlers, SuspendedZoneRestoresThenApplyComesBackButHoldDoesNot) {
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    write_defaults();
    mem.write_u8(spawn + 0x11, 0x33);
    mem.write_u32(spawn + 0x14, 10);
    mem.write_u32(spawn + 0x18, 20);
    // The condition for the handover is already met, so its absence in the first run can only be
    // due to the suspension.
    mem.write_u16(game_state + 0x110, 1);
    set_suspended(true);
    run(0x80136CA8);
    expect_defaults();
    EXPECT_TRUE(handler.calls().empty()) << "suspended: no hold either";
    set_suspended(false);
    run(0x80136CA8);
    EXPECT_EQ(mem.f32(game_state + 0x29C), 10.0f);
    // Holding still gives the defaults back when the game is suspended. Unlike applying, it does
    // not bring the zone's values back afterwards.
    set_suspended(true);
    run(0x80136D7C);
    expect_defaults();
    set_suspended(false);
    // The value 1.0 is neither the default 150 nor the zone's 10, so either kind of write by the
    // hold handler would be noticed.
    mem.write_f32(game_state + 0x29C, 1.0f);
    run(0x80136D7C);
    EXPECT_EQ(mem.f32(game_state + 0x29C), 1.0f) << "hold no longer applies the record";
}

// The live values are changed first, so the check proves a restore. It has to come with the
// destruction, since the task will not run again to undo the zone's values.
TEST_F(TriggerHandlers, ZoneRetireRestoresAndEndsTheTask) {
    testbench::PatchedEntryFake destroy{s6::destroy_task_address, s6::destroy_task};
    write_defaults();
    mem.write_f32(game_state + 0x29C, 3.0f);
    mem.write_u8(game_state + 0xF35, 1);
    run(0x80136DC4);
    expect_defaults();
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
}

// The calls the build makes to other routines are replaced for the whole test by these members, so
// each step can be checked by its arguments. The flow is create, configure the record, place, then
// install the handler for the type.
class TriggerBuild : public TriggerHandlers {
protected:
    testbench::PatchedEntryFake create{s6::create_object_wrapper_address, s6::create_object_wrapper};
    testbench::PatchedEntryFake collect{s6::collect_task_objects_address, s6::collect_task_objects};
    testbench::PatchedEntryFake place_fake{s11::place_indexed_object_from_spawn_record_address,
                                           s11::place_indexed_object_from_spawn_record};
    testbench::PatchedEntryFake bind{s11::set_indexed_object_bank_entry_by_type_address,
                                     s11::set_indexed_object_bank_entry_by_type};
    testbench::PatchedEntryFake setup{s6::get_object_render_setup_address, s6::get_object_render_setup};
    testbench::PatchedEntryFake resource{s6::resource_address_at_address, s6::resource_address_at};
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    void SetUp() override {
        TriggerHandlers::SetUp();
        // The task starts without an object and the fake creation links one, as the build looks at
        // this link to decide whether the object steps can run.
        mem.write_u32(t + 0x24, 0);
        create.on_call([this](uint8_t*, zephr_context*) { mem.write_u32(t + 0x24, object); });
        collect.on_call([](uint8_t*, zephr_context*) {});
        setup.script_returns({static_cast<int32_t>(0x8017AF38u)});
        resource.script_returns({static_cast<int32_t>(0x80460000u)});
        // The object starts out drawn, so a 0 in this byte later means that the build hid it.
        mem.write_u8(object + 0x22, 1);
        write_task_bank(3);
        write_scene_colour();
    }
    // The word packs several fields, high byte first: byte 0 is the type, and the low halfword is
    // the radius for type 0. So 0x00000030 is type 0 with radius 48.
    void build(uint32_t type_word) {
        mem.write_u32(spawn + 0x10, type_word);
        run(0x801359C0);
    }
    // This reads the first recorded handover, so a test that builds more than once has to clear
    // the calls in between.
    uint32_t next() const { return handler.calls().at(0).a1; }
};

// The radius is stored as it stands, 48, and also becomes the scale on all three axes; the factor
// of ten is applied only by the per-frame handler.
TEST_F(TriggerBuild, FlagTriggerBuildsAHiddenMarkerOfItsRadius) {
    build(0x00000030);  // radius halfword 0x30 = 48
    EXPECT_EQ(create.calls().at(0).a1, 0x80164F40u);
    EXPECT_EQ(mem.u16(kind + 0x00), 0x73u);
    EXPECT_EQ(mem.u32(kind + 0x28), 0x03000210u);
    EXPECT_EQ(mem.u16(t + 0x90), 48u);
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(kind + o), 48.0f) << o;
    EXPECT_EQ(mem.u32(kind + 0x30), 0x8017AE98u);
    ASSERT_EQ(place_fake.calls().size(), 1u);
    EXPECT_EQ(place_fake.calls()[0].a0, t);
    EXPECT_EQ(place_fake.calls()[0].a1, 0u);
    EXPECT_EQ(mem.u8(object + 0x22), 0) << "not drawn";
    EXPECT_EQ(next(), 0x80135DE4u);
    EXPECT_TRUE(bind.calls().empty());
}

// The low halfword is again 0x30, but type 2 ignores it and stores a radius of 0. The planted word
// at + 0x30 must survive, where type 0 writes an address.
TEST_F(TriggerBuild, TalkPointCIsAHiddenMarkerWithoutRadius) {
    mem.write_u32(kind + 0x30, 0x12345678);
    build(0x02000030);
    EXPECT_EQ(mem.u16(kind + 0x00), 0x73u);
    EXPECT_EQ(mem.u16(t + 0x90), 0u);
    EXPECT_EQ(mem.u32(kind + 0x30), 0x12345678u);
    EXPECT_EQ(mem.u8(object + 0x22), 0);
    EXPECT_EQ(next(), 0x801369B8u);
}

struct BodyCase {
    uint32_t type_word, next;
};
class TriggerBody : public TriggerBuild, public ::testing::WithParamInterface<BodyCase> {};

// Both types get the same body and differ only in the handler installed at the end.
TEST_P(TriggerBody, TalkPointsAAndBGetAVisibleCollidableBody) {
    // Bit 0 is set beforehand, and the expected 0xC01 shows that the build adds 0xC00 to the word
    // without losing what was there.
    mem.write_u32(t + 0x2C, 0x1);
    mem.write_f32(kind + 0x04, 1.5f);
    mem.write_f32(kind + 0x08, -2.0f);
    mem.write_f32(kind + 0x0C, 30.0f);
    mem.write_u16(kind + 0x12, 0x0ABC);
    // Nonzero halfwords on either side of the yaw show that the build clears both, and puts the
    // record's 0x0ABC between them.
    mem.write_u16(t + 0x84, 0x1111);
    mem.write_u16(t + 0x88, 0x2222);
    build(GetParam().type_word);
    ASSERT_EQ(bind.calls().size(), 1u);
    EXPECT_EQ(bind.calls()[0].a0, t);
    EXPECT_EQ(bind.calls()[0].a1, 0u);
    EXPECT_EQ(bind.calls()[0].a2, 2u);
    EXPECT_EQ(mem.u32(kind + 0x24), 0x13u);
    EXPECT_EQ(setup.calls().at(0).a0, object);
    EXPECT_EQ(mem.u32(kind + 0x30), 0x8017AF38u);
    EXPECT_EQ(mem.u32(kind + 0x4C), 0x41424344u);
    EXPECT_EQ(place_fake.calls().size(), 1u);
    EXPECT_EQ(mem.u32(t + 0x2C), 0xC01u);
    ASSERT_EQ(resource.calls().size(), 1u);
    EXPECT_EQ(resource.calls()[0].a0, 0x0456u);
    EXPECT_EQ(resource.calls()[0].a1, 0x06001230u);
    EXPECT_EQ(mem.u32(t + 0x74), 0x80460000u);
    EXPECT_EQ(mem.f32(t + 0x78), 1.5f);
    EXPECT_EQ(mem.f32(t + 0x7C), -2.0f);
    EXPECT_EQ(mem.f32(t + 0x80), 30.0f);
    EXPECT_EQ(mem.u16(t + 0x84), 0u);
    EXPECT_EQ(mem.u16(t + 0x86), 0x0ABCu);
    EXPECT_EQ(mem.u16(t + 0x88), 0u);
    EXPECT_EQ(mem.u8(object + 0x22), 1) << "drawn";
    EXPECT_EQ(next(), GetParam().next);
}
// The second word has 0xFF in byte 1, which must not disturb the choice of type 3.
INSTANTIATE_TEST_SUITE_P(Types, TriggerBody,
                         ::testing::Values(BodyCase{0x01000000, 0x80136000}, BodyCase{0x03FF0000, 0x801364F4}));

// Type 4 needs no object. It stores its retirement handler in the task, so that the defaults are
// put back when the zone goes away.
TEST_F(TriggerBuild, EnvironmentZoneBuildsNoObjectAndArmsItsRetirement) {
    build(0x04112233);
    EXPECT_TRUE(create.calls().empty());
    EXPECT_EQ(mem.u32(t + 0x8C), 0x80136DC4u);
    EXPECT_EQ(next(), 0x80136CA8u);
}

TEST_F(TriggerBuild, TypesFiveAndAboveBuildNothingAndIdle) {
    for (uint32_t word : {0x05000000u, 0xFF000000u}) {
        handler.clear_calls();
        testbench::MemorySnapshot before(rdram());
        build(word);
        // The range left out is the type word, which build() itself writes after the snapshot;
        // nothing else may differ.
        EXPECT_EQ(before.describe_unexpected({{spawn + 0x10, 4}}, sp() + 0x100), "");
        EXPECT_TRUE(create.calls().empty());
        EXPECT_EQ(next(), 0x80135DD8u);
    }
}

// The fake creates nothing, so the object link stays 0. Placing and the resource lookup, which
// need the object, are skipped, but the task still moves on to its type's handler instead of
// building again every frame.
TEST_F(TriggerBuild, AFailedCreationSkipsTheObjectStepsButInstallsTheHandler) {
    create.on_call([](uint8_t*, zephr_context*) {});
    build(0x01000000);
    EXPECT_TRUE(place_fake.calls().empty());
    EXPECT_TRUE(resource.calls().empty());
    EXPECT_EQ(next(), 0x80136000u);
}

}  // namespace
}  // namespace state_test
