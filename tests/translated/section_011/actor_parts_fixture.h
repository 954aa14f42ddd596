// A fixture for the actor code that works on a built actor: the second segment
// and the field support overlay (section 14) mapped, an actor task as a bare
// record with its actor record in slot 0, its part array at 0x8008DA88 with
// one object and one kind record per part, and a small actor type table. Every
// call goes through get_function and is checked against a memory diff.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/overlay_sections.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace actor_parts_test {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;

inline constexpr uint32_t game_state = 0x801BBBF0;
inline constexpr uint32_t parts = 0x8008DA88;
inline constexpr uint32_t task = 0x80300000, record = 0x801BD980;  // slot 0's actor record
inline constexpr uint32_t objects = 0x80320000, kinds = 0x80330000;  // 0x34 and 0xB8 apart
inline constexpr uint32_t type_table = 0x8017D460;
inline constexpr uint32_t type_values = 0x80360000;  // the first type's own part values

inline uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
inline uint32_t object_of(uint32_t i) { return objects + 0x34 * i; }
inline uint32_t kind_of(uint32_t i) { return kinds + 0xB8 * i; }

struct ActorType {
    uint16_t id;
    uint32_t face_record = 0;
    uint8_t flag_kind = 0;
};

class ActorPartsTest : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        map_second_segment();
        load_section(14);
        for (uint32_t a = task; a < task + 0xB4; a += 4) mem.write_u32(a, 0);
        for (uint32_t a = record; a < record + 224; a += 4) mem.write_u32(a, 0);
        for (uint32_t a = objects; a < objects + 0x34 * 32; a += 4) mem.write_u32(a, 0);
        for (uint32_t a = kinds; a < kinds + 0xB8 * 32; a += 4) mem.write_u32(a, 0);
        mem.write_u32(task + 0x5C, record);
        mem.write_u32(task + 0x24, object_of(0));
        mem.write_words(type_values, {0x7A7A0001, 0x00020003, bits(0.75f)});
        part_table_ = 0x80361000;
        for (uint32_t i = 0; i < 32; ++i) mem.write_u32(part_table_ + 4 * i, i);
        mem.write_u32(record + 0x04, part_table_);
        model(25);
    }

    // n parts, each object with its kind record, all of the task.
    void model(uint32_t n) {
        mem.write_u16(record + 0x0C, static_cast<uint16_t>(n));
        for (uint32_t i = 0; i < 32; ++i) mem.write_u32(parts + 4 * i, 0);
        for (uint32_t i = 0; i < n; ++i) {
            mem.write_u32(object_of(i) + 0x18, task);
            mem.write_u32(object_of(i) + 0x2C, kind_of(i));
            mem.write_u32(parts + 4 * i, object_of(i));
        }
    }
    // The type id in the task (its low 12 bits) and in the record (all 16).
    void type_id(uint16_t id) {
        mem.write_u16(task + 0x36, static_cast<uint16_t>(id & 0xFFF));
        mem.write_u16(record + 0x0E, id);
    }
    // The type table, every type with the same own part values; ended by 0xFFFF.
    void types(const std::vector<ActorType>& rows) {
        uint32_t at = type_table;
        for (const ActorType& r : rows) {
            for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(at + i, 0);
            mem.write_u16(at + 0x04, r.id);
            mem.write_u8(at + 0x11, r.flag_kind);
            mem.write_u32(at + 0x14, r.face_record);
            mem.write_u32(at + 0x18, type_values);
            at += 32;
        }
        mem.write_u16(at + 0x04, 0xFFFF);
    }
    // The parts whose part values (kind record +0x5C) start with `word`.
    std::vector<uint32_t> parts_with(uint32_t word) const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 32; ++i)
            if (mem.u32(kind_of(i) + 0x5C) == word) out.push_back(i);
        return out;
    }
    // Calls through get_function; only `allowed` (and the stack) may change.
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args,
                               const std::vector<testbench::GuestRange>& allowed) {
        testbench::MemorySnapshot before(rdram());
        auto result = testbench::call_guest(rdram(), &ctx, address, args);
        EXPECT_EQ(before.describe_unexpected(allowed, static_cast<uint32_t>(ctx.r29) + 0x100), "") << std::hex << address;
        return result;
    }
    // Every part's part values, and the record's root copy and its changed byte.
    static std::vector<testbench::GuestRange> part_value_ranges() {
        std::vector<testbench::GuestRange> out;
        for (uint32_t i = 0; i < 32; ++i) out.push_back({kind_of(i) + 0x5C, 12});
        out.push_back({record + 0x1C, 12});
        out.push_back({record + 0x76, 1});
        return out;
    }

    uint32_t part_table_ = 0;
};

}  // namespace actor_parts_test
