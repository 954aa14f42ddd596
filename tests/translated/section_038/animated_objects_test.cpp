// The six animated scene objects: each member's set-up from a table of the
// members' values, the frames from its ending flag to its task's
// destruction, and the per-frame rules (pulse bytes, the anchor's height,
// the swirl's spin and alpha, the growth limits); a member's set-up call
// memory-diff checked.
#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/memory_diff.h"

namespace {

using namespace scene38_test;

// Holds the address of the anchor task. The anchor members read their height through it, and 0
// means there is no anchor.
constexpr uint32_t anchor_word = 0x8025DE20;
constexpr uint32_t anchor = 0x80564000;  // a task record: only its work floats +0x98..+0xA0 are read

// One row of expected values per member. init is the set-up handler the task is spawned on, and
// first is the handler it must have installed after one frame.
struct Member {
    const char* name;
    uint32_t init, first;
    uint32_t sort_key;
    uint32_t bank, entry;
    // Bits in render_set must end up set and bits in render_clear must end up clear. Bits in
    // neither mask are not compared.
    uint32_t render_set, render_clear;
    uint32_t display;
    float x, y, z;  // with the anchor at (5, 7, 9) and the player at (1, 2, 3)
    int rotation;   // -1: not written, else the +0x10 value (the others 0)
    float scale[3];
    uint8_t colour_1[4], colour_2[3];
    // When false, the set-up must leave the counter at +0x90 as it found it.
    bool clears_counter;
    uint32_t end_flag;    // 0: none
    int frames_to_end;    // from the frame the flag is first seen
};

// Module floats at 0x1D358.. get 1.0 + offset/4 so each word is told apart; the player marker's rise (0x1D388) is 3.5.
float module_float(uint32_t offset) { return 1.0f + static_cast<float>(offset - 0x1D358) / 4.0f; }

// The order matters, because later tests pick members by index: 0 the fader, 1 the pulse, 2 the
// stretch, 4 the swirl and 5 the swell. Heights are worked out from the fixture's positions: both
// anchor members start at 7 + 43 = 50, the marker sits at 2 + 3.5 = 5.5, and the swirl takes the
// player's x and z but keeps height 0.
const Member members[] = {
    {"anchor fader", 0x80256314, 0x802564DC, 0x80000300, 3, 2, 0x60300, 0, 0xC0175C58, 5.0f, 50.0f, 9.0f, -1,
     {module_float(0x1D358), module_float(0x1D358), module_float(0x1D358)}, {0xFF, 0xFF, 0xFF, 0x00}, {0xFF, 0x1A, 0x40},
     true, 314, 127},
    {"centre pulse", 0x80256650, 0x802567F0, 0x80000300, 1200, 0, 0x300, 0, 0xC02599D0, 0.0f, 26.0f, 0.0f, -1,
     {module_float(0x1D35C), module_float(0x1D360), module_float(0x1D35C)}, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0x00},
     true, 312, 128},
    {"centre stretch", 0x80256A1C, 0x80256BC4, 0x80000600, 549, 1, 0x300, 0, 0xC02599D0, 0.0f, -40.0f, 0.0f, -1,
     {module_float(0x1D364), module_float(0x1D368), module_float(0x1D364)}, {0xFF, 0xFF, 0xFF, 0xFF}, {0x18, 0x2C, 0xFF},
     true, 313, 127},
    {"player marker", 0x80256CB0, 0x80256EA8, 0x80000300, 3, 2, 0x300, 0, 0xC02599D0, 1.0f, 5.5f, 3.0f, 0x1800,
     {module_float(0x1D380), module_float(0x1D380), module_float(0x1D380)}, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xB4, 0x00},
     true, 316, 6},
    {"player swirl", 0x80256F0C, 0x80257114, 0x80000300, 1200, 0, 0x300, 0x60000, 0xC02599D0, 1.0f, 0.0f, 3.0f, 0,
     {module_float(0x1D390), module_float(0x1D394), module_float(0x1D390)}, {0xFF, 0xFF, 0xFF, 0xF0}, {0xFF, 0xFF, 0x00},
     false, 316, 32},
    {"anchor swell", 0x802574C8, 0x80257684, 0x80000300, 3, 2, 0x60300, 0, 0xC0175C58, 5.0f, 50.0f, 9.0f, -1,
     {module_float(0x1D3B8), module_float(0x1D3B8), module_float(0x1D3B8)}, {0xFF, 0xFF, 0xFF, 0x00}, {0xFF, 0x00, 0x00},
     false, 0, 0},
};

// Gives the module its constants, an anchor, a player position and effect colours, all with
// distinct values, so that a member reading the wrong source shows up as a wrong number.
class Scene38Animated : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        for (uint32_t b : {3u, 1200u, 549u}) write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1), 4);
        for (uint32_t b : {1201u, 1u}) write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1), 8);
        // Every float word is filled first and the doubles below are laid over some of them. Each
        // double covers two float words, so running this loop afterwards would destroy them.
        for (uint32_t o = 0x1D358; o < 0x1D3D0; o += 4) data.f32(base + o, module_float(o));
        data.f64(base + 0x1D388, 3.5);   // the marker's rise
        // The limit is set far above the starting scale so that growth does not stop during the
        // short runs here.
        data.f64(base + 0x1D370, 100.0); // the stretch's limit, far
        data.f64(base + 0x1D378, 0.5);   // its step
        data.f64(base + 0x1D398, 0.25);  // the swirl's widening
        data.f64(base + 0x1D3A0, 0.5);
        data.f64(base + 0x1D3A8, 0.75);
        data.f64(base + 0x1D3B0, 0.125);
        data.f64(base + 0x1D3C0, 100.0);
        data.f64(base + 0x1D3C8, 0.5);
        mem.write_u32(anchor_word, anchor);
        write_point(anchor + 0x98, 5.0f, 7.0f, 9.0f);
        write_point(player_record + 4, 1.0f, 2.0f, 3.0f);
        // Colour A becomes 0x61, 0x62, 0x63 and colour B 0x71, 0x72, 0x73. None of these occurs in
        // the set-up colours, so finding one in a record proves that a run frame copied it.
        for (uint32_t i = 0; i < 3; ++i) {
            mem.write_u8(gs + 0x204 + i, static_cast<uint8_t>(0x61 + i));
            mem.write_u8(gs + 0x208 + i, static_cast<uint8_t>(0x71 + i));
        }
        // Records the animation start calls so that their arguments can be checked.
        animation = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::start_task_animation_default_address,
                                                                 velquora::section_11::start_task_animation_default);
    }
    void TearDown() override {
        // The fake is patched into the rig's memory, so it is removed before the base class takes
        // the rig down.
        animation.reset();
        Scene38Test::TearDown();
    }
    // Walks the kernel's task list from its root, where the first word of each task is the address
    // of the next and 0 ends the list. Tasks are compared by address only, so a new task placed at
    // the same address would count as alive.
    bool alive(uint32_t t) {
        for (uint32_t c = mem.u32(velquora::kernel::task_globals::task_root); c != 0; c = mem.u32(c))
            if (c == t) return true;
        return false;
    }
    // The range takes in every end flag in the table (312, 313, 314 and 316), so no member
    // inherits an ending from the one before.
    void clear_flags() {
        for (uint32_t f = 311; f <= 317; ++f) set_flag(f, false);
    }
    std::unique_ptr<testbench::PatchedEntryFake> animation;
};

TEST_F(Scene38Animated, EachMembersSetUpPlacesScalesAndColoursItsObject) {
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        // All members share one fake, and the check below expects exactly one call for each.
        animation->clear_calls();
        const uint32_t t = spawn(m.init);
        // 77 is a marker: members that clear their counter must turn it into 0, and the others
        // must leave it standing.
        mem.write_u16(t + 0x90, 77);
        frame();
        EXPECT_EQ(handler(t), m.first);
        const uint32_t o = first_object(t);
        ASSERT_NE(o, 0u);
        EXPECT_EQ(mem.u32(o + 0x24), m.sort_key);
        const uint32_t r = first_record(t);
        // The expected word depends on the entry: entry 2 gives 0x210 and entry 0 gives 0x10.
        EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u * m.entry) << "bank " << m.bank;
        // Masking with both sets and comparing with render_set alone checks two things at once:
        // the wanted bits are on and the unwanted ones are off. For the swirl, 0x300 must be set
        // and 0x60000 clear.
        EXPECT_EQ(mem.u32(r + 0x24) & (m.render_set | m.render_clear), m.render_set);
        EXPECT_EQ(mem.u32(r + 0x30), m.display);
        EXPECT_EQ(mem.f32(r + 4), m.x);
        EXPECT_EQ(mem.f32(r + 8), m.y);
        EXPECT_EQ(mem.f32(r + 0xC), m.z);
        if (m.rotation >= 0) {
            EXPECT_EQ(mem.u16(r + 0x10), m.rotation);
            EXPECT_EQ(mem.u16(r + 0x12), 0);
            EXPECT_EQ(mem.u16(r + 0x14), 0);
        }
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(r + 0x18 + 4 * i), m.scale[i]) << i;
        // The fourth of these bytes, at +0x4B, is the alpha: 0 for the two anchor members, which
        // start invisible, and 0xF0 for the swirl.
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(r + 0x48 + i), m.colour_1[i]) << i;
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(r + 0x4C + i), m.colour_2[i]) << i;
        EXPECT_EQ(mem.u16(t + 0x90), m.clears_counter ? 0 : 77);
        ASSERT_EQ(animation->calls().size(), 1u);
        EXPECT_EQ(animation->calls()[0].a0, t);
        // The argument travels in an integer register, so its bits are turned back into a float
        // before comparing.
        EXPECT_EQ(std::bit_cast<float>(animation->calls()[0].a3), 1.0f);
        EXPECT_EQ(animation->calls()[0].stack[0], 1u);
        retire(t);
    }
}

TEST_F(Scene38Animated, EachMemberEndsTheCountedFramesAfterItsFlagAndTheSwellNever) {
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        clear_flags();
        const uint32_t t = spawn(m.init);
        // One frame for the set-up, 127 for the fade-in and two to spare, so the count below
        // starts after the fader has become opaque.
        frames(130);  // the fader's fade-in ends on its 127th frame
        ASSERT_TRUE(alive(t));
        // The swell has no ending flag, so all flags of the range are raised together and it must
        // still be running 300 frames later. It is then retired by hand, whereas the others remove
        // themselves.
        if (m.end_flag == 0) {
            for (uint32_t f = 311; f <= 317; ++f) set_flag(f);
            frames(300);
            EXPECT_TRUE(alive(t));
            retire(t);
            continue;
        }
        set_flag(m.end_flag);
        int n = 0;
        // The count includes the frame that destroys the task. The cap of 400 is well above the
        // longest ending of 128, so a member that fails to end gives a wrong count instead of an
        // endless loop.
        while (alive(t) && n < 400) {
            frame();
            ++n;
        }
        EXPECT_EQ(n, m.frames_to_end);
    }
}

TEST_F(Scene38Animated, AFlagAlreadySetAtTheStartFadesTheMemberFromItsSetUpAlpha) {
    set_flag(314);
    const uint32_t fader = spawn(members[0].init);
    frames(128);  // the set-up, then 127 frames of fading in
    EXPECT_EQ(handler(fader), 0x80256590u) << "faded in to 255 first";
    EXPECT_EQ(mem.u8(first_record(fader) + 0x4B), 255);
    // The ending lasts 127 frames, the same as in the table, so the task must survive 126 of them
    // and be gone after one more.
    frames(126);
    EXPECT_TRUE(alive(fader));
    frame();
    EXPECT_FALSE(alive(fader));
    clear_flags();
    set_flag(313);
    const uint32_t stretch = spawn(members[2].init);
    // The first frame is the set-up, which leaves alpha at 255; the second already sees the flag
    // and takes off 2.
    frames(2);
    EXPECT_EQ(mem.u8(first_record(stretch) + 0x4B), 253) << "opaque at once, then 2 a frame";
}

TEST_F(Scene38Animated, ThePulseBytesFollowSinOfTheCounterTimes30) {
    const uint32_t t = spawn(members[1].init);
    frame();
    struct Case {
        uint16_t k;
        uint8_t v;
    };
    // Angles k * 30: 0; 2040 (sin 0.99999); 6120 (sin -0.99998), truncated.
    for (const Case& c : {Case{0, 128}, Case{68, 254}, Case{204, 1}}) {
        SCOPED_TRACE(c.k);
        mem.write_u16(t + 0x90, c.k);
        call_state(members[1].first, t);
        const uint32_t r = first_record(t);
        // The formula is worked out again here and compared with the literal first, so a mistake
        // in the table or in sin13 is told apart from one in the module.
        const int want = static_cast<int>(127.0 * static_cast<double>(sin13((c.k * 30u) & 0x1FFF)) + 128.0);
        EXPECT_EQ(want, c.v);
        // The same pulse value goes to two places, the third byte of the first colour and the
        // second byte of the second colour.
        EXPECT_EQ(mem.u8(r + 0x4A), c.v);
        EXPECT_EQ(mem.u8(r + 0x4D), c.v);
        EXPECT_EQ(mem.u16(t + 0x90), c.k + 1);
    }
}

TEST_F(Scene38Animated, TheAnchorMembersFollowOnlyTheAnchorsHeight) {
    const uint32_t fader = spawn(members[0].init);
    const uint32_t swell = spawn(members[5].init);
    frame();
    // All three coordinates move, although only the height may be followed; x and z must keep the
    // values taken at set-up.
    write_point(anchor + 0x98, 50.0f, -3.0f, 70.0f);
    frame();
    EXPECT_EQ(mem.f32(first_record(fader) + 4), 5.0f);
    // The fader keeps its set-up distance of 43, so -3 + 43 = 40. The swell also starts 43 above
    // the anchor but its run frames use 45, giving 42.
    EXPECT_EQ(mem.f32(first_record(fader) + 8), 40.0f);
    EXPECT_EQ(mem.f32(first_record(fader) + 0xC), 9.0f);
    EXPECT_EQ(mem.f32(first_record(swell) + 8), 42.0f) << "45 above";
    EXPECT_EQ(mem.u8(first_record(fader) + 0x4C), 0x71) << "effect colour B";
    EXPECT_EQ(mem.u8(first_record(swell) + 0x48), 0x61) << "effect colour A";
    EXPECT_EQ(mem.u8(first_record(swell) + 0x4E), 0x73);
    // One run frame adds 0.5 to the starting scale of 25.0.
    EXPECT_EQ(mem.f32(first_record(swell) + 0x18), module_float(0x1D3B8) + 0.5f) << "grows while below its limit";
    // At 4 a frame, 252 is reached after 63 run frames, so 70 more frames go past the stopping
    // point. Another step would make 256, which does not fit the alpha byte.
    frames(70);
    EXPECT_EQ(mem.u8(first_record(swell) + 0x4B), 252) << "4 a frame, stopping at 252";
}

TEST_F(Scene38Animated, WithoutAnAnchorTaskTheAnchorMembersLeaveTheirHeightAlone) {
    // Must be cleared before the first frame, because the set-up already reads the anchor to place
    // the object.
    mem.write_u32(anchor_word, 0);
    const uint32_t fader = spawn(members[0].init);
    const uint32_t swell = spawn(members[5].init);
    frames(3);
    EXPECT_EQ(handler(fader), members[0].first);
    EXPECT_EQ(mem.f32(first_record(fader) + 8), 0.0f);
    EXPECT_EQ(mem.f32(first_record(swell) + 8), 0.0f);
    // Three frames are one set-up and two run frames, each adding 2.
    EXPECT_EQ(mem.u8(first_record(fader) + 0x4B), 4) << "it still fades in";
}

TEST_F(Scene38Animated, TheSwirlSpinsFasterAndItsAlphaSettlesAt16) {
    const uint32_t t = spawn(members[4].init);
    frame();
    const uint32_t r = first_record(t);
    uint16_t yaw = 0;
    // The spin grows by 2 each frame, so after n frames the yaw is n * (n + 1) modulo 8192: 12
    // after three frames, and 8372 - 8192 = 180 after 91. Alpha loses 1 a frame from 240 and
    // reaches 16 on the 224th, leaving six frames to show that it stays there.
    for (uint32_t k = 0; k < 230; ++k) {
        frame();
        yaw = static_cast<uint16_t>((yaw + 2 * (k + 1)) & 0x1FFF);
        ASSERT_EQ(mem.u16(r + 0x12), yaw) << k;
        ASSERT_EQ(mem.u8(r + 0x4B), std::max(16, 240 - static_cast<int>(k) - 1)) << k;
    }
    // The widening is added on every frame, also after alpha has settled: 15.0 + 230 * 0.25 =
    // 72.5.
    EXPECT_EQ(mem.f32(r + 0x18), static_cast<float>(static_cast<double>(module_float(0x1D390)) + 230 * 0.25));
}

TEST_F(Scene38Animated, EachSetUpCallWritesOnlyItsTaskItsObjectAndThePools) {
    namespace k = velquora::kernel::task_globals;
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        const uint32_t t = spawn(m.init);
        // Done before the snapshot so that the writes of this collection are not counted against
        // the set-up.
        call(velquora::section_6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        // The set-up is called directly and not through a frame, which keeps the scheduler's own
        // writes out of the comparison.
        call(m.init, {t, object_array});
        // Each allowed region is a start and a length. A write outside the heap and these 0x200
        // bytes of task system state is reported in the returned string, which must therefore be
        // empty.
        EXPECT_EQ(unexpected_changes(before, {{testbench::scene_modules::heap_start, testbench::scene_modules::heap_size},
                                              {k::task_system_state, 0x200}}),
                  "");
        retire(t);
    }
}

}  // namespace
