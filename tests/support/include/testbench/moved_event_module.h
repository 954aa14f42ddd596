// An event overlay's family fixture with section 285 loaded away from its
// link address: the object array of `objects` objects, the object, bank and
// kind-record services recorded before the move, then section 285 announced
// at moved_base (so VQ_RELOCATE_OVERLAYS must be set before the program
// registers its sections: such a test is a program of its own). Its task word
// 0x8038D8CC and object-array word 0x8038D8D0 hold the task and the kernel's
// array where the section now stands; the words at the link address name a
// decoy task and a decoy array of one decoy object, which a test expects
// untouched. Section 285's counters, which the overlays look up at their link
// addresses (where the moved section has none), are stand-ins there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_family_harness.h"
#include "testbench/event_section_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/overlays.h"

namespace testbench {

namespace moved_event_module {
inline constexpr uint32_t link_base = 0x8038B7E0, moved_base = 0x80500000;
// Section 285's word at link address `link`, where the moved section holds it.
inline constexpr uint32_t moved(uint32_t link) { return moved_base + (link - link_base); }
inline constexpr uint32_t task_word = 0x8038D8CC, array_word = 0x8038D8D0;
inline constexpr uint32_t task = 0x80654320, decoy_task = 0x80655320;
inline constexpr uint32_t decoy_array = 0x80697000, decoy_object = 0x80697100, decoy_record = 0x80697200;
}  // namespace moved_event_module

class MovedEventModuleTest : public EventFamilyHarness {
protected:
    MovedEventModuleTest(uint16_t section, SectionImage image, uint32_t objects)
        : EventFamilyHarness(section), image_(image), objects_(objects) {}
    void write_image() override { image_(mem); }
    void SetUp() override {
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        using namespace moved_event_module;
        EventFamilyHarness::SetUp();
        load_section(11);
        for (uint32_t a : {s6::create_object_address, s6::collect_task_objects_address}) world->record(6, a);
        for (uint32_t a : {s11::set_indexed_object_bank_entry_address, s11::resolve_bank_entry_address_address})
            world->record(11, a);
        for (uint32_t a : {s60::load_bank_resources_address, s60::load_bank_resource_into_buffer_address})
            world->record(60, a, 1);
        cast.build_objects(objects_);
        ASSERT_TRUE(zephr::section_relocation());
        const ::CodeSection& record = code_section(285);
        evict(record.ram, record.size);
        zephr::announce_load(record.rom, moved_base, record.size);
        ASSERT_EQ(zephr::game_section_addresses()[285], moved_base);
        for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address})
            counters.push_back(std::make_unique<RecordingFake>(a));
        mem.write_u32(moved(task_word), task);
        mem.write_u32(moved(array_word), event_cast::kernel_object_array);
        mem.write_u32(task_word, decoy_task);
        mem.write_u32(array_word, decoy_array);
        for (uint32_t i = 0; i < objects_; ++i) mem.write_u32(decoy_array + 4 * i, decoy_object);
        mem.write_u32(decoy_object + 0x30, decoy_record);
        for (uint32_t b = 0; b < 0x50; b += 4) mem.write_u32(decoy_record + b, 0xDEC0DE00u | b);
        mem.write_u8(decoy_object + 0x22, 1);
    }
    void expect_decoys_untouched() {
        using namespace moved_event_module;
        for (uint32_t b = 0; b < 0x50; b += 4) EXPECT_EQ(mem.u32(decoy_record + b), 0xDEC0DE00u | b) << b;
        EXPECT_EQ(mem.u8(decoy_object + 0x22), 1);
        EXPECT_EQ(mem.u32(task_word), decoy_task);
        EXPECT_EQ(mem.u32(array_word), decoy_array);
    }
    // next_bank_slot_ok's and next_effect_slot_ok's stand-ins.
    std::vector<std::unique_ptr<RecordingFake>> counters;

private:
    SectionImage image_;
    uint32_t objects_;
};

}  // namespace testbench
