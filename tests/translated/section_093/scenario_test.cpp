// Section 93's shot run beside its emitter machine, frame by frame (0.1 s
// each): the states this share gives run their handlers through
// get_function, the other states are stand-ins that go on to the next
// state. The shot routines are a model of the shot timer (a shot ends once
// its end time has passed since the last restart, or since its first call
// after a stop); set_event_param_block keeps a copy of each record it is
// handed.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <map>
#include <memory>
#include <vector>

#include "section93_fixture.h"
#include "testbench/event_shot_model.h"
#include "zephr/func.h"

namespace section93 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

struct Machine {
    std::map<int32_t, uint32_t> handlers;
    int32_t state;
    int32_t last;  // where the run ends: the machine is not stepped there
    std::vector<int32_t> passed;
};

class Scenario93 : public Section93Test {
protected:
    void SetUp() override {
        Section93Test::SetUp();
        shots = std::make_unique<testbench::EventShotModel>(*world);
        world->stand_in_for(60, s60::set_event_param_block_address, [this](uint8_t* rdram, zephr_context* c) {
            std::array<uint32_t, 7> words{};
            for (uint32_t i = 0; i < 7; ++i) words[i] = velquora::guest::load_u32(rdram, static_cast<uint32_t>(c->r4) + 4 * i);
            records.push_back(words);
        });
    }
    // One frame for every machine in order, then the clock on by 0.1 s.
    void frame(std::vector<Machine*> machines) {
        for (Machine* m : machines) {
            if (m->state == m->last) continue;
            const auto h = m->handlers.find(m->state);
            int32_t next = m->state + 1;
            if (h != m->handlers.end()) {
                zephr::get_function(h->second)(rdram(), &ctx);
                next = static_cast<int32_t>(ctx.r2);
            }
            if (next != m->state) m->passed.push_back(next);
            m->state = next;
        }
        world->advance_clock_us(100'000);
    }
    std::vector<std::array<uint32_t, 7>> records;
    std::unique_ptr<testbench::EventShotModel> shots;
};

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// From 40 s: the seven shots hand six records to the particle effect (the
// plain opening shot and the five scalar shots with a record; 0x801E25B0
// hands none), word 4 never written; meanwhile the emitter is started at
// (47.5, 16.0, 44.0), steps once a frame and is switched off at the first
// frame from 52.833335 s.
TEST_F(Scenario93, TheShotRunReaimsTheEffectWhileTheEmitterStepsUntilItsTime) {
    Machine camera{{{2, 0x801E1E3C}, {5, 0x801E2048}, {6, 0x801E2168}, {9, 0x801E2498}, {10, 0x801E25B0},
                    {15, 0x801E2A24}, {18, 0x801E2D2C}},
                   2, 19, {2}};
    Machine emitter{{{1, 0x801E38B0}, {3, 0x801E3938}}, 1, 4, {1}};
    world->set_clock_us(40'000'000);
    int frames = 0;
    while ((camera.state != 19 || emitter.state != 4) && frames < 1000) {
        frame({&camera, &emitter});
        ++frames;
    }
    EXPECT_EQ(camera.passed, (std::vector<int32_t>{2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(emitter.passed, (std::vector<int32_t>{1, 2, 3, 4}));
    const struct {
        float w0, w1, w2, w3;
        float w5, w6;
    } expected[] = {{40.0f, 50.0f, 50.0f, 0.5f, float_at(0x33BC), float_at(0x33C0)},
                    {40.0f, 50.0f, -100.0f, 1.0f, float_at(0x3408), float_at(0x340C)},
                    {40.0f, 50.0f, 50.0f, 0.5f, float_at(0x3434), float_at(0x3438)},
                    {40.0f, 50.0f, 50.0f, 0.5f, float_at(0x34AC), float_at(0x34B0)},
                    {30.0f, 50.0f, -130.0f, float_at(0x3574), float_at(0x3578), float_at(0x357C)},
                    {30.0f, 50.0f, -130.0f, float_at(0x35D0), float_at(0x35D4), float_at(0x35D8)}};
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& e = expected[i];
        EXPECT_EQ(records[i], (std::array<uint32_t, 7>{bits(e.w0), bits(e.w1), bits(e.w2), bits(e.w3), poison, bits(e.w5),
                                                      bits(e.w6)}))
            << i;
    }
    EXPECT_EQ(mem.f32(at(0x3660)), 47.5f);
    EXPECT_EQ(mem.f32(at(0x3664)), 16.0f);
    EXPECT_EQ(mem.f32(at(0x3668)), 44.0f);
    // The emitter enters state 3 at 40.2 s and steps at 40.2, 40.3, ..., 52.8 s: 127 steps.
    EXPECT_EQ(calls_of(tick_periodic_effect_b).size(), 127u);
    const auto switches = calls_of(set_periodic_effect_b_enabled);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{switches[0].a0, switches[1].a0}), (std::vector<uint32_t>{1, 0}));
}

}  // namespace
}  // namespace section93
