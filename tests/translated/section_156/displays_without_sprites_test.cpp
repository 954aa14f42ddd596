// Fight displays whose sprites could not be made (no free object): each state
// runs on a task without objects while the object array still names another
// task's object, and writes nothing but its own task's fields.
#include <functional>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "velquora/section_156.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "velquora/section_020.h"

namespace {

using namespace section156_rig;

// SetUp writes five words at this guest address, and the test hands it to create_task for each
// case.
constexpr uint32_t descriptor = 0x80388090;

// One state to run. prepare gets the address of the new task because several cases seed fields of
// the task itself, such as +0xA4 or +0xB0, and so cannot run before the task exists.
struct DisplayCase {
    const char* name;
    uint32_t state;
    std::function<void(testbench::GuestMemory&, uint32_t task)> prepare;
};

// Swaps the spawners, the text printer, the destroy routines and a few helpers for recording
// fakes, so that a state can run without objects and its calls can be inspected afterwards. The
// base SetUp has to come first and the base TearDown last, with the fakes living in between.
class DisplaysWithoutSprites : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        full_pool = std::make_unique<testbench::PatchedEntryFake>(s11::spawn_object_counted_address, s11::spawn_object_counted);
        // The empty list scripts no single answers, so each call returns the second argument, 1.
        // The states read it as a spawn that found no free object.
        full_pool->script_returns({}, 1);
        two_colours = std::make_unique<testbench::PatchedEntryFake>(s11::spawn_object_two_colors_address, s11::spawn_object_two_colors);
        pieces = std::make_unique<testbench::PatchedEntryFake>(velquora::section_17::spawn_bank_object_overlay17_address,
                                                               velquora::section_17::spawn_bank_object_overlay17);
        print = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_address, s6::print_text);
        destroy = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_task_address, s6::destroy_task);
        destroy_object = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_object_address, s6::destroy_object);
        flag = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::overlay20_flag_23264_set_address,
                                                             velquora::section_20::overlay20_flag_23264_set);
        flag->script_returns({}, 1);
        item = std::make_unique<testbench::PatchedEntryFake>(s11::get_item_data_word_address, s11::get_item_data_word);
        colours = std::make_unique<testbench::PatchedEntryFake>(0x8037DCEC, velquora::section_156::set_sprite_grey);
        mem.write_words(descriptor, {0x00157901, 0x40, 0, 0, 0});
        // The image banks 262, 273 and 274: a resource id and an entry list each.
        for (uint32_t bank : {0x8017251Cu, 0x80172574u, 0x8017257Cu}) mem.write_words(bank, {0x80309A00, 0x80309A10});
        mem.write_u16(0x80309A00, 0x1111);
        // Gives each entry its own value: entry 3 at 0x80309A1C holds 0xE0000003. All three banks
        // share this list and the one resource id.
        for (uint32_t n = 0; n < 32; ++n) mem.write_u32(0x80309A10 + 4 * n, 0xE0000000 + n);
        mem.write_u8(gs + 0x1031, 5);
    }
    void TearDown() override {
        // Released in the reverse order of their creation, and before the base class takes down
        // what they were bound to.
        colours.reset();
        item.reset();
        flag.reset();
        destroy_object.reset();
        destroy.reset();
        print.reset();
        pieces.reset();
        two_colours.reset();
        full_pool.reset();
        Section156Test::TearDown();
    }
    // Held by pointer because the fakes are created in SetUp, not together with the fixture
    // object.
    std::unique_ptr<testbench::PatchedEntryFake> full_pool, two_colours, pieces, print, destroy, destroy_object, flag, item;
    std::unique_ptr<testbench::RecordingFake> colours;
};

TEST_F(DisplaysWithoutSprites, NoStateReachesAnObjectThatIsNotItsOwn) {
    using M = testbench::GuestMemory;
    // Each row seeds just the fields its state needs. States that look up a fighter's record get
    // record_a stored in the task, at +0xA4 for the timer icon and +0x94 for the two status
    // displays.
    const DisplayCase cases[] = {
        {"warning start", 0x8037B188, [](M& m, uint32_t) { m.write_u16(record_a + 0x06, 40); }},
        {"warning pulse", 0x8037B23C, [](M& m, uint32_t) { m.write_u16(record_a + 0x06, 10); }},
        {"flash banner", 0x8037B72C, [](M&, uint32_t) {}},
        {"timer icon", 0x8037BB28, [](M& m, uint32_t t) { m.write_u32(t + 0xA4, record_a); m.write_u16(record_a + 0x9E, 5); }},
        {"status icons", 0x8037C778, [](M& m, uint32_t t) { m.write_u32(t + 0x94, record_a); m.write_u32(record_a + 0x30, 1u << 19); }},
        {"status fade", 0x8037D088, [](M& m, uint32_t t) { m.write_u32(t + 0x94, record_a); m.write_u16(t + 0xB0, 4); }},
        {"result flash", 0x8037E7E4, [](M& m, uint32_t t) { m.write_u16(t + 0xB0, 3); }},
        {"prompt flash", 0x8037DD2C, [](M& m, uint32_t t) { m.write_u16(t + 0xB0, 1); }},
        {"prompt fade", 0x8037E1C4, [](M& m, uint32_t t) { m.write_u8(t + 0xA4, 8); m.write_u16(t + 0xB0, 8); }},
        {"item window", 0x80384BF8, [](M&, uint32_t) {}},
        {"item window close", 0x80384E4C, [](M& m, uint32_t t) { m.write_u16(t + 0xB0, 0xFFFF); }},
    };
    for (const DisplayCase& c : cases) {
        // Each case runs on a fresh task made under task_a, so fields left by an earlier state
        // cannot influence the next one.
        const uint32_t t = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, descriptor}).v0_u32();
        ASSERT_NE(t, 0u);
        c.prepare(mem, t);
        // The array still names task b's object from an earlier fill; the template word +0xC is the spawners' own.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_b});
        // Taken after prepare and the array fill, so that only the state's own writes count as
        // changes.
        testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, c.state, {t, object_array});
        // Each pair is an address and a length. The range from t + 0x2C spans 0x88 bytes, up to t
        // + 0xB3, and so includes the +0x94, +0xA4 and +0xB0 fields that prepare seeds. A write to
        // task b's object falls outside the list and is reported with the case's name.
        EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x2C, 0x88}, {task_a + 0x9B, 1}, {0x80181A90, 4}}), "") << c.name;
        // These two routines are faked, so a call aimed at task b's object would not show in the
        // memory comparison. The empty call lists cover that path.
        EXPECT_TRUE(colours->calls().empty()) << c.name;
        EXPECT_TRUE(destroy_object->calls().empty()) << c.name;
        // Puts the word back to zero before the next case passes task_a to create_task again.
        mem.write_u32(task_a + 0x08, 0);
    }
}

}  // namespace
