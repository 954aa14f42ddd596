// The carrier ride and its crash: the ride task's set-up, the start, the
// boarding and the ride's end, the arrival, the crash frame by frame with
// spawners that may find no free node, the camera's return, and the whole
// ride on the walk through the carrier-following state it shares.
#include <memory>

#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_014.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::PatchedEntryFake;
using testbench::RecordedCall;
using testbench::RecordingFake;

// The ride passes through these states in the order listed, driven by flags: 0x70 starts it, 0x71
// counts the boarding, 0x73 counts the arrival, and the crash sets 0x72 as it hands back. The
// set-up jumps straight to ride_idle if 0x70 is already set.
constexpr uint32_t setup = 0x80248340, wait_start = 0x802486B4, board = 0x802487F8, follow = 0x802488BC,
                   ride_end = 0x80248B7C, arrival = 0x80248E18, crash = 0x80248F7C, camera_return = 0x8024965C,
                   ride_idle = 0x80249810;
// The module's word holding the carrier task's address. It is 0 when no task could be created, and
// states that read it later have to cope with that.
constexpr uint32_t carrier_word = 0x8025A2B0;
constexpr uint32_t carrier_state = 0x802453F0;  // the carrier's own handler is the test's: it rests

// The two spawners the crash calls, as stand-ins that create nothing and answer by a free-node knob: 1 while more
// than 32 task nodes are free, else 0.
struct Spawners {
    PatchedEntryFake particle{velquora::section_11::spawn_task_from_table_75c40_address,
                              velquora::section_11::spawn_task_from_table_75c40};
    RecordingFake effect{0x80380F94};
    // The empty list means that no call gets a special answer: all of them get 1 or all get 0
    // until the knob is turned again.
    void free_nodes(bool plenty) {
        particle.script_returns({}, plenty ? 1 : 0);
        effect.script_returns({}, plenty ? 1 : 0);
    }
};

// Puts in place the module data the ride reads. The doubles for the eye rise and the cargo speed
// are chosen so that single and double arithmetic give different floats; rounder values would let
// a handler calculating in single precision pass.
class Scene32Carrier : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        write_bank(650, 0x0650, 0x1650, 9);
        // The start of the ride creates the carrier from this descriptor, so the handler named
        // here is the one the new task must show.
        data.task_descriptor(0x80253044, 0x53, 4, carrier_state);
        data.f64(0x802590F0, 0.5);    // the follow's convergence
        data.f64(0x802590F8, 0.5);    // the follow's distance scale
        data.f64(0x80259118, 0.651);  // the ride end's eye rise: single and double sums differ
        data.f64(0x80259150, 0.143);  // the cargo's speed steps: single and double differences differ
        data.f64(0x80259160, 0.143);
        data.f64(0x80259168, 0.25);
        // The bank loader holds no resources here: the entry's address is the stand-in's answer.
        entry_address = std::make_unique<PatchedEntryFake>(velquora::section_11::get_bank_entry_address_address,
                                                           velquora::section_11::get_bank_entry_address);
        // The same address for each request; the set-up test separately checks which bank and
        // entry were asked for.
        entry_address->script_returns({}, static_cast<int32_t>(collision_entry));
    }
    void TearDown() override {
        entry_address.reset();
        Scene32Events::TearDown();
    }
    static constexpr uint32_t collision_entry = 0x80612340;
    std::unique_ptr<PatchedEntryFake> entry_address;
    uint32_t carrier_with_object(float z) {
        // The order matters: carrier_z_address() goes through carrier_word, so the word has to
        // hold the new task before z can be written.
        const uint32_t c = actor(carrier_state, 1).task;
        mem.write_u32(carrier_word, c);
        mem.write_f32(carrier_z_address(), z);
        return c;
    }
    // From the carrier word to the task, its object at +0x24 and the record at +0x2C, then to z at
    // +0x0C. It needs a carrier that already has an object.
    uint32_t carrier_z_address() const { return mem.u32(mem.u32(mem.u32(carrier_word) + 0x24) + 0x2C) + 0x0C; }
    void place_player(float x, float y, float z) {
        mem.write_f32(player_record + 0x04, x);
        mem.write_f32(player_record + 0x08, y);
        mem.write_f32(player_record + 0x0C, z);
    }
    // Looks only at the head of the free list. It is true right after the task was freed, but
    // another task freed later takes that place, or a new task may reuse the node, so ask at once.
    bool freed(uint32_t t) const { return mem.u32(velquora::kernel::task_globals::task_free_list) == t; }
};

TEST_F(Scene32Carrier, TheSetUpShowsTheCargoAndOffersCollisionData) {
    const uint32_t t = spawn(setup);
    frame();
    ASSERT_EQ(handler(t), wait_start);
    ASSERT_EQ(object_count(t), 3u);
    const uint32_t anchor = scenery(t, 0);
    for (uint32_t offset : {0x04u, 0x08u, 0x0Cu}) EXPECT_EQ(mem.f32(anchor + offset), 0.0f);
    for (uint32_t offset : {0x10u, 0x12u, 0x14u}) EXPECT_EQ(mem.u16(anchor + offset), 0);
    struct Row {
        uint32_t object;
        float z;
    };
    // Object 0 is an anchor at the origin; the two cargo models differ only in z, 60 apart, and
    // share entry 7 of the bank.
    for (const Row& row : {Row{1, -230.0f}, Row{2, -290.0f}}) {
        SCOPED_TRACE(row.object);
        const uint32_t r = scenery(t, row.object);
        EXPECT_EQ(mem.u32(object_of(t, row.object) + 0x24), 0x80000C00u);
        EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u * 7) << "bank 650 entry 7";
        EXPECT_EQ(mem.u16(r + 0x2C), 0x1650);
        EXPECT_EQ(mem.u32(r + 0x24), 19u | 0x400u);
        EXPECT_EQ(mem.u32(r + 0x30), render_setup);
        for (uint32_t s : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(r + s), 1.0f);
        EXPECT_EQ(mem.f32(r + 0x04), 100.0f);
        EXPECT_EQ(mem.f32(r + 0x08), -202.0f);
        EXPECT_EQ(mem.f32(r + 0x0C), row.z);
        EXPECT_EQ(mem.u16(r + 0x12), 0);
        EXPECT_EQ(mem.u32(r + 0x4C), 0x11223344u);
    }
    EXPECT_EQ(mem.u32(t + 0x74), collision_entry);
    EXPECT_EQ((std::vector<uint32_t>{entry_address->calls().at(0).a0, entry_address->calls().at(0).a1}),
              (std::vector<uint32_t>{650, 8}));
    for (uint32_t offset : {0x78u, 0x7Cu, 0x80u}) EXPECT_EQ(mem.f32(t + offset), 0.0f);
    for (uint32_t offset : {0x84u, 0x86u, 0x88u}) EXPECT_EQ(mem.u16(t + offset), 0);
    EXPECT_EQ(mem.u8(game_state + 0xBA2), 1);
    // The collision data is in place, but bit 0x800 stays clear until flag 0x70 starts the ride.
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x800u, 0u) << "not collidable before the start";
}

TEST_F(Scene32Carrier, TheSetUpWaitsForTheBankAndIdlesWhenFlag0x70SaysTheRideRan) {
    // The first request for the bank answers 0, not loaded, and later ones 1. Flag 0x70 is already
    // set, yet the first frame must still wait, which shows that the bank is checked before the
    // flag takes effect.
    services->bank.script_returns({0}, 1);
    set_flag(0x70);
    const uint32_t t = spawn(setup);
    frame();
    EXPECT_EQ(handler(t), setup);
    testbench::MemorySnapshot before(rdram());
    // The state is run directly rather than through a frame, so that the snapshot sees only its
    // own writes. The handler word at +0x1C is the one change allowed.
    call_state(setup, t);
    EXPECT_EQ(handler(t), ride_idle);
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}}), "");
    EXPECT_EQ(object_count(t), 0u);
}

TEST_F(Scene32Carrier, WithTheObjectPoolNearlyExhaustedTheSetUpFillsOnlyTheObjectsItGot) {
    // Takes 14 objects so that only two are left for a set-up that wants three.
    const uint32_t hog = with_scenery(ride_idle, 14);
    std::vector<uint32_t> stale;
    // Copies the 0x50 bytes of a record belonging to the other task. A set-up that filled its
    // missing object 2 anyway could write there, and the comparison below would show it.
    for (uint32_t k = 0; k < 0x50; k += 4) stale.push_back(mem.u32(scenery(hog, 2) + k));
    const uint32_t t = spawn(setup);
    frame();
    EXPECT_EQ(handler(t), wait_start);
    ASSERT_EQ(object_count(t), 2u);
    EXPECT_EQ(mem.f32(scenery(t, 1) + 0x0C), -230.0f);
    for (uint32_t k = 0; k < 0x50; k += 4) EXPECT_EQ(mem.u32(scenery(hog, 2) + k), stale[k / 4]) << "another task's record";
    // The collision data does not depend on the number of objects and is still offered.
    EXPECT_EQ(mem.u32(t + 0x74), collision_entry);
}

TEST_F(Scene32Carrier, OnFlag0x70TheCarrierStartsTheCameraHoldsAndTheRideTaskBecomesCollidable) {
    // Set beforehand to show that the start clears it. The arrival counts on this flag, so one
    // left over would bring the crash on too early.
    set_flag(0x73);
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 60.0f + static_cast<float>(i));
    const uint32_t t = spawn(wait_start);
    // Another flag bit, to prove that the start adds 0x800 and keeps the rest: 0x20 becomes 0x820.
    mem.write_u32(t + 0x2C, 0x20);
    mem.write_u16(t + 0x3C, 7);
    frames(2);
    EXPECT_EQ(handler(t), wait_start);
    EXPECT_EQ(mem.u32(carrier_word), 0u);
    set_flag(0x70);
    frame();
    EXPECT_EQ(handler(t), board);
    const uint32_t carrier = mem.u32(carrier_word);
    ASSERT_NE(carrier, 0u);
    EXPECT_EQ(mem.u32(carrier + 0x1C), carrier_state) << "from the module's descriptor";
    // The current camera is copied to the block and then requested as the view, so the picture
    // stands still where it was.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(camera_block(i), 60.0f + static_cast<float>(i));
    const auto r = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(r.tag, 0x80258D80u);
    EXPECT_EQ(r.number, 361u);
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.eye[0], 60.0f);
    EXPECT_EQ(r.target[2], 65.0f);
    EXPECT_FALSE(flag(0x73));
    EXPECT_EQ(mem.u32(t + 0x2C), 0x820u);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
}

// The count goes up only in frames with the flag, and a pause neither resets nor advances it.
// Three frames, a gap and two more make 5 with the state unchanged; the next frame finds the count
// at 5 and acts.
TEST_F(Scene32Carrier, TheBoardingCountsOnlyWhileFlag0x71IsSetAndActsFiveFramesAfter) {
    carrier_with_object(-3.2f);
    // The z of the camera's eye, the second operand of the distance calculated below.
    mem.write_f32(game_state + 0x1F0, -31.4f);
    const uint32_t t = spawn(board);
    frames(3);
    EXPECT_EQ(mem.u16(t + 0x3C), 0) << "no count without the flag";
    set_flag(0x71);
    frames(3);
    set_flag(0x71, false);
    frames(2);
    EXPECT_EQ(mem.u16(t + 0x3C), 3) << "the count keeps its value";
    set_flag(0x71);
    frames(2);
    EXPECT_EQ(handler(t), board);
    frame();
    EXPECT_EQ(handler(t), follow);
    EXPECT_EQ(mem.u16(game_state + 0x190), 2);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1);
    EXPECT_EQ(mem.u16(player_record + 0x12), 4096);
    // The camera's distance behind a point 30 in front of the carrier: -31.4 - (-3.2 + 30) is
    // about -58.2. The sum is formed in double and rounded once at the end.
    const float distance = static_cast<float>(static_cast<double>(-31.4f) - (static_cast<double>(-3.2f) + 30.0));
    // Guards the test data: should both calculations give the same float, the expectation below
    // would prove nothing about the precision.
    ASSERT_NE(distance, -31.4f - (-3.2f + 30.0f)) << "the case must tell double from single";
    EXPECT_EQ(mem.f32(t + 0x90), distance);
    EXPECT_EQ(mem.u8(overlay17_flag), 0);
}

// Each frame requests the view first and raises the eye afterwards, so a rise becomes visible one
// frame later. The hand-on requires z strictly below -400.
TEST_F(Scene32Carrier, TheRideEndRaisesTheViewEachFrameAndHandsOnOncePastZMinus400) {
    ActionLog actions;
    carrier_with_object(-399.0f);
    // The camera floats start at game_state + 0x1E8, so this is the eye's y.
    mem.write_f32(game_state + 0x1EC, -27.2f);
    const uint32_t t = spawn(ride_end);
    mem.write_u32(t + 0x2C, 0x820);
    frame();
    ASSERT_EQ(actions.started.size(), 1u);
    EXPECT_EQ(actions.started[0].id, 5u);
    EXPECT_EQ(actions.started[0].u16(0x00), 0x1000);
    EXPECT_EQ(actions.started[0].u32(0x04), 0x01B8000Bu);
    EXPECT_EQ(actions.started[0].f32(0x08), 1.0f);
    EXPECT_EQ(actions.started[0].u16(0x0C), 10);
    const auto first = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(first.tag, 0x80258E40u);
    EXPECT_EQ(first.number, 444u);
    EXPECT_EQ(first.eye[1], -27.2f) << "the request uses the eye before the rise";
    // -27.2 + 0.651, about -26.549, added in double and then rounded to a float.
    const float risen = static_cast<float>(static_cast<double>(-27.2f) + 0.651);
    ASSERT_NE(risen, -27.2f + 0.651f);
    EXPECT_EQ(camera_block(1), risen);
    mem.write_f32(carrier_z_address(), -400.0f);
    frame();
    // Equality keeps the ride going; -400.5 further down is the first value that ends it.
    EXPECT_EQ(handler(t), ride_end) << "-400 is not past";
    EXPECT_EQ(camera_request(services->camera.calls().at(1)).eye[1], risen);

    // Count 40 with the carrier already past: the walk and the hand-on in one frame.
    mem.write_u16(t + 0x3C, 40);
    mem.write_f32(carrier_z_address(), -400.5f);
    frame();
    // One more action than after the first frame, which also shows that the frame between them
    // started none.
    ASSERT_EQ(actions.started.size(), 2u);
    const StartedAction& walk = actions.started[1];
    EXPECT_EQ(walk.id, 2u);
    EXPECT_EQ(walk.f32(0x00), 100.0f);
    EXPECT_EQ(walk.f32(0x04), -160.0f);
    EXPECT_EQ(walk.f32(0x08), 0.0f);
    EXPECT_EQ(walk.u16(0x0C), 0x1100);
    EXPECT_EQ(walk.u32(0x10), 0x01680040u);
    EXPECT_EQ(walk.f32(0x14), synthetic(0x80259120));
    EXPECT_EQ(walk.u16(0x1A), 150);
    EXPECT_EQ(handler(t), arrival);
    const auto cut = camera_request(services->camera.calls().back());
    EXPECT_EQ(cut.tag, 0x80258E80u);
    EXPECT_EQ(cut.number, 488u);
    EXPECT_EQ(cut.eye[0], synthetic(0x80259124));
    EXPECT_EQ(cut.target[2], synthetic(0x80259138));
    // Only bit 0x800 is removed from the 0x820 set above.
    EXPECT_EQ(mem.u32(t + 0x2C), 0x020u) << "no longer collidable";
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
}

TEST_F(Scene32Carrier, TheArrivalCountsOnFlag0x73RepeatsItsViewFromCount5AndStartsTheCrashAtCount10) {
    PatchedEntryFake rumble{velquora::section_11::set_controller_rumble_address, velquora::section_11::set_controller_rumble};
    const uint32_t t = spawn(arrival);
    frames(4);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    set_flag(0x73);
    // These five frames have counts 0 to 4 and request no view. The next five, counts 5 to 9,
    // request it once each, and the frame at count 10 requests it a sixth time and starts the
    // crash.
    frames(5);
    EXPECT_TRUE(services->camera.calls().empty());
    frames(5);
    EXPECT_EQ(handler(t), arrival);
    EXPECT_EQ(services->camera.calls().size(), 5u);
    frame();
    EXPECT_EQ(handler(t), crash);
    ASSERT_EQ(services->camera.calls().size(), 6u);
    const auto r = camera_request(services->camera.calls()[5]);
    EXPECT_EQ(r.tag, 0x80258ED0u);
    EXPECT_EQ(r.number, 520u);
    EXPECT_EQ(r.eye[0], 41.5f);
    EXPECT_EQ(r.eye[1], -95.5f);
    EXPECT_EQ(r.eye[2], synthetic(0x8025913C));
    EXPECT_EQ(r.target[2], synthetic(0x80259148));
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    // The starting speeds of the two cargo models, which the crash reads from these words and
    // lowers each frame.
    EXPECT_EQ(mem.f32(t + 0x94), 4.0f);
    EXPECT_EQ(mem.f32(t + 0x98), 4.0f);
    EXPECT_EQ(services->sound.calls().at(0).a0, 444u);
    ASSERT_EQ(rumble.calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{rumble.calls()[0].a0, rumble.calls()[0].a1 & 0xFFFF, rumble.calls()[0].a2 & 0xFF}),
              (std::vector<uint32_t>{0, 6, 15}));
}

// With every task node taken the lift's set-up and the ride's start keep 0 in their task words and go on; the states
// that read the words later skip what they would do through them.
TEST_F(Scene32Carrier, WithNoFreeTaskNodeTheChildTaskWordsHold0AndTheSequencesGoOn) {
    write_bank(722, 0x0722, 0x1722);
    write_bank(724, 0x0724, 0x1724);
    write_bank(649, 0x0649, 0x1649, 9);
    set_flag(0x70);
    const uint32_t lift = spawn(0x80244C10);
    const uint32_t ride = spawn(wait_start);
    // Rubbish in all three words, so that a 0 found later must have been written by the states and
    // was not simply there before.
    for (uint32_t w : {0x8025A2A0u, 0x8025A2A4u, carrier_word}) mem.write_u32(w, 0x12345678);
    const uint32_t d = 0x80561F40;
    data.task_descriptor(d, 0x70, 1, carrier_state);
    // Creates tasks until the pool answers 0. Both tasks under test are spawned before this, since
    // they need nodes themselves. The bound of 64 only keeps the loop finite; the assertion after
    // it proves that the pool is empty.
    for (int i = 0; i < 64 && call_u32(velquora::section_6::create_root_task_address, {d}) != 0; ++i) {
    }
    ASSERT_EQ(call_u32(velquora::section_6::create_root_task_address, {d}), 0u) << "the pool is exhausted";
    frame();
    EXPECT_EQ(handler(lift), 0x802453FCu);
    EXPECT_EQ(mem.u32(0x8025A2A0), 0u);
    EXPECT_EQ(mem.u32(0x8025A2A4), 0u);
    // Objects do not come from the task nodes, so the lift still gets all 8 of its own.
    EXPECT_EQ(object_count(lift), 8u);
    EXPECT_EQ(handler(ride), board);
    EXPECT_EQ(mem.u32(carrier_word), 0u);
    // The boarding without a carrier: the take-over goes on, the distance is not computed.
    mem.write_f32(ride + 0x90, 7.0f);
    set_flag(0x71);
    // The count at which the boarding acts, set directly to save the waiting frames.
    mem.write_u16(ride + 0x3C, 5);
    frame();
    EXPECT_EQ(handler(ride), follow);
    EXPECT_EQ(mem.f32(ride + 0x90), 7.0f);
    // The rise moves no second child task.
    mem.write_u32(lift + 0x1C, 0x802461CC);
    mem.write_u16(lift + 0x3C, 30);
    frame();
    EXPECT_EQ(mem.u16(lift + 0x3C), 31);
}

// Starts a task directly in the crash state with what the arrival would have left: three objects
// and both speeds at 4.0. Draws always give 5, which makes the random positions and sizes
// calculable.
class Scene32CarrierCrash : public Scene32Carrier {
protected:
    void SetUp() override {
        Scene32Carrier::SetUp();
        rng = std::make_unique<PatchedEntryFake>(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
        rng->script_returns({}, 5);
        surface_sound = std::make_unique<PatchedEntryFake>(velquora::section_14::play_task_surface_sound_address,
                                                           velquora::section_14::play_task_surface_sound);
        spawners = std::make_unique<Spawners>();
        spawners->free_nodes(true);
        ride = with_scenery(crash, 3);
        for (uint32_t i : {1u, 2u}) {
            mem.write_f32(scenery(ride, i) + 0x08, -202.0f);
            // The byte at +0x22 that the end of the crash sets to 0 to hide a model; it starts as
            // 1 so that the change can be seen.
            mem.write_u8(object_of(ride, i) + 0x22, 1);
        }
        mem.write_f32(ride + 0x94, 4.0f);
        mem.write_f32(ride + 0x98, 4.0f);
        place_player(10.0f, -200.0f, -180.0f);
        carrier = carrier_with_object(-420.0f);
    }
    void TearDown() override {
        spawners.reset();
        surface_sound.reset();
        rng.reset();
        Scene32Carrier::TearDown();
    }
    // One frame of the crash at count c: what the spawners, the sound and the actions saw.
    struct Seen {
        std::vector<RecordedCall> puffs, effects, sounds;
    };
    // Sets the count, clears the three recorders, runs a frame and returns what it recorded. All
    // else carries over between calls: the models keep moving, and camera requests and started
    // actions add up.
    Seen run_at(uint16_t c) {
        mem.write_u16(ride + 0x3C, c);
        spawners->particle.clear_calls();
        spawners->effect.clear_calls();
        surface_sound->clear_calls();
        frame();
        return {spawners->particle.calls(), spawners->effect.calls(), surface_sound->calls()};
    }
    static float f(uint32_t word) { return std::bit_cast<float>(word); }
    // The spawners take x and y in float registers but z as the bits of an integer register, hence
    // the conversion of a2.
    static std::vector<float> at(const RecordedCall& c) { return {c.f12, c.f14, f(c.a2)}; }
    std::unique_ptr<PatchedEntryFake> rng, surface_sound;
    std::unique_ptr<Spawners> spawners;
    uint32_t ride = 0, carrier = 0;
};

TEST_F(Scene32CarrierCrash, CountZeroMovesBothModelsThenFlashesWithEffects15And11AndTheFirstSpark) {
    const Seen s = run_at(0);
    // Object 1 moved by 4 and its speed lowered in double; object 2 likewise.
    const float speed = static_cast<float>(4.0 - 0.143);
    ASSERT_NE(speed, 4.0f - 0.143f);
    EXPECT_EQ(mem.f32(scenery(ride, 1) + 0x08), -198.0f);
    EXPECT_EQ(mem.f32(ride + 0x94), speed);
    EXPECT_EQ(mem.f32(ride + 0x98), speed);
    EXPECT_EQ(mem.u16(scenery(ride, 1) + 0x10), 273);
    EXPECT_EQ(mem.u16(scenery(ride, 1) + 0x14), 45);
    // The second model tumbles by the same amounts as the first with the signs reversed.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(scenery(ride, 2) + 0x10)), -273);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(scenery(ride, 2) + 0x14)), -45);
    // Two puffs: object 1's smoke at its new place, then the flash.
    ASSERT_EQ(s.puffs.size(), 2u);
    const auto puff_fields = [](const RecordedCall& c) {
        std::vector<uint32_t> v;
        // Collects stack words 3 to 13. Entry 7 of the result is a signed byte, so only its low 8
        // bits are compared: 0xFE stands for -2 and 0xF8 for -8.
        for (int i = 0; i < 11; ++i) v.push_back(c.stack[3 + i] & (i == 7 ? 0xFFu : 0xFFFFFFFFu));
        return v;
    };
    // The y is already the moved -198, so the smoke is placed after the model's step. x and z are
    // 0 because the fixture sets only the height.
    EXPECT_EQ(at(s.puffs[0]), (std::vector<float>{0.0f, -198.0f, 0.0f}));
    EXPECT_EQ(puff_fields(s.puffs[0]),
              (std::vector<uint32_t>{75, 75, 75, 50, 50, 50, 80, 0xFE, bits_of(synthetic(0x80259158)), 12, 0}));
    EXPECT_EQ(at(s.puffs[1]), (std::vector<float>{100.0f, -170.0f, -260.0f}));
    EXPECT_EQ(puff_fields(s.puffs[1]),
              (std::vector<uint32_t>{255, 255, 255, 255, 212, 24, 220, 0xF8, bits_of(synthetic(0x80259170)), 3, 0}));
    for (const auto& p : s.puffs) {
        EXPECT_EQ((std::vector<uint32_t>{p.a3, p.stack[0], p.stack[1], p.stack[2]}), (std::vector<uint32_t>{0, 0, 0, 0}));
    }
    // Effects 15 and 11 at the flash, then the spark: 70 + 5, -200 + 5, -290 + 5.
    ASSERT_EQ(s.effects.size(), 3u);
    EXPECT_EQ(at(s.effects[0]), (std::vector<float>{100.0f, -170.0f, -260.0f}));
    EXPECT_EQ(s.effects[0].stack[2] & 0xFF, 15u);
    EXPECT_EQ(s.effects[1].stack[2] & 0xFF, 11u);
    // Each base coordinate gets the draw of 5 added, which is how 70, -200 and -290 become 75,
    // -195 and -285.
    EXPECT_EQ(at(s.effects[2]), (std::vector<float>{75.0f, -195.0f, -285.0f}));
    EXPECT_EQ(s.effects[2].stack[2] & 0xFF, 30u);
    for (const auto& e : s.effects) {
        EXPECT_EQ((std::vector<uint32_t>{e.a3, e.stack[0], e.stack[1]}), (std::vector<uint32_t>{0, 0, 0}));
    }
    std::vector<uint8_t> light;
    for (uint32_t i = 0; i < 7; ++i) light.push_back(mem.u8(game_state + 0x204 + i));
    EXPECT_EQ(light, (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0}));
    EXPECT_EQ(handler(ride), crash);
}

TEST_F(Scene32CarrierCrash, TheFrameTableOfTheCountsAfterZero) {
    struct Row {
        uint16_t c;
        size_t puffs, effects, sounds;
    };
    // Smoke for object 1 on c % 8 == 0, for object 2 on c % 8 == 4; a spark on the even counts below 24; the player's
    // sound at 30 and 40.
    for (const Row& row : {Row{1, 0, 0, 0}, Row{2, 0, 1, 0}, Row{4, 1, 1, 0}, Row{16, 1, 1, 0}, Row{22, 0, 1, 0},
                           Row{24, 1, 0, 0}, Row{28, 1, 0, 0}, Row{30, 0, 0, 1}, Row{40, 1, 0, 1}, Row{59, 0, 0, 0}}) {
        SCOPED_TRACE(row.c);
        const Seen s = run_at(row.c);
        EXPECT_EQ(s.puffs.size(), row.puffs);
        EXPECT_EQ(s.effects.size(), row.effects);
        EXPECT_EQ(s.sounds.size(), row.sounds);
        for (const auto& snd : s.sounds) {
            EXPECT_EQ((std::vector<uint32_t>{snd.a0, snd.a1 & 0xFF}), (std::vector<uint32_t>{player_task, 1}));
        }
        EXPECT_EQ(handler(ride), crash);
        // The count goes up by one after the frame's work, so the value written by run_at is the
        // one the events compared.
        EXPECT_EQ(mem.u16(ride + 0x3C), row.c + 1);
    }
    // Object 2's smoke is sized by a draw: 5 / 100.0 + the module's double.
    const Seen s = run_at(12);
    ASSERT_EQ(s.puffs.size(), 1u);
    // 5 / 100.0 + 0.25 = 0.3, calculated in double and then rounded to the float that is passed.
    EXPECT_EQ(s.puffs[0].stack[11], bits_of(static_cast<float>(5 / 100.0 + 0.25)));
}

TEST_F(Scene32CarrierCrash, CountEightCutsToThePlayerAndEndsTheCarrierCount58StartsTheLastAction) {
    ActionLog actions;
    run_at(8);
    const auto cut = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(cut.tag, 0x80258F10u);
    EXPECT_EQ(cut.number, 642u);
    EXPECT_EQ(cut.mode, 0u);
    EXPECT_EQ(cut.kind, 1u);
    // Both points are taken from the player at (10, -200, -180): the eye is 15 higher and 120
    // further along z, the target 13 higher.
    EXPECT_EQ((std::vector<float>{cut.eye[0], cut.eye[1], cut.eye[2]}), (std::vector<float>{10.0f, -185.0f, -60.0f}));
    EXPECT_EQ((std::vector<float>{cut.target[0], cut.target[1], cut.target[2]}), (std::vector<float>{10.0f, -187.0f, -180.0f}));
    EXPECT_EQ(camera_block(2), -60.0f);
    ASSERT_EQ(actions.started.size(), 1u);
    EXPECT_EQ(actions.started[0].id, 4u);
    EXPECT_EQ(actions.started[0].u16(0x00), 0);
    EXPECT_EQ(actions.started[0].u32(0x04), 0x0410002Au);
    EXPECT_EQ(actions.started[0].f32(0x08), 2.0f);
    EXPECT_EQ(mem.u16(player_record + 0x12), 0x1000);
    // Asked directly after the frame, while the carrier's node is still at the head of the free
    // list.
    EXPECT_TRUE(freed(carrier)) << "the carrier task destroyed";
    run_at(58);
    ASSERT_EQ(actions.started.size(), 2u);
    EXPECT_EQ(actions.started[1].id, 4u);
    EXPECT_EQ(actions.started[1].u32(0x04), 0x01900077u);
    EXPECT_EQ(actions.started[1].f32(0x08), 1.0f);
    // Still the single cut from count 8; the last action brings no view of its own.
    EXPECT_EQ(services->camera.calls().size(), 1u);
}

TEST_F(Scene32CarrierCrash, FromCount60TheHandBackWaitsForTheActionThenHidesTheModelsAndHolds) {
    ActionLog actions;
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(game_state + 0x1E8 + 4 * i, 1.0f + static_cast<float>(i));
    // Action 4, started at count 58, is reported as still running, so from count 60 on the state
    // must wait however far the count goes.
    action_running(4);
    run_at(60);
    run_at(75);
    EXPECT_EQ(handler(ride), crash);
    EXPECT_TRUE(services->camera.calls().empty());
    action_running(0);
    run_at(76);
    EXPECT_EQ(handler(ride), camera_return);
    EXPECT_EQ(mem.u8(object_of(ride, 1) + 0x22), 0);
    EXPECT_EQ(mem.u8(object_of(ride, 2) + 0x22), 0);
    const auto hold = camera_request(services->camera.calls().at(0));
    EXPECT_EQ(hold.tag, 0x80258F50u);
    EXPECT_EQ(hold.number, 672u);
    EXPECT_EQ(hold.mode, 2u);
    // The hold repeats the view found in the camera floats, written as 1 to 6 above, so the
    // picture does not jump when the crash ends.
    EXPECT_EQ(hold.kind, 1u);
    EXPECT_EQ(hold.eye[0], 1.0f);
    EXPECT_EQ(hold.target[2], 6.0f);
    EXPECT_TRUE(flag(0x72));
    ASSERT_EQ(actions.started.size(), 1u);
    EXPECT_EQ(actions.started[0].id, 3u);
    EXPECT_EQ(actions.started[0].u16(0x00), 0);
    EXPECT_EQ(actions.started[0].u32(0x04), 0x01680041u);
    EXPECT_EQ(actions.started[0].f32(0x08), 1.0f);
    EXPECT_EQ(actions.started[0].u16(0x0C), 15);
}

TEST_F(Scene32CarrierCrash, AModelAtYMinus300OrBelowStopsWhileTheOtherGoesOn) {
    // Exactly -300 already counts as stopped. The speed of -9 and the count of 16, when smoke for
    // this model would be due, show that neither the move, the turn, the speed change nor the
    // smoke takes place.
    mem.write_f32(scenery(ride, 1) + 0x08, -300.0f);
    mem.write_f32(ride + 0x94, -9.0f);
    const Seen s = run_at(16);
    EXPECT_EQ(mem.f32(scenery(ride, 1) + 0x08), -300.0f);
    EXPECT_EQ(mem.f32(ride + 0x94), -9.0f);
    EXPECT_EQ(mem.u16(scenery(ride, 1) + 0x10), 0);
    EXPECT_EQ(mem.f32(scenery(ride, 2) + 0x08), -198.0f);
    EXPECT_EQ(mem.f32(ride + 0x98), static_cast<float>(4.0 - 0.143));
    EXPECT_TRUE(s.puffs.empty()) << "a stopped model leaves no smoke";
    mem.write_f32(scenery(ride, 2) + 0x08, -299.5f);
    mem.write_f32(ride + 0x98, -1.0f);
    run_at(17);
    // The height is tested before the move: -299.5 is still above the limit, so the model takes
    // one more step of -1 and ends below it. At the next count it stays there.
    EXPECT_EQ(mem.f32(scenery(ride, 2) + 0x08), -300.5f) << "still above -300 when tested";
    run_at(18);
    EXPECT_EQ(mem.f32(scenery(ride, 2) + 0x08), -300.5f);
}

TEST_F(Scene32CarrierCrash, WithNoFreeNodesThePuffsAndEffectsAreSkippedAndTheCrashGoesOn) {
    spawners->free_nodes(false);
    // The hand-back at count 60 ends this loop; the limit of 80 only matters if the crash gets
    // stuck.
    for (int f = 0; f < 80 && handler(ride) == crash; ++f) {
        action_running(0);
        frame();
    }
    EXPECT_EQ(handler(ride), camera_return);
    // The hand-back does not clear the counter: the frame at count 60 still adds its one.
    EXPECT_EQ(mem.u16(ride + 0x3C), 61) << "handed back at count 60";
    EXPECT_TRUE(flag(0x72));
    // The spawners are still called and answer 0, so the crash must get by without what they would
    // have created.
    EXPECT_FALSE(spawners->particle.calls().empty());
    EXPECT_FALSE(spawners->effect.calls().empty());
}

// The ride on the walk: the flags given in turn, the carrier moved toward -z by the test, every action finished at
// once and every camera move arriving at once.
TEST_F(Scene32Carrier, TheRideRunsFromItsSetUpToTheIdleStateWithFlag0x72) {
    Spawners spawners;
    spawners.free_nodes(true);
    PatchedEntryFake surface_sound{velquora::section_14::play_task_surface_sound_address,
                                   velquora::section_14::play_task_surface_sound};
    // Each camera move reports arrival at once, so the follow and the camera's return do not wait
    // for a glide.
    events->camera_move.script_returns({}, 0);
    const uint32_t t = spawn(setup);
    frame();
    set_flag(0x70);
    frame();
    ASSERT_NE(mem.u32(carrier_word), 0u);
    // The carrier's first object, which its own handler would move.
    const uint32_t carrier = mem.u32(carrier_word);
    // The ride made this carrier from its descriptor, and the test gives it an object by hand.
    // Without one, +0x24 would lead to no record and neither the test nor the ride could use its
    // z.
    data.object_descriptor(0x80561F00, 0x0100, 0x10, 0x0003, 1);
    call_u32(velquora::section_6::create_object_address, {carrier, 0x80561F00u});
    const uint32_t carrier_record = mem.u32(mem.u32(carrier + 0x24) + 0x2C);
    mem.write_f32(carrier_record + 0x0C, 0.0f);
    set_flag(0x71);
    for (int f = 0; f < 400 && handler(t) != ride_idle; ++f) {
        // Given only once the arrival is reached, because the start of the ride clears this flag.
        if (handler(t) == arrival) set_flag(0x73);  // the landing actor's signal
        // 10 a frame from z 0: after 40 steps the carrier is at -400, which is not past the mark,
        // and the 41st brings it to -410 and lets the ride end.
        if (handler(t) == follow || handler(t) == ride_end)
            mem.write_f32(carrier_record + 0x0C, mem.f32(carrier_record + 0x0C) - 10.0f);
        actions_ready();
        action_running(0);
        frame();
    }
    std::vector<uint32_t> states;
    // Folds repeated entries together; the list starts with wait_start, the state the first frame
    // leads to.
    for (uint32_t h : trace(t))
        if (states.empty() || states.back() != h) states.push_back(h);
    const std::vector<uint32_t> expected{wait_start, board, follow, ride_end, arrival, crash, camera_return, ride_idle};
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(flag(0x72));
    // Many frames pass after the crash, so the node may no longer be at the head of the free list
    // or may be in use again. A handler that is no longer the carrier's is therefore accepted as
    // well.
    EXPECT_TRUE(freed(carrier) || mem.u32(carrier + 0x1C) != carrier_state) << "the carrier ended in the crash";
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x800u, 0u);
}

}  // namespace
