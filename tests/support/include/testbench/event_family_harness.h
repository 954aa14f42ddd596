// The family harness of the event overlays: one check per family that runs
// a member row through get_function as the runtime's step calls it, in the
// cases that tell its result apart (false, the boundary, true), with the
// service calls it makes in order (and those it must not make), their
// arguments and stack words, the caller's home words, the callee-saved
// registers, its frame and the memory it may change. A section's fixture
// derives from it and records (world->record) the services its rows call
// that the world does not run: actor tests and motions, the step routines of
// call steps; a section's harness test runs each table through its check.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_cast.h"
#include "testbench/event_overlay_test.h"
#include "velquora/event_overlay/call_step.h"
#include "velquora/event_overlay/clock_motion_gate.h"
#include "velquora/event_overlay/empty_function.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/module_flag_pair.h"
#include "velquora/event_overlay/module_word_pair_routine.h"
#include "velquora/event_overlay/motion_clear_word.h"
#include "velquora/event_overlay/object_angle_step.h"
#include "velquora/event_overlay/placement_float_sources.h"
#include "velquora/event_overlay/two_phase_motion.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/func.h"

namespace testbench {

// A check sets the guest memory and the world's answers first, then runs the row's handler, then
// compares v0, the logged calls and the words written. For a gate the row's n is the result that
// stays and n + 1 the one that goes on; for a step without a gate n is simply the result. State
// set for one run stays for the next, so the order of the runs inside a check matters. Some checks
// take only one shape of row and assert that shape first.
class EventFamilyHarness : public EventOverlayTest {
protected:
    explicit EventFamilyHarness(uint16_t section) : EventOverlayTest(section) {}

    using Kind = velquora::event_overlay::ActorCall::Kind;
    // One input of a gate: the state the tested machine is put in, and whether the handler must go
    // on with it.
    struct StateCase {
        int32_t state;
        bool passes;
    };

    // Logged stack words are raw 32-bit words, so a float argument is compared by its bits: 1.0f
    // is 0x3F800000. This also tells 0.0f from -0.0f, which a float comparison would not.
    static uint32_t float_bits(float value) { return std::bit_cast<uint32_t>(value); }
    // The log's calls of one service.
    std::vector<ServiceCall> calls_of(uint32_t address) const {
        std::vector<ServiceCall> out;
        // The copies keep the order of the log, so a test can check successive calls of the same
        // service by index.
        for (const ServiceCall& c : world->calls())
            if (c.address == address) out.push_back(c);
        return out;
    }
    // Stack word i (sp + 0x10 + 4i) of logged call `index`.
    uint32_t stack_word(size_t index, int i) const { return world->recorded(index).stack[i]; }
    // Stack words 0..count-1 of logged call `call`.
    std::vector<uint32_t> stack_words(size_t call, int count) const {
        std::vector<uint32_t> words;
        for (int i = 0; i < count; ++i) words.push_back(stack_word(call, i));
        return words;
    }
    // Runs a family routine as its member would run, on hostile services:
    // the home words, sp and the ra slot of its frame; gives v0.
    template <typename Row>
    int32_t run_family(void (*family)(uint8_t*, zephr_context*, const Row&), const Row& row, uint32_t frame, uint32_t ra) {
        // Two different argument values show a home word that is missing or swapped. The return
        // address is sign-extended, as a 32-bit address lies in a 64-bit register; its slot in the
        // frame holds only the low word, 0x8000ABC0.
        ctx.r4 = 0x1234;
        ctx.r5 = 0x5678;
        ctx.r31 = 0xFFFFFFFF8000ABC0ull;
        const uint32_t entry_sp = sp();
        // Clearing the log here makes index 0 the first call of this run. The frame is read only
        // after the routine has returned, at addresses taken from the sp saved before the call: a
        // frame of 24 with ra at 20 puts the slot at sp - 4.
        world->clear_log();
        family(rdram(), &ctx, row);
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_EQ(mem.u32(entry_sp), 0x1234u);
        EXPECT_EQ(mem.u32(entry_sp + 4), 0x5678u);
        EXPECT_EQ(mem.u32(entry_sp - frame + ra), 0x8000ABC0u) << "ra in a frame of " << frame;
        return static_cast<int32_t>(ctx.r2);
    }
    // `allowed` with the frames of the services a handler with a `frame`-byte frame calls.
    std::vector<GuestRange> with_service_frames_below(std::vector<GuestRange> allowed, uint32_t frame) const {
        // The range ends where the handler's own frame begins. With a frame of 24 it covers the
        // service_frames bytes just under sp - 24. It is worked out from the current sp, so call
        // this before the run, while sp still has its entry value.
        allowed.push_back({sp() - frame - event_handler_call::service_frames, event_handler_call::service_frames});
        return allowed;
    }
    // For handlers of the motion families, which share one frame size and one ra slot; `allowed`
    // lists what the handler may change in memory.
    HandlerOutcome run_motion_frame(uint32_t address, std::vector<GuestRange> allowed = {}) {
        return run_handler(address, velquora::event_overlay::motion_frame_size, std::move(allowed),
                           velquora::event_overlay::motion_frame_ra);
    }
    // Logged call `index` as the actor call: the service, a0..a3 and the speed at sp+0x10.
    void expect_actor_call(const velquora::event_overlay::ActorCall& call, size_t index, uint32_t handler) {
        namespace s60 = velquora::section_60;
        // Stops before the log is read past its end. An ASSERT leaves only this function, so the
        // calling check goes on after a failure here. The index counts from the latest run: after
        // a gate's test at 0, its action is at 1.
        ASSERT_LT(index, world->calls().size()) << std::hex << handler;
        const ServiceCall& c = world->calls()[index];
        // The plain and the timed motion take the same arguments and differ only in the service
        // called, so they share a case. The fifth argument, the speed, no longer fits in a0..a3
        // and lies in stack word 0.
        switch (call.kind) {
        case Kind::motion:
        case Kind::timed_motion:
            EXPECT_EQ(c.address, call.kind == Kind::motion ? velquora::section_60::post_actor_motion_address
                                                           : velquora::section_60::post_actor_timed_motion_address)
                << std::hex << handler;
            EXPECT_EQ(c.a0, call.slot) << std::hex << handler;
            EXPECT_EQ(c.a1, call.motion) << std::hex << handler;
            EXPECT_EQ(c.a2, call.p1) << std::hex << handler;
            EXPECT_EQ(c.a3, call.p2) << std::hex << handler;
            EXPECT_EQ(stack_word(index, 0), float_bits(call.speed)) << std::hex << handler;
            break;
        // Here the row itself names the service to call, and only its single argument in a0 is
        // compared.
        case Kind::value:
            EXPECT_EQ(c.address, call.operation) << std::hex << handler;
            EXPECT_EQ(c.a0, call.value) << std::hex << handler;
            break;
        // Reached when a check expects a call from a row that has none, so it must fail and not
        // pass silently. Callers with an optional call test its kind first.
        case Kind::none:
            ADD_FAILURE() << "no call expected";
        }
    }

    // A placement: N while Cn's first object is missing; then Kn's position
    // and yaw, the motion, N + 1.
    struct Placement {
        // The common form of the two placement rows, with the position already worked out, so one
        // check serves both. The yaw is compared with a halfword read from memory, so it has to
        // lie in 0..65535.
        uint32_t address, n, task;
        float position[3];
        uint32_t yaw;
        velquora::event_overlay::ActorCall motion;
    };
    void check_placement(const velquora::event_overlay::PlacementRow& r) {
        // The check expects a handler that waits for the object and writes the whole position and
        // the yaw. A row without the gate, or with only some of the fields, stops here, because
        // the comparisons below would not fit it.
        ASSERT_TRUE(r.gate) << std::hex << r.address;
        ASSERT_EQ(r.fields, 0xFu) << std::hex << r.address;
        check(Placement{r.address, static_cast<uint32_t>(r.n), r.task_index, {r.position[0], r.position[1], r.position[2]},
                        static_cast<uint32_t>(r.yaw), r.motion});
    }
    void check_placement_float_sources(const velquora::event_overlay::PlacementFloatSourcesRow& r) {
        Placement p{r.address, static_cast<uint32_t>(r.n), r.task_index, {}, static_cast<uint32_t>(r.yaw), r.motion};
        // A coordinate with a module word is read from guest memory, one whose module word is 0 is
        // the row's constant. The words are read before the handler runs, so the expected position
        // does not depend on anything the handler writes.
        for (int i = 0; i < 3; ++i)
            p.position[i] = r.position[i].module_word != 0 ? mem.f32(r.position[i].module_word) : r.position[i].constant;
        check(p);
    }
    void check(const Placement& p) {
        // The chain has at least four children and grows for a deeper one: task 2 gives depth 4,
        // task 6 gives depth 6. The task must be 1 or more, since the anchor, task 0, is built
        // without an object.
        const uint32_t depth = p.task > 4 ? p.task : 4;  // the chain reaches Cn
        cast.build_chain(depth);
        cast.remove_object(p.task);
        const uint32_t kind = EventCast::kind(p.task);
        // No range is allowed in this run: while the object is missing the handler may write
        // neither position nor yaw, and may not post the motion.
        HandlerOutcome out = run_motion_frame(p.address);
        EXPECT_EQ(out.v0, static_cast<int32_t>(p.n)) << std::hex << p.address << " without its object";
        EXPECT_TRUE(out.calls.empty());
        // Building the chain again puts the object back and refills the kind record with its
        // pattern, so the fields compared below must come from this run.
        cast.build_chain(depth);
        // Twelve bytes for the three floats at +4, +8 and +0xC, and two for the yaw at +0x12. The
        // halfword between them at +0x10 is not in the list, so a store that is too wide shows up.
        out = run_motion_frame(p.address, {{kind + 4, 12}, {kind + 0x12, 2}});
        EXPECT_EQ(out.v0, static_cast<int32_t>(p.n + 1)) << std::hex << p.address;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(kind + 4 + 4 * i), p.position[i]) << std::hex << p.address;
        EXPECT_EQ(mem.u16(kind + 0x12), p.yaw) << std::hex << p.address;
        ASSERT_EQ(out.calls.size(), 1u);
        expect_actor_call(p.motion, 0, p.address);
    }

    void check_light_set_prelude(const velquora::event_overlay::PlainRow& row) {
        namespace s60 = velquora::section_60;
        // The handler has to read these two words and pass them on as a0 and a1 of its second
        // call. The values differ, so swapped arguments are seen.
        mem.write_u32(0x801DABB8, 0x80612340);
        mem.write_u32(0x801DABBC, 0x80612380);
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n);
        // The comparison covers the order as well as the services. It is an ASSERT because the
        // lines below read the second call.
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{velquora::section_60::clear_scene_tint_bytes_address, velquora::section_60::init_event_light_object_address}));
        EXPECT_EQ(out.calls[1].a0, 0x80612340u);
        EXPECT_EQ(out.calls[1].a1, 0x80612380u);
    }

    void check_constant(const velquora::event_overlay::ConstantRow& row) {
        // A wait is armed so that the constant has to come back with one outstanding, without the
        // handler asking any service about it.
        world->arm({{5, 0, 0}});
        const HandlerOutcome out = run_handler(row.address, 0);
        EXPECT_EQ(out.v0, row.result) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << row.address;
    }
    void check_empty_function(const velquora::event_overlay::EmptyFunctionRow& row) {
        // The function is called directly because it has no result to give: v0 gets a marker that
        // must survive. The snapshot is compared with no allowed range, so even storing a0 and a1
        // in the home words would fail. The log is not cleared here, so no service call may have
        // been logged before this check.
        const MemorySnapshot before(rdram());
        const uint32_t entry_sp = sp();
        ctx.r2 = 0x12345678;
        ctx.r4 = 0xAAAA;
        ctx.r5 = 0xBBBB;
        zephr::get_function(static_cast<int32_t>(row.address))(rdram(), &ctx);
        EXPECT_EQ(ctx.r2, 0x12345678u) << std::hex << row.address;
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_EQ(before.describe_unexpected({}, entry_sp, 0), "") << std::hex << row.address;
        EXPECT_TRUE(world->calls().empty());
    }
    // The angle step: only element k's angle moves, by the step with the
    // 16-bit wrap (from 65530 and from 0); an empty element writes nothing.
    void check_object_angle_step(const velquora::event_overlay::ObjectAngleStepRow& row) {
        // One object more than needed is built, so the element has a neighbour on its far side
        // too: for element 3 the array holds objects 0 to 4, and an index that is off by one still
        // meets a valid record.
        cast.build_objects(row.element + 2);
        const uint32_t record = EventCast::record(row.element);
        // The two start values try the wrap in both directions. A step of 10 takes 65530 to 65540,
        // which is 4 in 16 bits; a step of -10 takes 0 to 65526.
        for (uint32_t angle : {65530u, 0u}) {
            mem.write_u16(record + 0x12, static_cast<uint16_t>(angle));
            const HandlerOutcome out = run_handler(row.address, 0, {{record + 0x12, 2}});
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            EXPECT_EQ(mem.u16(record + 0x12), (angle + row.step) & 0xFFFFu) << std::hex << row.address;
            EXPECT_TRUE(out.calls.empty());
        }
        // A zero word in the array stands for the empty element. The run gets no allowed range, so
        // the handler has to skip the store and still return n.
        mem.write_u32(event_cast::kernel_object_array + 4 * row.element, 0);
        EXPECT_EQ(run_handler(row.address, 0).v0, row.n) << std::hex << row.address << " with its element missing";
    }
    // The word-pair routine: both words stored, nothing else (no home words,
    // v0 left alone, no frame).
    void check_module_word_pair_routine(const velquora::event_overlay::ModuleFlagPairRow& row) {
        // Both words get marker values first, so a store that is left out is noticed even where
        // the row's value is 0. The snapshot is taken after this, so it already holds the markers.
        for (uint32_t i = 0; i < 2; ++i) mem.write_u32(row.words[i], 0xDEAD0000u | i);
        const MemorySnapshot before(rdram());
        const uint32_t entry_sp = sp();
        ctx.r2 = 0x12345678;
        zephr::get_function(static_cast<int32_t>(row.address))(rdram(), &ctx);
        EXPECT_EQ(ctx.r2, 0x12345678u) << std::hex << row.address;
        EXPECT_EQ(sp(), entry_sp);
        for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(mem.u32(row.words[i]), row.values[i]) << std::hex << row.address;
        EXPECT_EQ(before.describe_unexpected({{row.words[0], 4}, {row.words[1], 4}}, entry_sp, 0), "") << std::hex << row.address;
        EXPECT_TRUE(world->calls().empty());
    }
    void check_track_gate(const velquora::event_overlay::TrackGateRow& row) {
        // With a threshold of 2 the states are -1, 1, 2 and 3, and the last two pass. The row's
        // threshold must be 0 or more for the -1 case to be below it.
        for (const StateCase& c : {StateCase{-1, false}, StateCase{row.threshold - 1, false},
                                   StateCase{row.threshold, true}, StateCase{row.threshold + 1, true}}) {
            world->set_state(row.track, 0, c.state);
            // Machine 1 holds a passing state in all the cases, so a handler that reads it in
            // place of machine 0 goes on too early and fails the cases below the threshold.
            world->set_state(row.track, 1, row.threshold);  // another machine does not count
            const HandlerOutcome out = run_handler(row.address, 24, {{sp() - 24 - event_handler_call::service_frames, event_handler_call::service_frames}});
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " " << c.state;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::get_event_track_address});
            EXPECT_EQ(out.calls[0].a0, row.track);
        }
    }
    void check_track_copy_gate(const velquora::event_overlay::TrackCopyGateRow& row) {
        // The states below are written out for a threshold of 2, so another threshold stops here.
        // The result of this family is a plain 1 or 0, not n + 1 or n.
        ASSERT_EQ(row.threshold, 2);
        const uint32_t record = world->track(row.track);
        // The fill starts at offset 4 and leaves the record's first word alone; the rest gets a
        // pattern, so that the copy has contents other than zero.
        for (uint32_t i = 4; i < event_world::track_record_size; i += 4) mem.write_u32(record + i, 0x7C000000u | i);
        for (const StateCase& c : {StateCase{-1, false}, StateCase{1, false}, StateCase{2, true}, StateCase{3, true}}) {
            world->set_state(row.track, 0, c.state);
            const uint32_t entry_sp = sp();
            const HandlerOutcome out = run_handler(row.address, velquora::event_overlay::track_copy_frame_size);
            EXPECT_EQ(out.v0, c.passes ? 1 : 0) << std::hex << row.address << std::dec << " " << c.state;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::copy_event_track_address});
            EXPECT_EQ(out.calls[0].a0, row.track);
            // The destination must be the handler's own stack buffer. It is worked out from the sp
            // at entry: a frame of 48 with the copy at offset 16, for example, gives sp - 32.
            EXPECT_EQ(out.calls[0].a1, entry_sp - velquora::event_overlay::track_copy_frame_size + velquora::event_overlay::track_copy_offset);
        }
    }
    void check_track_waits_gate(const velquora::event_overlay::TrackWaitsGateRow& row) {
        // The states below are set on track 7 by number, so a row for another track would be
        // tested against the wrong record.
        ASSERT_EQ(row.track, 7u);
        const std::vector<GuestRange> frames = {{sp() - 24 - event_handler_call::service_frames, event_handler_call::service_frames}};
        world->arm({{2, 1, 4}});
        world->set_state(2, 1, 4);  // satisfied
        world->set_state(7, 0, row.threshold - 1);
        // The track is tested first, and below its threshold the handler must stop there: the log
        // holds the track call alone, although the waits would have let it pass.
        HandlerOutcome out = run_handler(row.address, 24, frames);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address << " below its state, waits satisfied";
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::get_event_track_address});
        const std::vector<uint32_t> both = {velquora::section_60::get_event_track_address, velquora::section_60::event_waits_satisfied_address};
        // The threshold is a lower bound, so a state 5 above it passes as well. For both states
        // the waits then decide: 9 is too far past the target of 4 and holds the gate, 5 lets it
        // go on.
        for (int32_t state : {row.threshold, row.threshold + 5}) {
            world->set_state(7, 0, state);
            world->set_state(2, 1, 9);  // not satisfied
            out = run_handler(row.address, 24, frames);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), both);
            world->set_state(2, 1, 5);  // one past the target still satisfies
            out = run_handler(row.address, 24, frames);
            EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), both);
        }
    }
    void check_clock_gate(const velquora::event_overlay::ClockGateRow& row) {
        ASSERT_EQ(row.action.kind, velquora::event_overlay::GateAction::Kind::none);
        // The last time that must still be refused. It takes a row of at least 1 microsecond; one
        // at 0 has no earlier time to test.
        world->set_clock_us(row.microseconds - 1);
        HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a0, 0u);
        EXPECT_EQ(out.calls[0].a1, row.microseconds);
        world->set_clock_us(row.microseconds);
        out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        EXPECT_EQ(out.calls.size(), 1u);
    }
    // A clock gate that clears its module word on the call that goes on, not before.
    void check_clearing_clock_gate(const velquora::event_overlay::ClockGateRow& row) {
        // The first run gets no allowed range, so clearing the word too early counts as an
        // unexpected write as well as a wrong value. Only the second run, with the time reached,
        // may change its four bytes.
        ASSERT_EQ(row.action.kind, velquora::event_overlay::GateAction::Kind::clear_word);
        const uint32_t word = row.action.value;
        mem.write_u32(word, 0x5A5A5A5A);
        world->set_clock_us(row.microseconds - 1);
        HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(mem.u32(word), 0x5A5A5A5Au) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, row.microseconds);
        world->set_clock_us(row.microseconds);
        out = run_handler(row.address, 24, {{word, 4}});
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        EXPECT_EQ(mem.u32(word), 0u) << std::hex << row.address;
    }
    // Either clock gate by its action.
    void check_any_clock_gate(const velquora::event_overlay::ClockGateRow& row) {
        // Any action other than none goes to the clearing check, which asserts the kind itself, so
        // a row with some further action fails there and is not passed over.
        if (row.action.kind == velquora::event_overlay::GateAction::Kind::none) {
            check_clock_gate(row);
        } else {
            check_clearing_clock_gate(row);
        }
    }
    void check_clock_motion_gate(const velquora::event_overlay::ClockMotionGateRow& row) {
        HandlerOutcome out;
        // A gate at 0 s has no time short of it.
        if (row.microseconds != 0) {
            world->set_clock_us(row.microseconds - 1);
            out = run_motion_frame(row.address);
            EXPECT_EQ(out.v0, row.n);
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::event_clock_reached_us_address});
            EXPECT_EQ(out.calls[0].a1, row.microseconds);
        }
        // At exactly the row's time the gate is open. The clock test stays the first call and the
        // motion follows at index 1; a row at 0 is tested by this half alone.
        world->set_clock_us(row.microseconds);
        out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n + 1);
        ASSERT_EQ(out.calls.size(), 2u);
        EXPECT_EQ(out.calls[0].a1, row.microseconds);
        expect_actor_call(row.motion, 1, row.address);
    }
    void check_arm_waits(const velquora::event_overlay::ArmWaitsRow& row) {
        ASSERT_FALSE(row.clears_first);
        // Old waits with other values are armed first, so the record compared at the end can match
        // only if the handler has armed its own.
        world->arm({{8, 19, 100}, {8, 18, 101}, {8, 17, 102}, {8, 16, 103}});
        const uint32_t entry_sp = sp();
        std::vector<uint32_t> triples;
        // Three words make one wait, so a count of 2 reads six words. They are read before the
        // run, as the reference for the handler's copy on the stack.
        for (uint32_t w = 0; w < 3 * row.count; ++w) triples.push_back(mem.u32(row.list + 4 * w));
        const HandlerOutcome out =
            run_handler(row.address, velquora::event_overlay::arm_waits_frame_size[row.count], {std::begin(event_handler_call::wait_records), std::end(event_handler_call::wait_records)});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::arm_event_waits_address});
        EXPECT_EQ(out.calls[0].a0, row.count);
        // The copy fills the top of the handler's frame, right up to the caller's sp: two waits
        // take 24 bytes and begin at sp - 24. It is read after the return, when the frame is
        // already given up but its bytes are still in memory.
        const uint32_t copy = entry_sp - 12 * row.count;
        EXPECT_EQ(out.calls[0].a1, copy) << std::hex << row.address;
        for (uint32_t w = 0; w < 3 * row.count; ++w)
            EXPECT_EQ(mem.u32(copy + 4 * w), triples[w]) << std::hex << row.address;
        EXPECT_EQ(world->armed_waits()[0], (EventWorld::Wait{triples[0], triples[1], triples[2]}));
    }
    void check_waits_gate(const velquora::event_overlay::PlainRow& row) {
        const std::vector<GuestRange> frames = {{sp() - 24 - event_handler_call::service_frames, event_handler_call::service_frames}};
        // An empty list of waits must not count as satisfied: the gate stays at n.
        world->arm({});
        EXPECT_EQ(run_handler(row.address, 24, frames).v0, row.n) << std::hex << row.address << " with no waits";
        world->arm({{3, 2, 6}});
        // The target is 6. The state satisfies the wait at the target and one past it, so 6 and 7
        // pass while 5 is too early and 8 too late.
        for (const StateCase& c : {StateCase{5, false}, StateCase{6, true}, StateCase{7, true}, StateCase{8, false}}) {
            world->set_state(3, 2, c.state);
            const HandlerOutcome out = run_handler(row.address, 24, frames);
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::event_waits_satisfied_address});
        }
    }
    void check_clear_waits(const velquora::event_overlay::PlainRow& row) {
        // Two waits are armed so that there is something to clear; the word that tells of armed
        // waits must be 0 afterwards.
        world->arm({{1, 2, 3}, {4, 5, 6}});
        const HandlerOutcome out = run_handler(row.address, 24, {std::begin(event_handler_call::wait_records), std::end(event_handler_call::wait_records)});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::clear_event_waits_address});
        EXPECT_EQ(world->armed_word(), 0u);
    }
    void check_timed_message_start(const velquora::event_overlay::TimedMessageStartRow& row) {
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_285::start_timed_message_address});
        // The float argument takes the first argument slot and travels in f12, so the record comes
        // second, in a1.
        EXPECT_EQ(out.calls[0].f12, 0.0f);
        EXPECT_EQ(out.calls[0].a1, row.record) << std::hex << row.address;
    }
    void check_timed_message_gate(const velquora::event_overlay::PlainRow& row) {
        // The message lasts two runs: the first run of the handler leaves it unfinished and gives
        // n, the second ends it and gives n + 1. Nothing is reset between the two, as the second
        // result depends on the first run.
        world->set_message_length(2);
        world->start_message_running();
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_285::run_timed_message_address});
        EXPECT_EQ(run_handler(row.address, 24).v0, row.n + 1) << std::hex << row.address;
    }
    void check_call_step(const velquora::event_overlay::CallStepRow& row) {
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        // The step routine has to be one the section's fixture records, otherwise its call does
        // not appear in the log.
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.function}) << std::hex << row.address;
    }
    void check_module_flag_pair(const velquora::event_overlay::ModuleFlagPairRow& row) {
        // This family sets its first word to 1 and its second to 0, and the comparisons below rely
        // on that. Unlike the word-pair routine it gives a result, n.
        ASSERT_EQ(row.values[0], 1u);
        ASSERT_EQ(row.values[1], 0u);
        const HandlerOutcome out = run_handler(row.address, 0, {{row.words[0], 4}, {row.words[1], 4}});
        EXPECT_EQ(out.v0, row.n);
        EXPECT_EQ(mem.u32(row.words[0]), 1u) << std::hex << row.address;
        EXPECT_EQ(mem.u32(row.words[1]), 0u) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty());
    }
    void check_scene_flag_gate(const velquora::event_overlay::SceneFlagGateRow& row) {
        constexpr uint32_t input_block = 0x80089354, fade_byte = 0x801BBD54;
        const uint32_t frame = row.fades ? velquora::event_overlay::fade_frame_size : 0;
        // Both bytes of the halfword are set, so clearing only one of them shows. While the fade
        // byte is 1 the handler must hold at n, write nothing and call nothing.
        mem.write_u16(input_block, 0x0101);
        mem.write_u8(fade_byte, 1);
        HandlerOutcome out = run_handler(row.address, frame, {}, velquora::event_overlay::fade_frame_ra);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << row.address;
        mem.write_u8(fade_byte, 0);
        // The input halfword is allowed to change for all rows here; whether it has to is decided
        // by the comparison below: 0 for a row that unblocks input, still 0x0101 for one that does
        // not.
        out = run_handler(row.address, frame, {{input_block, 2}}, velquora::event_overlay::fade_frame_ra);
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        EXPECT_EQ(mem.u16(input_block), row.unblocks_input ? 0u : 0x0101u) << std::hex << row.address;
        if (!row.fades) {
            EXPECT_TRUE(out.calls.empty()) << std::hex << row.address;
            return;
        }
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_285::start_event_screen_fade_address});
        EXPECT_EQ(out.calls[0].a0, mem.u32(0x801D8D60));
        // The duration is the fifth argument, at sp + 0x10, and the mode the seventh, at sp +
        // 0x18; the word between them is not compared.
        EXPECT_EQ(stack_word(0, 0), row.duration);
        EXPECT_EQ(stack_word(0, 2), row.mode);
    }
    void check_actor_step(const velquora::event_overlay::ActorStepRow& row) {
        const HandlerOutcome out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(out.calls.size(), row.call_count) << std::hex << row.address;
        // The calls must come in the order of the row's list, with no other call among them, as
        // the count was checked first.
        for (uint32_t i = 0; i < row.call_count; ++i) expect_actor_call(row.calls[i], i, row.address);
    }
    // The test's failing answer (0, or 1 for a busy test that passes on 0)
    // keeps N; the passing one makes the action, if any, and gives N + 1.
    void check_actor_gate(const velquora::event_overlay::ActorGateRow& row) {
        // The answer is turned round for a test that passes on 0: such a row is held by 1 and
        // released by 0, the others the other way about. While held, the handler may make the test
        // call but not the action.
        world->set_answer(row.test, row.passes_on_zero ? 1 : 0);
        HandlerOutcome out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.test}) << std::hex << row.address;
        world->set_answer(row.test, row.passes_on_zero ? 0 : 1);
        out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        const bool acts = row.action.kind != Kind::none;
        ASSERT_EQ(out.calls.size(), acts ? 2u : 1u) << std::hex << row.address;
        if (acts) expect_actor_call(row.action, 1, row.address);
    }
    void check_motion_clear_word(const velquora::event_overlay::MotionClearWordRow& row) {
        // The word starts at 1 so that its clearing can be seen.
        mem.write_u32(row.word, 1);
        // A busy test of 0 means the row has none. Such a handler posts its motion at once and
        // gives n; one with a test gives n while the actor is busy, leaving the word alone, and n
        // + 1 once it is free.
        if (row.busy_test != 0) {
            world->set_answer(row.busy_test, 1);
            const HandlerOutcome out = run_motion_frame(row.address);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address << " busy";
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.busy_test});
            EXPECT_EQ(mem.u32(row.word), 1u);
            world->set_answer(row.busy_test, 0);
        }
        const HandlerOutcome out = run_motion_frame(row.address, {{row.word, 4}});
        EXPECT_EQ(out.v0, row.busy_test != 0 ? row.n + 1 : row.n) << std::hex << row.address;
        // The motion is the second call after a busy test and the first without one.
        const size_t motion = row.busy_test != 0 ? 1 : 0;
        ASSERT_EQ(out.calls.size(), motion + 1) << std::hex << row.address;
        expect_actor_call(row.motion, motion, row.address);
        EXPECT_EQ(mem.u32(row.word), 0u) << std::hex << row.address;
    }
    void check_two_phase_motion(const velquora::event_overlay::TwoPhaseMotionRow& row) {
        // The word holds the phase between runs and may change in all of them, so its value is
        // compared after the runs that could move it.
        const std::vector<GuestRange> word = {{row.word, 4}};
        // Phase 0, not ready: nothing but the test.
        mem.write_u32(row.word, 0);
        world->set_answer(row.ready_test, 0);
        world->set_answer(row.busy_test, 0);
        HandlerOutcome out = run_motion_frame(row.address, word);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.ready_test});
        EXPECT_EQ(mem.u32(row.word), 0u);
        // Ready: the call before, the timed motion, phase 1; still N.
        world->set_answer(row.ready_test, 1);
        out = run_motion_frame(row.address, word);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address << " on the posting call";
        // Index 0 is the ready test, so the posting starts at 1. With a call before, the timed
        // motion is at 2 and the log has three calls; without one it is at 1 and the log has two.
        size_t i = 1;
        if (row.before.kind != Kind::none) expect_actor_call(row.before, i++, row.address);
        expect_actor_call(row.timed, i++, row.address);
        EXPECT_EQ(out.calls.size(), i);
        EXPECT_EQ(mem.u32(row.word), 1u);
        // Phase 1, busy: N.
        world->set_answer(row.busy_test, 1);
        // In phase 1 the ready test must not be asked again, though it would still answer 1: the
        // busy test is the only call.
        out = run_motion_frame(row.address, word);
        EXPECT_EQ(out.v0, row.n);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.busy_test});
        // Free: the motion, the call after, N + 1; the word stays 1.
        world->set_answer(row.busy_test, 0);
        out = run_motion_frame(row.address, word);
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        i = 1;
        expect_actor_call(row.motion, i++, row.address);
        if (row.after.kind != Kind::none) expect_actor_call(row.after, i++, row.address);
        EXPECT_EQ(out.calls.size(), i);
        EXPECT_EQ(mem.u32(row.word), 1u);
        // Any other phase: N without a call.
        mem.write_u32(row.word, 2);
        out = run_motion_frame(row.address, word);
        EXPECT_EQ(out.v0, row.n);
        EXPECT_TRUE(out.calls.empty());
    }

    // Built on the mem of the base class, which is constructed before this member. Its records are
    // written only when a check asks for them, so a check that needs the chain or the objects has
    // to build them first.
    EventCast cast{mem};
};

}  // namespace testbench
