// Section 120's ambient pulse routine and the handlers that run it, the two
// fade starts, the track-2 object set-ups and the actor set-ups, against the
// values the module's handlers are known by: the pulse's colours at chosen
// steps, the fades' times, colours, durations and modes, the objects'
// descriptor, bank entry and set-up word, the slots' banks, records and
// mailboxes and the actor tasks' descriptors and parents.
#include <gtest/gtest.h>

#include "section120_fixture.h"
#include "testbench/event_setup_checks.h"
#include "velquora/game_globals.h"

namespace section120 {
namespace {

// Runs section 120's handlers at their guest addresses and judges them by their return value, the
// services they call and the memory they change. Each fixture first decides which services are
// only recorded and which routines really run, then a test writes the guest words a handler reads,
// runs it and compares the log in call order. The direction and step words declared here are the
// pulse's whole state between calls; they are adjacent, so one eight-byte range covers both.
constexpr uint32_t pulse_direction = at(0x64A4), pulse_step = at(0x64A8);

// Switches off the recording of the pulse routine, so its own code runs and the log shows the
// colour call it makes.
class AmbientPulse : public Section120Test {
protected:
    // Set in the constructor because gtest runs that before SetUp, so the flag is already false
    // when set-up begins.
    AmbientPulse() { records_ambient_pulse = false; }
};

// A nonzero direction rises with g = step, and zero falls with g = 29 - step: (1, 29) and (0, 0)
// both give 124, 247. Step 29 wraps the counter to 0 and flips the direction. Direction 7 rises
// like 1 and keeps its value on a step that does not wrap.
TEST_F(AmbientPulse, EachStepSetsTheAmbientOfItsTriangleValueAndMovesTheCounter) {
    const struct {
        uint32_t direction;
        int32_t step;
        uint32_t red, green;  // blue is green
        uint32_t direction_after;
        int32_t step_after;
    } cases[] = {
        {1, 0, 40, 40, 1, 1},     {1, 1, 42, 47, 1, 2},     {1, 15, 83, 147, 1, 16},
        {1, 29, 124, 247, 0, 0},  {0, 0, 124, 247, 0, 1},   {0, 1, 121, 240, 0, 2},
        {0, 29, 40, 40, 1, 0},    {7, 28, 121, 240, 7, 29},
    };
    for (const auto& c : cases) {
        mem.write_u32(pulse_direction, c.direction);
        mem.write_u32(pulse_step, static_cast<uint32_t>(c.step));
        const uint32_t entry_sp = sp();
        const testbench::MemorySnapshot before(rdram());
        world->clear_log();
        call(ambient_pulse_step);
        EXPECT_EQ(sp(), entry_sp);
        // Besides the routine's own 24 bytes of stack, room is allowed for the frames of the
        // service it calls.
        EXPECT_EQ(before.describe_unexpected({{pulse_direction, 8}}, entry_sp, 24 + testbench::event_handler_call::service_frames), "")
            << c.direction << " " << c.step;
        // An assertion, since the first log entry is read next.
        ASSERT_EQ(world->calls().size(), 1u);
        const testbench::ServiceCall& set = world->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{set.address, set.a0, set.a1, set.a2}),
                  (std::vector<uint32_t>{s60::set_event_ambient_color_address, c.red, c.green, c.green}))
            << c.direction << " " << c.step;
        EXPECT_EQ(mem.u32(pulse_direction), c.direction_after) << c.direction << " " << c.step;
        EXPECT_EQ(mem.s32(pulse_step), c.step_after) << c.direction << " " << c.step;
    }
}

// Each handler returns its own constant on all 61 runs, whatever the pulse does. The state words
// are set once per handler and then left to carry from run to run, which is what makes the
// sixty-step cycle visible.
TEST_F(AmbientPulse, HandlersKeepTheirStateAndPulseUpThenDownOverSixtySteps) {
    for (const auto& [handler, own] : {std::pair{0x801E2540u, 3}, {0x801E25B8u, 5}}) {
        mem.write_u32(pulse_direction, 1);
        mem.write_u32(pulse_step, 0);
        std::vector<uint32_t> red;
        // The range starts 48 bytes down: 24 for the handler's frame, which run_handler is told
        // about, and 24 for the routine's frame beneath it, which must be allowed separately.
        const uint32_t routine_frame = sp() - 48;  // the routine's 24 bytes below the handler's
        // Thirty steps up, thirty down and one more to see the rise begin again.
        for (int i = 0; i < 61; ++i) {
            const HandlerOutcome out = run_handler(handler, 24, {{pulse_direction, 8}, {routine_frame, 24}});
            EXPECT_EQ(out.v0, own) << std::hex << handler;
            ASSERT_EQ(out.calls.size(), 1u);
            red.push_back(out.calls[0].a0);
        }
        EXPECT_EQ(red[0], 40u);
        EXPECT_EQ(red[29], 124u) << "the top at g = 29";
        EXPECT_EQ(red[30], 124u) << "falling from 29 again";
        EXPECT_EQ(red[59], 40u);
        EXPECT_EQ(red[60], 40u) << "rising from 0 again";
        // The strict comparisons stay inside each half, because the values repeat at the turns:
        // runs 29 and 30 both give g = 29, and runs 59 and 60 both give g = 0.
        for (int i = 1; i < 30; ++i) EXPECT_LT(red[i - 1], red[i]) << i;
        for (int i = 31; i < 60; ++i) EXPECT_GT(red[i - 1], red[i]) << i;
        // Run 60 was the first step of a new rise, so the direction is 1 again and the counter has
        // moved from 0 to 1.
        EXPECT_EQ(mem.u32(pulse_direction), 1u);
        EXPECT_EQ(mem.s32(pulse_step), 1);
    }
}

// Supplies a known event task, so the task handed to the fade service can be compared with a fixed
// address.
class FadeCues : public Section120Test {
protected:
    static constexpr uint32_t input_block = 0x80089354, fade_byte = 0x801BBD54, event_task = 0x80655000;
    void SetUp() override {
        // The base set-up comes first, and the task word is written on top of it.
        Section120Test::SetUp();
        mem.write_u32(velquora::globals::event_task_word, event_task);
    }
};

// The first handler asks only the clock, and goes from 6 to 7 at exactly 1000000 us. The second
// looks at the fade byte before the clock: while it is set, the handler returns 0 with no service
// called, even at 1200000 us.
TEST_F(FadeCues, BlackFadesStartAtTheirTimeTheSecondOnlyOnceNoFadeRuns) {
    const uint32_t fade = s285::start_event_screen_fade_address, clock = s60::event_clock_reached_us_address;
    const struct {
        uint32_t handler;
        bool fade_running;
        uint64_t time_us;
        int32_t v0;
        std::vector<uint32_t> calls;
        uint32_t duration, mode;
    } cases[] = {
        {0x801E3CC0, false, 999999, 6, {clock}, 0, 0},
        {0x801E3CC0, true, 1000000, 7, {clock, fade}, 15, 1},  // the byte is not tested
        {0x801E3CC0, false, 1500000, 7, {clock, fade}, 15, 1},
        {0x801E6964, true, 1200000, 0, {}, 0, 0},  // a fade still running holds it past 1.2 s
        {0x801E6964, false, 1199999, 0, {clock}, 0, 0},
        {0x801E6964, false, 1200000, 1, {clock, fade}, 8, 2},
    };
    for (const auto& c : cases) {
        mem.write_u8(fade_byte, c.fade_running ? 1 : 0);
        // Both bytes start nonzero, so clearing only one of them would leave a value other than 0.
        // The halfword must be cleared when the fade starts and stay 0x0101 otherwise.
        mem.write_u16(input_block, 0x0101);
        world->set_clock_us(c.time_us);
        const HandlerOutcome out = run_handler(c.handler, 40, {{input_block, 2}}, 0x24);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.handler << std::dec << " " << c.time_us;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.handler << std::dec << " " << c.time_us;
        const bool fades = c.calls.size() == 2;
        EXPECT_EQ(mem.u16(input_block), fades ? 0u : 0x0101u) << std::hex << c.handler;
        // When the clock is asked at all, it is the first call, and its second argument is the
        // handler's own time limit.
        if (!c.calls.empty()) {
            EXPECT_EQ(out.calls[0].a0, 0u);
            EXPECT_EQ(out.calls[0].a1, c.handler == 0x801E3CC0 ? 1000000u : 1200000u);
        }
        // Without a fade there is no second call to examine.
        if (!fades) continue;
        testbench::expect_screen_fade(out.calls[1], world->recorded(1), event_task, 0, 0, 0, c.duration, c.mode);
    }
}

class TrackTwoObjects : public Section120Test {};

// Both handlers must make the same three calls in the same order and write the same fields, so one
// body checks the twins.
TEST_F(TrackTwoObjects, TwinsSpawnBankEntryZeroOfBank1123WithTheResidentSetUpWordUnflagged) {
    constexpr uint32_t task = 0x80690000, object = 0x80690100, kind = 0x80690200;
    for (uint32_t handler : {0x801E26A4u, 0x801E47A4u}) {
        // Builds the pointer path the handler follows: the task at descriptor + 0x10, the object
        // array at + 0x14, its first object, and that object's record at + 0x2C.
        mem.write_u32(0x8038D850, task);
        mem.write_u32(0x8038D854, 0x8008DA88);
        mem.write_u32(0x8008DA88, object);
        mem.write_u32(object + 0x2C, kind);
        // Fills the record with nonzero words, so that the zeros expected below prove a write. For
        // example, the halfword at + 0x12 starts as 0x0010.
        for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(kind + i, 0x4B4B0000u | i);
        const HandlerOutcome out = run_handler(handler, 24, {{kind + 4, 0x30}});
        EXPECT_EQ(out.v0, 2);
        ASSERT_EQ(out.calls.size(), 3u);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].address, out.calls[0].a0, out.calls[0].a1}),
                  (std::vector<uint32_t>{create_object_address, task, 0x8038D840}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].address, out.calls[1].a0}),
                  (std::vector<uint32_t>{collect_task_objects_address, task}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].address, out.calls[2].a0, out.calls[2].a1, out.calls[2].a2,
                                         out.calls[2].a3}),
                  (std::vector<uint32_t>{set_indexed_object_bank_entry_address, task, 0, 1123, 0}));
        EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC), mem.f32(kind + 0x18),
                                      mem.f32(kind + 0x1C), mem.f32(kind + 0x20)}),
                  (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(mem.u16(kind + 0x12), 0u);
        // With bit 30 set the word would read 0xC017AE98.
        EXPECT_EQ(mem.u32(kind + 0x30), 0x8017AE98u) << "no bit 30";
    }
}

// Records the slot, mailbox, option and release services, so a cast handler's work can be read
// from the log.
class CastSetUps : public Section120Actions {
protected:
    void SetUp() override {
        Section120Actions::SetUp();
        for (uint32_t a : {s60::load_bank_resources_address, s60::next_actor_slot_ok_address,
                           s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address,
                           s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
                           s60::release_event_actors_address})
            world->record(60, a);
    }
};

// Each entry gives a slot's bank, record and two mailboxes, and its place in the array is the slot
// number. The empty range list means the handler itself may change no memory beyond its stack
// frame.
TEST_F(CastSetUps, BindingLoadsAndBindsActorsOneAndTwoToSlotsZeroAndOne) {
    const HandlerOutcome out = run_handler(0x801E3280, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 1);
    const testbench::ActorSlotBinding slots[] = {{41, 0x801E0A48, 0x801DAC70, 0x801DAC74},
                                                 {45, 0x801E0A60, 0x801DAD28, 0x801DAD2C}};
    testbench::expect_actor_bindings(out.calls, slots);
}

// The task form on a recorded create_task: parents p, p, p and q, three
// links below p, with actor 2's options cleared after the first; a broken
// link on the way to q leaves only that task out.
TEST_F(CastSetUps, TasksOfActorsOneTwoTwelveAndThirteenUnderTheirParents) {
    world->record(6, create_task_address);
    constexpr uint32_t p = 0x80708000, c1 = 0x80708100, c2 = 0x80708200, q = 0x80708300;
    const uint32_t create = create_task_address, option1 = s60::event_actor02_set_option1_address,
                   option2 = s60::event_actor02_set_option2_address, release = s60::release_event_actors_address;
    for (const bool broken : {false, true}) {
        // Links the chain through the word at + 8 of each task: p, c1, c2, q. In the broken round
        // c1's link is 0 while c2 still points to q, so the fourth task can be left out only
        // because the walk ends at c1.
        mem.write_u32(velquora::globals::actor_layer_task, p);
        mem.write_words(p + 8, {c1});
        mem.write_words(c1 + 8, {broken ? 0u : c2});
        mem.write_words(c2 + 8, {q});
        const HandlerOutcome out = run_handler(0x801E527C, 32, {}, 0x1C);
        EXPECT_EQ(out.v0, 2);
        // The option calls sit between the first and second creation, and the release comes last
        // whether or not the fourth task was made.
        std::vector<uint32_t> calls = {create, option1, option2, create, create};
        if (!broken) calls.push_back(create);
        calls.push_back(release);
        ASSERT_EQ(call_addresses(out.calls), calls) << broken;
        // The numbers are positions in the call log; 1 and 2 are missing because the option calls
        // take them. In the broken round position 5 holds the release, hence the skip below.
        const std::vector<std::pair<size_t, std::pair<uint32_t, uint32_t>>> creates = {
            {0, {p, 0x801DAC5C}}, {3, {p, 0x801DAD14}}, {4, {p, 0x801DB300}}, {5, {q, 0x801DB320}}};
        for (const auto& [i, task] : creates) {
            if (broken && i == 5) continue;
            EXPECT_EQ(out.calls[i].a0, task.first) << i;
            EXPECT_EQ(out.calls[i].a1, task.second) << i;
        }
        EXPECT_EQ(out.calls[1].a0, 0u);
        EXPECT_EQ(out.calls[2].a0, 0u);
    }
}

// On the kernel's own create_task every task made lands under p, and each
// new task has no child of its own: p's first child's link +8 is 0, so no
// task lies three links below p and the fourth task is not created.
TEST_F(CastSetUps, OnTheKernelTheFourthParentIsMissingAndItsTaskIsLeftOut) {
    const uint32_t p = start_task_system();
    // Here create_task really runs and is merely logged, unlike the recorded one above, so the
    // links read afterwards are the kernel's own.
    world->log_calls_of(6, create_task_address);
    // The two ranges together reach from 0x80000000 to 0x80800000, because the kernel writes its
    // own structures; this run therefore checks calls and links, not stray writes.
    const HandlerOutcome out = run_handler(0x801E527C, 32, {{0x80000000, 0x7FFFFF}, {0x80200000, 0x600000}}, 0x1C);
    EXPECT_EQ(out.v0, 2);
    std::vector<uint32_t> parents;
    // Other services share the log, so only the creations are picked out, in order.
    for (const testbench::ServiceCall& c : out.calls)
        if (c.address == create_task_address) parents.push_back(c.a0);
    EXPECT_EQ(parents, (std::vector<uint32_t>{p, p, p}));
    const uint32_t first = mem.u32(p + 8);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(mem.u32(first + 8), 0u) << "the first child has no child: the chain ends at one link";
    // The missing parent does not cut the handler short: the release still closes the log.
    EXPECT_EQ(call_addresses(out.calls).back(), s60::release_event_actors_address);
}

}  // namespace
}  // namespace section120
