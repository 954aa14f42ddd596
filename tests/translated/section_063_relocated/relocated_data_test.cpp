// Section 63 loaded away from its link address with the overlay switch
// VQ_RELOCATE_OVERLAYS on (set before the program registers its sections, as
// a run would have it, so this is a program of its own): the handlers are
// found at the new base and every module word they read or write moves with
// it, while the words at the link address stay as they were.
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "../section_063/section63_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/overlays.h"

namespace section63 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

const bool relocating = [] { return setenv("VQ_RELOCATE_OVERLAYS", "1", 1) == 0; }();

constexpr uint32_t moved_base = 0x80480000;

class RelocatedSection63 : public Section63Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(relocating);
        Section63Test::SetUp();
        ASSERT_TRUE(zephr::section_relocation());
        const ::CodeSection& record = code_section(section);
        evict(record.ram, record.size);
        zephr::announce_load(record.rom, moved_base, record.size);
        ASSERT_EQ(zephr::game_section_addresses()[section], moved_base);
        write_synthetic_image(mem);
        for (uint32_t o = layout::code_end; o < layout::variables_end; o += 4) mem.write_u32(link_address + o, 0x11110000u | (o & 0xFFFF));
    }
    // Section 285 moved to module_base too, its object-array word there
    // naming `array` and the word at its link address naming nothing.
    static constexpr uint32_t module_base = 0x80500000;
    void move_section_285(uint32_t array) {
        const ::CodeSection& shared = code_section(285);
        evict(shared.ram, shared.size);
        zephr::announce_load(shared.rom, module_base, shared.size);
        ASSERT_EQ(zephr::game_section_addresses()[285], module_base);
        mem.write_u32(0x8038D8D0, 0x0BADBAD0u);
        mem.write_u32(module_base + (0x8038D8D0 - 0x8038B7E0), array);
    }
    void expect_link_words_untouched() {
        for (uint32_t o = layout::code_end; o < layout::variables_end; o += 4)
            ASSERT_EQ(mem.u32(link_address + o), 0x11110000u | (o & 0xFFFF)) << std::hex << o;
    }
};

TEST_F(RelocatedSection63, HandlersAreFoundAtTheNewBaseOnly) {
    EXPECT_EQ(here(0x801E64A8), moved_base + 0x48C8);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(moved_base + 0x48C8)), func_801E64A8_6D54A8);
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(0x801E64A8)), nullptr);
}

TEST_F(RelocatedSection63, EveryModuleWordMovesWithTheBase) {
    // Steps and flags.
    EXPECT_EQ(call(here(0x801E6C68)).v0_s32(), 20);
    EXPECT_EQ(mem.u32(data(0x19728)), 0u);
    EXPECT_EQ(call(here(0x801EA4BC)).v0_s32(), 4);
    EXPECT_EQ(mem.f32(data(0x1B8D0)), mem.f32(data(0x1AC14)));
    // Gates that clear words, in the image and past it.
    world->set_clock_us(30'000'000);
    EXPECT_EQ(call(here(0x801F8030)).v0_s32(), 12);
    EXPECT_EQ(mem.u32(data(0x19DE8)), 0u);
    EXPECT_EQ(call(here(0x801E2024)).v0_s32(), 1);
    EXPECT_EQ(mem.u32(data(0x1B89C)), 0u);
    EXPECT_EQ(mem.u32(data(0x1B8A0)), 0u);
    // The sound timeline's stage word and counter.
    mem.write_u32(data(0x19F28), 0);
    mem.write_u32(data(0x19F2C), 30);
    world->set_clock_us(52'099'999);
    EXPECT_EQ(call(here(0x801F9E5C)).v0_s32(), 10);
    EXPECT_EQ(world->sounds(), (std::vector<uint32_t>{496, 490}));
    EXPECT_EQ(mem.u32(data(0x19F28)), 1u);
    EXPECT_EQ(mem.u32(data(0x19F2C)), 31u);
    // The camera drift's steps.
    install_camera();
    constexpr uint32_t view = camera_view;
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(view + 0x30 + 4 * i, 0.0f);
    world->set_clock_us(0);
    EXPECT_EQ(call(here(0x801F321C)).v0_s32(), 19);
    EXPECT_EQ(mem.f32(view + 0x30), mem.f32(data(0x1B504)));
    EXPECT_EQ(mem.f32(view + 0x38), mem.f32(data(0x1B50C)));
    expect_link_words_untouched();
}

TEST_F(RelocatedSection63, SoundTextAndMoveCuesReadAndWriteTheirWordsAtTheNewBase) {
    // A timed sound's stage word, the frame counter, a ring sequence's step word and a two-stage cue.
    world->set_clock_us(100'000'000);
    EXPECT_EQ(call(here(0x801F053C)).v0_s32(), 27);
    EXPECT_EQ(mem.u32(data(0x19B68)), 0u);
    mem.write_u32(data(0x19DF0), 3);
    EXPECT_EQ(call(here(0x801F8A68)).v0_s32(), 28);
    EXPECT_EQ(mem.u32(data(0x19DF0)), 4u);
    mem.write_u32(data(0x19728), 13);
    EXPECT_EQ(call(here(0x801E6950)).v0_s32(), 15);
    world->set_clock_us(113'000'000);
    EXPECT_EQ(call(here(0x801F0590)).v0_s32(), 27);
    EXPECT_EQ(mem.u32(data(0x19B68)), 1u);
    // The one-line typewriter's counters, buffer and text pointer (the text is not drawn here).
    testbench::PatchedEntryFake printer(0x8001B204, velquora::section_6::print_text);
    const char text[] = "GO";
    for (uint32_t i = 0; i < 3; ++i) mem.write_u8(0x80572000 + i, static_cast<uint8_t>(text[i]));
    mem.write_u32(data(0x19B00), 0x80572000);
    mem.write_u32(data(0x1B87C), 5);
    mem.write_u32(data(0x1B878), 1);
    EXPECT_EQ(call(here(0x801EF8A4)).v0_s32(), 1);
    EXPECT_EQ(mem.u8(data(0x1B880)), 'G');
    EXPECT_EQ(mem.u8(data(0x1B881)), 'O');
    EXPECT_EQ(mem.u8(data(0x1B882)), 0u);
    EXPECT_EQ(mem.u32(data(0x1B878)), 2u);
    ASSERT_EQ(printer.calls().size(), 1u);
    EXPECT_EQ(printer.calls()[0].a3, data(0x1B880));
    // The column's start flags past the image, and a placement from a module float.
    world->set_clock_us(6'000'000);
    EXPECT_EQ(call(here(0x801EB8E8)).v0_s32(), 3);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(mem.u32(data(0x1B848 + 4 * i)), 0u);
    constexpr uint32_t root = 0x80573000, task = 0x80573100, object = 0x80573200, record = 0x80573300;
    mem.write_u32(0x801DAB14, root);
    mem.write_u32(root + 8, task);
    mem.write_u32(task + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    world->set_clock_us(37'900'000);
    EXPECT_EQ(call(here(0x801EC5B4)).v0_s32(), 4);
    EXPECT_EQ(mem.f32(record + 4), mem.f32(data(0x1AC88)));
    EXPECT_EQ(mem.f32(record + 0xC), mem.f32(data(0x1AC8C)));
    expect_link_words_untouched();
}

TEST_F(RelocatedSection63, CastCuesAndScenerySetUpUseTheWordsAtTheNewBase) {
    // The chain: actor 1 with its object, actor 2 turned a quarter.
    constexpr uint32_t root = 0x80574000, task1 = 0x80574100, task2 = 0x80574200, record1 = 0x80574400, record2 = 0x80574500;
    mem.write_u32(0x801DAB14, root);
    mem.write_u32(root + 8, task1);
    mem.write_u32(task1 + 8, task2);
    mem.write_u32(task2 + 8, 0);
    mem.write_u32(task1 + 0x24, task1 + 0x80);
    mem.write_u32(task1 + 0x80 + 0x2C, record1);
    mem.write_u32(task2 + 0x24, task2 + 0x80);
    mem.write_u32(task2 + 0x80 + 0x2C, record2);
    mem.write_u16(record2 + 0x12, 2048);
    world->record(60, 0x801CC470, 1);
    world->record(60, 0x801CC4D8, 1);
    // The heading past the image, and a placement's module floats.
    world->set_clock_us(88'416'666);
    EXPECT_EQ(call(here(0x801ED118)).v0_s32(), 12);
    EXPECT_EQ(mem.f32(data(0x1B898)), 90.0f);
    EXPECT_EQ(call(here(0x801ECACC)).v0_s32(), 16);
    EXPECT_EQ(mem.f32(record1 + 4), mem.f32(data(0x1ACA0)));
    EXPECT_EQ(mem.f32(record1 + 0xC), mem.f32(data(0x1ACA4)));
    // Object 0 of the seven shows the overlay's own list word at the new base, bit 30 set.
    load_section(11);
    for (uint32_t a : {velquora::section_6::create_object_address, velquora::section_6::collect_task_objects_address})
        world->record(6, a);
    for (uint32_t a : {0x8012C89Cu, 0x8012CF8Cu}) world->record(11, a);
    constexpr uint32_t array = 0x80575000, objects = 0x80575100, records = 0x80575800;
    mem.write_u32(0x8038D8CC, 0x80575F00);
    mem.write_u32(0x8038D8D0, array);
    for (uint32_t i = 0; i < 7; ++i) {
        mem.write_u32(array + 4 * i, objects + 0x40 * i);
        mem.write_u32(objects + 0x40 * i + 0x30, records + 0xC0 * i);
    }
    EXPECT_EQ(call(here(0x801E3B30)).v0_s32(), 2);
    EXPECT_EQ(mem.u32(records + 0x30), (moved_base + 0x19488) | 0x40000000u);
    EXPECT_EQ(mem.u32(records + 0xC0 * 6 + 0x30), (moved_base + 0x194E0) | 0x40000000u);
    expect_link_words_untouched();
}

// With section 285 moved too, a placement of the event's module object reads
// the object array through section 285's word where that section now stands:
// object 6 waits at (0.0, 0.0, 85.0) with yaw 280 before 46.3 s.
TEST_F(RelocatedSection63, ModuleObjectPlacementsFollowSection285) {
    constexpr uint32_t array = 0x80693000, object = 0x80693100, record = 0x80693200;
    move_section_285(array);
    mem.write_u32(array + 4 * 6, object);
    mem.write_u32(object + 0x30, record);
    for (uint32_t o = 4; o < 0x10; o += 4) mem.write_f32(record + o, -1.0f);
    mem.write_u16(record + 0x12, 0x1234);
    world->set_clock_us(46'299'999);
    EXPECT_EQ(call(here(0x801E44B4)).v0_s32(), 1);
    EXPECT_EQ(mem.f32(record + 4), 0.0f);
    EXPECT_EQ(mem.f32(record + 8), 0.0f);
    EXPECT_EQ(mem.f32(record + 0xC), 85.0f);
    EXPECT_EQ(mem.u16(record + 0x12), 280u);
    EXPECT_EQ(mem.u32(0x8038D8D0), 0x0BADBAD0u);
}

// With section 285 moved too, putting entry 1 of the track-3 task's object
// array back to the origin reads the array through section 285's word where
// that section now stands: its kind record (+0x30) gets position 0 and yaw 0.
TEST_F(RelocatedSection63, TheOriginResetOfEntryOneFollowsSection285) {
    constexpr uint32_t array = 0x80693000, object = 0x80693100, record = 0x80693200;
    move_section_285(array);
    mem.write_u32(array + 4, object);
    mem.write_u32(object + 0x30, record);
    for (uint32_t o = 4; o < 0x10; o += 4) mem.write_f32(record + o, -1.0f);
    mem.write_u16(record + 0x12, 0x1234);
    EXPECT_EQ(call(here(0x801F6144)).v0_s32(), 2);
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(record + 4), mem.u32(record + 8), mem.u32(record + 0xC)}),
              (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(mem.u16(record + 0x12), 0u);
    EXPECT_EQ(mem.u32(0x8038D8D0), 0x0BADBAD0u);
}

// Section 285's words as the moved section 285 holds them: `w` at its link address.
constexpr uint32_t moved_285(uint32_t w) { return 0x80500000u + (w - 0x8038B7E0u); }

// With section 285 moved too, the scenery of track 3 is made under the task
// in section 285's word 0x8038D8CC where that section now stands, from its
// descriptor 0x8038D88C there, and placed through its object-array word
// there; the effect cue collects that task's objects; and the bank loads
// fill section 285's records where it stands (the plain loads, the nine of
// 0x801F57D8 and the bank sets with their buffers). The words at the link
// address name a decoy task and a decoy array.
TEST_F(RelocatedSection63, SceneryCuesAndBankLoadsFollowSection285) {
    constexpr uint32_t array = 0x80693000, object = 0x80693100, record = 0x80693200;
    constexpr uint32_t task = 0x80694000, decoy_task = 0x80695000;
    // Section 285's counters stand in over their entries before the section moves.
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world->record(285, a, 1);
    constexpr uint32_t decoy_array = 0x80696000, decoy_object = 0x80696100, decoy_record = 0x80696200;
    move_section_285(array);
    mem.write_u32(0x8038D8CC, decoy_task);
    mem.write_u32(0x8038D8D0, decoy_array);
    mem.write_u32(moved_285(0x8038D8CC), task);
    for (const auto& [a, o, r] : {std::tuple{array, object, record}, std::tuple{decoy_array, decoy_object, decoy_record}}) {
        mem.write_u32(a, o);
        mem.write_u32(o + 0x30, r);
        for (uint32_t f = 4; f < 0x10; f += 4) mem.write_f32(r + f, -1.0f);
        mem.write_u16(r + 0x12, 0x1234);
    }
    load_section(11);
    for (uint32_t a : {velquora::section_6::create_object_address, velquora::section_6::collect_task_objects_address})
        world->record(6, a);
    for (uint32_t a : {0x8012C89Cu, 0x8012CF8Cu}) world->record(11, a);
    for (uint32_t a : {s60::load_bank_resources_address, s60::load_bank_resource_into_buffer_address}) world->record(60, a, 1);

    // 0x801E1E0C: bank 161's object under track 3 at the origin, yaw 0; 2.
    world->clear_log();
    EXPECT_EQ(call(here(0x801E1E0C)).v0_s32(), 2);
    ASSERT_EQ(world->call_addresses(), (std::vector<uint32_t>{velquora::section_6::create_object_address,
                                                              velquora::section_6::collect_task_objects_address, 0x8012C89C}));
    const auto& calls = world->calls();
    EXPECT_EQ((std::vector<uint32_t>{calls[0].a0, calls[0].a1}), (std::vector<uint32_t>{task, moved_285(0x8038D88C)}));
    EXPECT_EQ(calls[1].a0, task);
    EXPECT_EQ((std::vector<uint32_t>{calls[2].a0, calls[2].a1, calls[2].a2, calls[2].a3}),
              (std::vector<uint32_t>{task, 0, 161, 0}));
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(record + 4), mem.u32(record + 8), mem.u32(record + 0xC)}),
              (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(mem.u16(record + 0x12), 0u);

    // 0x801E26A0 at 43.3 s collects the objects of that task. It looks up
    // section 285's camera, sound and timer routines at their link
    // addresses, where the moved section has none: stand-ins answer there.
    std::vector<std::unique_ptr<testbench::RecordingFake>> at_link;
    for (uint32_t a : {s285::set_camera_eye_address, s285::set_camera_target_address, s285::play_event_sound_address,
                       s285::start_shot_timer_b_address})
        at_link.push_back(std::make_unique<testbench::RecordingFake>(a));
    world->set_clock_us(43'300'000);
    world->clear_log();
    EXPECT_EQ(call(here(0x801E26A0)).v0_s32(), 4);
    EXPECT_EQ(at_link[2]->calls().size(), 1u);
    std::vector<uint32_t> collected;
    for (const auto& c : world->calls())
        if (c.address == velquora::section_6::collect_task_objects_address) collected.push_back(c.a0);
    EXPECT_EQ(collected, std::vector<uint32_t>{task});

    // The bank loads: (handler, its records at the link address).
    const struct {
        uint32_t handler;
        std::vector<uint32_t> banks, buffers;
    } loads[] = {
        {0x801E1DD0, {0x8038DD90}, {}},
        {0x801E389C, {0x8038DD68}, {}},
        {0x801F57D8,
         {0x8038DD90, 0x8038DDA8, 0x8038DDC0, 0x8038DDD8, 0x8038DDF0, 0x8038DE08, 0x8038DE20, 0x8038DE38, 0x8038DE50},
         {}},
        {0x801E39F8,
         {0x8038DD90, 0x8038DDA8, 0x8038DDC0, 0x8038DDD8, 0x8038DDF0, 0x8038DE08, 0x8038DE20, 0x8038DE38},
         {0x8038DF70, 0x8038DF7C}},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.handler);
        world->clear_log();
        EXPECT_EQ(call(here(l.handler)).v0_s32(), 1);
        std::vector<uint32_t> banks, buffers;
        for (const auto& c : world->calls()) {
            if (c.address == s60::load_bank_resources_address) banks.push_back(c.a1);
            if (c.address == s60::load_bank_resource_into_buffer_address) buffers.push_back(c.a1);
        }
        std::vector<uint32_t> want_banks, want_buffers;
        for (uint32_t r : l.banks) want_banks.push_back(moved_285(r));
        for (uint32_t r : l.buffers) want_buffers.push_back(moved_285(r));
        EXPECT_EQ(banks, want_banks);
        EXPECT_EQ(buffers, want_buffers);
    }
    // The buffer sizes went into the moved records' words +4.
    EXPECT_EQ(mem.u32(moved_285(0x8038DF70) + 4), 0x1000u);
    EXPECT_EQ(mem.u32(moved_285(0x8038DF7C) + 4), 0x4000u);
    EXPECT_EQ(mem.u32(0x8038D8D0), decoy_array);
    EXPECT_EQ(mem.f32(decoy_record + 4), -1.0f);
    EXPECT_EQ(mem.u16(decoy_record + 0x12), 0x1234u);
}

}  // namespace
}  // namespace section63
