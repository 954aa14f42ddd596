// The event actors' test fixture: section 60 loaded (Section60Test), one
// actor task with a model of `part_count` parts (objects in the object array,
// each with its kind record), and every neighbour the actors call recorded:
// the written ones through patched entries, the other share's routines
// through stand-ins keyed (60, address).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_060/event_actor_rows.h"

namespace actor_test {

using testbench::GuestRange;
using testbench::MemorySnapshot;
using testbench::PatchedEntryFake;
using testbench::RecordingFake;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace actors = velquora::section60::actors;
namespace rows = velquora::section60::actors::rows;

inline constexpr uint32_t object_array = 0x8008DA88;
inline constexpr uint32_t bank_table = 0x80171CEC;
inline constexpr uint32_t model_point = 0x801BC028;
inline constexpr uint32_t flicker_word = 0x801BC788;
inline constexpr uint32_t release_word = 0x801DAAC8;
inline constexpr uint32_t task = 0x80500000;
inline constexpr uint32_t record = 0x80501000;     // the actor record (task word +0x5C)
inline constexpr uint32_t part_list = 0x80502000;  // its s32 part list
inline constexpr uint32_t objects_at = 0x80503000;  // object i at objects_at + 0x40 i
inline constexpr uint32_t kinds_at = 0x80510000;    // its kind record at kinds_at + 0x100 i
inline constexpr uint32_t part_count = 24;
inline constexpr uint32_t message = 0x80520000;     // a motion message

inline uint32_t object(uint32_t i) { return objects_at + 0x40 * i; }
inline uint32_t kind(uint32_t i) { return kinds_at + 0x100 * i; }

// The scenarios' own task for actor n, its actor record, objects and kind records.
inline uint32_t task_of(uint32_t n) { return 0x80600000 + 0x200 * n; }
inline uint32_t record_of(uint32_t n) { return 0x80620000 + 0x200 * n; }
inline uint32_t object_of(uint32_t n, uint32_t i) { return 0x80640000 + 0x800 * n + 0x40 * i; }
inline uint32_t kind_of(uint32_t n, uint32_t i) { return 0x80680000 + 0x1000 * n + 0x100 * i; }

class ActorTest : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        make_model(part_count);
        clock = patched(s60::event_clock_since_mark_us_address);
        clock->on_call([this](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int32_t>(now_us >> 32);
            c->r3 = static_cast<int32_t>(static_cast<uint32_t>(now_us));
        });
        create_task = patched(s11::create_actor_task_default_address);
        create_task->script_returns({}, static_cast<int32_t>(task));
        set_40 = patched(s11::set_task_model_address_40_address);
        set_44 = patched(s11::set_task_model_address_44_address);
        vec5c_all = patched(s11::set_objects_vec5c_all_address);
        vec5c_mask = patched(s11::set_objects_vec5c_by_mask_address);
        part_position = patched(s11::get_part_world_position_address);
        flicker = patched(s11::run_color_flicker_sequence_address);
        timed_fade = patched(s60::start_part_fade_address);
    }
    void TearDown() override {
        clock.reset();
        create_task.reset();
        set_40.reset();
        set_44.reset();
        vec5c_all.reset();
        vec5c_mask.reset();
        part_position.reset();
        flicker.reset();
        timed_fade.reset();
        Section60Test::TearDown();
    }

    // A task with `parts` parts; a part-list word of -1 marks a part without an object.
    void make_model(uint32_t parts) {
        mem.write_u32(task + 0x24, object(0));
        mem.write_u32(task + 0x5C, record);
        mem.write_u32(record + 0x04, part_list);
        mem.write_u16(record + 0x0C, static_cast<uint16_t>(parts));
        for (uint32_t i = 0; i < 32; ++i) {
            mem.write_u32(part_list + 4 * i, i);
            mem.write_u32(object_array + 4 * i, i < parts ? object(i) : 0);
            mem.write_u32(object(i) + 0x2C, kind(i));
        }
    }
    void release_actors() { mem.write_u32(release_word, 1); }
    void set_message(uint32_t at, uint32_t id, uint16_t p1, uint16_t p2, float value) {
        mem.write_u32(at, id);
        mem.write_u16(at + 4, p1);
        mem.write_u16(at + 6, p2);
        mem.write_f32(at + 8, value);
    }
    // A bank record with resource ids (a, b) and entry words base + k.
    void make_bank(uint32_t bank, uint32_t at, uint16_t a, uint16_t b, uint32_t base) {
        mem.write_u32(bank_table + 4 * bank, at);
        mem.write_u32(at, at + 0x10);
        mem.write_u32(at + 4, at + 0x20);
        mem.write_u16(at + 0x10, a);
        mem.write_u16(at + 0x12, b);
        for (uint32_t k = 0; k < 8; ++k) mem.write_u32(at + 0x20 + 4 * k, base + k);
    }
    // The other share's fade start as its contract: key, duration, from and to
    // on the task (words +0x90..), the key's event timer started.
    void fades_run_on_the_event_timer() {
        timed_fade->on_call([this](uint8_t* rdram, zephr_context* c) {
            const uint32_t t = static_cast<uint32_t>(c->r4), sp = static_cast<uint32_t>(c->r29);
            mem.write_words(t + 0x90, {static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r6),
                                       std::bit_cast<uint32_t>(static_cast<float>(c->r7 & 0xFF)),
                                       std::bit_cast<uint32_t>(static_cast<float>(mem.u32(sp + 0x10) & 0xFF)), 0});
            zephr_context inner = *c;
            inner.r4 = 4;
            zephr::get_function(static_cast<int32_t>(s60::start_event_timer_address))(rdram, &inner);
        });
    }
    // A float matrix (16 values, row by row) as the console's fixed-point matrix:
    // element k's s15.16 value, its high halfword at +2k, its low one at +0x20 + 2k.
    void write_fixed_matrix(uint32_t at, const float (&m)[16]) {
        for (uint32_t k = 0; k < 16; ++k) {
            const auto fixed = static_cast<uint32_t>(static_cast<int32_t>(std::lround(m[k] * 65536.0f)));
            mem.write_u16(at + 2 * k, static_cast<uint16_t>(fixed >> 16));
            mem.write_u16(at + 0x20 + 2 * k, static_cast<uint16_t>(fixed));
        }
    }
    std::string unexpected(const MemorySnapshot& before, const std::vector<GuestRange>& allowed) const {
        return before.describe_unexpected(allowed, static_cast<uint32_t>(ctx.r29));
    }

    PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    PatchedEntryFake collect{s6::collect_task_objects_address, s6::collect_task_objects};
    PatchedEntryFake animate{s6::animate_model_address, s6::animate_model};
    PatchedEntryFake blend{s6::blend_model_animation_address, s6::blend_model_animation};
    PatchedEntryFake child{s6::create_child_object_address, s6::create_child_object};
    std::unique_ptr<RecordingFake> timed_fade;  // start_part_fade
    std::unique_ptr<PatchedEntryFake> clock, create_task, set_40, set_44, vec5c_all, vec5c_mask, part_position, flicker;
    uint64_t now_us = 0;
};

}  // namespace actor_test
