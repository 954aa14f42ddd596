// A guest-memory fixture for the progress records, the placements and the
// save image: the state fixture with the character-control overlay (section
// 17) registered at its load address, so its placement-task routines are
// reached through the lookup and the tests' stand-ins replace them there;
// the records' addresses and offsets as literals; builders for live slots,
// saved records and placement tasks; and contract stand-ins for the task
// creators that make a task the way the overlay does.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "state_fixture.h"
#include "velquora/section_017.h"
#include "zephr/sections.h"

namespace records_test {

using testbench::F32;
using testbench::GuestRange;

inline constexpr uint32_t game_state = state_test::game_state;
inline constexpr uint32_t live_slots = 0x801BEF38;     // 48 x 12
inline constexpr uint32_t saved_records = 0x801BED38;  // 32 x 16
inline constexpr uint32_t next_id = 0x801BED30;
inline constexpr uint32_t ids_wrapped = 0x801BED32;
inline constexpr uint32_t current_area = game_state + 0x2E;
inline constexpr uint32_t null_task_flags = 0x800000A8;

// Section 17's placement-task routines.
inline constexpr uint32_t create_plain = 0x801FF180, create_staged = 0x801FF260;
inline constexpr uint32_t start_stage = 0x801FF348, finish_stage = 0x801FF3D0, replace_task = 0x801FF438;

// The neighbours' routines the save path calls.
inline constexpr uint32_t sound_group_playing_id = 0x80020EA0;

inline constexpr uint32_t sine_table = 0x80044930;  // 2049 f32, the 13-bit sine's quarter wave
inline constexpr uint32_t placement_tasks = 0x80300000;  // 0xB4 apart

inline uint32_t slot(uint32_t i) { return live_slots + 12 * i; }
inline uint32_t record(uint32_t i) { return saved_records + 16 * i; }

class RecordsTest : public state_test::StateTest {
protected:
    void SetUp() override {
        state_test::StateTest::SetUp();
        namespace s17 = velquora::section_17;
        zephr::map_rom_range(s17::rom, static_cast<int32_t>(s17::link_address), s17::size);
        // Outside demo play the area id is the game_state field.
    }

    // The quarter-wave table of the 13-bit sine as the cartridge holds it: exact at quarter turns.
    void write_sine_table() {
        for (uint32_t i = 0; i <= 2048; ++i)
            mem.write_f32(sine_table + 4 * i, static_cast<float>(std::sin(i * 2.0 * std::numbers::pi / 8192.0)));
    }

    void put_slot(uint32_t i, uint8_t flags, uint16_t id, uint32_t task, uint8_t type = 0, uint8_t variant = 0,
                  uint8_t extra = 0) {
        mem.write_u8(slot(i) + 0, flags);
        mem.write_u8(slot(i) + 1, extra);
        mem.write_u16(slot(i) + 2, id);
        mem.write_u32(slot(i) + 4, task);
        mem.write_u8(slot(i) + 8, type);
        mem.write_u8(slot(i) + 9, variant);
    }

    // Placement task n with its position, angle and task flags.
    uint32_t put_task(uint32_t n, float x, float y, float z, int16_t angle = 0, uint16_t task_flags = 0) {
        const uint32_t t = placement_tasks + 0xB4 * n;
        mem.write_f32(t + 0x90, x);
        mem.write_f32(t + 0x94, y);
        mem.write_f32(t + 0x98, z);
        mem.write_u16(t + 0x9C, static_cast<uint16_t>(angle));
        mem.write_u16(t + 0xA8, task_flags);
        return t;
    }

    struct Saved {
        uint8_t flags, extra;
        int16_t x, y, z, angle;
        uint16_t id;
        uint8_t type, variant;
        uint16_t area;
    };
    void put_saved(uint32_t i, const Saved& s) {
        const uint32_t r = record(i);
        mem.write_u8(r + 0, s.flags);
        mem.write_u8(r + 1, s.extra);
        mem.write_u16(r + 2, static_cast<uint16_t>(s.x));
        mem.write_u16(r + 4, static_cast<uint16_t>(s.y));
        mem.write_u16(r + 6, static_cast<uint16_t>(s.z));
        mem.write_u16(r + 8, static_cast<uint16_t>(s.angle));
        mem.write_u16(r + 10, s.id);
        mem.write_u8(r + 12, s.type);
        mem.write_u8(r + 13, s.variant);
        mem.write_u16(r + 14, s.area);
    }

    // Stand-ins for both task creators that make task n (n counting up from `first_task`)
    // as the overlay does: position, angle, type, variant, slot, and the staged flag.
    void install_task_creators(uint32_t first_task = 0) {
        next_task = first_task;
        plain_creator = std::make_unique<testbench::RecordingFake>(create_plain);
        staged_creator = std::make_unique<testbench::RecordingFake>(create_staged);
        plain_creator->on_call([this](uint8_t*, zephr_context* c) { make_task(c, 0); });
        staged_creator->on_call([this](uint8_t*, zephr_context* c) { make_task(c, 2); });
    }

    std::unique_ptr<testbench::RecordingFake> plain_creator, staged_creator;
    uint32_t next_task = 0;

private:
    void make_task(zephr_context* c, uint16_t task_flags) {
        const uint32_t t = placement_tasks + 0xB4 * next_task++;
        const uint32_t sp = static_cast<uint32_t>(c->r29);
        mem.write_f32(t + 0x90, c->f12.fl);
        mem.write_f32(t + 0x94, c->f14.fl);
        mem.write_u32(t + 0x98, static_cast<uint32_t>(c->r6));
        mem.write_u16(t + 0x9C, static_cast<uint16_t>(c->r7));
        mem.write_u8(t + 0x9E, 0);
        mem.write_u8(t + 0x9F, static_cast<uint8_t>(mem.u32(sp + 0x14)));
        mem.write_u16(t + 0xA0, static_cast<uint16_t>(mem.u32(sp + 0x18)));
        mem.write_u32(t + 0xA4, mem.u32(sp + 0x10));
        mem.write_u16(t + 0xA8, task_flags);
        c->r2 = zephr::guest_address(t);
    }
};

}  // namespace records_test
