// Model animation on the model fixture: a bank of animations in a file of
// the test cartridge (frame data key by key, part by part, channel by
// channel, and root tracks), read through the game's own ROM transfer; the
// bank table, the bank record and the resident headers in guest memory; and
// builders of animated models (a root object with part objects below it, the
// guest array of their addresses and the model's motion record).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

#include "model_fixture.h"
#include "testbench/test_cartridge.h"

namespace drawing_test {

inline constexpr uint32_t bank_table = 0x80171CEC;
inline constexpr uint32_t bank_number = 2;
inline constexpr uint16_t bank_file = 50;
inline constexpr uint32_t bank_record = 0x80330000, bank_files = 0x80330100, bank_entries = 0x80330200;
inline constexpr uint32_t headers = 0x80331000;
inline constexpr uint32_t header_copy = 0x800631E0, frame_buffer = 0x80062D30, root_buffer = 0x800631B0;
inline constexpr uint32_t loading_byte = 0x8008DC18;
inline constexpr uint32_t model_world_delta = 0x801BC028;

using Record = std::array<int16_t, 3>;
using RootKey = std::array<float, 6>;  // ground x, y, z, body x, height, body z

struct Animation {
    uint16_t keys = 2;
    uint16_t length = 30;  // frames at scale 1
    bool loop = false;
    uint8_t parts = 3, channels = 2;
    // The record of key k, part p, channel c (default: rotations k·0x100 + p, scales 1.0).
    std::function<Record(uint32_t, uint32_t, uint32_t)> record = [](uint32_t k, uint32_t p, uint32_t c) {
        if (c == 1) return Record{256, 256, 256};
        return Record{static_cast<int16_t>(0x100 * k + p), static_cast<int16_t>(0x10 * k), static_cast<int16_t>(p)};
    };
    std::vector<RootKey> roots{};  // one per key, or none
    uint32_t offset_top_byte = 0;  // stored in the offsets' top byte, which is ignored
};

class AnimationTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        mem.write_u32(bank_table + 4 * bank_number, bank_record);
        mem.write_words(bank_record, {bank_files, bank_entries});
        mem.write_u16(bank_files, bank_file);
    }

    // Writes the bank's file with these animations; their ids are bank << 16 | index.
    void write_bank(const std::vector<Animation>& animations) {
        std::vector<uint8_t> file(0x40, 0xEE);  // some bytes before the first animation
        const auto put16 = [&](int16_t v) {
            file.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
            file.push_back(static_cast<uint8_t>(v));
        };
        const auto put32 = [&](float f) {
            const uint32_t w = std::bit_cast<uint32_t>(f);
            for (int s = 24; s >= 0; s -= 8) file.push_back(static_cast<uint8_t>(w >> s));
        };
        for (uint32_t i = 0; i < animations.size(); ++i) {
            const Animation& a = animations[i];
            const uint32_t frame_data = static_cast<uint32_t>(file.size());
            for (uint32_t k = 0; k < a.keys + 1u; ++k)  // one key more, as a read past the last would find
                for (uint32_t p = 0; p < a.parts; ++p)
                    for (uint32_t c = 0; c < a.channels; ++c)
                        for (int16_t v : a.record(k, p, c)) put16(v);
            const uint32_t roots = static_cast<uint32_t>(file.size());
            for (const RootKey& key : a.roots)
                for (float f : key) put32(f);
            for (int pad = 0; pad < 48; ++pad) file.push_back(0);
            const uint32_t h = headers + 16 * i;
            mem.write_u32(bank_entries + 4 * i, h);
            mem.write_u32(h + 0x0, frame_data | a.offset_top_byte << 24);
            mem.write_u32(h + 0x4, roots | a.offset_top_byte << 24);
            mem.write_u16(h + 0x8, a.keys);
            mem.write_u16(h + 0xA, static_cast<uint16_t>((a.loop ? 0x8000 : 0) | a.length));
            mem.write_u8(h + 0xC, a.parts);
            mem.write_u8(h + 0xD, a.channels);
        }
        cartridge.add_file(bank_file, file, static_cast<uint32_t>(file.size()));
    }
    static uint32_t id(uint32_t index) { return bank_number << 16 | index; }
    uint32_t file_rom() const { return cartridge.rom_of(bank_file); }

    // An AnimRef in guest memory.
    uint32_t anim_ref(uint32_t at, uint32_t anim_id, uint16_t frame, uint16_t flags = 0, float scale = 1.0f) {
        mem.write_u32(at, anim_id);
        mem.write_u16(at + 4, frame);
        mem.write_u16(at + 6, flags);
        mem.write_f32(at + 8, scale);
        return at;
    }

    // A model: the root object and `parts` - 1 part objects below it (part i
    // numbered i - 1 in the animation and as its own mirror part), part i
    // playing `ref_of(i)`; the part array and the motion record.
    struct Model {
        std::vector<uint32_t> objects;
        uint32_t array = 0, motion = 0;
    };
    Model animated_model(uint32_t parts, const std::function<std::array<uint32_t, 3>(uint32_t)>& ref_of,
                         uint32_t array = 0x80334000, uint32_t motion = 0x80334200) {
        Model m;
        m.array = array;
        m.motion = motion;
        m.objects.push_back(model(ModelData{.display_list = 0x03000100}));
        for (uint32_t i = 1; i < parts; ++i) {
            ModelData d;
            d.anim = ref_of(i);
            d.part = static_cast<uint8_t>(i - 1);
            d.mirror_part = d.part;
            m.objects.push_back(model(d, 6, i == 1 ? m.objects[0] : m.objects[1]));
        }
        for (uint32_t i = 0; i < parts; ++i) mem.write_u32(array + 4 * i, m.objects[i]);
        mem.write_bytes(motion, std::vector<uint8_t>(0x80, 0));
        mem.write_u16(motion + 0x0C, static_cast<uint16_t>(parts));
        mem.write_f32(motion + 0x34, 1.0f);
        return m;
    }
    static std::array<uint32_t, 3> ref_words(uint32_t anim_id, uint16_t frame, uint16_t flags = 0, float scale = 1.0f) {
        return {anim_id, uint32_t{frame} << 16 | flags, std::bit_cast<uint32_t>(scale)};
    }

    testbench::TestCartridge cartridge{mem};
};

}  // namespace drawing_test
