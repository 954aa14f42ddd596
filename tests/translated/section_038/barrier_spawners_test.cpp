// The walk-up object spawn and the eight barrier spawners, each member run
// through the function table from a table of the members' values.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_038/families.h"

namespace {

using namespace scene38_test;
using testbench::GuestRange;

constexpr uint32_t bank_778_entry_0 = 0x10;  // write_bank's entry words: 0x10 + 0x100 * entry

// A coordinate of a member: a constant, or the module float at a link address.
struct Coord {
    float value;
    uint32_t module_word = 0;
};

// A row holds what one spawner is expected to write, with the flags and angles as the game's
// 16-bit values. The return point, the closed position and the walk-up place are separate: in R1d
// the return angle is 2730 but the barrier's yaw is 3413. The trip centre has x and z only.
struct Member {
    const char* name;
    uint32_t address;
    uint16_t return_flag, done_flag, trigger_flag, scene;
    Coord return_point[3];
    uint16_t return_angle;
    Coord closed[3];
    uint16_t yaw;
    Coord trip[2];
    Coord walkup[3];
    uint16_t walkup_angle;
    int lights;  // 0: R1a/R1c, 1: R1b/R1d, 2: R2, 3: R3
    float env_2a0;
    uint32_t word, first_cue, idle;
};

// The float half is ignored once a module word is given; value() then reads the number from guest
// memory at the time of the check.
Coord m(uint32_t offset) { return {0.0f, base + offset}; }

// The order matters to tests that pick a row by index: 0 is R1a and 4 is R2a. Return flags repeat
// between rooms, 296 for instance in R1a, R2a and R3a, while the done and trigger flags are unique
// to their rows.
const Member members[] = {
    {"R1a", 0x802450B0, 296, 280, 276, 42, {{260}, {0}, {450}}, 682, {{202}, {0}, {348}}, 682, {{205}, m(0x1C010)},
     {m(0x1C014), {0}, {458}}, 682, 0, 500.0f, m38::walkup_r1, 0x80245DCC, 0x80246284},
    {"R1b", 0x802453F0, 297, 281, 277, 42, {{-258}, {0}, {452}}, 7509, {{-201}, {0}, m(0x1C018)}, 7509,
     {{-205}, m(0x1C01C)}, {m(0x1C020), {0}, {459}}, 7509, 1, 500.0f, m38::walkup_r1, 0x80245DCC, 0x80246284},
    {"R1c", 0x8024573C, 298, 282, 278, 42, {{-260}, {0}, {-452}}, 4778, {{-201}, {0}, m(0x1C024)}, 4778,
     {{-205}, m(0x1C028)}, {{-264}, {0}, {-459}}, 4778, 0, 500.0f, m38::walkup_r1, 0x80245DCC, 0x80246284},
    {"R1d", 0x80245A80, 299, 283, 279, 42, {{272}, {0}, {-446}}, 2730, {{201}, {0}, m(0x1C02C)}, 3413,
     {{205}, m(0x1C030)}, {{280}, {0}, {-449}}, 2730, 1, 500.0f, m38::walkup_r1, 0x80245DCC, 0x80246284},
    {"R2a", 0x80246EC0, 296, 288, 286, 44, {{0}, {-100}, {520}}, 0, {{0}, {-100}, {402}}, 0, {{0}, {408}},
     {{0}, {-100}, {529}}, 0, 2, 200.0f, m38::walkup_r2, 0x80247530, 0x802479E8},
    {"R2b", 0x802471F4, 297, 289, 287, 44, {{0}, {-100}, {-520}}, 4096, {{0}, {-100}, {-402}}, 4096, {{0}, {-408}},
     {{0}, {-100}, {-529}}, 4096, 2, 200.0f, m38::walkup_r2, 0x80247530, 0x802479E8},
    {"R3a", 0x80248620, 296, 294, 292, 46, {{-55}, {-200}, {600}}, 7168, {{20}, {-200}, {462}}, 0, {{20}, {470}},
     {{-60}, {-200}, {609}}, 7168, 3, 500.0f, m38::walkup_r3, 0x80248CAC, 0x8024915C},
    {"R3b", 0x80248964, 297, 295, 293, 46, {{55}, {-200}, {-600}}, 3072, {{-20}, {-200}, m(0x1C270)}, 4096,
     {{-20}, {-470}}, {{60}, {-200}, {-610}}, 3072, 3, 500.0f, m38::walkup_r3, 0x80248CAC, 0x8024915C},
};

// The light and colour bytes: +0xF20..+0xF2E, then +0xF32..+0xF35 (signed fields as their bytes).
const int lights[4][19] = {
    {40, 40, 40, 255, 255, 255, -40, 125, 30, 150, 100, 100, 100, 0, 90, 22, 12, 28, 124},
    {100, 100, 70, 1, 80, 255, 11, 25, 11, 157, 80, 255, -11, -34, 37, 60, 20, 50, 170},
    {10, 20, 40, 255, 255, 255, 0, -125, 30, 100, 60, 20, 10, -125, -40, 1, 1, 1, 160},
    {1, 1, 1, 255, 255, 255, 85, 125, 70, 200, 200, 150, -85, 125, -70, 0, 130, 130, 176},
};

class Scene38Spawners : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        write_bank(778, 0x0778, 0x1778);
        // Distinct module floats, so a float read from the wrong word shows.
        for (uint32_t i = 0; i < 9; ++i) data.f32(base + 0x1C010 + 4 * i, 300.5f + 11.0f * static_cast<float>(i));
        data.f32(base + 0x1C270, -471.25f);
        // These four bytes are known in advance so that the test can tell whether the new object
        // took its colour before or after the spawner stored the room's own.
        old_colour = {7, 8, 9, 10};
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, old_colour[i]);
    }
    float value(const Coord& c) { return c.module_word ? mem.f32(c.module_word) : c.value; }
    std::array<uint8_t, 4> old_colour{};
};

TEST_F(Scene38Spawners, EachMemberBuildsItsOpenBarrierSettingsAndWalkUpTaskAndStartsItsCueChain) {
    for (const Member& row : members) {
        SCOPED_TRACE(row.name);
        // The previous member's spawner has overwritten the colour, so it is put back before each
        // run. The room word gets a junk value for a similar reason: the members of a room share
        // it, and an address left from the row before could pass for a new one.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, old_colour[i]);
        mem.write_u32(base + (row.word - base), 0xDEADBEEF);
        const uint32_t t = spawn(row.address);
        call_state(row.address, t);
        EXPECT_EQ(handler(t), row.first_cue);

        const uint32_t o = first_object(t);
        ASSERT_NE(o, 0u);
        EXPECT_EQ(mem.u32(o + 0x24), 0x80000900u) << "sort key";
        const uint32_t r = first_record(t);
        EXPECT_EQ(mem.u32(r + 0x28), bank_778_entry_0);
        EXPECT_EQ(mem.u32(r + 0x24) & 0x400u, 0x400u);
        EXPECT_EQ(mem.u32(r + 0x30), 0xC017AF38u);
        const float cx = value(row.closed[0]), cy = value(row.closed[1]), cz = value(row.closed[2]);
        // The barrier starts open, 46 units from its closed position: x grows by cos * 46 and z
        // falls by sin * 46. R2a, with yaw 0 and closed at (0, 402), opens at (46, 402). The
        // product is taken in double and narrowed once, because the comparison is exact.
        EXPECT_EQ(mem.f32(r + 4), static_cast<float>(static_cast<double>(cx) + static_cast<double>(cos13(row.yaw)) * 46.0));
        EXPECT_EQ(mem.f32(r + 8), cy);
        EXPECT_EQ(mem.f32(r + 0xC), static_cast<float>(static_cast<double>(cz) - static_cast<double>(sin13(row.yaw)) * 46.0));
        EXPECT_EQ(mem.u16(r + 0x12), row.yaw);
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(r + 0x4C + i), old_colour[i]) << "the colour of before";

        // The cue chain depends on these fields later: the closed position is where the slide
        // ends, the yaw gives its direction, and the two floats at +0xA4 are the centre of the
        // trip line.
        EXPECT_EQ(mem.f32(t + 0x90), cx);
        EXPECT_EQ(mem.f32(t + 0x94), cy);
        EXPECT_EQ(mem.f32(t + 0x98), cz);
        EXPECT_EQ(mem.u16(t + 0x9C), row.yaw);
        EXPECT_EQ(mem.f32(t + 0xA4), value(row.trip[0]));
        EXPECT_EQ(mem.f32(t + 0xA8), value(row.trip[1]));

        const int* l = lights[row.lights];
        // The settings come in two runs, 15 bytes from 0xF20 and 4 from 0xF32, with three bytes
        // between them that belong to neither.
        for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(mem.u8(gs + 0xF20 + i), static_cast<uint8_t>(l[i])) << i;
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u8(gs + 0xF32 + i), static_cast<uint8_t>(l[15 + i])) << i;
        EXPECT_EQ(mem.f32(gs + 0x29C), 5.0f);
        EXPECT_EQ(mem.f32(gs + 0x2A0), row.env_2a0);

        const uint32_t w = mem.u32(row.word);
        ASSERT_NE(w, 0u);
        EXPECT_EQ(mem.u32(w + 0x0C), layer_parent) << "under the collidable tasks' parent";
        EXPECT_EQ(mem.u32(w + 0x1C), m38::walkup_init);
        EXPECT_EQ(mem.u8(w + 0x34), 2) << "layer";
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(w + 0x90 + 4 * i), value(row.walkup[i])) << i;
        EXPECT_EQ(mem.u16(w + 0x9C), row.walkup_angle);
        EXPECT_EQ(mem.u16(w + 0x9E), row.done_flag);
        EXPECT_EQ(mem.u16(w + 0xA0), row.return_flag);
        EXPECT_EQ(mem.u16(w + 0xA2), row.trigger_flag);
        EXPECT_EQ(mem.u16(w + 0xA4), row.scene);
        retire(t);
        // The walk-up task hangs under the layer's parent and not under the barrier, so it is
        // destroyed separately. Without this the tasks would pile up from row to row.
        call(velquora::section_6::destroy_task_address, {w});
    }
}

TEST_F(Scene38Spawners, WithItsDoneFlagSetAMemberStillBuildsEverythingAndGoesIdle) {
    for (const Member& row : members) {
        SCOPED_TRACE(row.name);
        // The done flag changes only where the chain begins: the handler becomes the idle state in
        // place of the first cue. The object, the light settings and the walk-up task are built as
        // before, which the checks below sample.
        set_flag(row.done_flag);
        const uint32_t t = spawn(row.address);
        call_state(row.address, t);
        EXPECT_EQ(handler(t), row.idle);
        EXPECT_EQ(mem.u32(first_record(t) + 0x30), 0xC017AF38u);
        EXPECT_EQ(mem.u8(gs + 0xF35), static_cast<uint8_t>(lights[row.lights][18]));
        const uint32_t w = mem.u32(row.word);
        ASSERT_NE(w, 0u);
        EXPECT_EQ(mem.u16(w + 0x9E), row.done_flag);
        set_flag(row.done_flag, false);
        retire(t);
        call(velquora::section_6::destroy_task_address, {w});
    }
}

TEST_F(Scene38Spawners, TheReturnFlagIsClearedAndTheReturnPointWrittenEvenWhileTheBankLoads) {
    for (const Member& row : members) {
        SCOPED_TRACE(row.name);
        set_flag(row.return_flag);
        // Two scripted zeros keep the bank loading through both calls below, so the spawner comes
        // back to its own state twice and builds no object.
        services->bank.script_returns({0, 0});
        const uint32_t t = spawn(row.address);
        call_state(row.address, t);
        EXPECT_FALSE(flag(row.return_flag));
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(gs + 0x198 + 4 * i), value(row.return_point[i])) << i;
        EXPECT_EQ(mem.u16(gs + 0x32), row.return_angle);
        EXPECT_EQ(first_object(t), 0u) << "the bank still loads";
        EXPECT_EQ(handler(t), row.address);
        // Both outputs are changed between the calls. The first call cleared the return flag, so
        // the second has no reason to write them, and a repeated write would replace the 1.0 and
        // the 1.
        mem.write_f32(gs + 0x198, 1.0f);
        mem.write_u16(gs + 0x32, 1);
        call_state(row.address, t);
        EXPECT_EQ(mem.f32(gs + 0x198), 1.0f) << "not written again";
        EXPECT_EQ(mem.u16(gs + 0x32), 1);
        retire(t);
    }
}

TEST_F(Scene38Spawners, TheOpenBarrierLies46UnitsAlongTheYawInDoublePrecision) {
    struct Case {
        uint16_t yaw;
        float x, z;
    };
    // Yaw 0: +46 along x; 2048 (a quarter turn): -46 along z; 4096: -46 along x.
    for (const Case& c : {Case{0, 46.0f + 10.0f, 20.0f}, Case{2048, 10.0f, 20.0f - 46.0f}, Case{4096, 10.0f - 46.0f, 20.0f}}) {
        SCOPED_TRACE(c.yaw);
        velquora::event_overlay::BarrierSpawnerRow row{};
        row.address = 0x802450B0;
        row.closed[0].constant = 10.0f;
        row.closed[1].constant = -3.0f;
        row.closed[2].constant = 20.0f;
        row.yaw = c.yaw;
        row.done_flag = 280;
        row.first_cue = 0x80245DCC;
        row.idle = 0x80246284;
        row.walkup_word = m38::walkup_r1;
        const uint32_t t = spawn(row.address);
        // A row made in the test has no entry in the function table, so the shared routine is
        // called directly. That leaves the caller to collect the task's objects and to load the
        // two argument registers; the casts keep the guest addresses sign-extended in the wide
        // registers.
        call(velquora::section_6::collect_task_objects_address, {t});
        ctx.r4 = static_cast<int32_t>(t);
        ctx.r5 = static_cast<int32_t>(object_array);
        velquora::event_overlay::barrier_spawner(rdram(), &ctx, row);
        const uint32_t r = first_record(t);
        EXPECT_NEAR(mem.f32(r + 4), c.x, 1e-5);
        EXPECT_NEAR(mem.f32(r + 0xC), c.z, 1e-5);
        EXPECT_EQ(mem.f32(r + 8), -3.0f);
        retire(t);
    }
}

TEST_F(Scene38Spawners, NoWalkUpTaskLeavesTheRoomWordZeroAndTheChainStillStarts) {
    // Without a parent the walk-up task cannot be made, and the zero result must still reach the
    // room word. The junk value there would otherwise remain as a task address, and the release
    // state reads its trigger flag through that word.
    mem.write_u32(gs + 0x50, 0);  // no parent for layer 2
    const Member& row = members[4];
    mem.write_u32(row.word, 0xDEADBEEF);
    const uint32_t t = spawn(row.address);
    call_state(row.address, t);
    EXPECT_EQ(mem.u32(row.word), 0u);
    EXPECT_EQ(handler(t), row.first_cue);
}

TEST_F(Scene38Spawners, WithoutAnObjectOfItsOwnASpawnerLeavesTheObjectsOfOtherTasksAlone) {
    // Another task takes every free object; the object array still holds its objects.
    const uint32_t other = spawn(m38::walkup_idle);
    // Creating objects until the call returns 0 empties the pool, so the spawner below cannot get
    // one.
    while (call_u32(velquora::section_6::create_object_address, {other, testbench::scene_modules::scenery_descriptor}) != 0) {
    }
    call(velquora::section_6::collect_task_objects_address, {other});
    // The first array slot leads to the other task's object, and the pointer at +0x30 of that
    // object to its record. These are the 0x50 bytes that would be damaged if the spawner wrote
    // through the array without having an object of its own.
    const uint32_t foreign = mem.u32(mem.u32(object_array) + 0x30);
    ASSERT_NE(foreign, 0u);
    std::vector<uint32_t> foreign_words;
    for (uint32_t o = 0; o < 0x50; o += 4) foreign_words.push_back(mem.u32(foreign + o));
    const Member& row = members[0];
    const uint32_t t = spawn(row.address);
    testbench::MemorySnapshot before(rdram());
    // The spawner is called directly with the array and without a collection for its own task, so
    // the array still lists the other task's objects.
    call(row.address, {t, object_array});
    EXPECT_EQ(first_object(t), 0u);
    EXPECT_EQ(handler(t), row.first_cue) << "the rest of the set-up still runs";
    EXPECT_NE(mem.u32(row.word), 0u);
    // The whole heap is permitted, since the new walk-up task changes it. Damage to the foreign
    // record inside the heap would go unnoticed here, so its words are compared one by one
    // afterwards.
    EXPECT_EQ(unexpected_changes(before, {{testbench::scene_modules::heap_start, testbench::scene_modules::heap_size},
                                          {velquora::kernel::task_globals::task_system_state, 0x200},
                                          {gs + 0xF20, 15},
                                          {gs + 0xF32, 4},
                                          {gs + 0x29C, 8},
                                          {row.word, 4}}),
              "");
    for (uint32_t o = 0; o < 0x50; o += 4) EXPECT_EQ(mem.u32(foreign + o), foreign_words[o / 4]) << std::hex << o;
}

TEST_F(Scene38Spawners, TheSpawnStoresItsEightArgumentsOnlyWhenATaskWasMade) {
    // The five integers have bits above the low 16, which must be dropped: 0x12345 is stored as
    // 0x2345. The three floats have different values, so an exchange of coordinates would show.
    const uint32_t w = call_u32(m38::spawn_walkup, {testbench::F32{1.5f}, testbench::F32{-2.5f}, testbench::F32{3.25f}, 0x12345u, 0x10118u, 0x20128u, 0x3011Cu, 0x4002Au});
    ASSERT_NE(w, 0u);
    EXPECT_EQ(mem.f32(w + 0x90), 1.5f);
    EXPECT_EQ(mem.f32(w + 0x94), -2.5f);
    EXPECT_EQ(mem.f32(w + 0x98), 3.25f);
    EXPECT_EQ(mem.u16(w + 0x9C), 0x2345) << "the low half of each word";
    EXPECT_EQ(mem.u16(w + 0x9E), 0x0118);
    EXPECT_EQ(mem.u16(w + 0xA0), 0x0128);
    EXPECT_EQ(mem.u16(w + 0xA2), 0x011C);
    EXPECT_EQ(mem.u16(w + 0xA4), 0x002A);
    EXPECT_EQ(mem.u32(w + 0x10), 0x380u);
    EXPECT_EQ(mem.u32(w + 0x14), 20u) << "the descriptor's priority";
    EXPECT_EQ(mem.u32(w + 0x1C), m38::walkup_init);
    mem.write_u32(gs + 0x50, 0);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(m38::spawn_walkup, {testbench::F32{1.5f}, testbench::F32{-2.5f}, testbench::F32{3.25f}, 1u, 2u, 3u, 4u, 5u}), 0u);
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    // The first four of the eight arguments travel in registers and the other four on the stack,
    // at sp + 0x10 to sp + 0x1F. The caller stores those 16 bytes itself, so a failed spawn is
    // shown to write nothing of its own.
    EXPECT_EQ(unexpected_changes(before, {{sp + 0x10, 16}}), "") << "only the stack arguments the call placed";
}

TEST_F(Scene38Spawners, EachSpawnerCallWritesOnlyItsDeclaredOutputs) {
    for (const Member& row : members) {
        SCOPED_TRACE(row.name);
        const uint32_t t = spawn(row.address);
        // The objects are collected before the snapshot is taken, so that the writes of the
        // collection are not counted as the spawner's.
        call(velquora::section_6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        // The task lies in a range the comparison permits as a whole, so its work area from 0x2C
        // to 0xB3 is copied and checked byte by byte.
        std::vector<uint8_t> work_before(0x88);
        for (uint32_t i = 0; i < 0x88; ++i) work_before[i] = mem.u8(t + 0x2C + i);
        call(row.address, {t, object_array});
        // Outside the pools (the new task, object and kind record with the links they
        // take) and the task system's state, only the game_state settings and the room word.
        namespace k = velquora::kernel::task_globals;
        const std::vector<GuestRange> outputs{
            {testbench::scene_modules::heap_start, testbench::scene_modules::heap_size},
            {k::task_system_state, 0x200},
            {gs + 0xF20, 15},
            {gs + 0xF32, 4},
            {gs + 0x29C, 8},
            {row.word, 4}};
        EXPECT_EQ(unexpected_changes(before, outputs), "");
        // In the spawner's work area only the closed position, the yaw and the trip-line centre.
        for (uint32_t o = 0x2C; o < 0xB4; ++o) {
            // The first range is three floats and the 16-bit yaw, 14 bytes from 0x90; the second
            // is the two floats of the trip centre, 8 bytes from 0xA4. The gap from 0x9E to 0xA3
            // includes the slide counter at 0xA0, which the spawner leaves alone.
            const bool declared = (o >= 0x90 && o < 0x9E) || (o >= 0xA4 && o < 0xAC);
            if (!declared) {
                EXPECT_EQ(mem.u8(t + o), work_before[o - 0x2C]) << std::hex << o;
            }
        }
        // The walk-up task's work area holds its eight arguments and zeros.
        const uint32_t w = mem.u32(row.word);
        ASSERT_NE(w, 0u);
        // The arguments fill 0x90 to 0xA5, three floats and five 16-bit values, so the zero checks
        // cover the area on both sides of them.
        for (uint32_t o = 0x40; o < 0x90; ++o) EXPECT_EQ(mem.u8(w + o), 0) << std::hex << o;
        for (uint32_t o = 0xA6; o < 0xB4; ++o) EXPECT_EQ(mem.u8(w + o), 0) << std::hex << o;
        retire(t);
        call(velquora::section_6::destroy_task_address, {w});
    }
}
}  // namespace
