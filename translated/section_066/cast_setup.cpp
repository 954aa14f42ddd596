// Section 66's casts: the set-up steps that load the actors' model banks and
// bind their slots, and the start steps that set their options, create their
// tasks as a chain below the track-4 task and release them. The five-actor
// cast:
//
//   slot  actor  bank  bank record   motion mailbox  timed mailbox  descriptor  task
//   0     4      284   0x801E0A48    0x801DAECC      0x801DAED0     0x801DAEB8  T1
//   1     10     49    0x801E0A60    0x801DB198      0x801DB19C     0x801DB184  T2
//   2     11     50    0x801E0A78    0x801DB258      0x801DB25C     0x801DB244  T3
//   3     5      87    0x801E0A90    0x801DAF18      0x801DAF1C     0x801DAF04  T4
//   4     6      -     -             0x801DAFD8      -              0x801DAFC4  T5
//
// The four-actor casts bind slots 0 to 3 of the same words but differ in the
// timed mailboxes (0x801ECA04: slots 2 and 3; 0x801F0160: slots 0 and 2),
// and the one-actor cast binds slot 0's motion mailbox alone. The services'
// results are not looked at, as in the game.
#include <span>

#include "cast_calls.h"
#include "velquora/section_006.h"

using namespace velquora::section66_cast;
namespace s6 = velquora::section_6;

namespace {

struct CastSlot {
    uint32_t bank;           // 0: no bank, no slot count, no timed mailbox
    uint32_t bank_record;
    uint32_t mailbox;
    uint32_t timed_mailbox;
};
constexpr CastSlot cast_slots[5] = {{284, 0x801E0A48, 0x801DAECC, 0x801DAED0},
                                    {49, 0x801E0A60, 0x801DB198, 0x801DB19C},
                                    {50, 0x801E0A78, 0x801DB258, 0x801DB25C},
                                    {87, 0x801E0A90, 0x801DAF18, 0x801DAF1C},
                                    {0, 0, 0x801DAFD8, 0}};
constexpr CastSlot one_actor_slots[1] = {{284, 0x801E0A48, 0x801DAECC, 0}};
constexpr CastSlot four_actor_slots[4] = {{284, 0x801E0A48, 0x801DAECC, 0},
                                          {49, 0x801E0A60, 0x801DB198, 0},
                                          {50, 0x801E0A78, 0x801DB258, 0x801DB25C},
                                          {87, 0x801E0A90, 0x801DAF18, 0x801DAF1C}};
constexpr CastSlot other_four_actor_slots[4] = {{284, 0x801E0A48, 0x801DAECC, 0x801DAED0},
                                                {49, 0x801E0A60, 0x801DB198, 0},
                                                {50, 0x801E0A78, 0x801DB258, 0x801DB25C},
                                                {87, 0x801E0A90, 0x801DAF18, 0}};

// The task of the next actor, as the first child of the task that the chain
// ends in now (T0 for the first): a parent that is missing because an
// earlier creation failed skips this creation; the rest of the step goes on.
void create_next(uint8_t* rdram, zephr_context* ctx, uint32_t depth, uint32_t descriptor) {
    const uint32_t parent = eo::chain_actor_task(rdram, depth);
    if (!missing(parent)) call_guest(rdram, ctx, s6::create_task, parent, descriptor);
}

// The slots in order, each its bank load and slot count, then its mailbox
// bindings (slot n is entry n); 1.
void set_up(uint8_t* rdram, zephr_context* ctx, std::span<const CastSlot> slots) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    for (uint32_t slot = 0; slot < slots.size(); ++slot) {
        const CastSlot& s = slots[slot];
        if (s.bank != 0) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), s.bank, s.bank_record);
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::next_actor_slot_ok_address));
        }
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::bind_actor_motion_mailbox_address), slot, s.mailbox);
        if (s.timed_mailbox != 0)
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::bind_actor_timed_motion_mailbox_address), slot, s.timed_mailbox);
    }
    return_s32(ctx, 1);
}

// One actor of a start step: its option setters with their values, in
// order, and its task descriptor.
struct StartActor {
    struct Option {
        uint32_t setter, value;
    };
    Option options[3];
    uint32_t option_count;
    uint32_t descriptor;
};
// Actor 4, 10, 11, 5 and 6 of the starts, with the five-actor cast's option values.
constexpr StartActor start_actor4{{{s60::event_actor04_set_option1_address, 0}, {s60::event_actor04_set_option2_address, 0}},
                                  2, 0x801DAEB8};
constexpr StartActor five_cast_starts[5] = {
    start_actor4,
    {{{s60::event_actor10_set_option1_address, 1}, {s60::event_actor10_set_option2_address, 1}}, 2, 0x801DB184},
    {{{s60::event_actor11_set_option1_address, 1}, {s60::event_actor11_set_option2_address, 0}}, 2, 0x801DB244},
    {{{s60::event_actor05_set_option3_address, 0}, {s60::event_actor05_set_option1_address, 1},
      {s60::event_actor05_set_option2_address, 1}},
     3, 0x801DAF04},
    {{{s60::event_actor06_set_option1_address, 0}}, 1, 0x801DAFC4}};
// The four-actor casts set every option to 0.
constexpr StartActor four_cast_starts[4] = {
    start_actor4,
    {{{s60::event_actor10_set_option1_address, 0}, {s60::event_actor10_set_option2_address, 0}}, 2, 0x801DB184},
    {{{s60::event_actor11_set_option1_address, 0}, {s60::event_actor11_set_option2_address, 0}}, 2, 0x801DB244},
    {{{s60::event_actor05_set_option3_address, 0}, {s60::event_actor05_set_option1_address, 0},
      {s60::event_actor05_set_option2_address, 0}},
     3, 0x801DAF04}};

// Each actor's options, then its task under the one created before it
// (the first under T0, so the actors become T1, T2, ...), then the release; 2.
void start(uint8_t* rdram, zephr_context* ctx, std::span<const StartActor> actors) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    for (uint32_t k = 0; k < actors.size(); ++k) {
        for (uint32_t i = 0; i < actors[k].option_count; ++i) call(rdram, ctx, actors[k].options[i].setter, actors[k].options[i].value);
        create_next(rdram, ctx, k, actors[k].descriptor);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::release_event_actors_address));
    return_s32(ctx, 2);
}

}  // namespace

// Loads, slot counts and mailbox bindings of the five slots, in slot order; 1.
ZEPHR_FUNC void func_801E4D90_6EF5D0(uint8_t* rdram, zephr_context* ctx) { set_up(rdram, ctx, cast_slots); }

// Actor 4 alone in slot 0; 1.
ZEPHR_FUNC void func_801EB9D0_6F6210(uint8_t* rdram, zephr_context* ctx) { set_up(rdram, ctx, one_actor_slots); }

// Actors 4, 10, 11 and 5 in slots 0 to 3, timed mailboxes for 11 and 5; 1.
ZEPHR_FUNC void func_801ECA04_6F7244(uint8_t* rdram, zephr_context* ctx) { set_up(rdram, ctx, four_actor_slots); }

// Actors 4, 10, 11 and 5 in slots 0 to 3, timed mailboxes for 4 and 11; 1.
ZEPHR_FUNC void func_801F0160_6FA9A0(uint8_t* rdram, zephr_context* ctx) { set_up(rdram, ctx, other_four_actor_slots); }

// Actors 4, 10, 11, 5 and 6 as T1 to T5.
ZEPHR_FUNC void func_801E4EA4_6EF6E4(uint8_t* rdram, zephr_context* ctx) { start(rdram, ctx, five_cast_starts); }

// Actor 4 alone as T1.
ZEPHR_FUNC void func_801EBA1C_6F625C(uint8_t* rdram, zephr_context* ctx) {
    start(rdram, ctx, std::span<const StartActor>(&start_actor4, 1));
}

// Actors 4, 10, 11 and 5 as T1 to T4 (the two four-actor casts).
ZEPHR_FUNC void func_801ECAE8_6F7328(uint8_t* rdram, zephr_context* ctx) { start(rdram, ctx, four_cast_starts); }
ZEPHR_FUNC void func_801F0244_6FAA84(uint8_t* rdram, zephr_context* ctx) { start(rdram, ctx, four_cast_starts); }
