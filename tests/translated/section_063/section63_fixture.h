// The fixture of event overlay 63: sections 60, 285 and 63 loaded at their
// slots through the overlay paths, the event world over them, and a synthetic
// image of section 63's data typed by its layout (module_layout.h): every
// untyped word holds 0x63000000 | its offset, the f32 words distinct exact
// floats, the f64 words doubles that no float can hold, the pointer words
// handler addresses, and the words past the image 0xCD bytes. Everything is
// written where section 63 is loaded now (section_addresses[63]).
#pragma once

#include <cstdint>

#include "module_layout.h"
#include "testbench/event_overlay_test.h"
#include "velquora/game_globals.h"
#include "velquora/section_063.h"
#include "zephr/sections.h"

namespace section63 {

inline constexpr uint16_t section = 63;
inline constexpr uint32_t link_address = 0x801E1BE0;
inline constexpr uint32_t rom = 0x6D0BE0;

// The address that link address `address` of section 63 has where it is loaded now.
inline uint32_t here(uint32_t address) { return zephr::game_section_addresses()[section] + (address - link_address); }
// The module word at offset D+`offset`.
inline uint32_t data(uint32_t offset) { return here(link_address + offset); }

inline constexpr uint32_t sentinel(uint32_t offset) { return 0x63000000u | offset; }
inline constexpr float f32_sentinel(uint32_t index) { return 1000.0f + 0.25f * static_cast<float>(index); }
// 1 + (index + 1) * 2^-40: its low bits need more than a float's 24.
inline constexpr double f64_sentinel(uint32_t index) { return 1.0 + static_cast<double>(index + 1) * 0x1p-40; }
inline constexpr uint8_t variable_fill = 0xCD;

inline void write_synthetic_image(testbench::GuestMemory& mem) {
    for (uint32_t o = layout::code_end; o < layout::image_end; o += 4) mem.write_u32(data(o), sentinel(o));
    for (uint32_t o = layout::image_end; o < layout::variables_end; ++o) mem.write_u8(data(o), variable_fill);
    uint32_t pointer = 0;
    auto point = [&](uint32_t o) { mem.write_u32(data(o), here(link_address + 0x10 * pointer++)); };
    for (uint32_t o : layout::first_pointer_words) point(o);
    for (uint32_t i = 0; i < layout::pointer_row_count; ++i) point(layout::pointer_row_start + layout::pointer_row_stride * i);
    for (uint32_t o : layout::jump_tables) point(o);
    for (uint32_t i = 0; i < std::size(layout::f32_words); ++i) mem.write_f32(data(layout::f32_words[i]), f32_sentinel(i));
    for (uint32_t i = 0; i < std::size(layout::f64_words); ++i) mem.write_f64(data(layout::f64_words[i]), f64_sentinel(i));
}

// The scene camera and the objects of an object-pointer array, where the
// tests put them.
inline constexpr uint32_t camera_object = 0x80570000;
inline constexpr uint32_t camera_view = 0x80570100;  // its camera_view_record
inline constexpr uint32_t object_arrays = 0x80571000;

class Section63Test : public testbench::EventOverlayTest {
protected:
    Section63Test() : EventOverlayTest(section) {}
    void write_image() override { write_synthetic_image(mem); }

    // The camera word names the camera object, whose word +0x2C names its view record.
    void install_camera() {
        mem.write_u32(velquora::globals::camera_holder, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_view);
    }
    // An object-pointer array whose address `array_word` holds, with the
    // object of entry `entry` and its 80-byte kind record (object word +0x30);
    // the other entries name other objects. Gives the kind record.
    uint32_t install_entry_kind_record(uint32_t array_word, uint32_t entry) {
        const uint32_t array = object_arrays, object = object_arrays + 0x100, record = object_arrays + 0x200;
        mem.write_u32(array_word, array);
        for (uint32_t i = 0; i < 4; ++i) mem.write_u32(array + 4 * i, object_arrays + 0xF00 + 0x10 * i);
        mem.write_u32(array + 4 * entry, object);
        mem.write_u32(object + 0x30, record);
        return record;
    }
};

}  // namespace section63
