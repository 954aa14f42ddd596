// The menu module's registration, its entry routines, object alpha, the
// title fade's control routines and the fade task's handlers, the title
// teardown, option bytes and controller accessors.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

using testbench::MemorySnapshot;
namespace f = testbench::section57_fixture;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

// Checks the front end's small routines from the bottom up. Function lookup comes first, then the
// byte arithmetic on image alpha, then the task routines that use a few global task words, and
// last the fade running on the real task walk. The fade ties these together: a task owns a sprite,
// a signed step is added to the sprite's alpha each frame, and the clamp reported by that addition
// ends the phase. A fade must be begun, given one set-up frame to build its sprite, and only then
// has an alpha to read or change.
constexpr uint32_t game_state = 0x801BBBF0;

// Three kind-13 image objects along the task list, their records at +0x30.
struct ImageObjects {
    // The objects stand 0x40 apart and the records 0x50 apart, so code that stepped through memory
    // instead of following the links would miss them.
    uint32_t object[3] = {0x80310000, 0x80310040, 0x80310080};
    uint32_t record[3] = {0x80311000, 0x80311050, 0x803110A0};
};

class MenuModule : public testbench::Section57Test {
protected:
    ImageObjects images(uint8_t a0, uint8_t a1, uint8_t a2) {
        ImageObjects o;
        const uint8_t alpha[] = {a0, a1, a2};
        for (int i = 0; i < 3; ++i) {
            // The last link is 0, which ends the list.
            mem.write_u32(o.object[i] + 0x10, i < 2 ? o.object[i + 1] : 0);
            mem.write_u32(o.object[i] + 0x30, o.record[i]);
            mem.write_u8(o.record[i] + 0x0B, alpha[i]);
        }
        return o;
    }
};

TEST_F(MenuModule, ItsFunctionsResolveWhileItIsLoadedAndNotUnderTheSlotsOtherOccupants) {
    // The 111 functions of the front end up to the attract-demo routines (0x801BF1A0..0x801C5D64),
    // less the two-player screen's five support routines among them (0x801C5AB0..0x801C5BC4).
    const ::CodeSection& section = code_section(57);
    // Addresses are rebuilt from the section's load address plus each function's offset and kept
    // with the function, so the same pairs serve the loaded check and the check after another
    // section takes the slot.
    std::vector<std::pair<uint32_t, zephr_func_t*>> front_end;
    for (uint64_t i = 0; i < section.num_functions; ++i) {
        const uint32_t address = section.ram + section.functions[i].offset;
        const bool two_player = address >= 0x801C5AB0 && address <= 0x801C5BC4;
        if (address < 0x801C5D64 && !two_player) front_end.emplace_back(address, section.functions[i].func);
    }
    // The exact count also keeps the loops below from passing on an empty or shortened list.
    ASSERT_EQ(front_end.size(), 111u);
    for (const auto& [address, function] : front_end)
        EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(address)), function) << std::hex << address;
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(s57::back_to_main_menu_address)), s57::back_to_main_menu);
    // The eight idle handlers are eight functions.
    const zephr_func_t* idle[] = {s57::menu_idle_handler_801C3934, s57::menu_idle_handler_801C3CD0,
                                  s57::menu_idle_handler_801C40EC, s57::menu_idle_handler_801C43B0,
                                  s57::menu_idle_handler_801C47C4, s57::menu_idle_handler_801C4954,
                                  s57::menu_idle_handler_801C56AC, s57::menu_idle_handler_801C59F4};
    // Starting j after i compares each pair once, 28 in all.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j) EXPECT_NE(idle[i], idle[j]) << i << " " << j;
    // After another section is loaded, a lookup may find a function of that section or nothing,
    // but no longer this module's.
    for (uint16_t other : {uint16_t{14}, uint16_t{60}}) {
        load_section(other);
        for (const auto& [address, function] : front_end)
            EXPECT_NE(zephr::find_mapped_function(static_cast<int32_t>(address)), function)
                << "section " << other << std::hex << " 0x" << address;
    }
}

TEST_F(MenuModule, AddObjectAlphaClampsToAByteAndReportsOnlyAClamp) {
    struct Case {
        uint8_t alpha;
        int8_t step;
        uint8_t stored;
        uint32_t clamped;
    };
    // A clamp is reported only when the sum leaves 0..255. 250 + 10 = 260 is stored as 255 and
    // reported, while 3 - 3 reaches 0 exactly and is not.
    const Case cases[] = {{250, 10, 255, 1}, {3, -3, 0, 0}, {0, -1, 0, 1}, {255, 0, 255, 0},
                          {100, 100, 200, 0}, {200, 100, 255, 1}, {255, -100, 155, 0}};
    for (const Case& c : cases) {
        const ImageObjects o = images(c.alpha, 7, 7);
        const MemorySnapshot before(rdram());
        // The cast sign-extends the step, so -3 is passed as 0xFFFFFFFD.
        EXPECT_EQ(call_u32(s57::add_object_alpha_address, {o.object[0], static_cast<uint32_t>(c.step)}), c.clamped)
            << int{c.alpha} << " " << int{c.step};
        EXPECT_EQ(mem.u8(o.record[0] + 0x0B), c.stored) << int{c.alpha} << " " << int{c.step};
        // Only the alpha byte may change; a wider store would spill into its neighbours and show
        // up here.
        EXPECT_EQ(before.describe_unexpected({{o.record[0] + 0x0B, 1}}, sp()), "");
    }
}

TEST_F(MenuModule, ObjectAlphaRoutinesWalkCountObjectsAlongTheTaskList) {
    ImageObjects o = images(10, 20, 30);
    const MemorySnapshot untouched(rdram());
    // A count of 0 must leave even the first object alone.
    call(s57::set_objects_alpha_address, {o.object[0], uint32_t{0x1FF}, uint32_t{0}});
    EXPECT_EQ(untouched.describe_unexpected({}, sp()), "");
    // 0x1FF is stored as its low byte 0xFF, not treated as an overflow, and the third object lies
    // past the count.
    call(s57::set_objects_alpha_address, {o.object[0], uint32_t{0x1FF}, uint32_t{2}});
    EXPECT_EQ(mem.u8(o.record[0] + 0x0B), 0xFF);
    EXPECT_EQ(mem.u8(o.record[1] + 0x0B), 0xFF);
    EXPECT_EQ(mem.u8(o.record[2] + 0x0B), 30);
    // The last object's result: 0xFF + 5 clamps on the first two, 35 on the third does not.
    EXPECT_EQ(call_u32(s57::add_objects_alpha_address, {o.object[0], uint32_t{5}, uint32_t{3}}), 0u);
    EXPECT_EQ(mem.u8(o.record[2] + 0x0B), 35);
    // With a count of 2 the last object visited is the second, which is still at 0xFF and clamps,
    // so the result is now 1.
    EXPECT_EQ(call_u32(s57::add_objects_alpha_address, {o.object[0], uint32_t{5}, uint32_t{2}}), 1u);
}

TEST_F(MenuModule, EntryAndHostTaskRoutines) {
    auto handler = patched(s6::set_task_handler_address);
    call(s57::menu_module_entry_address);
    EXPECT_TRUE(handler->calls().empty());  // no host registered yet
    call(s57::set_menu_host_task_address, {uint32_t{0x80320000}});
    EXPECT_EQ(mem.u32(f::menu_host_task), 0x80320000u);
    call(s57::menu_module_entry_address);
    ASSERT_EQ(handler->calls().size(), 1u);
    // The entry passes on the task registered just before, together with the handler it is to run.
    EXPECT_EQ(handler->calls()[0].a0, 0x80320000u);
    EXPECT_EQ(handler->calls()[0].a1, 0x801BF1DCu);
}

TEST_F(MenuModule, BeginTitleFadeCreatesOneFadeTaskOnLayerThree) {
    boot();
    const uint32_t parent = layer_parent();
    EXPECT_EQ(call_u32(s57::begin_title_fade_address, {uint32_t{100}}), 1u);
    const uint32_t fade = mem.u32(f::title_fade_task);
    ASSERT_NE(fade, 0u);
    // Made from the five words of the descriptor on layer 3, under that layer's parent.
    EXPECT_EQ(mem.u32(fade + 0x0C), parent);
    EXPECT_EQ(mem.u32(fade + 0x10), 0x5702u);
    EXPECT_EQ(mem.u32(fade + 0x1C), 0x801C3334u);
    EXPECT_EQ(mem.u8(fade + 0x34), 3);
    EXPECT_EQ(mem.u8(fade + 0x90), 100);
    // A second call while the task exists changes neither its step nor its handler.
    const MemorySnapshot before(rdram());
    // The return value tells the caller that no fade was started, and the running one keeps its
    // step of 100.
    EXPECT_EQ(call_u32(s57::begin_title_fade_address, {uint32_t{3}}), 0u);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
    // release_title_fade: the new step and the finishing handler.
    EXPECT_EQ(call_u32(s57::release_title_fade_address, {uint32_t{0xFD}}), 1u);
    // The step is a signed byte, so 0xFD is -3 and the fade now runs towards 0.
    EXPECT_EQ(mem.u8(fade + 0x90), 0xFD);
    EXPECT_EQ(mem.u32(fade + 0x1C), 0x801C3410u);
}

TEST_F(MenuModule, AFailedFadeCreationLeavesNoTaskWord) {
    mem.write_u32(f::title_fade_task, 0);
    auto create = patched(s11::create_task_from_descriptor_address);
    // A 0 from the creation stands for no task, and the routine must pass the failure on without
    // touching a task.
    create->script_returns({0});
    EXPECT_EQ(call_u32(s57::begin_title_fade_address, {uint32_t{100}}), 0u);
    EXPECT_EQ(mem.u32(f::title_fade_task), 0u);
    // Release depends on the same task word, so it fails as well.
    EXPECT_EQ(call_u32(s57::release_title_fade_address, {uint32_t{10}}), 0u);
}

TEST_F(MenuModule, DestroyTitleTasksNeedsTheMainTask) {
    auto destroy = patched(s6::destroy_task_address);
    mem.write_u32(f::title_fade_task, 0x80330000);
    // A fade task alone is not enough: without the main task nothing is destroyed and the result
    // is 0.
    EXPECT_EQ(call_u32(s57::destroy_title_tasks_address), 0u);
    EXPECT_TRUE(destroy->calls().empty());
    mem.write_u32(f::title_main_task, 0x80330100);
    EXPECT_EQ(call_u32(s57::destroy_title_tasks_address), 1u);
    ASSERT_EQ(destroy->calls().size(), 2u);
    EXPECT_EQ(destroy->calls()[0].a0, 0x80330000u);
    EXPECT_EQ(destroy->calls()[1].a0, 0x80330100u);
    // Both words keep their old values; the routine destroys the tasks but does not clear the
    // words that point to them.
    EXPECT_EQ(mem.u32(f::title_fade_task), 0x80330000u);
    EXPECT_EQ(mem.u32(f::title_main_task), 0x80330100u);
    // Without a fade task only the main task goes.
    mem.write_u32(f::title_fade_task, 0);
    destroy->clear_calls();
    call(s57::destroy_title_tasks_address);
    ASSERT_EQ(destroy->calls().size(), 1u);
    EXPECT_EQ(destroy->calls()[0].a0, 0x80330100u);
}

TEST_F(MenuModule, OptionBytesAndControllerHalfwords) {
    // The filler differs from both 0 and 1, so every option byte must really be written, including
    // those reset to 0.
    for (uint32_t i = 0x17; i <= 0x1C; ++i) mem.write_u8(game_state + i, 0x77);
    const MemorySnapshot before(rdram());
    call(s57::reset_option_bytes_address);
    EXPECT_EQ(before.describe_unexpected({{game_state + 0x17, 6}}, sp()), "");
    const uint8_t expected[] = {0, 1, 1, 0, 1, 1};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.u8(game_state + 0x17 + i), expected[i]) << i;
    mem.write_u16(0x80089478, 0xB001);
    mem.write_u16(0x80089480, 0x0C02);
    EXPECT_EQ(call_u32(s57::pad0_pressed_address), 0xB001u);
    EXPECT_EQ(call_u32(s57::pad0_repeat_pressed_address), 0x0C02u);
}

TEST_F(MenuModule, LogoFlashStartsOnlyWithALogoTask) {
    EXPECT_EQ(call_u32(s57::start_logo_flash_address), 0u);
    auto fill = patched(s11::fill_halfwords_3098_address);
    mem.write_u32(f::title_logo_task, 0x80334000);
    // A nonzero count is planted so that the reset to 0 is visible.
    mem.write_u16(0x80334000 + 0x3C, 77);
    EXPECT_EQ(call_u32(s57::start_logo_flash_address), 1u);
    ASSERT_EQ(fill->calls().size(), 1u);
    EXPECT_EQ(fill->calls()[0].a0, 0x1800u);
    EXPECT_EQ(mem.u16(0x80334000 + 0x3C), 0u);
    EXPECT_EQ(mem.u32(0x80334000 + 0x1C), 0x801C258Cu);
}

// The fade task on the task walk: frames until the state first reads 2 (or 0
// after release), with the real sprite spawner and task system.
class TitleFade : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        boot();
        // Called for its effect, the result being dropped: the fade is created under this layer's
        // parent, so that has to exist first.
        layer_parent();
    }
    // Follows the task word to the task, its sprite at +0x24 and that sprite's record at +0x30. It
    // is only valid after the set-up frame, which creates the sprite.
    uint32_t sprite_alpha() const {
        const uint32_t fade = mem.u32(f::title_fade_task);
        const uint32_t sprite = mem.u32(fade + 0x24);
        return mem.u8(mem.u32(sprite + 0x30) + 0x0B);
    }
};

TEST_F(TitleFade, SetUpFrameBuildsTheBlackSpriteThenStepsFromTheNextFrame) {
    ASSERT_EQ(call_u32(s57::begin_title_fade_address, {uint32_t{100}}), 1u);
    const uint32_t fade = mem.u32(f::title_fade_task);
    frame();  // set-up
    const uint32_t sprite = mem.u32(fade + 0x24);
    ASSERT_NE(sprite, 0u);
    EXPECT_EQ(mem.u16(sprite + 0x28), 2048);
    // The sprite starts fully transparent, and the set-up frame does not apply the step yet.
    EXPECT_EQ(sprite_alpha(), 0u);
    EXPECT_EQ(mem.u32(fade + 0x1C), 0x801C33C8u);
    std::vector<uint32_t> alphas, states;
    for (int i = 0; i < 4; ++i) {
        frame();
        alphas.push_back(sprite_alpha());
        states.push_back(mem.u8(f::title_fade_state));
    }
    // The third step would give 300 and is clamped to 255. That clamp moves the state from 1 to 2,
    // and later frames hold both values.
    EXPECT_EQ(alphas, (std::vector<uint32_t>{100, 200, 255, 255}));
    EXPECT_EQ(states, (std::vector<uint32_t>{1, 1, 2, 2}));
}

TEST_F(TitleFade, ReleasedFadesEndOnTheirClampingFrame) {
    struct Case {
        uint8_t start_alpha;
        int8_t step;
        int clamping_frame;  // 0: never within 600 frames
    };
    // The ending frame is the first whose sum leaves the byte. From 255 by -20, twelve frames
    // reach 15 and the 13th would give -5. From 0 by 10, 25 frames reach 250 and the 26th would
    // give 260. A step of 0 never clamps.
    for (const Case c : {Case{255, -20, 13}, Case{0, 10, 26}, Case{0, 0, 0}, Case{255, -100, 3}}) {
        // The word must be 0, or begin_title_fade would refuse to create a new task.
        mem.write_u32(f::title_fade_task, 0);
        ASSERT_EQ(call_u32(s57::begin_title_fade_address, {uint32_t{0}}), 1u);
        const uint32_t fade = mem.u32(f::title_fade_task);
        frame();  // set-up
        // Written after the set-up frame because that frame creates the sprite with alpha 0. The
        // fade was begun with step 0, so nothing moves it before the release.
        mem.write_u8(mem.u32(mem.u32(fade + 0x24) + 0x30) + 0x0B, c.start_alpha);
        call(s57::release_title_fade_address, {static_cast<uint32_t>(c.step)});
        int ended = 0;
        for (int i = 1; i <= 600 && ended == 0; ++i) {
            frame();
            // A finished fade clears its own task word, which is how the end is detected; until
            // then the state must stay at 1.
            if (mem.u32(f::title_fade_task) == 0) ended = i;
            else EXPECT_EQ(mem.u8(f::title_fade_state), 1) << int{c.step} << " frame " << i;
        }
        EXPECT_EQ(ended, c.clamping_frame) << int{c.step};
        if (ended != 0) {
            EXPECT_EQ(mem.u8(f::title_fade_state), 0);
            EXPECT_EQ(mem.u32(mem.u32(game_state + 0x44) + 0x08), 0u) << "the task is gone";
        } else {
            // The fade with step 0 never ends by itself, so it is destroyed by hand to keep it
            // from running on into the next case.
            call(s6::destroy_task_address, {fade});
        }
    }
}

}  // namespace
