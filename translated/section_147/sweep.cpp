// The camera sweep: the glide that ends the conversation and the seven sweep
// members, one routine: each a pan issued every frame until it is complete,
// then a cut and the next member; the last member first loads the shot block,
// cuts to it and starts the shaking stretch with its frame counter at 0.
#include "scene147_access.h"

using namespace velquora::scene147;

namespace {

// One row of the sweep table: the pan to repeat, the cut that follows it and the handler address
// to install afterwards. sweep() reads a row without changing it, so what carries over from frame
// to frame lives in the task and the camera, not here.
struct SweepMember {
    Shot pan, cut;
    bool loads_block;  // the cut shows the shot block loaded from `block`
    // Read only when loads_block is true; the other rows leave it empty.
    F block[6];
    uint32_t next;
    // Rows that name no action get a default Action, which sweep() still passes to act().
    Action after_cut{};  // the first member also sends actor A on
};
// Fills the slot after the eye point in a pan, where a cut has 0.
constexpr F none = k(not_given);
// Fixes the value after the second point at 0; f38 is 35 unless a row gives its own.
constexpr Shot pan_shot(uint32_t block, uint32_t tag, F eye_rate, F ex, F ey, F ez, F tx, F ty, F tz, F f38 = k(35.0f)) {
    return {block, tag, pan, eye_rate, {ex, ey, ez}, none, {tx, ty, tz}, k(0.0f), f38};
}
// A cut has no eye rate to give, so that slot is 0 as well.
constexpr Shot cut_shot(uint32_t block, uint32_t tag, F ex, F ey, F ez, F tx, F ty, F tz, F f38 = k(35.0f)) {
    return {block, tag, cut, k(0.0f), {ex, ey, ez}, k(0.0f), {tx, ty, tz}, k(0.0f), f38};
}

// Row order matters, because the entry points below pick their row by index. From the second row
// on, next names the handler of the following row, and the last row leaves the table for the shake
// start. The first pan is written out as a Shot since it needs its own value in the slot that
// pan_shot fixes at 0.
const SweepMember members[8] = {
    {Shot{0x802477A8, 1030, pan, p(0x80248224), {k(0.0f), p(0x80248228), p(0x8024822C)}, none,
          {k(0.5f), p(0x80248230), p(0x80248234)}, p(0x80248238), p(0x8024823C)},
     cut_shot(0x802477E4, 1035, p(0x80248240), p(0x80248244), k(-22.5f), p(0x80248248), p(0x8024824C), p(0x80248250)),
     false, {}, s147::scene147_sweep_and_send_b_address, walk_to(Actor::a, 4)},
    {pan_shot(0x80247898, 1077, p(0x80248280), p(0x80248284), k(13.0f), k(-3.0f), p(0x80248288), k(16.0f), p(0x8024828C)),
     cut_shot(0x802478D4, 1082, p(0x80248290), p(0x80248294), k(27.5f), p(0x80248298), k(15.0f), p(0x8024829C)),
     false, {}, s147::scene147_sweep_2_address},
    {pan_shot(0x80247910, 1095, p(0x802482A0), p(0x802482A4), p(0x802482A8), p(0x802482AC), p(0x802482B0), p(0x802482B4),
              p(0x802482B8)),
     cut_shot(0x8024794C, 1100, p(0x802482C0), p(0x802482BC), p(0x802482C4), p(0x802482C8), p(0x802482CC), k(-33.0f),
              p(0x802482BC)),
     false, {}, s147::scene147_sweep_3_address},
    {pan_shot(0x80247988, 1113, p(0x802482D0), p(0x802482D4), k(15.5f), p(0x802482D8), p(0x802482DC), p(0x802482E0),
              p(0x802482E4), p(0x802482E8)),
     cut_shot(0x802479C4, 1118, k(-10.5f), p(0x802482EC), p(0x802482F0), p(0x802482F4), p(0x802482F8), p(0x802482FC)),
     false, {}, s147::scene147_sweep_4_address},
    {pan_shot(0x80247A00, 1131, p(0x80248300), p(0x80248304), p(0x80248308), p(0x8024830C), p(0x80248310), p(0x80248314),
              p(0x80248318)),
     cut_shot(0x80247A3C, 1136, p(0x8024831C), p(0x80248320), k(-48.5f), k(0.0f), k(19.5f), p(0x80248324)),
     false, {}, s147::scene147_sweep_5_address},
    {pan_shot(0x80247A78, 1149, p(0x80248328), k(-4.0f), k(5.5f), p(0x8024832C), p(0x80248330), p(0x80248334),
              p(0x80248338)),
     cut_shot(0x80247AB4, 1154, p(0x8024833C), k(14.0f), p(0x80248340), p(0x80248344), k(16.5f), p(0x80248348)),
     false, {}, s147::scene147_sweep_6_address},
    {pan_shot(0x80247AF0, 1167, p(0x8024834C), p(0x80248350), p(0x80248354), p(0x80248358), p(0x8024835C), k(16.5f),
              p(0x80248360)),
     cut_shot(0x80247B2C, 1172, p(0x80248368), p(0x80248364), p(0x8024836C), p(0x80248370), k(17.5f), p(0x80248374),
              p(0x80248364)),
     false, {}, s147::scene147_sweep_7_address},
    {pan_shot(0x80247B68, 1187, p(0x80248378), p(0x8024837C), p(0x80248380), k(-16.0f), p(0x80248384), p(0x80248388),
              p(0x8024838C)),
     cut_shot(0x80247BA4, 1199, k(0.0f), k(0.0f), k(0.0f), k(0.0f), k(0.0f), k(0.0f)), true,
     {p(0x80248390), p(0x80248394), p(0x80248398), p(0x8024839C), k(16.5f), k(13.0f)}, s147::scene147_shake_start_address},
};

void sweep(uint8_t* rdram, zephr_context* ctx, const SweepMember& m) {
    const uint32_t t = arg_u32(ctx, 0);
    // A nonzero result means the pan is still under way: nothing is installed, so the same member
    // runs again next frame. On 0 the cut follows in this same call.
    if (camera(rdram, ctx, t, m.pan) != 0) return;
    if (!m.loads_block) {
        camera(rdram, ctx, t, m.cut);
        act(rdram, ctx, t, arg_u32(ctx, 1), m.after_cut);
        return install147(rdram, ctx, t, m.next);
    }
    // The block must be filled before the cut that shows it. Only the block address and tag of
    // m.cut are used on this path, so the zero points in the last row never reach the camera.
    load_block(rdram, m.block);
    cut_to_block(rdram, ctx, t, m.cut.block, m.cut.tag, 35.0f);
    // Cleared before the hand-over, so the shaking stretch counts from 0.
    store_u16(rdram, t + scene::counter, 0);
    install147(rdram, ctx, t, m.next);
}

}  // namespace

// scene147_glide_cut_state_1, then scene147_sweep_1 .. scene147_sweep_7(task, objects)
ZEPHR_FUNC void func_80241FD8_7D6F38(uint8_t* rdram, zephr_context* ctx) { sweep(rdram, ctx, members[0]); }
// Each entry point differs only in its row: members[1] installs the address of sweep 2, which is
// members[2] below, and so on. Moving a row means changing both its index here and the next
// address that leads to it.
ZEPHR_FUNC void func_8024231C_7D727C(uint8_t* rdram, zephr_context* ctx) { sweep(rdram, ctx, members[1]); }
ZEPHR_FUNC void func_80242488_7D73E8(uint8_t* rdram, zephr_context* ctx) { sweep(rdram, ctx, members[2]); }
ZEPHR_FUNC void func_802425EC_7D754C(uint8_t* rdram, zephr_context* ctx) { sweep(rdram, ctx, members[3]); }
ZEPHR_FUNC void func_80242758_7D76B8(uint8_t* rdram, zephr_context* ctx) { sweep(rdram, ctx, members[4]); }
ZEPHR_FUNC void func_802428BC_7D781C(uint8_t* rdram, zephr_context* ctx) { sweep(rdram, ctx, members[5]); }
ZEPHR_FUNC void func_80242A28_7D7988(uint8_t* rdram, zephr_context* ctx) { sweep(rdram, ctx, members[6]); }
// The one row with loads_block set, so it ends through the block path of sweep().
ZEPHR_FUNC void func_80242B8C_7D7AEC(uint8_t* rdram, zephr_context* ctx) { sweep(rdram, ctx, members[7]); }
