// The decisions of object type 41 while the module is loaded: the decision
// task that chooses the class and action of the combatant's record and hands
// them to the combat overlay's commit handler in phase 7, and the decision
// function the combat overlay's dispatcher calls for type 41.
#include "scene23_access.h"

using namespace velquora::scene23;

namespace {

constexpr uint32_t decide = 0x80242364;
constexpr uint32_t decide_wait = 0x80242874;
constexpr uint32_t k_low_health = 0x802491D8;   // doubles of the module data
constexpr uint32_t k_wait_health = 0x802491E0;
constexpr uint32_t k_open_health = 0x802491E8;
constexpr uint32_t action_list_9 = 0x80248F08;
constexpr uint32_t action_list_3 = 0x80248F14;

// Decision task work fields.
namespace dt {
constexpr uint32_t combatant = 0x0C;
constexpr uint32_t ai_flag = 0x91;
constexpr uint32_t mode = 0x92;
constexpr uint32_t saved_mode = 0x93;
// Each value is a single bit, so decide_wait can test the kind with masks. 0 means that none of
// these cases was chosen.
constexpr uint32_t kind = 0x9A;       // s16: 32, 8, 4 or 2
constexpr uint32_t specials = 0xA0;
constexpr uint32_t class_copy = 0xA1;
constexpr uint32_t action_copy = 0xA2;
constexpr uint32_t decision = 0xA5;   // of the dispatcher's task
constexpr uint32_t phase6 = 0xA8;
constexpr uint32_t resume = 0xAC;
constexpr uint32_t after_commit = 0xB0;
}  // namespace dt

constexpr uint32_t sign = 0x80000000;
constexpr uint32_t scripted = 0x10000000;

double k(const uint8_t* rdram, uint32_t address) { return load_f64(rdram, own(address)); }
bool negative(const uint8_t* rdram, uint32_t record, uint32_t field) { return load_s16(rdram, record + field) < 0; }
// True when field a is at most the constant's share of field b, compared in double precision so
// that the share is not rounded to a whole number.
bool at_most(const uint8_t* rdram, uint32_t record, uint32_t a, uint32_t b, uint32_t constant) {
    return static_cast<double>(h(rdram, record, a)) <= k(rdram, constant) * static_cast<double>(h(rdram, record, b));
}

uint32_t draw(uint8_t* rdram, zephr_context* ctx, uint32_t n) { return random_below(rdram, ctx, n); }

// One of the module's action lists, copied to the stack as the game does, entry i.
uint8_t listed_action(uint8_t* rdram, zephr_context* ctx, uint32_t list, uint32_t count, uint32_t n) {
    // The copy lies in this frame, so the frame has to live until the action is read. The longest
    // list, 9 bytes from offset 0x18, ends at 0x21 and fits in the 0x28 bytes. n must not exceed
    // count, or the draw would read past the copy.
    GuestFrame frame(ctx, 0x28);
    const uint32_t copy = static_cast<uint32_t>(frame.at(0x18));
    copy_guest_bytes(rdram, copy, own(list), count);
    const uint32_t i = draw(rdram, ctx, n);
    return load_u8(rdram, copy + i);
}

// The class-1 / class-0 action: a draw above base, its low bit forced by the pair of values.
uint8_t side_action(uint8_t* rdram, zephr_context* ctx, uint32_t r, uint32_t base, uint32_t n, uint32_t first, uint32_t second) {
    uint8_t action = static_cast<uint8_t>(base + draw(rdram, ctx, n));
    // A negative first field forces an odd action, else a negative second one an even action; if
    // both are negative, the first wins. Base and n are even in both uses, so the change stays in
    // range: with base 14 and n 18, a 14 becomes 15 and a 31 becomes 30.
    if (negative(rdram, r, first)) action |= 1;
    else if (negative(rdram, r, second)) action &= 0xFE;
    return action;
}

void decide_again(uint8_t* rdram, zephr_context* ctx, uint32_t t) { set_handler(rdram, ctx, t, decide); }

}  // namespace

// scene23_decide_reset(task, objects): mode 3, three specials, then the decision
ZEPHR_FUNC void func_80242328_5F2FC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u8(rdram, t + dt::mode, 3);
    store_u8(rdram, t + dt::saved_mode, 0);
    store_u16(rdram, t + dt::kind, 0);
    // Each class-11 choice depends on this count being nonzero. The AI task lowers a byte at the
    // same offset of its parent by one with each special press.
    store_u8(rdram, t + dt::specials, 3);
    set_handler(rdram, ctx, t, decide);
}

// scene23_decide(task, objects): the class and action of the own record; a stance decision (kind 8) repeats next frame
ZEPHR_FUNC void func_80242364_5F3004(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t combatant = load_u32(rdram, t + dt::combatant);
    const uint32_t r = own_record(rdram, combatant);
    const uint32_t o = other_record(rdram, combatant);
    // A halfword read at the status word's address gives its upper half, so the mask tests bits 16
    // to 18 of the word. The handler is unchanged, so the test is repeated on the next frame.
    if ((load_u16(rdram, r + rec::status) & 0x7) != 0 || phase(rdram) > 5) return;
    const uint32_t flags = load_u32(rdram, r + rec::flags);
    const auto set = [&](uint8_t cls, uint8_t action) {
        store_u8(rdram, r + rec::cls, cls);
        store_u8(rdram, r + rec::action, action);
    };
    const auto kind = [&](int16_t value) { store_u16(rdram, t + dt::kind, static_cast<uint16_t>(value)); };
    const int32_t h4 = h(rdram, r, rec::h4), h6 = h(rdram, r, rec::h6);
    // Tested before the opponent's stance, so a low H2 with a special left takes class 11 even
    // against a stance. Bit 31 rules it out and leaves the choice to the branches below.
    if (at_most(rdram, r, rec::h2, rec::h0, k_low_health) && load_u8(rdram, t + dt::specials) != 0 && (flags & sign) == 0) {
        set(11, 10);
        kind(32);
    } else if (const uint32_t st = stance(rdram, o); st != 0) {
        // Against a stance, a low HA takes class 8 without asking for the direction. Otherwise the
        // stance picks the pair of classes and the facing test picks one of the two: stance 1
        // gives 5 or 4, another stance 6 or 7.
        if (at_most(rdram, r, rec::ha, rec::h8, k_low_health)) {
            set(8, 62);
        } else {
            bool faces = false;
            {
                GuestFrame frame(ctx, 0x18);
                faces = call_guest(rdram, ctx, LOOKUP_FUNC(s156::opponent_faces_side_direction_address), r) != 0;
            }
            if (st == 1) set(faces ? 5 : 4, faces ? 70 : 65);
            else set(faces ? 6 : 7, faces ? 68 : 76);
        }
        // Kind 8 keeps this function as the handler, so the answer follows the stance and the
        // direction from frame to frame.
        kind(8);
    } else if ((flags & sign) != 0) {
        // The class is 2 in each of these cases. With scripted set and bits 26 and 27 other than
        // 1, neither the action nor the kind is written, so both keep their earlier values.
        store_u8(rdram, r + rec::cls, 2);
        if ((flags & scripted) != 0 && ((flags >> 26) & 3) == 1) {
            store_u8(rdram, r + rec::action, listed_action(rdram, ctx, action_list_3, 3, 3));
            kind(4);
        } else if ((flags & scripted) == 0) {
            store_u8(rdram, r + rec::action, listed_action(rdram, ctx, action_list_9, 9, 9));
            kind(2);
        }
    } else if (h6 < 200 || negative(rdram, r, 0x2BC) || negative(rdram, r, 0x2BE) || negative(rdram, r, 0x2C0) ||
               negative(rdram, r, 0x2C2)) {
        uint8_t cls = 0;
        // Class 0 goes with the fields at 0x2BC and 0x2BE, class 1 with those at 0x2C0 and 0x2C2.
        // Below a distance of 10 class 0 is preferred, from 10 on class 1, and the other one is
        // taken only when both fields of the preferred class are negative.
        if (distance(rdram) < 10.0f) cls = negative(rdram, r, 0x2BC) && negative(rdram, r, 0x2BE) ? 1 : 0;
        else cls = negative(rdram, r, 0x2C0) && negative(rdram, r, 0x2C2) ? 0 : 1;
        store_u8(rdram, r + rec::cls, cls);
        // The same pair that allowed the class now forces the low bit. Class 1 draws from 14 to
        // 31, class 0 from 8 to 13.
        store_u8(rdram, r + rec::action, cls == 1 ? side_action(rdram, ctx, r, 14, 18, 0x2C0, 0x2C2)
                                                  : side_action(rdram, ctx, r, 8, 6, 0x2BC, 0x2BE));
    } else {
        uint8_t action = 0;
        if (h6 == h4) {
            // Nine draws folded onto six values weight the actions: of 9 cases, 0 and 1 get two
            // each, 2 gets three because 5 is mapped to it, and 3 and 4 get one each.
            const uint32_t v = draw(rdram, ctx, 9) % 6;
            action = static_cast<uint8_t>(v == 5 ? 2 : v);
        } else if (h6 >= 400) {
            // Seven draws folded onto four values, with 2 skipped: actions 0, 1 and 3 come up in
            // two of 7 cases each and action 4 in one.
            const uint32_t v = draw(rdram, ctx, 7) % 4;
            action = static_cast<uint8_t>(v < 2 ? v : v + 1);
        } else if (h6 >= 300) {
            const uint32_t v = draw(rdram, ctx, 3);
            // Gives 0, 1 or 4 with equal chance; a 2 is replaced by 4.
            action = static_cast<uint8_t>(v == 2 ? 4 : v);
        } else {
            // H6 is 200 to 299 here, unless it equals H4, and leaves only actions 0 and 1.
            action = static_cast<uint8_t>(draw(rdram, ctx, 2));
        }
        set(10, action);
    }
    // The copies are taken from the record after the choice, so they also hold values that a
    // branch left unchanged.
    store_u8(rdram, t + dt::class_copy, load_u8(rdram, r + rec::cls));
    store_u8(rdram, t + dt::action_copy, load_u8(rdram, r + rec::action));
    if (load_s16(rdram, t + dt::kind) != 8) set_handler(rdram, ctx, t, decide_wait);
}

// scene23_decide_wait(task, objects): marks phase 6, commits in phase 7, or decides again when the fight asks for it
ZEPHR_FUNC void func_80242874_5F3514(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t combatant = load_u32(rdram, t + dt::combatant);
    const uint32_t r = own_record(rdram, combatant);
    const uint32_t o = other_record(rdram, combatant);
    // Nothing is decided during phase 6; the mark is set again on each frame and cleared on the
    // first one outside it.
    if (phase(rdram) == 6) {
        store_u8(rdram, t + dt::phase6, 1);
        return;
    }
    if (load_u8(rdram, t + dt::phase6) != 0) store_u8(rdram, t + dt::phase6, 0);
    if (phase(rdram) == 7) {
        // Both state addresses belong to this module and are stored before the handler moves to
        // code in overlay 20. They name the wait state as resume and the decision as after_commit.
        store_u32(rdram, t + dt::resume, own(decide_wait));
        store_u32(rdram, t + dt::after_commit, own(decide));
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_task_handler, t,
                   velquora::relocated_address(20, s20::link_address, s20::ai_commit_decision_handler_address));
        return;
    }
    const uint16_t kind = load_u16(rdram, t + dt::kind);
    // An H2 that has become low asks for a new decision so that a special can be chosen. The test
    // of bit 0x20 keeps a special that is already chosen from setting this off again.
    if (at_most(rdram, r, rec::h2, rec::h0, k_wait_health) && (kind & 0x20) == 0 && load_u8(rdram, t + dt::specials) != 0)
        return decide_again(rdram, ctx, t);
    {
        int32_t moved = 0;
        {
            GuestFrame frame(ctx, 0x18);
            moved = call_guest(rdram, ctx, LOOKUP_FUNC(s20::update_negative_axis_mask_address), t, r);
        }
        // A nonzero result means a new decision, since decide reads the signs of these fields; the
        // flag is cleared first.
        if (moved != 0) {
            store_u8(rdram, t + dt::ai_flag, 0);
            return decide_again(rdram, ctx, t);
        }
    }
    const uint32_t flags = load_u32(rdram, r + rec::flags);
    if ((flags & sign) != 0) {
        // Of the kinds that decide stores, only 2 has this bit. It is kept while scripted is clear
        // and the opponent has no stance; otherwise the choice is made anew.
        if ((kind & 0x2) == 0 || ((flags & scripted) != 0 && (kind & 0x4) == 0) || stance(rdram, o) != 0)
            return decide_again(rdram, ctx, t);
        if (kind != 0) return;
    } else {
        if (stance(rdram, o) != 0) return decide_again(rdram, ctx, t);
        // With bit 31 clear a remaining kind is dropped: the mode comes back from its saved value
        // and the kind becomes 0. The branches of decide that choose by H6 store no kind, so after
        // them it is still 0 and the wait gets past this test.
        if (kind != 0) {
            store_u8(rdram, t + dt::mode, load_u8(rdram, t + dt::saved_mode));
            store_u16(rdram, t + dt::kind, 0);
            return decide_again(rdram, ctx, t);
        }
    }
    const int32_t h4 = h(rdram, r, rec::h4), h6 = h(rdram, r, rec::h6);
    // When H6 has reached H4, a class other than 10 is given up for a new decision, which can now
    // take the class-10 branch for equal values.
    if (h6 == h4 && load_u8(rdram, r + rec::cls) != 10) return decide_again(rdram, ctx, t);
    // At exactly 200, the lowest H6 for class 10, there is a one in four chance per frame to
    // decide again. The number is drawn only at that value.
    if (h6 == 200 && draw(rdram, ctx, 4) == 0) decide_again(rdram, ctx, t);
}

// scene23_type41_decision(task, record): the decision kind byte task+0xA5 and, in some cases, the record's action
ZEPHR_FUNC void func_80242B2C_5F37CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = arg_u32(ctx, 1);
    const auto decision = [&](uint8_t v) { store_u8(rdram, t + dt::decision, v); };
    const double h0 = h(rdram, r, rec::h0), h2 = h(rdram, r, rec::h2);
    const int32_t h6 = h(rdram, r, rec::h6);
    const uint32_t status = load_u32(rdram, r + rec::status);
    // Weak means under half: with an H0 of 100, 49 is weak and 50 is not.
    const bool weak = h2 < h0 * 0.5;
    if ((load_u32(rdram, r + rec::flags) & sign) != 0) {
        // With bit 31 set, weakness comes first and gives 0; otherwise an H6 of at least 100 gives
        // 1 and a lower one 2.
        decision(weak ? 0 : h6 >= 100 ? 1 : 2);
        return;
    }
    if ((status & 0x180000) != 0) {
        // With bit 19 or 20 set, only a weak record with an H6 of at least 100 gets 1; the others
        // get 2. The action is left alone here, as in the case above.
        decision(weak ? (h6 >= 100 ? 1 : 2) : 2);
        return;
    }
    const uint32_t motion = (status >> 25) & 0xF;
    bool blocked = motion == 1 || motion == 4 || (load_u8(rdram, r + 0x33) & 0x80) != 0;
    // The facing call is made only when the status has not already blocked the record. Not facing
    // within the arc blocks it too.
    if (!blocked) {
        GuestFrame frame(ctx, 0x18);
        blocked = call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_facing_within_half_arc_address),
                             load_u32(rdram, t + dt::combatant)) == 0;
    }
    // Read as an early out: a blocked combatant takes kind 2 with action 0 and
    // nothing of the rest (otherwise its kind would always be overwritten).
    if (blocked) {
        decision(2);
        store_u8(rdram, r + rec::action, 0);
        return;
    }
    // Tested before the half mark, so a record that meets all three conditions gets 1 even if it
    // is also below half; a weak one that fails one of them gets 0.
    if (h2 < k(rdram, k_open_health) * h0 && h6 >= 100 && (status & 0x600000) != 0) {
        decision(1);
    } else if (h0 * 0.5 > h2) {
        decision(0);
    } else {
        decision(2);
        const float d = distance(rdram);
        // Below 15 the action is 0, from 15 to just under 22 it is 4, and from 22 on the overlay's
        // function is called with the task and the record instead.
        if (d < 15.0f) store_u8(rdram, r + rec::action, 0);
        else if (d < 22.0f) store_u8(rdram, r + rec::action, 4);
        else {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, LOOKUP_FUNC(s20::ai_choose_action_by_opponent_stats_address), t, r);
        }
    }
}
