// The fight camera's probe on a small world of walls, with the real ray
// cast: each of the eight directions can be walled off on its own, and the
// choice, the remembered slot and the two text lines follow.
#include <bit>
#include <ostream>
#include <vector>

#include "fight_rules_fixture.h"
#include "probe_walls.h"
#include "velquora/section_006.h"

namespace {

using namespace fight_test;
constexpr uint32_t probe = 0x80233430;
constexpr uint32_t slot_byte = 0x8023E390, blocked_format = 0x80240468, marker_format = 0x80240494, markers = 0x802404C0;
constexpr uint32_t out = 0x80306300;
constexpr uint32_t surface_filter = 0x801BBAD4;
constexpr float distance = 55.0f, height = static_cast<float>(probe_look_height);

int32_t offset_of(uint32_t slot) { return probe_slot_offset(slot); }

class CameraProbe : public FightRulesTest {
protected:
    void SetUp() override {
        FightRulesTest::SetUp();
        map_second_segment();
        place_probe_camera(mem, gs);
        text = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::print_text_ex_address,
                                                             velquora::section_6::print_text_ex);
    }
    void TearDown() override {
        text.reset();
        FightRulesTest::TearDown();
    }
    void wall_off(const std::vector<uint32_t>& slots, uint32_t asked) { build_probe_walls(mem, asked, slots); }
    void run(uint32_t asked, uint8_t slot, uint16_t out_before = 0xBEEF) {
        mem.write_u8(slot_byte, slot);
        mem.write_u16(out, out_before);
        const testbench::MemorySnapshot before(rdram());
        call(probe, {asked, std::bit_cast<uint32_t>(distance), std::bit_cast<uint32_t>(height), uint32_t{0}, out});
        // The ray cast stores its surface filter: its own declared write.
        EXPECT_EQ(changes(before, {{out, 2}, {slot_byte, 1}, {static_cast<uint32_t>(ctx.r29) + 0x10, 4}, {surface_filter, 4}}),
                  "");
    }
    uint16_t yaw_of(uint32_t asked, uint32_t slot) const {
        return static_cast<uint16_t>(slot == 4 ? asked : (asked + offset_of(slot)) & 0x1FFF);
    }
    std::unique_ptr<testbench::PatchedEntryFake> text;
};

// {previous slot, blocked slots, written slot (-1: nothing written), slot after}
struct ChoiceCase { uint8_t slot; std::vector<uint32_t> blocked; int written; uint8_t after; };
std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) {
    os << "from slot " << int{c.slot} << " blocked";
    for (uint32_t s : c.blocked) os << " " << s;
    return os;
}
class ProbeChoice : public CameraProbe, public testing::WithParamInterface<ChoiceCase> {};
TEST_P(ProbeChoice, PicksTheYawByTheRememberedSlot) {
    const ChoiceCase c = GetParam();
    constexpr uint32_t asked = 1000;
    wall_off(c.blocked, asked);
    run(asked, c.slot);
    EXPECT_EQ(mem.u16(out), c.written < 0 ? 0xBEEF : yaw_of(asked, static_cast<uint32_t>(c.written)));
    EXPECT_EQ(mem.u8(slot_byte), c.after);
}
INSTANTIATE_TEST_SUITE_P(Rules, ProbeChoice, testing::Values(
    // All free: one step to the asked yaw from slots 1..7; from the opposite side to D-2.
    ChoiceCase{1, {}, 4, 4}, ChoiceCase{2, {}, 4, 4}, ChoiceCase{3, {}, 4, 4}, ChoiceCase{4, {}, 4, 4},
    ChoiceCase{5, {}, 4, 4}, ChoiceCase{6, {}, 4, 4}, ChoiceCase{7, {}, 4, 4}, ChoiceCase{0, {}, 6, 6},
    ChoiceCase{2, {5}, 3, 3},                             // only D-1 blocked: one step back, to D+1
    ChoiceCase{6, {3}, 5, 5}, ChoiceCase{3, {5}, 3, 3}, ChoiceCase{5, {3}, 5, 5},
    ChoiceCase{1, {3}, 1, 1},                             // D+1 blocked: D+3 stays
    ChoiceCase{1, {5}, 2, 2}, ChoiceCase{1, {4}, 2, 2}, ChoiceCase{1, {4, 2}, 1, 1},
    ChoiceCase{7, {3}, 6, 6}, ChoiceCase{7, {4, 6}, 7, 7},
    ChoiceCase{0, {6}, 2, 2}, ChoiceCase{0, {6, 2}, 0, 0},
    // Its own direction blocked: the first free one of its list.
    ChoiceCase{4, {4}, 5, 5}, ChoiceCase{4, {4, 5}, 3, 3}, ChoiceCase{4, {4, 5, 3, 6, 2, 7, 1}, 0, 0},
    ChoiceCase{3, {3}, 4, 4}, ChoiceCase{3, {3, 4, 2}, 5, 5}, ChoiceCase{2, {2, 4}, 3, 3}, ChoiceCase{2, {2, 4, 3}, 1, 1},
    ChoiceCase{6, {6, 4, 5}, 7, 7}, ChoiceCase{1, {1, 4, 2}, 0, 0}, ChoiceCase{7, {7, 4, 6}, 0, 0},
    ChoiceCase{0, {0}, 7, 7}, ChoiceCase{0, {0, 7}, 1, 1}, ChoiceCase{0, {0, 7, 1, 6, 2, 5, 3}, 0, 0},  // never D0 from D4
    ChoiceCase{5, {0, 1, 2, 3, 4, 5, 6, 7}, 5, 5}, ChoiceCase{0, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 0}));

TEST_F(CameraProbe, ASlotOf8OrMoreWritesNothingAndTakesTheSlotOfTheYawLeftInTheOutput) {
    constexpr uint32_t asked = 1000;
    run(asked, 8, yaw_of(asked, 2));
    EXPECT_EQ(mem.u16(out), yaw_of(asked, 2));
    EXPECT_EQ(mem.u8(slot_byte), 2);
    run(asked, 200, 0xBEEF);  // no candidate's yaw: the byte stays
    EXPECT_EQ(mem.u8(slot_byte), 200);
}

TEST_F(CameraProbe, AnAskedYawNearTheWrapComparesEqualAfterTheWrap) {
    constexpr uint32_t asked = 8000;
    wall_off({4, 5}, asked);
    run(asked, 4);
    EXPECT_EQ(mem.u16(out), (8000 + 1024) & 0x1FFF);  // D+1, through 0x1FFF
    EXPECT_EQ(mem.u8(slot_byte), 3);
    wall_off({}, asked);
    run(asked, 0);
    EXPECT_EQ(mem.u16(out), (8000 - 2048) & 0x1FFF);
    EXPECT_EQ(mem.u8(slot_byte), 6);
}

TEST_F(CameraProbe, TheTwoTextLinesShowTheBlockedFlagsAndTheChosenSlot) {
    wall_off({0, 3, 7}, 1000);
    run(1000, 3);  // D+1 blocked: D0 is the first free of its list
    ASSERT_EQ(text->calls().size(), 2u);
    const auto& flags = text->calls()[0];
    EXPECT_EQ(flags.a0, 8u);
    EXPECT_EQ(flags.a1, 20u);
    EXPECT_EQ(flags.a2, 110u);
    EXPECT_EQ(flags.a3, blocked_format);
    // D4, D+3, D+2, D+1, D0, D-1, D-2, D-3, D4: slots 0..7 and 0 again.
    const uint32_t expected_flags[9] = {1, 0, 0, 1, 0, 0, 0, 1, 1};
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(flags.stack[i], expected_flags[i]) << "column " << i;
    const auto& marks = text->calls()[1];
    EXPECT_EQ(marks.a0, 9u);
    EXPECT_EQ(marks.a1, 20u);
    EXPECT_EQ(marks.a2, 120u);
    EXPECT_EQ(marks.a3, marker_format);
    for (uint32_t i = 0; i < 9; ++i) {
        const bool chosen = (i == 8 ? 0u : i) == 4;
        EXPECT_EQ(marks.stack[i], markers + 8 * i + (chosen ? 0 : 4)) << "column " << i;
    }
    run(1000, 0);  // D4 blocked, D-3 too: D+3 is the first free of its list
    EXPECT_EQ(mem.u8(slot_byte), 1);
    const auto& again = text->calls()[3];
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(again.stack[i], markers + 8 * i + (i == 1 ? 0 : 4)) << i;
}

}  // namespace
