// The request-mode dispatcher over state and mode, and the first family's
// sub-mode dispatcher over sub-modes 0 to 8.
#include "handover_fixture.h"

namespace field_test {
namespace {

// Runs two dispatchers on a task and checks which handler each leaves installed. A row supplies
// the halfwords in the game state, run_kept executes the dispatcher once, and handler() is
// compared with the expected address. Mode dispatch can install the sub-mode dispatcher, which the
// second half then runs directly. `untouched` is expected where no handler is installed.
constexpr uint32_t mode_dispatcher = 0x801C1970, submode_dispatcher = 0x801C1A34;
constexpr uint32_t untouched = 0xDEAD0000;

class RequestDispatch : public HandoverTest {
protected:
    void SetUp() override {
        HandoverTest::SetUp();
        // Bit 0x1000 is set here so that its clearing shows: rows with state 2 end at 0x0041, the
        // others keep 0x1041. The 0x77 is a nonzero mark that only state 2 with mode 2 turns to 0.
        mem.write_u16(game_state + 0xEF0, 0x1041);
        mem.write_u8(game_state + 0x230, 0x77);
    }
};

struct ModeRow {
    uint16_t state, mode;
    uint32_t next;
    uint16_t state_after;
    uint16_t flags_after;
    uint8_t byte_230;
};
class ModeDispatch : public RequestDispatch, public ::testing::WithParamInterface<ModeRow> {};
TEST_P(ModeDispatch, InstallsTheHandlerOfTheMode) {
    const ModeRow row = GetParam();
    set_state(0x18E, row.state);
    set_state(0x190, row.mode);
    testbench::MemorySnapshot before(rdram());
    run_kept(mode_dispatcher);
    EXPECT_EQ(handler(), row.next);
    EXPECT_EQ(mem.u16(game_state + 0x18E), row.state_after);
    EXPECT_EQ(mem.u16(game_state + 0xEF0), row.flags_after);
    EXPECT_EQ(mem.u8(game_state + 0x230), row.byte_230);
    // Names the four places the dispatcher may write. A changed byte elsewhere would make the
    // description nonempty and fail the test.
    EXPECT_EQ(before.describe_unexpected({{game_state + 0x18E, 2}, {game_state + 0xEF0, 2}, {game_state + 0x230, 1},
                                          {s->task + 0x1C, 4}},
                                         sp()),
              "");
}
// State decides before mode. With state 2 the mode picks the handler, and modes 7 and 9 install
// none; in the rows with state 0, 1 or 3 the state becomes 0 and 0x801E5010 is installed whatever
// the mode.
INSTANTIATE_TEST_SUITE_P(
    Rows, ModeDispatch,
    ::testing::Values(ModeRow{2, 0, 0x802488E8, 2, 0x0041, 0x77}, ModeRow{2, 5, 0x802488E8, 2, 0x0041, 0x77},
                      ModeRow{2, 1, submode_dispatcher, 2, 0x0041, 0x77},
                      ModeRow{2, 4, submode_dispatcher, 2, 0x0041, 0x77},
                      ModeRow{2, 6, submode_dispatcher, 2, 0x0041, 0x77}, ModeRow{2, 2, 0x801C2580, 2, 0x0041, 0},
                      ModeRow{2, 3, 0x801C3070, 2, 0x0041, 0x77}, ModeRow{2, 7, untouched, 2, 0x0041, 0x77},
                      ModeRow{2, 9, untouched, 2, 0x0041, 0x77}, ModeRow{3, 2, 0x801E5010, 0, 0x1041, 0x77},
                      ModeRow{0, 2, 0x801E5010, 0, 0x1041, 0x77}, ModeRow{1, 1, 0x801E5010, 0, 0x1041, 0x77}));

struct SubmodeRow {
    uint16_t submode;
    uint32_t next;
};
class SubmodeDispatch : public RequestDispatch, public ::testing::WithParamInterface<SubmodeRow> {};
TEST_P(SubmodeDispatch, StopsTheTaskReportsStartedAndInstallsTheSetUp) {
    set_state(0x192, GetParam().submode);
    set_state(0x194, 2);
    set_state(0x196, 1);
    // 0x81 has to end as 0x21: bit 0x80 is cleared, bit 0x20 is set and bit 0x01 survives.
    mem.write_u32(s->task + 0x2C, 0x80 | 0x1);
    for (uint32_t axis = 0; axis < 3; ++axis) mem.write_f32(s->task + 0x40 + 4 * axis, 3.0f);
    run_kept(submode_dispatcher);
    EXPECT_EQ(handler(), GetParam().next);
    EXPECT_EQ(mem.u32(s->task + 0x2C), 0x21u);
    for (uint32_t axis = 0; axis < 3; ++axis) EXPECT_EQ(mem.f32(s->task + 0x40 + 4 * axis), 0.0f);
    EXPECT_EQ(mem.u16(game_state + 0x194), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x196), 2u);
}
// Sub-modes 0 and 8 lie just outside the handled range 1 to 7. They install nothing, yet the
// checks on the stop, the cleared command and status 2 still hold for them.
INSTANTIATE_TEST_SUITE_P(Rows, SubmodeDispatch,
                         ::testing::Values(SubmodeRow{0, untouched}, SubmodeRow{1, 0x801C1B38}, SubmodeRow{2, 0x801C2110},
                                           SubmodeRow{3, 0x801C1EE0}, SubmodeRow{4, 0x801C2030},
                                           SubmodeRow{5, 0x801C22A0}, SubmodeRow{6, 0x801C2494},
                                           SubmodeRow{7, 0x801C1D90}, SubmodeRow{8, untouched}));

}  // namespace
}  // namespace field_test
