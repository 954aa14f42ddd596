// The shared event module (section 285) on the event runtime's fixture: the
// runtime and the module loaded at their link addresses, the nine track
// records in place, and an event camera (object and kind record) that the
// game state names. The runtime's routines run as written; a test records
// one through patched(address).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/memory.h"

namespace s285_test {

using testbench::F32;
using testbench::GuestRange;
using testbench::MemorySnapshot;
using testbench::RecordingFake;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

inline constexpr uint32_t game_state = 0x801BBBF0;
inline constexpr uint32_t camera_holder = 0x801BBCD8;  // game_state + 0xE8
inline constexpr uint32_t camera_object = 0x80680000;
inline constexpr uint32_t camera_record = 0x80680100;
inline constexpr uint32_t running_word = 0x801D8CEC;
inline constexpr uint32_t frame_number = 0x801D8DA8;

// Keyed frame counters: 12-byte slots {a, b, start frame} at 0x801DEA40.
inline constexpr uint32_t frame_counters = 0x801DEA40;

class Section285Test : public testbench::Section60Test {
protected:
    void TearDown() override {
        release_bank.reset();
        Section60Test::TearDown();
    }
    void SetUp() override {
        Section60Test::SetUp();
        image.tracks();
        mem.write_u32(camera_holder, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_record);
        prepare_runtime();
    }

    // Camera kind record fields: scalar +0x1C, eye +0x30, target +0x3C, third vector +0x48.
    float eye(uint32_t i) const { return mem.f32(camera_record + 0x30 + 4 * i); }
    float target(uint32_t i) const { return mem.f32(camera_record + 0x3C + 4 * i); }
    float scalar() const { return mem.f32(camera_record + 0x1C); }
    void set_eye(float x, float y, float z) { write3(0x30, x, y, z); }
    void set_target(float x, float y, float z) { write3(0x3C, x, y, z); }
    void write3(uint32_t offset, float x, float y, float z) {
        mem.write_f32(camera_record + offset, x);
        mem.write_f32(camera_record + offset + 4, y);
        mem.write_f32(camera_record + offset + 8, z);
    }

    uint32_t sp() const { return static_cast<uint32_t>(ctx.r29); }

    // release_bank_resources recorded (its entry patched: the banks it would
    // free are not loaded here), and every keyed frame counter free.
    void prepare_runtime() {
        release_bank = patched(s60::release_bank_resources_address);
        for (uint32_t i = 0; i < 32; ++i) {
            mem.write_u32(frame_counters + 12 * i, 0xFFFFFFFF);
            mem.write_u32(frame_counters + 12 * i + 4, 0xFFFFFFFF);
        }
    }

    std::unique_ptr<testbench::PatchedEntryFake> release_bank;
};

}  // namespace s285_test
