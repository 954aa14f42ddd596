// The frame driver: the opening commands over the frame switches, the memory
// size and the clear colour; the passes led by views; the walk order, the
// visibility up to the root, the kinds that draw nothing and the per-walk
// reset of the render set-up cache; the boot-time reset; and the two limits
// (list capacity, walk depth) that end the program rather than write past.
#include <map>

#include "drawing_fixture.h"
#include "velquora/drawing/display_list.h"

namespace drawing_test {
namespace {

// The expected lists place this command where drawing under the old settings has to finish before
// the RDP's modes or images change.
constexpr uint32_t pipe_sync = 0xE7000000;

// Tables A, B and C and the segment command, from their definitions.
std::vector<DisplayCommand> depth_clear(bool expanded) {
    // The corner is packed as x in bits 12 to 23 and y in the low 12 bits, both in quarter pixels:
    // 0x500 / 4 = 320 and 0x3C0 / 4 = 240, or 0xA00 / 4 = 640 and 0x780 / 4 = 480 when expanded.
    const uint32_t scissor = expanded ? 0x00A00780 : 0x005003C0;
    // One address serves two commands: 0xFF makes the depth buffer the colour image so that a fill
    // rectangle can write it, and 0xFE names it as the depth image. The colour image must
    // therefore be set again afterwards, even in a frame without a colour clear, or later drawing
    // would land in the depth buffer.
    const uint32_t depth = expanded ? 0x00700000 : 0x000CE9C0;
    // Fill mode (0x00300000 under 0xE3) has to come before the rectangle. Its corner is the last
    // pixel filled, not one past it: 0x4FC / 4 = 319 and 0x3BC / 4 = 239. The image width is
    // likewise stored less one, 0x13F for 320 pixels.
    return {{pipe_sync, 0},
            {0xE3000A01, 0x00300000},
            {0xED000000, scissor},
            {expanded ? 0xFF10027Fu : 0xFF10013Fu, depth},
            {0xFE000000, depth},
            {0xF7000000, 0xFFFCFFFC},
            {expanded ? 0xF69FC77Cu : 0xF64FC3BCu, 0},
            {pipe_sync, 0}};
}
// These three commands are expected whatever the two clear switches say. The scissor is set again
// here because a frame that skips the depth clear has not set it yet.
std::vector<DisplayCommand> color_image(bool expanded, uint32_t cimg_w0, uint32_t buffer) {
    return {{pipe_sync, 0}, {0xED000000, expanded ? 0x00A00780u : 0x005003C0u}, {cimg_w0, buffer}};
}
// Expects color_image to have been appended first, since the rectangle fills whichever image is
// current. It selects fill mode itself, so it does not depend on a depth clear having run before
// it.
std::vector<DisplayCommand> color_clear(bool expanded, uint32_t fill) {
    return {{0xE3000A01, 0x00300000}, {0xF7000000, fill}, {expanded ? 0xF69FC77Cu : 0xF64FC3BCu, 0}, {pipe_sync, 0}};
}
// A kind 5 view with no render-mode list, at its set-up's rectangle.
std::vector<DisplayCommand> screen_view_commands(bool expanded) {
    // The scissor leaves a border: 0x040 / 4 = 16 and 0x020 / 4 = 8 up to 0x4C0 / 4 = 304 and
    // 0x3A0 / 4 = 232. Expanded, the four values double to 32, 16, 608 and 464, and the viewport
    // is read from a second record 0x20 bytes further on.
    return {{pipe_sync, 0},
            {0xDC080008, expanded ? 0x800433C0u : 0x800433A0u},
            {0xD9C0F9FA, 0},
            {0xD7000000, 0},
            expanded ? DisplayCommand{0xED080040, 0x00980740} : DisplayCommand{0xED040020, 0x004C03A0}};
}
void append(std::vector<DisplayCommand>& to, const std::vector<DisplayCommand>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The inputs come first and the expected words after them, written as literals so that the test
// does not repeat the driver's own arithmetic. The frame switches are 16-bit words, and a switch
// counts as set for a value other than 0, which is why the cases also use 7 and 2.
struct OpeningCase {
    const char* name;
    uint16_t skip_depth, skip_color, suspend;
    bool expanded;
    uint32_t framebuffer_index;
    uint16_t red, green, blue, alpha;
    uint16_t pixel_size;
    uint32_t cimg_w0;       // the colour image's word 0
    uint32_t color_buffer;  // and its buffer
    uint32_t fill;          // the clear colour's fill word
};

class OpeningSequence : public DrawingTest, public ::testing::WithParamInterface<OpeningCase> {};

// Sets the frame switches and clear colour in the task system state, runs one frame directly, and
// compares the whole list, so an extra, absent or reordered command fails as well as a wrong word.
TEST_P(OpeningSequence, OpensWithTheSegmentTheClearsAndTheColourImageThenDrawsThePasses) {
    const OpeningCase& c = GetParam();
    set_expanded(c.expanded);
    screen_view(0xFFFFFFFF, 0x8000);
    mem.write_u16(state(0x9E), c.skip_depth);
    mem.write_u16(state(0xA0), c.skip_color);
    mem.write_u16(state(0xA4), c.suspend);
    mem.write_u16(state(0x92), c.red);
    mem.write_u16(state(0x94), c.green);
    mem.write_u16(state(0x96), c.blue);
    mem.write_u16(state(0x98), c.alpha);
    mem.write_u16(state(0x9A), c.pixel_size);
    mem.write_u32(scheduler_framebuffer_index, c.framebuffer_index);

    // Called as the main loop calls it (which skips the whole frame at +0xA4 = 2).
    call(s6::begin_frame_block_address);
    // The start is read after the frame block has begun, because that call picks the list this
    // frame writes to. Read earlier, it could belong to another list.
    const uint32_t start = mem.u32(gfx_write_pointer);
    call(s6::render_frame_address);
    const std::vector<DisplayCommand> list = testbench::read_display_list(mem, start, mem.u32(gfx_write_pointer));

    // Each switch removes just its own group. The segment command and the colour image stay in
    // each case, and a suspended frame still clears but draws no view.
    std::vector<DisplayCommand> expected{{0xDB060000, 0}};
    if (c.skip_depth == 0) append(expected, depth_clear(c.expanded));
    append(expected, color_image(c.expanded, c.cimg_w0, c.color_buffer));
    if (c.skip_color == 0) append(expected, color_clear(c.expanded, c.fill));
    if (c.suspend == 0) append(expected, screen_view_commands(c.expanded));
    EXPECT_EQ(list, expected) << testbench::describe(list);
}

// A fill word holds one 5-5-5-1 pixel twice. For 8, 16, 32 and alpha 0 the pixel is 1 << 11 | 2 <<
// 6 | 4 << 1 = 0x0888. Alpha 3 gives just the one bit 0x0001. The fill keeps this 16-bit form for
// pixel size 3 too, where only the image command changes. In the unexpanded cases the buffers lie
// 0x25800 bytes apart, which is 320 * 240 * 2.
INSTANTIATE_TEST_SUITE_P(
    Frames, OpeningSequence,
    ::testing::Values(
        OpeningCase{"AllClearsFourMegabytesRed", 0, 0, 0, false, 2, 255, 0, 0, 1, 2, 0xFF10013F, 0x003DA800, 0xF801F801},
        OpeningCase{"AllClearsExpandedGreen32Bit", 0, 0, 0, true, 2, 0, 255, 0, 0, 3, 0xFF18027F, 0x00600000,
                    0x07C007C0},
        OpeningCase{"ExpandedIndexZeroBlue", 0, 0, 0, true, 0, 0, 0, 255, 1, 2, 0xFF10027F, 0x00400000, 0x003F003F},
        OpeningCase{"NoDepthClear", 1, 0, 0, false, 1, 8, 16, 32, 0, 2, 0xFF10013F, 0x003B5000, 0x08880888},
        OpeningCase{"NoColourClear", 0, 7, 0, false, 0, 255, 255, 255, 1, 2, 0xFF10013F, 0x0038F800, 0},
        OpeningCase{"SuspendedClearsOnly", 0, 0, 1, false, 1, 0, 0, 0, 3, 2, 0xFF10013F, 0x003B5000, 0x00010001},
        OpeningCase{"SuspendTwoAlsoClearsOnly", 0, 0, 2, true, 1, 0, 0, 0, 0, 2, 0xFF10027F, 0x00500000, 0}),
    case_name<OpeningCase>);

// ---- the passes and the walk ------------------------------------------------------

// The walk as tokens: each view's draw by its scissor, each recorded model by
// its name. Models are kind 6 objects whose builder stand-in appends a marker.
class ObjectWalk : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        models_ = std::make_unique<testbench::PatchedEntryFake>(builder_of[6], s6::draw_model_object);
        models_->on_call([this](uint8_t*, zephr_context* c) {
            cache_seen.push_back(mem.u32(render_setup_cache));
            mem.write_u32(render_setup_cache, 0x1234);
            const uint32_t at = mem.u32(gfx_write_pointer);
            mem.write_u32(at, 0x0A000000);
            mem.write_u32(at + 4, static_cast<uint32_t>(c->r4));
            mem.write_u32(gfx_write_pointer, at + 8);
        });
    }
    // Gives each view a rectangle of its own, with all four fields set to one corner value, so
    // that its scissor command identifies it in the list.
    uint32_t view(const std::string& name, uint32_t key, uint16_t mask) {
        const uint32_t v = screen_view(key, mask);
        const uint16_t corner = static_cast<uint16_t>(4 * (views_.size() + 1));
        for (uint32_t field : {0u, 2u, 4u, 6u}) mem.write_u16(record_of(v) + field, corner);
        // The shifts turn pixels into quarter pixels and put x above y. The first view has corner
        // 4, giving 4 << 14 | 4 << 2 = 0x10010, and the second has corner 8, giving 0x20020. This
        // matches the unexpanded screen; expanded scissors are doubled and would come out as
        // "?view".
        views_[corner << 14 | corner << 2] = name;  // its scissor's word 1
        return v;
    }
    uint32_t model(const std::string& name, uint32_t key, uint16_t mask, uint32_t parent = 0) {
        const uint32_t m = plain_object(key, mask, 6, parent);
        names_[m] = name;
        return m;
    }
    // Runs a whole frame and turns its list into names, in drawing order. Commands other than
    // scissors and markers are passed over, and an unregistered scissor or object shows up as a
    // "?" token instead of vanishing.
    std::vector<std::string> walk() {
        frames.step();
        std::vector<std::string> tokens;
        const std::vector<DisplayCommand> list = frames.frame_list();
        // The first 16 commands are the opening: 1 for the segment, 8 for the depth clear, 3 for
        // the colour image and 4 for the colour clear. They contain scissors of their own, which
        // would otherwise be read as views. A test that sets a skip switch would have to change
        // this number.
        for (size_t i = 16; i < list.size(); ++i) {
            if (list[i].opcode() == 0xED) tokens.push_back(views_.count(list[i].w1) ? views_[list[i].w1] : "?view");
            if (list[i].opcode() == 0x0A) tokens.push_back(names_.count(list[i].w1) ? names_[list[i].w1] : "?object");
        }
        return tokens;
    }
    // Two views and a small tree: A (child A1, grandchild A11) and B after it.
    void standard_tree() {
        // Siblings are walked from the highest key down, so V1 and V2 come before A, and A before
        // B. Mask bit 0x8000 is pass 0 and 0x4000 is pass 1. A11 is in pass 1 while its parent A1
        // is not, which shows that an object outside the pass is not drawn but its children are
        // still visited.
        v1 = view("V1", 0xFFFFFFFF, 0x8000);
        v2 = view("V2", 0xFFFFFFFE, 0xC000);
        a = model("A", 0x50, 0xC000);
        a1 = model("A1", 0x10, 0x8000, a);
        model("A11", 0x10, 0x4000, a1);
        model("B", 0x40, 0x4000);
    }
    using Tokens = std::vector<std::string>;
    std::vector<uint32_t> cache_seen;
    uint32_t v1 = 0, v2 = 0, a = 0, a1 = 0;

private:
    std::unique_ptr<testbench::PatchedEntryFake> models_;
    std::map<uint32_t, std::string> views_, names_;
};

TEST_F(ObjectWalk, EachPassStartsAtItsViewAndWalksThePassesObjectsInPreOrder) {
    standard_tree();
    EXPECT_EQ(walk(), (Tokens{"V1", "V2", "A", "A1", "V2", "A", "A11", "B"}))
        << "pass 0 from the first view (the second has bit 15 too); pass 1 from the second view, never the first";
    EXPECT_EQ(mem.u32(state(0x1B0)), v2) << "the last view to draw";
}

TEST_F(ObjectWalk, AnInvisibleViewIsPassedOverForTheNextViewAtTheHead) {
    standard_tree();
    mem.write_u8(v1 + obj::visible, 0);
    EXPECT_EQ(walk(), (Tokens{"V2", "A", "A1", "V2", "A", "A11", "B"}));
}

TEST_F(ObjectWalk, AnInvisibleParentHidesItsSubtreeButTheWalkGoesOn) {
    standard_tree();
    // A1 and A11 keep their own visible bytes. They disappear because visibility is checked up to
    // the root, and B still being drawn shows that the walk did not stop at A.
    mem.write_u8(a + obj::visible, 0);
    EXPECT_EQ(walk(), (Tokens{"V1", "V2", "V2", "B"}));
}

TEST_F(ObjectWalk, APassWithoutAViewAtTheHeadDrawsNothing) {
    standard_tree();
    // Pass n tests bit 0x8000 >> n, so 0x0001 is pass 15 and 0x0002 is pass 14. A, A1, A11 and B
    // stay in passes 0 and 1, which now have no view to lead them, so none of them is drawn.
    mem.write_u16(v1 + obj::pass_mask, 0x0001);
    mem.write_u16(v2 + obj::pass_mask, 0x0002);
    model("C", 0xFFFFFFFE, 0x0001);  // a model among the views is no view
    EXPECT_EQ(walk(), (Tokens{"V2", "V1", "C"})) << "pass 14 from V2 (C is not in it), pass 15 from V1";
}

TEST_F(ObjectWalk, ObjectsBeforeTheChosenViewAreNotVisitedInItsPass) {
    standard_tree();
    mem.write_u16(v1 + obj::pass_mask, 0x4000);
    mem.write_u16(v2 + obj::pass_mask, 0x8000);
    // pass 0: V1 is not in it, V2 leads; pass 1: V1 leads and V2 (not in the pass) is walked over.
    EXPECT_EQ(walk(), (Tokens{"V2", "A", "A1", "V1", "A", "A11", "B"}));
}

TEST_F(ObjectWalk, TheRenderSetupCacheIsClearedAtTheStartOfEveryWalk) {
    standard_tree();
    mem.write_u32(render_setup_cache, 0x55);
    walk();
    // Pass 0 draws A and A1, giving 0 and 0x1234. Pass 1 draws A, A11 and B, giving 0 and then
    // 0x1234 twice. The initial 0x55 is not seen by any model.
    EXPECT_EQ(cache_seen, (std::vector<uint32_t>{0, 0x1234, 0, 0x1234, 0x1234}));
}

TEST_F(ObjectWalk, ViewsKeyedBelowTheViewKeysLeadNoPass) {
    // This key is one below V2's usual 0xFFFFFFFE. The view is visible and in pass 0, so the key
    // alone keeps it from leading, and A is not drawn either.
    view("V1", 0xFFFFFFFD, 0x8000);
    model("A", 0x50, 0x8000);
    EXPECT_EQ(walk(), Tokens{});
}

TEST_F(ObjectWalk, DrawObjectTreeGivesAllOnesWhenItsStackEmptiesAndNothingForNoFirstObject) {
    standard_tree();
    call(s6::begin_frame_block_address);
    EXPECT_EQ(call(s6::draw_object_tree_address, {0x12348000u, v1}).v0_u32(), 0xFFFFFFFFu)
        << "only the mask's low 16 bits count";
    mem.write_u32(render_setup_cache, 0x99);
    call(s6::draw_object_tree_address, {0x8000u, 0u});
    EXPECT_EQ(mem.u32(render_setup_cache), 0u) << "the cache is cleared before the null test";
}

struct NoBuilderCase {
    const char* name;
    uint16_t kind;
};
class KindsWithoutBuilder : public DrawingTest, public ::testing::WithParamInterface<NoBuilderCase> {};

TEST_P(KindsWithoutBuilder, OnlyClearTheFrameWord) {
    const uint32_t o = plain_object(0x10, 0x8000, 0);
    // The kind is changed after creation, so object creation has only dealt with kind 0 and the
    // values under test reach draw_object alone.
    mem.write_u16(o + obj::kind, GetParam().kind);
    mem.write_u32(o + obj::draw_word, 0xDEADBEEF);
    call(s6::begin_frame_block_address);
    const uint32_t list = mem.u32(gfx_write_pointer);
    testbench::MemorySnapshot before(rdram());
    call(s6::draw_object_address, {o});
    EXPECT_EQ(mem.u32(o + obj::draw_word), 0u);
    EXPECT_EQ(mem.u32(gfx_write_pointer), list);
    EXPECT_EQ(before.describe_unexpected({{o + obj::draw_word, 4}}, static_cast<uint32_t>(ctx.r29)), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindsWithoutBuilder,
                         ::testing::Values(NoBuilderCase{"Zero", 0}, NoBuilderCase{"Fourteen", 14},
                                           NoBuilderCase{"AllOnes", 0xFFFF}),
                         case_name<NoBuilderCase>);

// The other builders (kinds 8 to 11 and 13) show their dispatch in their own tests.
TEST_F(DrawingTest, DrawObjectCallsTheBuilderOfEachKind) {
    // The fakes are held until the end of the test because the entries must stay patched for the
    // later calls. Kind 12 needs no fake of its own: builder_of has the same address for it as for
    // kind 6.
    std::vector<std::unique_ptr<testbench::PatchedEntryFake>> builders;
    const uint16_t kinds[] = {6, 7};
    builders.push_back(std::make_unique<testbench::PatchedEntryFake>(builder_of[6], s6::draw_model_object));
    builders.push_back(std::make_unique<testbench::PatchedEntryFake>(builder_of[7], s6::kind7_draw));
    for (size_t i = 0; i < 2; ++i) {
        const uint32_t o = plain_object(0x10, 0x8000, kinds[i]);
        call(s6::draw_object_address, {o});
        ASSERT_EQ(builders[i]->calls().size(), 1u) << "kind " << kinds[i];
        EXPECT_EQ(builders[i]->calls()[0].a0, o);
    }
    const uint32_t twelve = plain_object(0x10, 0x8000, 12);
    call(s6::draw_object_address, {twelve});
    ASSERT_EQ(builders[0]->calls().size(), 2u) << "kinds 6 and 12 share the model builder";
    EXPECT_EQ(builders[0]->calls()[1].a0, twelve);
}

// ---- visibility ------------------------------------------------------------------

struct VisibleCase {
    const char* name;
    std::vector<uint8_t> bytes;  // the object's byte, then its parent's, up to the top
    uint32_t expected;
};
class ObjectVisible : public testbench::ResidentSectionsTest, public ::testing::WithParamInterface<VisibleCase> {};

// Builds a bare parent chain in guest memory, with the visible byte at +0x22 and the parent
// pointer at +0x0C. The last node's null parent ends the climb. The result is the topmost byte
// itself, not a 0 or 1: bytes 1, 2, 9 give 9.
TEST_P(ObjectVisible, IsZeroForAnyHiddenAncestorElseTheTopmostByte) {
    const VisibleCase& c = GetParam();
    const uint32_t base = 0x80300000;
    for (uint32_t i = 0; i < c.bytes.size(); ++i) {
        const uint32_t node = base + 0x40 * i;
        mem.write_u8(node + 0x22, c.bytes[i]);
        mem.write_u32(node + 0x0C, i + 1 < c.bytes.size() ? node + 0x40 : 0);
    }
    EXPECT_EQ(call(s6::object_visible_address, {base}).v0_u32(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Chains, ObjectVisible,
                         ::testing::Values(VisibleCase{"HiddenItself", {0, 5}, 0},
                                           VisibleCase{"NoParent", {5}, 5},
                                           VisibleCase{"HiddenParent", {1, 0}, 0},
                                           VisibleCase{"HiddenTop", {1, 2, 0}, 0},
                                           VisibleCase{"TopmostByte", {1, 2, 9}, 9}),
                         case_name<VisibleCase>);

// ---- boot ----------------------------------------------------------------------

TEST_F(DrawingTest, InitFrameStateClearsTheFrameRecordsAndGlobalsThenSetsTheBootValues) {
    // SetUp has already booted once, so these words are filled again to make the second clear
    // visible. 0x8008D5B4 is the last word cleared, and 0x8008D5B8 right after it must survive.
    for (uint32_t at : {0x800692B0u, 0x80079000u, 0x8008D548u, 0x8008D5B4u}) mem.write_u32(at, 0xA5A5A5A5);
    mem.write_u32(0x8008D5B8, 0x11111111);
    mem.write_u32(gfx_write_pointer, 0x22222222);
    testbench::MemorySnapshot before(rdram());
    call(s6::init_frame_state_address);
    for (uint32_t at : {0x800692B0u, 0x80079000u, 0x8008D548u, 0x8008D5B4u}) EXPECT_EQ(mem.u32(at), 0u) << std::hex << at;
    EXPECT_EQ(mem.u32(0x8008D5B8), 0x11111111u);
    EXPECT_EQ(mem.u32(gfx_write_pointer), 0x22222222u) << "the display-list pointer is not cleared";
    EXPECT_EQ(mem.u16(state(0x98)), 1);
    EXPECT_EQ(mem.u16(state(0x9A)), 2);
    EXPECT_EQ(mem.u32(state(0xDC)), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(state(0x1A0)), 0xFFFFFFFFu);
    // The permitted range is exactly the cleared block: 148232 is 0x24308, and 0x800692B0 +
    // 0x24308 = 0x8008D5B8. The task system state lies inside it, so the boot values have to be
    // written after the clear.
    EXPECT_EQ(before.describe_unexpected({{0x800692B0, 148232}}, static_cast<uint32_t>(ctx.r29)), "");
}

// ---- limits ----------------------------------------------------------------------

using DrawingLimitsDeathTest = DrawingTest;

TEST_F(DrawingLimitsDeathTest, TheListTakesCommandsUpToSixteenBytesBeforeItsEndAndThenEndsTheProgram) {
    call(s6::begin_frame_block_address);
    const uint32_t start = mem.u32(gfx_write_pointer);
    // The last place a command fits: 8 bytes written at start + 0xFFE8 bring the pointer to start
    // + 0xFFF0, which is 16 bytes before the end. The next command is refused there.
    const uint32_t last = start + 0x10000 - 16 - 8;
    mem.write_u32(gfx_write_pointer, last);
    velquora::drawing::emit(rdram(), 0x12345678, 0x9ABCDEF0);
    EXPECT_EQ(mem.u32(last), 0x12345678u);
    EXPECT_EQ(mem.u32(gfx_write_pointer), start + 0x10000 - 16);
    EXPECT_EXIT(velquora::drawing::emit(rdram(), 0xE7000000, 0), ::testing::ExitedWithCode(1),
                "the frame's display list is full");
    EXPECT_EQ(mem.u32(start + 0x10000 - 16), 0u) << "nothing written past";
}

TEST_F(DrawingLimitsDeathTest, AFrameThatOverflowsItsListEndsTheProgram) {
    screen_view(0xFFFFFFFF, 0x8000);
    call(s6::begin_frame_block_address);
    // Leaves room for 10 commands, while the opening alone takes 16, so the list runs out before
    // the view is drawn. EXPECT_EXIT runs the call in a child process, and the test process itself
    // carries on.
    mem.write_u32(gfx_write_pointer, mem.u32(gfx_write_pointer) + 0x10000 - 16 - 8 * 10);
    EXPECT_EXIT(call(s6::render_frame_address), ::testing::ExitedWithCode(1), "display list is full");
}

// A comb of `depth` levels: each spine node but the last has a child and a
// later sibling, so the walk holds depth - 1 pending siblings at its deepest.
uint32_t build_comb(testbench::GuestMemory& mem, uint32_t depth) {
    const uint32_t spine = 0x80400000, teeth = 0x80500000;
    for (uint32_t i = 0; i < depth; ++i) {
        const uint32_t s = spine + 0x40 * i, t = teeth + 0x40 * i;
        // +0x00 links a spine node to its tooth, the later sibling, and +0x08 to the next spine
        // node below it. Going down leaves the tooth waiting. With depth 3, t0 and t1 wait while
        // s2 is visited, and s2 has no child, so t2 adds nothing: 2 pending.
        mem.write_u32(s + 0x00, t);
        mem.write_u32(s + 0x08, i + 1 < depth ? s + 0x40 : 0);
        mem.write_u32(t + 0x00, 0);
        mem.write_u32(t + 0x08, 0);
    }
    return spine;
}

TEST_F(DrawingLimitsDeathTest, TheWalkHoldsAHundredPendingSiblingsAndEndsTheProgramAtTheNext) {
    // Each word gets a value of its own, so a write anywhere in these 100 words would show, along
    // with its index. The comb of 101 levels reaches exactly 100 pending siblings and must still
    // finish normally.
    for (uint32_t i = 0; i < 100; ++i) mem.write_u32(0x8008D768 + 4 * i, 0x5EB00000 + i);
    EXPECT_EQ(call(s6::draw_object_tree_address, {0x8000u, build_comb(mem, 101)}).v0_u32(), 0xFFFFFFFFu);
    for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(mem.u32(0x8008D768 + 4 * i), 0x5EB00000 + i) << "past the stack";
    // Rebuilds the comb over the same addresses, one level deeper, which makes 101 pending
    // siblings.
    const uint32_t deeper = build_comb(mem, 102);
    EXPECT_EXIT(call(s6::draw_object_tree_address, {0x8000u, deeper}), ::testing::ExitedWithCode(1),
                "more than 100 pending siblings");
}

}  // namespace
}  // namespace drawing_test

namespace drawing_test {
namespace {

TEST_F(DrawingTest, TheFrameStepperAlternatesTheFrameRecordsAndTheSpritePools) {
    // These two words must be set after the boot in SetUp, since they lie in the block that
    // init_frame_state clears. The first step copies the first pointer to 0x8008D540 and the
    // second step copies the other.
    mem.write_u32(0x8008D530, 0x80123000);
    mem.write_u32(0x8008D538, 0x80456000);
    frames.step();
    EXPECT_EQ(frames.frame_list_start(), 0x800692B0u);
    EXPECT_EQ(mem.u32(0x8008D540), 0x80123000u);
    EXPECT_EQ(frames.frame_list().front(), (DisplayCommand{0xDB060000, 0}));
    frames.step();
    // The second record starts 0x10048 bytes after the first: the 0x10000 bytes of its list and
    // 0x48 more.
    EXPECT_EQ(frames.frame_list_start(), 0x800792F8u);
    EXPECT_EQ(mem.u32(0x8008D540), 0x80456000u);
    EXPECT_EQ(frames.frame_list().size(), 16u) << "the opening commands, no view";
}

}  // namespace
}  // namespace drawing_test
