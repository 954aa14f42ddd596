// animate_model over guest memory and the test cartridge: every distinct
// animation of a model is sampled by a real PI transfer of its two keys each
// step, its frame counter stepped (looping), the poses written into the
// parts, and the root motion run. Items per second are model steps.
//
// BM_AnimateModelThreeAnimations: 20 parts (the root and 19 parts) playing
// 3 distinct animations of 20 parts. BM_AnimateModelEachPartItsOwn: 48 parts
// (the root and 47 parts) each playing its own animation, 47 transfers a step.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "testbench/frame_stepper.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/resident_sections.h"
#include "testbench/test_cartridge.h"
#include "velquora/game_code.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "zephr/sections.h"

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
constexpr uint16_t bank_file = 50;
// The areas must not overlap: 48 part pointers take 0xC0 bytes of the 0x200 before motion, and 48
// headers take 0x300 bytes.
constexpr uint32_t bank_record = 0x80330000, headers = 0x80331000, parts_array = 0x80334000, motion = 0x80334200;
constexpr uint32_t data_area = 0x80336000;

// Builds a complete model in guest memory and then steps it. Members are constructed in the order
// of their declaration, so mem and ctx must stay ahead of cartridge and frames, which are given
// them.
struct Bench {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    testbench::TestCartridge cartridge{mem};
    testbench::FrameStepper frames{mem, ctx};

    // `animations` animations of `parts` parts, 16 keys over 60 frames each, with root tracks.
    Bench(uint32_t parts, uint32_t animations) {
        testbench::register_resident_sections();
        zephr::reset_context(&ctx);
        // r29 is the MIPS stack pointer; the guest stack grows down from here, well above the
        // areas written below.
        ctx.r29 = zephr::guest_address(0x80700000);
        testbench::FramePools pools;
        // One object is created per part, so the pool must hold the 48 of the larger benchmark.
        pools.objects = 64;
        pools.large_records = 64;
        frames.boot(pools);
        const uint32_t task = frames.create_task();
        mem.write_f64(g::root_body_height_divisor, 1.0);
        // This is entry 1 of the table of 4-byte pointers, the bank that the parts name in the
        // upper half of their word at 0x24. Its record points to the file number and to the list
        // of header addresses.
        mem.write_u32(g::bank_table + 4, bank_record);
        mem.write_words(bank_record, {bank_record + 0x100, bank_record + 0x200});
        mem.write_u16(bank_record + 0x100, bank_file);
        std::vector<uint8_t> file;
        // Appends the low bytes of a word, most significant first, as the console's big-endian
        // memory has them.
        const auto put = [&](uint32_t word, int bytes) {
            for (int s = 8 * (bytes - 1); s >= 0; s -= 8) file.push_back(static_cast<uint8_t>(word >> s));
        };
        constexpr uint32_t keys = 16;
        for (uint32_t a = 0; a < animations; ++a) {
            const uint32_t frame_data = static_cast<uint32_t>(file.size());
            // The loop includes k == keys, so there are 17 rows for the 16 keys in the header, and
            // a pair that starts at key 15 has its second row in the file. A row takes 12 bytes
            // per part: with 20 parts the poses fill 17 * 20 * 12 = 4080 bytes, and the root track
            // follows them.
            for (uint32_t k = 0; k <= keys; ++k)
                for (uint32_t p = 0; p < parts; ++p) {
                    for (uint32_t v : {0x100 * k + p, 0x80 * a, 0x40 * p}) put(v, 2);
                    for (int i = 0; i < 3; ++i) put(256 + k, 2);
                }
            const uint32_t roots = static_cast<uint32_t>(file.size());
            for (uint32_t k = 0; k <= keys; ++k)
                for (float f : {0.0f, 0.0f, 4.0f * static_cast<float>(k), 1.0f, 10.0f, 4.0f * static_cast<float>(k)})
                    put(std::bit_cast<uint32_t>(f), 4);
            const uint32_t h = headers + 16 * a;
            mem.write_u32(bank_record + 0x200 + 4 * a, h);
            // The first two words are offsets within the file, not guest addresses. With 16 keys
            // the third word is 0x0010803C, and with 20 parts the fourth is 0x14020000.
            mem.write_words(h, {frame_data, roots, keys << 16 | 0x8000 | 60, parts << 24 | 2 << 16});
        }
        cartridge.add_file(bank_file, file, static_cast<uint32_t>(file.size()));

        std::vector<uint32_t> objects;
        for (uint32_t i = 0; i < parts; ++i) {
            const uint32_t d = data_area + 0x40 * i;
            mem.write_bytes(d, std::vector<uint8_t>(0x40, 0));
            mem.write_u32(d + 0x1C, 0x03000100);  // geometry
            mem.write_u32(d + 0x24, 1u << 16 | (i % animations));
            // Parts with the same animation must start on the same frame: of 20 parts with 3
            // animations, parts 1, 4 and 7 all start on frame 7. Since 7 and 60 have no common
            // factor, the 48 animations of the larger benchmark start on 48 different frames.
            mem.write_u32(d + 0x28, ((i % animations) * 7 % 60) << 16 | 0x0100);  // looping; one counter per animation
            mem.write_f32(d + 0x2C, 1.0f);
            // The root wraps to 0xFF and the other parts get 0, 1, 2 and so on.
            mem.write_u8(d + 0x3C, static_cast<uint8_t>(i - 1));
            const testbench::FrameStepper::Object o{.id = 1, .key = 1, .pass_mask = 0x8000, .kind = 6, .kind_data = d};
            // The root belongs to the task and each other part is a direct child of the root, so
            // the model is one level deep.
            objects.push_back(i == 0 ? frames.create_object(task, o) : frames.create_child_object(task, objects[0], o));
            mem.write_u32(parts_array + 4 * i, objects.back());
        }
        mem.write_bytes(motion, std::vector<uint8_t>(0x80, 0));
        mem.write_u16(motion + 0x0C, static_cast<uint16_t>(parts));
        mem.write_f32(motion + 0x34, 1.0f);
        // The same three words as a part has from 0x24: bank 1 with animation 0, frame 0 with the
        // same flag bits, and 1.0.
        mem.write_words(motion + 0x1C, {1u << 16, 0x0100, std::bit_cast<uint32_t>(1.0f)});
    }
    // Each benchmark run builds its own Bench, so the registry is reset for the next one to
    // register its sections again.
    ~Bench() { zephr::reset_section_registry_for_tests(); }

    void run(benchmark::State& state) {
        zephr_func_t* animate = zephr::get_function(static_cast<int32_t>(s6::animate_model_address));
        for (auto _ : state) {
            testbench::call_guest(mem.rdram(), &ctx, s6::animate_model_address, {parts_array, motion});
            // Emptying the list of transfers keeps it from growing with the number of iterations.
            // The frame counters are left alone, so the steps move on through the animation.
            cartridge.transfers.clear();
        }
        benchmark::DoNotOptimize(animate);
        state.SetItemsProcessed(state.iterations());
    }
};

void BM_AnimateModelThreeAnimations(benchmark::State& state) {
    Bench b(20, 3);
    b.run(state);
}
BENCHMARK(BM_AnimateModelThreeAnimations)->Unit(benchmark::kMicrosecond);

void BM_AnimateModelEachPartItsOwn(benchmark::State& state) {
    Bench b(48, 48);
    b.run(state);
}
BENCHMARK(BM_AnimateModelEachPartItsOwn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
