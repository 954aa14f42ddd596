// The roaming enemy: its set-up by variant, and its states over frames of
// the task walk (wander, the alert roll, the charge zones, the ambush
// counter, the trigger into the camera cut-in, the withdrawal).
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <ostream>
#include <vector>

#include "encounter_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

namespace {

using encounter_fixture::EncounterTest;
using encounter_fixture::spawn_record;
using encounter_fixture::model_record;
using encounter_fixture::objects;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace gs = velquora::section11::game_state;
namespace task_fields = velquora::kernel::game_task;

// Guest addresses of the set-up routine and the state handlers. A state address serves two ways
// here: it is compared with the handler word held in the task, and it can be written there or
// called directly to enter that state.
constexpr uint32_t init_roam = 0x801F4D30;
constexpr uint32_t dormant = 0x801F6008;
constexpr uint32_t roam = 0x801F60D8;
constexpr uint32_t alert_roam = 0x801F62DC;
constexpr uint32_t pursue = 0x801F63E0;
constexpr uint32_t territory = 0x801F6534;
constexpr uint32_t alert_territory = 0x801F671C;
constexpr uint32_t charge_circle = 0x801F6820;
constexpr uint32_t charge_square = 0x801F6A3C;
constexpr uint32_t ambush_wait = 0x801F6C58;
constexpr uint32_t alert_ambush = 0x801F6E4C;
constexpr uint32_t ambush_chase = 0x801F6F50;
constexpr uint32_t focus = 0x801F70E0;
constexpr uint32_t withdrawn = 0x801F74FC;

// Each triple is three 32-bit words. The set-up fills the roam and chase ones on each run; the
// first word reaches the blend call as its third argument and the last is a float. The alert
// triple is rewritten just for some actors, so its old contents matter.
constexpr uint32_t roam_triple = 0x8021AFE8;
constexpr uint32_t chase_triple = 0x8021AFF8;
constexpr uint32_t alert_triple = 0x8021B018;

// Fixture for one enemy task at the origin. A test calls init() to run the set-up, start_state()
// to install the state it chose, then walk() once per frame. The random, sound and blend calls go
// to recorded fakes, so a test reads what a state did from their call lists as well as from guest
// memory.
class RoamingEnemy : public EncounterTest {
protected:
    void SetUp() override {
        EncounterTest::SetUp();
        // The model's variant word is written: stood in for over its entry.
        variant_word = std::make_unique<testbench::PatchedEntryFake>(0x801DBE94, velquora::section_14::get_model_variant_word);
        // The answer carries the requested index in its low byte, so a checked value tells which
        // word was asked for: index 2 gives 0x01680102 and index 1 gives 0x01680101.
        variant_word->on_call([](uint8_t*, zephr_context* call_ctx) {
            call_ctx->r2 = 0x01680100 + (call_ctx->r5 & 0xFF);
        });
        // Unscripted, this fake lets a state carry on in the same frame. A nonzero answer means
        // the blend is still running and holds the state back, which tests use to freeze the
        // enemy.
        blend = std::make_unique<testbench::PatchedEntryFake>(0x8012CE9C, velquora::section_11::test_task_contact_once);
        bit_435 = std::make_unique<testbench::PatchedEntryFake>(0x80150584, velquora::section_11::get_state_bit_435);
        action_sound = std::make_unique<testbench::PatchedEntryFake>(0x8013B5B4, velquora::section_11::play_actor_action_sound);
        rng = std::make_unique<testbench::PatchedEntryFake>(0x8012C6B4, s11::rng_next);
        // Turn steps roll 1; the alert roll answers `roll`.
        rng->on_call([this](uint8_t*, zephr_context* call_ctx) {
            // An argument of 3 marks the alert roll. The lambda captures this and reads roll at
            // call time, so a test can change the outcome between two frames.
            call_ctx->r2 = static_cast<uint32_t>(call_ctx->r4) == 3 ? static_cast<uint64_t>(roll) : 1;
        });
        sound = std::make_unique<testbench::PatchedEntryFake>(0x801F3B6C, s17::play_model_sound_if_visible);
        // The first words are all different, so a triple found later in the work area or in a
        // blend call names the source it was copied from. The last words are the floats 1.0 to 5.0
        // for the same reason.
        mem.write_words(0x80216E88, {0x0AAA0001, 0x00000010, 0x3F800000});
        mem.write_words(0x80216EF4, {0x0AAA0002, 0x00000020, 0x40000000});
        mem.write_words(0x80216F00, {0x0AAA0003, 0x00000030, 0x40400000});
        mem.write_words(0x80216EB8, {0x0AAA0004, 0x00000040, 0x40800000});
        mem.write_words(0x80216E7C, {0x0AAA0005, 0x00000050, 0x40A00000});
        // These are 0.5, 0.25 and 0.125. The set-up puts them in place of a triple's last word:
        // 0.5 in the roam triple for variant 2, 0.25 in the chase triple for variant 3, 0.125 in
        // the roam triple for variant 9.
        mem.write_u32(0x80218C94, 0x3F000000);
        mem.write_u32(0x80218C98, 0x3E800000);
        mem.write_u32(0x80218C9C, 0x3E000000);
        mem.write_words(alert_triple, {0x0BBB0001, 0, 0});
        spawn_at(0, 0, 0);
        set_player(0.0f, 0.0f, 300.0f, 4096);  // far, in front of the enemy, facing it
    }
    // The fakes go in the reverse of the order they were made, and before the base class tears
    // down, so none outlives the memory and task the base set up.
    void TearDown() override {
        sound.reset();
        rng.reset();
        action_sound.reset();
        bit_435.reset();
        blend.reset();
        variant_word.reset();
        EncounterTest::TearDown();
    }
    // The variant byte must be in the spawn record before the set-up runs, since the set-up reads
    // it from there. The chosen first state is left in task + 0xB0 and does not run until
    // start_state() copies it to the handler word.
    void init(uint8_t variant) {
        mem.write_u8(spawn_record + 0x19, variant);
        call(init_roam, {task, objects});
    }
    // Runs the state the set-up chose, frame by frame on the walk.
    void start_state() { mem.write_u32(task + task_fields::state_handler, mem.u32(task + 0xB0)); }
    void walk() { call(velquora::section_6::run_task_tree_address); }
    uint32_t state() const { return handler_of(task); }
    // Counts alert rolls alone; turn steps use the same generator with another argument and must
    // not be mixed in.
    int rolls() const {
        int n = 0;
        for (const auto& c : rng->calls()) n += c.a0 == 3 ? 1 : 0;
        return n;
    }
    // An alert needs a roll below 2, so the default of 2 keeps the enemy in its current state
    // however many frames are walked.
    int32_t roll = 2;
    std::unique_ptr<testbench::PatchedEntryFake> variant_word;
    std::unique_ptr<testbench::PatchedEntryFake> action_sound;
    std::unique_ptr<testbench::PatchedEntryFake> bit_435;
    std::unique_ptr<testbench::PatchedEntryFake> blend;
    std::unique_ptr<testbench::PatchedEntryFake> rng, sound;
};

// What the set-up should leave for one variant: the state in task + 0xB0, the turn step in task +
// 0x90 and the starting counter in task + 0x3C.
struct VariantRow {
    uint8_t variant;
    uint32_t first_state;
    int16_t step;
    uint16_t counter;
};
// The int conversion matters: a uint8_t streamed as it is would print as a character, not as a
// number, in a failure message.
std::ostream& operator<<(std::ostream& os, const VariantRow& r) { return os << int{r.variant}; }
class RoamVariants : public RoamingEnemy, public ::testing::WithParamInterface<VariantRow> {};

TEST_P(RoamVariants, TheVariantChoosesTheFirstStateAndTheTurnStep) {
    const VariantRow& r = GetParam();
    // Starts nonzero so that the clearing done for variants 5, 6 and 7 can be seen at the end of
    // the test.
    mem.write_u8(task + 0x93, 1);
    spawn_at(125, 0, 0);
    init(r.variant);
    EXPECT_EQ(mem.u32(task + 0xB0), r.first_state);
    EXPECT_EQ(mem.s16(task + 0x90), r.step);
    EXPECT_EQ(mem.u16(task + 0x3C), r.counter);
    EXPECT_EQ(mem.u32(roam_triple), 0x01680102u) << "the model's variant word 2";
    EXPECT_EQ(mem.u32(chase_triple), 0x01680101u) << "and word 1";
    EXPECT_EQ(mem.u32(roam_triple + 8), r.variant == 2 ? 0x3F000000u : r.variant == 9 ? 0x3E000000u : 0x3F800000u);
    EXPECT_EQ(mem.u32(chase_triple + 8), r.variant == 3 ? 0x3E800000u : 0x40000000u);
    const bool targets_spawn = r.variant >= 8 && r.variant <= 11;
    // Variants 8 to 11 keep a tenth of the spawn position as their target, with the fraction
    // dropped: 125 becomes 12. The others leave the field at 0.
    EXPECT_EQ(mem.s16(task + 0x94), targets_spawn ? 12 : 0);
    // Variant 7 starts dormant, and its set-up already steps the model once. Tests that count
    // steps for this variant have to include that one.
    EXPECT_EQ(animation->vec5c_by_mask.calls().size(), r.variant == 7 ? 1u : 0u);
    EXPECT_EQ(animation->step.calls().size(), r.variant == 7 ? 1u : 0u);
    if (r.variant == 5 || r.variant == 6 || r.variant == 7) {
        EXPECT_EQ(mem.u8(task + 0x93), 0);
    }
}

// Rows 12 and 255 lie past the last special variant and show that such values get the plain
// roaming set-up, the same as variant 0.
INSTANTIATE_TEST_SUITE_P(
    Variants, RoamVariants,
    ::testing::Values(VariantRow{0, roam, 100, 0}, VariantRow{1, roam, 100, 0}, VariantRow{2, roam, 300, 0},
                      VariantRow{3, pursue, 300, 0}, VariantRow{4, roam, 100, 0}, VariantRow{5, ambush_wait, 100, 40},
                      VariantRow{6, ambush_wait, 100, 5}, VariantRow{7, dormant, 100, 0},
                      VariantRow{8, territory, 200, 0}, VariantRow{9, territory, 300, 0},
                      VariantRow{10, charge_circle, 100, 0}, VariantRow{11, charge_square, 100, 0},
                      VariantRow{12, roam, 100, 0}, VariantRow{255, roam, 100, 0}),
    [](const auto& row) { return "v" + std::to_string(row.param.variant); });

TEST_F(RoamingEnemy, TheSetUpFillsTheWorkAreaAndTheDefaults) {
    spawn_at(125, 0, -40);
    // One bit is set beforehand to show that the set-up adds its flags to the word and does not
    // replace it: 0x1 becomes 0xB01.
    mem.write_u32(task + 0x2C, 0x1);
    init(0);
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
    EXPECT_EQ(mem.u32(task + 0x2C), 0xB01u);
    const uint8_t bytes[5] = {5, 18, 5, 0, 0};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(mem.u8(task + 0x4C + i), bytes[i]);
    EXPECT_EQ(mem.u32(task + 0x54), 224u);
    EXPECT_EQ(mem.u8(task + 0xAE), 20) << "trigger radius 0 becomes 20";
    EXPECT_EQ(mem.s16(task + 0x9A), 40) << "roam range 0 becomes 40";
    EXPECT_EQ(mem.u8(task + 0x9C), 40);
    EXPECT_EQ(mem.u32(alert_triple), 0x0BBB0001u) << "actor 0 keeps the alert triple";
    // From here the range and radius are nonzero, so the set-up has to keep 7 and 33 and not put
    // in its defaults.
    mem.write_u8(spawn_record + 0x1A, 7);
    mem.write_u8(task + 0xAE, 33);
    // Actors 86 and 90 sit just outside the range 87 to 89 that swaps the alert triple. The triple
    // is restored on each pass, or a swap made for 87 would still be there when 90 is checked.
    for (uint16_t actor : {86, 87, 88, 89, 90}) {
        mem.write_words(alert_triple, {0x0BBB0001, 0, 0});
        mem.write_u16(spawn_record + 0x02, actor);
        init(0);
        EXPECT_EQ(mem.u32(alert_triple), actor >= 87 && actor <= 89 ? 0x0AAA0003u : 0x0BBB0001u) << actor;
    }
    EXPECT_EQ(mem.s16(task + 0x9A), 7);
    EXPECT_EQ(mem.u8(task + 0xAE), 33);
    init(8);
    EXPECT_EQ(mem.s16(task + 0x94), 12);
    EXPECT_EQ(mem.s16(task + 0x96), -4);
}

TEST_F(RoamingEnemy, TheAlertRollComesOnTheFirstSeenFrameThenEvery60) {
    init(0);
    start_state();
    // The roll comes when the counter, read before it is raised, is a multiple of 60. Counter
    // values 0, 60 and 120 fall on frames 1, 61 and 121, and the counter ends at 121.
    for (int frame = 1; frame <= 121; ++frame) walk();
    EXPECT_EQ(rolls(), 3) << "frames 1, 61 and 121";
    EXPECT_EQ(mem.u16(task + 0x3C), 121);
    EXPECT_EQ(state(), roam);
    roll = 1;
    for (int frame = 122; frame <= 181; ++frame) walk();
    EXPECT_EQ(state(), alert_roam) << "a roll below 2 alerts on frame 181";
    EXPECT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
    walk();
    EXPECT_EQ(state(), roam) << "the alert blend (stand-in: done at once) goes back";
}

TEST_F(RoamingEnemy, AnUnseenPlayerIsNotChasedTheEnemyWanders) {
    set_player(0.0f, 0.0f, -300.0f, 0);  // behind it
    init(0);
    start_state();
    for (int frame = 1; frame <= 100; ++frame) walk();
    EXPECT_EQ(rolls(), 0);
    // One count per frame spent wandering. The alert roll belongs to the branch for a seen player,
    // so it is not reached here.
    EXPECT_EQ(mem.s16(task + 0x98), 100) << "the wander counter";
    EXPECT_EQ(mem.u8(task + 0x93), 0);
}

TEST_F(RoamingEnemy, ContactStoresTheAdvantageRaisesTheRequestAndFocuses) {
    init(0);
    start_state();
    set_player(0.0f, 0.0f, 10.0f, 4096);  // within 20, facing each other
    walk();
    EXPECT_EQ(state(), focus);
    EXPECT_EQ(mem.u8(task + 0xAF), 0);
    EXPECT_EQ(mem.u16(gs::address + 0x190), 1);
    EXPECT_EQ(mem.u16(gs::address + 0x18E), 1);
    EXPECT_EQ(mem.u8(0x80216F24), 1);
    // The trigger is tested before the blend, and a state that triggers ends its frame there.
    EXPECT_EQ(blend->calls().size(), 0u) << "nothing after the trigger";
}

TEST_F(RoamingEnemy, NoTriggerWhileAnActionRequestRuns) {
    init(3);
    start_state();
    // A request already pending blocks the trigger even at contact distance, so the state goes on
    // to its ordinary work and reaches its blend.
    mem.write_u16(gs::address + 0x190, 2);
    set_player(0.0f, 0.0f, 10.0f, 4096);
    walk();
    EXPECT_EQ(state(), pursue);
    EXPECT_EQ(blend->calls().size(), 1u);
}

TEST_F(RoamingEnemy, OutOfTheCurrentEntrysMaskTheEnemyWithdraws) {
    init(0);
    start_state();
    // With an empty list, the second argument is the answer to each call. The bit is set while the
    // mask below is 0, so the enemy's place cannot be in it and the first walk withdraws it.
    bit_435->script_returns({}, 1);
    testbench::PatchedEntryFake side{0x80150614, velquora::section_11::get_active_door_side};
    testbench::PatchedEntryFake slot{0x801505E4, velquora::section_11::get_active_door_slot};
    testbench::PatchedEntryFake mask{0x8015067C, velquora::section_11::get_door_area_id};
    mask.script_returns({}, 0);
    walk();
    EXPECT_EQ(state(), withdrawn);
    walk();
    // One blend after two walks: the frame that switches to the withdrawn state leaves before
    // blending, and the next one makes the call, with a length of 60 frames.
    ASSERT_EQ(blend->calls().size(), 1u);
    EXPECT_EQ(blend->calls()[0].a2, 0x0AAA0004u) << "the leave triple";
    EXPECT_EQ(blend->calls()[0].stack[1], 60u);
}

TEST_F(RoamingEnemy, TheArmedBlendHoldsTheSteering) {
    init(3);
    start_state();
    // The blend is still running on frames 1 and 2 and finished on frame 3. It is called again on
    // each of them, so the third entry in its call list belongs to the first frame that steers and
    // steps the model.
    blend->script_returns({1, 1, 0});
    const uint16_t yaw = object_yaw();
    walk();
    walk();
    EXPECT_EQ(object_yaw(), yaw);
    EXPECT_EQ(animation->step.calls().size(), 0u) << "no model step either";
    walk();
    EXPECT_EQ(animation->step.calls().size(), 1u);
    EXPECT_EQ(blend->calls()[2].a2, 0x01680101u) << "the chase triple";
    EXPECT_EQ(blend->calls()[2].stack[1], 10u);
}

TEST_F(RoamingEnemy, TheChargeCircleSoundsOnlyOnEntering) {
    mem.write_u8(spawn_record + 0x1A, 50);
    init(10);
    start_state();
    set_player(0.0f, 0.0f, 100.0f, 0);  // outside the circle of 50
    walk();
    EXPECT_EQ(sound->calls().size(), 0u);
    EXPECT_EQ(mem.u8(task + 0x9D), 0);
    set_player(0.0f, 0.0f, 40.0f, 0);
    // Zeroed by hand so that the write of 1 on crossing the edge shows. The byte at task + 0x9D
    // remembers whether the player was inside on the last frame; sound and write depend on its
    // change, not on the position alone.
    mem.write_u16(model_record + 0x78, 0);
    walk();
    EXPECT_EQ(sound->calls().size(), 1u) << "entering";
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
    EXPECT_EQ(mem.u8(task + 0x9D), 1);
    walk();
    walk();
    EXPECT_EQ(sound->calls().size(), 1u) << "staying";
    set_player(0.0f, 0.0f, 100.0f, 0);
    mem.write_u16(model_record + 0x78, 0);
    walk();
    EXPECT_EQ(sound->calls().size(), 1u) << "leaving: re-armed, no sound";
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
    EXPECT_EQ(mem.u8(task + 0x9D), 0);
}

TEST_F(RoamingEnemy, TheChargeSquareTestsTheSquare) {
    mem.write_u8(spawn_record + 0x1A, 50);
    init(11);
    start_state();
    // Each axis is 45, under the limit of 50, while the straight distance is about 63.6. A state
    // that used the circle test by mistake would leave the flag at 0.
    set_player(45.0f, 0.0f, 45.0f, 0);  // inside the square, outside the circle
    walk();
    EXPECT_EQ(mem.u8(task + 0x9D), 1);
    EXPECT_EQ(sound->calls().size(), 1u);
}

TEST_F(RoamingEnemy, TheAmbushWaitsOutItsCounterWithAFiveFrameBlend) {
    for (uint8_t variant : {5, 6}) {
        // Both variants share one fixture, so the calls of the first pass are dropped before the
        // second is checked.
        blend->clear_calls();
        mem.write_u16(model_record + 0x1A, 0);
        init(variant);
        start_state();
        set_player(0.0f, 0.0f, -300.0f, 0);  // unseen
        // The set-up gives 40 for variant 5 and 5 for variant 6. The counter falls by one per
        // frame, so walking exactly that many frames brings it to 0.
        const uint16_t start = mem.u16(task + 0x3C);
        place_object(0.0f, 0.0f, 0.0f, 0x1000);
        for (int frame = 1; frame <= start; ++frame) {
            walk();
            ASSERT_EQ(object_yaw(), 0x1000) << "no turn while the counter runs, variant " << int{variant};
        }
        EXPECT_EQ(mem.u16(task + 0x3C), 0);
        EXPECT_EQ(blend->calls().back().stack[1], 5u);
        EXPECT_EQ(state(), ambush_wait);
    }
}

TEST_F(RoamingEnemy, TheAmbushAlertsOnSightOnceItsCounterIsOut) {
    init(6);
    start_state();
    // The player is in view from the start, yet the counter of 5 is run down first; sight begins
    // to count on the sixth frame.
    for (int frame = 1; frame <= 5; ++frame) walk();
    EXPECT_EQ(state(), ambush_wait);
    walk();  // counter 0, the player is seen
    EXPECT_EQ(state(), alert_ambush);
    EXPECT_EQ(sound->calls().size(), 1u);
    walk();
    EXPECT_EQ(state(), ambush_chase);
    set_player(0.0f, 0.0f, -300.0f, 0);
    // Sixty frames out of sight are tolerated. The chase gives up on the next one, so a change to
    // that limit shows on one side of this boundary or the other.
    for (int frame = 0; frame < 60; ++frame) walk();
    EXPECT_EQ(state(), ambush_chase);
    walk();
    EXPECT_EQ(state(), ambush_wait) << "the player lost on the 61st unseen frame";
}

TEST_F(RoamingEnemy, AnInactiveAmbushChasesAtOnceOnSight) {
    init(5);
    start_state();
    mem.write_u8(task + 0xAD, 1);  // no own flag and blocked: inactive
    // Variant 5 starts with a counter of 40, but an inactive enemy skips both the countdown and
    // the alert state and is chasing after a single frame.
    walk();
    EXPECT_EQ(state(), ambush_chase);
}

TEST_F(RoamingEnemy, TheTerritoryResetsItsCounterWhenThePlayerLeaves) {
    mem.write_u8(spawn_record + 0x1A, 50);
    init(8);
    start_state();
    set_player(0.0f, 0.0f, 40.0f, 0);
    walk();
    walk();
    // Two frames inside raise the counter to 2 with one roll, made at 0. Leaving sets it back to
    // 0, which is why coming back rolls at once and not 58 frames later.
    EXPECT_EQ(mem.u16(task + 0x3C), 2);
    EXPECT_EQ(rolls(), 1);
    set_player(0.0f, 0.0f, 100.0f, 0);
    walk();
    EXPECT_EQ(mem.u16(task + 0x3C), 0);
    set_player(0.0f, 0.0f, 40.0f, 0);
    walk();
    EXPECT_EQ(rolls(), 2) << "the next chase rolls on its first frame";
    roll = 0;
    set_player(0.0f, 0.0f, 40.0f, 0);
    // Puts the counter on a multiple of 60 so that the next frame rolls, without walking the
    // frames between. The roll of 0 is below 2 and raises the alert.
    mem.write_u16(task + 0x3C, 60);
    walk();
    EXPECT_EQ(state(), alert_territory);
    walk();
    EXPECT_EQ(state(), territory);
}

TEST_F(RoamingEnemy, TheDormantEnemyWakesWhenItSeesThePlayer) {
    init(7);
    start_state();
    set_player(0.0f, 0.0f, -300.0f, 0);
    walk();
    EXPECT_EQ(state(), dormant);
    EXPECT_EQ(animation->step.calls().size(), 2u) << "the set-up's step and the frame's";
    set_player(0.0f, 0.0f, 300.0f, 0);
    walk();
    EXPECT_EQ(state(), roam);
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
}

TEST_F(RoamingEnemy, EveryStateIsReachedThroughItsAddress) {
    for (uint32_t s : {dormant, roam, alert_roam, pursue, territory, alert_territory, charge_circle, charge_square,
                       ambush_wait, alert_ambush, ambush_chase, withdrawn}) {
        init(0);
        set_player(0.0f, 0.0f, 10.0f, 4096);
        // The previous pass may have triggered and raised this request, which would block the
        // trigger for the next state.
        mem.write_u16(gs::address + 0x190, 0);
        // The handler word is set to the state under test before the direct call, so that a state
        // which leaves it alone, as the withdrawn one does, can be told from one that moves to
        // focus.
        mem.write_u32(task + task_fields::state_handler, s);
        call(s, {task, objects});
        if (s == withdrawn) {
            EXPECT_EQ(handler_of(task), withdrawn);
        } else {
            EXPECT_EQ(handler_of(task), focus) << std::hex << s << ": every state but the withdrawn one triggers";
        }
    }
}

TEST_F(RoamingEnemy, WhileTheArmedBlendRunsTheStatesWriteAlmostNothing) {
    mem.write_u8(spawn_record + 0x1A, 50);
    init(0);
    set_player(0.0f, 0.0f, -300.0f, 0);  // far and unseen
    // The blend never finishes here, so each state stops at its hold and whatever it wrote before
    // that point stands out.
    blend->script_returns({}, 1);
    struct Row {
        uint32_t state;
        // Guest ranges, as address and length in bytes, that the state may change while held. An
        // empty list means it must leave guest memory as it was.
        std::vector<testbench::GuestRange> allowed;
    };
    const std::vector<Row> rows = {
        {dormant, {}},
        {roam, {}},
        {pursue, {}},
        {territory, {}},
        {charge_circle, {}},
        {charge_square, {}},
        {ambush_chase, {}},
        {withdrawn, {}},
        {ambush_wait, {{task + 0x92, 2}}},
        {alert_roam, {{record + 0x12, 2}}},
        {alert_territory, {{record + 0x12, 2}}},
        {alert_ambush, {{record + 0x12, 2}}},
    };
    for (const Row& r : rows) {
        // Taken anew for each state, so the bytes an earlier row was allowed to change are not
        // blamed on a later one.
        const testbench::MemorySnapshot before(rdram());
        call(r.state, {task, objects});
        EXPECT_EQ(unexpected_changes(before, r.allowed), "") << std::hex << r.state;
    }
    // Written before the snapshot, so the variant byte does not count as a change made by the
    // set-up.
    mem.write_u8(spawn_record + 0x19, 1);
    const testbench::MemorySnapshot before(rdram());
    call(init_roam, {task, objects});
    // The alert triple is not in this list: the spawn record's actor is outside 87 to 89, so the
    // set-up must leave it alone.
    EXPECT_EQ(unexpected_changes(before, {{task + 0x2C, 4},
                                          {task + 0x3C, 2},
                                          {task + 0x4C, 5},
                                          {task + 0x54, 4},
                                          {task + 0x90, 4},
                                          {task + 0x9A, 3},
                                          {task + 0xAE, 1},
                                          {task + 0xB0, 4},
                                          {model_record + 0x78, 2},
                                          {roam_triple, 12},
                                          {chase_triple, 12}}),
              "");
}

}  // namespace
