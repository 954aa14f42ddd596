// The platform ride's twelve states played on the walk from the set-up to
// the request of game mode 16 for scene 50, with the state lengths, the
// shots' order, the visibility changes, colour preset B and the player on
// the platform; the glow's colours from object 5 and the player.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene38_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

using namespace scene38_test;
using testbench::PatchedEntryFake;

namespace ps {
constexpr uint32_t setup = 0x80241C34;
constexpr uint32_t states[12] = {0x8024245C, 0x802425DC, 0x8024278C, 0x802428B8, 0x80242A5C, 0x80242C3C,
                                 0x80242D80, 0x80242EEC, 0x80242F50, 0x80242FD8, 0x80243290, 0x80243588};
constexpr uint32_t glow = 0x80243E48;
}  // namespace ps

class Scene38Ride : public Scene38Test {
protected:
    void SetUp() override {
        Scene38Test::SetUp();
        for (uint32_t b : {771u, 772u, 762u, 760u}) write_bank(b, static_cast<uint16_t>(b), static_cast<uint16_t>(b + 1), 20);
        write_ride_data();
        entries = std::make_unique<PatchedEntryFake>(velquora::section_11::get_bank_entry_address_address,
                                                     velquora::section_11::get_bank_entry_address);
        resolve = std::make_unique<PatchedEntryFake>(velquora::section_11::resolve_bank_entry_address_address,
                                                     velquora::section_11::resolve_bank_entry_address);
        orbits = std::make_unique<PatchedEntryFake>(velquora::section_14::camera_orbit_target_ext_address,
                                                    velquora::section_14::camera_orbit_target_ext);
        mode = std::make_unique<PatchedEntryFake>(velquora::section_11::request_game_mode_address,
                                                  velquora::section_11::request_game_mode);
    }
    void TearDown() override {
        mode.reset();
        orbits.reset();
        resolve.reset();
        entries.reset();
        Scene38Test::TearDown();
    }
    std::unique_ptr<PatchedEntryFake> entries, resolve, orbits, mode;
};

TEST_F(Scene38Ride, TheRidePlaysItsTwelveStatesToGameMode16ForScene50) {
    const uint32_t t = spawn(ps::setup);
    call_state(ps::setup, t);
    ASSERT_EQ(handler(t), ps::states[0]);
    services->camera.clear_calls();
    services->camera.script_returns({0, 0, 0, 0, 0, 1, 1, 0}, 0);  // intro's frames, then C1; the pan's C2 arrives on its 3rd frame
    std::vector<std::pair<uint32_t, int>> runs;                    // (state, frames)
    bool preset_b_seen = false, player_on_platform = true;
    for (int f = 0; f < 3000 && mode->calls().empty(); ++f) {
        frame();
        const uint32_t h = handler(t);
        if (runs.empty() || runs.back().first != h) runs.push_back({h, 0});
        ++runs.back().second;
        if (h == ps::states[6] && mem.u8(gs + 0xF20) == 30) preset_b_seen = true;
        if (h == ps::states[5] || h == ps::states[6])
            player_on_platform = player_on_platform && mem.f32(player_record + 8) == mem.f32(record_at(t, 0) + 8);
    }
    std::vector<uint32_t> order;
    for (const auto& [h, n] : runs) order.push_back(h);
    EXPECT_EQ(order, std::vector<uint32_t>(std::begin(ps::states), std::end(ps::states)));
    ASSERT_EQ(runs.size(), 12u);
    // Frames each state was the handler after a frame (its own frames, the last moving on, are counted in the next).
    EXPECT_EQ(runs[0].second, 150) << "the intro moves on at n = 150";
    EXPECT_EQ(runs[2].second, 181) << "the hold moves on at n = 180";
    EXPECT_EQ(runs[7].second, 31) << "the pause at n = 30";
    EXPECT_EQ(runs[8].second, 77) << "the fade from 154 by 2";
    EXPECT_EQ(runs[9].second, 196) << "the slide's last shot at n = 195";
    EXPECT_EQ(runs[10].second, 279) << "the final shots end at n = 278";
    EXPECT_TRUE(preset_b_seen);
    EXPECT_TRUE(player_on_platform);
    ASSERT_EQ(mode->calls().size(), 1u);
    EXPECT_EQ(mode->calls()[0].a0, 16u);
    EXPECT_EQ(mode->calls()[0].a1, 50u);
    EXPECT_EQ(mode->calls()[0].a2, 1u);
    EXPECT_EQ(mode->calls()[0].a3, 1u);
    EXPECT_EQ(mode->calls()[0].stack[0], 2u);
    EXPECT_EQ(mem.u16(gs + 0x04), 50);
    EXPECT_EQ(mem.u16(gs + 0x06), 1);
    EXPECT_EQ(mem.u8(gs + 0x3A6), 1);
    EXPECT_EQ(mem.u8(gs + 0x3A7), 1);
    // The shots in order by their numbers, the two kind-2 moves repeated until they arrive.
    std::vector<uint32_t> numbers;
    for (const auto& c : services->camera.calls())
        if (numbers.empty() || numbers.back() != c.a1) numbers.push_back(c.a1);
    const std::vector<uint32_t> want{600, 646, 650, 682, 724, 755, 759, 844, 906, 924, 929, 975, 980, 985, 1025};
    EXPECT_EQ(numbers, want);
    // Visibility at the end: objects 4 and 5 hidden, 6 and 7 shown; object 7 slid to x = 0.
    EXPECT_EQ(mem.u8(object_at(t, 4) + 0x22), 0);
    EXPECT_EQ(mem.u8(object_at(t, 5) + 0x22), 0);
    EXPECT_EQ(mem.u8(object_at(t, 6) + 0x22), 1);
    EXPECT_EQ(mem.u8(object_at(t, 7) + 0x22), 1);
    EXPECT_EQ(mem.f32(record_at(t, 7) + 4), 0.0f);
    EXPECT_EQ(mem.u32(t + 0x2C), 0x800u);
    EXPECT_EQ(mem.f32(record_at(t, 0) + 8), -360.0f);
    // The exit keeps orbiting after the request.
    const size_t orbiting = orbits->calls().size();
    frames(3);
    EXPECT_EQ(orbits->calls().size(), orbiting + 3);
    EXPECT_EQ(std::bit_cast<float>(orbits->calls().back().a1), 0.12f);
    EXPECT_EQ(mode->calls().size(), 1u);
}

TEST_F(Scene38Ride, TheGlowFollowsObject5sHeightNearThePlayer) {
    const uint32_t t = spawn(ps::setup);
    call_state(ps::setup, t);
    const uint32_t r5 = record_at(t, 5);
    struct Case {
        float object_y, player_y;
        uint8_t f2a, f20;
    };
    // y falls by 1.0 first; t = 1 - |player y - y| / 200, clamped.
    for (const Case& k : {Case{101.0f, 100.0f, 255, 64}, Case{201.0f, 100.0f, 127, 32}, Case{401.0f, 100.0f, 0, 0}}) {
        SCOPED_TRACE(k.object_y);
        mem.write_f32(r5 + 8, k.object_y);
        write_point(player_record + 4, 0.0f, k.player_y, 0.0f);
        call_state(ps::glow, t);
        EXPECT_EQ(mem.f32(r5 + 8), k.object_y - 1.0f);
        EXPECT_EQ(mem.u8(gs + 0xF2A), k.f2a);
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(gs + 0xF20 + i), k.f20) << i;
        EXPECT_EQ(mem.u8(gs + 0xF2C), 110);
        EXPECT_EQ(mem.u8(gs + 0xF2E), 0xBA);
    }
    mem.write_f32(r5 + 8, -999.5f);
    call_state(ps::glow, t);
    EXPECT_EQ(mem.f32(r5 + 8), 0.0f) << "below the bound it returns to its height";
}

}  // namespace
