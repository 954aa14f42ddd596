// The effect spawners, the effect services and the run words: every spawner's
// work-area bytes for distinct argument patterns, the refusals without a task,
// the part fade, the tile scroll, the slot flags and the arc's height.
#include "effect_fixture.h"

#include <map>

#include "velquora/section_285.h"

namespace {

using namespace effect_test;

// Argument word k: distinct bytes, so a wrong argument or width shows.
constexpr uint32_t word_of(uint32_t k) { return 0x10203040u + 0x01010101u * k; }

// Names how much of an argument is stored: a word keeps its four bytes, a half the low 16 bits and
// a byte the low 8, so word_of(0), 0x10203040, leaves 0x3040 as a half and 0x40 as a byte.
enum class W { word, half, byte };
// One expected store. The offset counts from the start of the task, not of the work area, so it
// lies between 0x90 and 0xB3.
struct Put {
    uint32_t arg;  // argument index, or `constant`
    W width;
    uint32_t offset;
    uint32_t value = 0;  // for constants and converted values
};
// Marks a Put that carries its own value. It must stay above the highest argument index in the
// rows, now 15, or a real argument would be taken for a constant.
constexpr uint32_t constant = 99;

// One spawner's contract: how it is called and the bytes it must leave. The same row drives the
// successful call and both refusals.
struct SpawnerRow {
    const char* name;
    uint32_t address;
    // The first two arguments go in as floats. They keep the bit pattern of their words, so the
    // expected bytes are worked out the same way in both cases.
    bool floating_first;
    uint32_t arguments;
    std::vector<Put> fields;
    bool pushes;                          // push_effect_entry(2, 0) after the fill
    // Needed where the plain pattern would not do: a scale that has to be a sensible float, or a
    // slot number that has to be in range.
    std::map<uint32_t, uint32_t> words;   // argument words that replace word_of(k)
};

// Runs each row through three tests: a full fill, an exhausted pool and a missing parent. A new
// spawner of this shape needs only a row in kSpawners.
class Spawners : public EffectTest, public ::testing::WithParamInterface<SpawnerRow> {
protected:
    // Builds the call's argument list. The choice between a row's own word and word_of(k) must
    // match the one in expected(), or the two sides would compare different inputs.
    std::vector<testbench::GuestArg> arguments(const SpawnerRow& r) const {
        std::vector<testbench::GuestArg> out;
        for (uint32_t k = 0; k < r.arguments; ++k) {
            const uint32_t w = r.words.count(k) ? r.words.at(k) : word_of(k);
            if (r.floating_first && k < 2) out.push_back(testbench::F32{std::bit_cast<float>(w)});
            else out.push_back(w);
        }
        return out;
    }
    // Builds the 0x24 bytes at task + 0x90 from the row's stores. It starts from zeros, so a byte
    // that no Put names must be zero in the task too, which exposes stray or too wide writes.
    static std::array<uint8_t, 0x24> expected(const SpawnerRow& r) {
        std::array<uint8_t, 0x24> out{};
        for (const Put& p : r.fields) {
            const uint32_t v = p.arg == constant ? p.value : (r.words.count(p.arg) ? r.words.at(p.arg) : word_of(p.arg));
            const uint32_t at = p.offset - 0x90;
            // Guest memory is big-endian, so the high byte goes first: 0x11213141 at offset 0x94
            // becomes 11 21 31 41 in out[4] to out[7].
            if (p.width == W::word) for (uint32_t b = 0; b < 4; ++b) out[at + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
            if (p.width == W::half) { out[at] = static_cast<uint8_t>(v >> 8); out[at + 1] = static_cast<uint8_t>(v); }
            if (p.width == W::byte) out[at] = static_cast<uint8_t>(v);
        }
        return out;
    }
    // Reads byte by byte through guest addresses, so the comparison with expected() does not
    // depend on the host's byte order.
    std::array<uint8_t, 0x24> work_area(uint32_t task) const {
        std::array<uint8_t, 0x24> out{};
        for (uint32_t b = 0; b < 0x24; ++b) out[b] = mem.u8(task + 0x90 + b);
        return out;
    }
};

TEST_P(Spawners, FillTheWorkAreaExactly) {
    const SpawnerRow& r = GetParam();
    // The patch records calls to push_effect_entry, which lets the test see its arguments. It has
    // to be in place before the spawner runs.
    const auto push = patched(velquora::section_285::push_effect_entry_address);
    ASSERT_EQ(call_u32(r.address, arguments(r)), 1u);
    const auto tasks = world.tasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(work_area(tasks[0]), expected(r));
    if (r.pushes) {
        ASSERT_EQ(push->calls().size(), 1u);
        EXPECT_EQ(push->calls()[0].a0, 2u);
        EXPECT_EQ(push->calls()[0].a1, 0u);
    } else {
        EXPECT_TRUE(push->calls().empty());
    }
}

// With no task to be had, the spawner must return 0 and skip the push as well. Only the 0x260
// bytes at 0x80089200 may differ afterwards.
TEST_P(Spawners, AnEmptyPoolLeavesNoTrace) {
    const SpawnerRow& r = GetParam();
    exhaust_tasks();
    const auto push = patched(velquora::section_285::push_effect_entry_address);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(r.address, arguments(r)), 0u);
    EXPECT_EQ(unexpected(before, {{0x80089200, 0x260}}), "");
    EXPECT_TRUE(push->calls().empty());
}

// Stricter than the empty pool: no range at all is exempt from the comparison, so the refusal must
// come before anything is written.
TEST_P(Spawners, WithoutAParentNothingIsSpawned) {
    const SpawnerRow& r = GetParam();
    mem.write_u32(fx::effect_parent_word, 0);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(r.address, arguments(r)), 0u);
    EXPECT_EQ(unexpected(before, {}), "");
}

uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }
// Maps consecutive arguments to consecutive words: words_from(1, 3, 0x90) puts arguments 1, 2 and
// 3 at 0x90, 0x94 and 0x98.
std::vector<Put> words_from(uint32_t first_arg, uint32_t count, uint32_t offset) {
    std::vector<Put> out;
    for (uint32_t k = 0; k < count; ++k) out.push_back({first_arg + k, W::word, offset + 4 * k});
    return out;
}
// Lets a row join runs of words with single stores. The first list is taken by value because it is
// extended and returned.
std::vector<Put> operator+(std::vector<Put> a, const std::vector<Put>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Scales 1.5 -> 24 and 16.0 -> 0 (low 8 bits of 256).
const std::map<uint32_t, uint32_t> effect_c_words{{7, f(1.5f)}, {8, f(16.0f)}};
// The flare takes its two scales one argument earlier than effect c, at 6 and 7. The conversion is
// the same: 1.5 x 16 = 24, and 16 x 16 = 256 leaves 0 in a byte.
const std::map<uint32_t, uint32_t> flare_words{{6, f(1.5f)}, {7, f(16.0f)}};

// Stores within a row do not overlap, so their order is free. The tether replaces word 0 with
// 0xABCD0003: the slot is judged by its low half, 3, while the plain pattern's 0x3040 would be
// refused as a slot above three.
const SpawnerRow kSpawners[] = {
    {"spawn_event_effect_c", s60::spawn_event_effect_c_address, false, 16,
     std::vector<Put>{{0, W::half, 0xB2}} + words_from(1, 3, 0x90) +
         std::vector<Put>{{4, W::half, 0x9E}, {5, W::half, 0xAC}, {6, W::half, 0x9C}, {constant, W::byte, 0xA3, 24},
                          {constant, W::byte, 0xA7, 0}, {9, W::byte, 0xA0}, {10, W::byte, 0xA1}, {11, W::byte, 0xA2},
                          {12, W::byte, 0xA4}, {13, W::byte, 0xA5}, {14, W::byte, 0xA6}, {15, W::half, 0xA8}},
     true, effect_c_words},
    {"spawn_event_effect_d", s60::spawn_event_effect_d_address, true, 7,
     words_from(0, 6, 0x90) + std::vector<Put>{{6, W::half, 0xAC}}, false, {}},
    {"spawn_event_flare", s60::spawn_event_flare_address, true, 16,
     words_from(0, 3, 0x90) +
         std::vector<Put>{{3, W::half, 0x9E}, {4, W::half, 0xAC}, {5, W::half, 0x9C}, {constant, W::byte, 0xA3, 24},
                          {constant, W::byte, 0xA7, 0}, {8, W::byte, 0xA0}, {9, W::byte, 0xA1}, {10, W::byte, 0xA2},
                          {11, W::byte, 0xA4}, {12, W::byte, 0xA5}, {13, W::byte, 0xA6}, {14, W::word, 0xA8},
                          {15, W::half, 0xB2}, {constant, W::half, 0xAE, 1}},
     false, flare_words},
    {"spawn_event_tether", s60::spawn_event_tether_address, false, 9,
     std::vector<Put>{{0, W::half, 0xA0}, {1, W::word, 0xA4}, {2, W::word, 0xA8}, {3, W::word, 0xAC}, {4, W::word, 0xB0}} +
         words_from(5, 4, 0x90),
     false, {{0, 0xABCD0003u}}},
    {"spawn_event_sparkle", s60::spawn_event_sparkle_address, true, 7,
     words_from(0, 6, 0x90) + std::vector<Put>{{6, W::half, 0xB2}}, false, {}},
    {"spawn_event_effect_a", s60::spawn_event_effect_a_address, true, 9,
     words_from(0, 8, 0x90) + std::vector<Put>{{8, W::half, 0xB2}}, true, {}},
    {"spawn_event_effect_f", s60::spawn_event_effect_f_address, true, 8,
     words_from(0, 7, 0x90) + std::vector<Put>{{7, W::half, 0xB2}}, false, {}},
    {"spawn_event_effect_g", s60::spawn_event_effect_g_801C81F0_address, true, 8,
     words_from(0, 7, 0x90) + std::vector<Put>{{7, W::half, 0xB2}}, false, {}},
    {"spawn_event_cycling_sprite", s60::spawn_event_cycling_sprite_address, false, 7,
     std::vector<Put>{{0, W::half, 0x90}} + words_from(1, 5, 0x94) + std::vector<Put>{{6, W::half, 0xAA}}, false, {}},
    {"spawn_burst_particle", s60::spawn_burst_particle_801C88A4_address, true, 9,
     words_from(0, 8, 0x90) + std::vector<Put>{{8, W::half, 0xB2}}, false, {}},
    {"spawn_centred_burst_particle", s60::spawn_centred_burst_particle_address, true, 9,
     words_from(0, 8, 0x90) + std::vector<Put>{{8, W::half, 0xB2}}, false, {}},
};
// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, Spawners, ::testing::ValuesIn(kSpawners),
                         [](const ::testing::TestParamInfo<SpawnerRow>& p) { return std::string(p.param.name); });

// Spawners that compute values, make two tasks or refuse for reasons of their own, which a table
// row cannot express, together with the services.
class SpawnerExtras : public EffectTest {
protected:
    // Answers 0 unless exactly one task exists, so a leftover or a second task shows up as a
    // failure instead of the wrong task being read.
    uint32_t only_task() {
        const auto t = world.tasks();
        return t.size() == 1 ? t[0] : 0;
    }
};

TEST_F(SpawnerExtras, TheRisingSparkDrawsItsSpeed) {
    const auto random = patched(s60::event_effect_random_unit_address);
    // The draw is returned in f0, the float return register. Fixing it at 0.5 makes the speed
    // computed from it exact.
    random->on_call([](uint8_t*, zephr_context* c) { c->f0.fl = 0.5f; });
    ASSERT_EQ(call_u32(s60::spawn_event_rising_spark_address,
                       {testbench::F32{1.0f}, testbench::F32{2.0f}, f(3.0f), f(4.0f), f(5.0f), f(6.0f), 0x11112222u, 0x33334444u}),
              1u);
    const uint32_t t = only_task();
    ASSERT_NE(t, 0u);
    EXPECT_EQ(random->calls().size(), 1u);
    // Six floats in a row, 1.0 to 6.0 at 0x90 to 0xA4. The last four were passed as raw bits and
    // must arrive unconverted.
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(mem.f32(t + 0x90 + 4 * k), 1.0f + k);
    EXPECT_EQ(mem.u16(t + 0xA8), 0u);
    // Only the low half of 0x11112222 is kept, as with 0x33334444 at 0xB2 below.
    EXPECT_EQ(mem.u16(t + 0xAA), 0x2222u);
    EXPECT_EQ(mem.f32(t + 0xAC), 0.5f * 0.5f + 0.25f);  // r K1 + K2 with the fixture's K1 0.5, K2 0.25
    EXPECT_EQ(mem.u16(t + 0xB0), 0u);
    EXPECT_EQ(mem.u16(t + 0xB2), 0x4444u);
}

// The last argument, 0xFFFF0003, must count as 3 frames, so its upper half may not enter the
// divisions. The two results agree with the height: 8 x 8 / (2 x 48/9) = 6.
TEST_F(SpawnerExtras, TheArcGetsItsSpeedAndDeceleration) {
    ASSERT_EQ(call_u32(s60::spawn_event_arc_effect_address,
                       {testbench::F32{1.0f}, testbench::F32{2.0f}, f(3.0f), f(4.0f), f(5.0f), f(6.0f), 0xFFFF0003u}),
              1u);
    const uint32_t t = only_task();
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(mem.f32(t + 0x90 + 4 * k), 1.0f + k);
    EXPECT_EQ(mem.f32(t + 0xA4), 8.0f);                 // 4 x 6 / 3
    EXPECT_EQ(mem.f32(t + 0xA8), 48.0f / 9.0f);         // 8 x 6 / 9
    EXPECT_EQ(mem.u16(t + 0xB0), 0u);
    EXPECT_EQ(mem.u16(t + 0xB2), 3u);
}

// Slot 4 is the first one refused; the tether's table row covers 3, the last one accepted. The
// refusal must leave memory untouched.
TEST_F(SpawnerExtras, ATetherSlotAboveThreeIsRefused) {
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::spawn_event_tether_address, {4u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}), 0u);
    EXPECT_EQ(unexpected(before, {}), "");
}

TEST_F(SpawnerExtras, ThePairSetsItsWordsOnlyWithBothTasks) {
    mem.write_u32(g::effect_pair_alive, 7);
    mem.write_u32(g::effect_pair_visible, 8);
    // Filling the pool and freeing one place lets the first task of the pair succeed and the
    // second fail. The call then returns 0 with both words unchanged, although the first task
    // stays.
    auto taken = exhaust_tasks();
    destroy_task(taken.back());
    EXPECT_EQ(call_u32(s60::spawn_event_effect_pair_address), 0u);
    EXPECT_EQ(world.tasks().size(), taken.size());  // task A took the freed place
    EXPECT_EQ(mem.u32(g::effect_pair_alive), 7u);
    EXPECT_EQ(mem.u32(g::effect_pair_visible), 8u);
    // The last entry of the list was destroyed above, so the places to free are taken from the
    // front. Three are enough for both tasks of the pair.
    for (size_t k = 0; k < 3; ++k) destroy_task(taken[k]);
    EXPECT_EQ(call_u32(s60::spawn_event_effect_pair_address), 1u);
    const auto tasks = world.tasks();
    EXPECT_EQ(mem.u32(g::effect_pair_alive), 1u);
    EXPECT_EQ(mem.u32(tasks.back() + 0x1C), fx::at::pair_object_setup);
    // The visible word holds the address of a task, not a flag, and it is the same task that
    // starts in pair_object_setup.
    EXPECT_EQ(mem.u32(g::effect_pair_visible), tasks.back());
}

TEST_F(SpawnerExtras, RisingSparksSpawnOnePerRecord) {
    const auto spark = patched(s60::spawn_event_rising_spark_address);
    const uint32_t records = fx::scratch + 0x3000;
    // A record is eight words, the first two of them floats. The others hold 0x500 plus their
    // index, so word 2 of record 1 is 0x50A.
    for (uint32_t w = 0; w < 16; ++w) mem.write_u32(records + 4 * w, w < 2 || (w >= 8 && w < 10) ? f(static_cast<float>(w)) : 0x500 + w);
    // A count of zero must return before the first record is used, so a loop that tests its count
    // only at the end would fail here.
    call(s60::spawn_event_rising_sparks_address, {0u, records});
    EXPECT_TRUE(spark->calls().empty());
    call(s60::spawn_event_rising_sparks_address, {2u, records});
    ASSERT_EQ(spark->calls().size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const auto& c = spark->calls()[i];
        EXPECT_EQ(c.f12, static_cast<float>(8 * i));
        EXPECT_EQ(c.f14, static_cast<float>(8 * i + 1));
        EXPECT_EQ(c.a2, 0x502 + 8 * i);
        EXPECT_EQ(c.a3, 0x503 + 8 * i);
        // The first four words travel in f12, f14, a2 and a3, and the record's remaining four
        // follow on the stack in the same order.
        for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(c.stack[k], 0x504 + 8 * i + k);
    }
}

// ---- the services ----

TEST_F(SpawnerExtras, TheColourEffectTasksTakeTheirBytes) {
    // The colour arguments carry bits above their low byte on purpose: 0x3FF must be stored as FF
    // and 0x101 as 01, without spilling into the neighbouring byte.
    ASSERT_EQ(call_u32(s60::spawn_color_effect_task_address,
                       {0x101u, 0x202u, 0x3FFu, 0x404u, 0x505u, 0x606u, 0x707u, 0x80123456u, 0x12349ABCu}),
              1u);
    uint32_t t = only_task();
    EXPECT_EQ(mem.u32(t + 0x90), 0x0102FF00u);
    EXPECT_EQ(mem.u32(t + 0x94), 0x04050607u);
    EXPECT_EQ(mem.u32(t + 0x98), 0x80123456u);
    EXPECT_EQ(mem.u16(t + 0x9C), 0u);
    EXPECT_EQ(mem.u16(t + 0xA0), 0x9ABCu);
    // Without this, two tasks would exist after the next call and only_task would answer 0.
    destroy_task(t);
    // The extended form takes one extra word in front, kept at 0xA8, and four more bytes, kept at
    // 0xA4. The other arguments land where the plain form puts them.
    ASSERT_EQ(call_u32(s60::spawn_color_effect_task_ex_address, {0xCAFEF00Du, 0x1u, 0x2u, 0xFEu, 0x3u, 0x4u, 0x5u, 0x6u, 0x7u,
                                                                 0x8u, 0x9u, 0xAu, 0x80654321u, 0x10002u}),
              1u);
    t = only_task();
    EXPECT_EQ(mem.u32(t + 0x90), 0x0102FE00u);
    EXPECT_EQ(mem.u32(t + 0x94), 0x03040506u);
    EXPECT_EQ(mem.u32(t + 0xA4), 0x0708090Au);
    EXPECT_EQ(mem.u32(t + 0x98), 0x80654321u);
    EXPECT_EQ(mem.u16(t + 0xA0), 2u);
    EXPECT_EQ(mem.u32(t + 0xA8), 0xCAFEF00Du);
    exhaust_tasks();
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::spawn_color_effect_task_address, {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}), 0u);
    EXPECT_EQ(call_u32(s60::spawn_color_effect_task_ex_address, {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 1u, 1u, 1u, 1u, 1u}), 0u);
    EXPECT_EQ(unexpected(before, {{0x80089200, 0x260}}), "");
}

TEST_F(SpawnerExtras, TheScrollIgnoresTheSizeWords) {
    const uint32_t rect = fx::scratch + 0x3000;
    // The first two words are scaled by 4: 0x123 becomes 0x48C and 0x456 becomes 0x1158. The last
    // two, 0x777 and 0x999, must show up nowhere.
    mem.write_words(rect, {0x123, 0x456, 0x777, 0x999});
    const MemorySnapshot before(rdram());
    call(s60::set_scroll_tile_origin_address, {rect});
    EXPECT_EQ(mem.u32(0x801D9FD8), 0x48Cu);
    EXPECT_EQ(mem.u32(0x801D9FDC), 0x1158u);
    EXPECT_EQ(mem.u32(0x801D9FE0), 0x80u);
    EXPECT_EQ(mem.u32(0x801D9FE4), 0x80u);
    // The command word packs both origins into 12 bits each: 0x48C fits, while 0x1158 is cut to
    // 0x158. The leading F2 must survive the packing.
    EXPECT_EQ(mem.u32(0x801D9F30 + 0x98), 0xF248C158u);
    EXPECT_EQ(mem.u32(0x801D9F30 + 0x9C), 0x00080080u);
    EXPECT_EQ(unexpected(before, {{0x801D9FD8, 16}, {0x801D9F30 + 0x98, 8}}), "");
}

// A task whose model has `parts` parts: part i's record at `records` + 0x60 i,
// its object in the shared array; list word 2 negative.
class PartFade : public EffectTest {
protected:
    // Lays the model's tables out in scratch memory without overlap for four parts: 0x40 bytes an
    // object and 0x60 a record.
    static constexpr uint32_t model = fx::scratch + 0x4000, list = model + 0x40, objects = model + 0x100, records = model + 0x400;
    // Fills four parts whatever count it is given, so with a smaller count the parts beyond it are
    // there to be damaged by a loop that runs too far.
    uint32_t task_with(uint16_t parts) {
        const uint32_t task = world.plain_task(false);
        mem.write_u32(task + 0x5C, model);
        mem.write_u32(model + 4, list);
        mem.write_u16(model + 0xC, parts);
        for (uint32_t i = 0; i < 4; ++i) {
            mem.write_u32(list + 4 * i, i == 2 ? 0xFFFFFFFFu : i);
            mem.write_u32(fx::object_array + 4 * i, objects + 0x40 * i);
            mem.write_u32(objects + 0x40 * i + 0x2C, record(i));
            mem.write_u32(record(i) + 0x24, i == 1 ? 0x1215u : 0x1200u + i);  // part 1 is of kind 21
            mem.write_u32(record(i) + 0x30, 0x5000 + i);
            mem.write_u8(record(i) + 0x4B, 0x11);
        }
        return task;
    }
    static uint32_t record(uint32_t i) { return records + 0x60 * i; }
    // The mode words and both alphas stay the same for all the tests. Of 0x1C8 and 0x240 only the
    // low bytes count: 0xC8 is 200 and 0x40 is 64.
    void fade(uint32_t task, uint32_t flag1, uint32_t flag2) {
        call(s60::start_part_fade_address, {task, 0x77u, 0xAAAA5555u, 0x1C8u, 0x240u, 0x12345678u, flag1, flag2});
    }
};

TEST_F(PartFade, PartsFromOneTakeTheModeAndAlphaAndTheTimerStarts) {
    const uint32_t task = task_with(4);
    const auto timer = patched(s60::start_event_timer_address);
    fade(task, 1, 0);
    EXPECT_EQ(mem.u32(record(0) + 0x24), 0x1200u);
    EXPECT_EQ(mem.u32(record(0) + 0x30), 0x5000u);
    EXPECT_EQ(mem.u8(record(0) + 0x4B), 0x11u);
    // Only the 0x12 byte becomes 0x13; the low byte, the part's kind, is kept.
    EXPECT_EQ(mem.u32(record(1) + 0x24), 0x1315u);
    // Kind 21 takes its list from 0x801D9160, other kinds from 0x801D9268. The lists are 0x58
    // bytes apart, and the flags 1 and 0 select the second.
    EXPECT_EQ(mem.u32(record(1) + 0x30), 0x40000000u | (0x801D9160 + 0x58));
    EXPECT_EQ(mem.u8(record(1) + 0x4B), 0xC8u);
    EXPECT_EQ(mem.u32(record(2) + 0x24), 0x1202u);  // its list word is negative
    EXPECT_EQ(mem.u32(record(2) + 0x30), 0x5002u);
    EXPECT_EQ(mem.u8(record(2) + 0x4B), 0x11u);
    EXPECT_EQ(mem.u32(record(3) + 0x24), 0x1303u);
    EXPECT_EQ(mem.u32(record(3) + 0x30), 0x40000000u | (0x801D9268 + 0x58));
    EXPECT_EQ(mem.u32(task + 0x90), 0x77u);
    EXPECT_EQ(mem.u32(task + 0x94), 0xAAAA5555u);
    EXPECT_EQ(mem.f32(task + 0x98), 200.0f);
    EXPECT_EQ(mem.f32(task + 0x9C), 64.0f);
    EXPECT_EQ(mem.u32(task + 0xA0), 0x12345678u);
    ASSERT_EQ(timer->calls().size(), 1u);
    EXPECT_EQ(timer->calls()[0].a0, 4u);
    EXPECT_EQ(timer->calls()[0].a1, 0x77u);
}

TEST_F(PartFade, TheFlagsChooseTheList) {
    const uint32_t task = task_with(4);
    const auto timer = patched(s60::start_event_timer_address);
    // Columns are the first flag, the second flag and the expected list. The second flag counts
    // only when the first is set, so 0 and 1 still give list 0.
    const uint32_t cases[][3] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {0, 1, 0}};
    for (const auto& c : cases) {
        fade(task, c[0], c[1]);
        EXPECT_EQ(mem.u32(record(3) + 0x30), 0x40000000u | (0x801D9268 + 0x58 * c[2])) << c[0] << c[1];
    }
}

TEST_F(PartFade, AModelOfOnePartTouchesNoPart) {
    const uint32_t task = task_with(1);
    // The recorder keeps the timer's own writes out of the snapshot, leaving the five words at
    // task + 0x90 as the only permitted change.
    const auto timer = patched(s60::start_event_timer_address);
    const MemorySnapshot before(rdram());
    fade(task, 1, 1);
    EXPECT_EQ(unexpected(before, {{task + 0x90, 0x14}}), "");
    EXPECT_EQ(timer->calls().size(), 1u);
}

// ---- run words, flags and the arc ----

class RunWords : public EffectTest {};

TEST_F(RunWords, TheStopsClearTheirWords) {
    // Starts the words at a nonzero value, so that a stop which does nothing cannot pass.
    for (uint32_t w : {0x801DA230u, 0x801DA614u, 0x801DA644u, 0x801DA648u}) mem.write_u32(w, 5);
    call(s60::stop_event_sparkles_address);
    EXPECT_EQ(mem.u32(0x801DA230), 0u);
    call(s60::stop_event_effect_pair_address);
    EXPECT_EQ(mem.u32(0x801DA614), 0u);
    // Taken after the first two stops, so the comparison covers only what the third one writes:
    // two adjacent words.
    const MemorySnapshot before(rdram());
    call(s60::stop_keyed_path_effect_address);
    EXPECT_EQ(mem.u32(0x801DA644), 0u);
    EXPECT_EQ(mem.u32(0x801DA648), 0u);
    EXPECT_EQ(unexpected(before, {{0x801DA644, 8}}), "");
    // This stop stores its argument as it is, so a nonzero word stays set and only 0 clears it.
    call(s60::stop_event_cycling_sprites_address, {0xDEADu});
    EXPECT_EQ(mem.u32(0x801DA718), 0xDEADu);
    call(s60::stop_event_cycling_sprites_address, {0u});
    EXPECT_EQ(mem.u32(0x801DA718), 0u);
    mem.write_u32(0x801DA610, 1234);
    call(s60::restart_effect_random_address);
    EXPECT_EQ(mem.u32(0x801DA610), 1u);
}

TEST_F(RunWords, KeyedPathPointsCopy108Bytes) {
    const uint32_t from = fx::scratch + 0x3000;
    // Writes one word more than the 27 that are copied (27 x 4 = 108), so a copy that runs one
    // word too far changes memory past the end and is caught.
    for (uint32_t k = 0; k < 28; ++k) mem.write_u32(from + 4 * k, 0x1000 + k);
    const MemorySnapshot before(rdram());
    call(s60::set_keyed_path_points_address, {from});
    for (uint32_t k = 0; k < 27; ++k) EXPECT_EQ(mem.u32(0x801E04E0 + 4 * k), 0x1000 + k);
    EXPECT_EQ(unexpected(before, {{0x801E04E0, 108}}), "");
}

TEST_F(RunWords, StopTrackedEffectSlot) {
    struct Case { int32_t slot; int32_t count; uint32_t result; };
    // A slot must be at least 0, below the count and below 32. Slot 32 fails even with a count of
    // 100, and slot 5 fails with a count of 5 while slot 4 passes.
    const Case cases[] = {{31, 40, 1}, {32, 40, 0}, {32, 100, 0}, {5, 5, 0}, {4, 5, 1}, {0, 1, 1}, {-1, 40, 0}};
    for (const Case& c : cases) {
        // Refilled for each case, so a slot cleared by an earlier case cannot hide a wrong write
        // in a later one.
        for (uint32_t i = 0; i < 32; ++i) mem.write_u32(0x801E05D0 + 4 * i, 1);
        mem.write_u32(0x801DA698, static_cast<uint32_t>(c.count));
        const MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(s60::stop_tracked_effect_slot_address, {c.slot}), c.result) << c.slot << ' ' << c.count;
        if (c.result == 1) {
            EXPECT_EQ(mem.u32(0x801E05D0 + 4 * static_cast<uint32_t>(c.slot)), 0u);
            EXPECT_EQ(unexpected(before, {{0x801E05D0 + 4 * static_cast<uint32_t>(c.slot), 4}}), "");
        } else {
            EXPECT_EQ(unexpected(before, {}), "");
        }
    }
}

TEST_F(RunWords, ArcHeight) {
    // v = 4H/n, a = 8H/n² for H = 10, n = 4.
    mem.write_f32(0x801DA71C, 10.0f);
    // The speed is 4 x 10 / 4 = 10 and the deceleration 8 x 10 / 16 = 5, so the height is 10t -
    // 2.5t². That gives 20 - 10 = 10 at t = 2 and 50 - 62.5 = -12.5 at t = 5. Times outside the
    // arc are not clamped: t = -1 gives -10 - 2.5.
    mem.write_f32(0x801DA720, 5.0f);
    struct Case { int32_t t; float h; };
    for (const Case c : {Case{0, 0.0f}, Case{2, 10.0f}, Case{4, 0.0f}, Case{5, -12.5f}, Case{-1, -12.5f}})
        EXPECT_EQ(call(s60::arc_height_at_address, {c.t}).f0, c.h) << c.t;
    mem.write_f32(0x801DA71C, 3.0e30f);
    // At time 0 both terms vanish, however large or oddly signed the stored values are.
    mem.write_f32(0x801DA720, -7.0e20f);
    EXPECT_EQ(call(s60::arc_height_at_address, {0}).f0, 0.0f);
}

}  // namespace
