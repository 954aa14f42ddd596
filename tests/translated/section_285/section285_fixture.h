// The shared event module (section 285) on the event runtime's fixture: the
// runtime and the module loaded at their link addresses, the nine track
// records in place, and an event camera (object and kind record) that the
// game state names. The runtime's routines that are not written yet run
// contract stand-ins keyed by (60, address).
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
        frames_since_.reset();
        stop_counter_.reset();
        Section60Test::TearDown();
    }
    void SetUp() override {
        Section60Test::SetUp();
        image.tracks();
        mem.write_u32(camera_holder, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_record);
        bind_runtime_stand_ins();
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

    // The frame counters of the runtime that are not on main yet, as their
    // contract says: frames since the key's start frame, and the key freed.
    void bind_runtime_stand_ins() {
        release_bank = std::make_unique<RecordingFake>(testbench::SectionAddress{60, s60::release_bank_resources_address});
        frames_since_ = std::make_unique<RecordingFake>(testbench::SectionAddress{60, s60::event_frames_since_address});
        stop_counter_ = std::make_unique<RecordingFake>(testbench::SectionAddress{60, s60::stop_event_frame_counter_address});
        frames_since_->on_call([](uint8_t* rdram, zephr_context* c) {
            const int32_t slot = find_counter(rdram, static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5));
            const uint32_t start = slot < 0 ? 0 : zephr::load_u32(rdram, frame_counters + 12 * slot + 8);
            c->r2 = static_cast<int32_t>(zephr::load_u32(rdram, frame_number) - start);
        });
        stop_counter_->on_call([](uint8_t* rdram, zephr_context* c) {
            const int32_t slot = find_counter(rdram, static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5));
            if (slot < 0) return;
            zephr::store_u32(rdram, frame_counters + 12 * slot, 0xFFFFFFFF);
            zephr::store_u32(rdram, frame_counters + 12 * slot + 4, 0xFFFFFFFF);
        });
        for (uint32_t i = 0; i < 32; ++i) {
            mem.write_u32(frame_counters + 12 * i, 0xFFFFFFFF);
            mem.write_u32(frame_counters + 12 * i + 4, 0xFFFFFFFF);
        }
    }
    static int32_t find_counter(const uint8_t* rdram, uint32_t a, uint32_t b) {
        for (int32_t i = 0; i < 32; ++i)
            if (zephr::load_u32(rdram, frame_counters + 12 * i) == a && zephr::load_u32(rdram, frame_counters + 12 * i + 4) == b)
                return i;
        return -1;
    }

    std::unique_ptr<RecordingFake> release_bank, frames_since_, stop_counter_;
};

}  // namespace s285_test
