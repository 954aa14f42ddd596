// Frames of an animation matched against the section's and the caller's
// tables (scaled by the rate), and the step routines that turn a step into a
// sound id and scale by the surface of the last cast.
#include "field_sound_fixture.h"

namespace sound_test {
namespace {

// Runs routines by address over emulated memory: a test fills tables, sets the animation frame,
// rate and surface byte, calls the routine and compares its return value or the id and scale slots
// with numbers worked out by hand. SetUp fills the tables with values whose digits spell their
// position, so a wrong row or column shows in the result. The step tests write their own step
// table over the first one and go on using the surface and class tables from SetUp.
constexpr uint32_t step_kind = 0x801DC250, frame_value = 0x801DC510, frame_index = 0x801DC700;
constexpr uint32_t player_step = 0x801DCCB0, actor_step = 0x801DE464, task_step = 0x801DE590;
constexpr uint32_t step_variant = 0x801DE5E4, sound_pair = 0x801DE6F4;
constexpr uint32_t value_table = 0x80620000, index_table = 0x80621000;
constexpr uint32_t walk = 0x1900050, other = 0x1900060, long_step = 0x1900220, long_step_2 = 0x19001E6;

class StepSounds : public FieldSoundTest {
protected:
    void SetUp() override {
        FieldSoundTest::SetUp();
        // The step table: {id, frame 1, 2, 3, kind}, ended by id 0.
        step_entries({{walk, 7, 20, 30, 2}, {walk, 5, 5, 5, 1}, {other, 4, 8, 12, 1}});
        // Scene 9, row 2: class byte 0 → 1646, 1 → 1649, 2 → 1650 (class 4), 3 → 1652 (class 5).
        surface_row(9, 2, {1646, 1649, 1650, 1652});
        // The class table: row r, class c → 2000 + 10 r + c.
        for (uint32_t r = 0; r < 3; ++r)
            for (uint32_t c = 0; c < 6; ++c) s14.u16(0x225DC + 12 * r + 2 * c, static_cast<uint16_t>(2000 + 10 * r + c));
        // The variant table: player or not e, variant v, k → 4000 + 100 e + 10 v + k.
        for (uint32_t e = 0; e < 2; ++e)
            for (uint32_t v = 0; v < 3; ++v)
                for (uint32_t k = 1; k <= 2; ++k)
                    s14.u16(0x22600 + 16 * e + 4 * v + 2 * (k - 1), static_cast<uint16_t>(4000 + 100 * e + 10 * v + k));
        // Long-step scales: 0.625 is expected from the player's step, 0.375 from another actor's
        // and 0.875 from the variant step. They differ so that a routine reading its neighbour's
        // constant fails.
        s14.f32(0x24C2C, 0.625f);
        s14.f32(0x24D8C, 0.375f);
        s14.f32(0x24D90, 0.875f);
    }
    struct Entry {
        uint32_t id;
        uint8_t a, b, c, kind;
    };
    void step_entries(const std::vector<Entry>& entries) {
        uint32_t at = 0x22620;
        for (const Entry& e : entries) {
            s14.u32(at, e.id);
            // The three frames and the kind share one word, first frame in the top byte: {7, 20,
            // 30, 2} becomes 0x07141E02.
            s14.words(at + 4, {uint32_t{e.a} << 24 | uint32_t{e.b} << 16 | uint32_t{e.c} << 8 | e.kind});
            at += 8;
        }
        // The zero id must follow the last entry directly; after a shorter table, older entries
        // would otherwise still be found.
        s14.u32(at, 0);
    }
    // The last cast hit a surface of this class byte.
    void surface(uint8_t class_byte) { mem.write_u8(game_state + 0x35B, class_byte); }

    struct Out {
        uint32_t id;
        float scale;
        bool operator==(const Out&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& os, const Out& o) { return os << "{" << o.id << ", " << o.scale << "}"; }
    Out outputs() const { return {mem.u16(id_slot()), mem.f32(scale_slot())}; }
    Out run_step(uint32_t address, uint32_t id, uint16_t frame, float rate, uint8_t class_byte) {
        animation(id, frame, rate);
        surface(class_byte);
        // With 0x5555 in the id slot, an id of 0 afterwards must have been written by the routine;
        // a starting scale of 1.0 makes the result equal to the factor applied.
        reset_outputs(0x5555, 1.0f);
        call(address, {triple(), id_slot(), scale_slot()});
        return outputs();
    }
};

struct KindCase {
    const char* name;
    uint32_t id;
    uint16_t frame;
    float rate;
    uint32_t kind;
};
class StepKinds : public StepSounds, public ::testing::WithParamInterface<KindCase> {};

// A listed frame is multiplied by the rate and cut to an integer before the comparison: 7 × 1.5 =
// 10.5 matches frame 10 and not 11. The search stops at the first entry with the animation's id,
// so frame 5 of the second walk entry gives 0. At rate 0 the products are all 0.
TEST_P(StepKinds, TheFirstEntryOfTheAnimationDecidesAtItsScaledFrames) {
    const KindCase& c = GetParam();
    animation(c.id, c.frame, c.rate);
    EXPECT_EQ(call(step_kind, {triple()}).v0_u32(), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StepKinds,
    ::testing::Values(KindCase{"RateOneAndAHalfMatchesSevenAtTen", walk, 10, 1.5f, 2},
                      KindCase{"RateOneAndAHalfMissesSevenAtEleven", walk, 11, 1.5f, 0},
                      KindCase{"SecondFrameScaled", walk, 30, 1.5f, 2},
                      KindCase{"ThirdFrameScaled", walk, 45, 1.5f, 2},
                      KindCase{"TheDuplicatesFrameIsNeverLookedAt", walk, 5, 1.0f, 0},
                      KindCase{"RateZeroMatchesFrameZeroOnly", walk, 0, 0.0f, 2},
                      KindCase{"RateZeroAtAListedFrame", walk, 7, 0.0f, 0},
                      KindCase{"ANegativeProductIsAllOnes", walk, 0xFFFF, -1.0f, 2},
                      KindCase{"ALaterEntry", other, 8, 1.0f, 1},
                      KindCase{"AnAnimationNotInTheTable", 0x1900070, 7, 1.0f, 0}),
    [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

TEST_F(StepSounds, TheCallersValueAndIndexTablesAreMatchedTheSameWay) {
    // {id, frame a, frame b, value, unused}
    mem.write_words(value_table, {walk, (3u << 16) | 9u, (777u << 16) | 0xAAAA, walk, (12u << 16) | 12u, (888u << 16),
                                  other, (1u << 16) | 2u, (999u << 16), 0});
    // At rate 2 the first walk entry covers frames 3 × 2 = 6 and 9 × 2 = 18. Frame 24 is 12 × 2
    // from the second walk entry, which is not reached, so the result is 0 and not 888. The value
    // is the upper half of its word, without the 0xAAAA below it.
    const std::vector<std::tuple<uint32_t, uint16_t, uint32_t>> values = {
        {walk, 6, 777}, {walk, 18, 777}, {walk, 24, 0}, {other, 4, 999}, {0x1900070, 6, 0}};
    for (const auto& [id, frame, value] : values) {
        animation(id, frame, 2.0f);
        EXPECT_EQ(call(frame_value, {triple(), value_table}).v0_u32(), value) << id << " frame " << frame;
    }
    // {id, frame a, b, c, unused}
    mem.write_words(index_table, {walk, 0x02040600, walk, 0x01010100, 0});
    // The result is the position of the matched byte, counted from 1: bytes 2, 4, 6 at rate 2
    // stand for frames 4, 8, 12. Frame 2 would fit the second entry's 1 × 2, and frame 6 is a
    // listed byte left unscaled; both give 0.
    const std::vector<std::pair<uint16_t, uint32_t>> indexes = {{4, 1}, {8, 2}, {12, 3}, {2, 0}, {6, 0}};
    for (const auto& [frame, index] : indexes) {
        animation(walk, frame, 2.0f);
        EXPECT_EQ(call(frame_index, {triple(), index_table}).v0_u32(), index) << "frame " << frame;
    }
}

TEST_F(StepSounds, ThePlayersStepTakesTheRawSurfaceOnKindOneAndTheClassTableOnKindsTwoAndThree) {
    step_entries({{walk, 1, 2, 3, 1}, {other, 1, 2, 3, 2}, {0x1900070, 1, 2, 3, 3}, {0x1900080, 1, 2, 3, 4},
                  {long_step, 1, 2, 3, 1}, {long_step_2, 1, 2, 3, 2}});
    EXPECT_EQ(run_step(player_step, walk, 1, 1.0f, 1), (Out{1649, 1.0f}));
    EXPECT_EQ(run_step(player_step, long_step, 1, 1.0f, 1), (Out{1649, 0.625f}));
    // Class byte 1 gives id 1649, which has class 1, and row 0 of the class table holds 2001
    // there. Kind 2 also scales by 0.75; kind 3 leaves the scale alone.
    EXPECT_EQ(run_step(player_step, other, 2, 1.0f, 1), (Out{2001, 0.75f}));
    EXPECT_EQ(run_step(player_step, long_step_2, 2, 1.0f, 1), (Out{2001, 0.75f})) << "the long step's scale is kind 1's";
    EXPECT_EQ(run_step(player_step, 0x1900070, 3, 1.0f, 0), (Out{2000, 1.0f}));
    EXPECT_EQ(run_step(player_step, 0x1900070, 3, 1.0f, 2), (Out{1650, 1.0f})) << "class 4 passes the raw id";
    EXPECT_EQ(run_step(player_step, 0x1900070, 3, 1.0f, 3), (Out{1652, 1.0f})) << "class 5 passes the raw id";
    EXPECT_EQ(run_step(player_step, 0x1900080, 1, 1.0f, 0), (Out{0, 1.0f})) << "kinds above 3 are no step";
    EXPECT_EQ(run_step(player_step, walk, 9, 1.0f, 0), (Out{0, 1.0f}));
}

TEST_F(StepSounds, AnotherActorsStepUsesRowOneOrTwoAndTheLongStepsScaleWins) {
    step_entries({{walk, 1, 2, 3, 1}, {other, 1, 2, 3, 2}, {0x1900070, 1, 2, 3, 3}, {0x1900080, 1, 2, 3, 4},
                  {long_step, 1, 2, 3, 2}});
    EXPECT_EQ(run_step(actor_step, walk, 1, 1.0f, 1), (Out{2011, 1.0f}));
    // Kind 1 reads row 1, kinds 2 and 3 read row 2: id 1646 has class 0, so 2000 + 10 × 2 + 0 =
    // 2020.
    EXPECT_EQ(run_step(actor_step, other, 1, 1.0f, 0), (Out{2020, 0.75f}));
    EXPECT_EQ(run_step(actor_step, 0x1900070, 1, 1.0f, 1), (Out{2021, 1.0f}));
    EXPECT_EQ(run_step(actor_step, walk, 1, 1.0f, 2), (Out{1650, 1.0f})) << "class 4 passes the raw id";
    // The long step's 0.375 replaces kind 2's 0.75; multiplying both would give 0.28125.
    EXPECT_EQ(run_step(actor_step, long_step, 1, 1.0f, 1), (Out{2021, 0.375f}));
    EXPECT_EQ(run_step(actor_step, 0x1900080, 1, 1.0f, 1), (Out{0, 1.0f}));
    EXPECT_EQ(run_step(actor_step, walk, 9, 1.0f, 1), (Out{0, 1.0f}));

    // task_step_sound picks the routine by the task.
    animation(walk, 1, 1.0f);
    surface(1);
    reset_outputs();
    call(task_step, {s->task, triple(), id_slot(), scale_slot()});
    EXPECT_EQ(mem.u16(id_slot()), 1649u) << "the player's task";
    reset_outputs();
    call(task_step, {0x80300400u, triple(), id_slot(), scale_slot()});
    EXPECT_EQ(mem.u16(id_slot()), 2011u) << "another task";
}

TEST_F(StepSounds, TheVariantStepReadsItsTableByPlayerVariantAndKind) {
    step_entries({{walk, 1, 2, 3, 1}, {other, 1, 2, 3, 2}, {0x1900070, 1, 2, 3, 3}, {0x1900080, 1, 2, 3, 4},
                  {long_step, 1, 2, 3, 1}});
    struct Case {
        uint32_t task, id, variant;
        Out out;
    };
    // Expected ids are 4000 + 100 e + 10 v + k, with e = 0 for the player's task. Variant 5 lands
    // on the last variant: 4000 + 100 + 20 + 2 = 4122. Of 0x102 the low byte 2 counts, and kind 3
    // shares kind 2's column without its 0.75.
    for (const Case& c : {Case{s->task, walk, 0, {4001, 1.0f}}, Case{0x80300400u, walk, 1, {4111, 1.0f}},
                          Case{0x80300400u, other, 5, {4122, 0.75f}}, Case{s->task, 0x1900070, 0x102, {4022, 1.0f}},
                          Case{s->task, long_step, 2, {4021, 0.875f}}, Case{s->task, 0x1900080, 0, {0, 1.0f}},
                          Case{s->task, 0x1900090, 0, {0, 1.0f}}}) {
        animation(c.id, 1, 1.0f);
        reset_outputs(0x5555, 1.0f);
        call(step_variant, {c.task, triple(), id_slot(), scale_slot(), c.variant});
        EXPECT_EQ(outputs(), c.out) << std::hex << c.id << " variant " << c.variant;
    }
}

class SoundPair : public StepSounds {
protected:
    void SetUp() override {
        StepSounds::SetUp();
        s14.words(0x22E30, {walk, 0x04080C00, 0});
        for (uint32_t i = 0; i < 4; ++i) s14.u16(0x22E68 + 2 * i, static_cast<uint16_t>(5001 + i));
        // At distance 30 the level is trunc(1000 / 34) = 29; half of it is 14.5, requested as
        // volume 14.
        place(s->record, 0.0f, 0.0f, 30.0f);
    }
    Out pair(uint16_t frame, uint32_t variant) {
        animation(walk, frame, 1.0f);
        mem.write_f32(scale_slot(), 0.5f);
        clear_requests();
        const uint32_t id =
            call(sound_pair, {triple(), bits(0.0f), bits(0.0f), bits(30.0f), scale_slot(), variant}).v0_u32();
        return {id, mem.f32(scale_slot())};
    }
};

// The id sits at 2 × variant + matched position, counting from 0: variant 1 at frame 8 gives 2 + 1
// = 3, the fourth id, 5004. The third frame runs on past the variant's pair and also plays the
// pair's first id. A match raises the scale from 0.5 to 0.75 even when no id results.
TEST_F(SoundPair, TheMatchedFramePicksTheIdAndTheThirdAlsoPlaysOneAtOnce) {
    EXPECT_EQ(pair(4, 0), (Out{5001, 0.75f}));
    EXPECT_EQ(pair(8, 0), (Out{5002, 0.75f}));
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(pair(12, 0), (Out{5003, 0.75f})) << "past the variant's two ids, the next one";
    // Played at once with the scale before it grew: 0.5 × trunc(1000 / 34).
    EXPECT_EQ(requests(), (std::vector<Request>{{5001, 64, 14}}));
    EXPECT_EQ(pair(4, 0x101), (Out{5003, 0.75f}));
    EXPECT_EQ(pair(8, 1), (Out{5004, 0.75f}));
    EXPECT_EQ(pair(12, 1), (Out{0, 0.75f})) << "past the four ids: no id";
    EXPECT_EQ(ids(), (std::vector<uint32_t>{5003}));
    EXPECT_EQ(pair(5, 0), (Out{0, 0.5f}));
    EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace sound_test
