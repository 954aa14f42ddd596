// The fixture of event overlay 117: sections 60, 285 and 117 loaded at their
// slots, the event world, the family harnesses, and a synthetic image of the
// module's data (+0xA438 to +0xC310, typed by module_layout.h): every word a
// distinct sentinel, the camera, placement, spin and burst floats
// (+0xBF4C to +0xC174) distinct floats, and the word just past the image
// (+0xC310) a sentinel that the tests preset.
#pragma once

#include <cstdint>

#include "module_layout.h"
#include "testbench/event_action_family_harness.h"
#include "testbench/event_family_harness.h"
#include "testbench/event_module_image.h"
#include "velquora/event_overlay/section_117_rows.h"

namespace section117 {

inline constexpr uint16_t section = 117;
inline constexpr uint8_t tag = 0x75;

inline constexpr uint32_t at(uint32_t offset) { return testbench::event_module_image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }

inline void write_image(testbench::GuestMemory& mem) {
    testbench::event_module_image::write(mem, tag, layout::data_start, layout::past_image_end,
                                         {{layout::floats_first, layout::floats_last}}, {});
}

// The gated-action families (the action harness), with the ten event objects.
class Section117Test : public testbench::ActionFamilyHarness {
protected:
    Section117Test() : ActionFamilyHarness(section) { prepared_actors = 3, prepared_objects = 10; }
    void write_image() override { section117::write_image(mem); }
    // The services of the second half's rows recorded (the first half's rows
    // would also record the frame counter start, which runs), the actors'
    // routines answering free and ready at once, the effects, posts and the
    // moving sound recorded.
    void record_actor_services() {
        namespace s60 = velquora::section_60;
        std::vector<velquora::event_overlay::GatedActionsRow> actor_rows;
        for (const auto& row : velquora::event_overlay::section_117::gated_actions)
            if (row.address >= 0x801E6948) actor_rows.push_back(row);
        record_services(actor_rows);
        for (uint32_t a : {s60::event_actor01_busy_address, s60::event_actor02_busy_address, s60::event_actor15_busy_address})
            world->set_answer(a, 0);
        for (uint32_t a : {s60::event_actor01_is_ready_address, s60::event_actor02_is_ready_address,
                           s60::event_actor15_is_ready_address, s60::event_actor15_is_idle_address})
            world->set_answer(a, 1);
        for (uint32_t a : {s60::spawn_event_effect_e_address, s60::spawn_event_effect_f_address,
                           s60::event_actor15_start_address, s60::post_actor_motion_address,
                           s60::post_actor_timed_motion_address})
            record_once(a);
        record_once(velquora::section_285::set_moving_sound_address);
    }
};

// The built-in and module families (the family harness over the event cast).
class Section117Families : public testbench::EventFamilyHarness {
protected:
    Section117Families() : EventFamilyHarness(section) {}
    void write_image() override { section117::write_image(mem); }
};

}  // namespace section117

namespace section117 {

// The runtime's frame counters as the event's start leaves them (every slot
// free, none counted) and the event frame number; the handlers run the
// runtime's own counter routines on them.
inline constexpr uint32_t frame_counter_slots = 0x801DEA40;  // 32 slots of 12 bytes and the spare slot
inline constexpr uint32_t frame_counter_count = 0x801DEA38;
inline constexpr uint32_t event_frame_number = 0x801D8DA8;
inline void free_frame_counters(testbench::GuestMemory& mem) {
    for (uint32_t i = 0; i < 33; ++i) mem.write_words(frame_counter_slots + 12 * i, {0xFFFFFFFF, 0xFFFFFFFF, 0});
    mem.write_u32(frame_counter_count, 0);
}
// The start frame of counter (a, b), or ~0 when no slot holds it.
inline uint32_t frame_counter_start(const testbench::GuestMemory& mem, uint32_t a, uint32_t b) {
    for (uint32_t i = 0; i < 32; ++i) {
        const uint32_t slot = frame_counter_slots + 12 * i;
        if (mem.u32(slot) == a && mem.u32(slot + 4) == b) return mem.u32(slot + 8);
    }
    return 0xFFFFFFFF;
}
inline const testbench::GuestRange frame_counter_records[] = {{frame_counter_count, 4},
                                                              {frame_counter_slots, 33 * 12}};

}  // namespace section117
