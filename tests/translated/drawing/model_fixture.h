// Model objects (kinds 6 and 12) on the drawing fixture: three resources in
// the real resource table (the model data bound to segment 3, the second
// resource of segment 13 and the third of segment 4), the game's angle
// tables for the real sine, cosine and arctangent, the scene's LookAt and
// Hilite pointers, and builders of the set-up data the kind set-ups read.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "drawing_fixture.h"
#include "testbench/angle_tables.h"

namespace drawing_test {

inline constexpr uint32_t clear_resource_table_address = 0x80016DF0;
inline constexpr uint32_t add_resource_address = 0x80016EAC;
inline constexpr uint16_t model_tag = 0x0101, second_tag = 0x0102, third_tag = 0x0103;
inline constexpr uint32_t model_resource = 0x80390000, second_resource = 0x803A0000, third_resource = 0x803B0000;
inline constexpr uint32_t scene_lookat_pointer = 0x801BCD48, scene_hilite_pointer = 0x801BCD4C;
inline constexpr uint32_t lookat_record = 0x80310000, hilite_record = 0x80310100;

// The set-up data of a model object.
struct ModelData {
    std::array<float, 3> position{0, 0, 0};
    std::array<int16_t, 3> rotation{0, 0, 0};
    uint32_t flags = 0;
    uint16_t tag = model_tag;
    uint32_t display_list = 0x03000100;
    uint16_t tag2 = second_tag;
    std::array<uint32_t, 3> anim{0, 0, 0};
    std::array<float, 3> scale{1, 1, 1};
    uint8_t part = 0, mirror_part = 0;
};

class ModelTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        testbench::write_angle_tables(rdram());
        call(clear_resource_table_address);
        for (auto [tag, at] : {std::pair{model_tag, model_resource}, std::pair{second_tag, second_resource},
                               std::pair{third_tag, third_resource}})
            ASSERT_EQ(call(add_resource_address, {uint32_t{tag}, at}).v0_u32(), 0u);
        mem.write_u32(scene_lookat_pointer, lookat_record);
        mem.write_u32(scene_hilite_pointer, hilite_record);
        // Tile-0 origin (0x100, 0x200), tile-1 origin (0xF90, -8): the extent of
        // 0x7C wraps at 12 bits, and a negative origin keeps its low bits.
        mem.write_words(hilite_record, {0x100, 0x200, 0xF90, static_cast<uint32_t>(-8)});
    }

    uint32_t model_data(const ModelData& m) {
        const uint32_t d = take_data(0x40);
        for (uint32_t i = 0; i < 3; ++i) {
            mem.write_f32(d + 0x00 + 4 * i, m.position[i]);
            mem.write_u16(d + 0x0C + 2 * i, static_cast<uint16_t>(m.rotation[i]));
            mem.write_u32(d + 0x24 + 4 * i, m.anim[i]);
            mem.write_f32(d + 0x30 + 4 * i, m.scale[i]);
        }
        mem.write_u32(d + 0x14, m.flags);
        mem.write_u16(d + 0x18, m.tag);
        mem.write_u32(d + 0x1C, m.display_list);
        mem.write_u16(d + 0x20, m.tag2);
        mem.write_u8(d + 0x3C, m.part);
        mem.write_u8(d + 0x3D, m.mirror_part);
        return d;
    }
    uint32_t model(const ModelData& m, uint16_t kind = 6, uint32_t parent = 0, uint32_t key = 0x10,
                   uint16_t mask = 0x8000) {
        const testbench::FrameStepper::Object o{.id = 0x30, .key = key, .pass_mask = mask, .kind = kind,
                                                .kind_data = model_data(m)};
        return parent == 0 ? frames.create_object(task, o) : frames.create_child_object(task, parent, o);
    }
    // The 184-byte record, else the 80-byte one.
    uint32_t model_record(uint32_t object) const {
        return record_of(object) != 0 ? record_of(object) : small_record_of(object);
    }
    std::vector<DisplayCommand> draw(uint32_t object) { return draw_alone(s6::draw_model_object_address, object); }
};

}  // namespace drawing_test
