// The free-walk actor and the task mover tool over a stand-in ground (the
// segment cast hits the plane y = 0 at its end point, with a chosen surface
// type and task) and a probe that misses unless told; controller 0's record
// (0x80089474) is written before each call as the input code would leave it.
#include <cmath>

#include "testbench/section14.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/memory.h"

namespace {

using testbench::F32;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// Calls the free-walk handlers and the mover tool directly at their guest addresses and checks
// what they leave in guest memory. Control passes from handler to handler through the word at task
// + 0x1C, so a test reads that word to see who runs next instead of running a task walk. The
// player is reached by pointers from the game state, and the casts below it are answered by fakes,
// so a test first writes the pad and the world and then makes one call. The mover tool's tests
// build on the same fixture and add a list of child tasks for the selector byte to index.
constexpr uint32_t create_actor = 0x801DAC30, setup_handler = 0x801DAC84, place_handler = 0x801DAE70,
                   walk_handler = 0x801DAEE8, mover_tool = 0x801DB190;
// Fields used here: held buttons at +0x02, pressed buttons at +0x04, the signed stick at +0x06 and
// +0x08, and the direction bits at +0x0A.
constexpr uint32_t pad = 0x80089474;
// One byte shared by two routines: the place handler clears it and the mover tool steps it.
constexpr uint32_t s14_base = 0x801BF1A0, selector = s14_base + 0x258F0;
// The player's record starts 0x100 past the player task, beyond the 0xC0 bytes that the set-up
// clears for each task.
constexpr uint32_t task = 0x80300000, player = 0x80301000, player_record = 0x80301100, hit_task = 0x80302000;
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class FreeWalk : public testbench::Section14Test {
protected:
    void SetUp() override {
        Section14Test::SetUp();
        // Set before any cast can run, because the segment's callback captures nothing and finds
        // the fixture through this pointer.
        current_ = this;
        // Zeroed so that a later nonzero byte, such as the mark at hit_task + 0x90, can only come
        // from the call under test.
        for (uint32_t a : {task, player, hit_task})
            for (uint32_t i = 0; i < 0xC0; i += 4) mem.write_u32(a + i, 0);
        for (uint32_t i = 0; i < 0xB8; i += 4) mem.write_u32(player_record + i, 0);
        // The chain from the game state to the position is game_state + 0xE0, then the player's
        // +0x2C, then the record.
        mem.write_u32(player + 0x2C, player_record);
        mem.write_u32(game_state + 0xE0, player);
        // The start position that the place handler and the send-back copy from; the start
        // heading, 300, is at +0x32.
        mem.write_f32(game_state + 0x198, 1.0f), mem.write_f32(game_state + 0x19C, 0.0f), mem.write_f32(game_state + 0x1A0, 2.0f);
        mem.write_u16(game_state + 0x32, 300);
        // The camera heading, a quarter turn of the 8192-unit circle, which cancels against the
        // handler's own 2048 and leaves the stick's angle alone.
        mem.write_u16(game_state + 0x232, 2048);
        place(1.0f, 0.0f, 2.0f);
        for (uint32_t i = 0; i < 0x20; i += 2) mem.write_u16(pad + i, 0);
        probe = std::make_unique<testbench::PatchedEntryFake>(s11::raycast_nearest_alt_any_surface_address, s11::raycast_nearest_alt_any_surface);
        segment = std::make_unique<testbench::PatchedEntryFake>(s11::raycast_nearest_any_surface_address, s11::raycast_nearest_any_surface);
        segment->on_call([](uint8_t* rdram, zephr_context* c) {
            // Arguments follow the o32 convention: start x and y in f12 and f14, start z and end x
            // as raw bits in a2 and a3, end y and z on the stack from sp + 0x10.
            const float y0 = c->f14.fl, y1 = std::bit_cast<float>(zephr::load_u32(rdram, static_cast<uint32_t>(c->r29) + 0x10));
            // Both ends are inclusive, so a level move from y 0 to y 0 still counts as a hit, as
            // does a drop from 0 to -2.
            const bool hit = y0 >= 0.0f && y1 <= 0.0f;
            c->r2 = hit ? 1 : 0;
            // A miss leaves the hit fields as they were, so values from an earlier hit stay
            // readable.
            if (!hit) return;
            const uint32_t gs = testbench::section14_fixture::game_state;
            // The register already holds the float's bits, so they are stored as an integer
            // without conversion.
            zephr::store_u32(rdram, gs + 0x374, static_cast<uint32_t>(c->r7));
            zephr::store_f32(rdram, gs + 0x378, 0.0f);
            zephr::store_u32(rdram, gs + 0x37C, zephr::load_u32(rdram, static_cast<uint32_t>(c->r29) + 0x14));
            // Read when the cast runs, which lets a test choose the surface after the set-up.
            zephr::store_u8(rdram, gs + 0x35A, current_->surface);
            zephr::store_u32(rdram, gs + 0x38C, hit_task);
        });
    }
    void TearDown() override {
        current_ = nullptr;
        Section14Test::TearDown();
    }
    // Writes the position alone; the heading at +0x12 keeps its value.
    void place(float x, float y, float z) {
        mem.write_f32(player_record + 0x04, x), mem.write_f32(player_record + 0x08, y), mem.write_f32(player_record + 0x0C, z);
    }
    // The direction bits are not derived from the deflection, so the caller must pass a matching
    // pair, such as (0, 60) with 0x0800 or (60, 0) with 0x0100.
    void stick(int16_t x, int16_t y, uint16_t directions) {
        mem.write_u16(pad + 0x06, static_cast<uint16_t>(x));
        mem.write_u16(pad + 0x08, static_cast<uint16_t>(y));
        mem.write_u16(pad + 0x0A, directions);
    }
    std::array<float, 3> position() const {
        return {mem.f32(player_record + 0x04), mem.f32(player_record + 0x08), mem.f32(player_record + 0x0C)};
    }

    // The default is a type on which the walk goes ahead, unlike 6 and 7.
    uint8_t surface = 3;
    std::unique_ptr<testbench::PatchedEntryFake> probe, segment;
    static inline FreeWalk* current_ = nullptr;
};

TEST_F(FreeWalk, CreatingTheActorNumbersTheTaskAndNamesTheSetUp) {
    testbench::PatchedEntryFake actor(s11::create_actor_task_default_address, s11::create_actor_task_default);
    // A value above one byte tells the two widths apart: the task gets the low byte, 0xFF, while
    // the 16-bit counter goes on to 0x200.
    mem.write_u16(game_state + 0x104, 0x1FF);
    call(create_actor, {task});
    EXPECT_EQ(mem.u8(task + 0x35), 0xFFu);
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x200u);
    ASSERT_EQ(actor.calls().size(), 1u);
    EXPECT_EQ(actor.calls()[0].a0, task);
    EXPECT_EQ(actor.calls()[0].a1, 41u);
    EXPECT_EQ(actor.calls()[0].a2, 0u);
    EXPECT_EQ(actor.calls()[0].a3, 0u);
    // The fifth argument, the first one passed on the stack, carries the handler that the new
    // actor starts with.
    EXPECT_EQ(actor.calls()[0].stack[0], setup_handler);
}

TEST_F(FreeWalk, TheSetUpWritesEachPartsValueAndFlagsThenPlaces) {
    // The parts array holds object pointers, and each object's +0x2C leads to its record, with
    // flags at +0x6C and the value at +0x70. Eighteen parts are built so that one lies beyond the
    // 17 that receive values.
    const uint32_t model = 0x80303000, parts = 0x80304000, objects = 0x80305000, records = 0x80310000;
    mem.write_u32(task + 0x5C, model);
    mem.write_u16(model + 0x0C, 18);
    const uint32_t data[] = {0x249DC, 0x249E0, 0x249E4, 0x249E8, 0x24984, 0x24988, 0x2498C, 0x24990, 0x24994};
    // Each data float gets its own number, so a part that reads the wrong one shows up. Parts 5 to
    // 7 and 8 to 10 share floats 3 to 5, and parts 11 to 13 and 14 to 16 share floats 6 to 8.
    for (uint32_t i = 0; i < 9; ++i) s14.f32(data[i], 100.0f + static_cast<float>(i));
    for (uint32_t i = 0; i < 18; ++i) {
        mem.write_u32(parts + 4 * i, objects + 0x40 * i);
        mem.write_u32(objects + 0x40 * i + 0x2C, records + 0xC0 * i);
        // The old flag 0x1000 must vanish from parts 0 to 16, which shows that their flags are
        // assigned and not merged; part 17 keeps it.
        mem.write_u16(records + 0xC0 * i + 0x6C, 0x1000);
        mem.write_f32(records + 0xC0 * i + 0x70, -1.0f);
    }
    call(setup_handler, {task, parts});
    // Part i: the value (a literal or data float k as 100 + k) and the flags before bit 2.
    const float values[17] = {50.0f, 100, 101, 102, 9.5f, 103, 104, 105, 103, 104, 105, 106, 107, 108, 106, 107, 108};
    const uint16_t flags[17] = {16, 816, 816, 816, 816, 800, 800, 816, 800, 800, 816, 800, 800, 816, 800, 800, 816};
    for (uint32_t i = 0; i < 17; ++i) {
        EXPECT_EQ(mem.f32(records + 0xC0 * i + 0x70), values[i]) << i;
        EXPECT_EQ(mem.u16(records + 0xC0 * i + 0x6C), flags[i] | 2u) << i;
    }
    EXPECT_EQ(mem.f32(records + 0xC0 * 17 + 0x70), -1.0f) << "part 17: no value";
    EXPECT_EQ(mem.u16(records + 0xC0 * 17 + 0x6C), 0x1002u) << "but bit 2 all the same";
    EXPECT_EQ(mem.u32(task + 0x1C), place_handler);
}

TEST_F(FreeWalk, ThePlaceHandlerPutsThePlayerAtTheStartAndClearsTheSelector) {
    mem.write_u8(selector, 9);
    // Away from the start in every coordinate, so each one has to be rewritten.
    place(50.0f, 60.0f, 70.0f);
    // A start height off the plane y = 0 shows that the handler copies the height and does not
    // drop the player to the ground.
    mem.write_f32(game_state + 0x19C, 3.0f);
    call(place_handler, {task, 0u});
    EXPECT_EQ(mem.u8(selector), 0u);
    EXPECT_EQ(position(), (std::array<float, 3>{1.0f, 3.0f, 2.0f}));
    EXPECT_EQ(mem.u16(player_record + 0x12), 300u);
    EXPECT_EQ(mem.u32(task + 0x1C), walk_handler);
}

TEST_F(FreeWalk, TheStickWalksTwoUnitsAlongTheCameraRelativeHeading) {
    // The expected angle, sine and cosine come from the game's own routines, so the results can be
    // compared exactly and not within a tolerance.
    const int32_t a = call(s6::atan2_13bit_address, {F32{60.0f}, F32{0.0f}}).v0_s32();
    const float c = call(s6::cos_13bit_address, {a}).f0, s = call(s6::sin_13bit_address, {a}).f0;
    stick(0, 60, 0x0800);
    call(walk_handler, {task, 0u});
    // This byte is 1 after a walking frame and 0 after a standing one.
    EXPECT_EQ(mem.u8(game_state + 0x230), 1u);
    EXPECT_EQ(mem.u16(player_record + 0x12), static_cast<uint32_t>((2048 - a) & 0x1FFF)) << "heading 2048 + a - 2048 = a";
    // The sum is formed in double and narrowed once; narrowing in between could change the last
    // bit and break the exact comparison.
    EXPECT_EQ(mem.f32(player_record + 0x04), static_cast<float>(1.0 + 2.0 * static_cast<double>(c)));
    EXPECT_EQ(mem.f32(player_record + 0x0C), static_cast<float>(2.0 + 2.0 * static_cast<double>(s)));
    EXPECT_EQ(mem.f32(player_record + 0x08), 0.0f) << "on the ground";
    ASSERT_EQ(segment->calls().size(), 2u);
    EXPECT_EQ(segment->calls()[0].f14, 0.0f) << "the drop from the height";
    EXPECT_EQ(segment->calls()[0].stack[0], bits(-2.0f));
    EXPECT_EQ(segment->calls()[1].f12, 1.0f) << "the move from the grounded position";
}

TEST_F(FreeWalk, ADeflectionOfExactlyFortySetsNoDirectionAndDoesNotMove) {
    stick(40, -40, 0);  // the input code sets no direction bit at exactly 40
    // Preset to 1, so the expected 0 has to be written by the handler.
    mem.write_u8(game_state + 0x230, 1);
    call(walk_handler, {task, 0u});
    EXPECT_EQ(mem.u8(game_state + 0x230), 0u);
    EXPECT_EQ(position(), (std::array<float, 3>{1.0f, 0.0f, 2.0f}));
}

TEST_F(FreeWalk, TheProbesHitPointComesFirst) {
    probe->script_returns({1});
    // The scripted return only reports a hit, so the hit point it would have stored is put in
    // place beforehand.
    mem.write_f32(game_state + 0x374, 5.0f), mem.write_f32(game_state + 0x378, 1.5f), mem.write_f32(game_state + 0x37C, 6.0f);
    call(walk_handler, {task, 0u});
    ASSERT_EQ(probe->calls().size(), 1u);
    EXPECT_EQ(probe->calls()[0].f12, 1.0f);
    EXPECT_EQ(probe->calls()[0].a2, bits(2.0f));
    EXPECT_EQ(segment->calls().at(0).f12, 5.0f);
    EXPECT_EQ(segment->calls().at(0).f14, 1.5f);
    // x and z come from the probe, while the height falls from 1.5 to the plane's 0 through the
    // segment cast.
    EXPECT_EQ(position(), (std::array<float, 3>{5.0f, 0.0f, 6.0f}));
}

// The cases 5 and 8 are the neighbours of 6 and 7 and pin both ends of the range.
struct SurfaceCase {
    uint8_t surface;
    bool sent_back;
};
class Surfaces : public FreeWalk, public ::testing::WithParamInterface<SurfaceCase> {};
TEST_P(Surfaces, SixAndSevenMarkTheHitTaskAndSendThePlayerBack) {
    surface = GetParam().surface;
    // Unlike the start heading of 300, so the check below proves that the heading is restored
    // along with the position.
    mem.write_u16(player_record + 0x12, 777);
    stick(60, 0, 0x0100);
    call(walk_handler, {task, 0u});
    if (GetParam().sent_back) {
        // The mark is the surface type itself, 6 or 7, and not a plain flag.
        EXPECT_EQ(mem.u8(hit_task + 0x90), GetParam().surface);
        EXPECT_EQ(position(), (std::array<float, 3>{1.0f, 0.0f, 2.0f}));
        EXPECT_EQ(mem.u16(player_record + 0x12), 300u);
    } else {
        EXPECT_EQ(mem.u8(hit_task + 0x90), 0u);
        EXPECT_NE(position()[0], 1.0f);
    }
}
INSTANTIATE_TEST_SUITE_P(Types, Surfaces,
                         ::testing::Values(SurfaceCase{7, true}, SurfaceCase{6, true}, SurfaceCase{5, false}, SurfaceCase{8, false}));

// Three child tasks hang from the root at game_state + 0x50, each with one object and a cleared
// record. The selector counts children from 0, but the tool keeps it at 1 or more, so child 0
// serves as the one that must stay untouched.
class MoverTool : public FreeWalk {
protected:
    void SetUp() override {
        FreeWalk::SetUp();
        text = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_address, s6::print_text);
        const uint32_t root = 0x80320000;
        mem.write_u32(game_state + 0x50, root);
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t child = 0x80321000 + 0x100 * i, object = child + 0x80, record = 0x80330000 + 0x100 * i;
            // The root's +0x08 points to the first child, and a child's +0x00 to the next one.
            mem.write_u32(i == 0 ? root + 0x08 : 0x80321000 + 0x100 * (i - 1), child);
            // Ends the list for now; the next pass overwrites this link, so the zero survives in
            // the last child alone.
            mem.write_u32(child + 0x00, 0);
            mem.write_u32(child + 0x24, object);
            mem.write_u32(object + 0x30, record);
            for (uint32_t k = 0; k < 0x50; k += 4) mem.write_u32(record + k, 0);
        }
    }
    uint32_t record(uint32_t i) const { return 0x80330000 + 0x100 * i; }
    // Pressed buttons step the selector, held ones turn and move the chosen object. Both words are
    // written on each run, so nothing carries over from the run before.
    void run(uint16_t pressed, uint16_t held) {
        mem.write_u16(pad + 0x04, pressed);
        mem.write_u16(pad + 0x02, held);
        call(mover_tool);
    }
    std::unique_ptr<testbench::PatchedEntryFake> text;
};

TEST_F(MoverTool, TheSelectorWrapsAndNeverStaysAtZero) {
    mem.write_u8(selector, 255);
    run(0x0800, 0);
    EXPECT_EQ(mem.u8(selector), 1u) << "255 + 1 = 0, raised to 1";
    run(0x0400, 0);
    EXPECT_EQ(mem.u8(selector), 1u);
    run(0x0400, 0);
    EXPECT_EQ(mem.u8(selector), 1u) << "D-pad down at 1, twice";
    run(0x0800, 0);
    EXPECT_EQ(mem.u8(selector), 2u);
    // Drops whatever the earlier runs printed, so the empty check below speaks for the last run
    // alone.
    text->clear_calls();
    // Selector 3 would need a fourth child, while the list holds children 0 to 2.
    run(0x0800, 0x0100);
    EXPECT_EQ(mem.u8(selector), 3u);
    EXPECT_TRUE(text->calls().empty()) << "past the end of the list nothing happens";
}

TEST_F(MoverTool, TheButtonsTurnAndMoveTheChosenObjectAndItsValuesArePrinted) {
    mem.write_u8(selector, 1);
    const uint32_t q = record(1);
    mem.write_f32(q + 0x04, -12.7f), mem.write_f32(q + 0x0C, 30.9f);
    // One short of a quarter turn: the held turn adds 1 and gives 2048, where the sine is 1 and
    // the cosine 0, so x grows by a whole unit and z stays.
    mem.write_u16(q + 0x12, 2047);
    run(0, 0x0100 | 0x0001);  // turn right, then C-right along the new yaw 2048
    EXPECT_EQ(mem.u16(q + 0x12), 2048u);
    EXPECT_FLOAT_EQ(mem.f32(q + 0x04), -11.7f) << "+ sin 2048";
    EXPECT_FLOAT_EQ(mem.f32(q + 0x0C), 30.9f) << "- cos 2048";
    ASSERT_EQ(text->calls().size(), 3u);
    const uint32_t formats[3] = {0x24960, 0x2496C, 0x24978};
    // The values printed are those after the move, cut to integers: -11.7 gives -11 and 30.9 gives
    // 30.
    const int32_t values[3] = {2048, -11, 30};
    for (uint32_t i = 0; i < 3; ++i) {
        const auto& c = text->calls()[i];
        EXPECT_EQ(c.a0, 20u + i);
        EXPECT_EQ(c.a1, 100u);
        // The three lines stand 8 apart: 100, 108 and 116.
        EXPECT_EQ(c.a2, 100u + 8u * i);
        EXPECT_EQ(c.a3, s14_base + formats[i]);
        EXPECT_EQ(static_cast<int32_t>(c.stack[0]), values[i]);
    }
    EXPECT_EQ(mem.f32(record(0) + 0x04), 0.0f) << "child 0 is never chosen";
}

TEST_F(MoverTool, CUpWithCDownComesBackAndBothTurnsCancel) {
    mem.write_u8(selector, 2);
    const uint32_t q = record(2);
    mem.write_f32(q + 0x04, -12.7f), mem.write_f32(q + 0x0C, 4.0f);
    // At this yaw neither the sine nor the cosine is 0, so both coordinates move and have to come
    // back.
    mem.write_u16(q + 0x12, 1000);
    run(0, 0x0008 | 0x0004 | 0x0100 | 0x0200);
    EXPECT_EQ(mem.u16(q + 0x12), 1000u);
    // A tolerance is needed because adding a step and taking it off again in floats can leave a
    // rounding difference.
    EXPECT_NEAR(mem.f32(q + 0x04), -12.7f, 1e-5);
    EXPECT_NEAR(mem.f32(q + 0x0C), 4.0f, 1e-5);
    EXPECT_EQ(static_cast<int32_t>(text->calls().at(1).stack[0]), -12) << "truncated toward zero";
}

TEST_F(MoverTool, AChosenTaskWhoseObjectHasNoSmallRecordIsLeftAlone) {
    mem.write_u8(selector, 1);
    // Address of child 1's object + 0x30; with no record there, the tool must neither move nor
    // print.
    mem.write_u32(0x80321100 + 0x80 + 0x30, 0);  // child 1's object is of another kind
    run(0, 0x0001 | 0x0100);
    EXPECT_TRUE(text->calls().empty());
    EXPECT_EQ(mem.u8(selector), 1u);
}

}  // namespace
