// The fixture of the field support overlay, section 14 (ROM 0x570C30), which
// the game loads into the shared slot at 0x801BF1A0 (sections 57 and 60 use
// it too) and keeps beside the character-control overlay (section 17) and the
// combat overlay (section 20) in the field. SetUp loads the three at their
// link addresses through the overlay paths, maps the second segment, writes
// the 13-bit angle tables and zeroes section 14's BSS (0x801E4010 up to
// section 17). `s14` builds the section's data and BSS by offset from its
// base.
//
// Fakes of a test are keyed by (section, address):
//     testbench::RecordingFake fake({section, address});
// and answer only while that section occupies its slot.
//
// `scene()` builds a small field: the character task (game_state+0xDC) with
// its first object, kind record and model record, the player object
// (+0xE0) and the camera object (+0xE8) with their kind records.
#pragma once

#include <cstdint>

#include "testbench/angle_tables.h"
#include "testbench/fakes.h"
#include "testbench/overlay_sections.h"
#include "zephr/memory.h"

namespace testbench {

namespace section14_fixture {

inline constexpr uint16_t section = 14;
inline constexpr uint32_t base = 0x801BF1A0;
inline constexpr uint32_t code_and_data_size = 0x24E70;
inline constexpr uint32_t bss_size = 0xA90;  // up to section 17 at 0x801E4AA0
inline constexpr uint32_t game_state = 0x801BBBF0;

// The field built by Section14Test::scene(): records at fixed addresses.
struct FieldScene {
    uint32_t task = 0x80300000;          // the character task (the current combatant)
    uint32_t object = 0x80301000;        // its first object
    uint32_t record = 0x80302000;        // its kind record (position +0x04.., yaw +0x12)
    uint32_t model = 0x80303000;         // its model record (task +0x5C)
    uint32_t player_object = 0x80301100; // game_state+0xE0
    uint32_t player_record = 0x80302200;
    uint32_t camera_object = 0x80301200; // game_state+0xE8
    uint32_t camera_record = 0x80302400; // eye +0x30.., target +0x3C..
    uint32_t object_array = 0x8008DA88;  // the task walk's object array
};

}  // namespace section14_fixture

class Section14Test : public OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        map_second_segment();
        load_section(14);
        load_section(17);
        load_section(20);
        write_angle_tables(rdram());
        s14.clear_bss();
    }

    static constexpr uint32_t game_state = section14_fixture::game_state;
    uint32_t sp() const { return static_cast<uint32_t>(ctx.r29); }

    // The field's records, linked; the kind records and the model record zeroed.
    const section14_fixture::FieldScene& scene() {
        const auto& s = scene_;
        for (uint32_t r : {s.record, s.player_record, s.camera_record, s.model})
            for (uint32_t i = 0; i < 0xB8; i += 4) mem.write_u32(r + i, 0);
        mem.write_u32(game_state + 0xDC, s.task);
        mem.write_u32(s.task + 0x24, s.object);
        mem.write_u32(s.task + 0x5C, s.model);
        mem.write_u32(s.object + 0x2C, s.record);
        mem.write_u32(s.object + 0x30, 0);
        mem.write_u32(game_state + 0xE0, s.player_object);
        mem.write_u32(s.player_object + 0x2C, s.player_record);
        mem.write_u32(game_state + 0xE8, s.camera_object);
        mem.write_u32(s.camera_object + 0x2C, s.camera_record);
        return scene_;
    }
    // Position and yaw of a kind record.
    void place(uint32_t record, float x, float y, float z, int16_t yaw = 0) {
        mem.write_f32(record + 0x04, x);
        mem.write_f32(record + 0x08, y);
        mem.write_f32(record + 0x0C, z);
        mem.write_u16(record + 0x12, static_cast<uint16_t>(yaw));
    }

    OverlayImage s14{mem, section14_fixture::base, section14_fixture::code_and_data_size,
                     section14_fixture::code_and_data_size + section14_fixture::bss_size};

private:
    section14_fixture::FieldScene scene_;
};

}  // namespace testbench
