// Section 69's long script of timed messages and wait sets, played from
// its first state (0x801EF528) to its idle end (193) through the machine
// stepper, on the runtime's own wait services and the world's timed-message
// stand-in. The 95 wait triples are synthetic: distinct machines on tracks
// 4 to 8, written into the lists' addresses in the image, and the waited
// machines are moved under the waits' contract (one short, then one past
// the first target too far, then met). The table of states is the test's
// own, indexed by state: address order and state order agree here, but
// the table says which handler each state runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using Wait = testbench::EventWorld::Wait;

// The kind fixes how many frames the tests expect a state to last and which checks apply to it.
// Both tests also lean on the order of the kinds: a start is followed by its run, and an arm by
// its wait.
enum ScriptKind { advance, start, run, arm, wait, clear };
struct ScriptState {
    uint32_t handler;
    ScriptKind kind;
    uint32_t address = 0;  // the message record of a start, the list of an arm
    uint32_t count = 0;    // the triples of an arm
};

// clang-format off
constexpr ScriptState script[] = {
    /*   0 */ {0x801EF528, advance},
    /*   1 */ {0x801EF538, start, 0x802028EC},
    /*   2 */ {0x801EF56C, run},
    /*   3 */ {0x801EF59C, arm, 0x80206544, 3},
    /*   4 */ {0x801EF600, wait},
    /*   5 */ {0x801EF630, clear},
    /*   6 */ {0x801EF658, arm, 0x80206568, 1},
    /*   7 */ {0x801EF6A8, wait},
    /*   8 */ {0x801EF6D8, start, 0x80202B18},
    /*   9 */ {0x801EF70C, run},
    /*  10 */ {0x801EF73C, clear},
    /*  11 */ {0x801EF764, arm, 0x80206574, 1},
    /*  12 */ {0x801EF7B4, wait},
    /*  13 */ {0x801EF7E4, clear},
    /*  14 */ {0x801EF80C, arm, 0x80206580, 3},
    /*  15 */ {0x801EF870, wait},
    /*  16 */ {0x801EF8A0, start, 0x80202C08},
    /*  17 */ {0x801EF8D4, run},
    /*  18 */ {0x801EF904, clear},
    /*  19 */ {0x801EF92C, arm, 0x802065A4, 3},
    /*  20 */ {0x801EF990, wait},
    /*  21 */ {0x801EF9C0, clear},
    /*  22 */ {0x801EF9E8, arm, 0x802065C8, 2},
    /*  23 */ {0x801EFA50, wait},
    /*  24 */ {0x801EFA80, start, 0x80202DC8},
    /*  25 */ {0x801EFAB4, run},
    /*  26 */ {0x801EFAE4, clear},
    /*  27 */ {0x801EFB0C, arm, 0x802065E0, 2},
    /*  28 */ {0x801EFB74, wait},
    /*  29 */ {0x801EFBA4, clear},
    /*  30 */ {0x801EFBCC, arm, 0x802065F8, 1},
    /*  31 */ {0x801EFC1C, wait},
    /*  32 */ {0x801EFC4C, start, 0x80202F50},
    /*  33 */ {0x801EFC80, run},
    /*  34 */ {0x801EFCB0, clear},
    /*  35 */ {0x801EFCD8, arm, 0x80206604, 1},
    /*  36 */ {0x801EFD28, wait},
    /*  37 */ {0x801EFD58, clear},
    /*  38 */ {0x801EFD80, arm, 0x80206610, 3},
    /*  39 */ {0x801EFDE4, wait},
    /*  40 */ {0x801EFE14, start, 0x80203160},
    /*  41 */ {0x801EFE48, run},
    /*  42 */ {0x801EFE78, clear},
    /*  43 */ {0x801EFEA0, arm, 0x80206634, 3},
    /*  44 */ {0x801EFF04, wait},
    /*  45 */ {0x801EFF34, clear},
    /*  46 */ {0x801EFF5C, arm, 0x80206658, 2},
    /*  47 */ {0x801EFFC4, wait},
    /*  48 */ {0x801EFFF4, start, 0x802032F8},
    /*  49 */ {0x801F0028, run},
    /*  50 */ {0x801F0058, clear},
    /*  51 */ {0x801F0080, arm, 0x80206670, 2},
    /*  52 */ {0x801F00E8, wait},
    /*  53 */ {0x801F0118, clear},
    /*  54 */ {0x801F0140, arm, 0x80206688, 2},
    /*  55 */ {0x801F01A8, wait},
    /*  56 */ {0x801F01D8, clear},
    /*  57 */ {0x801F0200, arm, 0x802066A0, 2},
    /*  58 */ {0x801F0268, wait},
    /*  59 */ {0x801F0298, clear},
    /*  60 */ {0x801F02C0, arm, 0x802066B8, 1},
    /*  61 */ {0x801F0310, wait},
    /*  62 */ {0x801F0340, clear},
    /*  63 */ {0x801F0368, arm, 0x802066C4, 1},
    /*  64 */ {0x801F03B8, wait},
    /*  65 */ {0x801F03E8, clear},
    /*  66 */ {0x801F0410, start, 0x8020338C},
    /*  67 */ {0x801F0444, run},
    /*  68 */ {0x801F0474, arm, 0x802066D0, 2},
    /*  69 */ {0x801F04DC, wait},
    /*  70 */ {0x801F050C, start, 0x802035CC},
    /*  71 */ {0x801F0540, run},
    /*  72 */ {0x801F0570, clear},
    /*  73 */ {0x801F0598, arm, 0x802066E8, 2},
    /*  74 */ {0x801F0600, wait},
    /*  75 */ {0x801F0630, clear},
    /*  76 */ {0x801F0658, arm, 0x80206700, 1},
    /*  77 */ {0x801F06A8, wait},
    /*  78 */ {0x801F06D8, start, 0x80203940},
    /*  79 */ {0x801F070C, run},
    /*  80 */ {0x801F073C, clear},
    /*  81 */ {0x801F0764, arm, 0x8020670C, 1},
    /*  82 */ {0x801F07B4, wait},
    /*  83 */ {0x801F07E4, clear},
    /*  84 */ {0x801F080C, arm, 0x80206718, 3},
    /*  85 */ {0x801F0870, wait},
    /*  86 */ {0x801F08A0, start, 0x80203A98},
    /*  87 */ {0x801F08D4, run},
    /*  88 */ {0x801F0904, clear},
    /*  89 */ {0x801F092C, arm, 0x8020673C, 3},
    /*  90 */ {0x801F0990, wait},
    /*  91 */ {0x801F09C0, clear},
    /*  92 */ {0x801F09E8, arm, 0x80206760, 1},
    /*  93 */ {0x801F0A38, wait},
    /*  94 */ {0x801F0A68, start, 0x80203BF0},
    /*  95 */ {0x801F0A9C, run},
    /*  96 */ {0x801F0ACC, clear},
    /*  97 */ {0x801F0AF4, arm, 0x8020676C, 1},
    /*  98 */ {0x801F0B44, wait},
    /*  99 */ {0x801F0B74, clear},
    /* 100 */ {0x801F0B9C, arm, 0x80206778, 3},
    /* 101 */ {0x801F0C00, wait},
    /* 102 */ {0x801F0C30, clear},
    /* 103 */ {0x801F0C58, arm, 0x8020679C, 3},
    /* 104 */ {0x801F0CBC, wait},
    /* 105 */ {0x801F0CEC, clear},
    /* 106 */ {0x801F0D14, start, 0x80203DC4},
    /* 107 */ {0x801F0D48, run},
    /* 108 */ {0x801F0D78, arm, 0x802067C0, 2},
    /* 109 */ {0x801F0DE0, wait},
    /* 110 */ {0x801F0E10, start, 0x80203F78},
    /* 111 */ {0x801F0E44, run},
    /* 112 */ {0x801F0E74, clear},
    /* 113 */ {0x801F0E9C, arm, 0x802067D8, 2},
    /* 114 */ {0x801F0F04, wait},
    /* 115 */ {0x801F0F34, clear},
    /* 116 */ {0x801F0F5C, arm, 0x802067F0, 3},
    /* 117 */ {0x801F0FC0, wait},
    /* 118 */ {0x801F0FF0, start, 0x802041E4},
    /* 119 */ {0x801F1024, run},
    /* 120 */ {0x801F1054, clear},
    /* 121 */ {0x801F107C, arm, 0x80206814, 3},
    /* 122 */ {0x801F10E0, wait},
    /* 123 */ {0x801F1110, clear},
    /* 124 */ {0x801F1138, arm, 0x80206838, 2},
    /* 125 */ {0x801F11A0, wait},
    /* 126 */ {0x801F11D0, start, 0x80204240},
    /* 127 */ {0x801F1204, run},
    /* 128 */ {0x801F1234, clear},
    /* 129 */ {0x801F125C, arm, 0x80206850, 2},
    /* 130 */ {0x801F12C4, wait},
    /* 131 */ {0x801F12F4, clear},
    /* 132 */ {0x801F131C, arm, 0x80206868, 2},
    /* 133 */ {0x801F1384, wait},
    /* 134 */ {0x801F13B4, clear},
    /* 135 */ {0x801F13DC, arm, 0x80206880, 2},
    /* 136 */ {0x801F1444, wait},
    /* 137 */ {0x801F1474, clear},
    /* 138 */ {0x801F149C, start, 0x80204460},
    /* 139 */ {0x801F14D0, run},
    /* 140 */ {0x801F1500, arm, 0x80206898, 2},
    /* 141 */ {0x801F1568, wait},
    /* 142 */ {0x801F1598, start, 0x80204614},
    /* 143 */ {0x801F15CC, run},
    /* 144 */ {0x801F15FC, clear},
    /* 145 */ {0x801F1624, arm, 0x802068B0, 2},
    /* 146 */ {0x801F168C, wait},
    /* 147 */ {0x801F16BC, clear},
    /* 148 */ {0x801F16E4, arm, 0x802068C8, 1},
    /* 149 */ {0x801F1734, wait},
    /* 150 */ {0x801F1764, start, 0x80204754},
    /* 151 */ {0x801F1798, run},
    /* 152 */ {0x801F17C8, clear},
    /* 153 */ {0x801F17F0, arm, 0x802068D4, 1},
    /* 154 */ {0x801F1840, wait},
    /* 155 */ {0x801F1870, clear},
    /* 156 */ {0x801F1898, arm, 0x802068E0, 2},
    /* 157 */ {0x801F1900, wait},
    /* 158 */ {0x801F1930, clear},
    /* 159 */ {0x801F1958, arm, 0x802068F8, 2},
    /* 160 */ {0x801F19C0, wait},
    /* 161 */ {0x801F19F0, clear},
    /* 162 */ {0x801F1A18, arm, 0x80206910, 1},
    /* 163 */ {0x801F1A68, wait},
    /* 164 */ {0x801F1A98, start, 0x8020480C},
    /* 165 */ {0x801F1ACC, run},
    /* 166 */ {0x801F1AFC, clear},
    /* 167 */ {0x801F1B24, arm, 0x8020691C, 1},
    /* 168 */ {0x801F1B74, wait},
    /* 169 */ {0x801F1BA4, clear},
    /* 170 */ {0x801F1BCC, arm, 0x80206928, 1},
    /* 171 */ {0x801F1C1C, wait},
    /* 172 */ {0x801F1C4C, start, 0x802049B4},
    /* 173 */ {0x801F1C80, run},
    /* 174 */ {0x801F1CB0, clear},
    /* 175 */ {0x801F1CD8, arm, 0x80206934, 1},
    /* 176 */ {0x801F1D28, wait},
    /* 177 */ {0x801F1D58, clear},
    /* 178 */ {0x801F1D80, arm, 0x80206940, 1},
    /* 179 */ {0x801F1DD0, wait},
    /* 180 */ {0x801F1E00, start, 0x80204A24},
    /* 181 */ {0x801F1E34, run},
    /* 182 */ {0x801F1E64, clear},
    /* 183 */ {0x801F1E8C, arm, 0x8020694C, 1},
    /* 184 */ {0x801F1EDC, wait},
    /* 185 */ {0x801F1F0C, clear},
    /* 186 */ {0x801F1F34, arm, 0x80206958, 4},
    /* 187 */ {0x801F1F98, wait},
    /* 188 */ {0x801F1FC8, clear},
    /* 189 */ {0x801F1FF0, arm, 0x80206988, 4},
    /* 190 */ {0x801F2054, wait},
    /* 191 */ {0x801F2084, clear},
    /* 192 */ {0x801F20AC, advance},
    /* 193 */ {0x801F20BC, advance},
};
// clang-format on
constexpr int32_t idle_state = 193;
// lists_end is one past the last list: state 189 arms four triples at 0x80206988, and 0x80206988 +
// 48 = 0x802069B8.
constexpr uint32_t first_list = 0x80206544, lists_end = 0x802069B8;
// A triple is three 32-bit words, so 12 bytes: 0x474 bytes of lists hold 1140 / 12 = 95 triples.
constexpr uint32_t triple_count = (lists_end - first_list) / 12;

// Triple i: track 4 + i mod 5, machine i / 5, target 20 + 3 i; no two triples share a machine.
Wait triple(uint32_t i) { return {4 + i % 5, i / 5, 20 + 3 * i}; }

// Fills every list before a test starts, so that a list address alone tells which triples an arm
// must pick up. The tests work out the expected waits from the script table and never read them
// back from the image.
class LongScript69 : public Section69Test {
protected:
    // Track 2 lies outside tracks 4 to 8, where the waited machines live, so moving those machines
    // cannot change the script's own state.
    static constexpr uint32_t track = 2, slot = 2;
    void SetUp() override {
        Section69Test::SetUp();
        // Triple i goes to first_list + 12 i without regard to where one list ends and the next
        // begins; waited_by inverts this same formula.
        for (uint32_t i = 0; i < triple_count; ++i) write_waits(first_list + 12 * i, {triple(i)});
        // The expected frame counts depend on this length: with 2, each run state is seen in two
        // frames.
        world->set_message_length(2);
        world->set_clock_us(0);
    }
    // The position in the result is the state number, which is how the stepper finds the handler
    // to run. The table test also uses it as the ascending list of handler addresses.
    static std::vector<uint32_t> handlers() {
        std::vector<uint32_t> out;
        for (const ScriptState& s : script) out.push_back(s.handler);
        return out;
    }
    // The triples of the arm just before wait state `state`.
    static std::vector<Wait> waited_by(int32_t state) {
        // Needs a wait state: the arm is taken from the entry directly before it, so state 0 would
        // index before the table. The table test checks that an arm is always followed by a wait.
        const ScriptState& a = script[state - 1];
        std::vector<Wait> out;
        // For wait state 7 the arm is state 6, with list 0x80206568 and count 1: (0x80206568 -
        // 0x80206544) / 12 = 3, so the result is triple(3), which is track 7, machine 0, target
        // 29.
        for (uint32_t i = 0; i < a.count; ++i) out.push_back(triple((a.address - first_list) / 12 + i));
        return out;
    }
    // Restates the wait rule independently of the runtime, so the run can be compared with it. An
    // empty list counts as met.
    bool all_met(const std::vector<Wait>& waits) const {
        for (const Wait& w : waits) {
            const int32_t s = world->state(w.track, w.machine);
            // A wait holds in the target state and in the one after it. For target 20, states 20
            // and 21 pass, while 19 and 22 do not.
            if (s != static_cast<int32_t>(w.target) && s != static_cast<int32_t>(w.target) + 1) return false;
        }
        return true;
    }
};

// Checks the table by itself, without running a handler. The scenario test takes its expected
// frames, messages and waits from this table, so an error in it would otherwise show up there as a
// puzzling mismatch.
TEST_F(LongScript69, TheStateTableIsTheCodeOrderOfTheRunAndItsListsLieBackToBack) {
    // An assertion that stops the test, because the code below indexes script[idle_state] and
    // looks one entry ahead.
    ASSERT_EQ(std::size(script), 194u);
    std::map<ScriptKind, int> kinds;
    uint32_t next_list = first_list;
    for (size_t s = 0; s < std::size(script); ++s) {
        ++kinds[script[s].kind];
        // Strictly rising addresses mean that no handler serves two states, and they let the table
        // be compared with a sorted list of code addresses at the end.
        if (s > 0) {
            EXPECT_LT(script[s - 1].handler, script[s].handler) << s;
        }
        // Each list must begin where the previous one ended: state 3 has three triples at
        // 0x80206544, so state 6 must arm 0x80206544 + 36 = 0x80206568. Looking at s + 1 stays in
        // bounds because the table ends with an advance.
        if (script[s].kind == arm) {
            EXPECT_EQ(script[s].address, next_list) << s;
            next_list += 12 * script[s].count;
            EXPECT_EQ(script[s + 1].kind, wait) << s;
        }
        if (script[s].kind == start) {
            EXPECT_EQ(script[s + 1].kind, run) << s;
        }
    }
    EXPECT_EQ(next_list, lists_end);
    EXPECT_EQ(triple_count, 95u);
    EXPECT_EQ(kinds[start], 22);
    EXPECT_EQ(kinds[arm], 49);
    EXPECT_EQ(kinds[wait], 49);
    EXPECT_EQ(kinds[clear], 49);
    // The run states need no count of their own: the five counts here add up to 172, which leaves
    // 22 of the 194 states, one run for each start.
    EXPECT_EQ(kinds[advance], 3);
    // The run is the code between its first and its last handler, one handler a state.
    const ::CodeSection& record = code_section(section);
    std::vector<uint32_t> code;
    // Function offsets are relative to the section's base. Both ends of the range are included, so
    // the handlers of states 0 and 193 are collected too.
    for (uint64_t i = 0; i < record.num_functions; ++i) {
        const uint32_t a = base + record.functions[i].offset;
        if (a >= script[0].handler && a <= script[idle_state].handler) code.push_back(a);
    }
    std::sort(code.begin(), code.end());
    // Equality works in both directions: a function in the range that the table lacks fails here,
    // and so does a table address at which no function starts.
    EXPECT_EQ(code, handlers());
}

// Plays the script one frame per loop pass and records what each frame did, then compares the
// records with the table. Only the checks that need the world as it stood in that frame are made
// inside the loop.
TEST_F(LongScript69, EveryMessageComesInOrderAndOnlyAfterTheWaitsBeforeItAreMet) {
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 33'333);
    stepper.add({track, slot, handlers()});
    world->set_state(track, slot, 0);
    // Taken before any handler runs; the stack address of each arm's copy is later measured down
    // from it. One value serves all 49 arms, so it also relies on handlers giving the stack back.
    const uint32_t entry_sp = sp();

    // Counts the frames spent in each wait state. A new entry starts at zero and is incremented
    // before use, so the contract's moves see 1 in the first frame.
    std::map<int32_t, int> frames_in;
    std::vector<int32_t> seen;
    std::vector<std::pair<uint32_t, int32_t>> started;  // record, state it started in
    std::vector<int32_t> waits_left;                    // the wait states, as each is left
    std::vector<testbench::ServiceCall> arm_calls, start_calls;
    // Copied right after each arm's frame, since later states of the script clear or replace the
    // armed waits.
    std::vector<std::vector<Wait>> armed_after;
    int frame = 0;
    // A full run takes 362 frames: 49 waits of four, 22 message runs of two and 122 single frames.
    // The bound of 2000 only ends a script that is stuck, which the assertion after the loop then
    // reports.
    for (; frame < 2000 && world->state(track, slot) != idle_state; ++frame) {
        const int32_t state = world->state(track, slot);
        seen.push_back(state);
        // The waited machines move before the step, so the wait handler sees the new states in
        // this same frame. Whether the waits are met must likewise be worked out before stepping.
        if (script[state].kind == wait) drive_contract_waits(*world, waited_by(state), ++frames_in[state]);
        const bool met = script[state].kind == wait && all_met(waited_by(state));
        // Without this, calls of earlier frames would be collected again below and the totals of
        // 49 arms and 22 starts would not hold.
        world->clear_log();
        const size_t messages_before = world->messages().size();
        ASSERT_TRUE(stepper.frame()) << "state " << state;
        const int32_t next = world->state(track, slot);
        if (script[state].kind == wait && next != state) {
            // A wait state is left only in a frame in which all its triples stood met.
            EXPECT_TRUE(met) << state;
            waits_left.push_back(state);
        }
        // Pairs the record with the state read before the step, which is the state whose handler
        // started the message, not the one it moved on to.
        if (world->messages().size() > messages_before) started.push_back({world->messages().back(), state});
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::arm_event_waits_address) arm_calls.push_back(c);
            if (c.address == s285::start_timed_message_address) start_calls.push_back(c);
        }
        if (script[state].kind == arm) armed_after.push_back(world->armed_waits());
        if (script[state].kind == clear) {
            EXPECT_EQ(world->armed_word(), 0u) << state;
        }
    }
    ASSERT_EQ(world->state(track, slot), idle_state) << "the script did not reach its idle end";

    // Each wait four frames (the contract's fourth frame meets it), each
    // message run two (the stand-in's length), every other state one.
    std::vector<int32_t> expected;
    // States 3, 4 and 5 (arm, wait, clear) give 3, 4, 4, 4, 4, 5. State 193 is left out because
    // the loop above stops on reaching it, before recording it.
    for (int32_t s = 0; s < idle_state; ++s) {
        const int times = script[s].kind == wait ? 4 : script[s].kind == run ? 2 : 1;
        expected.insert(expected.end(), static_cast<size_t>(times), s);
    }
    // Comparing the whole sequence shows that no state was skipped, repeated or entered out of
    // order, and that no wait was passed a frame early or late.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(waits_left.size(), 49u);

    // The 22 messages in the script's order, each from its own start state
    // with no delay; each but the first after the wait before it was left.
    std::vector<std::pair<uint32_t, int32_t>> messages;
    for (int32_t s = 0; s < idle_state; ++s)
        if (script[s].kind == start) messages.push_back({script[s].address, s});
    EXPECT_EQ(started, messages);
    ASSERT_EQ(start_calls.size(), 22u);
    // f12 carries the first floating-point argument in the MIPS calling convention; here it is the
    // delay.
    for (const testbench::ServiceCall& c : start_calls) EXPECT_EQ(c.f12, 0.0f);
    // One state is recorded per frame, so a position in seen is a frame number.
    const auto first_frame_of = [&](int32_t state) {
        return std::find(seen.begin(), seen.end(), state) - seen.begin();
    };
    // Starts at 1 because no wait precedes the first message, in state 1, and the walk back to a
    // wait would run off the front of the table.
    for (size_t k = 1; k < messages.size(); ++k) {
        int32_t w = messages[k].second;
        while (script[w].kind != wait) --w;
        EXPECT_GT(messages[k].second, messages[k - 1].second);
        // A wait fills four frames, so its last is its first + 3. The second message shows the
        // tightest case: wait 7 takes frames 11 to 14 and start 8 comes in frame 15.
        EXPECT_GT(first_frame_of(messages[k].second), first_frame_of(w) + 3) << messages[k].second;
    }

    // Each arm passes its count and the copy at the top of its frame, and
    // the runtime then holds exactly its triples, in list order.
    ASSERT_EQ(arm_calls.size(), 49u);
    // Both sizes are asserted so that k, which advances once per arm state, stays within the two
    // vectors.
    ASSERT_EQ(armed_after.size(), 49u);
    size_t k = 0;
    for (int32_t s = 0; s < idle_state; ++s) {
        if (script[s].kind != arm) continue;
        SCOPED_TRACE(s);
        EXPECT_EQ(arm_calls[k].a0, script[s].count);
        // The copy ends exactly at the caller's stack pointer: three triples take 36 bytes, so a1
        // is entry_sp - 36.
        EXPECT_EQ(arm_calls[k].a1, entry_sp - 12 * script[s].count);
        // waited_by expects the wait state, hence s + 1 for the arm at s.
        EXPECT_EQ(armed_after[k], waited_by(s + 1));
        ++k;
    }

    // Idle: 193 keeps 193 and calls nothing.
    world->clear_log();
    // Several frames rather than one, so that a state which only lingers before moving on or
    // calling a service would be noticed.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(track, slot), idle_state);
    EXPECT_TRUE(world->calls().empty());
}

}  // namespace
}  // namespace section69
