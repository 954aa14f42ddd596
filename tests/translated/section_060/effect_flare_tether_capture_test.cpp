// The flare's set-up, the sinking model's fall, the tether's two strips and the
// screen-capture fade's start, level steps and release.
#include "effect_fixture.h"

#include <memory>

#include "velquora/section_011.h"

namespace {

using namespace effect_test;

// Passes a float as its bit pattern in an integer argument. The calls below use it for floats that
// are not leading arguments; leading ones go as F32.
uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }

class Flare : public EffectTest {};

TEST_F(Flare, SetUpTurnsTintsAndStretchesTheModel) {
    // Records the bank entry call, so that its arguments can be checked after the set-up has run.
    const auto model = patched(velquora::section_11::set_indexed_object_bank_entry_address);
    // x, y, z; angles x 90, y 45, z 1 degrees; scales 1.5 and 0.75; colours; display word; period.
    ASSERT_EQ(call_u32(s60::spawn_event_flare_address,
                       {testbench::F32{1.0f}, testbench::F32{2.0f}, f(3.0f), 90u, 45u, 1u, f(1.5f), f(0.75f), 10u, 20u, 30u,
                        40u, 50u, 60u, 0x80123450u, 6u}),
              1u);
    const uint32_t task = world.tasks().at(0);
    EXPECT_EQ(handler_of(task), s60::event_flare_setup_address);
    world.frame();
    const uint32_t r = record(task);
    ASSERT_NE(r, 0u);
    EXPECT_EQ(mem.f32(r + 0x04), 1.0f);
    EXPECT_EQ(mem.f32(r + 0x08), 2.0f);
    EXPECT_EQ(mem.f32(r + 0x0C), 3.0f);
    // A full turn is 8192 units, so degrees x 8192 / 360 gives 2048 for 90 and 1024 for 45. One
    // degree is 22.76 and is truncated to 22.
    EXPECT_EQ(mem.u16(r + 0x10), 2048u);
    EXPECT_EQ(mem.u16(r + 0x12), 1024u);
    EXPECT_EQ(mem.u16(r + 0x14), 22u);
    EXPECT_EQ(mem.f32(r + 0x18), 1.5f);
    EXPECT_EQ(mem.f32(r + 0x1C), 0.75f);
    // The spawn takes two scales only; the third axis stays at 1.
    EXPECT_EQ(mem.f32(r + 0x20), 1.0f);
    EXPECT_EQ(mem.u32(r + 0x24) & 0x300, 0x300u);
    EXPECT_EQ(mem.u32(r + 0x30), 0x40000000u | 0x80123450u);
    EXPECT_EQ(mem.u32(r + 0x40), image_at(733, 20));
    // The three colour bytes 10, 20, 30 become 0A141E, and the set-up supplies the alpha of FF.
    EXPECT_EQ(mem.u32(r + 0x48), 0x0A141EFFu);
    EXPECT_EQ(mem.u32(r + 0x4C), 0x28323CFFu);
    ASSERT_EQ(model->calls().size(), 1u);
    EXPECT_EQ(model->calls()[0].a0, task);
    EXPECT_EQ(model->calls()[0].a1, 0u);
    EXPECT_EQ(model->calls()[0].a2, 167u);
    EXPECT_EQ(model->calls()[0].a3, 0u);
    EXPECT_EQ(handler_of(task), s60::looping_flip_book_update_address);
}

TEST_F(Flare, WithoutAnObjectOnlyTheHandlerChanges) {
    objects_wanted = 0;
    const uint32_t task = world.plain_task(false);
    // The task owns no object. Collecting before the snapshot keeps the array's own changes out of
    // the comparison.
    world.run_state(velquora::section_6::collect_task_objects_address, task);
    const MemorySnapshot before(rdram());
    run(s60::event_flare_setup_address, task);
    EXPECT_EQ(handler_of(task), s60::looping_flip_book_update_address);
    EXPECT_EQ(unexpected(before, {{task, 0xB4}, {fx::heap, fx::heap_size}, {fx::object_array, 0x190}, {0x80089200, 0x260}}), "");
}

class Sinking : public EffectTest {};

TEST_F(Sinking, FallsFromItsStartHeightToZeroAndEnds) {
    const uint32_t task = world.plain_task();
    mem.write_f32(task + 0x94, 100.0f);
    mem.write_u16(task + 0xAC, 4);
    const uint32_t r = record(task);
    // A marker in the neighbouring coordinate, to show at the end that the step writes the height
    // alone.
    mem.write_f32(r + 0x04, 7.0f);
    std::vector<float> heights;
    // The cap of 10 ends the loop even if the task never does.
    while (world.alive(task) && heights.size() < 10) {
        run(s60::sinking_model_step_address, task);
        heights.push_back(mem.f32(r + 0x08));
    }
    // The height is 100 x (1 - n / 4) for n = 0 to 4, so a duration of 4 takes five calls and the
    // last one both writes 0 and ends the task.
    EXPECT_EQ(heights, (std::vector<float>{100.0f, 75.0f, 50.0f, 25.0f, 0.0f}));
    EXPECT_EQ(mem.f32(r + 0x04), 7.0f);
}

TEST_F(Sinking, ADurationOfZeroEndsAtOnce) {
    // The duration at 0xAC is not written; the test relies on plain_task leaving it 0.
    const uint32_t task = world.plain_task();
    mem.write_f32(task + 0x94, 100.0f);
    run(s60::sinking_model_step_address, task);
    EXPECT_FALSE(world.alive(task));
}

// ---- the tether ----

class Tether : public EffectTest {
protected:
    static constexpr uint32_t routine_a = 0x80590100, routine_b = 0x80590110, routine_c = 0x80590120;
    // The step reaches the followed position through two pointers: +0x24 of what routine A returns
    // leads to an object, and +0x2C of that object to the record with the coordinates at +4.
    static constexpr uint32_t followed = fx::scratch + 0x5000, followed_object = followed + 0x100, followed_record = followed + 0x200;
    static constexpr uint32_t point_b = followed + 0x400, point_c = followed + 0x410;
    // A slot is 840 bytes: the index word at +0, two vertex banks of 96 bytes at +0x08 and +0x68,
    // and two lists of 320 bytes at +0xC8 and +0x208, which ends at 0x348 = 840.
    static constexpr uint32_t buffer = 0x801DF7A0 + 840;  // slot 1
    void SetUp() override {
        EffectTest::SetUp();
        // Registered after the fixture has set up the function map.
        a_ = std::make_unique<testbench::RecordingFake>(routine_a);
        b_ = std::make_unique<testbench::RecordingFake>(routine_b);
        c_ = std::make_unique<testbench::RecordingFake>(routine_c);
        // Numbered words, so that a word copied to the wrong place is noticed. 24 words are 96
        // bytes, one vertex bank.
        for (uint32_t k = 0; k < 24; ++k) mem.write_u32(0x801DA3A0 + 4 * k, 0x11000000 + k);
        // The list's commands up to the tether's descriptor at 0x801DA4C0; the
        // 320 bytes copied run on over the section data that follows.
        for (uint32_t k = 0; k < 48; ++k) mem.write_u32(0x801DA400 + 4 * k, 0x22000000 + k);
        mem.write_u32(followed + 0x24, followed_object);
        mem.write_u32(followed_object + 0x2C, followed_record);
        // The followed position becomes (100, 200, 300).
        for (uint32_t k = 0; k < 3; ++k) mem.write_f32(followed_record + 4 + 4 * k, 100.0f * (k + 1));
        a_->script_returns({}, static_cast<int32_t>(followed));
        b_->script_returns({}, static_cast<int32_t>(point_b));
        c_->script_returns({}, static_cast<int32_t>(point_c));
        // Each fake appends its letter, which makes the call order testable as a string.
        a_->on_call([this](uint8_t*, zephr_context*) { order.push_back('A'); });
        b_->on_call([this](uint8_t*, zephr_context*) { order.push_back('B'); });
        c_->on_call([this](uint8_t*, zephr_context*) { order.push_back('C'); });
    }
    void points(std::array<float, 3> pb, std::array<float, 3> pc) {
        for (uint32_t k = 0; k < 3; ++k) {
            mem.write_f32(point_b + 4 * k, pb[k]);
            mem.write_f32(point_c + 4 * k, pc[k]);
        }
    }
    // A vertex takes 16 bytes and starts with three signed halfwords, so k = 0, 1, 2 selects x, y,
    // z.
    int16_t vertex(uint32_t bank, uint32_t v, uint32_t k) const {
        return static_cast<int16_t>(mem.u16(buffer + (bank == 0 ? 0x08 : 0x68) + 16 * v + 2 * k));
    }
    std::unique_ptr<testbench::RecordingFake> a_, b_, c_;
    testbench::RecordingFake& a() { return *a_; }
    std::string order;
};

TEST_F(Tether, SetUpFillsBothCopiesAndTheStepsAlternate) {
    // The first argument selects the buffer slot and only its low part counts: 0x10001 must use
    // slot 1. The floats are the position offset (1, 2.5, 3) and an angle in degrees.
    ASSERT_EQ(call_u32(s60::spawn_event_tether_address, {0x10001u, routine_a, 0x5555u, routine_b, routine_c, f(1.0f), f(2.5f),
                                                         f(3.0f), f(90.0f)}),
              1u);
    const uint32_t task = world.tasks().at(0);
    world.frame();
    const uint32_t r = record(task);
    ASSERT_NE(r, 0u);
    for (uint32_t k = 0; k < 24; ++k) {
        EXPECT_EQ(mem.u32(buffer + 0x08 + 4 * k), 0x11000000 + k);
        EXPECT_EQ(mem.u32(buffer + 0x68 + 4 * k), 0x11000000 + k);
    }
    for (uint32_t k = 0; k < 80; ++k) {
        // Words 2 and 3 are the vertex load, which the set-up rewrites for each copy; they are
        // checked separately below.
        if (k == 2 || k == 3) continue;
        // Compared with the source as it stands in memory, because past word 47 the copy takes in
        // section data this test did not write.
        EXPECT_EQ(mem.u32(buffer + 0xC8 + 4 * k), mem.u32(0x801DA400 + 4 * k));
        EXPECT_EQ(mem.u32(buffer + 0x208 + 4 * k), mem.u32(0x801DA400 + 4 * k));
        if (k < 48) {
            EXPECT_EQ(mem.u32(buffer + 0xC8 + 4 * k), 0x22000000 + k);
        }
    }
    // Each list loads its own vertex bank, so writing one bank leaves the vertices of the other
    // list as they were.
    EXPECT_EQ(mem.u32(buffer + 0xD0), 0x0100600Cu);
    EXPECT_EQ(mem.u32(buffer + 0xD4), buffer + 0x08);
    EXPECT_EQ(mem.u32(buffer + 0x210), 0x0100600Cu);
    EXPECT_EQ(mem.u32(buffer + 0x214), buffer + 0x68);
    EXPECT_EQ(mem.u32(buffer), 0u);
    EXPECT_EQ(mem.u32(r + 0x28), buffer + 0xC8);
    EXPECT_EQ(mem.u32(r + 0x30), 0u);
    EXPECT_EQ(mem.u16(r + 0x12), 2048u);
    EXPECT_EQ(mem.f32(r + 0x18), 0.125f);
    EXPECT_EQ(mem.f32(r + 0x20), 0.125f);
    EXPECT_EQ(mem.u32(r + 0x40), image_at(1122, 0));
    EXPECT_EQ(mem.f32(r + 0x04), 1.0f);
    EXPECT_EQ(handler_of(task), s60::event_tether_step_address);
    EXPECT_TRUE(order.empty());

    // The points are given relative to the current position (1, 2.5, 3): B lies +3.25 in x and
    // -0.35 in z from it, C lies -0.05 and +1.
    points({1.0f + 3.25f, 9.0f, 3.0f - 0.35f}, {1.0f - 0.05f, 9.0f, 3.0f + 1.0f});
    world.frame();
    EXPECT_EQ(order, "ABC");
    EXPECT_EQ(a().calls().at(0).a0, task);
    EXPECT_EQ(a().calls().at(0).a1, fx::object_array);
    EXPECT_EQ(mem.u32(r + 0x28), buffer + 0x208);  // list 1 first
    EXPECT_EQ(mem.u32(buffer), 1u);
    EXPECT_EQ(vertex(1, 1, 0), 32);  // 3.25 x 10
    EXPECT_EQ(vertex(1, 1, 1), 2);   // the height offset 2.5 itself
    // -0.35 x 10 = -3.5, truncated toward zero.
    EXPECT_EQ(vertex(1, 1, 2), -3);
    EXPECT_EQ(vertex(1, 5, 0), 0);   // -0.5 truncates toward zero
    EXPECT_EQ(vertex(1, 5, 2), 10);
    EXPECT_EQ(mem.u32(buffer + 0x08 + 16), 0x11000004u);  // bank 0 untouched
    // The model moves only after the vertices are worked out: the followed (100, 200, 300) plus
    // the offset (1, 2.5, 3).
    EXPECT_EQ(mem.f32(r + 0x04), 101.0f);
    EXPECT_EQ(mem.f32(r + 0x08), 202.5f);
    EXPECT_EQ(mem.f32(r + 0x0C), 303.0f);

    points({102.0f, 0.0f, 303.0f}, {101.0f, 0.0f, 300.0f});
    world.frame();
    EXPECT_EQ(mem.u32(r + 0x28), buffer + 0xC8);
    EXPECT_EQ(mem.u32(buffer), 0u);
    EXPECT_EQ(vertex(0, 1, 0), 10);  // measured from the position the last frame moved it to
    // 300 - 303 = -3, times 10.
    EXPECT_EQ(vertex(0, 5, 2), -30);
    // Bank 1 keeps the previous frame's value while bank 0 is being written.
    EXPECT_EQ(vertex(1, 1, 0), 32);
    world.frame();
    EXPECT_EQ(mem.u32(r + 0x28), buffer + 0x208);
    EXPECT_EQ(order, "ABCABCABC");
}

// ---- the screen-capture fade ----

class CaptureFade : public EffectTest {
protected:
    static constexpr uint32_t switch_a4 = 0x80089354, switch_a6 = 0x80089356, graphics_word = 0x8005CD48;
};

TEST_F(CaptureFade, RefusedWhileTheGraphicsWordIsSet) {
    // Any start is turned down with 0 while this word is set, before anything is written.
    mem.write_u32(graphics_word, 1);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::start_screen_capture_fade_address), 0u);
    EXPECT_EQ(unexpected(before, {}), "");
}

TEST_F(CaptureFade, WithoutATaskTheSwitchesStaySet) {
    exhaust_tasks();
    EXPECT_EQ(call_u32(s60::start_screen_capture_fade_address), 0u);
    // The switches are written before the task is requested and a failed request does not undo
    // them, whereas the busy word is set only on success.
    EXPECT_EQ(mem.u16(switch_a4), 2u);
    EXPECT_EQ(mem.u16(switch_a6), 1u);
    EXPECT_EQ(mem.u32(g::screen_capture_busy), 0u);
}

TEST_F(CaptureFade, LevelsStepDownThenHideReleaseAndFinish) {
    ASSERT_EQ(call_u32(s60::start_screen_capture_fade_address), 1u);
    EXPECT_EQ(mem.u16(switch_a4), 2u);
    EXPECT_EQ(mem.u16(switch_a6), 1u);
    EXPECT_EQ(mem.u32(g::screen_capture_busy), 1u);
    const uint32_t task = world.tasks().at(0);
    EXPECT_EQ(mem.u16(task + 0x90), 0u);
    world.frame();  // the list
    world.frame();  // the object; level 127
    ASSERT_EQ(handler_of(task), s60::screen_capture_fade_step_address);
    EXPECT_EQ(mem.u16(switch_a4), 0u);
    const uint32_t object = world.objects_of(task).at(0), r = record(task);
    std::vector<uint32_t> alphas;
    while (handler_of(task) == s60::screen_capture_fade_step_address && alphas.size() < 20) {
        // This object byte is 1 on every frame that still steps and drops to 0 on the frame that
        // ends the stepping.
        EXPECT_EQ(mem.u8(object + 0x22), 1u);
        world.frame();
        alphas.push_back(mem.u8(r + 0x4B));
    }
    // The alpha is twice the level, which falls by 25 from 127: 127, 102, 77, 52, 27 and 2 give
    // 254 down to 4.
    EXPECT_EQ(alphas, (std::vector<uint32_t>{254, 204, 154, 104, 54, 4}));
    // The level is lowered after it is used. 2 - 25 is negative, which ends the stepping in the
    // same frame that wrote alpha 4.
    EXPECT_EQ(mem.f32(g::screen_capture_alpha), 2.0f - 25.0f);
    EXPECT_EQ(mem.u8(object + 0x22), 0u);
    EXPECT_EQ(mem.u16(switch_a4), 0u);
    EXPECT_EQ(mem.u16(switch_a6), 0u);
    EXPECT_EQ(handler_of(task), s60::screen_capture_release_list_address);
    int release_frames = 0;
    // The busy word must stay set through all the release frames; it is cleared only by the finish
    // state that follows.
    while (handler_of(task) == s60::screen_capture_release_list_address && release_frames < 20) {
        EXPECT_EQ(mem.u32(g::screen_capture_busy), 1u);
        world.frame();
        ++release_frames;
    }
    EXPECT_EQ(release_frames, 8);
    EXPECT_EQ(handler_of(task), s60::screen_capture_fade_finish_address);
    world.frame();
    EXPECT_FALSE(world.alive(task));
    EXPECT_EQ(mem.u32(g::screen_capture_busy), 0u);
}

}  // namespace
