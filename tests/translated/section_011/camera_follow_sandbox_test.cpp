// The follow camera over 300 frames of the kernel's task walk: the camera
// mode dispatcher installs mode 2, its start state places the camera and
// hands over to the follow camera, and the follow camera runs with the real
// wall sweeps, clear-view pass and eye collision, casting against a room
// with a wall slab in it. A scripted player stands, turns, runs at the
// camera, walks past the slab and turns so that the view behind the player
// lies beyond it, presses C-up and holds R. Each frame the eye, target and up
// vector are numbers, the eye stays inside the room and in front of the
// slab as seen from the target, and the horizontal eye distance stays
// within bounds. The eye and target of every frame go to a CSV file.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>

#include "../kernel/task_tree_fixture.h"
#include "testbench/angle_tables.h"
#include "testbench/room_scene.h"
#include "velquora/patch2.h"
#include "velquora/section_011.h"

namespace {

namespace s11 = velquora::section_11;
using kernel_test::TaskTreeTest;
using testbench::call_guest;

constexpr uint32_t gs = 0x801BBBF0;
constexpr uint32_t master_init = 0x8010DCF0, follow_camera = 0x8010FABC;
constexpr uint32_t mode_task_descriptor = 0x8016372C, main_task_descriptor = 0x80163718;
constexpr uint32_t mode_descriptors[9] = {0x80163750, 0x801637D4, 0x801638A0, 0x80163990, 0x80163A24,
                                          0x80163AD0, 0x80163B40, 0x80163BB0, 0x80163C2C};
constexpr uint32_t first_states[9] = {0x8010E680, 0x8010E890, 0x8010F6E0, 0x80113148, 0x801147C0,
                                      0x80115390, 0x80115620, 0x80115B50, 0x80115F10};
constexpr uint32_t pending_mode = 0x80163740;
// The three bytes that pick the clearance passes: all on, so every pass runs.
constexpr uint32_t sweep_variant = 0x80163894, clear_view_on = 0x80163898, report_first = 0x8016389C;
constexpr uint32_t follow_constants = 0x80187428;
constexpr uint32_t surface_lists[6] = {0x80163530, 0x80163570, 0x801635B0, 0x801635F0, 0x80163630, 0x80163670};
// Player, its task and model record, the gate task, the collidable scene.
constexpr uint32_t player_object = 0x80311000, player = 0x80311100, player_task = 0x80311200, model = 0x80311300,
                   gate_task = 0x80311400, gate_object = 0x80311500, collidables = 0x80311600,
                   scene_task = 0x80311700, scene_object = 0x80311800, scene_record = 0x80311900, mesh = 0x80340000;
constexpr uint32_t standing = 0x01680048, walking = 0x01680001;
constexpr uint16_t button_r = 0x0010, button_c_up = 0x0008;

// The room and the slab standing in it.
constexpr float room_lo[3] = {-400, 0, -400}, room_hi[3] = {400, 200, 400};
constexpr float slab_lo[3] = {-45, 0, -150}, slab_hi[3] = {-35, 150, 50};

struct F3 {
    float x, y, z;
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

// Whether the segment from a to b passes through the inside of the box (lo, hi).
bool segment_enters_box(F3 a, F3 b, const float lo[3], const float hi[3]) {
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 3; ++i) {
        const double d = static_cast<double>(b[i]) - static_cast<double>(a[i]);
        if (std::fabs(d) < 1e-12) {
            if (a[i] <= lo[i] || a[i] >= hi[i]) return false;
            continue;
        }
        double u0 = static_cast<double>(lo[i] - a[i]) / d, u1 = static_cast<double>(hi[i] - a[i]) / d;
        if (u0 > u1) std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
        if (t0 >= t1) return false;
    }
    return true;
}

// The scripted player of one frame.
struct Pose {
    F3 position;
    int32_t yaw;
    uint32_t motion;
    uint8_t moving;
    uint16_t held, pressed;
};

class FollowSandbox : public TaskTreeTest {
protected:
    void SetUp() override {
        TaskTreeTest::SetUp();
        zephr::map_rom_range(s11::rom, static_cast<int32_t>(s11::link_address), s11::size);
        testbench::write_angle_tables(rdram());
        init({.tasks = 10, .objects = 10, .large_records = 4, .small_records = 4});
        mem.write_words(mode_task_descriptor, {0x300, 5, 0, 0, 0});
        mem.write_words(main_task_descriptor, {0x301, 4, 0, 0, 0});
        for (int m = 0; m < 9; ++m) mem.write_words(mode_descriptors[m], {0x310u + m, 5, 0, first_states[m], 0});
        mem.write_words(0x801638EC, {0x20, 1, 0x00030001, 0x80110000});  // mode 2's camera object, kind 1
        mem.write_words(0x801638FC, {0x21, 1, 0x0003000C, 0x80110000});  // its two markers, kind 12
        mem.write_f32(0x80187420, 0.5f);
        mem.write_f32(0x80187424, 0.25f);
        // The follow camera's read-only doubles (start-wait fall .. release speed).
        const double constants[22] = {5.0,  0.5,   1.0,   75.0, 60.0, 0.1,  0.05, 0.1,  0.5, 1.5, 80.0,
                                      0.75, 0.75,  200.0, 120.0, 100.0, 50.0, 45.0, 45.0, 2.0, 6.0, 0.5};
        for (uint32_t i = 0; i < 22; ++i) mem.write_f64(follow_constants + 8 * i, constants[i]);
        mem.write_f32(gs + 0x29C, 2.5f);
        mem.write_f32(gs + 0x2A0, 3000.0f);
        mem.write_u8(0x80163890, 1);  // height level 1
        mem.write_f32(0x8016393C, 1.0f);  // side-push gain: the eye steps aside by the player's speed
        for (uint32_t b : {sweep_variant, clear_view_on, report_first}) mem.write_u8(b, 1);

        // The player, the character-control task with its model record, the gate task.
        mem.write_u32(gs + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player);
        mem.write_u8(player_object + 0x22, 1);
        mem.write_u32(gs + 0xDC, player_task);
        mem.write_u32(player_task + 0x24, player_object);
        mem.write_u32(player_task + 0x5C, model);
        mem.write_u32(gs + 0x40, gate_task);
        mem.write_u32(gate_task + 0x24, gate_object);
        mem.write_u8(gs + 0xF5, 1);

        // The room and the slab as the collision data of one collidable task.
        mem.write_u32(gs + 0x50, collidables);
        mem.write_u32(collidables + 0x08, scene_task);
        mem.write_u32(scene_task + 0x24, scene_object);
        mem.write_u32(scene_task + 0x2C, 0x800);
        mem.write_u32(scene_task + 0x74, mesh);
        mem.write_u32(scene_object + 0x30, scene_record);
        testbench::RoomScene scene;
        scene.room(-400, 400, 0, 200, -400, 400);
        scene.box({-45, 0, -150}, {-35, 150, 50});
        scene.write_run(mem, mesh);
        for (uint32_t list : surface_lists) mem.write_u8(list, 0xFF);

        // The port's camera_update stands in as the game's own: yaw and pitch from the eye to the target.
        view = std::make_unique<testbench::PatchedEntryFake>(0x80801970, velquora::patch2::camera_update);
        view->on_call([this](uint8_t* r, zephr_context* x) {
            const F3 e = at(camera() + 0x30), t = at(camera() + 0x3C);
            const double dx = t.x - e.x, dy = t.y - e.y, dz = t.z - e.z;
            const double units = 4096.0 / std::numbers::pi;
            const auto yaw = static_cast<int32_t>(std::lround(std::atan2(dz, dx) * units)) & 0x1FFF;
            const auto pitch = static_cast<int32_t>(std::lround(std::atan2(dy, std::hypot(dx, dz)) * units));
            zephr::store_u16(r, static_cast<uint32_t>(x->r4), static_cast<uint16_t>(yaw));
            zephr::store_s16(r, static_cast<uint32_t>(x->r5), static_cast<int16_t>(pitch));
        });
        bank = std::make_unique<testbench::PatchedEntryFake>(s11::set_indexed_object_bank_entry_address,
                                                             s11::set_indexed_object_bank_entry);

        master = root_task(10);
        call_guest(rdram(), &ctx, master_init, {master, uint32_t{0}});
    }
    void TearDown() override {
        view.reset();
        bank.reset();
        TaskTreeTest::TearDown();
    }

    uint32_t camera() const {
        const uint32_t object = mem.u32(gs + 0xE8);
        return object == 0 ? 0 : mem.u32(object + 0x2C);
    }
    uint32_t mode_task() const { return mem.u32(gs + 0x24C); }
    F3 at(uint32_t a) const { return {mem.f32(a), mem.f32(a + 4), mem.f32(a + 8)}; }
    void entry(uint32_t i, F3 e, F3 t) {
        for (uint32_t k = 0; k < 3; ++k) {
            mem.write_f32(gs + 0x2BC + 4 * i + 12 * k, e[static_cast<int>(k)]);
            mem.write_f32(gs + 0x2E4 + 4 * i + 12 * k, t[static_cast<int>(k)]);
        }
        mem.write_f32(gs + 0x30C + 4 * i, 35.0f);
        mem.write_u16(gs + 0x31A + 2 * i, 0xFFFF);
    }
    void pose(const Pose& p) {
        mem.write_f32(player + 0x04, p.position.x);
        mem.write_f32(player + 0x08, p.position.y);
        mem.write_f32(player + 0x0C, p.position.z);
        mem.write_u16(player + 0x12, static_cast<uint16_t>(p.yaw & 0x1FFF));
        mem.write_u32(model + 0x1C, p.motion);
        mem.write_u8(gs + 0x230, p.moving);
        mem.write_u16(gs + 0x9E, p.held);
        mem.write_u16(gs + 0xA0, p.pressed);
    }
    void frame() { call_guest(rdram(), &ctx, velquora::section_6::run_task_tree_address); }

    uint32_t master = 0;
    std::unique_ptr<testbench::PatchedEntryFake> view, bank;
};

// The script: facing in heading units is 0x800 - yaw, so yaw 0 faces +z and 0x800 faces +x.
Pose script(int f, Pose& p) {
    p.pressed = 0;
    p.held = 0;
    auto move = [&](float dx, float dz) {
        p.position.x += dx;
        p.position.z += dz;
    };
    if (f < 30) {  // stand
        p.motion = standing;
        p.moving = 0;
    } else if (f < 60) {  // turn left in place
        p.yaw += 40;
    } else if (f < 90) {  // and back
        p.yaw -= 40;
    } else if (f < 130) {  // turn round and run at the camera
        p.yaw = 0x1000;
        p.motion = walking;
        p.moving = 1;
        move(0, -4.0f);
    } else if (f < 160) {  // turn back while slowing down
        p.yaw = (p.yaw + 137) & 0x1FFF;
        if (f == 159) p.yaw = 0;
        move(0, -0.5f);
    } else if (f < 210) {  // walk along the slab
        move(0, 2.0f);
    } else if (f < 240) {  // turn to face away from the slab while walking on slowly
        p.yaw = f == 239 ? 0x800 : p.yaw + 68;
        move(0, 0.5f);
    } else if (f < 260) {  // stand with the slab behind; C-up twice
        p.motion = standing;
        p.moving = 0;
        if (f == 245 || f == 250) p.pressed = button_c_up;
    } else {  // hold R for a while
        p.held = f < 290 ? button_r : 0;
        if (f == 260) p.pressed = button_r;
    }
    return p;
}

TEST_F(FollowSandbox, ThreeHundredFramesKeepTheEyeInTheRoomInFrontOfTheSlabAndAtItsDistance) {
    // The player at the origin facing +z; goal entries 0 and 1 place the camera behind.
    Pose p{{0, 0, 0}, 0, standing, 0, 0, 0};
    pose(p);
    entry(0, {0, 25, -75}, {0, 15, 0});
    entry(1, {0, 25, -75}, {0, 15, 0});
    mem.write_u8(gs + 0x298, 1);
    mem.write_u8(pending_mode, 2);
    mem.write_u8(gs + 0x2AE, 2);  // the requested mode
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2B5, 1);

    const std::string csv_path = ::testing::TempDir() + "follow_camera_sandbox.csv";
    std::ofstream csv(csv_path);
    csv << "frame,eye_x,eye_y,eye_z,target_x,target_y,target_z\n";
    int follow_frames = 0, look_frames = 0, behind_slab_frames = 0;
    float closest = 1e9f, farthest = 0.0f;
    uint8_t highest_level = 0;
    for (int f = 0; f < 300; ++f) {
        pose(script(f, p));
        frame();
        ASSERT_NE(camera(), 0u) << "frame " << f;
        if (mode_task() != 0 && mem.u32(mode_task() + 0x1C) == follow_camera) ++follow_frames;
        const F3 e = at(camera() + 0x30), t = at(camera() + 0x3C), up = at(camera() + 0x48);
        csv << f << ',' << e.x << ',' << e.y << ',' << e.z << ',' << t.x << ',' << t.y << ',' << t.z << '\n';
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(std::isfinite(e[i]) && std::isfinite(t[i]) && std::isfinite(up[i])) << "frame " << f;
            EXPECT_GT(e[i], room_lo[i]) << "frame " << f << " axis " << i;
            EXPECT_LT(e[i], room_hi[i]) << "frame " << f << " axis " << i;
        }
        EXPECT_FALSE(segment_enters_box(t, e, slab_lo, slab_hi))
            << "frame " << f << ": eye (" << e.x << ", " << e.y << ", " << e.z << ") behind the slab";
        const float hd = std::hypot(t.x - e.x, t.z - e.z);
        closest = std::min(closest, hd);
        farthest = std::max(farthest, hd);
        // Never on the player, and never beyond the pull-in start distance (120) by more than a running step.
        EXPECT_GT(hd, 10.0f) << "frame " << f;
        EXPECT_LT(hd, 124.0f) << "frame " << f;
        look_frames += mem.u8(0x80163934);
        highest_level = std::max(highest_level, mem.u8(0x80163890));
        // Where the view straight behind the player (75 back) lies beyond the slab.
        const float behind_x = p.position.x - 75.0f * std::sin(static_cast<float>(p.yaw) * std::numbers::pi_v<float> / 4096.0f);
        if (behind_x < slab_lo[0] && p.position.z > slab_lo[2] && p.position.z < slab_hi[2]) ++behind_slab_frames;
    }
    csv.close();
    std::printf("eye and target per frame: %s (horizontal distance %.2f .. %.2f)\n", csv_path.c_str(),
                static_cast<double>(closest), static_cast<double>(farthest));

    EXPECT_GE(follow_frames, 298);       // the follow camera ran from the frame after the start
    EXPECT_GT(behind_slab_frames, 20);   // the script did put the slab behind the player
    EXPECT_EQ(look_frames, 30);          // R held for 30 frames in a standing motion
    EXPECT_EQ(highest_level, 2);         // C-up went up a level twice
    std::ifstream back(csv_path);
    int lines = 0;
    for (std::string line; std::getline(back, line);) ++lines;
    EXPECT_EQ(lines, 301);
}

}  // namespace
