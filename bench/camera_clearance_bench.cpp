// update_follow_camera_clear_view forced to both of its 51-step caps (the
// elevation search and the heading search from the fixed heading) in a scene
// of about 5,000 faces under box nodes: the worst frame the clear-view search
// can cost. Also the two wall sweeps and the eye collision resolution in the
// same scene. Reported beside the time: the casts per call, counted through
// the cast wrappers' test window in an untimed pass.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "testbench/angle_tables.h"
#include "testbench/clear_view_scene.h"
#include "testbench/guest_memory.h"
#include "testbench/room_scene.h"
#include "velquora/game_code.h"
#include "velquora/patch2.h"
#include "velquora/section_011/cast_observer.h"
#include "velquora/section_011.h"
#include "zephr/context.h"
#include "zephr/memory.h"
#include "zephr/mod_entry_patch.h"
#include "zephr/sections.h"

namespace {

namespace s11 = velquora::section_11;
using W = testbench::ClearViewWorstCase;

// Guest addresses of the made-up structures. They stand at least 0x100 bytes apart and the offsets
// written stay below that (the camera's highest float is at +0x44), so no block runs into the
// next; keep that spacing when adding a field.
constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t parent = 0x80300000, task = 0x80301000, object = 0x80302000, record = 0x80303000;
constexpr uint32_t camera_object = 0x80304000, camera = 0x80304100, player_object = 0x80305000,
                   player = 0x80305100;
constexpr uint32_t mesh = 0x80400000;
constexpr uint32_t eye_copy = 0x80306000;  // the eye collision's six floats
// An upper bound for the clutter loop, not an exact count; the faces counter reports the real one.
constexpr int target_faces = 5000;

// Counts only while casts_per_call has count_cast installed as the observer, and is set to 0 there
// before each counted call.
uint64_t g_casts = 0;
void count_cast(uint32_t, const uint8_t*, const zephr_context*) { ++g_casts; }

// camera_update stands aside: the view angles are those of a view along +x.
void level_view(uint8_t* rdram, zephr_context* ctx) {
    // The two halfword results go to the guest addresses passed in r4 and r5, and both angles are
    // 0.
    zephr::store_u16(rdram, static_cast<uint32_t>(ctx->r4), 0);
    zephr::store_u16(rdram, static_cast<uint32_t>(ctx->r5), 0);
}

// The guest memory and registers behind one benchmark run. The section registry, the patched
// function entry and the cast observer are process-wide, so only one Scene may live at a time: a
// second would save the already patched entry as the original and reset the registry under the
// first.
class Scene {
public:
    Scene() {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::init_section_registry();
        zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
        zephr::map_rom_range(s11::rom, static_cast<int32_t>(s11::link_address), s11::size);
        testbench::write_angle_tables(mem.rdram());
        if (!zephr::mods::patch_function_entry(reinterpret_cast<void*>(velquora::patch2::camera_update), level_view))
            std::abort();
        // The guest stack pointer; sweep and resolve write their stack arguments from 0x10 above
        // it.
        ctx.r29 = zephr::guest_address(0x80700000u);
        for (uint32_t list : {0x80163530u, 0x80163570u, 0x801635B0u, 0x801635F0u, 0x80163630u, 0x80163670u})
            mem.write_u8(list, 0xFF);
        mem.write_f64(0x8018B2B8, 1.3);
        mem.write_f64(0x8018B2C0, 0.81);
        mem.write_f64(0x8018B2C8, 0.3);
        mem.write_f64(0x8018ABE8, 4.0);
        mem.write_f64(0x8018ABF0, 4.0);
        mem.write_f64(0x8018ABF8, 4.0);
        mem.write_f32(0x80164DF0, 2.375f);
        mem.write_f32(0x80164E00, 2.375f);

        // Two kinds of pointer chain start at game_state. The mesh is reached through parent, task
        // and task + 0x74, with the object and its record beside it; the camera and the player are
        // each reached through an object whose +0x2C holds the address of the data.
        mem.write_u32(game_state + 0x50, parent);
        mem.write_u32(parent + 0x08, task);
        mem.write_u32(task + 0x24, object);
        mem.write_u32(task + 0x2C, 0x800);
        mem.write_u32(task + 0x74, mesh);
        mem.write_u32(object + 0x30, record);
        mem.write_u32(game_state + 0xE8, camera_object);
        mem.write_u32(camera_object + 0x2C, camera);
        mem.write_u32(game_state + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player);
        // The camera's target follows its eye directly: three floats from +0x30, then three from
        // +0x3C. The eye is left to reset_eye, which runs before the calls that use it.
        for (int k = 0; k < 3; ++k) {
            mem.write_f32(player + 4 + 4 * static_cast<uint32_t>(k), W::player[k]);
            mem.write_f32(camera + 0x3C + 4 * static_cast<uint32_t>(k), W::target[k]);
        }

        testbench::RoomScene s;
        W::add(s);
        // Clutter away from the view: small boxes in the room's outer ring.
        std::mt19937 rng(20261219);
        // The fixed seed gives every run the same clutter, which the exact cast count checked
        // below depends on.
        std::uniform_int_distribution<int> coordinate(-380, 360), height(-70, 120);
        // The 12 is the room kept for one more box, two triangles on each of six sides, so the
        // total never passes target_faces.
        while (s.face_count() + 12 <= target_faces) {
            const int x = coordinate(rng), z = coordinate(rng), y = height(rng);
            // A box reaches 16 units up from its corner in x and z, so the bounds are lopsided: a
            // corner at -120 ends at -104 and one at 100 starts there, leaving the square from
            // -104 to 100 free of clutter. A rejected corner adds no faces and the loop simply
            // draws again.
            if (x > -120 && x < 100 && z > -120 && z < 100) continue;
            s.box({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(z)},
                  {static_cast<int16_t>(x + 16), static_cast<int16_t>(y + 10), static_cast<int16_t>(z + 16)});
        }
        faces = s.face_count();
        s.write_nodes(mem, mesh, 64);
    }
    // The patch lies in the function itself and would outlast this object, so the saved entry is
    // put back for whatever runs next.
    ~Scene() {
        zephr::mods::restore_function_entry(reinterpret_cast<void*>(velquora::patch2::camera_update), saved_view);
        zephr::reset_section_registry_for_tests();
    }

    // Puts the eye back where the measurement starts, so that each call does the same work
    // whatever the one before left in the camera.
    void reset_eye(const float e[3]) {
        for (int k = 0; k < 3; ++k) mem.write_f32(camera + 0x30 + 4 * static_cast<uint32_t>(k), e[k]);
    }
    void clear_view() {
        reset_eye(W::eye);
        ctx.f12.fl = W::speed;
        ctx.f14.fl = W::fall;
        s11::update_follow_camera_clear_view(mem.rdram(), &ctx);
    }
    // Works for both wall sweeps, which take the same arguments. The point passed is the worst
    // case's eye moved 3 units along +x, while the camera still holds the unmoved eye.
    void sweep(zephr_func_t* fn) {
        reset_eye(W::eye);
        ctx.f12.fl = W::eye[0] + 3.0f;
        ctx.f14.fl = W::eye[1];
        // Under the MIPS o32 convention the first two floats travel in f12 and f14 and the third
        // as raw bits in r6; the cast through int32_t gives the sign-extended form a 32-bit value
        // has in a register. The fifth argument is on the stack at 0x10.
        ctx.r6 = static_cast<int32_t>(std::bit_cast<uint32_t>(W::eye[2]));
        ctx.r7 = 0;
        mem.write_u32(static_cast<uint32_t>(ctx.r29) + 0x10, 0);
        fn(mem.rdram(), &ctx);
    }
    // The function gets pointers to the six floats and can change them, so they are written afresh
    // before every call.
    void resolve() {
        for (int k = 0; k < 3; ++k) {
            mem.write_f32(eye_copy + 4 * static_cast<uint32_t>(k), W::eye[k]);
            mem.write_f32(eye_copy + 12 + 4 * static_cast<uint32_t>(k), W::target[k]);
        }
        ctx.r4 = 0;
        ctx.r6 = static_cast<int32_t>(eye_copy);
        ctx.r7 = static_cast<int32_t>(eye_copy + 4);
        // Pointers to eye x and y are in r6 and r7; the stack slots 0x10 to 0x1C take the other
        // four, eye z at +8 and target x, y and z at +12, +16 and +20.
        for (uint32_t k = 0; k < 4; ++k)
            mem.write_u32(static_cast<uint32_t>(ctx.r29) + 0x10 + 4 * k, eye_copy + 8 + 4 * k);
        s11::resolve_camera_eye_collision(mem.rdram(), &ctx);
    }

    // One frame of the follow camera with every selector byte set (the wall sweep before and after the
    // clear-view search), in the R look mode or out of it, from the worst case's eye and target.
    void main_frame(bool look) {
        // Written once per Scene, by the first frame. That is the untimed counting pass, so none
        // of this setup falls into the timed loop.
        if (!main_ready) {
            main_ready = true;
            const double constants[22] = {5.0, 0.5, 1.0, 75.0, 60.0, 0.1, 0.05, 0.1, 0.5, 1.5, 80.0, 0.75, 0.75,
                                          200.0, 120.0, 100.0, 50.0, 45.0, 45.0, 2.0, 6.0, 0.5};
            // The table's order matters: entry i lands at 0x80187428 + 8 * i, the last at
            // 0x801874D0.
            for (uint32_t i = 0; i < 22; ++i) mem.write_f64(0x80187428 + 8 * i, constants[i]);
            mem.write_u32(game_state + 0x40, parent);  // the gate task: its first object word is set
            mem.write_u32(parent + 0x24, object);
            mem.write_u8(game_state + 0xF5, 1);
            mem.write_u32(game_state + 0xDC, player_task);
            mem.write_u32(player_task + 0x5C, player_model);
            mem.write_u32(main_objects + 4, object);
            mem.write_u32(main_objects + 8, object);
            for (uint32_t selector : {0x80163894u, 0x80163898u, 0x8016389Cu}) mem.write_u8(selector, 1);
            mem.write_u8(0x80163890, 1);
        }
        // These four values switch together between the two modes and are written on every call,
        // so a frame never starts from what the last one left.
        mem.write_u8(0x80163934, look ? 1 : 0);
        mem.write_u16(game_state + 0x9E, look ? 0x0010 : 0);
        mem.write_u32(player_model + 0x1C, look ? 0x01680049u : 0x01680001u);
        mem.write_f32(0x801BBAE4, look ? 37.5f : 75.0f);
        for (int k = 0; k < 3; ++k) {
            mem.write_f32(camera + 0x3C + 4 * static_cast<uint32_t>(k), W::target[k]);
            mem.write_f32(main_task + 0x90 + 4 * static_cast<uint32_t>(k), W::eye[k]);
            mem.write_f32(main_task + 0x9C + 4 * static_cast<uint32_t>(k), W::target[k]);
            mem.write_f32(0x80163918 + 4 * static_cast<uint32_t>(k), W::player[k]);
        }
        reset_eye(W::eye);
        ctx.r4 = static_cast<int32_t>(main_task);
        ctx.r5 = static_cast<int32_t>(main_objects);
        s11::main_camera_update(mem.rdram(), &ctx);
    }

    // Counts the casts of a single call, not an average. The observer is removed again before
    // returning, so the timed loops run without the counting.
    template <typename Call>
    double casts_per_call(Call call) {
        velquora::section11::collision::cast_observer = count_cast;
        g_casts = 0;
        call();
        velquora::section11::collision::cast_observer = nullptr;
        return static_cast<double>(g_casts);
    }

    testbench::GuestMemory mem;
    zephr_context ctx{};
    size_t faces = 0;

private:
    static constexpr uint32_t main_task = 0x80307000, main_objects = 0x80308000, player_task = 0x80309000,
                              player_model = 0x8030A000;
    bool main_ready = false;
    // Member initialisers run before the constructor's body, so this reads the entry while it is
    // still unpatched. Filling it in after the patch would make the destructor restore level_view.
    zephr::mods::EntryWindow saved_view =
        zephr::mods::read_entry_window(reinterpret_cast<const void*>(velquora::patch2::camera_update));
};

void BM_update_follow_camera_clear_view_both_caps(benchmark::State& state) {
    Scene scene;
    const double casts = scene.casts_per_call([&] { scene.clear_view(); });
    // The count is a small whole number, so the exact comparison is sound. A scene change that
    // shortens or lengthens a search shows up as an error here instead of as a misleading time,
    // and the timed loop is then not run.
    if (casts != 113.0) state.SkipWithError("the scene no longer takes both searches to their caps");
    for (auto _ : state) scene.clear_view();
    state.counters["casts_per_call"] = casts;
    state.counters["faces"] = static_cast<double>(scene.faces);
}
BENCHMARK(BM_update_follow_camera_clear_view_both_caps)->Unit(benchmark::kMicrosecond);

void BM_camera_sweep_eye_against_walls(benchmark::State& state) {
    Scene scene;
    const double casts = scene.casts_per_call([&] { scene.sweep(s11::camera_sweep_eye_against_walls); });
    for (auto _ : state) scene.sweep(s11::camera_sweep_eye_against_walls);
    state.counters["casts_per_call"] = casts;
}
BENCHMARK(BM_camera_sweep_eye_against_walls)->Unit(benchmark::kMicrosecond);

void BM_camera_sweep_eye_against_walls_track_yaw(benchmark::State& state) {
    Scene scene;
    const double casts = scene.casts_per_call([&] { scene.sweep(s11::camera_sweep_eye_against_walls_track_yaw); });
    for (auto _ : state) scene.sweep(s11::camera_sweep_eye_against_walls_track_yaw);
    state.counters["casts_per_call"] = casts;
}
BENCHMARK(BM_camera_sweep_eye_against_walls_track_yaw)->Unit(benchmark::kMicrosecond);

void BM_resolve_camera_eye_collision(benchmark::State& state) {
    Scene scene;
    const double casts = scene.casts_per_call([&] { scene.resolve(); });
    for (auto _ : state) scene.resolve();
    state.counters["casts_per_call"] = casts;
}
BENCHMARK(BM_resolve_camera_eye_collision)->Unit(benchmark::kMicrosecond);

void BM_main_camera_update_worst_frame(benchmark::State& state) {
    Scene scene;
    const bool look = state.range(0) != 0;
    const double casts = scene.casts_per_call([&] { scene.main_frame(look); });
    for (auto _ : state) scene.main_frame(look);
    state.counters["casts_per_call"] = casts;
    state.counters["look_mode"] = look ? 1.0 : 0.0;
}
// Argument 0 is the ordinary frame and 1 the look mode; each is reported as its own run with its
// own Scene.
BENCHMARK(BM_main_camera_update_worst_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
