// The coloured-effect harness of section 14: the game's own task and object
// core over a test heap, a parent task, a synthetic effect kind table (handler
// words are section 14's real addresses, ended by kind 255) and the section
// data the effects read (task descriptor, object template of kind 12, the
// model, entry and animation tables, their banks, the constants). Effects are
// spawned through the game's spawner and run frame by frame on the landed
// task walk; the kind records of an effect's objects are read back as
// snapshots (position, angles, scales, colours, drawn byte), which a test
// compares at chosen frames and can write as CSV for a reviewer.
//
// Stand-ins it keeps: the kind-12 object set-up (a contract of the drawing
// code's set-up: visible, position, angles, set-up words, resource ids, the
// scale rule, colour 1 black), and recording fakes over the entries of the
// written start_task_animation (which sets the task's animation bit 0x2) and
// update_task_animation.
// Header-only, without gtest, so the benchmarks use it too; section 14 must be
// loaded at its link address.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/memory.h"

namespace testbench {

namespace effect_harness_data {
inline constexpr uint32_t base = 0x801BF1A0;  // section 14 at its link address
inline constexpr uint32_t kind_table = base + 0x22060;
inline constexpr uint32_t task_descriptor = base + 0x221F8;
inline constexpr uint32_t display_plain = base + 0x21C00, display_flagged = base + 0x21C60;
inline constexpr uint32_t object_template = base + 0x2220C;
inline constexpr uint32_t model_table = base + 0x2221C;
inline constexpr uint32_t param_words = base + 0x22234;
inline constexpr uint32_t entry_table = base + 0x22244;
inline constexpr uint32_t animation_table = base + 0x22270;
inline constexpr uint32_t setup_records = base + 0x24EF0;
inline constexpr uint32_t object_descriptors = base + 0x256F0;
inline constexpr uint32_t vertical_spread = base + 0x243D0;
inline constexpr uint32_t fan_angle_offset = base + 0x243D8;
inline constexpr uint32_t scatter_threshold_a = base + 0x243E0;
inline constexpr uint32_t scatter_threshold_b = base + 0x243E8;
inline constexpr uint32_t scene_lights = base + 0x21B00;
inline constexpr uint32_t bank_table = 0x80171CEC;
inline constexpr uint32_t bank_records = 0x80500000;  // 16 bytes a bank: ids pointer, entries pointer, ids
inline constexpr uint32_t bank_entries = 0x80510000;  // 16 entry words a bank
inline constexpr uint32_t heap = 0x80400000, heap_size = 0x100000;
inline constexpr uint32_t setup_small_model_object = 0x8000BAD8;
inline constexpr uint32_t object_array = 0x8008DA88;

// The section's effect handlers (kind table words).
inline constexpr uint32_t effect_setup_single = 0x801CE760, effect_update_standard = 0x801CE7A8;
inline constexpr uint32_t effect_setup_fan = 0x801CE8C8, effect_update_fan = 0x801CE9DC;
inline constexpr uint32_t effect_setup_ambient_tint = 0x801CEAF8, effect_update_ambient_tint = 0x801CEB64;
inline constexpr uint32_t effect_setup_scatter_a = 0x801CEC10, effect_update_scatter_a = 0x801CECA4;
inline constexpr uint32_t effect_setup_scatter_b = 0x801CEEF0, effect_update_scatter_b = 0x801CEF84;
inline constexpr uint32_t effect_self_destroy = 0x801CE898;
inline constexpr uint32_t spawn_colored_effect = 0x801CE1C8;

// The synthetic banks: group g of the model table uses bank 900 + g entry g,
// row i of the entry table bank 910 + i entry i, row i of the animation table
// bank 920 + i entry i; both take param word i % 4.
inline constexpr uint16_t model_bank(uint32_t g) { return static_cast<uint16_t>(900 + g); }
inline constexpr uint16_t entry_bank(uint32_t row) { return static_cast<uint16_t>(910 + row); }
inline constexpr uint16_t animation_bank(uint32_t row) { return static_cast<uint16_t>(920 + row); }
inline constexpr uint32_t bank_entry_word(uint32_t bank, uint32_t entry) { return 0x06000000u + bank * 0x100 + entry * 4; }
inline constexpr uint32_t param_word(uint32_t k) { return 0x0D001000u + k * 0x100; }
inline constexpr uint16_t resource_1(uint32_t bank) { return static_cast<uint16_t>(1000 + bank); }
inline constexpr uint16_t resource_2(uint32_t bank) { return static_cast<uint16_t>(2000 + bank); }
inline constexpr uint32_t template_id = 0x77, template_key = 0x100;
}  // namespace effect_harness_data

struct EffectKind {
    uint8_t id;
    uint8_t group;
    uint32_t first_handler;
};

// The arguments of spawn_colored_effect.
struct EffectSpawn {
    uint8_t kind = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    uint8_t colours[16] = {};  // colour 1 start, colour 1 end, colour 2 start, colour 2 end; RGBA each
    uint8_t count = 1;
    uint16_t lifetime = 10;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    uint32_t parameter = 0;
    uint8_t flags = 0;
};

// One object of an effect at one frame.
struct EffectObjectState {
    uint32_t frame, task, index;
    float position[3];
    int16_t angles[3];
    float scale[3];
    uint8_t colour1[4], colour2[4];
    uint8_t drawn;
};

class EffectHarness {
public:
    EffectHarness(GuestMemory& mem, zephr_context& ctx) : mem_(mem), ctx_(ctx) {
        register_fake(effect_harness_data::setup_small_model_object, small_model_setup);
        start_animation_ = std::make_unique<PatchedEntryFake>(velquora::section_11::start_task_animation_address,
                                                              velquora::section_11::start_task_animation);
        start_animation_->on_call([](uint8_t* rdram, zephr_context* c) {
            const uint32_t task = static_cast<uint32_t>(c->r4);
            zephr::store_u32(rdram, task + 0x2C, zephr::load_u32(rdram, task + 0x2C) | 0x2);
        });
        update_animation_ = std::make_unique<PatchedEntryFake>(velquora::section_11::update_task_animation_address,
                                                               velquora::section_11::update_task_animation);
    }

    // The task core with room for `tasks` tasks and `objects` objects (and as
    // many small kind records), and a root task as the effects' parent.
    uint32_t start(uint32_t tasks = 64, uint32_t objects = 64) {
        namespace s6 = velquora::section_6;
        namespace d = effect_harness_data;
        init_game_heap(mem_.rdram(), &ctx_, d::heap, d::heap_size);
        mem_.write_u32(velquora::kernel::task_globals::task_root + 0x14, 0xFFFFFFFF);
        mem_.write_u32(velquora::kernel::task_globals::object_root + 0x24, 0xFFFFFFFF);
        call_guest(mem_.rdram(), &ctx_, s6::init_task_system_address, {tasks, objects, 2u, 4u, objects});
        const uint32_t root_descriptor = 0x80520000;
        mem_.write_words(root_descriptor, {0x500, 0x10, 0, 0, 0});
        parent_ = call_guest(mem_.rdram(), &ctx_, s6::create_root_task_address, {root_descriptor}).v0_u32();
        section_data();
        return parent_;
    }
    uint32_t parent() const { return parent_; }

    // The kind table: the entries, then the terminator.
    void kinds(const std::vector<EffectKind>& entries) {
        uint32_t at = effect_harness_data::kind_table;
        for (const EffectKind& k : entries) {
            mem_.write_u32(at, k.first_handler);
            mem_.write_u8(at + 4, k.group);
            mem_.write_u8(at + 5, k.id);
            mem_.write_u8(at + 6, 0);
            mem_.write_u8(at + 7, 0);
            at += 8;
        }
        mem_.write_u32(at, 0);
        mem_.write_u8(at + 5, 255);
    }

    // spawn_colored_effect through the function map; the new task or 0.
    uint32_t spawn(const EffectSpawn& s, uint32_t parent = 0) {
        std::vector<GuestArg> args{parent != 0 ? parent : parent_, uint32_t{s.kind}, F32bits(s.position[0]),
                                   F32bits(s.position[1]), F32bits(s.position[2])};
        for (uint8_t c : s.colours) args.push_back(uint32_t{c});
        args.push_back(uint32_t{s.count});
        args.push_back(uint32_t{s.lifetime});
        for (float v : s.scale) args.push_back(F32bits(v));
        args.push_back(s.parameter);
        args.push_back(uint32_t{s.flags});
        return call_guest(mem_.rdram(), &ctx_, effect_harness_data::spawn_colored_effect, args).v0_u32();
    }

    // One frame of the task walk.
    void frame() {
        call_guest(mem_.rdram(), &ctx_, velquora::section_6::run_task_tree_address);
        ++frame_;
    }
    uint32_t frames_run() const { return frame_; }

    // The objects on the task's list now, in list order.
    std::vector<EffectObjectState> snapshot(uint32_t task) const {
        std::vector<EffectObjectState> out;
        uint32_t index = 0;
        for (uint32_t o = mem_.u32(task + 0x24); o != 0; o = mem_.u32(o + 0x10), ++index) {
            const uint32_t r = mem_.u32(o + 0x30) != 0 ? mem_.u32(o + 0x30) : mem_.u32(o + 0x2C);
            EffectObjectState s{frame_, task, index, {}, {}, {}, {}, {}, mem_.u8(o + 0x22)};
            for (uint32_t k = 0; k < 3; ++k) {
                s.position[k] = mem_.f32(r + 0x04 + 4 * k);
                s.angles[k] = mem_.s16(r + 0x10 + 2 * k);
                s.scale[k] = mem_.f32(r + 0x18 + 4 * k);
            }
            for (uint32_t k = 0; k < 4; ++k) {
                s.colour1[k] = mem_.u8(r + 0x48 + k);
                s.colour2[k] = mem_.u8(r + 0x4C + k);
            }
            out.push_back(s);
        }
        return out;
    }
    // Runs `frames` frames; after every frame listed in `at` (counted from 1
    // for the first frame of this run) the task's objects are recorded.
    std::vector<EffectObjectState> run(uint32_t task, uint32_t frames, const std::vector<uint32_t>& at) {
        std::vector<EffectObjectState> out;
        for (uint32_t f = 1; f <= frames; ++f) {
            frame();
            for (uint32_t wanted : at)
                if (wanted == f) {
                    auto now = snapshot(task);
                    out.insert(out.end(), now.begin(), now.end());
                }
        }
        return out;
    }

    static std::string csv(const std::vector<EffectObjectState>& states) {
        std::ostringstream s;
        s << "frame,task,object,x,y,z,angle_x,angle_y,angle_z,scale_x,scale_y,scale_z,"
             "c1_r,c1_g,c1_b,c1_a,c2_r,c2_g,c2_b,c2_a,drawn\n";
        for (const auto& o : states) {
            s << o.frame << ",0x" << std::hex << o.task << std::dec << ',' << o.index;
            for (float v : o.position) s << ',' << v;
            for (int16_t v : o.angles) s << ',' << v;
            for (float v : o.scale) s << ',' << v;
            for (uint8_t v : o.colour1) s << ',' << unsigned{v};
            for (uint8_t v : o.colour2) s << ',' << unsigned{v};
            s << ',' << unsigned{o.drawn} << '\n';
        }
        return s.str();
    }
    // With VQ_EFFECT_CSV_DIR set, writes the snapshots as `name`.csv into
    // that folder and gives the path; otherwise writes nothing (parallel
    // runs and other clones would share one fixed folder) and gives "".
    static std::filesystem::path write_csv(const std::string& name, const std::vector<EffectObjectState>& states) {
        const char* folder = std::getenv("VQ_EFFECT_CSV_DIR");
        if (folder == nullptr || *folder == '\0') return {};
        const std::filesystem::path dir(folder);
        std::filesystem::create_directories(dir);
        const auto path = dir / (name + ".csv");
        std::ofstream(path) << csv(states);
        return path;
    }

    RecordingFake& start_animation() { return *start_animation_; }
    RecordingFake& update_animation() { return *update_animation_; }

    // The kind-12 set-up as the drawing code does it, without its render set-up word.
    static void small_model_setup(uint8_t* rdram, zephr_context* c) {
        const uint32_t object = static_cast<uint32_t>(c->r4), data = static_cast<uint32_t>(c->r5);
        const uint32_t r = zephr::load_u32(rdram, object + 0x30);
        zephr::store_u8(rdram, object + 0x22, 1);
        for (uint32_t k = 0; k < 3; ++k) {
            zephr::store_u32(rdram, r + 0x04 + 4 * k, zephr::load_u32(rdram, data + 4 * k));
            zephr::store_u16(rdram, r + 0x10 + 2 * k, zephr::load_u16(rdram, data + 0x0C + 2 * k));
        }
        zephr::store_u32(rdram, r + 0x24, zephr::load_u32(rdram, data + 0x14));
        zephr::store_u16(rdram, r + 0x00, zephr::load_u16(rdram, data + 0x18));
        zephr::store_u32(rdram, r + 0x28, zephr::load_u32(rdram, data + 0x1C));
        zephr::store_u16(rdram, r + 0x2C, zephr::load_u16(rdram, data + 0x20));
        zephr::store_u32(rdram, r + 0x30, 0);
        zephr::store_u32(rdram, r + 0x34, 0);
        zephr::store_u8(rdram, r + 0x3A, 0);
        const float sx = zephr::load_f32(rdram, data + 0x30), sy = zephr::load_f32(rdram, data + 0x34);
        for (uint32_t k = 0; k < 3; ++k) {
            float v = 1.0f;
            if (sy != 0.0f) v = zephr::load_f32(rdram, data + 0x30 + 4 * k);
            else if (sx != 0.0f) v = sx;
            zephr::store_f32(rdram, r + 0x18 + 4 * k, v);
        }
        zephr::store_u32(rdram, r + 0x40, 0);
        for (uint32_t k = 0; k < 3; ++k) zephr::store_u8(rdram, r + 0x48 + k, 0);
        zephr::store_u8(rdram, r + 0x4B, 255);
    }

private:
    static GuestArg F32bits(float v) { return std::bit_cast<uint32_t>(v); }

    void bank(uint16_t id) {
        namespace d = effect_harness_data;
        const uint32_t record = d::bank_records + 16u * (id - 880u);
        const uint32_t entries = d::bank_entries + 64u * (id - 880u);
        mem_.write_u32(d::bank_table + 4u * id, record);
        mem_.write_u32(record, record + 8);
        mem_.write_u32(record + 4, entries);
        mem_.write_u16(record + 8, d::resource_1(id));
        mem_.write_u16(record + 10, d::resource_2(id));
        for (uint32_t e = 0; e < 16; ++e) mem_.write_u32(entries + 4 * e, d::bank_entry_word(id, e));
    }
    void section_data() {
        namespace d = effect_harness_data;
        mem_.write_words(d::task_descriptor, {0x0E0E0000, 0x20, 0, 0, 0});
        mem_.write_words(d::object_template, {d::template_id, d::template_key, 0x0000000C, 0});
        for (uint32_t g = 0; g < 6; ++g) {
            mem_.write_u16(d::model_table + 4 * g, d::model_bank(g));
            mem_.write_u16(d::model_table + 4 * g + 2, static_cast<uint16_t>(g));
            bank(d::model_bank(g));
        }
        for (uint32_t k = 0; k < 4; ++k) mem_.write_u32(d::param_words + 4 * k, d::param_word(k));
        for (uint32_t i = 0; i < 7; ++i) {
            mem_.write_u16(d::entry_table + 6 * i, d::entry_bank(i));
            mem_.write_u16(d::entry_table + 6 * i + 2, static_cast<uint16_t>(i));
            mem_.write_u16(d::entry_table + 6 * i + 4, static_cast<uint16_t>(i % 4));
            bank(d::entry_bank(i));
        }
        for (uint32_t i = 0; i < 9; ++i) {
            mem_.write_u16(d::animation_table + 6 * i, d::animation_bank(i));
            mem_.write_u16(d::animation_table + 6 * i + 2, static_cast<uint16_t>(i));
            mem_.write_u16(d::animation_table + 6 * i + 4, static_cast<uint16_t>(i % 4));
            bank(d::animation_bank(i));
        }
        mem_.write_f64(d::vertical_spread, 0.5);
        mem_.write_f64(d::fan_angle_offset, 0.25);
        mem_.write_f64(d::scatter_threshold_a, 0.12);
        mem_.write_f64(d::scatter_threshold_b, 0.25);
    }

    GuestMemory& mem_;
    zephr_context& ctx_;
    uint32_t parent_ = 0;
    uint32_t frame_ = 0;
    std::unique_ptr<PatchedEntryFake> start_animation_, update_animation_;
};

}  // namespace testbench
