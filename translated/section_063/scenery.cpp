// Section 63's scenery objects: created under the tasks of tracks 2, 3 and 5,
// listed, given their bank entries and their display fields; the screen
// list's two objects and buffers; and object 1's model address renewed until
// a time.
//
// Object i of a track is entry i of the object array that the track's array
// word names, read again for every call and store; an object (or record)
// that a failed creation left missing has its stores skipped, and the
// handler's state goes on as it would.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

namespace {

constexpr uint16_t section = 63;
constexpr uint32_t display_list_bit = 0x40000000;

// A track's task and object-array words: section 285's (tracks 2 and 3),
// read where that section stands, or the runtime's (track 5).
struct Track {
    uint32_t task_word, objects_word;
    uint32_t record_word;  // the object's word that names the kind record: +0x2C or +0x30
    bool in_event_module;
    uint32_t word(uint32_t link) const { return in_event_module ? eo::event_module_word(link) : link; }
};
constexpr Track track2{0x8038D850, 0x8038D854, 0x2C, true};
constexpr Track track3{0x8038D8CC, 0x8038D8D0, 0x30, true};
constexpr Track track5{0x801DAC48, 0x801DAC4C, 0x30, false};

// Section 285's object descriptors, where that section stands.
uint32_t descriptor_a() { return eo::event_module_word(0x8038D88C); }
uint32_t descriptor_b() { return eo::event_module_word(0x8038D89C); }
uint32_t descriptor_c() { return eo::event_module_word(0x8038D8AC); }

enum Field : uint32_t { x = 0x04, y = 0x08, z = 0x0C, yaw = 0x12, flags = 0x24, model_entry = 0x28, list = 0x30, color = 0x48 };

class Frame {
public:
    Frame(uint8_t* rdram, zephr_context* ctx) : frame_(rdram, ctx, eo::small_frame_size, eo::small_frame_ra) {}

private:
    eo::HandlerFrame frame_;
};

uint32_t task_of(const uint8_t* rdram, const Track& t) { return load_u32(rdram, t.word(t.task_word)); }
uint32_t object_address(const uint8_t* rdram, const Track& t, uint32_t i) {
    const uint32_t array = load_u32(rdram, t.word(t.objects_word));
    return missing(array) ? 0 : load_u32(rdram, array + 4 * i);
}
uint32_t record(const uint8_t* rdram, const Track& t, uint32_t i) {
    const uint32_t object = object_address(rdram, t, i);
    return missing(object) ? 0 : load_u32(rdram, object + t.record_word);
}

// The stores into object i's kind record, each after reading the array again.
class Object {
public:
    Object(uint8_t* rdram, const Track& t, uint32_t i) : rdram_(rdram), track_(t), i_(i) {}
    Object& f32(Field field, float value) {
        if (const uint32_t r = record(rdram_, track_, i_); !missing(r)) store_f32(rdram_, r + field, value);
        return *this;
    }
    Object& position(float px, float py, float pz) { return f32(x, px).f32(y, py).f32(z, pz); }
    Object& turn(uint16_t value) {
        if (const uint32_t r = record(rdram_, track_, i_); !missing(r)) store_u16(rdram_, r + yaw, value);
        return *this;
    }
    Object& word(Field field, uint32_t value) {
        if (const uint32_t r = record(rdram_, track_, i_); !missing(r)) store_u32(rdram_, r + field, value);
        return *this;
    }
    // The float triple +0x18, +0x1C, +0x20, one value for all three.
    Object& triple(float value) {
        for (uint32_t offset : {0x18u, 0x1Cu, 0x20u})
            if (const uint32_t r = record(rdram_, track_, i_); !missing(r)) store_f32(rdram_, r + offset, value);
        return *this;
    }
    Object& rgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
        const uint8_t bytes[4] = {red, green, blue, alpha};
        for (uint32_t b = 0; b < 4; ++b)
            if (const uint32_t r = record(rdram_, track_, i_); !missing(r)) store_u8(rdram_, r + color + b, bytes[b]);
        return *this;
    }

private:
    uint8_t* rdram_;
    const Track& track_;
    uint32_t i_;
};

void create(uint8_t* rdram, zephr_context* ctx, const Track& t, uint32_t descriptor) {
    call_guest(rdram, ctx, s6::create_object, task_of(rdram, t), descriptor);
}
void collect(uint8_t* rdram, zephr_context* ctx, const Track& t) {
    call_guest(rdram, ctx, s6::collect_task_objects, task_of(rdram, t));
}
// E(i, bank, entry): the bank entry of object i of the array the last collect filled.
void bank_entry(uint8_t* rdram, zephr_context* ctx, const Track& t, uint32_t i, uint32_t bank, uint32_t entry) {
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task_of(rdram, t), i, bank, entry);
}
float module_float(const uint8_t* rdram, uint32_t address) { return eo::module_f32(rdram, section, address); }
// An overlay word's guest address where the overlay is loaded, with bit 30 set.
uint32_t module_list(uint32_t address) { return eo::module_address(section, address) | display_list_bit; }

// One object of a track from a descriptor, listed, given bank entry 0.
void one_object(uint8_t* rdram, zephr_context* ctx, const Track& t, uint32_t descriptor, uint32_t bank) {
    create(rdram, ctx, t, descriptor);
    collect(rdram, ctx, t);
    bank_entry(rdram, ctx, t, 0, bank, 0);
}
// The track-2 object of the two model banks: at the origin, triple 1.0, the fixed list.
void track2_object(uint8_t* rdram, zephr_context* ctx, uint32_t bank) {
    Frame frame(rdram, ctx);
    one_object(rdram, ctx, track2, eo::event_module_word(0x8038D830), bank);
    Object(rdram, track2, 0).position(0.0f, 0.0f, 0.0f).triple(1.0f).turn(0).word(list, 0x8017AE98);
    return_s32(ctx, 2);
}
// Object 1 of track 3's model address from bank 603's entry; N + 1 once T has
// reached the time (that frame without the store), else N after it.
void model_until(uint8_t* rdram, zephr_context* ctx, uint32_t microseconds, uint32_t entry, int32_t n) {
    Frame frame(rdram, ctx);
    if (eo::event_clock_reached_us(rdram, ctx, microseconds)) return return_s32(ctx, n + 1);
    const uint32_t r = record(rdram, track3, 1);
    // Without object 1 there is no word to resolve into: the call is skipped.
    if (!missing(r)) call_guest(rdram, ctx, s11::resolve_bank_entry_address, task_of(rdram, track3), r + 0x40, 603u, entry);
    return_s32(ctx, n);
}

}  // namespace

// Bank 161's object under track 3 at the origin; 2.
ZEPHR_FUNC void func_801E1E0C_6D0E0C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    one_object(rdram, ctx, track3, descriptor_a(), 161);
    Object(rdram, track3, 0).position(0.0f, 0.0f, 0.0f).turn(0);
    return_s32(ctx, 2);
}

ZEPHR_FUNC void func_801E38D0_6D28D0(uint8_t* rdram, zephr_context* ctx) { track2_object(rdram, ctx, 601); }

ZEPHR_FUNC void func_801EB49C_6DA49C(uint8_t* rdram, zephr_context* ctx) { track2_object(rdram, ctx, 608); }

// Seven objects of track 3 (six from one descriptor, the last from another),
// their banks, object 1's model address, their fields; 2.
ZEPHR_FUNC void func_801E3B30_6D2B30(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    for (int i = 0; i < 6; ++i) create(rdram, ctx, track3, descriptor_a());
    create(rdram, ctx, track3, descriptor_b());
    collect(rdram, ctx, track3);
    const uint32_t banks[7] = {163, 602, 604, 605, 606, 607, 164};
    for (uint32_t i = 0; i < 7; ++i) bank_entry(rdram, ctx, track3, i, banks[i], 0);
    const uint32_t r1 = record(rdram, track3, 1);
    if (!missing(r1)) call_guest(rdram, ctx, s11::resolve_bank_entry_address, task_of(rdram, track3), r1 + 0x40, 603u, 1u);
    const float triple_a = module_float(rdram, 0x801FBFA0), triple_b = module_float(rdram, 0x801FBFA4),
                triple_c = module_float(rdram, 0x801FBFA8);
    Object(rdram, track3, 0).position(4096.0f, 0.0f, 0.0f).turn(0).word(list, module_list(0x801FB068));
    Object(rdram, track3, 1).position(18.0f, 11.0f, 11.0f).turn(1183).triple(triple_a);
    Object(rdram, track3, 2).position(14.0f, module_float(rdram, 0x801FBFAC), 10.0f).turn(0).triple(triple_a);
    Object(rdram, track3, 3)
        .position(0.0f, module_float(rdram, 0x801FBFB0), module_float(rdram, 0x801FBFB4))
        .turn(0)
        .triple(triple_b);
    Object(rdram, track3, 4).position(0.0f, 0.0f, 0.0f).turn(0).triple(1.0f);
    Object(rdram, track3, 5)
        .position(module_float(rdram, 0x801FBFB8), module_float(rdram, 0x801FBFBC), module_float(rdram, 0x801FBFC0))
        .turn(0)
        .triple(triple_c);
    Object(rdram, track3, 6).position(0.0f, 0.0f, 0.0f).turn(0).triple(1.0f).word(list, module_list(0x801FB0C0));
    return_s32(ctx, 2);
}

// Five objects of track 3 in a row along x, 187.0 apart from 374.0 down; 2.
ZEPHR_FUNC void func_801EB688_6DA688(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    for (int i = 0; i < 5; ++i) create(rdram, ctx, track3, descriptor_a());
    collect(rdram, ctx, track3);
    for (uint32_t i = 0; i < 5; ++i) bank_entry(rdram, ctx, track3, i, 166, 0);
    float row_x = 374.0f;
    for (uint32_t i = 0; i < 5; ++i, row_x -= 187.0f) Object(rdram, track3, i).position(row_x, 5.0f, -51.0f).turn(4096);
    return_s32(ctx, 2);
}

// Twenty objects of track 3 (object 5 from its own descriptor), their banks
// and fields; three of them show the runtime's display lists; 2.
ZEPHR_FUNC void func_801F58D4_6E48D4(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    for (uint32_t i = 0; i < 20; ++i) create(rdram, ctx, track3, i == 5 ? descriptor_c() : descriptor_a());
    collect(rdram, ctx, track3);
    const uint32_t banks[8][2] = {{611, 0}, {612, 0}, {614, 0}, {615, 0}, {616, 0}, {617, 0}, {132, 0}, {132, 2}};
    for (uint32_t i = 0; i < 8; ++i) bank_entry(rdram, ctx, track3, i, banks[i][0], banks[i][1]);
    for (uint32_t i = 8; i < 20; ++i) bank_entry(rdram, ctx, track3, i, 613, 0);
    constexpr float far = 5120.0f;
    Object(rdram, track3, 0).position(0.0f, 0.0f, 0.0f).turn(0);
    Object(rdram, track3, 1).position(0.0f, 0.0f, 0.0f).turn(0);
    Object(rdram, track3, 2).position(far, 0.0f, 0.0f).turn(0);
    Object(rdram, track3, 3)
        .position(0.0f, 0.0f, 0.0f)
        .turn(0)
        .word(list, 0x801D9040 | display_list_bit)
        .word(flags, 0x100)
        .rgba(0, 0, 0, 255);
    Object(rdram, track3, 4)
        .position(far, 0.0f, 0.0f)
        .turn(0)
        .word(list, 0x801D9080 | display_list_bit)
        .word(flags, 0x100)
        .rgba(0, 0, 0, 255);
    Object(rdram, track3, 5)
        .position(far, 10.0f, 0.0f)
        .turn(0)
        .word(list, 0x801D90B8 | display_list_bit)
        .word(flags, 0x100)
        .rgba(66, 222, 248, 60);
    Object(rdram, track3, 6).position(far, 10.0f, 0.0f).turn(0);
    Object(rdram, track3, 7).position(far, 10.0f, 0.0f).turn(0);
    for (uint32_t i = 8; i < 20; ++i) Object(rdram, track3, i).position(far, 0.0f, 0.0f).turn(0);
    return_s32(ctx, 2);
}

// The screen list's two objects under track 5, its two buffers reset as the
// runtime resets them, object 1's list words cleared, D+0x1968C cleared; 2.
ZEPHR_FUNC void func_801E5784_6D4784(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    create(rdram, ctx, track5, 0x801DABF0);
    create(rdram, ctx, track5, 0x801DAC00);
    collect(rdram, ctx, track5);
    constexpr uint32_t cursor = 0x801DABE8, first = 0x801E0D10, second = 0x801E0F10, end_of_list = 0xDF000000;
    store_u32(rdram, cursor, first);
    store_u32(rdram, first, end_of_list);
    store_u32(rdram, first + 4, 0);
    store_u32(rdram, cursor, second);
    store_u32(rdram, cursor, second + 8);
    store_u32(rdram, second, end_of_list);
    store_u32(rdram, second + 4, 0);
    Object(rdram, track5, 1).word(list, 0).word(model_entry, 0);
    store_u32(rdram, eo::module_address(section, 0x801FB26C), 0);
    return_s32(ctx, 2);
}

ZEPHR_FUNC void func_801E4088_6D3088(uint8_t* rdram, zephr_context* ctx) { model_until(rdram, ctx, 149'719'999, 1, 1); }

ZEPHR_FUNC void func_801E40F0_6D30F0(uint8_t* rdram, zephr_context* ctx) { model_until(rdram, ctx, 155'919'999, 0, 2); }
