// Section 66's scenery: the object set-ups under the track-2 and track-3
// tasks (one, eight, ten and eighteen objects with their bank entries and
// placements, the four coloured effects on the first object) and the column
// of twelve objects that scrolls along y. The light
// sets, bank and buffer loads, track-copy gates and idle states of these
// machines are rows of the family tables in handlers/.
//
// Every set-up reads the task word again before each call and walks the
// object array again before each store. An object that does not exist takes
// no store: after collect_task_objects only the entries it listed count (the
// array's later words are left over from other tasks), and a zero table,
// entry or record word skips the store; the state sequence is kept.
#include <initializer_list>

#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 66;

constexpr uint32_t single_descriptor = 0x8038D830;  // the track-2 object
constexpr uint32_t object_descriptor = 0x8038D88C;  // the track-3 objects
constexpr uint32_t second_descriptor = 0x8038D89C;
constexpr uint32_t flagged_render_setup = 0xC01D9110;  // the runtime's 0x801D9110 with bit 30 set

// ---- calls -------------------------------------------------------------------------

struct Creation {
    uint32_t descriptor;
    int times;
};
// The objects created under the task in runs of one descriptor each, then
// collected into the object array; gives the number listed.
uint32_t create_and_collect(uint8_t* rdram, zephr_context* ctx, uint32_t task_word, std::initializer_list<Creation> runs) {
    for (const Creation& run : runs)
        for (int i = 0; i < run.times; ++i)
            call_guest(rdram, ctx, s6::create_object, load_u32(rdram, task_word), run.descriptor);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, load_u32(rdram, task_word)));
}

struct BankEntry {
    uint32_t index, bank, entry;
};
// The models of the collected objects, in order; an index past the count has no object to take one.
void give_bank_entries(uint8_t* rdram, zephr_context* ctx, uint32_t task_word, uint32_t count,
                       std::initializer_list<BankEntry> entries) {
    for (const BankEntry& e : entries)
        if (e.index < count)
            call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), load_u32(rdram, task_word),
                       e.index, e.bank, e.entry);
}

// ---- placement records ---------------------------------------------------------------

// Stores into the placement records of the event object table's entries that
// exist: below `count` (every entry for the row, which collects nothing) and
// with a table, object and record word that are not zero.
class EventObjects {
public:
    EventObjects(uint8_t* rdram, uint32_t count) : rdram_(rdram), count_(count) {}

    void f32(uint32_t k, uint32_t offset, float value) const {
        if (const uint32_t r = record(k); !missing(r)) store_f32(rdram_, r + offset, value);
    }
    void u32(uint32_t k, uint32_t offset, uint32_t value) const {
        if (const uint32_t r = record(k); !missing(r)) store_u32(rdram_, r + offset, value);
    }
    void angle(uint32_t k, uint32_t offset, int32_t value) const {
        if (const uint32_t r = record(k); !missing(r)) store_angle(rdram_, r + offset, value);
    }
    void colour(uint32_t k, const uint8_t (&rgba)[4]) const {
        for (uint32_t i = 0; i < 4; ++i)
            if (const uint32_t r = record(k); !missing(r)) store_u8(rdram_, r + 0x48 + i, rgba[i]);
    }
    // x, y, z, then the yaw.
    void place(uint32_t k, float x, float y, float z, int32_t yaw) const {
        f32(k, 0x4, x);
        f32(k, 0x8, y);
        f32(k, 0xC, z);
        angle(k, 0x12, yaw);
    }
    void scale(uint32_t k, float value) const {
        for (uint32_t offset : {0x18u, 0x1Cu, 0x20u}) f32(k, offset, value);
    }
    uint32_t object(uint32_t k) const { return k < count_ ? eo::event_object(rdram_, k) : 0; }
    uint32_t record(uint32_t k) const { return k < count_ ? eo::event_object_record(rdram_, k) : 0; }

private:
    uint8_t* rdram_;
    uint32_t count_;
};
constexpr uint32_t every_entry = 0xFFFFFFFFu;
constexpr uint8_t cyan_glow[4] = {102, 229, 229, 127};

// The track-2 object's placement record: word +0x2C of the first object of
// the track-2 task's array, both words walked again for every store.
uint32_t track2_record(const uint8_t* rdram, uint32_t count) {
    const uint32_t array = load_u32(rdram, g::track2_objects_word);
    if (count == 0 || missing(array)) return 0;
    const uint32_t object = load_u32(rdram, array);
    return missing(object) ? 0 : load_u32(rdram, object + 0x2C);
}

// One object under the track-2 task with entry 0 of bank 723, at the origin,
// its three scales the module float at `scale`, with the render set-up list
// of code 1.
void single_object_setup(uint8_t* rdram, zephr_context* ctx, uint32_t scale) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t count = create_and_collect(rdram, ctx, g::track2_task_word, {{single_descriptor, 1}});
    give_bank_entries(rdram, ctx, g::track2_task_word, count, {{0, 723, 0}});
    const auto store = [&](uint32_t offset, auto write) {
        if (const uint32_t r = track2_record(rdram, count); !missing(r)) write(r + offset);
    };
    for (uint32_t offset : {0x4u, 0x8u, 0xCu}) store(offset, [&](uint32_t a) { store_f32(rdram, a, 0.0f); });
    for (uint32_t offset : {0x18u, 0x1Cu, 0x20u})
        store(offset, [&](uint32_t a) { store_f32(rdram, a, eo::module_f32(rdram, section, scale)); });
    store(0x12, [&](uint32_t a) { store_angle(rdram, a, 0); });
    store(0x30, [&](uint32_t a) { store_u32(rdram, a, g::render_setup_1); });
    return_s32(ctx, 2);
}

// Eight objects under the track-3 task with entries of bank 724 (entry 4 left
// out) beside bank 722's first and the last object's own.
void eight_object_setup(uint8_t* rdram, zephr_context* ctx, BankEntry last,
                        void (*place)(const uint8_t* rdram, const EventObjects&)) {
    eo::HandlerFrame frame(rdram, ctx, 40, 0x24);
    const uint32_t count = create_and_collect(rdram, ctx, g::track3_task_word, {{object_descriptor, 8}});
    give_bank_entries(rdram, ctx, g::track3_task_word, count,
                      {{0, 722, 0}, {1, 724, 0}, {2, 724, 1}, {3, 724, 2}, {4, 724, 3}, {5, 724, 5}, {6, 724, 6}, last});
    place(rdram, EventObjects(rdram, count));
    return_s32(ctx, 2);
}

// The column of entries 6 to 17: y from -420.0 in steps of 70.0 (single precision).
void lay_out_column(const EventObjects& objects) {
    float y = -420.0f;
    for (uint32_t k = 6; k <= 17; ++k) {
        objects.f32(k, 0x4, 0.0f);
        objects.f32(k, 0x8, y);
        y = y + 70.0f;
        objects.f32(k, 0xC, 0.0f);
        objects.angle(k, 0x12, 0);
    }
}

// A frameless handler's entry: the command's arguments into the caller's home words.
void store_home_words(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, static_cast<uint32_t>(ctx->r5));
}

}  // namespace

// Track-2 object set-up: the single object, scaled by the float at 0x801F5800.
ZEPHR_FUNC void func_801E3070_6ED8B0(uint8_t* rdram, zephr_context* ctx) {
    single_object_setup(rdram, ctx, 0x801F5800);
}

// Track-3 object set-up: ten objects (the eighth and ninth from the second
// descriptor) with their bank entries and places; objects 7 and 8 glow cyan.
ZEPHR_FUNC void func_801E32D4_6EDB14(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, 48, 0x2C);
    const uint32_t count = create_and_collect(rdram, ctx, g::track3_task_word,
                                              {{object_descriptor, 7}, {second_descriptor, 2}, {object_descriptor, 1}});
    give_bank_entries(rdram, ctx, g::track3_task_word, count,
                      {{0, 722, 0}, {1, 724, 0}, {2, 724, 1}, {3, 724, 2}, {4, 724, 3}, {5, 724, 5}, {6, 724, 6},
                       {7, 724, 7}, {8, 724, 8}, {9, 723, 2}});
    const EventObjects objects(rdram, count);
    objects.place(0, 0.0f, 0.0f, -42.0f, 0);
    objects.place(1, 2.5f, 0.0f, -42.0f, 0);
    objects.place(2, -2.5f, 0.0f, -42.0f, 0);
    objects.place(3, 0.0f, 0.0f, 0.0f, 0);
    objects.place(4, 0.0f, 0.0f, 0.0f, 0);
    objects.place(5, 0.0f, -8.0f, -42.0f, 0);
    objects.place(6, 0.0f, 11.0f, -42.0f, 0);
    objects.place(7, 500.0f, 0.0f, -42.0f, 0);
    objects.scale(7, eo::module_f32(rdram, section, 0x801F5804));
    objects.u32(7, 0x30, flagged_render_setup);
    objects.u32(7, 0x24, 256);
    objects.colour(7, cyan_glow);
    objects.place(8, 5120.0f, 0.0f, -42.0f, 0);
    objects.u32(8, 0x30, flagged_render_setup);
    objects.u32(8, 0x24, 256);
    objects.colour(8, cyan_glow);
    objects.place(9, 0.0f, 0.0f, 43.0f, 0);
    return_s32(ctx, 2);
}

// The eighteen-object scenery: five objects, one from the second descriptor,
// twelve more; entries 3 and 4 turned half a turn, entry 5 scaled and glowing,
// entries 6 to 17 the column; four effects on entry 0.
ZEPHR_FUNC void func_801EAD90_6F55D0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, 80, 0x4C);
    const uint32_t count = create_and_collect(rdram, ctx, g::track3_task_word,
                                              {{object_descriptor, 5}, {second_descriptor, 1}, {object_descriptor, 12}});
    give_bank_entries(rdram, ctx, g::track3_task_word, count,
                      {{0, 722, 0}, {1, 724, 0}, {2, 724, 1}, {3, 724, 5}, {4, 724, 6}, {5, 724, 7}});
    for (uint32_t i = 6; i <= 17; ++i) give_bank_entries(rdram, ctx, g::track3_task_word, count, {{i, 724, 4}});
    const EventObjects objects(rdram, count);
    objects.place(0, 0.0f, 0.0f, 0.0f, 0);
    objects.place(1, 0.0f, 0.0f, 0.0f, 0);
    objects.place(2, 0.0f, 0.0f, 0.0f, 0);
    objects.place(3, 0.0f, -8.0f, 0.0f, 4096);
    objects.place(4, 0.0f, 11.0f, 0.0f, 4096);
    objects.f32(5, 0x4, 0.0f);
    objects.f32(5, 0x8, 34.0f);
    objects.f32(5, 0xC, 0.0f);
    objects.scale(5, eo::module_f32(rdram, section, 0x801F593C));
    objects.angle(5, 0x12, 0);
    objects.u32(5, 0x30, flagged_render_setup);
    objects.u32(5, 0x24, 0x100);
    objects.colour(5, cyan_glow);
    lay_out_column(objects);
    // The effects follow entry 0; without it there is nothing for them to follow.
    constexpr int32_t offsets[4][2] = {{10, 45}, {10, 18}, {-10, 45}, {-10, 18}};
    for (const auto& d : offsets) {
        const uint32_t first = objects.object(0);
        if (missing(first)) continue;
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_color_effect_task_ex_address), first, d[0], d[1], 0u, 254u, 244u,
                   197u, 255u, 208u, 108u, 0u, 255u, g::effect_quad_display_list, 100u);
    }
    return_s32(ctx, 2);
}

// Row set-up: the column of entries 6 to 17 from y = -420.0, 70.0 apart.
ZEPHR_FUNC void func_801EB74C_6F5F8C(uint8_t* rdram, zephr_context* ctx) {
    store_home_words(rdram, ctx);
    lay_out_column(EventObjects(rdram, every_entry));
    return_s32(ctx, 2);
}

// Row scroll: every entry of the column 5.0 up; one whose height has reached
// 420 (as an integer toward zero) starts again from -420.0 in the same call.
ZEPHR_FUNC void func_801EB8D8_6F6118(uint8_t* rdram, zephr_context* ctx) {
    store_home_words(rdram, ctx);
    const EventObjects objects(rdram, every_entry);
    for (uint32_t k = 6; k <= 17; ++k) {
        uint32_t r = objects.record(k);
        if (missing(r)) continue;
        float y = load_f32(rdram, r + 0x8);
        if (zephr::trunc_to_s32(y) >= 420) {
            objects.f32(k, 0x8, -420.0f);
            r = objects.record(k);
            if (missing(r)) continue;
            y = load_f32(rdram, r + 0x8);
        }
        objects.f32(k, 0x8, y + 5.0f);
    }
    return_s32(ctx, 2);
}

// Single-object set-up of the scenery, scaled by the float at 0x801F5988.
ZEPHR_FUNC void func_801EC278_6F6AB8(uint8_t* rdram, zephr_context* ctx) {
    single_object_setup(rdram, ctx, 0x801F5988);
}

// Eight-object set-up: all eight far off at x = 5120.0; the last takes bank 132.
ZEPHR_FUNC void func_801EC3FC_6F6C3C(uint8_t* rdram, zephr_context* ctx) {
    eight_object_setup(rdram, ctx, {7, 132, 0}, [](const uint8_t*, const EventObjects& objects) {
        for (uint32_t k = 0; k < 8; ++k) objects.place(k, 5120.0f, 0.0f, 0.0f, 0);
    });
}

// Single-object set-up of the second machine, scaled by the float at 0x801F5A20.
ZEPHR_FUNC void func_801EF944_6FA184(uint8_t* rdram, zephr_context* ctx) {
    single_object_setup(rdram, ctx, 0x801F5A20);
}

// Eight-object set-up of the second machine: three in front at z = -42.0,
// four far off at x = 5120.0, the last behind at z = 44.0 turned half a turn
// with entry 1 of bank 723 and its own scales.
ZEPHR_FUNC void func_801EFAB0_6FA2F0(uint8_t* rdram, zephr_context* ctx) {
    eight_object_setup(rdram, ctx, {7, 723, 1}, [](const uint8_t* memory, const EventObjects& objects) {
        for (uint32_t k = 0; k < 3; ++k) objects.place(k, 0.0f, 0.0f, -42.0f, 0);
        for (uint32_t k = 3; k < 7; ++k) objects.place(k, 5120.0f, 0.0f, 0.0f, 0);
        objects.place(7, 0.0f, 0.0f, 44.0f, 4096);
        objects.f32(7, 0x18, eo::module_f32(memory, section, 0x801F5A24));
        objects.f32(7, 0x1C, eo::module_f32(memory, section, 0x801F5A28));
        objects.f32(7, 0x20, 1.0f);
    });
}
