// The callbacks of the table-driven task moves: every direction-call member
// of both families over directions 0, 1 and 2 against the call log typed from
// the family tables, the flag waits, the collision choices with the flag-10
// step, the camera goals, the re-indexing of the listed tasks, the small
// state setters, the conditional flag setters, and v0 as each leaves it.
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"

namespace field_test {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t task = 0x80300000;
constexpr int64_t sentinel = 0x5EED;

// What each service answers: a value that names the call.
constexpr int64_t music_answer = 0x100000, sound_answer = 0x200000, cue_answer = 0x300000, idle_answer = 0x400000,
                  set_answer = 0x500000, clear_answer = 0x600000, test_answer = 0x700000, bank_answer = 0x80400000,
                  model_answer = 0x800000, area_answer = 0x900000;

struct Log {
    std::vector<std::string> lines;
    std::string text() const {
        std::string out;
        for (const std::string& l : lines) out += (out.empty() ? "" : ", ") + l;
        return out;
    }
};

class MoveCallbacks : public testbench::Section14Test {
protected:
    void SetUp() override {
        Section14Test::SetUp();
        current_ = this;
        services_ = std::make_unique<Services>();
        Services& f = *services_;
        for (uint32_t i = 0; i < 0xA0; i += 4) mem.write_u32(task + i, 0);
        record(f.music, [](uint8_t*, zephr_context* c) { note("m " + arg(c, 0), music_answer | arg_u(c, 0), c); });
        record(f.sound, [](uint8_t*, zephr_context* c) { note("s " + arg(c, 0), sound_answer | arg_u(c, 0), c); });
        record(f.set, [](uint8_t*, zephr_context* c) {
            current_->flags.insert(arg_u(c, 0));
            note("f+ " + arg(c, 0), set_answer | arg_u(c, 0), c);
        });
        record(f.clear, [](uint8_t*, zephr_context* c) {
            current_->flags.erase(arg_u(c, 0));
            note("f- " + arg(c, 0), clear_answer | arg_u(c, 0), c);
        });
        record(f.test, [](uint8_t*, zephr_context* c) {
            const bool set = current_->flags.count(arg_u(c, 0)) != 0;
            note("f? " + arg(c, 0), set ? test_answer | arg_u(c, 0) : 0, c);
        });
        record(f.bank, [](uint8_t*, zephr_context* c) {
            note("bank " + arg(c, 0) + " " + arg(c, 1), bank_answer + 0x100 * arg_u(c, 0) + 4 * arg_u(c, 1), c);
        });
        record(f.model, [](uint8_t*, zephr_context* c) {
            note("model " + arg(c, 1) + " " + arg(c, 2), model_answer, c);
        });
        record(f.area, [](uint8_t*, zephr_context* c) { note("area", current_->area, c); });
        record(f.cue, [](uint8_t*, zephr_context* c) {
            note("c " + arg(c, 0) + " " + arg(c, 1) + " " + arg(c, 2), cue_answer | arg_u(c, 0), c);
        });
        record(f.idle, [](uint8_t*, zephr_context* c) { note("i " + arg(c, 0), idle_answer | arg_u(c, 0), c); });
        record(f.door_type, [](uint8_t*, zephr_context* c) {
            note("move " + hex(arg_u(c, 0)) + " " + arg(c, 1), c->r2, c);  // leaves v0 alone
        });
        record(f.list_entry, [](uint8_t*, zephr_context* c) {
            const uint32_t i = arg_u(c, 0);
            note("list " + arg(c, 0), i < current_->listed.size() ? current_->listed[i] : 0, c);
        });
    }
    void TearDown() override {
        services_.reset();
        current_ = nullptr;
        Section14Test::TearDown();
    }

    // Runs the callback at `address` with v0 seeded; the call log and v0 it left.
    std::pair<std::string, int64_t> run(uint32_t address, int64_t v0 = sentinel) {
        log.lines.clear();
        ctx.r2 = v0;
        call(address, {task, 0x8008DA88u});
        return {log.text(), ctx.r2};
    }
    void direction(uint8_t d) { mem.write_u8(task + 0x92, d); }

    std::set<uint32_t> flags;
    std::vector<uint32_t> listed;
    int64_t area = 0;
    Log log;

private:
    static std::string arg(zephr_context* c, int i) { return std::to_string(arg_u(c, i)); }
    static uint32_t arg_u(zephr_context* c, int i) { return static_cast<uint32_t>((&c->r4)[i]); }
    static std::string hex(uint32_t v) {
        std::ostringstream os;
        os << std::hex << v;
        return os.str();
    }
    static void note(const std::string& line, int64_t answer, zephr_context* c) {
        current_->log.lines.push_back(line);
        c->r2 = answer;
    }
    template <typename Fake>
    void record(Fake& fake, void (*action)(uint8_t*, zephr_context*)) {
        fake.on_call(action);
    }

    // The services, made once the sections are registered.
    struct Services {
        testbench::PatchedEntryFake music{s6::play_music_address, s6::play_music};
        testbench::PatchedEntryFake sound{s6::play_sound_address, s6::play_sound};
        testbench::PatchedEntryFake set{s11::game_flag_set_address, s11::game_flag_set};
        testbench::PatchedEntryFake clear{s11::game_flag_clear_address, s11::game_flag_clear};
        testbench::PatchedEntryFake test{s11::game_flag_test_address, s11::game_flag_test};
        testbench::PatchedEntryFake bank{s11::get_bank_entry_address_address, s11::get_bank_entry_address};
        testbench::PatchedEntryFake model{s11::set_task_model_address_40_address, s11::set_task_model_address_40};
        testbench::PatchedEntryFake area{s11::get_current_area_id_address, s11::get_current_area_id};
        // Section 17's written sound services, stood in for over their entries.
        testbench::PatchedEntryFake cue{0x801FC720, velquora::section_17::set_sound_cue};
        testbench::PatchedEntryFake idle{0x801FCBA8, velquora::section_17::play_music_if_idle};
        testbench::RecordingFake door_type{0x80150314};
        testbench::RecordingFake list_entry{0x801505AC};
    };

    static inline MoveCallbacks* current_ = nullptr;
    std::unique_ptr<Services> services_;
};

// ---- calls by the move's direction, both families --------------------------------------

struct DirectionRow {
    uint32_t address;
    const char* logs[3];  // directions 0, 1, 2
};
// m music, s sound, c cue (id, mode, value), i music if idle, f+ flag set, f- flag clear.
const DirectionRow direction_rows[] = {
    {0x801D7040, {"", "c 1692 1 0", ""}},
    {0x801D7078, {"", "", "s 503, c 1693 2 1"}},
    {0x801D70BC, {"m 26", "m 27, s 1692", "m 26"}},
    {0x801D7108, {"m 26", "m 27", "m 26"}},
    {0x801D714C, {"f+ 7", "f+ 7", "f+ 7"}},
    {0x801D71E4, {"", "s 32", ""}},
    {0x801D7218, {"m 34", "m 33", "m 34"}},
    {0x801D725C, {"", "", "c 505 3 0"}},
    {0x801D7294, {"", "", "c 505 3 0, m 35"}},
    {0x801D72D4, {"", "m 32", ""}},
    {0x801D7308, {"s 8", "s 8", "s 8"}},
    {0x801D7330, {"", "", "s 1722"}},
    {0x801D7364, {"", "s 1722", ""}},
    {0x801D7398, {"", "", "s 1722, c 1706 2 1"}},
    {0x801D73DC, {"m 28", "m 30", "m 28"}},
    {0x801D7420, {"m 34", "m 33", "m 34"}},
    {0x801D7558, {"", "", "s 1722"}},
    {0x801D758C, {"m 40", "m 42", "m 40"}},
    {0x801D75D0, {"m 41", "m 40", "m 41"}},
    {0x801D7614, {"m 43", "m 41", "m 43"}},
    {0x801D7658, {"m 42", "m 44", "m 42"}},
    {0x801D770C, {"m 46", "", "m 46"}},
    {0x801D7740, {"m 39, m 40", "m 48", "m 39, m 40"}},
    {0x801D778C, {"m 48", "m 47", "m 48"}},
    {0x801D77D0, {"m 51", "m 39, m 40, m 41", "m 51"}},
    {0x801D7824, {"f+ 112", "f+ 112", "f+ 112"}},
    {0x801D784C, {"m 52", "m 39, m 40, m 41", "m 52"}},
    {0x801D78A0, {"f+ 121, m 53", "f+ 121, m 48", "f+ 121, m 53"}},
    {0x801D78F4, {"f+ 124", "f+ 124", "f+ 124"}},
    {0x801D791C, {"i 55", "i 56", "i 55"}},
    {0x801D79DC, {"i 58", "i 57", "i 58"}},
    {0x801D7A20, {"i 57", "i 59", "i 57"}},
    {0x801D7A64, {"", "s 380", ""}},
    {0x801D7A98, {"i 57", "i 60", "i 57"}},
    {0x801D7ADC, {"i 60", "i 57", "i 60"}},
    {0x801D7B20, {"i 57", "i 61", "i 57"}},
    {0x801D7B64, {"i 61", "i 57", "i 61"}},
    {0x801D7BA8, {"i 57", "i 63", "i 57"}},
    {0x801D7BEC, {"i 63", "i 64", "i 63"}},
    {0x801D7C30, {"", "m 67", ""}},
    {0x801D7C64, {"m 77", "m 78", "m 77"}},
    {0x801D7CA8, {"m 79", "m 78", "m 79"}},
    {0x801D7CEC, {"m 79", "m 80", "m 79"}},
    {0x801D7D30, {"m 82", "s 1721, m 83", "m 82"}},
    {0x801D7D7C, {"s 1721", "", "s 1721"}},
    {0x801D7DB0, {"", "s 1721", ""}},
    {0x801D7DE4, {"m 77", "m 82", "m 77"}},
    {0x801D7E28, {"m 79", "m 80", "m 79"}},
    {0x801D7E6C, {"f- 647", "", "f- 647"}},
    {0x801D7EA0, {"m 86", "m 88", "m 86"}},
    {0x801D7EE4, {"", "m 89", ""}},
    {0x801DA758, {"", "", "c 1693 1 0"}},
    {0x801DA790, {"", "c 1715 1 0", ""}},
    {0x801DA7C8, {"", "", "c 1693 1 0"}},
    {0x801DA858, {"", "c 1716 1 0", ""}},
    {0x801DA890, {"", "s 1707", ""}},
    {0x801DA8C4, {"", "", "s 1707"}},
    {0x801DA8F8, {"", "s 1707", ""}},
    {0x801DA92C, {"f+ 70", "f+ 70", "f+ 70"}},
    {0x801DA954, {"", "s 1707", ""}},
    {0x801DA9C0, {"f+ 122", "f+ 122", "f+ 122"}},
    {0x801DA9E8, {"f+ 125", "f+ 125", "f+ 125"}},
    {0x801DAA10, {"", "s 1627", ""}},
    {0x801DAA44, {"", "", "s 1627"}},
    {0x801DAA78, {"f+ 301", "f+ 301", "f+ 301"}},
    {0x801DAAA0, {"f+ 302", "f+ 302", "f+ 302"}},
    {0x801DAAC8, {"f+ 303", "f+ 303", "f+ 303"}},
    {0x801DAAF0, {"f+ 304", "f+ 304", "f+ 304"}},
    {0x801DAB18, {"", "", "s 1614"}},
    {0x801DAB4C, {"", "s 1614", ""}},
    {0x801DAB80, {"", "", "s 1614"}},
    {0x801DABB4, {"s 416", "s 416", "s 416"}},
    {0x801DABDC, {"", "f+ 647, s 1609, s 1728", ""}},
};

class DirectionCalls : public MoveCallbacks, public ::testing::WithParamInterface<DirectionRow> {};

TEST_P(DirectionCalls, EachDirectionMakesItsCallsAndV0IsTheLastCallsAnswerOrUnchanged) {
    const DirectionRow& row = GetParam();
    for (uint8_t d = 0; d < 3; ++d) {
        direction(d);
        const auto [calls, v0] = run(row.address);
        EXPECT_EQ(calls, row.logs[d]) << "direction " << int{d};
        if (std::string(row.logs[d]).empty()) {
            EXPECT_EQ(v0, sentinel) << "direction " << int{d};
        } else {
            EXPECT_NE(v0, sentinel) << "direction " << int{d};
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DirectionCalls, ::testing::ValuesIn(direction_rows),
                         [](const ::testing::TestParamInfo<DirectionRow>& i) {
                             std::ostringstream os;
                             os << "At" << std::hex << std::uppercase << i.param.address;
                             return os.str();
                         });

TEST_F(MoveCallbacks, AMembersV0IsItsLastCallsAnswer) {
    direction(1);
    EXPECT_EQ(run(0x801D70BC).second, sound_answer | 1692) << "music 27, then sound 1692";
    EXPECT_EQ(run(0x801D7040).second, cue_answer | 1692);
    EXPECT_EQ(run(0x801D791C).second, idle_answer | 56);
    EXPECT_EQ(run(0x801DABDC).second, sound_answer | 1728);
    direction(2);
    EXPECT_EQ(run(0x801D7E6C).second, clear_answer | 647);
}

TEST_F(MoveCallbacks, IdenticalMembersAreFunctionsOfTheirOwn) {
    for (const auto& [a, b] : std::vector<std::pair<uint32_t, uint32_t>>{
             {0x801D7330, 0x801D7558}, {0x801D74C0, 0x801D750C}, {0x801D7218, 0x801D7420}, {0x801D7CEC, 0x801D7E28},
             {0x801DA758, 0x801DA7C8}, {0x801DA890, 0x801DA8F8}, {0x801DAB18, 0x801DAB80}}) {
        EXPECT_NE(zephr::get_function(static_cast<int32_t>(a)), zephr::get_function(static_cast<int32_t>(b)))
            << std::hex << a << " " << b;
    }
}

TEST_F(MoveCallbacks, TheMemberAt758CIsSection14sOnlyWhileItIsLoaded) {
    zephr_func_t* ours = zephr::get_function(static_cast<int32_t>(0x801D758C));
    load_section(60);
    EXPECT_NE(section_at(0x801D758C), 14);
    EXPECT_NE(zephr::get_function(static_cast<int32_t>(0x801D758C)), ours);
}

// ---- special direction members ------------------------------------------------------------

TEST_F(MoveCallbacks, TheAreaMemberPicksItsMusicByTheAreaTheOtherWay) {
    direction(2);
    area = 69;
    EXPECT_EQ(run(0x801D769C).first, "area, m 45");
    area = 70;
    EXPECT_EQ(run(0x801D769C).first, "area, m 52");
    area = -5;
    EXPECT_EQ(run(0x801D769C).first, "area, m 45") << "compared signed";
    direction(1);
    EXPECT_EQ(run(0x801D769C).first, "m 39, m 44");
}

TEST_F(MoveCallbacks, TheMember7960PlaysOnlyWhileByte9CIsZeroOrSevenAndOtherwiseAnswersIt) {
    const std::vector<std::tuple<uint8_t, uint8_t, std::string>> cases = {
        {1, 0, "i 57"}, {1, 7, "i 57"}, {1, 3, ""}, {2, 0, "i 56, s 379"}, {2, 7, "i 56, s 379"}, {2, 3, "s 379"},
        {0, 3, "s 379"}};
    for (const auto& [d, c, calls] : cases) {
        direction(d);
        mem.write_u8(task + 0x9C, c);
        const auto [log_text, v0] = run(0x801D7960);
        EXPECT_EQ(log_text, calls) << "direction " << int{d} << ", +0x9C " << int{c};
        if (calls.empty()) {
            EXPECT_EQ(v0, c) << "no call: v0 = +0x9C";
        }
    }
}

// ---- flag waits -------------------------------------------------------------------------------

TEST_F(MoveCallbacks, AFlagWaitTestsOnlyWhileWaitingAndClearsTheWaitOnceTheFlagIsSet) {
    for (const auto& [address, flag] : std::vector<std::pair<uint32_t, uint32_t>>{
             {0x801D6D70, 284}, {0x801D6DC4, 285}, {0x801D6E18, 290}, {0x801D6E6C, 291}}) {
        flags.clear();
        mem.write_u8(task + 0x91, 0x89);
        EXPECT_EQ(run(address), std::make_pair(std::string(), sentinel)) << "not waiting";
        EXPECT_EQ(mem.u8(task + 0x91), 0x89u);
        mem.write_u8(task + 0x91, 0xC9);
        EXPECT_EQ(run(address), std::make_pair("f? " + std::to_string(flag), int64_t{0})) << "flag clear";
        EXPECT_EQ(mem.u8(task + 0x91), 0xC9u);
        flags.insert(flag);
        EXPECT_EQ(run(address), std::make_pair("f? " + std::to_string(flag), test_answer | flag));
        EXPECT_EQ(mem.u8(task + 0x91), 0x89u) << "only the wait bit goes";
    }
}

// ---- collision choice ---------------------------------------------------------------------------

class CollisionChoice : public MoveCallbacks {
protected:
    void SetUp() override {
        MoveCallbacks::SetUp();
        mem.write_u16(task + 0x36, 7);      // the task's bank
        mem.write_u8(task + 0x90, 3);       // its move
        mem.write_f32(task + 0x94, 2.5f);
        mem.write_u8(task + 0x93, 6);
        // task_move_table records of moves 3 and 2: entries A +0x0A and B +0x0C.
        mem.write_u16(0x80182950 + 20 * 3 + 0x0A, 21);
        mem.write_u16(0x80182950 + 20 * 3 + 0x0C, 22);
        mem.write_u16(0x80182950 + 20 * 2 + 0x0C, 32);
    }
    static int64_t entry(uint32_t e) { return bank_answer + 0x100 * 7 + 4 * e; }
};

TEST_F(CollisionChoice, TheFirstMemberChoosesByFlagsFiveThreeAndSix) {
    struct Case {
        std::set<uint32_t> set;
        std::string calls;
        uint32_t entry;
    };
    for (const Case& c : {Case{{}, "f? 5, f? 6, bank 7 21, f? 10", 21},
                          Case{{6}, "f? 5, f? 6, bank 7 22, f? 10", 22},
                          Case{{5}, "f? 5, f? 3, bank 7 22, f? 10", 22},  // flag 6 not tested
                          Case{{5, 3}, "f? 5, f? 3, f? 6, bank 7 21, f? 10", 21},
                          Case{{5, 3, 6}, "f? 5, f? 3, f? 6, bank 7 22, f? 10", 22}}) {
        flags = c.set;
        const auto [calls, v0] = run(0x801D6AD0);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(mem.u32(task + 0x74), static_cast<uint32_t>(entry(c.entry)));
        EXPECT_EQ(v0, 0) << "flag 10 clear: v0 = 0";
    }
}

TEST_F(CollisionChoice, WithFlagTenTheMoveSwitchesToEntryBOfTheMoveThenCurrentAndToMoveTwo) {
    flags = {3, 10};
    const auto [calls, v0] = run(0x801D6BC4);
    EXPECT_EQ(calls, "f? 3, bank 7 22, f? 10, bank 7 22, move 80300000 2");
    EXPECT_EQ(mem.u32(task + 0x74), static_cast<uint32_t>(entry(22)));
    EXPECT_EQ(mem.f32(task + 0x94), 0.0f);
    EXPECT_EQ(static_cast<uint32_t>(v0), static_cast<uint32_t>(entry(22))) << "the last entry address";
    flags = {};
    EXPECT_EQ(run(0x801D6BC4).first, "f? 3, bank 7 21, f? 10");
}

TEST_F(CollisionChoice, TheModelMembersSetTheEntryOfBank120) {
    flags = {3};
    EXPECT_EQ(run(0x801D6C98).first, "f? 3, bank 7 21, model 120 1");
    flags = {};
    EXPECT_EQ(run(0x801D6C98).first, "f? 3, bank 7 22, model 120 0");
    EXPECT_EQ(run(0x801D6D48).first, "model 120 1");
    EXPECT_EQ(mem.u32(task + 0x74), static_cast<uint32_t>(entry(22))) << "0x801D6D48 leaves the collision data";
}

// ---- camera goals ------------------------------------------------------------------------------

TEST_F(MoveCallbacks, TheCameraGoalMembersPassThirteenStackWordsAndEndTheMoveAtOnce) {
    testbench::PatchedEntryFake goal(s11::set_camera_goal_address, s11::set_camera_goal);
    goal.script_returns({2, 0});  // refused, then set
    scene();
    const uint32_t camera = 0x80302400;
    const float eye_target[6] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera + 0x30 + 4 * i, eye_target[i]);
    for (const auto& [address, tag, number] : std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{
             {0x801D6EC0, 0x801E37B0, 192}, {0x801D6F80, 0x801E37F0, 209}}) {
        mem.write_u8(task + 0x93, 7);
        mem.write_f32(task + 0x94, 9.0f);
        EXPECT_EQ(run(address).second, 0);
        const testbench::RecordedCall& c = goal.calls().back();
        EXPECT_EQ(c.a0, tag);
        EXPECT_EQ(c.a1, number);
        EXPECT_EQ(c.a2, task);
        EXPECT_EQ(c.a3, 0u);
        auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
        const std::vector<uint32_t> expected = {1,       f(0.0f), f(1.5f),  f(2.5f),   f(3.5f),    f(0.0f), f(4.5f),
                                                f(5.5f), f(6.5f), f(0.0f), f(35.0f), 0xFFFFFFFF, 0xFFFFFFFF};
        EXPECT_EQ(std::vector<uint32_t>(c.stack, c.stack + 13), expected);
        EXPECT_EQ(mem.u8(task + 0x93), 1u);
        EXPECT_EQ(mem.f32(task + 0x94), 0.0f);
    }
}

// ---- listed tasks, state setters ---------------------------------------------------------------

TEST_F(MoveCallbacks, TheListedTasksGetMovesThirteenElevenTenAndTwelveAndAMissingOneIsSkipped) {
    listed = {0x80310000, 0x80310100, 0x80310200, 0x80310300};
    EXPECT_EQ(run(0x801D7174).first,
              "list 0, move 80310000 13, list 1, move 80310100 11, list 2, move 80310200 10, list 3, move 80310300 12");
    listed = {0x80310000, 0x80310100};
    EXPECT_EQ(run(0x801D7174).first, "list 0, move 80310000 13, list 1, move 80310100 11, list 2, list 3");
}

TEST_F(MoveCallbacks, TheSmallSettersMarkTheTaskInTheirStateOnly) {
    EXPECT_EQ(run(0x801D74B0), std::make_pair(std::string(), sentinel));
    EXPECT_EQ(mem.u8(task + 0x93), 4u);
    for (const auto& [address, state] : std::vector<std::pair<uint32_t, uint8_t>>{
             {0x801D7464, 3}, {0x801D74C0, 4}, {0x801D750C, 4}}) {
        mem.write_u16(task + 0x9E, 0);
        mem.write_u8(task + 0x91, 0x41);
        mem.write_u8(game_state + 0xF6, static_cast<uint8_t>(state + 1));
        EXPECT_EQ(run(address), std::make_pair(std::string(), sentinel));
        EXPECT_EQ(mem.u16(task + 0x9E), 0u);
        mem.write_u8(game_state + 0xF6, state);
        EXPECT_EQ(run(address).first, "s 8");
        EXPECT_EQ(mem.u16(task + 0x9E), 118u);
        EXPECT_EQ(mem.u8(task + 0x91), 0x49u);
    }
}

// ---- conditional flag setters -----------------------------------------------------------------

TEST_F(MoveCallbacks, FlagFiveThenSixThenNothingAndFlag113OnlyWhile114IsClear) {
    EXPECT_EQ(run(0x801DA800).first, "f? 5, f+ 5");
    EXPECT_EQ(run(0x801DA800).first, "f? 5, f? 6, f+ 6");
    const auto [calls, v0] = run(0x801DA800);
    EXPECT_EQ(calls, "f? 5, f? 6");
    EXPECT_EQ(v0, test_answer | 6) << "the last test's answer";
    EXPECT_EQ(run(0x801DA988).first, "f? 114, f+ 113");
    flags.insert(114);
    EXPECT_EQ(run(0x801DA988), std::make_pair(std::string("f? 114"), test_answer | 114));
}

}  // namespace
}  // namespace field_test
