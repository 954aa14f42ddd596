// The two-level lift: the set-up on the start level, the idle state's calls
// and rides, the ride profile (acceleration, braking, arrival exactly on the
// level, the player carried and turned), the arrival, the wait until the
// player leaves the square, and the height sync of a linked task.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

// The lift keeps its current state as a handler address in its task, so the tests compare that
// word with these constants to see where it is. With a rider the path runs from setup through
// idle, a ride, arrival and wait_clear back to idle. A player on the other level without riding
// sends idle to return_up or return_down, which leads straight back to idle. sync is not a state:
// it is called directly with a float.
constexpr uint32_t setup = 0x801F19A0, idle = 0x801F1D74, ride_up = 0x801F1FD0, ride_down = 0x801F2438,
                   arrival = 0x801F28C4, wait_clear = 0x801F290C, return_up = 0x801F2A20, return_down = 0x801F2B44,
                   sync = 0x801F38B8;
constexpr uint32_t objects_array = 0x8008DA88;
constexpr uint32_t spawn_at = 0x80543000, bank_record = 0x80544000, ids = 0x80544100, offsets = 0x80544200;
constexpr uint16_t type = 7;
// Both values are exact as floats as well as doubles, so the tests can demand equal heights
// without a tolerance.
constexpr double low = 0.5, high = 2000.5;  // tenths 0 → L = 0.5; high level 2000 → H = 2000.5

// Runs the lift's handlers one frame at a time against a hand-built spawn record. SetUp plants the
// set-up handler but does not run it, so a test can still change the spawn record or the player
// before its first step. The services the handlers call are replaced by fakes, whose recorded
// calls and planted results the tests read back.
class TwoLevelLift : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        for (uint32_t channel = 0; channel < 2; ++channel) mem.write_u32(g::rumble_present + 4 * channel, 1);
        small_setup = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{6, 0x8000BAD8});
        place = std::make_unique<testbench::PatchedEntryFake>(0x8012636C, velquora::section_11::place_indexed_object_from_spawn_record);
        // Stands in for the placement: r4 is the task and r5 the index of an object in its list.
        // The walk ends with o at zero when the list is shorter than the index, and then nothing
        // is written. The height is the low level in any case, so a platform found on the high
        // level was moved there by the set-up itself.
        place->on_call([this](uint8_t*, zephr_context* c) {
            uint32_t o = mem.u32(static_cast<uint32_t>(c->r4) + task::first_object);
            for (uint32_t i = 0; i < static_cast<uint32_t>(c->r5) && o != 0; ++i) o = mem.u32(o + object::task_next);
            const uint32_t record = o == 0 ? 0 : mem.u32(o + object::small_record);
            if (record == 0) return;
            mem.write_f32(record + 4, 10.0f);
            mem.write_f32(record + 8, static_cast<float>(low));
            mem.write_f32(record + 0xC, 20.0f);
            mem.write_u16(record + 0x12, 0x0800);
        });
        bank_entry = std::make_unique<testbench::PatchedEntryFake>(0x8012C89C, velquora::section_11::set_indexed_object_bank_entry);
        resource = std::make_unique<testbench::PatchedEntryFake>(0x8000522C, velquora::section_6::resource_address_at);
        // The returned address carries the requested offset in its low bits, so a request for
        // 0x410 comes back as 0x80780410 and can be recognised where the set-up stores it.
        resource->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0x80780000u + static_cast<uint32_t>(c->r5); });
        render = std::make_unique<testbench::PatchedEntryFake>(0x8000C3B0, velquora::section_6::get_object_render_setup);
        render->script_returns({}, 0x80710000);
        sound = std::make_unique<testbench::PatchedEntryFake>(0x80020718, velquora::section_6::play_sound);
        write_model_object_descriptor();
        write_type_bank(type, bank_record, ids, offsets, 0x0321);
        for (uint32_t k = 0; k < 0x20; k += 4) mem.write_u32(spawn_at + k, 0);
        mem.write_u16(spawn_at + 0x08, 0);
        mem.write_u16(spawn_at + 0x10, 2000);
        // One value gives three rates: the ride's cap is V/20 = 25 a frame, its slowest braking
        // V/100 = 5, and an empty trip between the levels uses V itself, 500 a frame.
        mem.write_u16(spawn_at + 0x12, 500);                   // V
        // The square reaches 2 · 5 = 10 units to either side of the platform's centre at x 10, z
        // 20. The bits 0x5 are what the lift sets in the occupancy byte at game state + 0x28 while
        // the player is inside.
        mem.write_u32(spawn_at + 0x14, 0x50020000u | 0x01);    // bits 0x5, square 2 fifths (10.0), heading offset 1
        mem.write_u32(spawn_at + 0x18, (55u << 20) | (3u << 16) | 0x02);  // bank 55, entry 3, selector 2
        mem.write_words(0x80541000, {0x0901, 3, 0, 0, 0});
        lift = call_u32(velquora::section_6::create_root_task_address, {uint32_t{0x80541000}});
        ASSERT_NE(lift, 0u);
        mem.write_u16(lift + 0x36, type);
        mem.write_u32(lift + 0x38, spawn_at);
        mem.write_u32(lift + task::state_handler, setup);
        // The player stands at the platform's centre with yaw 0x700, which is already the ride's
        // heading (0x800 less 1 << 8), so no turning mixes into a ride unless a test asks for it.
        set_player(10.0f, 0.0f, 20.0f, 0x0800 - 0x100);
    }
    // The fakes go in the reverse order of their creation and before the base class tears down.
    // Left to the member destructors, they would outlive the base's TearDown.
    void TearDown() override {
        sound.reset();
        render.reset();
        resource.reset();
        bank_entry.reset();
        place.reset();
        small_setup.reset();
        Section17Test::TearDown();
    }
    // Gives 0 while the task has no object, which is the case until the set-up has run. platform_y
    // reads through this result without a check, so it needs a finished set-up.
    uint32_t object_record(uint32_t t) const {
        const uint32_t first = mem.u32(t + task::first_object);
        return first == 0 ? 0 : mem.u32(first + object::small_record);
    }
    uint32_t platform() const { return object_record(lift); }
    float platform_y() const { return mem.f32(platform() + 8); }
    float player_y() const { return mem.f32(character.player_record(mem) + 8); }
    uint32_t handler_word() const { return mem.u32(lift + task::state_handler); }
    // One frame: the lift's handler, then the movement pass on the platform's velocity.
    void step() {
        // The handler word is read afresh here, so a state change made in one frame takes effect
        // in the next.
        call(handler_word(), {lift, objects_array});
        // Looked up after the call because the set-up creates the platform during it.
        const uint32_t p = platform();
        if (p == 0) return;
        // Adds the velocity at lift + 0x40 to x, y and z. The handlers rely on this pass for
        // motion, so calling one directly leaves the platform where the handler put it.
        for (uint32_t k = 0; k < 3; ++k) mem.write_f32(p + 4 + 4 * k, mem.f32(p + 4 + 4 * k) + mem.f32(lift + 0x40 + 4 * k));
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> v;
        for (const auto& c : sound->calls()) v.push_back(c.a0);
        return v;
    }
    uint32_t lift = 0;
    std::unique_ptr<testbench::RecordingFake> small_setup;
    std::unique_ptr<testbench::PatchedEntryFake> place, bank_entry, resource, render, sound;
};

TEST_F(TwoLevelLift, TheSetUpMakesACollidablePlatformOnTheStartLevel) {
    step();
    ASSERT_NE(platform(), 0u);
    EXPECT_EQ(mem.u32(lift + 0x2C) & 0xC20, 0xC20u);
    EXPECT_EQ(mem.s16(lift + 0x90), 1000) << "trunc(0.5 + trunc(2000 · 0.5))";
    EXPECT_EQ(platform_y(), static_cast<float>(low)) << "the player is below the midpoint";
    ASSERT_EQ(bank_entry->calls().size(), 1u);
    EXPECT_EQ(bank_entry->calls()[0].a2, 55u);
    EXPECT_EQ(bank_entry->calls()[0].a3, 3u);
    EXPECT_EQ(resource->calls().at(0).a1, 0x410u) << "entry word [3 + 1]";
    EXPECT_EQ(mem.u32(lift + 0x74), 0x80780410u);
    EXPECT_EQ(mem.u32(platform() + 0x24), 19u);
    EXPECT_EQ(mem.u32(platform() + 0x30), 0x80710000u);
    EXPECT_EQ(mem.f32(lift + 0xA0), 0.0f);
    EXPECT_EQ(handler_word(), idle);
}

// The midpoint is 1000, so a player at 1000.5 is just above it and the lift starts at 2000.5.
TEST_F(TwoLevelLift, APlayerAboveTheMidpointPutsItOnTheHighLevel) {
    set_player(10.0f, 1000.5f, 20.0f, 0);
    step();
    EXPECT_EQ(platform_y(), static_cast<float>(high));
}

// Without a player object there is no height to compare with the midpoint. The set-up creates
// nothing and stays the current handler, so it can try again next frame.
TEST_F(TwoLevelLift, TheSetUpWaitsForThePlayerObject) {
    mem.write_u32(gs::address + gs::player_object, 0);
    step();
    EXPECT_EQ(mem.u32(lift + task::first_object), 0u);
    EXPECT_EQ(handler_word(), setup);
}

TEST_F(TwoLevelLift, TheRideUpAcceleratesBrakesAndStopsExactlyOnTheLevel) {
    step();
    // Game state + 0x24 names the lift the player is on; idle starts a ride only when it finds
    // this task there.
    mem.write_u32(gs::address + 0x24, lift);
    step();
    EXPECT_EQ(handler_word(), ride_up);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{375}) << "selector 2 going up";
    EXPECT_EQ(mem.u8(g::rumble_patterns), 7);
    EXPECT_EQ(mem.u16(g::rumble_countdowns), 6);
    std::vector<float> speeds;
    float braking = 0.0f;
    int frames = 0;
    // The limit of 200 frames keeps a ride that never arrives from hanging the test; the assertion
    // after the loop then reports it.
    while (handler_word() == ride_up && frames < 200) {
        const float y_before = platform_y();
        step();
        ++frames;
        const float speed = mem.f32(lift + 0xA0);
        speeds.push_back(speed);
        // The frame that arrives is left out because it sets the platform exactly on the level, so
        // the distance covered need not equal the speed.
        if (handler_word() == ride_up) {
            EXPECT_EQ(player_y(), y_before + speed + 1.0f) << frames;
        }
        if (braking == 0.0f && mem.f32(lift + 0xA4) != 0.0f) braking = mem.f32(lift + 0xA4);
    }
    ASSERT_EQ(handler_word(), arrival);
    // Index i is frame i + 1. Gaining 0.5 a frame, the lift reaches 25.0 on frame 50, so index 50
    // is the first frame held at the cap.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(speeds[i], 0.5f * static_cast<float>(i + 1)) << i;
    EXPECT_EQ(speeds[50], 25.0f) << "the cap";
    // Taken at the cap: 0.5 + 1.0 + ... + 25.0 = 637.5 travelled before frame 51, less V/20.
    EXPECT_EQ(braking, 637.5f - 25.0f);
    EXPECT_EQ(speeds.back(), 5.0f) << "the last frames at V/100";
    float least = 25.0f;
    for (float s : speeds) least = std::min(least, s);
    EXPECT_EQ(least, 0.5f);
    EXPECT_GE(speeds.back(), 5.0f) << "never slower than V/100 while braking";
    EXPECT_EQ(platform_y(), static_cast<float>(high));
    EXPECT_EQ(player_y(), static_cast<float>(high) + 1.0f);
    step();  // the arrival
    EXPECT_EQ(sounds().back(), 508u);
    EXPECT_EQ(handler_word(), wait_clear);
}

TEST_F(TwoLevelLift, AShortRideNeverBrakes) {
    // The ride is 10 units long. Five frames cover 0.5 + 1.0 + 1.5 + 2.0 + 2.5 = 7.5, and the
    // sixth, at 3.0, would carry the platform to 11.0, so it has to be stopped at 10.5. The
    // braking distance stays 0 because it is only taken at the cap.
    mem.write_u16(spawn_at + 0x10, 10);  // H = 10.5: reached long before the cap
    step();
    mem.write_u32(gs::address + 0x24, lift);
    step();
    while (handler_word() == ride_up) {
        step();
        EXPECT_EQ(mem.f32(lift + 0xA4), 0.0f);
    }
    EXPECT_EQ(platform_y(), 10.5f);
}

TEST_F(TwoLevelLift, TheRiderIsTurnedTowardTheHeadingBy64AndSnappedWithin48) {
    step();
    mem.write_u32(gs::address + 0x24, lift);
    step();
    // heading = platform yaw 0x800 − (offset 1 << 8) = 0x700; the player starts at 0x700 − 0x100... set it 200 off.
    set_player(10.0f, 0.0f, 20.0f, 0x0700 + 200);
    // 200 off becomes 136, 72 and then 8, as 72 is still outside the snapping range. The fourth
    // frame finds 8, sets the heading exactly and clears the turning flag.
    step();
    EXPECT_EQ(player_yaw(), 0x0700 + 136);
    EXPECT_EQ(mem.u8(g::lift_turning_flag), 1);
    step();
    EXPECT_EQ(player_yaw(), 0x0700 + 72);
    step();
    EXPECT_EQ(player_yaw(), 0x0700 + 8);
    step();
    EXPECT_EQ(player_yaw(), 0x0700) << "inside 48: snapped";
    EXPECT_EQ(mem.u8(g::lift_turning_flag), 0);
}

TEST_F(TwoLevelLift, ThePlayerOnTheOtherLevelCallsTheLiftAtItsRawSpeed) {
    step();
    set_player(10.0f, 1500.0f, 20.0f, 0);
    step();
    EXPECT_EQ(handler_word(), return_up);
    // From 0.5, four frames of 500 land on 2000.5 without a remainder. The state still needs a
    // fifth frame to find itself there and return to idle.
    for (int i = 0; i < 3; ++i) {
        step();  // 500 units a frame
        EXPECT_EQ(platform_y(), static_cast<float>(low) + 500.0f * static_cast<float>(i + 1)) << i;
    }
    step();  // the last 500 reach the level exactly
    EXPECT_EQ(platform_y(), static_cast<float>(high));
    step();  // there: the level set exactly, idle again
    EXPECT_EQ(platform_y(), static_cast<float>(high));
    EXPECT_EQ(handler_word(), idle);
    EXPECT_TRUE(sounds().empty());
    set_player(10.0f, 0.0f, 20.0f, 0);
    step();
    EXPECT_EQ(handler_word(), return_down);
}

TEST_F(TwoLevelLift, TheSelectorChoosesTheStartSounds) {
    const struct {
        uint8_t selector;
        uint32_t up, down;
    } rows[] = {{2, 375, 376}, {1, 376, 375}, {0, 506, 506}};
    for (const auto& r : rows) {
        // Later rows do not run the set-up again, so the new selector only shows if the start of a
        // ride reads it from the spawn record.
        mem.write_u32(spawn_at + 0x18, (55u << 20) | (3u << 16) | r.selector);
        set_player(10.0f, 0.0f, 20.0f, 0);
        mem.write_u32(lift + task::state_handler, idle);
        if (platform() == 0) {
            mem.write_u32(lift + task::state_handler, setup);
            step();
        }
        mem.write_f32(platform() + 8, static_cast<float>(low));
        mem.write_u32(gs::address + 0x24, lift);
        sound->clear_calls();
        step();
        EXPECT_EQ(sounds(), std::vector<uint32_t>{r.up}) << int{r.selector};
        mem.write_f32(platform() + 8, static_cast<float>(high));
        set_player(10.0f, 2001.5f, 20.0f, 0);
        mem.write_u32(lift + task::state_handler, idle);
        sound->clear_calls();
        step();
        EXPECT_EQ(sounds(), std::vector<uint32_t>{r.down}) << int{r.selector};
        EXPECT_EQ(handler_word(), ride_down);
    }
}

TEST_F(TwoLevelLift, ALowLevelNotOnATenthOfFiveNeverMatches) {
    // The platform's height is stored as a float, and no float equals the double 0.8, so idle's
    // exact comparison fails even with the player aboard.
    mem.write_u16(spawn_at + 0x08, 3);  // L = 0.8 in double, not a float
    step();
    mem.write_u32(gs::address + 0x24, lift);
    set_player(10.0f, 0.0f, 20.0f, 0);
    step();
    EXPECT_EQ(handler_word(), idle) << "the platform's y never equals L";
}

TEST_F(TwoLevelLift, TheWaitOffSquareIsStrictAndSetsTheOccupancyBits) {
    step();
    mem.write_u32(lift + task::state_handler, wait_clear);
    mem.write_u8(gs::address + 0x28, 0x80);
    const struct {
        float x, z;
        bool inside;
    } rows[] = {{10.0f, 20.0f, true}, {19.99f, 20.0f, true}, {20.0f, 20.0f, false}, {0.0f, 20.0f, false},
                {10.0f, 29.5f, true}, {10.0f, 10.0f, false}};
    // The state, the lift named at + 0x24 and the speed are planted anew for each row, since the
    // previous row may have changed them. The distances from the centre are 0, 9.99, 10, 10, 9.5
    // and 10; exactly 10 counts as outside. The last row must be an outside one, so that the step
    // after the loop runs idle.
    for (const auto& r : rows) {
        mem.write_u32(lift + task::state_handler, wait_clear);
        mem.write_u32(gs::address + 0x24, lift);
        mem.write_f32(lift + 0xA0, 3.0f);
        set_player(r.x, 0.0f, r.z, 0);
        step();
        EXPECT_EQ(mem.u32(gs::address + 0x24), 0u);
        if (r.inside) {
            // The lift's 0x5 is added to the 0x80 already there; bits that are not its own survive
            // both the setting and idle's clearing.
            EXPECT_EQ(mem.u8(gs::address + 0x28), 0x85) << r.x << "," << r.z;
            EXPECT_EQ(handler_word(), wait_clear);
        } else {
            EXPECT_EQ(handler_word(), idle) << r.x << "," << r.z;
            EXPECT_EQ(mem.f32(lift + 0xA0), 0.0f);
        }
    }
    step();  // idle clears the lift's bits
    EXPECT_EQ(mem.u8(gs::address + 0x28), 0x80);
}

TEST_F(TwoLevelLift, TheHeightSyncNeedsALinkedTask) {
    mem.write_u32(character.task + 0x64, 0);
    const testbench::MemorySnapshot before(rdram());
    call(sync, {testbench::F32{5.0f}});
    EXPECT_EQ(unexpected_changes(before, {}), "");
    mem.write_u32(character.task + 0x64, lift);
    step();  // the set-up gives the linked task its object
    set_player(10.0f, 42.25f, 20.0f, 0);
    // The platform takes the player's own height, 42.25; the argument 5.0 does not show in the
    // result.
    call(sync, {testbench::F32{5.0f}});
    EXPECT_EQ(platform_y(), 42.25f);
}

// ---- the descending lift ---------------------------------------------------------------

constexpr uint32_t d_setup = 0x801F2C74, d_idle = 0x801F2EB0, d_ride_down = 0x801F2FF0, d_return_up = 0x801F3610,
                   d_arrival = 0x801F3430, d_wait_clear = 0x801F34FC;

// Reuses the same rig for a lift that starts at H whatever the player's height, carries the player
// down and climbs back empty. The overrides work because the base SetUp has not run a frame yet.
class DescendingLift : public TwoLevelLift {
protected:
    void SetUp() override {
        TwoLevelLift::SetUp();
        mem.write_u16(spawn_at + 0x10, 100);  // H = 100.5: a short ride
        mem.write_u32(lift + task::state_handler, d_setup);
    }
    // Frames until the handler changes (at most n).
    void until_not(uint32_t handler, int n = 200) {
        // Stops after n frames even if the state never changes, so the caller has to check the
        // handler or the height afterwards.
        for (int i = 0; i < n && handler_word() == handler; ++i) step();
    }
    void set_scene(uint16_t id) { mem.write_u16(gs::address + 4, id); }
    uint16_t rumble() const { return mem.u16(g::rumble_countdowns); }
};

TEST_F(DescendingLift, ItStartsHighCarriesThePlayerDownAndClimbsBackEmpty) {
    set_player(10.0f, 0.0f, 20.0f, 0);  // below the midpoint: still set up at H
    step();
    ASSERT_NE(platform(), 0u);
    EXPECT_EQ(platform_y(), 100.5f);
    EXPECT_EQ(handler_word(), d_idle);
    EXPECT_EQ(mem.u32(lift + task::first_object + 0) != 0, true);
    step();
    EXPECT_EQ(handler_word(), d_idle) << "nobody on it";
    mem.write_u32(gs::address + 0x24, lift);
    set_player(10.0f, 101.5f, 20.0f, 0);
    step();
    EXPECT_EQ(handler_word(), d_ride_down);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{506});
    EXPECT_EQ(rumble(), 6);
    const float y_before = platform_y();
    step();
    // The speed at + 0xA0 is kept positive in both directions, so the descent subtracts it; the
    // rider stands 1.0 above the platform.
    EXPECT_EQ(player_y(), y_before - mem.f32(lift + 0xA0) + 1.0f) << "carried down";
    until_not(d_ride_down);
    EXPECT_EQ(handler_word(), d_arrival);
    EXPECT_EQ(platform_y(), 0.5f);
    EXPECT_EQ(player_y(), 1.5f);
    step();
    EXPECT_EQ(sounds().back(), 508u);
    EXPECT_EQ(handler_word(), d_wait_clear);
    step();
    EXPECT_EQ(handler_word(), d_wait_clear) << "the player is still on the square";
    // x 30 is 20 from the centre, twice the square's reach.
    set_player(30.0f, 1.5f, 20.0f, 0);  // stepped off
    step();
    EXPECT_EQ(handler_word(), d_idle);
    sound->clear_calls();
    step();
    EXPECT_EQ(handler_word(), d_return_up) << "at L it climbs back at once";
    EXPECT_EQ(sounds(), std::vector<uint32_t>{506});
    const float player_before = player_y();
    until_not(d_return_up);
    EXPECT_EQ(player_y(), player_before) << "nobody carried";
    EXPECT_EQ(platform_y(), 100.5f);
    // Cleared so that a 6 afterwards can only come from the arrival at H.
    mem.write_u16(g::rumble_countdowns, 0);
    step();
    EXPECT_EQ(sounds().back(), 508u);
    EXPECT_EQ(rumble(), 6) << "the empty arrival at H rumbles outside scene 13";
    // A player inside the square at H keeps it waiting, though nobody rode.
    set_player(10.0f, 101.5f, 20.0f, 0);
    mem.write_u8(gs::address + 0x28, 0);
    step();
    EXPECT_EQ(handler_word(), d_wait_clear);
    EXPECT_EQ(mem.u8(gs::address + 0x28), 0x5);
}

TEST_F(DescendingLift, InScene13OnlyTheEmptyClimbIsSilent) {
    set_scene(13);
    step();
    mem.write_u32(gs::address + 0x24, lift);
    set_player(10.0f, 101.5f, 20.0f, 0);
    step();
    EXPECT_EQ(sounds(), std::vector<uint32_t>{506}) << "the ride down still sounds";
    EXPECT_EQ(rumble(), 6);
    until_not(d_ride_down);
    mem.write_u16(g::rumble_countdowns, 0);
    step();
    EXPECT_EQ(sounds().back(), 508u) << "arriving below still sounds";
    EXPECT_EQ(rumble(), 6);
    set_player(30.0f, 1.5f, 20.0f, 0);
    step();
    // Sounds and countdown are cleared before the climb begins, so the checks at the end cover its
    // start as well as its arrival.
    sound->clear_calls();
    mem.write_u16(g::rumble_countdowns, 0);
    step();
    EXPECT_EQ(handler_word(), d_return_up);
    until_not(d_return_up);
    step();  // the arrival at H
    EXPECT_TRUE(sounds().empty()) << "the climb back is silent";
    EXPECT_EQ(rumble(), 0);
    EXPECT_EQ(handler_word(), d_wait_clear) << "the empty climb also ends in the wait-off state";
}

TEST_F(DescendingLift, APlatformOnNeitherLevelDoesNothing) {
    step();
    // 50.0 is neither 0.5 nor 100.5, and the lift is named at + 0x24 so that a missing rider
    // cannot be why nothing starts.
    mem.write_f32(platform() + 8, 50.0f);
    mem.write_u32(gs::address + 0x24, lift);
    const testbench::MemorySnapshot before(rdram());
    // Called directly rather than through step, whose movement pass would write to the platform
    // between the two snapshots. Only the occupancy byte may change.
    call(d_idle, {lift, objects_array});
    EXPECT_EQ(unexpected_changes(before, {{gs::address + 0x28, 1}}), "");
    EXPECT_EQ(handler_word(), d_idle);
}

}  // namespace
