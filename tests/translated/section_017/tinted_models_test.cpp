// The tinted model, the flat decal and overlay model that sit on it, and the
// aura with its expanding rings, on the task walk: each waits for its bank,
// then makes its objects with the records, keys, scales and colours they
// take; the aura makes a ring every 32 frames and fades out when told.
#include <gtest/gtest.h>

#include <vector>

#include "cut_in_fixture.h"

namespace {

using cut_in_fixture::CutInTest;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace task_fields = velquora::kernel::game_task;

// The start_, run_, idle_, end_ and fade_ values are state handlers: a test gives one to a task
// and later reads the task's handler word to see which state it has moved to. The 0x8021 values
// below them are data words instead, and the tests read and write those directly.
constexpr uint32_t start_tinted = 0x801FA6FC;
constexpr uint32_t idle_tinted = 0x801FA864;
constexpr uint32_t end_tinted = 0x801FA870;
constexpr uint32_t start_decal = 0x801FA8A0;
constexpr uint32_t run_decal = 0x801FAAA4;
constexpr uint32_t start_overlay = 0x801FAC3C;
constexpr uint32_t run_overlay = 0x801FADFC;
constexpr uint32_t start_aura = 0x801FAE64;
constexpr uint32_t run_aura = 0x801FB100;
constexpr uint32_t fade_aura = 0x801FB13C;
constexpr uint32_t start_ring = 0x801FB188;
constexpr uint32_t run_ring = 0x801FB2FC;
constexpr uint32_t release_handler = 0x80126EAC;
constexpr uint32_t slot = 0x802170B0;
constexpr uint32_t aura_word = 0x802170C0;
// An arbitrary pointer that the set-up lookup is made to return. Finding it at +0x30 of the tinted
// model's small record shows that the returned value was stored, and not a constant such as the
// 0xC0216F30 the decal takes.
constexpr uint32_t render_setup = 0x80123450;

// The start handlers run for real against simulated memory, while the loaders, placement,
// animation, palette and release calls they make are replaced by recording fakes. A test scripts
// what a loader answers, walks the task tree frame by frame, then reads both the recorded
// arguments and the fields left in the task, its objects and their small records.
class TintedModels : public CutInTest {
protected:
    void SetUp() override {
        // The pool sizes are assigned ahead of the base set-up, so that it works with these
        // numbers when it runs. The aura alone needs four objects with a small record each,
        // besides its rings and the encounter task's own object.
        pool_tasks = 48;
        pool_objects = 48;
        pool_small_records = 16;
        CutInTest::SetUp();
        bank = std::make_unique<testbench::PatchedEntryFake>(0x80126CC0, s11::load_task_bank);
        typed_bank = std::make_unique<testbench::PatchedEntryFake>(0x80126B14, s11::set_task_type_and_load_bank);
        place = std::make_unique<testbench::PatchedEntryFake>(0x8012636C, s11::place_indexed_object_from_spawn_record);
        by_type = std::make_unique<testbench::PatchedEntryFake>(0x8012C784, s11::set_indexed_object_bank_entry_by_type);
        entry = std::make_unique<testbench::PatchedEntryFake>(0x8012C89C, s11::set_indexed_object_bank_entry);
        setup = std::make_unique<testbench::PatchedEntryFake>(0x8000C3B0, s6::get_object_render_setup);
        // With an empty list the second argument is the answer to every call; values in the list
        // are handed out first, one per call.
        setup->script_returns({}, static_cast<int32_t>(render_setup));
        anim = std::make_unique<testbench::PatchedEntryFake>(0x8012D8C8, s11::start_task_animation);
        palette = std::make_unique<testbench::PatchedEntryFake>(0x80145310, s11::set_object_colors_from_palette);
        fill = std::make_unique<testbench::PatchedEntryFake>(0x80145390, s11::fill_halfwords_3098);
        release = std::make_unique<testbench::PatchedEntryFake>(0x801FA624, s17::spawn_resource_release_task);
        mem.write_words(0x80164F40, {0x0F40, 0x80000500, 0x0003000C, 0});  // the resident object descriptor (kind 12)
        // The constants the handlers read are given unlike values within each model, so a swapped
        // axis shows up. 1.25 becomes the tinted model's scale on all three axes and 2.5 the
        // decal's on x and z; 3.0 is the overlay's x and z scale, and 0.75 its y scale.
        mem.write_f32(0x80218E08, 1.25f);
        mem.write_f32(0x80218E0C, 2.5f);
        mem.write_f32(0x80218E28, 3.0f);
        mem.write_f32(0x80218E2C, 0.75f);
        mem.write_f64(0x80218E38, 2.0);
        // Eight floats read as four pairs, one for each aura object: object i takes 2i+1 and 2i+2,
        // so object 2 gets 5 and 6.
        const float pairs[8] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
        for (uint32_t i = 0; i < 8; ++i) mem.write_f32(0x802170C4 + 4 * i, pairs[i]);
        mem.write_f32(0x80218E40, 0.5f);
        mem.write_f64(0x80218E48, 1.5);
        mem.write_f64(0x80218E50, 2.0);
        // The aura creates its rings from this descriptor by itself, so it has to be in place
        // before the 32nd frame of the aura test; the handler in it is what makes each new child
        // begin in start_ring.
        write_descriptor(0x80217014, 0x7014, 1, start_ring);
        // Four different colour bytes, so that the tinted model's copy at +0x4C to +0x4F also
        // proves their order.
        mem.write_bytes(gs::address + 0xF32, {11, 22, 33, 44});
        // Both words start at zero, so a task address found there later was put there by a
        // handler, and the test without a tinted model can rely on an empty slot.
        mem.write_u32(slot, 0);
        mem.write_u32(aura_word, 0);
        place_object(1.0f, 2.0f, 3.0f, 100);  // the encounter task's object: what the models sit on or surround
    }
    void TearDown() override {
        // The fakes go in the reverse order of their creation and before the base tears down. Left
        // to the fixture's destructor, they would outlive TearDown, and with it the environment
        // they were patched into.
        release.reset();
        fill.reset();
        palette.reset();
        anim.reset();
        setup.reset();
        entry.reset();
        by_type.reset();
        place.reset();
        typed_bank.reset();
        bank.reset();
        CutInTest::TearDown();
    }
    // Gives each task its own descriptor, 0x20 bytes after the last, and its own id from 0x0A00
    // up, then makes it a root task. The bank id goes in at +0x72 before the first walk, because
    // the start handler passes it to the loader on that walk.
    uint32_t new_task(uint32_t handler, uint16_t bank_id = 0) {
        write_descriptor(0x80547500 + 0x20 * made_, 0x0A00 + made_, 1, handler);
        const uint32_t t = call_u32(s6::create_root_task_address, {0x80547500 + 0x20 * made_});
        ++made_;
        mem.write_u16(t + 0x72, bank_id);
        return t;
    }
    // Follows the task's object list from +0x24 through the link at +0x10 until a zero, keeping
    // list order. A task that has made nothing yet gives an empty vector, which is how the tests
    // see that a start handler is still waiting.
    std::vector<uint32_t> objects_of(uint32_t t) const {
        std::vector<uint32_t> out;
        for (uint32_t o = mem.u32(t + 0x24); o != 0; o = mem.u32(o + 0x10)) out.push_back(o);
        return out;
    }
    // The small record behind an object holds what the tests check most: position from +4, angles
    // from +0x10, scales from +0x18, flags at +0x24 and the byte at +0x4B that fading counts down.
    uint32_t small(uint32_t obj) const { return mem.u32(obj + 0x30); }

    std::unique_ptr<testbench::PatchedEntryFake> bank, typed_bank, place, by_type, entry, setup, anim, palette, fill,
        release;
    uint32_t made_ = 0;
};

TEST_F(TintedModels, TheTintedModelWaitsForItsBankThenTakesTheSceneColour) {
    // The loader answers 0 on the first frame and 1 from then on, which splits the start handler
    // into a waiting pass and a creating pass.
    bank->script_returns({0, 1}, 1);
    const uint32_t t = new_task(start_tinted);
    walk();
    // The model enters itself in the slot during the waiting pass, so other tasks can find it
    // before it has an object.
    EXPECT_EQ(mem.u32(slot), t);
    // new_task put 0x0A00 in the descriptor, so the 2 was written by the start handler.
    EXPECT_EQ(mem.u32(t + task_fields::id), 2u);
    EXPECT_TRUE(objects_of(t).empty()) << "the bank is not ready";
    EXPECT_EQ(handler_of(t), start_tinted);
    walk();
    ASSERT_EQ(bank->calls().size(), 2u);
    EXPECT_EQ(bank->calls()[1].a1, end_tinted);
    const std::vector<uint32_t> objs = objects_of(t);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(mem.u32(objs[0] + 0x24), 0x80000C00u) << "the sort key";
    EXPECT_EQ(mem.u16(t + task_fields::flags) & 1, 1);
    ASSERT_EQ(place->calls().size(), 1u);
    EXPECT_EQ(place->calls()[0].a1, 0u);
    ASSERT_EQ(by_type->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{by_type->calls()[0].a0, by_type->calls()[0].a1, by_type->calls()[0].a2}),
              (std::vector<uint32_t>{t, 0, 0}));
    const uint32_t k = small(objs[0]);
    EXPECT_EQ(mem.u32(k + 0x24), 21u);
    EXPECT_EQ(mem.u32(k + 0x30), render_setup);
    for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) EXPECT_FLOAT_EQ(mem.f32(k + off), 1.25f);
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(k + 0x4C), mem.u8(k + 0x4D), mem.u8(k + 0x4E), mem.u8(k + 0x4F)}),
              (std::vector<uint32_t>{11, 22, 33, 44}));
    EXPECT_EQ(handler_of(t), idle_tinted);
    // The end handler is called directly rather than walked to. It empties the slot first recorded
    // by the start handler and leaves the task in the release handler.
    call(end_tinted, {t});
    EXPECT_EQ(mem.u32(slot), 0u);
    EXPECT_EQ(handler_of(t), release_handler);
}

TEST_F(TintedModels, TheFlatDecalSitsOnTheTintedModelAndIsHiddenEveryFrame) {
    // The encounter task stands in for the tinted model. Its object was placed at (1, 2, 3) with
    // yaw 100, and those are the numbers the decal's small record must show below.
    mem.write_u32(slot, task);
    typed_bank->script_returns({0, 1}, 1);
    const uint32_t t = new_task(start_decal, 0x0321);
    walk();
    EXPECT_TRUE(objects_of(t).empty());
    walk();
    ASSERT_EQ(typed_bank->calls().size(), 2u);
    const auto& b = typed_bank->calls()[1];
    EXPECT_EQ((std::vector<uint32_t>{b.a0, b.a1, b.a2, b.a3}), (std::vector<uint32_t>{t, release_handler, 0x0321, 551}));
    const std::vector<uint32_t> objs = objects_of(t);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(mem.u32(objs[0] + 0x24), 0x80000600u);
    const auto& e = entry->calls().back();
    EXPECT_EQ((std::vector<uint32_t>{e.a1, e.a2, e.a3}), (std::vector<uint32_t>{0, 551, 2}));
    const uint32_t k = small(objs[0]);
    // Only the two bits 0x300 are compared, so other flags in the word may differ without failing
    // the test.
    EXPECT_EQ(mem.u32(k + 0x24) & 0x300, 0x300u);
    EXPECT_EQ(mem.u32(k + 0x30), 0xC0216F30u);
    EXPECT_FLOAT_EQ(mem.f32(k + 4), 1.0f);
    EXPECT_FLOAT_EQ(mem.f32(k + 8), 2.0f);
    EXPECT_FLOAT_EQ(mem.f32(k + 0xC), 3.0f);
    EXPECT_EQ(mem.u16(k + 0x12), 100);
    EXPECT_EQ(mem.u16(k + 0x10), 0);
    EXPECT_EQ(mem.u16(k + 0x14), 0);
    EXPECT_FLOAT_EQ(mem.f32(k + 0x18), 2.5f);
    // A y scale of zero is what makes the decal flat; x and z share the 2.5.
    EXPECT_FLOAT_EQ(mem.f32(k + 0x1C), 0.0f);
    EXPECT_FLOAT_EQ(mem.f32(k + 0x20), 2.5f);
    ASSERT_EQ(anim->calls().size(), 1u);
    const auto& a = anim->calls()[0];
    // The speed 0.1 follows integer arguments, so under the MIPS calling convention it travels in
    // a3 as raw bits, and the fifth and sixth arguments go on the stack.
    EXPECT_EQ((std::vector<uint32_t>{a.a0, a.a1, a.a2, a.a3, a.stack[0], a.stack[1]}),
              (std::vector<uint32_t>{t, 551, 1, std::bit_cast<uint32_t>(0.1f), 1, 0}));
    ASSERT_EQ(palette->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{palette->calls()[0].a0, palette->calls()[0].a1, palette->calls()[0].a2}),
              (std::vector<uint32_t>{objs[0], 3, 3}));
    EXPECT_EQ(mem.u8(k + 0x4B), 150);
    EXPECT_EQ(mem.s16(t + 0x92), -2048);
    ASSERT_EQ(fill->calls().size(), 1u);
    EXPECT_EQ(fill->calls()[0].a0, 6144u);
    EXPECT_EQ(handler_of(t), run_decal);
    for (int i = 0; i < 3; ++i) {
        // Both fields are dirtied before each walk. A zero afterwards then means that the run
        // handler wrote it in that very frame, and not that the start handler's value was left
        // over.
        mem.write_u8(objs[0] + 0x22, 1);
        mem.write_u16(t + 0x3C, 9);
        walk();
        EXPECT_EQ(mem.u8(objs[0] + 0x22), 0);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
    }
}

TEST_F(TintedModels, TheOverlayModelTakesItsOwnScalesAndNoAnimation) {
    mem.write_u32(slot, task);
    // The bank is ready at once, so a single walk takes the overlay through its whole start.
    typed_bank->script_returns({}, 1);
    const uint32_t t = new_task(start_overlay, 0x0322);
    walk();
    const std::vector<uint32_t> objs = objects_of(t);
    ASSERT_EQ(objs.size(), 1u);
    EXPECT_EQ(mem.u32(objs[0] + 0x24), 0x800002FFu);
    const uint32_t k = small(objs[0]);
    EXPECT_EQ(mem.u32(k + 0x30), 0xC0216F98u);
    EXPECT_FLOAT_EQ(mem.f32(k + 0x18), 3.0f);
    EXPECT_FLOAT_EQ(mem.f32(k + 0x1C), 0.75f);
    EXPECT_FLOAT_EQ(mem.f32(k + 0x20), 3.0f);
    EXPECT_FLOAT_EQ(mem.f32(k + 8), 2.0f);
    EXPECT_EQ(mem.u8(k + 0x4B), 0);
    EXPECT_TRUE(anim->calls().empty());
    EXPECT_TRUE(palette->calls().empty());
    EXPECT_EQ(handler_of(t), run_overlay);
    mem.write_u16(t + 0x3C, 5);
    walk();
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
}

TEST_F(TintedModels, WithoutATintedModelTheDecalKeepsTheSpotItWasMadeAt) {
    typed_bank->script_returns({}, 1);
    const uint32_t t = new_task(start_decal);
    walk();
    const std::vector<uint32_t> objs = objects_of(t);
    ASSERT_EQ(objs.size(), 1u);
    // With the slot empty there is no object to copy from: y stays at 0 where the encounter object
    // would have given 2. The decal does not wait for a model but goes on to its run state.
    EXPECT_FLOAT_EQ(mem.f32(small(objs[0]) + 8), 0.0f);
    EXPECT_EQ(handler_of(t), run_decal);
}

TEST_F(TintedModels, TheAuraMakesFourRingsARingEvery32FramesAndFadesOut) {
    // This word leads to the second character, around whose object the aura and its rings are
    // placed.
    mem.write_u32(gs::address + 0xEC, task);
    typed_bank->script_returns({}, 1);
    const uint32_t aura = new_task(start_aura, 0x0323);
    walk();
    EXPECT_EQ(mem.u32(aura_word), aura);
    EXPECT_EQ(typed_bank->calls()[0].a3, 549u);
    const std::vector<uint32_t> objs = objects_of(aura);
    ASSERT_EQ(objs.size(), 4u);
    ASSERT_EQ(anim->calls().size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const uint32_t k = small(objs[i]);
        EXPECT_EQ(mem.u32(objs[i] + 0x24), 0x80000500u) << "the descriptor's own key";
        EXPECT_EQ(mem.u32(k + 0x30), 0xC0216F30u);
        EXPECT_EQ(mem.u32(k + 0x24) & 0x300, 0x300u);
        // The fourth object lies mirrored below the others, at the negated y.
        EXPECT_FLOAT_EQ(mem.f32(k + 8), i == 3 ? -2.0f : 2.0f);
        // For i = 1 the pair is 3 and 4; doubled, they give scales of 8 on x and z and 6 on y.
        const float a = static_cast<float>(2 * i + 1), b = static_cast<float>(2 * i + 2);
        EXPECT_FLOAT_EQ(mem.f32(k + 0x18), b * 2.0f);
        EXPECT_FLOAT_EQ(mem.f32(k + 0x1C), a * 2.0f);
        EXPECT_FLOAT_EQ(mem.f32(k + 0x20), b * 2.0f);
        const auto& e = entry->calls()[i];
        EXPECT_EQ((std::vector<uint32_t>{e.a1, e.a2, e.a3}), (std::vector<uint32_t>{i, 549, 1}));
        const auto& p = palette->calls()[i];
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2}), (std::vector<uint32_t>{objs[i], 1, 13}));
        const auto& c = anim->calls()[i];
        EXPECT_EQ((std::vector<uint32_t>{c.a1, c.a2, c.a3, c.stack[0], c.stack[1]}),
                  (std::vector<uint32_t>{549, 0, std::bit_cast<uint32_t>(1.0f), 1, i}));
    }
    EXPECT_EQ(handler_of(aura), run_aura);
    // The walk that started the aura does not count. These 31 frames must stay empty, and the next
    // walk makes the first ring.
    for (int frame = 1; frame <= 31; ++frame) walk();
    EXPECT_TRUE(children_of(aura).empty()) << "no ring before the 32nd frame";
    walk();
    std::vector<uint32_t> rings = children_of(aura);
    ASSERT_EQ(rings.size(), 1u) << "the first ring on the 32nd frame (counter 31)";
    // The walk reaches the new child in the same frame: the ring has started.
    ASSERT_EQ(handler_of(rings[0]), run_ring);
    const uint32_t ring_object = mem.u32(rings[0] + 0x24);
    ASSERT_NE(ring_object, 0u);
    const uint32_t rk = small(ring_object);
    EXPECT_FLOAT_EQ(mem.f32(rk + 8), 3.5f) << "2 + 1.5 above the second character";
    EXPECT_FLOAT_EQ(mem.f32(rk + 0x18), 0.5f);
    EXPECT_EQ(mem.s16(rk + 0x10), -2048);
    // At 2 a frame the byte goes 5, 3, 1, and the step after that would pass zero, so the ring is
    // gone on the third walk. All this ends well before the second ring is due.
    mem.write_u8(rk + 0x4B, 5);
    walk();
    EXPECT_FLOAT_EQ(mem.f32(rk + 0x18), 1.0f) << "grown";
    EXPECT_FLOAT_EQ(mem.f32(rk + 0x1C), 1.0f);
    EXPECT_FLOAT_EQ(mem.f32(rk + 0x20), 0.5f) << "z keeps its scale";
    EXPECT_EQ(mem.u8(rk + 0x4B), 3) << "2 a frame";
    walk();
    walk();
    EXPECT_TRUE(children_of(aura).empty()) << "faded out and gone";

    // The fade is begun by writing the handler, as nothing in this test would otherwise start it.
    mem.write_u32(aura + task_fields::state_handler, fade_aura);
    // All four objects start level at 12 and go to 7, then 2, and run out on the third walk. Only
    // then is the aura's word cleared and the release task requested.
    for (uint32_t o : objs) mem.write_u8(small(o) + 0x4B, 12);
    walk();
    EXPECT_EQ(mem.u8(small(objs[0]) + 0x4B), 7) << "5 a frame";
    walk();
    EXPECT_EQ(mem.u32(aura_word), aura);
    walk();
    EXPECT_EQ(mem.u32(aura_word), 0u);
    ASSERT_EQ(release->calls().size(), 1u);
    EXPECT_EQ(release->calls()[0].a0, 298u);
}

TEST_F(TintedModels, ARingWithoutASecondCharacterDestroysItself) {
    mem.write_u32(gs::address + 0xEC, 0);
    new_task(start_ring);
    // Counted after new_task, while the ring still holds a node, so its self-destruction shows as
    // exactly one more free node.
    const uint32_t free_before = call_u32(s6::count_free_tasks_address);
    walk();
    EXPECT_EQ(call_u32(s6::count_free_tasks_address), free_before + 1) << "the ring's node went back to the free list";
    EXPECT_TRUE(entry->calls().empty()) << "no object was made";
}

}  // namespace
