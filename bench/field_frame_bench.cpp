// A busy field frame on the kernel's task walk: the mode task in its running
// state (the frame step with its input records, the port's camera update and
// the eleven diagnostic lines, whose text routine does nothing here), four
// scene actors with their think and motion handlers falling onto and
// colliding with a 5,000-face terrain, and 100 effect tasks (70 on layer 4,
// 30 on layer 6) moving and fading each frame. The target is 2 ms a frame.
//
// The terrain: a 50 x 50 grid of 8-unit cells, two faces a cell, gently
// rolling, split over four collidable tasks of 25 nodes each. The actors are
// 25-part models whose root stands above the terrain; the effects use the
// prepared kinds with the fading update, a zero alpha change keeping them alive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "testbench/collision_mesh.h"
#include "testbench/game_heap.h"
#include "testbench/port_glue.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/mod_entry_patch.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// Times one walk of the task tree over a field scene written by hand into guest memory.
// Field::build() loads the support section, replaces the text routine, starts the heap and the
// task system, adds the root tasks, terrain, actors, camera and effects, then runs 30 untimed
// frames. The pieces meet in the game_state block, whose words point at parent tasks, the player
// object and the camera. The benchmark repeats frame() and afterwards checks the frame counter,
// the text-line count and the scene against the number of frames run.
constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t heap = 0x80200000, heap_size = 0x100000;
constexpr uint32_t descriptors = 0x80100000;
constexpr uint32_t scenery_tasks = 0x80400000, scenery_objects = 0x80401000, scenery_records = 0x80402000;
// Four quadrants of 26,020 bytes each run from here to 0x80429690, short of the actor objects at
// 0x80500000.
constexpr uint32_t collision_data = 0x80410000;
constexpr uint32_t actor_objects = 0x80500000, actor_kinds = 0x80510000;
constexpr uint32_t camera_object = 0x80540000, camera_kind = 0x80540100;
constexpr uint32_t actor_records = 0x801BD980;  // actor record slots 0..3, 224 bytes each
constexpr uint32_t type_table = 0x8017D460, type_values = 0x80541000, part_table = 0x80541100;
constexpr uint32_t point_table = 0x80176020;
constexpr uint32_t kind_descriptors = 0x80175BA0, effect_object = 0x80164F40;

constexpr int grid = 50;
constexpr float cell = 8.0f;
// Both divisions must come out even, or the integer results drop cells: 50 / 2 gives 25 cells a
// side, and 25 / 5 gives five nodes a side.
constexpr int quadrant = grid / 2, node_cells = 5;
constexpr int actors = 4, actor_parts = 25;
constexpr int layer4_effects = 70, layer6_effects = 30;

// Depends on the grid point alone, so faces and quadrants that share an edge get the same heights
// there and leave no gap. Results are whole units from -6 to 6; height(5, 0) is 6 * sin(1.5) =
// 5.98, rounded to 6.
int16_t height(int i, int j) {
    return static_cast<int16_t>(std::lround(6.0 * std::sin(i * 0.3) * std::cos(j * 0.25)));
}

// The diagnostic lines' text routine: counted, nothing printed.
uint64_t g_text_lines = 0;
void does_nothing(uint8_t*, zephr_context*) { ++g_text_lines; }
// Keeps the float's bit pattern, so it can travel among integer argument words without being
// converted: 1.0f becomes 0x3F800000.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class Field : public testbench::PortGlueTest {
public:
    Field() { SetUp(); }
    // The patched entry belongs to host code, which outlives this object, so it has to be put back
    // here. The bytes come from build(), which must have run first.
    ~Field() override {
        zephr::mods::restore_function_entry(reinterpret_cast<void*>(s6::print_text_ex), saved_text_entry_);
        TearDown();
    }
    void TestBody() override {}

    void build() {
        load_field_support();
        // The entry is read before it is patched; the other way round, the window would hold the
        // patch and the destructor would put that back.
        saved_text_entry_ = zephr::mods::read_entry_window(reinterpret_cast<const void*>(s6::print_text_ex));
        zephr::mods::patch_function_entry(reinterpret_cast<void*>(s6::print_text_ex), does_nothing);
        settings.analog_cam = velquora::AnalogCamMode::Off;

        testbench::init_game_heap(rdram(), &ctx, heap, heap_size);
        mem.write_u32(0x80089378 + 0x14, 0xFFFFFFFF);
        mem.write_u32(0x8008942C + 0x24, 0xFFFFFFFF);
        call(s6::init_task_system_address, {160u, 140u, 4u, 8u, 140u});

        mem.write_u16(game_state + 0x2C, 4);   // a field scene kind: the actors' reference points run
        mem.write_u8(game_state + 0x16B, 1);   // live play
        mem.write_u32(game_state + 0x22C, layer4_effects);
        root(0x0E6C, 30, 0, s11::scene_run_handler_address, 0);  // the mode task, running
        mem.write_u32(game_state + 0x3C, root(0x0E58, 10, 0, 0, 0));
        // The effects of both layers are counted under this task, so scene_is_whole() expects 70 +
        // 30 = 100 children here.
        mem.write_u32(game_state + 0x44, root(0x0E44, 20, 0, 0, 0));
        const uint32_t actors_parent = root(0x0E40, 25, 0, 0, 0);

        build_terrain();
        build_actors(actors_parent);
        build_camera();
        build_effects();
        // The actors start at height 20 over terrain no higher than 6, so their fall is spent
        // here, outside the timed loop.
        for (int i = 0; i < 30; ++i) frame();  // the actors land
    }

    void frame() { call(s6::run_task_tree_address); }

    // Checked before and after timing, because a scene that lost effects or has actors in the air
    // would do different work per frame and make the result meaningless.
    bool scene_is_whole() const {
        if (count_children(mem.u32(game_state + 0x44)) != layer4_effects + layer6_effects) return false;
        for (uint32_t t : actor_tasks_)
            if ((mem.u32(t + 0x30) & 0x4) == 0) return false;  // grounded
        return true;
    }
    uint16_t frame_counter() const { return mem.u16(game_state + 0x30); }

private:
    // Takes a fresh 0x20-byte slot on each call, so an earlier descriptor is not overwritten. The
    // five words fill 20 of the 32 bytes.
    uint32_t descriptor(uint32_t id, uint32_t priority, uint32_t a, uint32_t state, uint32_t c) {
        const uint32_t d = descriptors + 0x20 * next_descriptor_++;
        mem.write_words(d, {id, priority, a, state, c});
        return d;
    }
    uint32_t root(uint32_t id, uint32_t priority, uint32_t a, uint32_t state, uint32_t c) {
        return call_u32(s6::create_root_task_address, {descriptor(id, priority, a, state, c)});
    }
    // Follows the first-child word at +0x08, then the sibling word at +0x00 of each task until it
    // reads 0. A parent without children gives 0.
    size_t count_children(uint32_t parent) const {
        size_t n = 0;
        for (uint32_t t = mem.u32(parent + 0x08); t != 0; t = mem.u32(t)) ++n;
        return n;
    }

    void load_field_support() {
        for (size_t i = 0; i < zephr::num_code_sections(); ++i) {
            const auto& section = zephr::get_code_section(i);
            if (section.index == 14) zephr::announce_load(section.rom, section.ram, section.size);
        }
    }

    // Four collidable tasks, one a quadrant; each quadrant's data is its 25
    // nodes (5 x 5 cells each), the end tag, then each node's run of 50 faces.
    void build_terrain() {
        // The terrain's parent and tasks are plain records written in place, not made by the task
        // system. The parent sits at +0x400, past the four tasks, which end at +0x2D0.
        const uint32_t parent = scenery_tasks + 0x400;
        mem.write_u32(game_state + 0x50, parent);
        mem.write_u32(parent + 0x08, scenery_tasks);
        mem.write_bytes(velquora::globals::surface_skip_list_3, {0x3E, 0xFF});
        uint32_t data = collision_data;
        for (uint32_t q = 0; q < 4; ++q) {
            const uint32_t task = scenery_tasks + 0xB4 * q, object = scenery_objects + 0x34 * q;
            mem.write_u32(task + 0x00, q + 1 < 4 ? task + 0xB4 : 0);
            mem.write_u32(task + 0x24, object);
            mem.write_u32(task + 0x2C, 0x800);
            mem.write_u32(task + 0x74, data);
            mem.write_u32(object + 0x30, scenery_records + 0xB8 * q);
            // The low bit of q picks the half along i and the high bit the half along j, so q = 3
            // starts at cell (25, 25). The returned address is where the next quadrant's data
            // begins.
            data = build_quadrant(data, static_cast<int>(q % 2) * quadrant, static_cast<int>(q / 2) * quadrant);
        }
    }
    // Writes one quadrant in two passes over the same nodes, first the boxes and then the faces.
    // Each box entry already names the place of its faces, so both passes must visit the nodes in
    // the same order.
    uint32_t build_quadrant(uint32_t at, int i0, int j0) {
        testbench::Mesh mesh(mem, at);
        constexpr int nodes_a_side = quadrant / node_cells, nodes = nodes_a_side * nodes_a_side;
        constexpr int faces_a_node = 2 * node_cells * node_cells;
        auto vertex = [](int i, int j) {
            return testbench::P3{static_cast<int16_t>(i * cell), height(i, j), static_cast<int16_t>(j * cell)};
        };
        // Nodes go row by row along i: in the first quadrant, n = 7 gives column 2 and row 1, so
        // its cells start at (10, 5).
        for (int n = 0; n < nodes; ++n) {
            const int ci = i0 + (n % nodes_a_side) * node_cells, cj = j0 + (n / nodes_a_side) * node_cells;
            int16_t lo = 32767, hi = -32768;
            // The bounds are inclusive because five cells span six grid points; leaving out the
            // last row could put a face outside its node's box.
            for (int i = ci; i <= ci + node_cells; ++i)
                for (int j = cj; j <= cj + node_cells; ++j) {
                    lo = std::min(lo, height(i, j));
                    hi = std::max(hi, height(i, j));
                }
            // Index of the node's first face, counted in 20-byte entries from the start of the
            // quadrant. The 25 nodes and their end tag come first, and each earlier run takes 50
            // faces and a tag: node 0 gets 26, node 1 gets 77 and node 24 gets 1250.
            const int16_t run = static_cast<int16_t>(nodes + 1 + n * (faces_a_node + 1));
            // The box reaches one unit below and above the heights found, so even a flat patch has
            // a box with some thickness.
            mesh.node(n == 0 ? 0xFE : 0x00, run,
                      testbench::P3{static_cast<int16_t>(ci * cell), static_cast<int16_t>(lo - 1),
                                    static_cast<int16_t>(cj * cell)},
                      testbench::P3{static_cast<int16_t>((ci + node_cells) * cell), static_cast<int16_t>(hi + 1),
                                    static_cast<int16_t>((cj + node_cells) * cell)});
        }
        mesh.end();
        for (int n = 0; n < nodes; ++n) {
            const int ci = i0 + (n % nodes_a_side) * node_cells, cj = j0 + (n / nodes_a_side) * node_cells;
            for (int i = ci; i < ci + node_cells; ++i)
                for (int j = cj; j < cj + node_cells; ++j) {
                    // The two triangles share the diagonal from (i, j + 1) to (i + 1, j). Their
                    // vertex order makes the right-hand normal of both point up; swapping two
                    // vertices would turn a face over.
                    mesh.face(1, vertex(i, j), vertex(i, j + 1), vertex(i + 1, j));
                    mesh.face(1, vertex(i + 1, j), vertex(i, j + 1), vertex(i + 1, j + 1));
                }
            mesh.end();
        }
        // 25 nodes, one tag and 25 runs of 51 make 1301 entries, or 26,020 bytes.
        return mesh.address() + 20u * static_cast<uint32_t>(nodes + 1 + nodes * (faces_a_node + 1));
    }

    // Scene actors of one type: each a task on the walk with its 25 parts
    // (bare objects, each with a large kind record) and its actor record.
    void build_actors(uint32_t parent) {
        // Each word holds a selection bit in its upper half and an index in its lower half: k = 3
        // gives 0x00080003. The 0x7FF written to task + 0x54 below has one bit for each of these
        // eleven entries.
        for (uint32_t k = 0; k < 11; ++k) mem.write_words(point_table + 4 * k, {(1u << k) << 16 | k});
        mem.write_u32(point_table + 44, 0);
        mem.write_words(type_values, {0x7A7A0001, 0x00020003, 0x3F400000});
        for (uint32_t i = 0; i < 32; ++i) mem.write_u32(part_table + 4 * i, i);
        // The same 0x0123 goes into every actor's task and record below, so the three must change
        // together.
        mem.write_u16(type_table + 0x04, 0x0123);
        mem.write_u32(type_table + 0x18, type_values);
        mem.write_u16(type_table + 32 + 0x04, 0xFFFF);
        const uint32_t d = descriptor(0x0C30, 5, s11::actor_think_handler_address, 0, s11::actor_motion_handler_address);
        for (uint32_t a = 0; a < actors; ++a) {
            const uint32_t task = call_u32(s6::create_task_address, {parent, d});
            const uint32_t record = actor_records + 224 * a;
            mem.write_u32(task + 0x2C, 0x3E0);
            mem.write_bytes(task + 0x4C, {10, 18, 10, 0});
            mem.write_u32(task + 0x54, 0x7FF);
            mem.write_u32(task + 0x5C, record);
            mem.write_u16(task + 0x36, 0x123);
            mem.write_u8(task + 0x3E, 25);  // the gravity divisor the game's creation functions give
            mem.write_u8(task + 0x63, 1);
            mem.write_u32(record + 0x04, part_table);
            mem.write_u16(record + 0x0C, actor_parts);
            mem.write_u16(record + 0x0E, 0x0123);
            for (uint32_t p = 0; p < actor_parts; ++p) {
                // Parts of all the actors share one array, so actor 2's part 3 is number 53. Part
                // 0 is the root that the task points to, and the last part's link is 0.
                const uint32_t object = actor_objects + 0x34 * (actor_parts * a + p);
                const uint32_t kind = actor_kinds + 0xB8 * (actor_parts * a + p);
                mem.write_u32(object + 0x10, p + 1 < actor_parts ? object + 0x34 : 0);
                mem.write_u32(object + 0x18, task);
                mem.write_u32(object + 0x2C, kind);
                mem.write_u8(object + 0x22, 1);
                for (uint32_t s = 0; s < 3; ++s) mem.write_f32(kind + 0x18 + 4 * s, 1.0f);
                mem.write_u8(kind + 0x4B, 255);
            }
            const uint32_t root_kind = actor_kinds + 0xB8 * actor_parts * a;
            // The actors stand at x 60, 150, 240 and 330 and z 100, 140, 180 and 220, all inside
            // the terrain's 0 to 400 square.
            mem.write_f32(root_kind + 0x04, 60.0f + 90.0f * static_cast<float>(a));
            mem.write_f32(root_kind + 0x08, 20.0f);
            mem.write_f32(root_kind + 0x0C, 100.0f + 40.0f * static_cast<float>(a));
            mem.write_u16(root_kind + 0x12, static_cast<uint16_t>(a * 1500));
            mem.write_u32(task + 0x24, actor_objects + 0x34 * actor_parts * a);
            actor_tasks_.push_back(task);
        }
        // The camera follows the first actor, which is also the player object.
        mem.write_u32(game_state + 0x40, actor_tasks_[0]);
        mem.write_u32(game_state + 0xE0, actor_objects);
        mem.write_u32(game_state + 0xDC, actor_tasks_[0]);
    }

    void build_camera() {
        mem.write_u32(game_state + 0xE8, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_kind);
        // The target shares x 60 and z 100 with the first actor's starting place, so the view
        // begins on the player.
        const float eye[3] = {20.0f, 80.0f, 20.0f}, target[3] = {60.0f, 10.0f, 100.0f}, up[3] = {0.0f, 1.0f, 0.0f};
        for (uint32_t k = 0; k < 3; ++k) {
            mem.write_f32(camera_kind + 0x30 + 4 * k, eye[k]);
            mem.write_f32(camera_kind + 0x3C + 4 * k, target[k]);
            mem.write_f32(camera_kind + 0x48 + 4 * k, up[k]);
        }
        mem.write_u8(game_state + 0x254, 2);
        mem.write_u8(game_state + 0x255, 8);
        mem.write_u8(game_state + 0x256, 1);
        mem.write_u8(game_state + 0x29A, 2);
    }

    // The prepared kinds all take the fading update; kinds 3 and 7 go to layer 6.
    void build_effects() {
        // All eight descriptors are filled although the loop below spawns only kinds 0, 1, 2, 3
        // and 7.
        for (uint32_t k = 0; k < 8; ++k)
            mem.write_words(kind_descriptors + 20 * k, {0x4B00 + k, 5, 0, s11::fading_effect_update_handler_address, 0});
        mem.write_u32(effect_object + 0x00, 0x77);
        mem.write_u16(effect_object + 0x0A, 12);
        mem.write_u16(effect_object + 0x08, 3);
        int spawned4 = 0, spawned6 = 0;
        // Layer 4 fills first, cycling kinds 0 to 2 for i = 0 to 69; then i = 70 to 99 alternates
        // kinds 7 and 3. Positions stay between 0 and 392 on both axes, above the terrain.
        for (int i = 0; spawned4 < layer4_effects || spawned6 < layer6_effects; ++i) {
            const uint32_t kind = spawned4 < layer4_effects ? static_cast<uint32_t>(i % 3) : (i % 2 ? 3u : 7u);
            const float x = 8.0f * static_cast<float>(i % 50), z = 8.0f * static_cast<float>(i / 2);
            const uint32_t t = call_u32(s11::spawn_effect_task_by_kind_address,
                                        {0u, bits(x), bits(30.0f), bits(z),
                                         bits(1.0f), kind});
            // The loop ends only on the two counts, so without this exit a spawn that keeps
            // failing would repeat forever. The shortfall then shows in scene_is_whole().
            if (t == 0) break;
            mem.write_f32(t + 0x40, 0.01f);
            mem.write_f32(t + 0x44, 0.0f);
            mem.write_f32(t + 0x48, -0.01f);
            mem.write_u16(t + 0x92, 0);
            // Effect objects reach this record through +0x30, whereas the actors' parts use +0x2C.
            mem.write_u8(mem.u32(mem.u32(t + 0x24) + 0x30) + 0x4B, 200);  // the object's alpha
            (kind == 3 || kind == 7 ? spawned6 : spawned4)++;
        }
    }

    // Kept in creation order; entry 0 is the player's task.
    std::vector<uint32_t> actor_tasks_;
    uint32_t next_descriptor_ = 0;
    zephr::mods::EntryWindow saved_text_entry_{};
};

void BM_busy_field_frame(benchmark::State& state) {
    Field field;
    field.build();
    // An error set before the loop keeps its body from running, so frames stays 0 and the two
    // count checks below compare 0 with 0.
    if (!field.scene_is_whole()) state.SkipWithError("the scene is not built: an effect is missing or an actor is not grounded");
    const uint16_t first = field.frame_counter();
    // The landing frames in build() have already added to this count.
    g_text_lines = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        field.frame();
        ++frames;
    }
    // The guest counter has 16 bits and wraps, so both sides are cut to 16 bits: from 65530, ten
    // frames lead to 4, and the difference is still 10.
    if (static_cast<uint16_t>(field.frame_counter() - first) != static_cast<uint16_t>(frames))
        state.SkipWithError("the frame step did not run every frame");
    if (g_text_lines != 11 * static_cast<uint64_t>(frames)) state.SkipWithError("a frame missed its diagnostic lines");
    if (!field.scene_is_whole()) state.SkipWithError("the scene lost an effect or an actor left the ground");
    state.SetItemsProcessed(frames);
    // A rate inverted gives seconds per frame, so the 2 ms target reads as 0.002.
    state.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(frames),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_busy_field_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
