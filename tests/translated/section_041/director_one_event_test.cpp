// Director 1's event on the task walk with the tasks it creates from the
// module's descriptors: the type-46 actor in slot 0, the glow actor in slot 3,
// the light column and the flare as side tasks. The script's callbacks are
// called between frames: the column's two signals pass on to the glow actor,
// which grows, narrows, clears its slot and ends; the flare brightens and is
// destroyed when its signal is cleared; flag 327 sends the slot-0 actor away.
#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;

constexpr uint32_t descriptors = 0x8024F6A0;
constexpr uint32_t descriptor(uint32_t k) { return descriptors + 20 * k; }
constexpr uint32_t idle_b = 0x80241F3C;

class Scene41DirectorOneEvent : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        data.task_descriptor(descriptor(0), 0x4100, 5, idle_b);
        data.task_descriptor(descriptor(6), 0x4106, 5, 0x80241184);  // the light column
        data.task_descriptor(descriptor(7), 0x4107, 5, 0x802418C4);  // the flare
        data.task_descriptor(descriptor(8), 0x4108, 5, 0x80240C44);  // the type-46 actor
        data.task_descriptor(descriptor(9), 0x4109, 5, 0x80240D6C);  // the glow actor
        partner = spawn(idle_b);
        mem.write_u8(partner + 0x63, 1);
        mem.write_u32(game_state + 0x40, partner);
        mem.write_u32(game_state + 0x44, spawn(idle_b, 50));
        data.object_descriptor(part_descriptor, 0x0100, 0x10, 0x0003, 1);
        // create_task_from_descriptor: a real task under the caller from the five words passed.
        more->from_descriptor.on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t parent = static_cast<uint32_t>(c->r4);
            const uint32_t words = descriptor_scratch;
            descriptor_scratch += 0x20;
            mem.write_words(words, {static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r6),
                                    static_cast<uint32_t>(c->r7), stack_word(c, 0x10), stack_word(c, 0x14)});
            const uint32_t t = call_u32(s6::create_task_address, {parent, words});
            c->r2 = static_cast<int32_t>(t);
        });
        // The actor preparation, done at once: the task's parts and model record, ready, its behaviour.
        services->actor.on_call([this](uint8_t*, zephr_context* c) {
            pending_actors.push_back({static_cast<uint32_t>(c->r4), mem.u32(static_cast<uint32_t>(c->r29) + 0x10),
                                      static_cast<uint16_t>(c->r5)});
        });
    }
    uint32_t stack_word(zephr_context* c, uint32_t offset) { return mem.u32(static_cast<uint32_t>(c->r29) + offset); }
    // Gives a task `parts` part objects and a model record, as the actor preparation would.
    void make_actor(uint32_t task, uint16_t parts) {
        const uint32_t model = model_scratch;
        model_scratch += 0x100;
        for (uint32_t i = 0; i < 0x100; i += 4) mem.write_u32(model + i, 0);
        mem.write_u16(model + 0x0C, parts);
        mem.write_u32(task + 0x5C, model);
        for (uint16_t i = 0; i < parts; ++i) {
            const uint32_t o = call_u32(s6::create_object_address, {task, part_descriptor});
            const uint32_t record = mem.u32(o + 0x2C);
            for (uint32_t k = 0; k < 0xB8; k += 4) mem.write_u32(record + k, 0);
            mem.write_f32(record + 0x18, 1.0f);
        }
    }
    // One frame; afterwards pending actor preparations complete and tasks parked on an end handler are retired.
    void step() {
        frame();
        for (const auto& p : pending_actors) {
            if (p.type != 0x77) make_actor(p.task, p.type == 50 ? 19 : 2);
            mem.write_u8(p.task + 0x63, 1);
            mem.write_u32(p.task + 0x1C, p.behaviour);
        }
        pending_actors.clear();
        for (uint32_t t : tracked) {
            const uint32_t h = handler(t);
            if ((h == retire_actor || h == retire_task) && !ended.contains(t)) {
                ended[t] = h;
                retire(t);
            }
        }
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    struct PendingActor {
        uint32_t task, behaviour;
        uint16_t type;
    };
    std::vector<PendingActor> pending_actors;
    std::vector<uint32_t> tracked;
    std::map<uint32_t, uint32_t> ended;
    uint32_t partner = 0;
    uint32_t part_descriptor = 0x80578000;
    uint32_t descriptor_scratch = 0x80578100;
    uint32_t model_scratch = 0x8057A000;
};

TEST_F(Scene41DirectorOneEvent, TheSideTasksAndSlotActorsPlayOnTheScriptsSignals) {
    write_script(0x8024FAC4, {});
    const uint32_t d = spawn(0x80240964);
    spawn_record(d, 0x77);
    mem.write_u16(d + 0x72, 0x0042);
    steps(3);  // start, set-up, the director's actor ready
    const uint32_t slot0 = mem.u32(game_state + 0x1088), glow = mem.u32(game_state + 0x10D0);
    const uint32_t column = mem.u32(game_state + 0x1100), flare = mem.u32(game_state + 0x1104);
    ASSERT_NE(slot0, 0u);
    ASSERT_NE(glow, 0u);
    ASSERT_NE(column, 0u);
    ASSERT_NE(flare, 0u);
    for (uint32_t t : {slot0, glow, column, flare}) {
        watch(t);
        tracked.push_back(t);
        EXPECT_EQ(mem.u16(t + 0x90), 0x0042) << "registered with the director's bank value";
    }
    steps(4);  // the two actors load and become actors of types 46 and 50; the glow actor sets up
    EXPECT_EQ(handler(slot0), 0x80240CE8u);
    EXPECT_EQ(handler(glow), 0x80240F94u);
    EXPECT_EQ(handler(column), 0x80241184u) << "no signal yet";
    EXPECT_EQ(handler(flare), 0x802418C4u);
    EXPECT_NE(handler(d), 0x80240B80u) << "the slots were ready: the script runs";

    // The column's first signal: on the 65th frame it has widened and signals the glow actor.
    call(0x802408F0);
    steps(64);
    EXPECT_EQ(handler(column), 0x802416A8u);
    EXPECT_EQ(handler(glow), 0x80240F94u);
    steps(2);
    EXPECT_EQ(handler(column), 0x8024173Cu);
    EXPECT_EQ(handler(glow), 0x80240FFCu) << "growing";
    steps(202);
    EXPECT_EQ(handler(glow), 0x80241078u);
    // The second signal ends the ring loop and passes on: the glow actor narrows, hides, clears slot 3 and ends.
    call(0x802408F0);
    steps(2);
    EXPECT_EQ(handler(column), 0x80241854u);
    EXPECT_EQ(handler(glow), 0x802410BCu);
    steps(12);
    EXPECT_EQ(mem.u32(game_state + 0x10D0), 0u);
    EXPECT_EQ(handler(glow), 0x8024114Cu);
    steps(130);
    EXPECT_EQ(ended[column], retire_task);
    EXPECT_EQ(ended[glow], retire_actor);

    // The flare on its signal, destroyed when the signal is cleared.
    mem.write_u8(game_state + 0xF20, 1);
    mem.write_u8(game_state + 0xF36, 9);
    call(0x80240904);
    steps(90);
    EXPECT_EQ(handler(flare), 0x80241AD4u);
    call(0x80240918);
    steps(1);
    EXPECT_EQ(mem.u8(game_state + 0xF20), 9);
    std::erase(tracked, flare);

    // Flag 327 sends the slot-0 actor away.
    set_flag(327);
    steps(1);
    EXPECT_EQ(mem.u32(game_state + 0x1088), 0u);
    steps(9);
    EXPECT_EQ(ended[slot0], retire_actor);
    const std::vector<uint32_t> sounds = a0s(more->sound_alt);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 563), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 1615), 1);
}

}  // namespace
