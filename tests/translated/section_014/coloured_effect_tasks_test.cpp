// The coloured effect tasks: the kind lookup, the full spawner with a
// sentinel in each of its 28 argument words, the three wrappers' repacking,
// a refused task, and the lifecycle of effects on the landed task walk.
#include <array>

#include "effect_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_014.h"
#include "zephr/sections.h"

namespace effect_test {
namespace {

// Guest entry addresses, passed as the call target in every test here. spawn_full doubles as the
// address EffectWrappers patches, so it has to be the very entry the three wrappers jump to.
constexpr uint32_t find_kind = 0x801CE170, spawn_full = 0x801CE1C8, spawn_uniform = 0x801CE330,
                   spawn_constant = 0x801CE3F8, spawn_fade = 0x801CE4D4, destroy_objects = 0x801CE5B0,
                   restart_first = 0x801CE73C;

class EffectSpawn : public EffectTest {};

TEST_F(EffectSpawn, TheLookupStopsAtTheFirstTerminator) {
    fx->kinds({{3, 2, hd::effect_setup_single}, {9, 4, hd::effect_setup_fan}});
    // Table entries are 8 bytes with the kind id at byte 5. The two entries fill slots 0 and 1 and
    // the terminator sits in slot 2, so this plants kind 7 in slot 3, where only a lookup that
    // runs on too far would find it.
    mem.write_u8(hd::kind_table + 8 * 3 + 5, 7);  // an entry past the terminator
    // The argument 0xFF03 must be cut to its low byte, 3, which is the first entry.
    EXPECT_EQ(call_u32(find_kind, {0xFF03u}), hd::kind_table) << "the kind id is a byte";
    EXPECT_EQ(call_u32(find_kind, {9u}), hd::kind_table + 8);
    EXPECT_EQ(call_u32(find_kind, {7u}), 0u);
    // Taken after the lookups and just before the spawn, so the comparison covers that one call.
    // The empty list excuses no region at all.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(spawn_full, {parent, 7u}), 0u) << "an unknown kind creates nothing";
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
}

// Argument word i of the full spawner carries its own sentinel.
std::array<uint32_t, 28> sentinels(uint32_t parent) {
    // Words that end up in narrower fields carry junk in their upper bits, so a store of the wrong
    // width or from the wrong half shows up in the comparison.
    std::array<uint32_t, 28> w{};
    w[0] = parent;
    w[1] = 0x1221;  // kind 0x21
    w[2] = bits(1.5f), w[3] = bits(-2.25f), w[4] = bits(3.75f);
    // Gives 0x3345 for word 5 up to 0x3354 for word 20, so the low bytes run from 0x45 to 0x54
    // without a repeat and a swapped pair cannot go unnoticed.
    for (uint32_t i = 5; i <= 20; ++i) w[i] = 0x3300 + 0x40 + i;
    w[21] = 0xAB05;       // count 5
    w[22] = 0x77770123;   // lifetime 0x123
    w[23] = bits(0.5f), w[24] = bits(0.75f), w[25] = bits(1.25f);
    w[26] = 0xCAFEF00D;
    w[27] = 0x5509;       // flags 9
    return w;
}
std::vector<testbench::GuestArg> as_args(const std::array<uint32_t, 28>& w) {
    return std::vector<testbench::GuestArg>(w.begin(), w.end());
}

TEST_F(EffectSpawn, EachArgumentWordLandsInItsField) {
    // The wanted kind comes second, so the lookup must step past another entry. Its 17 and its
    // handler address are expected again in the task at +0x97 and +0x8C.
    fx->kinds({{3, 2, hd::effect_setup_single}, {0x21, 17, 0x801CEC10}});
    mem.write_u16(parent + 0x4E, 5);
    testbench::MemorySnapshot before(rdram());
    const uint32_t task = call_u32(spawn_full, as_args(sentinels(parent)));
    ASSERT_NE(task, 0u);
    // The allowed writes are the heap, the task system state, one descriptor word and the outgoing
    // stack arguments. Words 0 to 3 travel in registers, so the other 24 take 24 * 4 = 0x60 bytes,
    // starting at sp + 0x10.
    EXPECT_EQ(before.describe_unexpected({{hd::heap, hd::heap_size},
                                          {velquora::kernel::task_globals::task_system_state, 0x300},
                                          {hd::task_descriptor + 0xC, 4}, {sp() + 0x10, 0x60}},
                                         sp()),
              "");
    EXPECT_EQ(mem.u16(parent + 0x4E), 6u);
    EXPECT_EQ(mem.u32(hd::task_descriptor + 0xC), 0x801CEC10u) << "handler B of the descriptor";
    // The task can only hold this handler if the descriptor word was written before the task was
    // created from it.
    EXPECT_EQ(handler_of(task), 0x801CEC10u) << "created from the rewritten descriptor";
    EXPECT_EQ(mem.u32(task + 0x0C), parent);

    // The work area +0x2C..+0x97, byte for byte.
    std::vector<uint8_t> expected(0x6C, 0);
    // Offsets are relative to the task, hence the 0x2C subtracted. Guest memory is big-endian, so
    // 0xCAFEF00D is laid down as CA FE F0 0D.
    auto put32 = [&](uint32_t offset, uint32_t v) {
        for (uint32_t k = 0; k < 4; ++k) expected[offset - 0x2C + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
    };
    // The order differs from the arguments: words 23 to 25 land at +0x60, ahead of words 2 to 4 at
    // +0x6C.
    put32(0x60, bits(0.5f)), put32(0x64, bits(0.75f)), put32(0x68, bits(1.25f));
    put32(0x6C, bits(1.5f)), put32(0x70, bits(-2.25f)), put32(0x74, bits(3.75f));
    for (uint32_t i = 0; i < 16; ++i) expected[0x78 - 0x2C + i] = static_cast<uint8_t>(0x45 + i);
    put32(0x88, 0xCAFEF00D);
    put32(0x8C, 0x801CEC10);
    expected[0x90 - 0x2C] = 0x01, expected[0x91 - 0x2C] = 0x23;  // lifetime; age 0
    expected[0x94 - 0x2C] = 5, expected[0x95 - 0x2C] = 0x21, expected[0x96 - 0x2C] = 9, expected[0x97 - 0x2C] = 17;
    // The length 0x6C reaches exactly to +0x97. Bytes not set above must be zero, which also
    // checks that +0x2C to +0x5F and the age at +0x92 start cleared.
    EXPECT_EQ(mem.bytes(task + 0x2C, 0x6C), expected);
}

TEST_F(EffectSpawn, ARefusedTaskLeavesTheParentAsItWas) {
    fx->kinds({{0x21, 2, hd::effect_setup_single}});
    mem.write_u16(parent + 0x4E, 5);
    // Replaces task creation with a fake returning 0, the refusal. The fake also records the
    // arguments, so the parent and descriptor can be checked.
    testbench::PatchedEntryFake refuse(velquora::section_6::create_task_address, velquora::section_6::create_task);
    refuse.script_returns({0});
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(spawn_full, as_args(sentinels(parent))), 0u);
    ASSERT_EQ(refuse.calls().size(), 1u);
    EXPECT_EQ(refuse.calls()[0].a0, parent);
    EXPECT_EQ(refuse.calls()[0].a1, hd::task_descriptor);
    // The descriptor word is still rewritten, since that happens before the refusal is known. The
    // heap is no longer on the allowed list.
    EXPECT_EQ(before.describe_unexpected({{hd::task_descriptor + 0xC, 4}, {sp() + 0x10, 0x60}}, sp()), "");
    EXPECT_EQ(mem.u16(parent + 0x4E), 5u);
}

// The wrappers reach the full spawner with its 28 words.
class EffectWrappers : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        full = std::make_unique<testbench::PatchedEntryFake>(spawn_full, velquora::section_14::spawn_colored_effect);
        // A recognisable task address, which lets a test see that a wrapper hands the spawner's
        // result back unchanged.
        full->script_returns({static_cast<int32_t>(0x80123450u)});
    }
    // Rebuilds the argument list from four registers and 24 stack words. at(0) throws if the
    // wrapper never reached the spawner, so the test fails there instead of reading a missing
    // call.
    std::array<uint32_t, 28> words() const {
        const auto& c = full->calls().at(0);
        std::array<uint32_t, 28> w{c.a0, c.a1, c.a2, c.a3};
        for (int i = 0; i < 24; ++i) w[4 + i] = c.stack[i];
        return w;
    }
    // Held by pointer so it can be built after the base SetUp has run. As a member of the derived
    // class it is destroyed before the base fixture.
    std::unique_ptr<testbench::PatchedEntryFake> full;
};

// Each value names its own position, so 0x50D in the output means wrapper argument 13.
std::vector<testbench::GuestArg> numbered(uint32_t n) {
    std::vector<testbench::GuestArg> args;
    for (uint32_t i = 0; i < n; ++i) args.push_back(0x500 + i);
    return args;
}

TEST_F(EffectWrappers, UniformScaleZeroesColourTwoAndRepeatsTheScale) {
    EXPECT_EQ(call_u32(spawn_uniform, numbered(17)), 0x80123450u);
    const auto w = words();
    for (uint32_t i = 0; i <= 12; ++i) EXPECT_EQ(w[i], 0x500 + i) << "word " << i;
    for (uint32_t i = 13; i <= 20; ++i) EXPECT_EQ(w[i], 0u) << "colour 2, word " << i;
    // Eight colour words were inserted, so later arguments move up by eight: argument 13 becomes
    // word 21. Argument 15 fills all three scale words, and word 26 is a zero the wrapper
    // supplies.
    EXPECT_EQ(w[21], 0x50Du);
    EXPECT_EQ(w[22], 0x50Eu);
    EXPECT_EQ(w[23], 0x50Fu);
    EXPECT_EQ(w[24], 0x50Fu);
    EXPECT_EQ(w[25], 0x50Fu);
    EXPECT_EQ(w[26], 0u);
    EXPECT_EQ(w[27], 0x510u);
}

TEST_F(EffectWrappers, ConstantColoursAreTheirOwnStartAndEnd) {
    call(spawn_constant, numbered(17));
    const auto w = words();
    // Eight colour arguments become sixteen words: 0x505 to 0x508 fill words 5 to 8 and again 9 to
    // 12, and 0x509 to 0x50C do the same from 13 and 17.
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(w[5 + k], 0x505 + k);
        EXPECT_EQ(w[9 + k], 0x505 + k);
        EXPECT_EQ(w[13 + k], 0x509 + k);
        EXPECT_EQ(w[17 + k], 0x509 + k);
    }
    EXPECT_EQ(w[21], 0x50Du);
    EXPECT_EQ(w[25], 0x50Fu);
    EXPECT_EQ(w[26], 0u);
    EXPECT_EQ(w[27], 0x510u);
}

TEST_F(EffectWrappers, AlphaFadeSharesTheColoursAndDiffersInAlpha) {
    call(spawn_fade, numbered(19));
    const auto w = words();
    // Each colour takes five arguments: three shared components, then a start and an end alpha.
    // The first uses 0x508 and 0x509 as alphas, the second 0x50D and 0x50E. Ten colour arguments
    // put the count at argument 15, 0x50F.
    const std::array<uint32_t, 16> colours = {0x505, 0x506, 0x507, 0x508, 0x505, 0x506, 0x507, 0x509,
                                              0x50A, 0x50B, 0x50C, 0x50D, 0x50A, 0x50B, 0x50C, 0x50E};
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(w[5 + i], colours[i]) << "colour word " << i;
    EXPECT_EQ(w[21], 0x50Fu);
    EXPECT_EQ(w[22], 0x510u);
    EXPECT_EQ(w[23], 0x511u);
    EXPECT_EQ(w[24], 0x511u);
    EXPECT_EQ(w[25], 0x511u);
    EXPECT_EQ(w[26], 0u);
    EXPECT_EQ(w[27], 0x512u);
}

TEST_F(EffectSpawn, UniformScaleOfTwoAndAHalfOnTheRealSpawner) {
    fx->kinds({{4, 2, hd::effect_setup_single}});
    std::vector<testbench::GuestArg> args{parent, 4u, bits(1.0f), bits(2.0f), bits(3.0f)};
    for (uint32_t i = 0; i < 8; ++i) args.push_back(0x10 + i);
    // Count, lifetime, scale and flags complete the 17 arguments: 5 + 8 + 4.
    for (uint32_t v : {3u, 20u, bits(2.5f), 1u}) args.push_back(v);
    const uint32_t task = call_u32(spawn_uniform, args);
    ASSERT_NE(task, 0u);
    for (uint32_t o : {0x60u, 0x64u, 0x68u}) EXPECT_EQ(mem.f32(task + o), 2.5f);
    EXPECT_EQ(mem.bytes(task + 0x80, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(mem.bytes(task + 0x78, 8), (std::vector<uint8_t>{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
}

// The lifecycle on the walk: set-up in the first frame, then L + 2 updates, then self-destruction.
struct LifeRow {
    uint16_t lifetime;
    uint8_t group;
    // Age starts at 0 and steps once per update, and the effect finishes when it reaches lifetime
    // + 2. Even a lifetime of 0 therefore gets two updates.
    uint32_t updates;
};
class EffectLife : public EffectTest, public ::testing::WithParamInterface<LifeRow> {};

TEST_P(EffectLife, TheUpdateRunsLifetimePlusTwoTimes) {
    const auto row = GetParam();
    fx->kinds({{1, row.group, hd::effect_setup_single}});
    mem.write_u16(parent + 0x4E, 5);
    const uint32_t task = spawn(1, 1, row.lifetime);
    EXPECT_EQ(mem.u16(parent + 0x4E), 6u);
    // This frame runs only the set-up, which creates the object and installs the update handler;
    // it does not count towards the age.
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_update_standard);
    ASSERT_EQ(objects_of(task).size(), 1u);
    // Starts at 1 because the last update is run separately below: for lifetime 10, eleven frames
    // here and the twelfth after the loop.
    for (uint32_t f = 1; f < row.updates; ++f) {
        fx->frame();
        EXPECT_EQ(handler_of(task), hd::effect_update_standard) << "update " << f;
    }
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    // Read before the next frame, while the task still exists. The finishing update only switches
    // the handler; the task goes, and the parent counts it, one frame later.
    EXPECT_EQ(mem.u16(task + 0x92), row.updates) << "one age step per update";
    EXPECT_TRUE(objects_of(task).empty()) << "the objects go with the finishing update";
    EXPECT_EQ(mem.u16(parent + 0x4C), 0u);
    fx->frame();
    EXPECT_FALSE(task_alive(task));
    EXPECT_EQ(mem.u16(parent + 0x4C), 1u) << "counted as finished by its parent";
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, EffectLife,
                         ::testing::Values(LifeRow{0, 2, 2}, LifeRow{10, 2, 12}, LifeRow{3, 0, 5}));

TEST_F(EffectSpawn, TheStopBitEndsEveryLiveEffectAtItsNextUpdate) {
    fx->kinds({{1, 2, hd::effect_setup_single}});
    // After set-up and two updates both are far from their natural end at 102 and 9 updates, so
    // only the stop bit can finish them.
    const uint32_t young = spawn(1, 1, 100), old = spawn(1, 2, 7);
    fx->frame();
    fx->frame();
    fx->frame();
    // The top bit of the parent's finished counter is the stop request. The count shares the
    // halfword, so two endings turn 0x8000 into 0x8002.
    mem.write_u16(parent + 0x4C, 0x8000);
    fx->frame();
    EXPECT_EQ(handler_of(young), hd::effect_self_destroy);
    EXPECT_EQ(handler_of(old), hd::effect_self_destroy);
    fx->frame();
    EXPECT_FALSE(task_alive(young));
    EXPECT_FALSE(task_alive(old));
    EXPECT_EQ(mem.u16(parent + 0x4C), 0x8002u) << "two finished, the stop bit kept";
}

TEST_F(EffectSpawn, DestroyingTheObjectsReadsTheCountAfterEachOne) {
    fx->kinds({{1, 2, hd::effect_setup_fan}});
    const uint32_t task = spawn(1, 4, 10);
    fx->frame();
    ASSERT_EQ(objects_of(task).size(), 4u);
    testbench::PatchedEntryFake destroy(velquora::section_6::destroy_object_address, velquora::section_6::destroy_object);
    // Lowers the task's object count from 4 to 1 during the first destruction. A loop that had
    // read the count once beforehand would make four calls.
    destroy.on_call([&](uint8_t* rdram, zephr_context*) { zephr::store_u8(rdram, task + 0x94, 1); });
    collect(task);
    call(destroy_objects, {task, hd::object_array});
    EXPECT_EQ(destroy.calls().size(), 1u) << "the count fell to 1 after the first";
    EXPECT_EQ(destroy.calls()[0].a0, mem.u32(hd::object_array));
}

TEST_F(EffectSpawn, TheRestartInstallsTheKindsFirstHandlerAgain) {
    fx->kinds({{1, 2, hd::effect_setup_single}});
    const uint32_t task = spawn(1, 1, 10);
    // Moves the task on to its update handler; without this frame the set-up handler would still
    // be in place and the check would pass even if the restart did nothing.
    fx->frame();
    call(restart_first, {task, hd::object_array});
    EXPECT_EQ(handler_of(task), hd::effect_setup_single);
}

TEST_F(EffectSpawn, TheSingleSetUpIsSection14sOnlyWhileSection14IsLoaded) {
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(hd::effect_setup_single)), velquora::section_14::effect_setup_single);
    // Sections can share guest addresses, so the function found at one depends on which section is
    // loaded at that moment. Loading 14 again must bring its own mapping back.
    load_section(60);
    zephr_func_t* other = zephr::find_mapped_function(static_cast<int32_t>(hd::effect_setup_single));
    ASSERT_NE(other, nullptr) << "section 60 has a function of its own there";
    EXPECT_NE(other, velquora::section_14::effect_setup_single);
    load_section(14);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(hd::effect_setup_single)), velquora::section_14::effect_setup_single);
}

}  // namespace
}  // namespace effect_test
