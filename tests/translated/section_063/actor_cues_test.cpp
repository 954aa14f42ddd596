// The actor motion and placement cues of section 63: every row of the two
// families through get_function, each gate failing in its turn (with the clock
// one microsecond short and exactly at its threshold), then all holding; the
// posts checked exactly (slot, id, p1, p2, the value's bits at sp+0x10) and the
// module words and placement fields they write. Then the edges of single cues,
// the real post into the runtime's message records and mailboxes, and the
// skip of a missing chain actor.
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/event_overlay/ordered_gate_place_post.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/section_060.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;

// The return address sits at 0x1C, the last word of a 32-byte frame. Each handler started through
// run() is checked with these two numbers, so a cue with another frame size needs its own call of
// run_handler.
constexpr uint32_t frame = 32, frame_ra = 0x1C;
// Slot n's record starts at the base plus 12 n, so slot 1 has its plain record at 0x801E066C and
// its timed one at 0x801E070C. From 0x801E0660 to the plain mailbox table at 0x801E06D8 there are
// 120 bytes, room for ten records.
constexpr uint32_t plain_messages = 0x801E0660, timed_messages = 0x801E0700;    // 12 bytes per slot
// An entry of these tables is not the mailbox itself but holds its address. Slot 1's plain entry
// is at 0x801E06DC, and a test binds a mailbox by writing that mailbox's address there.
constexpr uint32_t plain_mailboxes = 0x801E06D8, timed_mailboxes = 0x801E0778;  // a word per slot
// The clock counts microseconds, so this is 200 seconds. A new row with a threshold above it would
// stay closed in open_gates, and this value would have to grow with it.
constexpr uint64_t late = 200'000'000;  // past every threshold of the cues

// Comparing patterns is stricter than comparing floats: 0.0 and -0.0 differ here, and a NaN equals
// itself when its payload is the same.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

// The table tests use the helpers in a fixed order: open_gates puts the world in a passing state,
// close_gate or open_at_boundary then changes it, run() calls the handler, and posts() reads what
// it logged. Call record_posts() first wherever posts() is used. The tests that look at message
// records leave it out, so that the real post routines run.
class ActorCues : public Section63Test {
protected:
    void SetUp() override {
        Section63Test::SetUp();
        cast.build_chain(5);
    }
    // The posts are recorded: their calls land in the log with their stack words.
    void record_posts() {
        // One stack word is kept for a call, and posts() reads it back as stack[0]. It is the
        // fifth argument of the post, the float at sp+0x10.
        world->record(60, s60::post_actor_motion_address, 1);
        world->record(60, s60::post_actor_timed_motion_address, 1);
    }
    // The ranges list the guest memory that the handler may write. With the default empty list the
    // run is expected to leave memory unwritten, which is how the waiting cases check that a
    // closed gate has no side effect.
    HandlerOutcome run(uint32_t address, std::vector<GuestRange> allowed = {}) {
        return run_handler(here(address), frame, std::move(allowed), frame_ra);
    }
    // The logged posts of an outcome, with the stack word sp+0x10 of each.
    struct Post {
        ServiceCall call;
        uint32_t value;
    };
    // The log holds clock calls as well, so the posts are picked out by address and keep their
    // call order. The counts the tests expect after several runs in a row hold because a run
    // begins with an empty log: the height test sees one post after its third passing case, not
    // three.
    std::vector<Post> posts() const {
        std::vector<Post> out;
        // The index is needed as well as the call, because recorded(i) belongs to calls()[i].
        // Filtering the calls first would pair a post with the stack word of another call.
        for (size_t i = 0; i < world->calls().size(); ++i) {
            const ServiceCall& c = world->calls()[i];
            if (c.address == s60::post_actor_motion_address || c.address == s60::post_actor_timed_motion_address)
                out.push_back({c, world->recorded(i).stack[0]});
        }
        return out;
    }
    // A source with module_word 0 is a plain constant; otherwise it is an address to read. The
    // word is read when the check runs, after the handler, so the comparison holds only while
    // nothing has changed that word in between.
    float module_float(const eo::FloatSource& source) const {
        return source.module_word != 0 ? mem.f32(here(source.module_word)) : source.constant;
    }
    // The post takes slot, motion id, p1 and p2 in the four argument registers and the value on
    // the stack. Only the action's kind decides which of the two post routines is expected.
    void expect_post(const Post& post, const eo::CueAction& motion, uint32_t handler) const {
        EXPECT_EQ(post.call.address, motion.kind == eo::CueAction::Kind::motion ? s60::post_actor_motion_address
                                                                                : s60::post_actor_timed_motion_address)
            << std::hex << handler;
        EXPECT_EQ(post.call.a0, motion.slot) << std::hex << handler;
        EXPECT_EQ(post.call.a1, motion.motion) << std::hex << handler;
        EXPECT_EQ(post.call.a2, motion.p1) << std::hex << handler;
        EXPECT_EQ(post.call.a3, motion.p2) << std::hex << handler;
        // The value is compared by its bits, so a handler that changed the sign of a zero would
        // fail here.
        EXPECT_EQ(post.value, bits(module_float(motion.value))) << std::hex << handler;
    }
    // Every gate holding: the clock late, track 0's first machine far on, the
    // chain built, chain actor k's height at 0.0 for a height gate.
    void open_gates(const eo::CueGate* gates, uint32_t count) {
        // Building the chain again undoes a remove_object from the previous gate, so each round
        // starts from a full cast.
        cast.build_chain(5);
        world->set_clock_us(late);
        // The track gates pass from their threshold upwards, so a state of 1000 opens those with a
        // threshold no higher than that.
        world->set_state(0, 0, 1000);
        for (uint32_t i = 0; i < count; ++i)
            if (gates[i].kind == eo::CueGate::Kind::height) mem.write_f32(EventCast::kind(gates[i].value) + 8, 0.0f);
    }
    // Gate i failing, the gates before it holding; false when the gate has no
    // failing value that leaves the earlier clocks passed.
    bool close_gate(const eo::CueGate* gates, uint32_t i) {
        // Only gate i is changed, on top of what open_gates wrote. That way a handler that forgot
        // this one gate would go on and act, and the caller would see it.
        const eo::CueGate& g = gates[i];
        switch (g.kind) {
        case eo::CueGate::Kind::clock:
            // An earlier clock gate must still pass at one microsecond under this threshold. With
            // 119,270,000 before 148,570,000 the clock becomes 148,569,999 and only the later gate
            // closes. With two equal thresholds both would close, so the case is given up and
            // false returned.
            for (uint32_t j = 0; j < i; ++j)
                if (gates[j].kind == eo::CueGate::Kind::clock && gates[j].value > g.value - 1) return false;
            world->set_clock_us(g.value - 1);
            return true;
        case eo::CueGate::Kind::track_state:
            // One below the threshold is the nearest failing state: for a threshold of 11 the
            // machine is put at 10.
            world->set_state(0, 0, static_cast<int32_t>(g.value) - 1);
            return true;
        case eo::CueGate::Kind::object:
            cast.remove_object(g.value);
            return true;
        case eo::CueGate::Kind::height:
            // The height gate passes at zero or below, so any positive height closes it.
            mem.write_f32(EventCast::kind(g.value) + 8, 0.5f);
            return true;
        case eo::CueGate::Kind::none:
            break;
        }
        return false;
    }
    // The gate's boundary that passes: the clock at its threshold, the state at its threshold.
    void open_at_boundary(const eo::CueGate& g) {
        // With several clock gates the calls follow gate order and the last threshold stays on the
        // clock. For 119,270,000 followed by 148,570,000 it ends at 148,570,000, which opens both
        // because the later one is higher. Object and height gates keep what open_gates gave them.
        if (g.kind == eo::CueGate::Kind::clock) world->set_clock_us(g.value);
        if (g.kind == eo::CueGate::Kind::track_state) world->set_state(0, 0, static_cast<int32_t>(g.value));
    }
    // Each gate failing in turn gives N and posts nothing, writes nothing.
    void check_waits(uint32_t address, const eo::CueGate* gates, uint32_t count, int32_t n) {
        // The value n is the sequence state that a cue returns while it waits; once it acts it
        // returns n + 1. Gates are opened afresh for each i, because the previous round left one
        // closed.
        for (uint32_t i = 0; i < count; ++i) {
            open_gates(gates, count);
            // A gate that cannot be closed on its own is passed over. Running it would only repeat
            // the failure of an earlier gate.
            if (!close_gate(gates, i)) continue;
            const HandlerOutcome out = run(address);
            EXPECT_EQ(out.v0, n) << std::hex << address << " gate " << i;
            EXPECT_TRUE(posts().empty()) << std::hex << address << " gate " << i;
        }
    }

    EventCast cast{mem};
};

TEST_F(ActorCues, TheTablesHoldTheTwentyFiveMotionCuesAndTheThirtyThreePlacements) {
    // The two tests below loop over these tables, so a row that got lost would simply not be
    // checked. The fixed sizes make such a loss fail here.
    EXPECT_EQ(std::size(rows::ordered_gate_motion), 25u);
    EXPECT_EQ(std::size(rows::ordered_gate_place_post), 33u);
}

TEST_F(ActorCues, EachMotionCueWaitsAtEveryGateAndActsWhenAllHold) {
    record_posts();
    for (const eo::OrderedGateMotionRow& row : rows::ordered_gate_motion) {
        check_waits(row.address, row.gates, row.gate_count, row.n);
        // The first pass puts clocks and states exactly on their thresholds, which catches a
        // "greater than" where "at least" is needed. The second pass runs far beyond them.
        for (const bool boundary : {true, false}) {
            open_gates(row.gates, row.gate_count);
            if (boundary)
                for (uint32_t i = 0; i < row.gate_count; ++i) open_at_boundary(row.gates[i]);
            // Only the module words named by the row's actions may be written, four bytes each. A
            // word of 0 means that the action writes none, as with a motion.
            std::vector<GuestRange> allowed;
            for (uint32_t i = 0; i < row.action_count; ++i)
                if (row.actions[i].word != 0) allowed.push_back({here(row.actions[i].word), 4});
            const HandlerOutcome out = run(row.address, allowed);
            EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
            const std::vector<Post> p = posts();
            // This counts the posts matched so far. Clears, headings and height copies move on to
            // the next action without using up a post, so the posts must come in table order among
            // themselves.
            size_t next = 0;
            for (uint32_t i = 0; i < row.action_count; ++i) {
                const eo::CueAction& a = row.actions[i];
                switch (a.kind) {
                case eo::CueAction::Kind::motion:
                case eo::CueAction::Kind::timed_motion:
                    // This has to be an ASSERT, because the next line indexes the vector and a
                    // missing post would read past its end.
                    ASSERT_LT(next, p.size()) << std::hex << row.address;
                    expect_post(p[next++], a, row.address);
                    break;
                case eo::CueAction::Kind::clear_word:
                    EXPECT_EQ(mem.u32(here(a.word)), 0u) << std::hex << row.address;
                    break;
                case eo::CueAction::Kind::heading: {
                    // The pattern's yaw word: degrees = yaw * 90 / 2048.
                    const int16_t yaw = static_cast<int16_t>(mem.u16(EventCast::kind(a.k) + 0x12));
                    // Equality is exact, so the order matters: the signed yaw is multiplied by 90
                    // and then divided by 2048, all in single precision.
                    EXPECT_EQ(mem.f32(here(a.word)), static_cast<float>(yaw) * 90.0f / 2048.0f) << std::hex << row.address;
                    break;
                }
                // The height is compared as a raw word, not as a float, since the action must move
                // the bits unchanged.
                case eo::CueAction::Kind::copy_height:
                    EXPECT_EQ(mem.u32(here(a.word)), mem.u32(EventCast::kind(a.k) + 8)) << std::hex << row.address;
                    break;
                case eo::CueAction::Kind::none:
                    ADD_FAILURE() << std::hex << row.address;
                }
            }
            // If a handler posts more than its row lists, some posts remain unmatched and this
            // fails.
            EXPECT_EQ(next, p.size()) << std::hex << row.address;
        }
    }
}

TEST_F(ActorCues, EachPlacementWaitsAtItsGateThenPlacesItsActorAndPostsToItsSlot) {
    record_posts();
    for (const eo::OrderedGatePlacePostRow& row : rows::ordered_gate_place_post) {
        check_waits(row.address, row.gates, row.gate_count, row.n);
        open_gates(row.gates, row.gate_count);
        for (uint32_t i = 0; i < row.gate_count; ++i) open_at_boundary(row.gates[i]);
        const uint32_t kind = EventCast::kind(row.k);
        // The actor's x, y and z lie at +4, +8 and +0xC, and the yaw is the halfword at +0x12. The
        // halfword at +0x10 is left out on purpose, so a word-wide store of the yaw would be
        // caught.
        const HandlerOutcome out = run(row.address, {{kind + 4, 12}, {kind + 0x12, 2}});
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(bits(mem.f32(kind + 4 + 4 * i)), bits(module_float(row.position[i]))) << std::hex << row.address;
        EXPECT_EQ(mem.u16(kind + 0x12), row.yaw) << std::hex << row.address;
        const std::vector<Post> p = posts();
        ASSERT_EQ(p.size(), 1u) << std::hex << row.address;
        expect_post(p[0], row.motion, row.address);
        // Chain actor k posts to slot k - 1.
        EXPECT_EQ(p[0].call.a0, row.k - 1) << std::hex << row.address;
    }
}

// The clock is late while actor 1 is missing, so only the object gate can hold the cue back.
// Finding no logged call proves that it is checked before the clock is asked.
TEST_F(ActorCues, TheObjectGateComesBeforeTheClock) {
    record_posts();
    cast.remove_object(1);
    world->set_clock_us(late);
    HandlerOutcome out = run(0x801E4A38);
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());  // no clock call either
    cast.build_chain(5);
    // With the actor back, the clock alone decides: one microsecond under 3.5 seconds the cue
    // still returns 2, and exactly there it returns 3.
    world->set_clock_us(3'499'999);
    EXPECT_EQ(run(0x801E4A38).v0, 2);
    world->set_clock_us(3'500'000);
    EXPECT_EQ(run(0x801E4A38).v0, 3);
}

TEST_F(ActorCues, TheHeightGatePostsAtZeroOrBelowAndWaitsAboveAndAtNaN) {
    record_posts();
    const uint32_t y = EventCast::kind(1) + 8;
    // The smallest denormal must wait, so a comparison that flushes it to zero fails. The NaN must
    // wait too: it answers false to every ordering comparison, so the gate has to ask "at or below
    // zero" to go on. Asking "above zero" in order to wait would let the NaN through.
    const struct {
        float height;
        int32_t result;
    } cases[] = {{0.0f, 5},
                 {-0.0f, 5},
                 {-3.0f, 5},
                 {std::numeric_limits<float>::denorm_min(), 4},
                 {12.0f, 4},
                 {std::numeric_limits<float>::quiet_NaN(), 4}};
    for (const auto& c : cases) {
        mem.write_f32(y, c.height);
        const HandlerOutcome out = run(0x801EC668);
        EXPECT_EQ(out.v0, c.result) << c.height;
        EXPECT_EQ(posts().size(), c.result == 5 ? 1u : 0u) << c.height;
    }
}

TEST_F(ActorCues, TheTrackGateComparesTheFirstMachinesStateAsSigned) {
    record_posts();
    const uint32_t cleared = data(0x195FC);
    // The threshold is 11. The two negative states are there for the sign: compared as unsigned,
    // -1 and the lowest integer would be huge and would open the gate.
    const struct {
        int32_t state;
        int32_t result;
    } cases[] = {{10, 7}, {11, 8}, {12, 8}, {std::numeric_limits<int32_t>::min(), 7}, {-1, 7}};
    for (const auto& c : cases) {
        // The word gets a non-zero pattern before each run, so a clear is visible and a waiting
        // cue can be seen to have left it alone.
        mem.write_u32(cleared, 0x12345678);
        world->set_state(0, 0, c.state);
        const HandlerOutcome out = run(0x801E4DF8, {{cleared, 4}});
        EXPECT_EQ(out.v0, c.result) << c.state;
        EXPECT_EQ(mem.u32(cleared), c.result == 8 ? 0u : 0x12345678u) << c.state;
    }
}

TEST_F(ActorCues, TheDoubleClockGateCallsTheClockTwiceAndWaitsForTheSecondTime) {
    record_posts();
    // At 130 seconds the first threshold of 119.27 has passed and the second of 148.57 has not.
    // The cue must therefore make both clock calls, in that order, and still return 8.
    world->set_clock_us(130'000'000);
    HandlerOutcome out = run(0x801E4E64);
    EXPECT_EQ(out.v0, 8);
    ASSERT_EQ(out.calls.size(), 2u);
    EXPECT_EQ(out.calls[0].a1, 119'270'000u);
    EXPECT_EQ(out.calls[1].a1, 148'570'000u);
    world->set_clock_us(148'570'000);
    out = run(0x801E4E64);
    EXPECT_EQ(out.v0, 9);
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(posts()[0].value, bits(1.5f));
}

TEST_F(ActorCues, TheHeadingCueTurnsTheSecondActorsYawIntoDegrees) {
    record_posts();
    world->set_clock_us(55'300'000);
    const uint32_t heading = data(0x1B898);
    // The yaw is a signed halfword. 0xF000 is -4096, and -4096 * 90 / 2048 gives -180, where an
    // unsigned reading would give 5400. A yaw of 1 gives 90 / 2048 = 0.0439453125, which a single
    // holds exactly.
    const struct {
        uint16_t yaw;
        float degrees;
    } cases[] = {{2048, 90.0f}, {0xF000, -180.0f}, {0, 0.0f}, {1, 0.0439453125f}};
    for (const auto& c : cases) {
        mem.write_u16(EventCast::kind(2) + 0x12, c.yaw);
        const HandlerOutcome out = run(0x801ED118, {{heading, 4}});
        EXPECT_EQ(out.v0, 12);
        EXPECT_EQ(mem.f32(heading), c.degrees) << c.yaw;
    }
    // These checks stand after the loop and see the last run only: one plain post, then one timed
    // post.
    ASSERT_EQ(posts().size(), 2u);
    EXPECT_EQ(posts()[0].call.address, s60::post_actor_motion_address);
    EXPECT_EQ(posts()[1].call.address, s60::post_actor_timed_motion_address);
    EXPECT_EQ(posts()[1].value, bits(24.0f));
}

TEST_F(ActorCues, TheHeightCueCopiesTheFirstActorsHeightWordUnchanged) {
    record_posts();
    world->set_clock_us(82'633'333);
    mem.write_u32(EventCast::kind(1) + 8, 0x7FC00001);  // a NaN's payload shows a copy made through a float
    const HandlerOutcome out = run(0x801F8820, {{data(0x19DEC), 4}});
    EXPECT_EQ(out.v0, 24);
    EXPECT_EQ(mem.u32(data(0x19DEC)), 0x7FC00001u);
    ASSERT_EQ(posts().size(), 2u);
    EXPECT_EQ(posts()[0].call.a2, 23u);
    EXPECT_EQ(posts()[1].value, bits(150.0f));
}

TEST_F(ActorCues, PlacementsStoreLargeYawsAsUnsignedHalfwordsAndTheModuleValueUnchanged) {
    record_posts();
    world->set_clock_us(late);
    // By the heading cue's scale 2048 units are 90 degrees, so 6144 is 270 degrees. It has to be
    // stored as 6144 and not folded to the equal turn of -2048.
    const struct {
        uint32_t handler, k;
        uint16_t yaw;
    } cases[] = {{0x801F9270, 2, 7008}, {0x801ECACC, 1, 7149}, {0x801F918C, 2, 6690}, {0x801EC6E4, 1, 6144}};
    for (const auto& c : cases) {
        const uint32_t kind = EventCast::kind(c.k);
        run(c.handler, {{kind + 4, 12}, {kind + 0x12, 2}});
        EXPECT_EQ(mem.u16(kind + 0x12), c.yaw) << std::hex << c.handler;
        // This is the halfword next to the yaw, as the cast built it. It would be lost if the
        // handler stored the yaw as a full word.
        EXPECT_EQ(mem.u16(kind + 0x10), 0x4B00u | c.k) << std::hex << c.handler;  // the halfword before is kept
    }
    // 0x801EF144 posts the bits of D+0x1AD24 as they are, a NaN pattern included.
    world->clear_log();
    // This pattern is a NaN with its top fraction bit clear. A copy that turned it into a quiet
    // NaN would set that bit and post 0x7FC00123, so the check shows that the bits travel
    // untouched.
    mem.write_u32(data(0x1AD24), 0x7F800123);
    const uint32_t kind = EventCast::kind(5);
    run(0x801EF144, {{kind + 4, 12}, {kind + 0x12, 2}});
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(posts()[0].value, 0x7F800123u);
    EXPECT_EQ(mem.f32(kind + 4), -206.0f);
    EXPECT_EQ(mem.f32(kind + 0xC), 3.0f);
    EXPECT_EQ(mem.u16(kind + 0x12), 3117u);
}

// Placing and posting could be swapped without any difference in the final memory. This fake post
// reads the actor while the handler is still running, so it would catch the old position if the
// post came first.
TEST_F(ActorCues, ThePostSeesThePlacementAlreadyWritten) {
    const uint32_t kind = EventCast::kind(2);
    struct Seen {
        float x, y, z;
        uint16_t yaw;
    };
    std::vector<Seen> seen;
    testbench::PatchedEntryFake post(s60::post_actor_motion_address, s60::post_actor_motion);
    post.on_call([&](uint8_t*, zephr_context* call) {
        seen.push_back({mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC), mem.u16(kind + 0x12)});
        // The fake has to leave a result in r2 itself, since the real post does not run.
        call->r2 = 1;
    });
    world->set_clock_us(late);
    run(0x801F8D0C, {{kind + 4, 12}, {kind + 0x12, 2}});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 0.0f);
    EXPECT_EQ(seen[0].y, 0.0f);
    EXPECT_EQ(bits(seen[0].z), mem.u32(data(0x1B814)));
    EXPECT_EQ(seen[0].yaw, 6144u);
}

// The real posts: the message record of the slot, byte by byte, and the bound mailbox holding its address.
TEST_F(ActorCues, PostsFillTheSlotsRecordAndPointTheBoundMailboxAtIt) {
    // The posts are not recorded in this test, so the real routines run. Each takes the mailbox
    // address from its slot's table entry and stores its record's address there.
    constexpr uint32_t mailbox = 0x801DADFC, timed_mailbox = 0x801DAE00;  // actor 3's words, bound to slot 1 here
    mem.write_u32(plain_mailboxes + 4 * 1, mailbox);
    mem.write_u32(timed_mailboxes + 4 * 1, timed_mailbox);
    // The mailbox starts with an unrelated value, so finding the record's address later proves a
    // write.
    mem.write_u32(mailbox, 0x80001234);  // whatever the word held
    world->set_clock_us(55'300'000);
    const uint32_t plain = plain_messages + 12 * 1, timed = timed_messages + 12 * 1;
    const HandlerOutcome out =
        run(0x801ED118, {{plain, 12}, {timed, 12}, {mailbox, 4}, {timed_mailbox, 4}, {data(0x1B898), 4}});
    EXPECT_EQ(out.v0, 12);
    // M(1, 0x02A80000, 0, 4096, 6.0) and TM(1, 0x01B8000E, 0, 0, 24.0): both arrive, each in its own record.
    const uint8_t plain_bytes[12] = {0x02, 0xA8, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x40, 0xC0, 0x00, 0x00};
    const uint8_t timed_bytes[12] = {0x01, 0xB8, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x41, 0xC0, 0x00, 0x00};
    // The record is big-endian: the id word at +0, p1 as a halfword at +4, p2 as a halfword at +6
    // and the value at +8. For the plain post 4096 becomes 10 00 and 6.0 becomes 40 C0 00 00.
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(mem.u8(plain + i), plain_bytes[i]) << i;
        EXPECT_EQ(mem.u8(timed + i), timed_bytes[i]) << i;
    }
    // The mailbox receives a pointer to the record, not a copy of it, so a later post to the same
    // slot changes what a reader finds through it.
    EXPECT_EQ(mem.u32(mailbox), plain);
    EXPECT_EQ(mem.u32(timed_mailbox), timed);
}

// A slot has one plain record and no queue. The second post overwrites all twelve bytes in place
// while the mailbox keeps the same address, so a reader that comes after both sees only the
// second.
TEST_F(ActorCues, TwoPlainPostsToOneSlotInAFrameLeaveTheSecond) {
    constexpr uint32_t mailbox = 0x801DB144;  // actor 8's word, bound to slot 0
    mem.write_u32(plain_mailboxes, mailbox);
    world->set_clock_us(late);
    const uint32_t record = plain_messages;
    run(0x801ECA04, {{record, 12}, {mailbox, 4}});  // M(0, 0x01B8000C, 0, 0, 1.0)
    run(0x801ECA68, {{record, 12}, {mailbox, 4}});  // M(0, 0x01B8000D, 0, 0, 2.5)
    EXPECT_EQ(mem.u32(record), 0x01B8000Du);
    EXPECT_EQ(mem.u32(record + 4), 0u);
    EXPECT_EQ(mem.f32(record + 8), 2.5f);
    EXPECT_EQ(mem.u32(mailbox), record);
}

// An ungated cue whose chain actor is missing skips the access and keeps its sequence.
TEST_F(ActorCues, AMissingChainActorSkipsItsAccessesAndKeepsTheStates) {
    record_posts();
    world->set_clock_us(late);
    cast.build_chain(1);  // chain actors 2 to 5 missing
    const uint32_t heading = data(0x1B898);
    const uint32_t before = mem.u32(heading);
    // No write is allowed in this run, so the heading word has to stay as it was. The two posts
    // and the step to 12 do not depend on the missing actor.
    HandlerOutcome out = run(0x801ED118);
    EXPECT_EQ(out.v0, 12);
    EXPECT_EQ(mem.u32(heading), before);
    EXPECT_EQ(posts().size(), 2u);
    world->clear_log();
    out = run(0x801EF144);  // places chain actor 5
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(posts().size(), 1u);
}

// ---- the placement cues written by hand ----------------------------------------------

class PlacementCues : public ActorCues {
protected:
    struct Spot {
        float x, y, z;
        uint16_t yaw;
    };
    // The values are compared as floats, so a zero of either sign is accepted here, unlike in the
    // bitwise checks of the table test.
    void expect_spot(uint32_t k, const Spot& spot, uint32_t handler) const {
        const uint32_t kind = EventCast::kind(k);
        EXPECT_EQ(mem.f32(kind + 4), spot.x) << std::hex << handler;
        EXPECT_EQ(mem.f32(kind + 8), spot.y) << std::hex << handler;
        EXPECT_EQ(mem.f32(kind + 0xC), spot.z) << std::hex << handler;
        EXPECT_EQ(mem.u16(kind + 0x12), spot.yaw) << std::hex << handler;
    }
    // This gives the write ranges of one placement, 12 bytes of position and the yaw halfword,
    // plus whatever module words the caller adds.
    static std::vector<GuestRange> placed(uint32_t k, std::vector<GuestRange> more = {}) {
        more.push_back({EventCast::kind(k) + 4, 12});
        more.push_back({EventCast::kind(k) + 0x12, 2});
        return more;
    }
    // This expects a plain post with p1 equal to 0, which is the only form the cues below use. One
    // with a timed post or another p1 needs its own check.
    void expect_one_post(uint32_t slot, uint32_t id, uint32_t p2, float value, uint32_t handler) const {
        const std::vector<Post> p = posts();
        ASSERT_EQ(p.size(), 1u) << std::hex << handler;
        EXPECT_EQ(p[0].call.address, s60::post_actor_motion_address) << std::hex << handler;
        EXPECT_EQ(p[0].call.a0, slot) << std::hex << handler;
        EXPECT_EQ(p[0].call.a1, id) << std::hex << handler;
        EXPECT_EQ(p[0].call.a2, 0u) << std::hex << handler;
        EXPECT_EQ(p[0].call.a3, p2) << std::hex << handler;
        EXPECT_EQ(p[0].value, bits(value)) << std::hex << handler;
    }
    void SetUp() override {
        ActorCues::SetUp();
        record_posts();
    }
};

TEST_F(PlacementCues, TheHoldKeepsTheFirstActorAtItsSpotUntilTheCueTime) {
    const uint32_t cleared = data(0x195FC);
    world->set_clock_us(46'999'999);
    // Only the actor's placement is allowed here, not the word to be cleared. A clear that came
    // before 47 seconds would be an unexpected write.
    HandlerOutcome out = run(0x801E4AB4, placed(1));
    EXPECT_EQ(out.v0, 3);
    expect_spot(1, {mem.f32(data(0x1A3EC)), 0.0f, mem.f32(data(0x1A3F0)), 0}, 0x801E4AB4);
    EXPECT_TRUE(posts().empty());
    world->set_clock_us(47'000'000);
    out = run(0x801E4AB4, placed(1, {{cleared, 4}}));
    EXPECT_EQ(out.v0, 4);
    expect_spot(1, {-5.0f, -1.0f, 0.0f, 2048}, 0x801E4AB4);
    expect_one_post(0, 0x01B8000F, 256, 2.0f, 0x801E4AB4);
    EXPECT_EQ(mem.u32(cleared), 0u);
}

TEST_F(PlacementCues, TheThreePhaseCueParksPostsAndPlacesOnItsPhaseWord) {
    const uint32_t phase = data(0x198E0);
    mem.write_u32(phase, 0);
    cast.remove_object(1);
    HandlerOutcome out = run(0x801EC414);
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());
    cast.build_chain(5);
    world->set_clock_us(0);
    out = run(0x801EC414, placed(1, {{phase, 4}}));
    EXPECT_EQ(out.v0, 2);
    expect_spot(1, {5120.0f, 0.0f, 0.0f, 0}, 0x801EC414);
    EXPECT_EQ(mem.u32(phase), 1u);
    EXPECT_TRUE(posts().empty());
    world->set_clock_us(23'699'999);
    // No range is given, so the waiting call must not park the actor again or touch the phase
    // word.
    EXPECT_EQ(run(0x801EC414).v0, 2);
    EXPECT_EQ(mem.u32(phase), 1u);
    world->set_clock_us(23'700'000);
    out = run(0x801EC414, {{phase, 4}});
    EXPECT_EQ(out.v0, 2);
    expect_one_post(0, 0x0168001C, 256, 1.0f, 0x801EC414);
    EXPECT_EQ(mem.u32(phase), 2u);
    world->set_clock_us(27'899'999);
    out = run(0x801EC414);
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(posts().empty());
    world->set_clock_us(27'900'000);
    out = run(0x801EC414, placed(1));
    EXPECT_EQ(out.v0, 3);
    expect_spot(1, {mem.f32(data(0x1AC80)), 25.0f, mem.f32(data(0x1AC84)), 6144}, 0x801EC414);
    // The last step leaves the phase at 2. The end of the cue is told by the returned 3 alone.
    EXPECT_EQ(mem.u32(phase), 2u);
    // Another phase value: 2, nothing done, the clock not read.
    mem.write_u32(phase, 3);
    out = run(0x801EC414);
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(PlacementCues, ThePoseIsRenewedAndPostedOnEveryCallBeforeItsTime) {
    cast.remove_object(2);
    EXPECT_EQ(run(0x801ECDBC).v0, 1);
    cast.build_chain(5);
    for (const uint64_t t : {0ull, 19'499'999ull}) {
        world->set_clock_us(t);
        // The x coordinate is disturbed before each run. Without that, a handler that placed the
        // actor only once would still show the right spot the second time.
        mem.write_f32(EventCast::kind(2) + 4, 1.0f);
        const HandlerOutcome out = run(0x801ECDBC, placed(2));
        EXPECT_EQ(out.v0, 1);
        expect_spot(2, {71.0f, 0.0f, -12.0f, 4096}, 0x801ECDBC);
        expect_one_post(1, 0x02A80001, 4097, 6.0f, 0x801ECDBC);
    }
    world->set_clock_us(19'500'000);
    // From 19.5 seconds on the cue only steps forward. With no allowed range, one more placement
    // would be caught.
    EXPECT_EQ(run(0x801ECDBC).v0, 2);
    EXPECT_TRUE(posts().empty());
}

TEST_F(PlacementCues, TheSlideMovesTheSecondActorAlongXByTheModuleStepOnly) {
    const uint32_t kind = EventCast::kind(2);
    const float step = mem.f32(data(0x1ACBC));
    mem.write_f32(kind + 4, 100.0f);
    const uint32_t y = mem.u32(kind + 8), z = mem.u32(kind + 0xC), yaw = mem.u16(kind + 0x12);
    world->set_clock_us(59'899'999);
    for (int i = 1; i <= 2; ++i) {
        // Only the four bytes of x may change, so the slide cannot disturb height, z or yaw.
        const HandlerOutcome out = run(0x801ED2B4, {{kind + 4, 4}});
        EXPECT_EQ(out.v0, 13);
        EXPECT_TRUE(posts().empty());
    }
    // The step is subtracted twice because two calls ran, and each result was rounded to single.
    // Writing 100 - 2 * step could differ in the last bit.
    EXPECT_EQ(mem.f32(kind + 4), (100.0f - step) - step);
    EXPECT_EQ(mem.u32(kind + 8), y);
    EXPECT_EQ(mem.u32(kind + 0xC), z);
    EXPECT_EQ(mem.u16(kind + 0x12), yaw);
    world->set_clock_us(59'900'000);
    const HandlerOutcome out = run(0x801ED2B4, placed(2));
    EXPECT_EQ(out.v0, 14);
    expect_spot(2, {50.0f, 0.0f, -11.0f, 6144}, 0x801ED2B4);
    expect_one_post(1, 0x01B8000E, 256, 2.0f, 0x801ED2B4);
}

TEST_F(PlacementCues, ParkedActorsWaitFarAwayUntilTwentyOneSecondsThenEnter) {
    // The three handlers share one course and differ in actor, spots and motion id. Some z values
    // come from module words and are read from memory when the table is built.
    const struct {
        uint32_t handler, k;
        Spot parking, entry;
        uint32_t id;
    } cases[] = {
        {0x801EDA28, 3, {5120.0f, 0.0f, 0.0f, 0}, {-197.0f, 0.0f, mem.f32(data(0x1ACE8)), 4096}, 0x01B80011},
        {0x801EE38C, 4, {5120.0f, 0.0f, mem.f32(data(0x1AD04)), 2048}, {-190.0f, 0.0f, mem.f32(data(0x1AD00)), 4482},
         0x01B80013},
        {0x801EEEF8, 5, {5120.0f, 0.0f, 3.0f, 2048}, {-204.0f, 0.0f, 3.0f, 4096}, 0x01B80013},
    };
    for (const auto& c : cases) {
        cast.build_chain(5);
        cast.remove_object(c.k);
        // The clock is already late here, so a handler that looked at the time first would log a
        // call. Returning 1 with an empty log shows that the missing actor is noticed before that.
        world->set_clock_us(late);
        HandlerOutcome out = run(c.handler);
        EXPECT_EQ(out.v0, 1) << std::hex << c.handler;
        EXPECT_TRUE(out.calls.empty()) << std::hex << c.handler;
        cast.build_chain(5);
        world->set_clock_us(20'999'999);
        out = run(c.handler, placed(c.k));
        EXPECT_EQ(out.v0, 1) << std::hex << c.handler;
        expect_spot(c.k, c.parking, c.handler);
        EXPECT_TRUE(posts().empty()) << std::hex << c.handler;
        world->set_clock_us(21'000'000);
        out = run(c.handler, placed(c.k));
        EXPECT_EQ(out.v0, 2) << std::hex << c.handler;
        expect_spot(c.k, c.entry, c.handler);
        expect_one_post(c.k - 1, c.id, 4097, 1.0f, c.handler);
    }
}

}  // namespace
}  // namespace section63
