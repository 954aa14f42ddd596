// The nearest cast through raycast_nearest_skip_surfaces_2 over seeded
// scenes: four collidable tasks whose collision data hold 1k, 5k or 20k small
// triangles under 16 to 256 box nodes in all, cast with segments of 5, 25 or
// 100 units. Reported beside the rate: the faces whose box met the segment's
// (the faces that reached the surface predicate) per cast.
// Beside it, the encounter objects' downward ground probe (section 17) where
// nothing lies below: its 250 casts through raycast_nearest_any_surface over
// the 5k-face scene, against the same 250 casts made one by one. And an
// actor's environment collision with all its reference-point kinds there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "testbench/angle_tables.h"
#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "velquora/game_code.h"
#include "velquora/game_globals.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "zephr/context.h"
#include "zephr/memory.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

namespace s11 = velquora::section_11;

constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t parent = 0x80300000, tasks = 0x80301000, objects = 0x80302000, records = 0x80303000;
constexpr uint32_t data_area = 0x80400000;
constexpr int task_count = 4;
constexpr float extent = 512.0f;  // the scene covers [0, extent) in x and z
constexpr int segment_count = 4096;

uint64_t g_predicate_calls = 0;
// The predicate's stand-in for the counting pass: accepts every face.
void counting_predicate(uint8_t*, zephr_context* ctx) {
    ++g_predicate_calls;
    ctx->r2 = 1;
}

struct Segment {
    float s[3], e[3];
};

class Scene {
public:
    Scene(int faces, int nodes, float length) {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::init_section_registry();
        zephr::map_rom_range(s11::rom, static_cast<int32_t>(s11::link_address), s11::size);
        ctx.r29 = zephr::guest_address(0x80700000u);
        mem.write_bytes(velquora::globals::surface_skip_list_2, {0x3E, 0x3D, 0xFF});

        std::mt19937 rng(1234567);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        mem.write_u32(game_state + 0x50, parent);
        mem.write_u32(parent + 0x08, tasks);
        uint32_t data = data_area;
        const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(nodes / task_count))));
        for (int t = 0; t < task_count; ++t) {
            const uint32_t task = tasks + 0xB4 * static_cast<uint32_t>(t);
            mem.write_u32(task + 0x00, t + 1 < task_count ? task + 0xB4 : 0);
            mem.write_u32(task + 0x24, objects + 0x34 * static_cast<uint32_t>(t));
            mem.write_u32(task + 0x2C, 0x800);
            mem.write_u32(task + 0x74, data);
            mem.write_u32(objects + 0x34 * static_cast<uint32_t>(t) + 0x30, records + 0xB8 * static_cast<uint32_t>(t));
            data = build_task_data(data, rng, unit, faces / task_count, nodes / task_count, side, t);
        }
        for (int i = 0; i < segment_count; ++i) {
            Segment seg{};
            const float theta = unit(rng) * 6.2831853f, phi = (unit(rng) - 0.5f) * 3.1415926f;
            const float d[3] = {std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
            seg.s[0] = unit(rng) * extent;
            seg.s[1] = (unit(rng) - 0.5f) * 64.0f;
            seg.s[2] = unit(rng) * extent;
            for (int k = 0; k < 3; ++k) seg.e[k] = seg.s[k] + d[k] * length;
            segments.push_back(seg);
        }
    }
    ~Scene() { zephr::reset_section_registry_for_tests(); }

    // A cast of raycast_nearest_any_surface, as the ground probe makes it.
    int32_t cast_any(const float from[3], const float to[3]) {
        ctx.f12.fl = from[0];
        ctx.f14.fl = from[1];
        ctx.r6 = static_cast<int32_t>(std::bit_cast<uint32_t>(from[2]));
        ctx.r7 = static_cast<int32_t>(std::bit_cast<uint32_t>(to[0]));
        mem.write_f32(static_cast<uint32_t>(ctx.r29) + 0x10, to[1]);
        mem.write_f32(static_cast<uint32_t>(ctx.r29) + 0x14, to[2]);
        s11::raycast_nearest_any_surface(mem.rdram(), &ctx);
        return static_cast<int32_t>(ctx.r2);
    }

    int32_t cast(const Segment& seg) {
        ctx.f12.fl = seg.s[0];
        ctx.f14.fl = seg.s[1];
        ctx.r6 = static_cast<int32_t>(std::bit_cast<uint32_t>(seg.s[2]));
        ctx.r7 = static_cast<int32_t>(std::bit_cast<uint32_t>(seg.e[0]));
        mem.write_f32(static_cast<uint32_t>(ctx.r29) + 0x10, seg.e[1]);
        mem.write_f32(static_cast<uint32_t>(ctx.r29) + 0x14, seg.e[2]);
        s11::raycast_nearest_skip_surfaces_2(mem.rdram(), &ctx);
        return static_cast<int32_t>(ctx.r2);
    }

    // Faces that reached the predicate per cast, from one untimed pass with a counting stand-in.
    double faces_tested_per_cast() {
        zephr::map_function(static_cast<int32_t>(s11::surface_filter_skip_list_2_address), counting_predicate);
        g_predicate_calls = 0;
        for (const Segment& seg : segments) cast(seg);
        zephr::map_function(static_cast<int32_t>(s11::surface_filter_skip_list_2_address),
                            s11::surface_filter_skip_list_2);
        return static_cast<double>(g_predicate_calls) / segment_count;
    }

    testbench::GuestMemory mem;
    zephr_context ctx{};
    std::vector<Segment> segments;

private:
    void put_p3(uint32_t at, const int16_t v[3]) {
        for (int k = 0; k < 3; ++k) mem.write_u16(at + 2 * static_cast<uint32_t>(k), static_cast<uint16_t>(v[k]));
    }

    // One task's data: a node per cell of a side x side grid over the task's
    // strip of the scene, each over its own face run of small triangles.
    uint32_t build_task_data(uint32_t at, std::mt19937& rng, std::uniform_real_distribution<float>& unit, int faces,
                             int nodes, int side, int t) {
        const uint32_t first_node = at;
        const float strip = extent / task_count;
        const int per_node = std::max(1, faces / nodes);
        uint32_t run = first_node + 20u * static_cast<uint32_t>(nodes + 1);
        for (int n = 0; n < nodes; ++n) {
            const uint32_t node = first_node + 20u * static_cast<uint32_t>(n);
            const float cell_x = strip / static_cast<float>(side), cell_z = extent / static_cast<float>(side);
            const float x0 = strip * static_cast<float>(t) + cell_x * static_cast<float>(n % side);
            const float z0 = cell_z * static_cast<float>(n / side);
            int16_t lo[3] = {32767, 32767, 32767}, hi[3] = {-32768, -32768, -32768};
            const uint32_t run_start = run;
            for (int f = 0; f < per_node; ++f, run += 20) {
                const float cx = x0 + unit(rng) * cell_x, cy = (unit(rng) - 0.5f) * 64.0f, cz = z0 + unit(rng) * cell_z;
                int16_t v[3][3];
                for (auto& vertex : v) {
                    vertex[0] = static_cast<int16_t>(cx + (unit(rng) - 0.5f) * 24.0f);
                    vertex[1] = static_cast<int16_t>(cy + (unit(rng) - 0.5f) * 24.0f);
                    vertex[2] = static_cast<int16_t>(cz + (unit(rng) - 0.5f) * 24.0f);
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = std::min(lo[k], vertex[k]);
                        hi[k] = std::max(hi[k], vertex[k]);
                    }
                }
                mem.write_u8(run, static_cast<uint8_t>(rng() & 0x3F));
                for (int i = 0; i < 3; ++i) put_p3(run + 2 + 6 * static_cast<uint32_t>(i), v[i]);
            }
            mem.write_u8(run, 0xFF);
            run += 20;
            mem.write_u8(node, n == 0 ? 0xFE : 0x00);
            mem.write_u16(node + 4, static_cast<uint16_t>((run_start - first_node) / 20));
            put_p3(node + 8, lo);
            put_p3(node + 14, hi);
        }
        mem.write_u8(first_node + 20u * static_cast<uint32_t>(nodes), 0xFF);
        return run;
    }
};

void BM_raycast_nearest_skip_surfaces_2(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<float>(state.range(2)));
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        hits += scene.cast(scene.segments[i]);
        i = (i + 1) & (segment_count - 1);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
    state.counters["casts_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["faces_tested_per_cast"] = scene.faces_tested_per_cast();
}
BENCHMARK(BM_raycast_nearest_skip_surfaces_2)
    ->ArgNames({"faces", "nodes", "length"})
    ->ArgsProduct({{1000, 5000, 20000}, {16, 64, 256}, {5, 25, 100}});

// The probe's object: a task whose first object's kind record stands at a
// point of the scene with nothing below it for 500 units.
class ProbeScene : public Scene {
public:
    ProbeScene() : Scene(5000, 64, 25.0f) {
        namespace s17 = velquora::section_17;
        zephr::map_rom_range(s17::rom, static_cast<int32_t>(s17::link_address), s17::size);
        probe = zephr::get_function(static_cast<int32_t>(s17::probe_ground_depth_below_task_address));
        mem.write_u32(probe_task + 0x24, probe_task + 0x100);
        mem.write_u32(probe_task + 0x100 + 0x2C, probe_task + 0x200);
        for (float z = 8.0f; z < extent && !found; z += 7.0f) {
            for (float x = 8.0f; x < extent && !found; x += 7.0f) {
                place(x, 40.0f, z);
                found = run_probe() == 499;
            }
        }
    }
    void place(float x, float y, float z) {
        at[0] = x;
        at[1] = y;
        at[2] = z;
        for (uint32_t k = 0; k < 3; ++k) mem.write_f32(probe_task + 0x200 + 4 + 4 * k, at[k]);
    }
    int32_t run_probe() {
        ctx.r4 = zephr::guest_address(probe_task);
        probe(mem.rdram(), &ctx);
        return static_cast<int32_t>(ctx.r2);
    }
    int32_t single_casts() {
        int32_t hits = 0;
        for (int d = 0; d < 500; d += 2) {
            const float to[3] = {at[0], at[1] - static_cast<float>(d), at[2]};
            hits += cast_any(at, to);
        }
        return hits;
    }
    static constexpr uint32_t probe_task = 0x80310000;
    zephr_func_t* probe = nullptr;
    float at[3] = {0.0f, 0.0f, 0.0f};
    bool found = false;
};

void BM_ground_probe_no_hit(benchmark::State& state) {
    ProbeScene scene;
    if (!scene.found) state.SkipWithError("no column of the scene is free of faces");
    int64_t depth = 0;
    for (auto _ : state) depth += scene.run_probe();
    benchmark::DoNotOptimize(depth);
    state.counters["probes_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ground_probe_no_hit);

void BM_ground_probe_as_250_single_casts(benchmark::State& state) {
    ProbeScene scene;
    if (!scene.found) state.SkipWithError("no column of the scene is free of faces");
    int64_t hits = 0;
    for (auto _ : state) hits += scene.single_casts();
    if (hits != 0) state.SkipWithError("the column hit a face");
    state.counters["probes_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ground_probe_as_250_single_casts);

// The field support overlay's per-frame actor sound over the same scenes: an
// actor of type 48 (the step table) on a frame with a step, at positions over
// the scene, every call a new frame; its sight cast and its ground casts are
// the game's own. Section 14 is loaded in its slot for it.
void BM_update_actor_sounds_real_casts(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), 64, 5.0f);
    for (size_t i = 0; i < zephr::num_code_sections(); ++i) {
        const auto& section = zephr::get_code_section(i);
        if (section.index == 14) zephr::announce_load(section.rom, section.ram, section.size);
    }
    testbench::write_angle_tables(scene.mem.rdram());
    testbench::GuestMemory& mem = scene.mem;
    mem.write_bytes(velquora::globals::surface_skip_list_1, {0x3E, 0xFF});
    const uint32_t task = 0x80500000, object = 0x80501000, record = 0x80502000, model = 0x80503000;
    const uint32_t player = 0x80501100, player_record = 0x80502200, camera = 0x80501200, camera_record = 0x80502400;
    const uint32_t base = 0x801BF1A0;
    mem.write_u32(game_state + 0xDC, task);
    mem.write_u32(task + 0x24, object);
    mem.write_u32(task + 0x5C, model);
    mem.write_u32(object + 0x2C, record);
    mem.write_u32(game_state + 0xE0, player);
    mem.write_u32(player + 0x2C, player_record);
    mem.write_u32(game_state + 0xE8, camera);
    mem.write_u32(camera + 0x2C, camera_record);
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, i == 1 ? 60.0f : 256.0f);
    mem.write_u16(game_state + 0x04, 9);
    mem.write_u8(base + 0x22500 + 9, 2);
    for (uint32_t c = 0; c < 8; ++c) mem.write_u16(base + 0x22440 + 32 + 2 * c, static_cast<uint16_t>(1646 + c));
    mem.write_words(base + 0x22620, {0x1900050, 0x04080C01, 0});
    for (uint32_t i = 0; i < 4; ++i) mem.write_f64(base + 0x24B90 + 8 * i, 10.0 * (i + 1));
    mem.write_u16(model + 0x0E, 48);
    mem.write_u8(model + 0x74, 3);
    mem.write_u32(model + 0x1C, 0x1900050);
    mem.write_u16(model + 0x20, 4);
    mem.write_f32(model + 0x24, 1.0f);
    zephr_func_t* update = zephr::get_function(static_cast<int32_t>(0x801DE7EC));
    size_t i = 0;
    for (auto _ : state) {
        const Segment& at = scene.segments[i];
        i = (i + 1) & (segment_count - 1);
        mem.write_f32(record + 0x04, at.s[0]);
        mem.write_f32(record + 0x08, at.s[1]);
        mem.write_f32(record + 0x0C, at.s[2]);
        mem.write_u32(task + 0x6C, 0);
        mem.write_u8(velquora::globals::sound_request_count, 0);
        scene.ctx.r4 = zephr::guest_address(task);
        scene.ctx.r5 = zephr::guest_address(model);
        update(mem.rdram(), &scene.ctx);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_update_actor_sounds_real_casts)->ArgName("faces")->Arg(5000);

// An actor's environment collision over the 5k-face scene: all eleven
// reference-point kinds (five floor points, four walls, the top and the
// centre), with the push applied. Each call is one actor at a new place: its
// points built at the place (set A) and one unit below (set B), then
// collide_task_with_environment with the game's own casts. The places stand
// just above the first face below a scene point where there is one, else at
// the point itself. Reported beside the time: the share of calls that end
// grounded and that meet a wall.
void BM_collide_task_with_environment(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), 64, 5.0f);
    testbench::GuestMemory& mem = scene.mem;
    testbench::write_angle_tables(mem.rdram());
    mem.write_bytes(velquora::globals::surface_skip_list_3, {0x3E, 0xFF});
    constexpr uint32_t point_table = 0x80176020;
    for (uint32_t k = 0; k < 11; ++k) mem.write_words(point_table + 4 * k, {(1u << k) << 16 | k});
    mem.write_u32(point_table + 44, 0);
    std::vector<std::array<float, 3>> places;
    for (const Segment& seg : scene.segments) {
        const float from[3] = {seg.s[0], 64.0f, seg.s[2]}, to[3] = {seg.s[0], -64.0f, seg.s[2]};
        const bool floor = scene.cast_any(from, to) != 0;
        places.push_back({seg.s[0], floor ? mem.f32(game_state + 0x380 + 4) + 0.3f : seg.s[1], seg.s[2]});
    }
    const uint32_t task = 0x80500000, object = 0x80501000, record = 0x80502000;
    mem.write_u32(task + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    mem.write_u32(task + 0x2C, 0x100 | 0x200);
    mem.write_bytes(task + 0x4C, {10, 18, 10, 0, 0});
    mem.write_u32(task + 0x54, 0x7FF);
    zephr_context& ctx = scene.ctx;
    size_t i = 0;
    int64_t grounded = 0, walls = 0;
    for (auto _ : state) {
        const std::array<float, 3>& at = places[i];
        i = (i + 1) & (segment_count - 1);
        mem.write_f32(record + 0x04, at[0]);
        mem.write_f32(record + 0x08, at[1]);
        mem.write_f32(record + 0x0C, at[2]);
        mem.write_u16(record + 0x12, static_cast<uint16_t>(i * 37));
        ctx.r4 = zephr::guest_address(task);
        ctx.r5 = 0;
        s11::build_task_part_points(mem.rdram(), &ctx);
        mem.write_f32(record + 0x08, at[1] - 1.0f);
        ctx.r4 = zephr::guest_address(task);
        ctx.r5 = 1;
        s11::build_task_part_points(mem.rdram(), &ctx);
        ctx.r4 = zephr::guest_address(task);
        s11::collide_task_with_environment(mem.rdram(), &ctx);
        const uint32_t status = mem.u32(task + 0x30);
        grounded += (status & 0x4) != 0;
        walls += (status & 0x88) != 0;
    }
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["time_per_actor"] = benchmark::Counter(n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["grounded_share"] = static_cast<double>(grounded) / n;
    state.counters["wall_share"] = static_cast<double>(walls) / n;
}
BENCHMARK(BM_collide_task_with_environment)->ArgName("faces")->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
