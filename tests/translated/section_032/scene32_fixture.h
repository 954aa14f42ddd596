// The fixture of scene module 32's tests: the scene-module rig with section 32 in the slot.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/scene_modules.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_032.h"
#include "zephr/memory.h"

namespace scene32_test {

inline constexpr uint32_t object_array = testbench::scene_modules::object_array;

class Scene32Test : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_scene(32);
    }
};

// The event scenes' module data: every float of 0x802581F4..0x8025A1A0 a
// distinct value (synthetic(address)), every part-value vector word of
// 0x802520BC..0x80254B48 distinct (vector_word(address)); a test writes the
// doubles and descriptors it needs over them.
inline constexpr uint32_t floats_from = 0x802581F4;
inline constexpr uint32_t floats_to = 0x8025A1A0;
inline constexpr uint32_t vectors_from = 0x802520BC;
inline constexpr uint32_t vectors_to = 0x80254B48;
inline constexpr float synthetic(uint32_t address) { return 1000.0f + static_cast<float>((address - 0x80258000) / 4); }
inline constexpr uint32_t vector_word(uint32_t address) { return 0x0A000000 + (address & 0xFFFF); }
inline uint32_t bits_of(float f) { return std::bit_cast<uint32_t>(f); }
inline constexpr uint32_t game_state = testbench::scene_modules::game_state;
inline constexpr uint32_t overlay17_flag = 0x801E4AA0 + 0x36644;  // section 17's control byte
inline constexpr uint32_t input_block = 0x80089354;
inline constexpr testbench::GuestRange pool_heap{testbench::scene_modules::heap_start, testbench::scene_modules::heap_size};
inline constexpr testbench::GuestRange kernel_lists{0x80089000, 0x1000};

// Recording stand-ins over the written neighbours whose effects the event tests observe.
struct Scene32EventServices {
    testbench::PatchedEntryFake music{velquora::section_6::play_music_address, velquora::section_6::play_music};
    testbench::PatchedEntryFake fade{velquora::section_6::start_screen_fade_address, velquora::section_6::start_screen_fade};
    testbench::PatchedEntryFake camera_move{velquora::section_14::camera_move_toward_goal_address,
                                            velquora::section_14::camera_move_toward_goal};
};

// One row of a state-diff table: the state, a task arranged so that its action is due, the ranges it may write and the
// handler it leaves (0: the state itself).
struct StateDiffRow {
    const char* name;
    uint32_t state;
    std::function<uint32_t()> make;
    std::function<std::vector<testbench::GuestRange>(uint32_t)> writes;
    uint32_t successor;
};
inline std::vector<testbench::GuestRange> join_ranges(std::vector<std::vector<testbench::GuestRange>> parts) {
    std::vector<testbench::GuestRange> r;
    for (auto& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}
inline testbench::GuestRange state_field(uint32_t offset, uint32_t size) { return {game_state + offset, size}; }
inline testbench::GuestRange task_field(uint32_t t, uint32_t offset, uint32_t size) { return {t + offset, size}; }

// What a stand-in of a state written elsewhere does by its contract: installs the successor on its task.
inline void install_successor(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    zephr::store_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x1C, next);
}

// The support actions a test sees started: section 14's start as a recording
// stand-in (accepting every start) that keeps each action's id and block.
struct StartedAction {
    uint32_t id;
    std::array<uint8_t, 32> block{};
    bool with_block = false;
    uint16_t u16(uint32_t at) const { return static_cast<uint16_t>(block[at] << 8 | block[at + 1]); }
    uint32_t u32(uint32_t at) const { return static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2); }
    float f32(uint32_t at) const { return std::bit_cast<float>(u32(at)); }
};
class ActionLog {
public:
    ActionLog() {
        fake_.script_returns({}, 1);
        fake_.on_call([this](uint8_t* rdram, zephr_context* ctx) {
            StartedAction a{static_cast<uint32_t>(ctx->r4) & 0xFFFF};
            const auto block = static_cast<uint32_t>(ctx->r5);
            a.with_block = block != 0;
            for (uint32_t i = 0; a.with_block && i < 32; ++i) a.block[i] = zephr::load_u8(rdram, block + i);
            started.push_back(a);
        });
    }
    std::vector<StartedAction> started;

private:
    testbench::PatchedEntryFake fake_{velquora::section_14::start_overlay14_action_address,
                                      velquora::section_14::start_overlay14_action};
};

// The event scenes: the synthetic data, banks 646 and 660, the scenery colour and the render set-up answer.
class Scene32Events : public Scene32Test {
protected:
    void SetUp() override {
        Scene32Test::SetUp();
        for (uint32_t a = floats_from; a < floats_to; a += 4) data.f32(a, synthetic(a));
        for (uint32_t a = vectors_from; a < vectors_to; a += 4) data.u32(a, vector_word(a));
        write_bank(646, 0x0646, 0x1646);
        write_bank(660, 0x0660, 0x1660);
        mem.write_bytes(game_state + 0xF32, {0x11, 0x22, 0x33, 0x44});
        services->render_setup.script_returns({}, static_cast<int32_t>(render_setup));
        events = std::make_unique<Scene32EventServices>();
    }
    void TearDown() override {
        events.reset();
        Scene32Test::TearDown();
    }

    // A task with `n` scenery objects (section 11's descriptor), collected into the object array.
    uint32_t with_scenery(uint32_t state, uint32_t n) {
        const uint32_t t = spawn(state);
        for (uint32_t i = 0; i < n; ++i)
            call_u32(velquora::section_6::create_object_address, {t, testbench::scene_modules::scenery_descriptor});
        call(velquora::section_6::collect_task_objects_address, {t});
        return t;
    }
    // The part values an actor's parts and model record hold (words +0x5C/+0x60/+0x64 of part i).
    std::vector<uint32_t> part_values(const testbench::SceneActor& a, size_t i = 0) const {
        return {mem.u32(a.records[i] + 0x5C), mem.u32(a.records[i] + 0x60), mem.u32(a.records[i] + 0x64)};
    }
    static std::vector<uint32_t> vector_at(uint32_t address) {
        return {vector_word(address), vector_word(address + 4), vector_word(address + 8)};
    }
    // What an actor's part values write: each part's three words and the model record's copy.
    std::vector<testbench::GuestRange> part_writes(const testbench::SceneActor& a) const {
        std::vector<testbench::GuestRange> r{{a.model + 0x1C, 12}, {a.model + 0x76, 1}};
        for (uint32_t record : a.records) r.push_back({record + 0x5C, 12});
        return r;
    }
    // The support action state a started action writes.
    static std::vector<testbench::GuestRange> action_writes() {
        return {{game_state + 0x1A4, 2}, {game_state + 0x1B2, 4}, {game_state + 0x1B8, 32}};
    }
    static testbench::GuestRange flag_byte(uint32_t flag) {
        return {testbench::scene_modules::game_flags + (flag >> 3), 1};
    }
    // Calls `state` once on task t as the walk calls it (its handler word set, its objects collected) and checks that
    // only the ranges `writes` names after the call (and the handler word) changed.
    void expect_only_writes(uint32_t state, uint32_t t, const std::function<std::vector<testbench::GuestRange>(uint32_t)>& writes) {
        mem.write_u32(t + 0x1C, state);
        call(velquora::section_6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(state, {t, object_array});
        auto allowed = writes(t);
        allowed.push_back({t + 0x1C, 4});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
    }
    static constexpr uint32_t render_setup = 0x80561230;
    std::unique_ptr<Scene32EventServices> events;
};

}  // namespace scene32_test
