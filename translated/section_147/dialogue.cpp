// The conversation: the opening fade with the music and the first message,
// and the dialogue steps, each a row of one table run by one routine: an
// optional stand test (the scene flag set and the stand request issued on
// every frame the actor stands), an optional pan that holds the frame until it
// is complete, an advance test on the message (and the flag), then the cut,
// the row's actions, the flag cleared where the row says, and the next state.
#include "scene147_access.h"

using namespace velquora::scene147;

namespace {

// Picks what must hold after the stand tests and the pan before a row may finish. pan_only goes on
// as soon as the pan is done, idle also waits for the message, and idle_and_flag waits for the
// scene flag too. A row with idle_and_flag has to set sets_flag as well, or rely on a flag left at
// 1 by an earlier row; otherwise it never ends.
enum class Advance : uint8_t { pan_only, idle, idle_and_flag };

// One row of the conversation. The rows are filled by position, so a field added or moved in the
// middle shifts every value after it.
struct DialogueStep {
    Actor stand = Actor::none;
    bool sets_flag = false;
    Action stand_request;
    Action a_stand_request;  // a second stand test on A (no flag); none when its kind is none
    bool has_pan = false;
    Shot pan;
    Advance advance = Advance::idle;
    bool has_cut = false;
    Shot cut;
    Action actions[4];
    // False leaves the flag at 1 for the next state, which must then clear it before a later row
    // waits on it.
    bool clears_flag = false;
    uint32_t next = 0;
};

// The blocks lie 0x3C bytes apart, so index 2 gives 0x80247460 + 0x78 = 0x802474D8.
constexpr uint32_t block(uint32_t index) { return 0x80247460 + 0x3C * index; }  // the request's tag block
// Each rate stands in front of its own three coordinates: eye rate, eye, target rate, target.
constexpr Shot pan_shot(uint32_t index, uint32_t tag, F eye_rate, F ex, F ey, F ez, F target_rate, F tx, F ty, F tz) {
    return {block(index), tag, pan, eye_rate, {ex, ey, ez}, target_rate, {tx, ty, tz}};
}
// A cut has both rates at 0. The ninth float is 35 unless the row passes its own, as
// talk_cut_walk_b does.
constexpr Shot cut_shot(uint32_t index, uint32_t tag, F ex, F ey, F ez, F tx, F ty, F tz, F f38 = k(35.0f)) {
    return {block(index), tag, cut, k(0.0f), {ex, ey, ez}, k(0.0f), {tx, ty, tz}, k(0.0f), f38};
}
// Stands in for the rate a pan leaves out: talk_with_pan_a gives only the target rate, the other
// pans only the eye rate.
constexpr F none = k(not_given);

// The rows run in the order of their next fields, not in the order they are written:
// second_message, talk_with_pan_a, talk_with_pan_b, talk_cut_a, glide_cut, talk_cut_b, cut_1,
// talk_cut_place_b, talk_with_gesture, cut_2, talk_cut_walk_b, place_a_turn_b. A change to one
// next field must keep this chain whole.
const DialogueStep talk_with_pan_a{Actor::b, true, walk_to(Actor::b, 15), {}, true,
    pan_shot(1, 775, none, p(0x8024811C), k(2.5f), p(0x8024811C), p(0x80248120), p(0x80248124), p(0x80248128), p(0x8024812C)),
    Advance::idle_and_flag, true,
    cut_shot(2, 780, p(0x80248130), p(0x80248134), p(0x80248138), p(0x8024813C), p(0x80248140), p(0x80248144)),
    {say(0x80246A84), turn_to(Actor::b, 17, 5)}, true, s147::scene147_talk_with_pan_b_address};
const DialogueStep talk_with_pan_b{Actor::b, true, walk_to(Actor::b, 15), {}, true,
    pan_shot(3, 802, p(0x80248148), p(0x8024814C), p(0x80248150), k(58.0f), none, k(-1.0f), p(0x80248154), p(0x80248158)),
    Advance::idle_and_flag, true,
    cut_shot(4, 808, p(0x8024815C), p(0x80248160), p(0x80248164), p(0x80248168), p(0x8024816C), k(16.5f)),
    {say(0x80246B28), turn_to(Actor::b, 18, 5)}, true, s147::scene147_talk_cut_a_address};
const DialogueStep talk_cut_a{Actor::b, true, walk_to(Actor::b, 15), {}, false, {}, Advance::idle_and_flag, true,
    cut_shot(5, 831, p(0x80248170), p(0x80248174), k(28.0f), p(0x80248178), p(0x8024817C), p(0x80248180)),
    {say(0x80246B98), turn_to(Actor::b, 14, 5), turn_to(Actor::a, 1, 20)}, true,
    s147::scene147_dialogue_glide_cut_state_address};
const DialogueStep talk_cut_b{Actor::b, true, walk_to(Actor::b, 15), {}, false, {}, Advance::idle_and_flag, true,
    cut_shot(8, 886, p(0x802481B8), p(0x802481BC), p(0x802481C0), p(0x802481B4), p(0x802481C4), p(0x802481B4)),
    {say(0x80246D10), turn_to(Actor::b, 18, 5)}, true, s147::scene147_dialogue_cut_state_1_address};
// Needs no stand test, because it waits for the message alone. Its clear matters: cut_1 leaves the
// flag at 1, and talk_with_gesture would otherwise take that old value as B having stood.
const DialogueStep talk_cut_place_b{Actor::none, false, {}, {}, false, {}, Advance::idle, true,
    cut_shot(10, 925, p(0x802481D8), k(7.5f), p(0x802481DC), k(0.5f), p(0x802481E0), p(0x802481E4)),
    {say(0x80246E10), turn_to(Actor::b, 19, 5), place_at(Actor::b, 1.0f, 0.0f, 17.0f)}, true,
    s147::scene147_talk_with_gesture_address};
// Has a pan but no cut, so the view stays where the pan ended when the gesture and the next
// message start.
const DialogueStep talk_with_gesture{Actor::b, true, walk_to(Actor::b, 20), {}, true,
    pan_shot(11, 948, p(0x802481E8), p(0x802481EC), p(0x802481F0), p(0x802481F4), none, k(0.5f), p(0x802481F8), p(0x802481FC)),
    Advance::idle_and_flag, false, {}, {gesture(), say(0x80246E60), turn_to(Actor::b, 21, 5)}, true,
    s147::scene147_dialogue_cut_state_2_address};
// Clears the flag that cut_2 left set, so that place_a_turn_b waits for B to stand anew.
const DialogueStep talk_cut_walk_b{Actor::none, false, {}, {}, false, {}, Advance::idle, true,
    cut_shot(13, 998, p(0x80248210), p(0x80248214), k(9.5f), k(0.5f), p(0x80248218), p(0x8024821C), p(0x80248220)),
    {say(0x80247034), walk_to(Actor::b, 23)}, true, s147::scene147_place_a_turn_b_address};
// Moves A without any camera request, and hands the flag on still set.
const DialogueStep place_a_turn_b{Actor::b, true, walk_to(Actor::b, 22), {}, false, {}, Advance::idle_and_flag, false, {},
    {place_at(Actor::a, -2.0f, 0.0f, -33.0f), turn_to(Actor::b, 24, 5)}, false, s147::scene147_glide_cut_state_1_address};
// Waits for neither message nor flag: the frame on which the pan completes also cuts, places B,
// sends it walking and starts 533. A is only turned if it stands in the meantime; its standing
// holds nothing up.
const DialogueStep sweep_and_send_b{Actor::a, false, turn_to(Actor::a, 5, 15), {}, true,
    pan_shot(16, 1054, p(0x80248254), p(0x80248258), p(0x8024825C), p(0x80248260), none, p(0x80248264), p(0x80248268),
             p(0x8024826C)),
    Advance::pan_only, true,
    cut_shot(17, 1059, p(0x80248274), p(0x80248270), p(0x80248278), p(0x8024827C), k(16.0f), p(0x80248270)),
    {place_at(Actor::b, 1.0f, 0.0f, 12.0f), walk_to(Actor::b, 25), play(533)}, false, s147::scene147_sweep_1_address};

// Waits for the message that the fade-in state started, and starts with a cleared flag the wait
// for B in talk_with_pan_a.
const DialogueStep second_message{Actor::none, false, {}, {}, false, {}, Advance::idle, false, {},
    {say(0x80246A30), turn_to(Actor::b, 16, 5)}, true, s147::scene147_talk_with_pan_a_address};
// The one row with a second stand test. talk_cut_a sent A to point 1, and here A is sent on to
// point 2 once it stands. That test sets no flag, so the row can end before A gets there.
const DialogueStep glide_cut{Actor::b, true, walk_to(Actor::b, 15), turn_to(Actor::a, 2, 15), true,
    pan_shot(6, 857, p(0x80248184), p(0x80248188), p(0x8024818C), p(0x80248190), none, p(0x80248194), p(0x80248198),
             p(0x8024819C)),
    Advance::idle_and_flag, true,
    cut_shot(7, 863, p(0x802481A0), p(0x802481A4), k(10.0f), p(0x802481A8), p(0x802481AC), p(0x802481B0)),
    {say(0x80246C10), turn_to(Actor::b, 16, 5)}, true, s147::scene147_talk_cut_b_address};
const DialogueStep cut_1{Actor::b, true, walk_to(Actor::b, 15), {}, false, {}, Advance::idle_and_flag, true,
    cut_shot(9, 909, k(10.0f), p(0x802481C8), p(0x802481CC), k(-1.0f), p(0x802481D0), p(0x802481D4)),
    {say(0x80246DBC)}, false, s147::scene147_talk_cut_place_b_address};
const DialogueStep cut_2{Actor::b, true, walk_to(Actor::b, 22), {}, false, {}, Advance::idle_and_flag, true,
    cut_shot(12, 981, p(0x80248200), k(18.5f), p(0x80248204), p(0x80248208), p(0x8024820C), k(-32.0f)),
    {say(0x80246F3C), walk_to(Actor::a, 3)}, false, s147::scene147_talk_cut_walk_b_address};

// Runs one row for one frame and is entered again each frame until it installs the next state.
// Every early return leaves the cut, the actions and the next state undone, so these happen once,
// together, on the frame when all tests pass.
void run_step(uint8_t* rdram, zephr_context* ctx, const DialogueStep& s) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // Comes before the pan's return so that an actor who stands during the pan is still noticed.
    // The flag keeps that fact: B need not be standing on the very frame the message goes idle.
    if (s.stand != Actor::none && stands(rdram, ctx, s.stand)) {
        if (s.sets_flag) store_u8(rdram, t + scene::flag, 1);
        act(rdram, ctx, t, objects, s.stand_request);
    }
    if (s.a_stand_request.kind != Action::Kind::none && stands(rdram, ctx, Actor::a))
        act(rdram, ctx, t, objects, s.a_stand_request);
    // Nonzero means the pan is still moving. While the row then waits for the message or flag, the
    // pan is requested again on each frame.
    if (s.has_pan && camera(rdram, ctx, t, s.pan) != 0) return;
    if (s.advance != Advance::pan_only) {
        if (!message_idle(rdram, ctx)) return;
        if (s.advance == Advance::idle_and_flag && load_u8(rdram, t + scene::flag) == 0) return;
    }
    if (s.has_cut) camera(rdram, ctx, t, s.cut);
    act_all(rdram, ctx, t, objects, s.actions);
    // Follows the actions and precedes the next state, so the next row begins its own wait from 0.
    if (s.clears_flag) store_u8(rdram, t + scene::flag, 0);
    install147(rdram, ctx, t, s.next);
}

}  // namespace

// scene147_fade_in(task, objects): frame 30 the input unblocked, a 30-frame fade from black, music 106;
// from frame 60 the first message and the first reply
ZEPHR_FUNC void func_80241024_7D5F84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint16_t n = count_frame(rdram, t);
    // An equality test, so the fade and the music start once; the message below uses a lower bound
    // and ends the state at once.
    if (n == 30) {
        store_u8(rdram, game_state + 0x164, 0);
        store_u8(rdram, game_state + 0x15D, 0);
        {
            // Eight word arguments need 8 * 4 = 0x20 bytes, more than the 0x18 used for the short
            // calls.
            GuestFrame frame(ctx, 0x20);
            call_guest(rdram, ctx, s6::start_screen_fade, t, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{30},
                       uint32_t{0}, uint32_t{2}, uint32_t{0});
        }
        music(rdram, ctx, 106);
    }
    if (n < 60) return;
    message(rdram, ctx, 0x802469F0);
    install147(rdram, ctx, t, s147::scene147_second_message_state_address);
}

// scene147_talk_with_pan_a(task, objects)
ZEPHR_FUNC void func_80241128_7D6088(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, talk_with_pan_a); }
// scene147_talk_with_pan_b(task, objects)
ZEPHR_FUNC void func_80241304_7D6264(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, talk_with_pan_b); }
// scene147_talk_cut_a(task, objects)
ZEPHR_FUNC void func_802414E8_7D6448(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, talk_cut_a); }
// scene147_talk_cut_b(task, objects)
ZEPHR_FUNC void func_80241844_7D67A4(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, talk_cut_b); }
// scene147_talk_cut_place_b(task, objects)
ZEPHR_FUNC void func_80241A88_7D69E8(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, talk_cut_place_b); }
// scene147_talk_with_gesture(task, objects)
ZEPHR_FUNC void func_80241B98_7D6AF8(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, talk_with_gesture); }
// scene147_talk_cut_walk_b(task, objects)
ZEPHR_FUNC void func_80241E3C_7D6D9C(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, talk_cut_walk_b); }
// scene147_place_a_turn_b(task, objects)
ZEPHR_FUNC void func_80241F30_7D6E90(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, place_a_turn_b); }
// scene147_sweep_and_send_b(task, objects)
ZEPHR_FUNC void func_80242158_7D70B8(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, sweep_and_send_b); }

// scene147_second_message_state(task, objects)
ZEPHR_FUNC void func_802410C8_7D6028(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, second_message); }
// scene147_dialogue_glide_cut_state(task, objects)
ZEPHR_FUNC void func_80241638_7D6598(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, glide_cut); }
// scene147_dialogue_cut_state_1(task, objects)
ZEPHR_FUNC void func_80241974_7D68D4(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, cut_1); }
// scene147_dialogue_cut_state_2(task, objects)
ZEPHR_FUNC void func_80241D14_7D6C74(uint8_t* rdram, zephr_context* ctx) { run_step(rdram, ctx, cut_2); }

// scene147_place_actors_state(task, objects): once both actors can move: A at (0, 0, -33) facing 0 walks to
// point 0, B at (0, 0, 17) facing 4096 walks to point 15; the opening cut; the counter at 0
ZEPHR_FUNC void func_80240EBC_7D5E1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // Nothing is changed until both actors have agreed, so a return here simply tries again on the
    // next frame.
    for (Actor who : {Actor::a, Actor::b}) {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::actor_accepts_requests, actor(rdram, who)) == 0) return;  // task_can_move
    }
    const auto face = [&](Actor who, uint32_t yaw) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_yaw, actor(rdram, who), yaw);
    };
    // Each actor is placed and turned before it is told to walk, so the walk starts from the new
    // spot.
    place(rdram, ctx, Actor::a, 0.0f, 0.0f, -33.0f);
    face(Actor::a, 0);
    walk(rdram, ctx, Actor::a, 0);
    place(rdram, ctx, Actor::b, 0.0f, 0.0f, 17.0f);
    face(Actor::b, 4096);
    walk(rdram, ctx, Actor::b, 15);
    camera(rdram, ctx, t, cut_shot(0, 716, p(0x8024810C), k(2.5f), p(0x8024810C), p(0x80248110), p(0x80248114),
                                   p(0x80248118)));
    // The fade-in state measures its frames 30 and 60 from this zero.
    store_u16(rdram, t + scene::counter, 0);
    install147(rdram, ctx, t, s147::scene147_fade_in_address);
}
