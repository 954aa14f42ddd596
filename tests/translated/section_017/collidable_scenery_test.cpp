// The collidable scenery task: the set-up once the bank is loaded (the model,
// its collision data, the environment colour and the hidden flag) and the
// handler (the collision entry for the game mode, the light sweep, the colour).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

// Both entries are called directly by address through run(), so a test decides when the set-up
// runs and when the handler runs, whatever the task's state handler field holds.
constexpr uint32_t setup = 0x801E4AA0, handler = 0x801E4CCC;
constexpr uint32_t objects_array = 0x8008DA88;
constexpr uint32_t spawn_at = 0x80543000, bank_record = 0x80544000, ids = 0x80544100, offsets = 0x80544200;
constexpr uint16_t type = 7;
// A quarter has an exact binary form, so repeated float additions stay exact and the phase can be
// compared with EXPECT_EQ even after fifty frames.
constexpr double sweep_step = 0.25;

// Builds one scenery task with its spawn record and type bank in memory, and replaces the routines
// it calls with fakes whose results can be recognised in the task's fields. The fakes go in first,
// then the data, then the task itself, because the type and the spawn pointer are written into the
// created task.
class CollidableScenery : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        small_setup = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{6, 0x8000BAD8});
        bank = std::make_unique<testbench::PatchedEntryFake>(0x80126CC0, velquora::section_11::load_task_bank);
        // The list holds the scripted returns and the second argument is what follows them. With
        // an empty list the bank counts as loaded from the first call, so one run of the set-up is
        // enough unless a test scripts zeros.
        bank->script_returns({}, 1);
        place = std::make_unique<testbench::PatchedEntryFake>(0x8012636C, velquora::section_11::place_indexed_object_from_spawn_record);
        // Writes a recognisable position and angle into the transform, so the set-up test can tell
        // that the task's copies at +0x78 to +0x80 and +0x86 were taken after the placement.
        place->on_call([this](uint8_t*, zephr_context*) {
            const uint32_t t = transform();
            // Without a first object there is no transform to write to, and the offsets would
            // otherwise be added to address 0.
            if (t == 0) return;
            mem.write_f32(t + 4, 12.5f);
            mem.write_f32(t + 8, -3.0f);
            mem.write_f32(t + 0xC, 40.0f);
            mem.write_u16(t + 0x12, 0x0456);
        });
        bank_entry = std::make_unique<testbench::PatchedEntryFake>(0x8012C784, velquora::section_11::set_indexed_object_bank_entry_by_type);
        resource = std::make_unique<testbench::PatchedEntryFake>(0x8000522C, velquora::section_6::resource_address_at);
        // Puts the second argument into the returned address, so the stored collision pointer
        // shows which offset was asked for: 0x310 comes back as 0x80780310. The resource id does
        // not show in the result and has to be checked from the recorded call.
        resource->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0x80780000u + static_cast<uint32_t>(c->r5); });
        render = std::make_unique<testbench::PatchedEntryFake>(0x8000C3B0, velquora::section_6::get_object_render_setup);
        render->script_returns({}, 0x80710000);
        mode = std::make_unique<testbench::PatchedEntryFake>(0x80126944, velquora::section_11::get_game_state_byte_3a0);
        // The float sine, cosine and wrap read their constants from the segment's data, which the rig does not
        // carry; they stand in here with the host's (the wrap into one turn).
        sine = std::make_unique<testbench::PatchedEntryFake>(0x80029280, velquora::section_6::sinf);
        // The first float argument arrives in f12 and the float result leaves in f0, so the fake
        // works on the registers directly.
        sine->on_call([](uint8_t*, zephr_context* c) { c->f0.fl = std::sin(c->f12.fl); });
        cosine = std::make_unique<testbench::PatchedEntryFake>(0x80032720, velquora::section_6::cosf);
        cosine->on_call([](uint8_t*, zephr_context* c) { c->f0.fl = std::cos(c->f12.fl); });
        wrap = std::make_unique<testbench::PatchedEntryFake>(0x8001518C, velquora::section_6::wrap_to_period);
        wrap->on_call([](uint8_t*, zephr_context* c) {
            c->f0.fl = std::fmod(c->f12.fl, 6.2831855f);
            // fmod keeps the sign of its input, so a negative phase needs one turn added: -0.25
            // becomes about 6.033.
            if (c->f0.fl < 0.0f) c->f0.fl += 6.2831855f;
        });
        write_model_object_descriptor();
        // The tests rely on this bank giving offset 0x110 for entry 1, 0x310 for entry 3 and 0x510
        // for entry 5, so an offset identifies its entry.
        write_type_bank(type, bank_record, ids, offsets, 0x0321);
        // Clears the eight words of the record first, which leaves the flags word at +0x10 zero.
        // Tests that want a flag set it before they run the set-up.
        for (uint32_t k = 0; k < 0x20; k += 4) mem.write_u32(spawn_at + k, 0);
        // The three bytes differ so that a mix-up shows: 3 is the usual collision entry, 9 goes to
        // the bank entry call and 5 is the alternative collision entry.
        mem.write_u8(spawn_at + 0x14, 3);
        mem.write_u8(spawn_at + 0x15, 9);
        mem.write_u8(spawn_at + 0x16, 5);
        // Four different bytes, 0x10 to 0x13, so that a swapped or repeated colour component would
        // be noticed.
        for (uint32_t k = 0; k < 4; ++k) mem.write_u8(gs::address + 0xF32 + k, static_cast<uint8_t>(0x10 + k));
        // The step is stored as a double, while the phase it advances, at +0x90 of the task, is a
        // float.
        mem.write_f64(g::light_sweep_step, sweep_step);
        mem.write_words(0x80541000, {0x0901, 3, 0, 0, 0});
        scenery = call_u32(velquora::section_6::create_root_task_address, {uint32_t{0x80541000}});
        // A fatal failure here makes gtest skip the test body, so no test runs against task
        // address 0. TearDown still runs.
        ASSERT_NE(scenery, 0u);
        mem.write_u16(scenery + 0x36, type);
        mem.write_u32(scenery + 0x38, spawn_at);
    }
    void TearDown() override {
        // The fakes are released in the reverse of their creation order and before the base
        // fixture is torn down. Left to the destructor, they would outlive the base's TearDown.
        wrap.reset();
        cosine.reset();
        sine.reset();
        mode.reset();
        render.reset();
        resource.reset();
        bank_entry.reset();
        place.reset();
        bank.reset();
        small_setup.reset();
        Section17Test::TearDown();
    }
    // Follows the task's first object to its small record and gives 0 while no object exists. The
    // address is looked up again on each call because the object only appears once a set-up has
    // run.
    uint32_t transform() const {
        const uint32_t first = mem.u32(scenery + task::first_object);
        return first == 0 ? 0 : mem.u32(first + object::small_record);
    }
    void run(uint32_t address) { call(address, {scenery, objects_array}); }
    // Writes just the word at +0x10, so the entry bytes from +0x14 on keep the values SetUp gave
    // them.
    void set_spawn_flags(uint32_t f) { mem.write_u32(spawn_at + 0x10, f); }
    uint32_t scenery = 0;
    std::unique_ptr<testbench::RecordingFake> small_setup;
    std::unique_ptr<testbench::PatchedEntryFake> bank, place, bank_entry, resource, render, mode, sine, cosine, wrap;
};

TEST_F(CollidableScenery, WhileTheBankIsNotLoadedNothingIsCreated) {
    // Two zeros cover both runs below, so neither of them gets past the bank check.
    bank->script_returns({0, 0}, 1);
    const testbench::MemorySnapshot before(rdram());
    run(setup);
    run(setup);
    // The empty list allows no change at all: a waiting set-up may not leave even a half-made
    // object or a new state handler behind.
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(bank->calls().size(), 2u) << "retried each frame";
    EXPECT_EQ(bank->calls()[0].a1, 0x80126EACu);
    EXPECT_EQ(mem.u32(scenery + 0x74), 0u);
}

TEST_F(CollidableScenery, TheSetUpGivesTheModelAndItsCollisionData) {
    run(setup);
    const uint32_t t = transform();
    ASSERT_NE(t, 0u);
    ASSERT_EQ(place->calls().size(), 1u);
    EXPECT_EQ(place->calls()[0].a1, 0u);
    ASSERT_EQ(bank_entry->calls().size(), 1u);
    EXPECT_EQ(bank_entry->calls()[0].a1, 0u);
    EXPECT_EQ(bank_entry->calls()[0].a2, 9u);
    // The three floats from +0x18 are all set to 1.
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.f32(t + 0x18 + 4 * k), 1.0f);
    EXPECT_EQ(mem.u32(scenery + 0x2C) & 0x800, 0x800u);
    ASSERT_EQ(resource->calls().size(), 1u);
    EXPECT_EQ(resource->calls()[0].a0, 0x0321u) << "the bank's first resource id";
    EXPECT_EQ(resource->calls()[0].a1, 0x310u) << "the word offset of entry +0x14 = 3";
    EXPECT_EQ(mem.u32(scenery + 0x74), 0x80780310u);
    // These three values and the 0x0456 below are the ones the placement fake wrote to the
    // transform.
    EXPECT_EQ(mem.f32(scenery + 0x78), 12.5f);
    EXPECT_EQ(mem.f32(scenery + 0x7C), -3.0f);
    EXPECT_EQ(mem.f32(scenery + 0x80), 40.0f);
    EXPECT_EQ(mem.u16(scenery + 0x86), 0x0456);
    EXPECT_EQ(mem.u16(scenery + 0x84), 0);
    EXPECT_EQ(mem.u16(scenery + 0x88), 0);
    // With no spawn flag set, +0x30 gets this fixed address and the render set-up routine is not
    // called. The next test sees the routine's own result there instead.
    EXPECT_EQ(mem.u32(t + 0x30), 0x8017AE98u);
    EXPECT_EQ(mem.u8(mem.u32(scenery + task::first_object) + 0x22), 1) << "drawn";
    EXPECT_EQ(render->calls().size(), 0u);
    EXPECT_EQ(mem.u32(scenery + task::state_handler), handler);
}

TEST_F(CollidableScenery, TheEnvironmentColourAndTheHiddenFlag) {
    // Both low flag bits are set together, so this case covers the colour and the hiding at once
    // and does not show which bit causes which.
    set_spawn_flags(0x0003);
    run(setup);
    const uint32_t t = transform();
    ASSERT_NE(t, 0u);
    EXPECT_EQ(mem.u32(t + 0x24), 19u);
    EXPECT_EQ(mem.u32(t + 0x30), 0x80710000u);
    ASSERT_EQ(render->calls().size(), 1u);
    EXPECT_EQ(render->calls()[0].a0, mem.u32(scenery + task::first_object));
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(mem.u8(t + 0x4C + k), 0x10 + k);
    EXPECT_EQ(mem.u8(mem.u32(scenery + task::first_object) + 0x22), 0) << "hidden";
    // The handler follows the colour every frame.
    mem.write_u8(gs::address + 0xF33, 0x77);
    run(handler);
    // Offset 0xF33 is the second of the four colour bytes, so the change appears at +0x4D, one
    // past the first.
    EXPECT_EQ(mem.u8(t + 0x4D), 0x77);
}

// One case for the choice of collision entry. The offset tells the entries apart: 0x310 is entry 3
// and 0x510 is entry 5.
struct EntryRow {
    int32_t mode_3a0;
    uint8_t phase_1031;
    uint8_t alt_entry;
    uint32_t offset;  // of the entry used
};
std::ostream& operator<<(std::ostream& os, const EntryRow& r) {
    // The bytes are widened to int because a stream would print uint8_t as a character.
    return os << r.mode_3a0 << "_" << int{r.phase_1031} << "_" << int{r.alt_entry};
}
class CollisionEntry : public CollidableScenery, public ::testing::WithParamInterface<EntryRow> {};

TEST_P(CollisionEntry, TheGameModeChoosesTheEntry) {
    const EntryRow& r = GetParam();
    run(setup);
    // The inputs change after the set-up, so the handler has to look at them again. With the
    // alternative entry at 0, a value remembered from the set-up would still be 5 and give 0x510.
    mem.write_u8(spawn_at + 0x16, r.alt_entry);
    mem.write_u8(gs::address + 0x1031, r.phase_1031);
    mode->script_returns({}, r.mode_3a0);
    run(handler);
    EXPECT_EQ(mem.u32(scenery + 0x74), 0x80780000u + r.offset);
}

// The alternative entry is used in one row only: mode 1, phase 3 and a non-zero byte. Mode 1 with
// phase 14, mode 1 with a zero byte, and modes 0 and 2 all end at entry 3, offset 0x310.
INSTANTIATE_TEST_SUITE_P(Modes, CollisionEntry,
                         ::testing::Values(EntryRow{0, 3, 5, 0x310}, EntryRow{1, 14, 5, 0x310}, EntryRow{1, 3, 5, 0x510},
                                           EntryRow{1, 3, 0, 0x310}, EntryRow{2, 3, 5, 0x310}));

TEST_F(CollidableScenery, TheLightSweepAtPhaseZero) {
    set_spawn_flags(0x0200);
    run(setup);
    // Starting one step below zero makes the handler's own addition land exactly on phase 0: -0.25
    // + 0.25. There the sine is 0 and the cosine is 1, which gives fixed bytes to compare.
    mem.write_f32(scenery + 0x90, static_cast<float>(-sweep_step));
    run(handler);
    EXPECT_EQ(mem.f32(scenery + 0x90), 0.0f);
    EXPECT_EQ(mem.u8(gs::address + 0xF26), 40);
    EXPECT_EQ(mem.u8(gs::address + 0xF27), 81);
    EXPECT_EQ(mem.u8(gs::address + 0xF28), 40);
    ASSERT_EQ(wrap->calls().size(), 2u) << "the phase wrapped for the sine and for the cosine";
    // The wrapped value is already 0, so the phase is advanced before the light is worked out from
    // it.
    EXPECT_EQ(wrap->calls()[0].f12, 0.0f);
    // Fifty more steps of 0.25 cover 12.5 radians, almost two full turns, so the limit of 100 is
    // tried all round the cycle.
    for (int i = 0; i < 50; ++i) {
        run(handler);
        for (uint32_t k = 0; k < 3; ++k) EXPECT_LE(mem.u8(gs::address + 0xF26 + k), 100) << i;
    }
    // The stored phase keeps growing to 12.5, past one turn. Wrapping is applied to the value
    // handed to the sine and cosine, not to the field.
    EXPECT_EQ(mem.f32(scenery + 0x90), static_cast<float>(50 * sweep_step));
}

TEST_F(CollidableScenery, WithoutTheSweepFlagTheLightIsLeftAlone) {
    run(setup);
    // Written after the set-up, so a change could only come from the handler.
    mem.write_u8(gs::address + 0xF26, 9);
    run(handler);
    EXPECT_EQ(mem.u8(gs::address + 0xF26), 9);
}

// ---- scene props -----------------------------------------------------------------

constexpr uint32_t static_prop = 0x801F3900, prop_idle = 0x801F39A0, flag_prop = 0x801F39AC,
                   flag_prop_handler = 0x801F3A18, noop_a = 0x801F3B30, noop_b = 0x801F3F60;

// The static prop uses two entries of one bank: entry 0 for the bank entry call and entry 1, at
// offset 0x110, for the collision data. A single run finishes the work and moves the task to the
// idle state.
TEST_F(CollidableScenery, TheStaticPropIsCollidableWithItsBanksSecondEntry) {
    run(static_prop);
    const uint32_t t = transform();
    ASSERT_NE(t, 0u);
    EXPECT_EQ(mem.u32(scenery + 0x2C) & 0x800, 0x800u);
    ASSERT_EQ(bank_entry->calls().size(), 1u);
    EXPECT_EQ(bank_entry->calls()[0].a2, 0u) << "entry 0 of the type's bank";
    ASSERT_EQ(place->calls().size(), 1u);
    ASSERT_EQ(resource->calls().size(), 1u);
    EXPECT_EQ(resource->calls()[0].a0, 0x0321u);
    EXPECT_EQ(resource->calls()[0].a1, 0x110u) << "entry word 1";
    EXPECT_EQ(mem.u32(scenery + 0x74), 0x80780110u);
    EXPECT_EQ(mem.u32(scenery + task::state_handler), prop_idle);
    EXPECT_TRUE(bank->calls().empty()) << "made in one frame, without waiting for the bank";
}

TEST_F(CollidableScenery, TheFlagSwitchedPropFollowsFlags5And3UnlessFlag6) {
    // These fakes are local because this prop alone needs them. They are released at the end of
    // the test body, before TearDown removes the fixture's own.
    testbench::PatchedEntryFake plain_entry(0x8012C89C, velquora::section_11::set_indexed_object_bank_entry);
    testbench::PatchedEntryFake model_40(0x8012D844, velquora::section_11::set_task_model_address_40);
    testbench::PatchedEntryFake flags(0x80133A24, velquora::section_11::game_flag_test);
    uint32_t set = 0;
    // Flag n is bit n of the captured word, so each row can switch flags by assigning a new value:
    // with 1 << 5 set, flag 5 reads 1 and flags 3 and 6 read 0.
    flags.on_call([&set](uint8_t*, zephr_context* c) { c->r2 = (set >> static_cast<uint32_t>(c->r4)) & 1; });
    run(flag_prop);
    ASSERT_NE(transform(), 0u);
    ASSERT_EQ(plain_entry.calls().size(), 1u);
    EXPECT_EQ(plain_entry.calls()[0].a2, 134u);
    EXPECT_EQ(plain_entry.calls()[0].a3, 0u);
    EXPECT_EQ(mem.u32(scenery + 0x2C) & 0x800, 0u) << "never collidable";
    EXPECT_EQ(mem.u32(scenery + 0x74), 0u);
    EXPECT_EQ(mem.u32(scenery + task::state_handler), flag_prop_handler);
    // Entry 1 needs flags 5 and 3 to be equal, both clear or both set, and flag 6 to be clear. One
    // of the pair alone gives 0, and flag 6 gives 0 even when the pair agrees.
    const struct {
        uint32_t flags_set;
        uint32_t entry;
    } rows[] = {{0, 1}, {1u << 5 | 1u << 3, 1}, {1u << 5, 0}, {1u << 3, 0}, {1u << 6, 0}, {1u << 6 | 1u << 5 | 1u << 3, 0}};
    for (const auto& r : rows) {
        set = r.flags_set;
        // Clearing both recorders for each row lets the checks below count and index the calls of
        // this run alone.
        flags.clear_calls();
        model_40.clear_calls();
        run(flag_prop_handler);
        ASSERT_EQ(model_40.calls().size(), 1u);
        EXPECT_EQ(model_40.calls()[0].a0, scenery);
        EXPECT_EQ(model_40.calls()[0].a1, 120u);
        EXPECT_EQ(model_40.calls()[0].a2, r.entry) << std::hex << r.flags_set;
        // All three flags are read in the order 5, 3, 6 in each row, even where the first two
        // already settle the answer.
        ASSERT_EQ(flags.calls().size(), 3u);
        EXPECT_EQ(flags.calls()[0].a0, 5u);
        EXPECT_EQ(flags.calls()[1].a0, 3u);
        EXPECT_EQ(flags.calls()[2].a0, 6u);
    }
}

TEST_F(CollidableScenery, TheIdleAndEmptyEntriesDoNothing) {
    // The snapshot is taken anew for each address, so a write is reported against the entry that
    // made it.
    for (uint32_t address : {prop_idle, noop_a, noop_b}) {
        const testbench::MemorySnapshot before(rdram());
        run(address);
        EXPECT_EQ(unexpected_changes(before, {}), "") << std::hex << address;
    }
}

}  // namespace
