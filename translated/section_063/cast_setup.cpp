// Section 63's cast set-up that fits no family: the bank sets with buffer
// loads, the track-5 buffer, the bindings of the three casts' actor slots and
// the creation of each cast's actor chain. The plain bank loads are rows of
// handlers/bank_load.tsv.
//
// A load's result is not looked at, except the buffer loads of section 285's
// pool: a buffer that was not allocated (resident, size 0, file number 0) is
// not counted there.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/func.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace s6 = velquora::section_6;

namespace {

constexpr uint32_t bank_records = 0x8038DD90;     // section 285's bank pool, 24 bytes a record
constexpr uint32_t buffer_records = 0x8038DF70;   // section 285's buffer pool, 12 bytes a record
constexpr uint32_t actor_bank_records = 0x801E0A48;  // the runtime's actor bank pool, 24 bytes a record
constexpr uint32_t track5_buffer_record = 0x801E1110;

class Frame {
public:
    Frame(uint8_t* rdram, zephr_context* ctx) : frame_(rdram, ctx, eo::small_frame_size, eo::small_frame_ra) {}

private:
    eo::HandlerFrame frame_;
};

// Bank `bank` into `record`, then section 285's bank count (reached by address).
void load_counted(uint8_t* rdram, zephr_context* ctx, uint32_t bank, uint32_t record) {
    call_guest(rdram, ctx, s60::load_bank_resources, bank, record);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::count_bank_record_address));
}
// The banks into consecutive records of section 285's bank pool, each counted.
template <size_t N>
void load_bank_set(uint8_t* rdram, zephr_context* ctx, const uint32_t (&banks)[N]) {
    for (size_t i = 0; i < N; ++i) load_counted(rdram, ctx, banks[i], bank_records + 24 * static_cast<uint32_t>(i));
}
// The size into the record, then the load; true when it allocated and loaded.
bool load_into_buffer(uint8_t* rdram, zephr_context* ctx, uint32_t bank, uint32_t record, uint32_t size) {
    store_u32(rdram, record + 4, size);
    return call_guest(rdram, ctx, s60::load_bank_resource_into_buffer, bank, record) != 0;
}
// A buffer of section 285's pool, counted only when it was loaded.
void load_effect_buffer(uint8_t* rdram, zephr_context* ctx, uint32_t bank, uint32_t record, uint32_t size) {
    if (load_into_buffer(rdram, ctx, bank, record, size)) call_guest(rdram, ctx, s285::next_effect_slot_ok);
}

// One actor slot of a cast: its bank (0: none, neither loaded nor counted)
// into the slot's record of the actor bank pool and counted, its motion
// mailbox bound and, when given, its timed-motion mailbox.
struct ActorSlot {
    uint32_t bank;
    uint32_t mailbox;        // the actor block's word +0x14
    uint32_t timed_mailbox;  // the block's word +0x18, or 0 when not bound
};
template <size_t N>
void bind_cast(uint8_t* rdram, zephr_context* ctx, const ActorSlot (&slots)[N]) {
    Frame frame(rdram, ctx);
    for (uint32_t slot = 0; slot < N; ++slot) {
        const ActorSlot& s = slots[slot];
        if (s.bank != 0) {
            call_guest(rdram, ctx, s60::load_bank_resources, s.bank, actor_bank_records + 24 * slot);
            call_guest(rdram, ctx, s60::next_actor_slot_ok);
        }
        call_guest(rdram, ctx, s60::bind_actor_motion_mailbox, slot, s.mailbox);
        if (s.timed_mailbox != 0) call_guest(rdram, ctx, s60::bind_actor_timed_motion_mailbox, slot, s.timed_mailbox);
    }
    return_s32(ctx, 1);
}

// The actor chain, one task at a time: the first under the actor root task,
// each later one under the first child of the previous one's parent, read
// again at the call (the task just made while it is the only child). A
// parent that a failed creation left missing skips that creation; the
// option calls and the release go on.
class ChainBuilder {
public:
    ChainBuilder(uint8_t* rdram, zephr_context* ctx) : rdram_(rdram), ctx_(ctx) {}
    void create(uint32_t descriptor) {
        const uint32_t parent = eo::chain_actor_task(rdram_, depth_++);
        if (!missing(parent)) call_guest(rdram_, ctx_, s6::create_task, parent, descriptor);
    }
    void option(zephr_func_t* set_option, uint32_t value) { call_guest(rdram_, ctx_, set_option, value); }
    // Actor 5's options (the third as given, the first two 0), then its task.
    void actor5(uint32_t option3) {
        option(s60::event_actor05_set_option3, option3);
        option(s60::event_actor05_set_option1, 0);
        option(s60::event_actor05_set_option2, 0);
        create(0x801DAF04);
    }

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t depth_ = 0;
};

}  // namespace

// Eight banks of section 285's pool, then the buffers of banks 603 and 168; 1.
ZEPHR_FUNC void func_801E39F8_6D29F8(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    load_bank_set(rdram, ctx, {163, 602, 604, 605, 606, 607, 164, 167});
    load_effect_buffer(rdram, ctx, 603, buffer_records, 0x1000);
    load_effect_buffer(rdram, ctx, 168, buffer_records + 12, 0x4000);
    return_s32(ctx, 1);
}

// Five banks of section 285's pool, then the buffer of bank 170; 1.
ZEPHR_FUNC void func_801EB5C4_6DA5C4(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    load_bank_set(rdram, ctx, {166, 609, 610, 169, 3});
    load_effect_buffer(rdram, ctx, 170, buffer_records, 0x4000);
    return_s32(ctx, 1);
}

// Bank 165 into the track-5 buffer record, counted whatever the load gave; 1.
ZEPHR_FUNC void func_801E5740_6D4740(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    load_into_buffer(rdram, ctx, 165, track5_buffer_record, 0x1180);
    call_guest(rdram, ctx, s60::next_resource_slot_ok);
    return_s32(ctx, 1);
}

// The first cast's slots: actors 8, 2, 3 (with its timed mailbox) and 5.
ZEPHR_FUNC void func_801E48A8_6D38A8(uint8_t* rdram, zephr_context* ctx) {
    bind_cast(rdram, ctx,
              {ActorSlot{42, 0x801DB144, 0}, {45, 0x801DAD28, 0}, {48, 0x801DADFC, 0x801DAE00}, {87, 0x801DAF18, 0}});
}

// The second cast's slots: actors 9, 7 (timed too), 4, 5 and 6 (no bank of its own).
ZEPHR_FUNC void func_801EC234_6DB234(uint8_t* rdram, zephr_context* ctx) {
    bind_cast(rdram, ctx,
              {ActorSlot{43, 0x801DB164, 0}, {321, 0x801DB084, 0x801DB088}, {284, 0x801DAECC, 0}, {87, 0x801DAF18, 0},
               {0, 0x801DAFD8, 0}});
}

// The third cast's slots: actors 4 and 5 (both timed too) and 6.
ZEPHR_FUNC void func_801F7A0C_6E6A0C(uint8_t* rdram, zephr_context* ctx) {
    bind_cast(rdram, ctx, {ActorSlot{284, 0x801DAECC, 0x801DAED0}, {87, 0x801DAF18, 0x801DAF1C}, {0, 0x801DAFD8, 0}});
}

// The first cast's chain: actors 8, 2, 3 and 5, then the release; 2.
ZEPHR_FUNC void func_801E497C_6D397C(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    ChainBuilder chain(rdram, ctx);
    chain.create(0x801DB130);
    chain.option(s60::event_actor02_set_option1, 0);
    chain.option(s60::event_actor02_set_option2, 0);
    chain.create(0x801DAD14);
    chain.create(0x801DADE8);
    chain.actor5(0);
    call_guest(rdram, ctx, s60::release_event_actors);
    return_s32(ctx, 2);
}

// The second cast's chain: actors 9, 7, 4, 5 and 6, the release, the phase
// word of the three-phase placement cleared; 2.
ZEPHR_FUNC void func_801EC318_6DB318(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    ChainBuilder chain(rdram, ctx);
    chain.create(0x801DB150);
    chain.option(s60::event_actor07_set_option1, 1);
    chain.option(s60::event_actor07_set_option2, 1);
    chain.create(0x801DB070);
    chain.option(s60::event_actor04_set_option1, 1);
    chain.option(s60::event_actor04_set_option2, 0);
    chain.create(0x801DAEB8);
    chain.actor5(1);
    chain.option(s60::event_actor06_set_option1, 0);
    chain.create(0x801DAFC4);
    call_guest(rdram, ctx, s60::release_event_actors);
    store_u32(rdram, eo::module_address(63, 0x801FB4C0), 0);  // D+0x198E0
    return_s32(ctx, 2);
}

// The third cast's chain: actors 4, 5 and 6, then the release; 2.
ZEPHR_FUNC void func_801F7AB0_6E6AB0(uint8_t* rdram, zephr_context* ctx) {
    Frame frame(rdram, ctx);
    ChainBuilder chain(rdram, ctx);
    chain.option(s60::event_actor04_set_option1, 0);
    chain.option(s60::event_actor04_set_option2, 0);
    chain.create(0x801DAEB8);
    chain.actor5(1);
    chain.option(s60::event_actor06_set_option1, 1);
    chain.create(0x801DAFC4);
    call_guest(rdram, ctx, s60::release_event_actors);
    return_s32(ctx, 2);
}
