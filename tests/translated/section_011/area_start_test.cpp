// The start of an area over the kernel's real heap, resource table and file
// loader: its starting values, the loader opened by the request's load
// kind, and the common files of the scene kind with the character banks.
#include "bank_builder.h"
#include "mode_fixture.h"

namespace {

using namespace mode_test;

// Base of six consecutive floats that the handler reads for its light directions; SetUp fills
// them.
constexpr uint32_t light_constants = 0x8018BB08;
constexpr uint32_t neutral_input = 0x80176090;
constexpr uint32_t character_record = 0x8017DD7C;

// SetUp puts the files, constants, task and banks in memory. A test then writes the fields it
// varies and calls start() last, because the handler works on what is in memory at that moment.
class AreaStart : public ModeTest {
protected:
    uint32_t task = 0;
    void SetUp() override {
        ModeTest::SetUp();
        // In id order: a file's ROM range ends where the next id's begins.
        for (uint32_t id : {24, 0x51, 0x52, 0x53, 0x54, 115, 116, 118, 124, 126, 143, 191, 192, 195, 196, 204, 224, 244,
                            248, 260, 270, 294, 305, 430, 494, 495})
            add_file(id, pattern(0x40, static_cast<uint8_t>(id)), 0x40);
        // 1694 is the squared length of both light vectors: 13*13 + 25*25 + 30*30 = 169 + 625 +
        // 900.
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(light_constants + 4 * i, 1694.0f);
        // Eight words with different values, so a copy taken from a shifted offset would not
        // compare equal.
        for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(neutral_input + i, 0x01020304 + i);
        descriptor(0x80100000, 0x100, s11::area_start_handler_address);
        task = root_task(0x80100000);
        // Each bank gets its own first file, so the ids in a load list show which bank was picked:
        // 0x51 means bank 41, 0x52 bank 284, 0x53 bank 44 and 0x54 bank 80. These ids must be
        // among the files added above.
        set_bank(41, 0x51);
        set_bank(284, 0x52);
        set_bank(44, 0x53);
        set_bank(80, 0x54);
    }
    // The second file id is 0. Records are spaced by bank number, so bank 284 lands at 0x80392000
    // + 0x11C0.
    void set_bank(uint32_t bank, uint16_t first) {
        section11_test::write_bank(mem, 0x80392000, bank, first, 0);  // above the heap
    }
    // Runs the handler by address rather than through the task's current handler. A test can
    // therefore start twice on one task, although the first start already moves the task on to the
    // scene setup handler.
    void start(uint32_t area, uint16_t kind, uint8_t load_kind = 0) {
        mem.write_u16(game_state + 0x04, static_cast<uint16_t>(area));
        mem.write_u16(game_state + 0x2C, kind);
        mem.write_u8(game_state + 0x180, load_kind);
        call(s11::area_start_handler_address, {task, 0x8008DA88u});
    }
};

TEST_F(AreaStart, TheAreaFieldsGetTheirStartingValues) {
    // Nonzero seeds here and below prove that the zeros expected later were written by the handler
    // and not left over from fresh memory.
    for (uint32_t o : {0x198u, 0x19Cu, 0x1A0u}) mem.write_f32(game_state + o, 7.0f);
    mem.write_u32(game_state + 0x112C, 1);
    mem.write_u16(0x8008934C, 1);
    mem.write_u16(game_state + 0x18C, 3);
    mem.write_u8(0x8008D550 + 0x00, 0);
    start(33, 1);
    EXPECT_EQ(state_number(), 4u);
    EXPECT_EQ(mem.u32(game_state + 0x112C), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x104), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x108), 1u);
    EXPECT_EQ(mem.u32(game_state + 0x22C), 70u);
    EXPECT_EQ(mem.u16(game_state + 0x2E), 33u);
    EXPECT_EQ(mem.f32(game_state + 0x100), 10.0f);
    // The four 32-byte blocks lie back to back from 0x5C to 0xDB, and each receives the same
    // neutral record.
    for (uint32_t r : {0x5Cu, 0x9Cu, 0x7Cu, 0xBCu}) EXPECT_EQ(mem.bytes(game_state + r, 32), mem.bytes(neutral_input, 32));
    for (uint32_t o : {0x198u, 0x19Cu, 0x1A0u}) EXPECT_EQ(mem.f32(game_state + o), 0.0f);
    EXPECT_EQ(mem.u16(game_state + 0x32), 4096u);
    // Light 1 (13, 25, 30) and light 2 (-13, 25, -30) over sqrtf(1694) * 100, truncated.
    const int8_t lights[] = {31, 60, 72};
    // For light 1, 13 / 41.158 * 100 = 31.58 becomes 31, 25 gives 60 and 30 gives 72. Light 2 has
    // x and z negated, and truncation toward zero makes them -31 and -72, so only the middle
    // component keeps its sign.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<int8_t>(mem.u8(game_state + 0xF26 + i)), lights[i]);
        EXPECT_EQ(static_cast<int8_t>(mem.u8(game_state + 0xF2C + i)), i == 1 ? 60 : -lights[i]);
        EXPECT_EQ(mem.u8(game_state + 0xF20 + i), 0x80u);
        EXPECT_EQ(mem.u8(game_state + 0xF23 + i), 0xFFu);
    }
    EXPECT_EQ(mem.u8(game_state + 0xF35), 185u);
    // The second copy of the light bytes is packed tighter than the first: 15 bytes go to 0xF36,
    // then the four from 0xF32 follow directly at 0xF45, skipping the gap at 0xF2F to 0xF31.
    EXPECT_EQ(mem.bytes(game_state + 0xF36, 15), mem.bytes(game_state + 0xF20, 15));
    EXPECT_EQ(mem.bytes(game_state + 0xF45, 4), mem.bytes(game_state + 0xF32, 4));
    EXPECT_EQ(mem.u32(0x801BCD48), game_state + 0xF50 + 32);
    EXPECT_EQ(mem.u32(0x801BCD4C), game_state + 0xF90 + 16);
    EXPECT_EQ(mem.u32(0x801BCD50), game_state + 0xFB0 + 64);
    EXPECT_EQ(mem.f32(game_state + 0x23C), 18.0f);
    EXPECT_EQ(mem.u8(game_state + 0xBA3), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x299), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x29A), 0xFFu);
    EXPECT_EQ(mem.f32(game_state + 0x29C), 5.0f);
    EXPECT_EQ(mem.f32(game_state + 0x2A8), 1800.0f);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(game_state + 0x30C + 4 * i), 35.0f);
    EXPECT_EQ(mem.u16(game_state + 0x18C), 0u);
    EXPECT_EQ(fakes->reset_table.calls().size(), 1u);
    EXPECT_EQ(handler_of(task), s11::scene_tasks_setup_handler_address);
    EXPECT_EQ(loaded_ids(), (std::vector<uint32_t>{143, 126, 118, 115}));
    // Load kind 0 leaves the loader closed, which is why the four files above were loaded within
    // the call.
    EXPECT_EQ(mem.u8(0x8008D550), 0u);
}

TEST_F(AreaStart, ModeTwentyFourKeepsThePositionVector) {
    mem.write_f32(game_state + 0x19C, 7.0f);
    mem.write_u8(game_state + 0x17C, 24);
    start(33, 1);
    // The seeded 7.0 survives, while the next check shows that the neighbouring setup still ran.
    EXPECT_EQ(mem.f32(game_state + 0x19C), 7.0f);
    EXPECT_EQ(mem.u16(game_state + 0x32), 4096u);
}

TEST_F(AreaStart, LoadKindOneStreamsEverythingLoadKindTwoPreloadsTheCommonFilesFirst) {
    start(33, 9, 1);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(mem.u8(0x8008D550), 1u);
    EXPECT_EQ(mem.u32(0x8008D550 + 0x2C), 0x3000u);
    // The loader has to be closed by hand, since opening it is refused while it is already open
    // and the limit would stay at 0x3000.
    mem.write_u8(0x8008D550, 0);
    start(33, 9, 2);
    // The first start added nothing to the list, so these two ids come from the second start
    // alone. The loader is then opened with the largest limit.
    EXPECT_EQ(loaded_ids(), (std::vector<uint32_t>{24, 115}));
    EXPECT_EQ(mem.u8(0x8008D550), 1u);
    EXPECT_EQ(mem.u32(0x8008D550 + 0x2C), 0xFFFFFFFFu);
}

TEST_F(AreaStart, TheFourthControllersButtonSetsTheDebugByte) {
    mem.write_u16(0x800894D6, 0x2000);
    start(33, 200);
    EXPECT_EQ(mem.u8(game_state + 0xFC), 1u);
    // 0xDFFF is every bit except 0x2000, so the byte depends on that one button and is also
    // cleared again by a later start.
    mem.write_u16(0x800894D6, 0xDFFF);
    start(33, 200);
    EXPECT_EQ(mem.u8(game_state + 0xFC), 0u);
}

struct DaylightCase {
    uint32_t area;
    uint16_t kind;
    uint8_t selector;
    uint16_t bank;
    uint8_t expected;
};
class Daylight : public AreaStart, public ::testing::WithParamInterface<DaylightCase> {};
TEST_P(Daylight, TheByteF4FollowsTheAreaOrTheCharacterRecord) {
    const DaylightCase c = GetParam();
    mem.write_u8(character_record + 0x16, c.selector);
    mem.write_u16(character_record + 0x10, c.bank);
    start(c.area, c.kind);
    EXPECT_EQ(mem.u8(game_state + 0xF4), c.expected);
}
// The first six rows leave the record at zero and vary area and kind; area 5 gives 1 for kind 1
// but 0 for kind 11. The last two keep area 50 with selector 1, so the bank alone changes the
// result.
INSTANTIATE_TEST_SUITE_P(Areas, Daylight,
                         ::testing::Values(DaylightCase{5, 1, 0, 0, 1}, DaylightCase{20, 1, 0, 0, 0},
                                           DaylightCase{100, 1, 0, 0, 1}, DaylightCase{101, 1, 0, 0, 0},
                                           DaylightCase{102, 1, 0, 0, 0}, DaylightCase{5, 11, 0, 0, 0},
                                           DaylightCase{50, 1, 1, 41, 0}, DaylightCase{50, 1, 1, 44, 1}));

TEST_F(AreaStart, SceneKindTenWithoutBanksWritesTheDefaultsAndPreloadsThem) {
    start(33, 10);
    // The test writes no banks to the record, so 41 and 284 are the handler's defaults. They show
    // up in the load list as 0x51 followed by companion 143, and 0x52 followed by companion 248.
    EXPECT_EQ(mem.u16(character_record + 0x10), 41u);
    EXPECT_EQ(mem.u16(character_record + 0x12), 284u);
    EXPECT_EQ(loaded_ids(), (std::vector<uint32_t>{191, 118, 494, 495, 305, 195, 196, 270, 115, 224, 192, 124, 116,
                                                   204, 294, 430, 0x51, 143, 0x52, 248}));
}

// The tail holds the ids after the first 16 loads. With f7 at 0 the area decides between banks 284
// and 41; 1 picks bank 44, 3 picks bank 80, which has no companion, and 4 loads no character file.
struct BankCase {
    uint8_t f7;
    uint32_t area;
    std::vector<uint32_t> tail;
};
class CharacterBanks : public AreaStart, public ::testing::WithParamInterface<BankCase> {};
TEST_P(CharacterBanks, OtherKindsPickTheCharacterBankByTheBytesF7AndF4) {
    const BankCase c = GetParam();
    mem.write_u8(game_state + 0xF7, c.f7);
    start(c.area, 4);
    const auto ids = loaded_ids();
    // Stops the test before begin() + 16 could run past the end of a shorter list. An empty tail
    // is valid and needs exactly 16 loads.
    ASSERT_GE(ids.size(), 16u);
    EXPECT_EQ(std::vector<uint32_t>(ids.begin() + 16, ids.end()), c.tail);
}
INSTANTIATE_TEST_SUITE_P(Banks, CharacterBanks,
                         ::testing::Values(BankCase{0, 5, {0x52, 248}}, BankCase{0, 50, {0x51, 143}},
                                           BankCase{1, 50, {0x53, 143}}, BankCase{3, 50, {0x54}},
                                           BankCase{4, 50, {}}));

}  // namespace
