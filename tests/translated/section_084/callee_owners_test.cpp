// Section 84's handlers of the actor machines with the runtime's and the
// shared module's routines they call run as written, so each binding is
// checked against its owner's words: the actors' busy and ready queries on
// their mailboxes and done words, the motion queries on the actors' motion
// records, the target routines' start words, actor 18's child-visibility
// option and the shared module's buffer-record count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section84_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

namespace section84 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::GuestRange;

class CalleeOwners84 : public testbench::EventShapeHarness {
protected:
    CalleeOwners84() : EventShapeHarness(section) {}
    void SetUp() override {
        EventShapeHarness::SetUp();
        load_section(11);
        record_form_services({s285::count_bank_record_address});
        for (const uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                                 s60::load_bank_resource_into_buffer_address})
            world->record(60, a);
        world->record(285, s285::play_positional_sound_address);
        world->set_hostile(true);
        cast.build_chain(4);
    }
    void write_image() override { section84::write_image(mem); }
    HandlerOutcome run(uint32_t address, std::vector<GuestRange> extra = {}) {
        std::vector<GuestRange> allowed = below(eo::motion_frame_size);
        allowed.push_back({testbench::event_world::timer_count, 4});
        allowed.push_back({testbench::event_world::timer_slots, 32 * 16});
        allowed.insert(allowed.end(), extra.begin(), extra.end());
        return run_handler(address, eo::motion_frame_size, allowed, eo::motion_frame_ra);
    }
    bool sounded(const HandlerOutcome& out) const {
        for (const auto& c : out.calls)
            if (c.address == s285::play_positional_sound_address) return true;
        return false;
    }
};

// The busy and ready guards read the actors' own words: a set timed-motion
// mailbox is busy; ready needs both mailboxes empty and the done word set.
TEST_F(CalleeOwners84, TheGuardsReadTheActorsMailboxesAndDoneWords) {
    const struct {
        uint32_t address, phase_word, phase;
        uint32_t motion_box, timed_box, done;
        bool ready_guard;  // else not busy
    } cases[] = {
        {0x801E6360, at(0x111D4), 0, 0x801DB730, 0x801DB734, 0x801DB754, false},
        {0x801E6360, at(0x111D4), 1, 0x801DB730, 0x801DB734, 0x801DB754, true},
        {0x801EC85C, at(0x118FC), 1, 0x801DB660, 0x801DB664, 0x801DB684, false},
        {0x801EC85C, at(0x118FC), 2, 0x801DB660, 0x801DB664, 0x801DB684, true},
        {0x801EB3B4, at(0x1187C), 1, 0x801DAC70, 0x801DAC74, 0x801DAC78, false},
        {0x801EB3B4, at(0x1187C), 2, 0x801DAC70, 0x801DAC74, 0x801DAC78, true},
    };
    // Actor 18's and 17's target routines, which a ready phase may call, are left out here.
    world->record(60, s60::event_actor18_set_target_address);
    world->record(60, s60::event_actor17_set_target_address);
    for (const auto& c : cases) {
        const struct {
            uint32_t motion, timed, done;
            bool holds;
        } words[] = {{0, 0x80600000, 1, false}, {0x80600000, 0, 1, !c.ready_guard}, {0, 0, 0, !c.ready_guard},
                     {0, 0, 1, true}};
        for (const auto& w : words) {
            mem.write_words(c.motion_box, {w.motion, w.timed});
            mem.write_u32(c.done, w.done);
            mem.write_u32(c.phase_word, c.phase);
            run(c.address, {{c.phase_word, 4}});
            EXPECT_EQ(mem.u32(c.phase_word), w.holds ? c.phase + 1 : c.phase)
                << std::hex << c.address << " phase " << c.phase << " boxes " << w.motion << "/" << w.timed << " done "
                << w.done;
        }
    }
}

// The motion queries compare the actors' motion records: actor 1's
// 0x801E11B0/+4, actor 17's 0x801E1640/+4, actor 18's 0x801E1690/+4.
TEST_F(CalleeOwners84, TheGlideSoundsFollowTheActorsMotionRecords) {
    mem.write_f64(at(0x12C30), 1'000'000.0);
    mem.write_f64(at(0x12E90), 1'000'000.0);
    mem.write_f64(at(0x12F00), 1'000'000.0);
    const struct {
        uint32_t address, phase_word, phase, record, motion, position;
        uint32_t keys[2];
    } cases[] = {
        {0x801E51E4, 0, 0, 0x801E11B0, 0x0168003E, 28, {4, 0}},
        {0x801EBC00, at(0x118FC), 2, 0x801E1640, 0x03480052, 42, {4, 1}},
        {0x801EDD3C, at(0x11A4C), 1, 0x801E1690, 0x03200052, 56, {4, 2}},
    };
    for (const auto& c : cases) {
        for (const uint32_t position : {c.position, c.position + 1}) {
            world->set_clock_us(1'000'000);
            velquora::guest::call_guest(rdram(), &ctx, s60::start_event_timer, c.keys[0], c.keys[1]);
            world->set_clock_us(1'500'000);
            if (c.phase_word) mem.write_u32(c.phase_word, c.phase);
            mem.write_u32(c.record, c.motion);
            mem.write_u16(c.record + 4, static_cast<uint16_t>(position));
            const uint32_t kind = EventCast::kind(c.address == 0x801E51E4 ? 1 : c.address == 0x801EBC00 ? 2 : 3);
            const HandlerOutcome out = run(c.address, {{kind + 4, 12}});
            EXPECT_EQ(sounded(out), position == c.position) << std::hex << c.address << " at " << std::dec << position;
        }
    }
}

// The target routines' start: actor 18's target word 0x801DB718 := 1 and
// 0x801DB758 cleared; actor 17's animation word 0x801DB648 := 1, 0x801DB68C
// cleared and its step index 0x801E1678 := 0; the phase word cleared too.
TEST_F(CalleeOwners84, TheTargetRowsStartTheActorsCycles) {
    const struct {
        uint32_t address, target, cleared, phase_word;
        std::vector<GuestRange> stamp;
        int32_t n;
    } cases[] = {
        {0x801EE110, 0x801DB718, 0x801DB758, at(0x11A4C), {{0x801E16C0, 12}}, 27},
        {0x801EBE38, 0x801DB648, 0x801DB68C, at(0x118FC), {{0x801E1670, 12}}, 20},
    };
    for (const auto& c : cases) {
        mem.write_u32(c.target, 0);
        mem.write_u32(c.cleared, 0x77);
        mem.write_u32(c.phase_word, 4);
        std::vector<GuestRange> extra = c.stamp;
        extra.push_back({c.target, 4});
        extra.push_back({c.cleared, 4});
        extra.push_back({c.phase_word, 4});
        const HandlerOutcome out = run(c.address, extra);
        EXPECT_EQ(out.v0, c.n) << std::hex << c.address;
        EXPECT_EQ(mem.u32(c.target), 1u) << std::hex << c.address;
        EXPECT_EQ(mem.u32(c.cleared), 0u) << std::hex << c.address;
        EXPECT_EQ(mem.u32(c.phase_word), 0u) << std::hex << c.address;
    }
    EXPECT_EQ(mem.u32(0x801E1678), 0u);
}

// 0x801EDBF0's option call hides actor 18's attached child: 0x801DB750 := 0.
TEST_F(CalleeOwners84, TheSecondPlacementHidesActorEighteensChild) {
    mem.write_u32(0x801DB750, 1);
    const uint32_t kind = EventCast::kind(3);
    const HandlerOutcome out = run(0x801EDBF0, {{kind + 4, 12}, {kind + 0x12, 2}, {0x801DB750, 4}});
    EXPECT_EQ(out.v0, 17);
    EXPECT_EQ(mem.u32(0x801DB750), 0u);
}

// The buffer counts of 0x801E3BA0 go to the shared module's buffer-record
// count 0x8038D874, one per buffer that loaded; its bank counts to the
// bank-record count 0x8038D870.
TEST_F(CalleeOwners84, TheLoadsCountIntoTheSharedModulesRecordCounts) {
    world->set_state(2, 0, 1);
    for (const int32_t loads : {1, 0}) {
        world->set_answer(s60::load_bank_resource_into_buffer_address, loads);
        mem.write_u32(0x8038D874, 3);
        mem.write_u32(0x8038D870, 5);
        run(0x801E3BA0, {{0x8038D874, 4}, {0x8038D870, 4}, {0x8038DF70 + 4, 4}, {0x8038DF7C + 4, 4}});
        EXPECT_EQ(mem.u32(0x8038D874), loads ? 5u : 3u) << loads;
        EXPECT_EQ(mem.u32(0x8038D870), 7u) << loads;
    }
}

}  // namespace
}  // namespace section84
