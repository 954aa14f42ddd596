// The view objects of kinds 1 to 5: their set-ups (rectangle and viewport by
// memory size and display option, parameters copied into the record) and
// their draws (the command list, the matrices followed back to what the SDK
// routines build from the record's parameters, the current-view globals).
#include <cmath>

#include "drawing_fixture.h"

namespace drawing_test {
namespace {

constexpr uint32_t sine_table = 0x80044930;
constexpr uint32_t viewport_records = 0x800433A0;  // four 16-byte viewports
// This is the address of a word that points to the matrix pool, whereas block16_pool_0 is the
// address of the block itself.
constexpr uint32_t matrix_pool_0_word = 0x800692B0 + 0x10040;
constexpr uint32_t block16_pool_0 = 0x800692B0 + 0x10000;
constexpr uint32_t scratch = 0x80380000;  // matrices built directly for comparison

class ViewObjects : public DrawingTest {
protected:
    // The tag in the top four bits starts at 1, so word 2 of the second record reads 0x20000002
    // and a tag of 0 is free to mean no viewport. The sine entries run in steps of 1/2048 from 0
    // to 1, both ends included.
    void SetUp() override {
        DrawingTest::SetUp();
        // Each viewport record's words name it: 0xV0000000 + word.
        for (uint32_t v = 0; v < 4; ++v)
            for (uint32_t w = 0; w < 4; ++w) mem.write_u32(viewport_records + 16 * v + 4 * w, (v + 1) << 28 | w);
        // A quarter wave whose entries are exact and distinct (not a true sine).
        for (uint32_t i = 0; i <= 2048; ++i) mem.write_f32(sine_table + 4 * i, static_cast<float>(i) / 2048.0f);
    }
    // Returns the guest address of the copied words, ready to be passed as kind_data.
    uint32_t data_words(const std::vector<uint32_t>& words) {
        const uint32_t d = take_data(4 * static_cast<uint32_t>(words.size()));
        mem.write_words(d, words);
        return d;
    }
    static uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
    // The view drawn alone in the first pass; gives the commands after the opening ones.
    std::vector<DisplayCommand> draw_first_pass() {
        frames.step();
        const std::vector<DisplayCommand> list = frames.frame_list();
        // The first 16 commands open the frame and are dropped, so index 0 is the view's first
        // command. The frame list must hold at least those 16.
        return {list.begin() + 16, list.end()};
    }
    std::vector<uint32_t> words(uint32_t at, uint32_t count) const {
        std::vector<uint32_t> w;
        for (uint32_t i = 0; i < count; ++i) w.push_back(mem.u32(at + 4 * i));
        return w;
    }
    // The projection is the pool's first matrix, and the view matrix follows 64 bytes later.
    uint32_t first_matrix() const { return mem.u32(matrix_pool_0_word); }
};

// Kind 1 data: fovy, aspect, near, far, scale, eye, target, up.
std::vector<uint32_t> kind1_data() {
    // Fourteen words: five for guPerspective and nine for guLookAt, in the order those calls take
    // them.
    std::vector<uint32_t> d;
    for (float f : {45.0f, 4.0f / 3.0f, 10.0f, 1000.0f, 1.0f, 1.0f, 20.0f, 300.0f, 0.0f, 10.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        d.push_back(std::bit_cast<uint32_t>(f));
    return d;
}

TEST_F(ViewObjects, KindOneAtLowResolutionLoadsViewportProjectionViewAndScissor) {
    const uint32_t view = frames.create_object(task, {.key = 0xFFFFFFFF, .pass_mask = 0x8000, .kind = 1,
                                                      .kind_data = data_words(kind1_data())});
    const uint32_t record = record_of(view);
    const std::vector<DisplayCommand> list = draw_first_pass();

    // The view uses two 64-byte matrices in a row, plus one 16-byte block that receives a copy of
    // the viewport.
    const uint32_t m1 = first_matrix(), m2 = m1 + 64, v = block16_pool_0;
    // The same SDK routines called directly with the record's parameters.
    testbench::call_guest(rdram(), &ctx, s6::guPerspective_address,
                          {scratch, scratch + 0x80, F32{45.0f}, F32{4.0f / 3.0f}, F32{10.0f}, F32{1000.0f}, F32{1.0f}});
    testbench::call_guest(rdram(), &ctx, s6::guLookAt_address,
                          {scratch + 0x40, F32{1.0f}, F32{20.0f}, F32{300.0f}, F32{0.0f}, F32{10.0f}, F32{0.0f},
                           F32{0.0f}, F32{1.0f}, F32{0.0f}});
    const uint16_t norm = mem.u16(scratch + 0x80);
    // A zero here would let the comparison with the record pass even if nothing had been written
    // there.
    ASSERT_NE(norm, 0);

    // The matrix command ending in 07 loads the projection and the one ending in 05 multiplies the
    // view matrix onto it, so their order matters. The scissor holds the rectangle times four: 16,
    // 8, 304, 232 become 0x040, 0x020, 0x4C0, 0x3A0.
    EXPECT_EQ(list, (std::vector<DisplayCommand>{{0xE7000000, 0},
                                                 {0xDC080008, v},
                                                 {0xD9C0F9FA, 0},
                                                 {0xD7000000, 0},
                                                 {0xDB0E0000, norm},
                                                 {0xDA380007, m1 - 0x80000000},
                                                 {0xDA380005, m2 - 0x80000000},
                                                 {0xED040020, 0x004C03A0},
                                                 {0xDE000000, 0x800433E0}}))
        << testbench::describe(list);
    EXPECT_EQ(mem.u16(record + 0x18), norm) << "guPerspective wrote the record's normalisation";
    EXPECT_EQ(words(v, 4), (std::vector<uint32_t>{0x10000000, 0x10000001, 0x10000002, 0x10000003}))
        << "the viewport copied from the low-resolution record into the frame's block";
    // The commands carry physical addresses, so the scratch address is reduced the same way before
    // both matrices are read and compared by value.
    EXPECT_EQ(testbench::fixed_matrix(mem, list[5].w1), testbench::fixed_matrix(mem, scratch - 0x80000000));
    EXPECT_EQ(testbench::fixed_matrix(mem, list[6].w1), testbench::fixed_matrix(mem, scratch + 0x40 - 0x80000000));
    // The object keeps the address of its projection matrix, not of the view matrix behind it.
    EXPECT_EQ(mem.u32(view + 0x1C), m1);
    // Drawing publishes the view and its rectangle as globals: the object at +0x1B0, then left,
    // top, right and bottom as four halfwords.
    EXPECT_EQ(mem.u32(state(0x1B0)), view);
    EXPECT_EQ((std::vector<int16_t>{mem.s16(state(0x1B4)), mem.s16(state(0x1B6)), mem.s16(state(0x1B8)),
                                    mem.s16(state(0x1BA))}),
              (std::vector<int16_t>{16, 8, 304, 232}));
}

// The scissor words are the rectangle in quarter pixels: 32, 90, 608, 390 give 0x080, 0x168, 0x980
// and 0x618, packed as left and top, then right and bottom.
struct ScreenCase {
    const char* name;
    uint16_t kind;
    bool expanded;
    uint8_t option;
    int16_t left, top, right, bottom;
    uint32_t viewport_tag;  // the viewport record's tag (1..4), 0 for none
    uint32_t scissor_w0, scissor_w1;
};

class ViewScreens : public ViewObjects, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ViewScreens, TheSetupPicksRectangleAndViewportAndTheDrawTheScissor) {
    const ScreenCase& c = GetParam();
    // Memory size and display option must be set before the object is created, because its set-up
    // chooses the rectangle and viewport that the record is checked for below.
    set_expanded(c.expanded);
    mem.write_u8(display_option, c.option);
    // Sixteen words cover the longest parameter block, that of kind 3. Each is 1.0f, as the values
    // themselves do not matter to the rectangle.
    const uint32_t data = data_words(std::vector<uint32_t>(16, 0x3F800000));
    const uint32_t view = frames.create_object(task, {.key = 0xFFFFFFFF, .pass_mask = 0x8000, .kind = c.kind, .kind_data = data});
    const uint32_t record = record_of(view);
    EXPECT_EQ(mem.u8(view + 0x22), 1) << "shown";
    EXPECT_EQ((std::vector<int16_t>{mem.s16(record), mem.s16(record + 2), mem.s16(record + 4), mem.s16(record + 6)}),
              (std::vector<int16_t>{c.left, c.top, c.right, c.bottom}));
    // Kind 5 keeps its render mode at record + 0x08, where the other kinds hold their viewport, so
    // there is nothing to compare for it.
    if (c.viewport_tag != 0) {
        // Checks the viewport's second word, whose top four bits tell which of the four records
        // was copied.
        EXPECT_EQ(mem.u32(record + 0x08 + 4), c.viewport_tag << 28 | 1);
    }
    const std::vector<DisplayCommand> scissors = testbench::commands_with_opcode(draw_first_pass(), 0xED);
    ASSERT_EQ(scissors.size(), 1u);
    EXPECT_EQ(scissors[0], (DisplayCommand{c.scissor_w0, c.scissor_w1}));
}

// The option counts only for kinds 1 and 2 with expanded memory: 0 gives the full screen, 1 the
// shorter one from 90 to 390, and 2 falls back to the low-resolution rectangle. Kinds 3 and 4 take
// viewport record 4 when expanded, where kind 1 takes record 2.
INSTANTIATE_TEST_SUITE_P(
    Screens, ViewScreens,
    ::testing::Values(
        ScreenCase{"Kind1Low", 1, false, 0, 16, 8, 304, 232, 1, 0xED040020, 0x004C03A0},
        ScreenCase{"Kind1LowIgnoresTheOption", 1, false, 1, 16, 8, 304, 232, 1, 0xED040020, 0x004C03A0},
        ScreenCase{"Kind1ExpandedOption0", 1, true, 0, 32, 16, 608, 464, 2, 0xED080040, 0x00980740},
        ScreenCase{"Kind1ExpandedOption1", 1, true, 1, 32, 90, 608, 390, 3, 0xED080168, 0x00980618},
        ScreenCase{"Kind1ExpandedOtherOption", 1, true, 2, 16, 8, 304, 232, 1, 0xED040020, 0x004C03A0},
        ScreenCase{"Kind2ExpandedOption1", 2, true, 1, 32, 90, 608, 390, 3, 0xED080168, 0x00980618},
        ScreenCase{"Kind3Expanded", 3, true, 1, 32, 16, 608, 464, 4, 0xED080040, 0x00980740},
        ScreenCase{"Kind3Low", 3, false, 0, 16, 8, 304, 232, 1, 0xED040020, 0x004C03A0},
        ScreenCase{"Kind4Expanded", 4, true, 0, 32, 16, 608, 464, 4, 0xED080040, 0x00980740},
        ScreenCase{"Kind5Expanded", 5, true, 1, 32, 16, 608, 464, 0, 0xED080040, 0x00980740},
        ScreenCase{"Kind5Low", 5, false, 0, 16, 8, 304, 232, 0, 0xED040020, 0x004C03A0}),
    case_name<ScreenCase>);

struct CopyCase {
    const char* name;
    uint16_t kind;
    uint32_t words;        // words copied from data + 0
    uint32_t word_target;  // to record + this
    uint32_t halves_from;  // then three s16 from data + this (0: none)
    uint32_t halves_target;
};
class ViewSetupCopies : public ViewObjects, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(ViewSetupCopies, CopyTheSetupDataIntoTheRecord) {
    const CopyCase& c = GetParam();
    std::vector<uint32_t> data;
    // Each word carries its own index, so a copy that is shifted or too short fails at the exact
    // word.
    for (uint32_t i = 0; i < 16; ++i) data.push_back(0xC0DE0000 + i);
    const uint32_t d = data_words(data);
    // Overwrites two of the numbered words with three distinct halfwords; the last low half is
    // filler. For kind 2 they start at 0x20, right behind its eight words, and for kind 4 at 0x28,
    // behind ten.
    if (c.halves_from != 0) mem.write_words(d + c.halves_from, {0x81018202, 0x83030000});
    const uint32_t view = frames.create_object(task, {.key = 0xFFFFFFFF, .pass_mask = 0x8000, .kind = c.kind, .kind_data = d});
    const uint32_t record = record_of(view);
    for (uint32_t i = 0; i < c.words; ++i)
        EXPECT_EQ(mem.u32(record + c.word_target + 4 * i), 0xC0DE0000 + i) << "word " << i;
    if (c.halves_from != 0) {
        EXPECT_EQ((std::vector<uint16_t>{mem.u16(record + c.halves_target), mem.u16(record + c.halves_target + 2),
                                         mem.u16(record + c.halves_target + 4)}),
                  (std::vector<uint16_t>{0x8101, 0x8202, 0x8303}));
    }
}

// Kinds 1 and 2 put their parameters at 0x1C because the perspective normalisation sits at 0x18.
// Kinds 3 and 4 have none and start at 0x18. The halfwords follow the words directly: 0x1C + 8 * 4
// = 0x3C and 0x18 + 10 * 4 = 0x40.
INSTANTIATE_TEST_SUITE_P(Kinds, ViewSetupCopies,
                         ::testing::Values(CopyCase{"Kind1", 1, 14, 0x1C, 0, 0}, CopyCase{"Kind2", 2, 8, 0x1C, 0x20, 0x3C},
                                           CopyCase{"Kind3", 3, 16, 0x18, 0, 0}, CopyCase{"Kind4", 4, 10, 0x18, 0x28, 0x40},
                                           CopyCase{"Kind5RenderMode", 5, 1, 0x08, 0, 0}),
                         case_name<CopyCase>);

class ViewsWithoutData : public ViewObjects, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(ViewsWithoutData, SetTheScreenButReadNoParametersThroughAddressZero) {
    // With a null data address the set-up must still show the view and fill in the rectangle; 304
    // is the low-resolution right edge.
    const uint32_t view = frames.create_object(task, {.key = 0xFFFFFFFF, .pass_mask = 0x8000, .kind = GetParam(), .kind_data = 0});
    const uint32_t record = record_of(view);
    EXPECT_EQ(mem.u8(view + 0x22), 1);
    EXPECT_EQ(mem.s16(record + 4), 304);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ViewsWithoutData, ::testing::Values(1, 2, 3, 4, 5));

TEST_F(ViewObjects, AViewWithoutARecordRecordsItselfAndDrawsNothing) {
    const uint32_t view = screen_view(0xFFFFFFFF, 0x8000);
    // The record is detached after the set-up has run, so it is the draws that have to cope with a
    // null pointer.
    mem.write_u32(view + obj::large_record, 0);
    for (uint16_t kind : {1, 2, 3, 4, 5}) {
        // Changing the kind in place sends the same object through each draw routine in turn,
        // without another set-up.
        mem.write_u16(view + obj::kind, kind);
        EXPECT_EQ(draw_first_pass(), std::vector<DisplayCommand>{}) << "kind " << kind;
        EXPECT_EQ(mem.u32(state(0x1B0)), view);
    }
}

TEST_F(ViewObjects, KindTwoHandsTheNegatedPositionAndAnglesToTheViewMatrix) {
    std::vector<uint32_t> data;
    for (float f : {60.0f, 1.5f, 5.0f, 500.0f, 2.0f, 1.0f, 2.0f, 3.0f}) data.push_back(bits(f));
    // Three halfwords packed into two words: the first angle in the upper half, the second in the
    // lower, and the third in the upper half of the next word.
    data.push_back(0x01000000);  // angles 0x100, 0
    data.push_back(0x80000000);  // and -0x8000
    const uint32_t view = frames.create_object(task, {.key = 0xFFFFFFFF, .pass_mask = 0x8000, .kind = 2, .kind_data = data_words(data)});
    const std::vector<DisplayCommand> list = draw_first_pass();
    ASSERT_EQ(list.size(), 9u) << testbench::describe(list);
    // Unlike kind 1, which copies the viewport into the frame's block, this kind points the
    // command straight at its record.
    EXPECT_EQ(list[1], (DisplayCommand{0xDC080008, record_of(view) + 0x08})) << "the record's own viewport";

    // The third angle shows that negation happens in more than 16 bits: -0x8000 must arrive as
    // +0x8000, which a signed halfword cannot hold.
    testbench::call_guest(rdram(), &ctx, s6::view_matrix_address,
                          {scratch, F32{-1.0f}, F32{-2.0f}, F32{-3.0f}, int32_t{-0x100}, int32_t{0}, int32_t{0x8000}});
    // (the call places the floats after the pointer in a1..a3 and the angles at sp + 0x10..)
    EXPECT_EQ(testbench::fixed_matrix(mem, list[6].w1), testbench::fixed_matrix(mem, scratch - 0x80000000));
    // A control with only the first angle's sign changed. It must differ, otherwise the match
    // above would say nothing about the negation.
    testbench::call_guest(rdram(), &ctx, s6::view_matrix_address,
                          {scratch, F32{-1.0f}, F32{-2.0f}, F32{-3.0f}, int32_t{0x100}, int32_t{0}, int32_t{0x8000}});
    EXPECT_NE(testbench::fixed_matrix(mem, list[6].w1), testbench::fixed_matrix(mem, scratch - 0x80000000))
        << "the angle's sign shows in the matrix";
    // Each direct call reuses scratch, so a comparison has to be made before the next call
    // replaces the matrix.
    testbench::call_guest(rdram(), &ctx, s6::guPerspective_address,
                          {scratch, scratch + 0x80, F32{60.0f}, F32{1.5f}, F32{5.0f}, F32{500.0f}, F32{2.0f}});
    EXPECT_EQ(testbench::fixed_matrix(mem, list[5].w1), testbench::fixed_matrix(mem, scratch - 0x80000000));
    EXPECT_EQ(list[4], (DisplayCommand{0xDB0E0000, mem.u16(scratch + 0x80)}));
    EXPECT_EQ(mem.u32(view + 0x1C), first_matrix());
}

TEST_F(ViewObjects, KindsThreeAndFourAreOrthographicWithoutNormalisation) {
    std::vector<uint32_t> three, four;
    // Seven values for guOrtho, then eye, target and up. Kind 4 below has the same seven, but a
    // position and three angles follow them.
    for (float f : {-160.0f, 160.0f, -120.0f, 120.0f, 1.0f, 100.0f, 1.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        three.push_back(bits(f));
    for (float f : {-10.0f, 10.0f, -20.0f, 20.0f, 2.0f, 40.0f, 0.5f, 4.0f, 5.0f, 6.0f}) four.push_back(bits(f));
    four.push_back(0x00400080);  // angles 0x40, 0x80
    four.push_back(0xFF000000);  // and -0x100
    // The two views sit in different passes of one frame, so the matrix commands come in pairs: 0
    // and 1 from kind 3, 2 and 3 from kind 4.
    frames.create_object(task, {.key = 0xFFFFFFFF, .pass_mask = 0x8000, .kind = 3, .kind_data = data_words(three)});
    frames.create_object(task, {.key = 0xFFFFFFFE, .pass_mask = 0x4000, .kind = 4, .kind_data = data_words(four)});
    frames.step();
    const std::vector<DisplayCommand> list = frames.frame_list();
    const std::vector<DisplayCommand> loads = testbench::commands_with_opcode(list, 0xDA);
    ASSERT_EQ(loads.size(), 4u) << testbench::describe(list);
    // A perspective view would add a second command with this opcode to carry its normalisation.
    EXPECT_TRUE(testbench::commands_with_opcode(list, 0xDB).size() == 1) << "only the segment command: no normalisation";

    testbench::call_guest(rdram(), &ctx, s6::guOrtho_address,
                          {scratch, F32{-160.0f}, F32{160.0f}, F32{-120.0f}, F32{120.0f}, F32{1.0f}, F32{100.0f}, F32{1.0f}});
    EXPECT_EQ(testbench::fixed_matrix(mem, loads[0].w1), testbench::fixed_matrix(mem, scratch - 0x80000000));
    testbench::call_guest(rdram(), &ctx, s6::guLookAt_address,
                          {scratch, F32{0.0f}, F32{0.0f}, F32{50.0f}, F32{0.0f}, F32{0.0f}, F32{0.0f}, F32{0.0f},
                           F32{1.0f}, F32{0.0f}});
    EXPECT_EQ(testbench::fixed_matrix(mem, loads[1].w1), testbench::fixed_matrix(mem, scratch - 0x80000000));
    testbench::call_guest(rdram(), &ctx, s6::guOrtho_address,
                          {scratch, F32{-10.0f}, F32{10.0f}, F32{-20.0f}, F32{20.0f}, F32{2.0f}, F32{40.0f}, F32{0.5f}});
    EXPECT_EQ(testbench::fixed_matrix(mem, loads[2].w1), testbench::fixed_matrix(mem, scratch - 0x80000000));
    // Kind 4 negates its position and angles just as kind 2 does: 4, 5, 6 become -4, -5, -6 and
    // the angles 0x40, 0x80, -0x100 become -0x40, -0x80, 0x100.
    testbench::call_guest(rdram(), &ctx, s6::view_matrix_address,
                          {scratch, F32{-4.0f}, F32{-5.0f}, F32{-6.0f}, int32_t{-0x40}, int32_t{-0x80}, int32_t{0x100}});
    EXPECT_EQ(testbench::fixed_matrix(mem, loads[3].w1), testbench::fixed_matrix(mem, scratch - 0x80000000));
    EXPECT_EQ(loads[0].w0, 0xDA380007u);
    EXPECT_EQ(loads[1].w0, 0xDA380005u);
}

struct ModeCase {
    const char* name;
    uint32_t mode;
    uint32_t list;  // 0: none
};
class ScreenViewModes : public ViewObjects, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ScreenViewModes, CallTheRenderModesListAfterViewportAndScissor) {
    const ModeCase& c = GetParam();
    const uint32_t view = screen_view(0xFFFFFFFF, 0x8000, c.mode);
    // A filler value, so that the zero expected afterwards proves that the field was cleared and
    // had not merely been empty.
    mem.write_u32(view + 0x1C, 0x12345678);
    // The viewport address is the first shared viewport record itself, neither a copy in the
    // frame's block nor one in the object's record.
    std::vector<DisplayCommand> expected{{0xE7000000, 0},
                                         {0xDC080008, 0x800433A0},
                                         {0xD9C0F9FA, 0},
                                         {0xD7000000, 0},
                                         {0xED040020, 0x004C03A0}};
    if (c.list != 0) expected.push_back({0xDE000000, c.list});
    EXPECT_EQ(draw_first_pass(), expected);
    EXPECT_EQ(mem.u32(view + 0x1C), 0u) << "kind 5 stores no matrix";
    EXPECT_EQ(mem.u32(state(0x1B0)), view);
}

// Modes 0 and 4 share a list, as do 1 and 3. The values tried outside 0 to 4, including a negative
// one, add no list call, so viewport and scissor are still set.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenViewModes,
                         ::testing::Values(ModeCase{"Mode0", 0, 0x80043430}, ModeCase{"Mode1", 1, 0x80043510},
                                           ModeCase{"Mode2", 2, 0x800434A0}, ModeCase{"Mode3", 3, 0x80043510},
                                           ModeCase{"Mode4", 4, 0x80043430}, ModeCase{"Mode5", 5, 0},
                                           ModeCase{"Mode7", 7, 0}, ModeCase{"NegativeMode", 0xFFFFFFFF, 0}),
                         case_name<ModeCase>);

TEST_F(ViewObjects, TheLastViewStaysCurrentAcrossFramesUntilAnotherDraws) {
    const uint32_t first = screen_view(0xFFFFFFFF, 0x8000);
    frames.step();
    // An empty pass mask takes the view out of the second frame. The global must still name it, so
    // starting a frame does not clear the current view.
    mem.write_u16(first + obj::pass_mask, 0);
    frames.step();
    EXPECT_EQ(mem.u32(state(0x1B0)), first);
}

}  // namespace
}  // namespace drawing_test
