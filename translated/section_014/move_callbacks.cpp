// The small callbacks of the table-driven task moves: reached only through
// handler words in the game's move tables, each does one thing for its moving
// task — plays music, a sound or a sound cue by the move's direction, sets or
// waits for a game flag, chooses the collision data the task presents, starts
// a camera goal or re-indexes the scene's listed tasks.
//
// A callback leaves in v0 what its last call returned, and v0 as it found it
// when it makes no call: the calls below leave v0 themselves, and nothing
// else here writes it unless a callback returns a value of its own.
#include <array>
#include <bit>
#include <cstddef>

#include "field_calls.h"
#include "velquora/section_014/task_moves.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

namespace move = velquora::section14::task_moves::move;
namespace moves = velquora::section14::task_moves;

// task_move_table: 20-byte records; the two collision entries of a move.
inline constexpr uint32_t task_move_table = moves::record::table;
inline constexpr uint32_t task_move_record_size = moves::record::size;
// Both collision fields are offsets of 16-bit entry numbers inside a record, not addresses;
// present_collision turns the number it reads into an address through the task's bank.
inline constexpr uint32_t collision_entry_a = moves::record::collision_entry_a;
inline constexpr uint32_t collision_entry_b = moves::record::collision_entry_b;

// Services outside the section.
inline constexpr uint32_t set_sound_cue_address = 0x801FC720;       // section 17
inline constexpr uint32_t play_music_if_idle_address = 0x801FCBA8;  // section 17

// The byte is returned raw. Callers compare it with 1 or 2 and nothing here limits it to those
// two, so a test for "not 1" and a test for "is 2" differ on a value such as 0.
uint8_t direction(const uint8_t* rdram, uint32_t task) { return load_u8(rdram, task + move::direction); }

// ---- calls by the move's direction --------------------------------------------------

enum class Service : uint8_t { music, sound, cue, idle_music, flag_set, flag_clear };
// One guest call as data: which service, and the arguments it gets. mode and value matter to a cue
// alone; the other services leave them at 0 and make_call does not pass them.
struct Call {
    Service service;
    uint16_t id;
    uint8_t mode = 0, value = 0;
};
constexpr Call music(uint16_t id) { return {Service::music, id}; }
constexpr Call sound(uint16_t id) { return {Service::sound, id}; }
// The three numbers become the first, second and third argument of the cue call in this order, so
// cue(1693,2,1) passes 1693, then 2, then 1.
constexpr Call cue(uint16_t id, uint8_t mode, uint8_t value) { return {Service::cue, id, mode, value}; }
constexpr Call idle_music(uint16_t id) { return {Service::idle_music, id}; }
constexpr Call flag_set(uint16_t id) { return {Service::flag_set, id}; }
constexpr Call flag_clear(uint16_t id) { return {Service::flag_clear, id}; }

// Up to three calls made in order.
struct Calls {
    // Slots past count are still valid-looking entries, since a default Call reads as music with
    // id 0. Any walk over the array must therefore stop at count, as run_call_row does.
    std::array<Call, 3> calls{};
    std::size_t count = 0;
    constexpr Calls() = default;
    // Copies the list in order and counts it. A fourth entry would index past the array, which is
    // not allowed in a constant expression, so an overlong list in call_rows stops the build.
    constexpr Calls(std::initializer_list<Call> list) {
        for (const Call& c : list) calls[count++] = c;
    }
};

// When the first list runs; the second runs otherwise.
enum class When : uint8_t { always, dir_is_1, dir_is_2, dir_not_1 };

// The address is the key that call_row searches for. An empty otherwise list means the callback
// makes no call when its condition fails.
struct CallRow {
    uint32_t address;
    When when;
    Calls then, otherwise;
};

// Each row lists its calls in the order they are made. For 0x801D70BC, direction 1 gives music 27
// and then sound 1692, while a direction of 0 or 2 gives music 26. Choose dir_is_2 or dir_not_1
// with care: direction 0 satisfies the second and not the first.
constexpr CallRow call_rows[] = {
    {0x801D7040, When::dir_is_1, {cue(1692,1,0)}, {}},
    {0x801D7078, When::dir_is_2, {sound(503),cue(1693,2,1)}, {}},
    {0x801D70BC, When::dir_is_1, {music(27),sound(1692)}, {music(26)}},
    {0x801D7108, When::dir_is_1, {music(27)}, {music(26)}},
    {0x801D714C, When::always, {flag_set(7)}, {}},
    {0x801D71E4, When::dir_is_1, {sound(32)}, {}},
    {0x801D7218, When::dir_is_1, {music(33)}, {music(34)}},
    {0x801D725C, When::dir_is_2, {cue(505,3,0)}, {}},
    {0x801D7294, When::dir_is_2, {cue(505,3,0),music(35)}, {}},
    {0x801D72D4, When::dir_is_1, {music(32)}, {}},
    {0x801D7308, When::always, {sound(8)}, {}},
    {0x801D7330, When::dir_is_2, {sound(1722)}, {}},
    {0x801D7364, When::dir_is_1, {sound(1722)}, {}},
    {0x801D7398, When::dir_is_2, {sound(1722),cue(1706,2,1)}, {}},
    {0x801D73DC, When::dir_is_1, {music(30)}, {music(28)}},
    {0x801D7420, When::dir_is_1, {music(33)}, {music(34)}},
    {0x801D7558, When::dir_is_2, {sound(1722)}, {}},
    {0x801D758C, When::dir_is_1, {music(42)}, {music(40)}},
    {0x801D75D0, When::dir_is_1, {music(40)}, {music(41)}},
    {0x801D7614, When::dir_is_1, {music(41)}, {music(43)}},
    {0x801D7658, When::dir_is_1, {music(44)}, {music(42)}},
    {0x801D770C, When::dir_not_1, {music(46)}, {}},
    {0x801D7740, When::dir_is_1, {music(48)}, {music(39),music(40)}},
    {0x801D778C, When::dir_is_1, {music(47)}, {music(48)}},
    {0x801D77D0, When::dir_is_1, {music(39),music(40),music(41)}, {music(51)}},
    {0x801D7824, When::always, {flag_set(112)}, {}},
    {0x801D784C, When::dir_is_1, {music(39),music(40),music(41)}, {music(52)}},
    {0x801D78F4, When::always, {flag_set(124)}, {}},
    {0x801D791C, When::dir_is_1, {idle_music(56)}, {idle_music(55)}},
    {0x801D79DC, When::dir_is_1, {idle_music(57)}, {idle_music(58)}},
    {0x801D7A20, When::dir_is_1, {idle_music(59)}, {idle_music(57)}},
    {0x801D7A64, When::dir_is_1, {sound(380)}, {}},
    {0x801D7A98, When::dir_is_1, {idle_music(60)}, {idle_music(57)}},
    {0x801D7ADC, When::dir_is_1, {idle_music(57)}, {idle_music(60)}},
    {0x801D7B20, When::dir_is_1, {idle_music(61)}, {idle_music(57)}},
    {0x801D7B64, When::dir_is_1, {idle_music(57)}, {idle_music(61)}},
    {0x801D7BA8, When::dir_is_1, {idle_music(63)}, {idle_music(57)}},
    {0x801D7BEC, When::dir_is_1, {idle_music(64)}, {idle_music(63)}},
    {0x801D7C30, When::dir_is_1, {music(67)}, {}},
    {0x801D7C64, When::dir_is_1, {music(78)}, {music(77)}},
    {0x801D7CA8, When::dir_is_1, {music(78)}, {music(79)}},
    {0x801D7CEC, When::dir_is_1, {music(80)}, {music(79)}},
    {0x801D7D30, When::dir_is_1, {sound(1721),music(83)}, {music(82)}},
    {0x801D7D7C, When::dir_not_1, {sound(1721)}, {}},
    {0x801D7DB0, When::dir_is_1, {sound(1721)}, {}},
    {0x801D7DE4, When::dir_is_1, {music(82)}, {music(77)}},
    {0x801D7E28, When::dir_is_1, {music(80)}, {music(79)}},
    {0x801D7E6C, When::dir_not_1, {flag_clear(647)}, {}},
    {0x801D7EA0, When::dir_is_1, {music(88)}, {music(86)}},
    {0x801D7EE4, When::dir_is_1, {music(89)}, {}},
    {0x801DA758, When::dir_is_2, {cue(1693,1,0)}, {}},
    {0x801DA790, When::dir_is_1, {cue(1715,1,0)}, {}},
    {0x801DA7C8, When::dir_is_2, {cue(1693,1,0)}, {}},
    {0x801DA858, When::dir_is_1, {cue(1716,1,0)}, {}},
    {0x801DA890, When::dir_is_1, {sound(1707)}, {}},
    {0x801DA8C4, When::dir_is_2, {sound(1707)}, {}},
    {0x801DA8F8, When::dir_is_1, {sound(1707)}, {}},
    {0x801DA92C, When::always, {flag_set(70)}, {}},
    {0x801DA954, When::dir_is_1, {sound(1707)}, {}},
    {0x801DA9C0, When::always, {flag_set(122)}, {}},
    {0x801DA9E8, When::always, {flag_set(125)}, {}},
    {0x801DAA10, When::dir_is_1, {sound(1627)}, {}},
    {0x801DAA44, When::dir_is_2, {sound(1627)}, {}},
    {0x801DAA78, When::always, {flag_set(301)}, {}},
    {0x801DAAA0, When::always, {flag_set(302)}, {}},
    {0x801DAAC8, When::always, {flag_set(303)}, {}},
    {0x801DAAF0, When::always, {flag_set(304)}, {}},
    {0x801DAB18, When::dir_is_2, {sound(1614)}, {}},
    {0x801DAB4C, When::dir_is_1, {sound(1614)}, {}},
    {0x801DAB80, When::dir_is_2, {sound(1614)}, {}},
    {0x801DABB4, When::always, {sound(416)}, {}},
    {0x801DABDC, When::dir_is_1, {flag_set(647),sound(1609),sound(1728)}, {}},

};

// A linear search that returns a reference into call_rows, not a copy, so the result can be bound
// to a constexpr reference. If an address were listed twice the first row would win and the second
// would be dead.
constexpr const CallRow& call_row(uint32_t address) {
    for (const CallRow& row : call_rows)
        if (row.address == address) return row;
    throw "no call row";  // only reached at compile time for an address without a row
}

// Turns one Call into the matching guest call. The 8- and 16-bit fields are widened without sign
// to full argument words. A new Service value needs its own case here, because a value without one
// falls through the switch and makes no call.
void make_call(uint8_t* rdram, zephr_context* ctx, const Call& call) {
    switch (call.service) {
        case Service::music: call_guest(rdram, ctx, s6::play_music, uint32_t{call.id}); break;
        case Service::sound: call_guest(rdram, ctx, s6::play_sound, uint32_t{call.id}); break;
        case Service::cue:
            // The cue and idle-music services are given as guest addresses and resolved through
            // s17_function, unlike the music, sound and flag services, which are named functions
            // of their sections.
            call_guest(rdram, ctx, s17_function(set_sound_cue_address), uint32_t{call.id}, uint32_t{call.mode},
                       uint32_t{call.value});
            break;
        case Service::idle_music:
            call_guest(rdram, ctx, s17_function(play_music_if_idle_address), uint32_t{call.id});
            break;
        case Service::flag_set: call_guest(rdram, ctx, s11::game_flag_set, uint32_t{call.id}); break;
        case Service::flag_clear: call_guest(rdram, ctx, s11::game_flag_clear, uint32_t{call.id}); break;
    }
}

// Decides between a row's two lists. A direction of 0 makes dir_is_1 and dir_is_2 false but
// dir_not_1 true.
bool holds(When when, uint8_t dir) {
    switch (when) {
        case When::always: return true;
        case When::dir_is_1: return dir == 1;
        case When::dir_is_2: return dir == 2;
        case When::dir_not_1: return dir != 1;
    }
    // Reached only for a value outside the four enumerators; such a row would run its otherwise
    // list.
    return false;
}

// One instance per callback address. The address is a template argument so that the row is found
// while compiling and no table search happens when the callback runs.
template <uint32_t Address>
void run_call_row(uint8_t* rdram, zephr_context* ctx) {
    // Being constexpr, this forces call_row to be evaluated at compile time, so a wrapper whose
    // address has no row fails to build instead of failing in play.
    static constexpr const CallRow& row = call_row(Address);
    // The task is taken from the first argument before any call, because the calls below pass
    // their own arguments through the same context.
    const uint32_t task = arg_u32(ctx, 0);
    // The frame object lives to the end of the function, so every guest call made below runs
    // inside it. It has to be built before the first of them.
    GuestFrame frame(ctx, 0x18);
    // The direction is read once, before the first call, and picks a whole list. If one of the
    // calls changed the task's direction, the remaining calls would still come from the list
    // already chosen.
    const Calls& calls = holds(row.when, direction(rdram, task)) ? row.then : row.otherwise;
    // The order matters twice: it is the order in which the game sees the calls, and the last one
    // decides what is left in v0.
    for (std::size_t i = 0; i < calls.count; ++i) make_call(rdram, ctx, calls.calls[i]);
}

// ---- flag waits ----------------------------------------------------------------------

// While the task waits for the flag, tests it; once it is set the wait bit goes.
void wait_for_flag(uint8_t* rdram, zephr_context* ctx, uint32_t flag) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // A task that is not waiting leaves here without testing the flag, so v0 is untouched on this
    // path.
    if ((load_u8(rdram, task + move::flags) & move::waiting_for_flag) == 0) return;
    // With the flag still clear the wait bit stays, so the next run of the callback tests again.
    // v0 is then the 0 that the test returned.
    if (call_guest(rdram, ctx, s11::game_flag_test, flag) == 0) return;
    // The byte is loaded again after the call, so a change the call made to it is not overwritten.
    // The mask 0xBF drops bit 0x40 and keeps the other seven: 0xC1 becomes 0x81.
    store_u8(rdram, task + move::flags, static_cast<uint8_t>(load_u8(rdram, task + move::flags) & 0xBF));
}

// ---- collision choice ------------------------------------------------------------------

bool flag(uint8_t* rdram, zephr_context* ctx, uint32_t number) {
    // Each use is a real guest call that also leaves its result in v0. How many flags a caller
    // tests, and in what order, is therefore part of its behaviour.
    return call_guest(rdram, ctx, s11::game_flag_test, number) != 0;
}
// The move index selects the record by its size: index 3 lies 3 * 20 = 60 bytes past the table's
// start. The index byte is used as it stands, so it must name a real record, and the result holds
// only until the task's move changes.
uint32_t move_record(const uint8_t* rdram, uint32_t task) {
    return task_move_table + task_move_record_size * load_u8(rdram, task + move::index);
}
// Word +0x74 = the address of the chosen collision entry of the task's bank.
void present_collision(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t entry_field) {
    // The entry number comes from the move the task is in at this moment, so a caller that also
    // changes the move must call this first if it wants the old move's entry.
    const uint32_t entry = load_u16(rdram, move_record(rdram, task) + entry_field);
    // The returned address is stored in the task and also remains in v0 as the last call's result.
    // flag_10_step depends on that when it reads the result back.
    store_u32(rdram, task + move::collision_data,
              static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_bank_entry_address,
                                               uint32_t{load_u16(rdram, task + move::bank_id)}, entry)));
}
// With flag 10 set the move switches to entry B of the move then current and to move 2.
void flag_10_step(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    // With flag 10 clear the collision chosen by the caller stays in place, and v0 is set to 0
    // explicitly.
    if (!flag(rdram, ctx, 10)) return return_s32(ctx, 0);
    store_f32(rdram, task + move::timer, 0.0f);
    // This has to come before the switch to move 2: it finds entry B through the task's current
    // move index, and after the switch that would be the record of another move.
    present_collision(rdram, ctx, task, collision_entry_b);
    // Saved here because set_door_type leaves its own result in v0, while this step must end with
    // the collision address there.
    const uint32_t address = result_u32(ctx);
    call_guest(rdram, ctx, s11::set_door_type, task, 2u);
    // Puts the collision address back in v0. Callers end with this step, so they return either
    // this address or the 0 of the early exit.
    return_u32(ctx, address);
}

// ---- camera goal -------------------------------------------------------------------------

void camera_goal_once(uint8_t* rdram, zephr_context* ctx, uint32_t tag_offset, uint32_t tag_number) {
    const uint32_t task = arg_u32(ctx, 0);
    // The frame is larger than the usual 0x18 because it also holds thirteen stack arguments: they
    // fill 0x10 to 0x43, which fits within 0x50.
    GuestFrame frame(ctx, 0x50);
    // The camera record is looked up from the state word at 0xE8 on each run, so the goal starts
    // from the camera's values at the time of the call.
    const uint32_t camera = kind_record(rdram, state_word(rdram, 0xE8));
    // If there is no camera record, its six words are passed as zero instead of being read from a
    // missing address. The goal is still set in that case.
    const auto camera_word = [&](uint32_t offset) { return missing(camera) ? 0u : load_u32(rdram, camera + offset); };
    // Floats travel to the guest as raw bit patterns, not as converted integers; 0.0f is the word
    // 0 and 35.0f below is 0x420C0000.
    const uint32_t zero = std::bit_cast<uint32_t>(0.0f);
    // The position in this array is the argument's position on the stack. Word 0 goes to 0x10, the
    // 35.0f at index 10 goes to 0x10 + 40 = 0x38, and the two 0xFFFFFFFF words go to 0x3C and
    // 0x40. Inserting or removing a word shifts all that follow.
    const uint32_t words[13] = {1,
                                zero,
                                camera_word(0x30),
                                camera_word(0x34),
                                camera_word(0x38),
                                zero,
                                camera_word(0x3C),
                                camera_word(0x40),
                                camera_word(0x44),
                                zero,
                                std::bit_cast<uint32_t>(35.0f),
                                0xFFFFFFFF,
                                0xFFFFFFFF};
    // Stack arguments start at 0x10 because the first 16 bytes of the argument area belong to the
    // four register arguments set next.
    for (uint32_t i = 0; i < 13; ++i) frame.set_stack_argument(rdram, 0x10 + 4 * i, words[i]);
    // The four register arguments are the address of the tag data, the tag number, the task and 0.
    set_arguments(rdram, ctx, velquora::section14::field_data_address(tag_offset), tag_number, task, 0u);
    // Called directly and not through call_guest, since both the register and the stack arguments
    // are already in place.
    s11::set_camera_goal(rdram, ctx);
    // The task's state is written after the goal call, so the call still sees the old sub-state
    // and timer.
    store_u8(rdram, task + move::sub_state, 1);
    store_f32(rdram, task + move::timer, 0.0f);
    // Replaces whatever the goal call left in v0, so the callback returns 0 whether or not a
    // camera record was found.
    return_s32(ctx, 0);
}

// ---- small state setters ------------------------------------------------------------------

// When game_state +0xF6 is the value: +0x9E = 118, the marked bit, and sound 8.
void mark_in_state(uint8_t* rdram, zephr_context* ctx, uint8_t state) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // In another state nothing is written, no sound plays and v0 keeps its value.
    if (load_u8(rdram, game_state + 0xF6) != state) return;
    store_u16(rdram, task + move::half_9e, 118);
    // The bit is added with OR, so the wait bit and the other flags in the same byte survive, and
    // marking a task twice changes nothing more.
    store_u8(rdram, task + move::flags, static_cast<uint8_t>(load_u8(rdram, task + move::flags) | move::marked));
    call_guest(rdram, ctx, s6::play_sound, 8u);
}

}  // namespace

// ---- the direction-call members, one function per address ----------------------------------
ZEPHR_FUNC void func_801D7040_588AD0(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7040>(rdram, ctx); }
// Each wrapper's template argument must equal the address in its own name. A wrong address that
// happens to have a row would still build and would run another callback's calls. Here direction 2
// gives sound 503 and then cue 1693.
ZEPHR_FUNC void func_801D7078_588B08(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7078>(rdram, ctx); }
ZEPHR_FUNC void func_801D70BC_588B4C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D70BC>(rdram, ctx); }
ZEPHR_FUNC void func_801D7108_588B98(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7108>(rdram, ctx); }
// An unconditional row still reads the direction byte on its way through run_call_row, but the
// value has no effect on the flag that is set.
ZEPHR_FUNC void func_801D714C_588BDC(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D714C>(rdram, ctx); }
ZEPHR_FUNC void func_801D71E4_588C74(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D71E4>(rdram, ctx); }
ZEPHR_FUNC void func_801D7218_588CA8(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7218>(rdram, ctx); }
ZEPHR_FUNC void func_801D725C_588CEC(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D725C>(rdram, ctx); }
ZEPHR_FUNC void func_801D7294_588D24(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7294>(rdram, ctx); }
ZEPHR_FUNC void func_801D72D4_588D64(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D72D4>(rdram, ctx); }
ZEPHR_FUNC void func_801D7308_588D98(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7308>(rdram, ctx); }
ZEPHR_FUNC void func_801D7330_588DC0(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7330>(rdram, ctx); }
ZEPHR_FUNC void func_801D7364_588DF4(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7364>(rdram, ctx); }
ZEPHR_FUNC void func_801D7398_588E28(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7398>(rdram, ctx); }
ZEPHR_FUNC void func_801D73DC_588E6C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D73DC>(rdram, ctx); }
// Makes the same calls as func_801D7218, music 33 or 34. The two have separate addresses, so a
// change to one row does not reach the other.
ZEPHR_FUNC void func_801D7420_588EB0(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7420>(rdram, ctx); }
ZEPHR_FUNC void func_801D7558_588FE8(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7558>(rdram, ctx); }
ZEPHR_FUNC void func_801D758C_58901C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D758C>(rdram, ctx); }
ZEPHR_FUNC void func_801D75D0_589060(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D75D0>(rdram, ctx); }
ZEPHR_FUNC void func_801D7614_5890A4(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7614>(rdram, ctx); }
ZEPHR_FUNC void func_801D7658_5890E8(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7658>(rdram, ctx); }
// Acts on any direction except 1, so direction 0 plays music 46 as well as direction 2.
ZEPHR_FUNC void func_801D770C_58919C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D770C>(rdram, ctx); }
// The lists may differ in length: one call, music 48, for direction 1 and two calls, music 39 and
// then 40, otherwise.
ZEPHR_FUNC void func_801D7740_5891D0(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7740>(rdram, ctx); }
ZEPHR_FUNC void func_801D778C_58921C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D778C>(rdram, ctx); }
// Direction 1 uses all three slots of Calls, requesting music 39, 40 and 41 one after another. A
// fourth call would need a larger array.
ZEPHR_FUNC void func_801D77D0_589260(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D77D0>(rdram, ctx); }
ZEPHR_FUNC void func_801D7824_5892B4(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7824>(rdram, ctx); }
ZEPHR_FUNC void func_801D784C_5892DC(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D784C>(rdram, ctx); }
ZEPHR_FUNC void func_801D78F4_589384(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D78F4>(rdram, ctx); }
// Goes through the idle-music service for both directions, not through play_music as the preceding
// rows with music do.
ZEPHR_FUNC void func_801D791C_5893AC(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D791C>(rdram, ctx); }
ZEPHR_FUNC void func_801D79DC_58946C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D79DC>(rdram, ctx); }
ZEPHR_FUNC void func_801D7A20_5894B0(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7A20>(rdram, ctx); }
ZEPHR_FUNC void func_801D7A64_5894F4(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7A64>(rdram, ctx); }
ZEPHR_FUNC void func_801D7A98_589528(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7A98>(rdram, ctx); }
ZEPHR_FUNC void func_801D7ADC_58956C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7ADC>(rdram, ctx); }
ZEPHR_FUNC void func_801D7B20_5895B0(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7B20>(rdram, ctx); }
ZEPHR_FUNC void func_801D7B64_5895F4(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7B64>(rdram, ctx); }
ZEPHR_FUNC void func_801D7BA8_589638(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7BA8>(rdram, ctx); }
ZEPHR_FUNC void func_801D7BEC_58967C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7BEC>(rdram, ctx); }
ZEPHR_FUNC void func_801D7C30_5896C0(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7C30>(rdram, ctx); }
ZEPHR_FUNC void func_801D7C64_5896F4(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7C64>(rdram, ctx); }
ZEPHR_FUNC void func_801D7CA8_589738(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7CA8>(rdram, ctx); }
ZEPHR_FUNC void func_801D7CEC_58977C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7CEC>(rdram, ctx); }
ZEPHR_FUNC void func_801D7D30_5897C0(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7D30>(rdram, ctx); }
ZEPHR_FUNC void func_801D7D7C_58980C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7D7C>(rdram, ctx); }
ZEPHR_FUNC void func_801D7DB0_589840(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7DB0>(rdram, ctx); }
ZEPHR_FUNC void func_801D7DE4_589874(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7DE4>(rdram, ctx); }
ZEPHR_FUNC void func_801D7E28_5898B8(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7E28>(rdram, ctx); }
// Clears flag 647 for any direction but 1. func_801DABDC sets the same flag for direction 1, so
// the two share that state.
ZEPHR_FUNC void func_801D7E6C_5898FC(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7E6C>(rdram, ctx); }
ZEPHR_FUNC void func_801D7EA0_589930(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7EA0>(rdram, ctx); }
ZEPHR_FUNC void func_801D7EE4_589974(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801D7EE4>(rdram, ctx); }
ZEPHR_FUNC void func_801DA758_58C1E8(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA758>(rdram, ctx); }
ZEPHR_FUNC void func_801DA790_58C220(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA790>(rdram, ctx); }
ZEPHR_FUNC void func_801DA7C8_58C258(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA7C8>(rdram, ctx); }
ZEPHR_FUNC void func_801DA858_58C2E8(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA858>(rdram, ctx); }
ZEPHR_FUNC void func_801DA890_58C320(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA890>(rdram, ctx); }
ZEPHR_FUNC void func_801DA8C4_58C354(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA8C4>(rdram, ctx); }
ZEPHR_FUNC void func_801DA8F8_58C388(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA8F8>(rdram, ctx); }
ZEPHR_FUNC void func_801DA92C_58C3BC(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA92C>(rdram, ctx); }
ZEPHR_FUNC void func_801DA954_58C3E4(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA954>(rdram, ctx); }
ZEPHR_FUNC void func_801DA9C0_58C450(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA9C0>(rdram, ctx); }
ZEPHR_FUNC void func_801DA9E8_58C478(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DA9E8>(rdram, ctx); }
ZEPHR_FUNC void func_801DAA10_58C4A0(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DAA10>(rdram, ctx); }
ZEPHR_FUNC void func_801DAA44_58C4D4(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DAA44>(rdram, ctx); }
ZEPHR_FUNC void func_801DAA78_58C508(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DAA78>(rdram, ctx); }
ZEPHR_FUNC void func_801DAAA0_58C530(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DAAA0>(rdram, ctx); }
ZEPHR_FUNC void func_801DAAC8_58C558(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DAAC8>(rdram, ctx); }
ZEPHR_FUNC void func_801DAAF0_58C580(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DAAF0>(rdram, ctx); }
ZEPHR_FUNC void func_801DAB18_58C5A8(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DAB18>(rdram, ctx); }
ZEPHR_FUNC void func_801DAB4C_58C5DC(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DAB4C>(rdram, ctx); }
ZEPHR_FUNC void func_801DAB80_58C610(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DAB80>(rdram, ctx); }
ZEPHR_FUNC void func_801DABB4_58C644(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DABB4>(rdram, ctx); }
// The flag is set before the two sounds are requested, and v0 ends with the result of the second
// sound call.
ZEPHR_FUNC void func_801DABDC_58C66C(uint8_t* rdram, zephr_context* ctx) { run_call_row<0x801DABDC>(rdram, ctx); }


// 0x801D78A0: flag 121, then music by the direction read after the flag call.
ZEPHR_FUNC void func_801D78A0_589330(uint8_t* rdram, zephr_context* ctx) {
    // This cannot be a table row: run_call_row reads the direction before its first call, while
    // here it is read after one.
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::game_flag_set, 121u);
    // Direction 1 gives music 48 and any other value gives 53, so exactly one music call is made.
    call_guest(rdram, ctx, s6::play_music, direction(rdram, task) == 1 ? 48u : 53u);
}

// 0x801D769C: music 39 and 44 one way; the other way 45 below area 70, else 52.
ZEPHR_FUNC void func_801D769C_58912C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // Kept outside the table because the other branch depends on the area as well as on the
    // direction.
    if (direction(rdram, task) == 1) {
        call_guest(rdram, ctx, s6::play_music, 39u);
        call_guest(rdram, ctx, s6::play_music, 44u);
        return;
    }
    // The area is asked for only on this path. It is compared as a signed number, so a negative
    // result counts as below 70.
    const int32_t area = call_guest(rdram, ctx, s11::get_current_area_id);
    // The limit itself belongs to the second choice: area 69 gives music 45 and area 70 gives 52.
    call_guest(rdram, ctx, s6::play_music, area < 70 ? 45u : 52u);
}

// 0x801D7960: music while +0x9C is 0 or 7, and sound 379 the other way; v0 = +0x9C without a call.
ZEPHR_FUNC void func_801D7960_5893F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // Read once before any call, so the same value decides the music and serves as the return
    // value.
    const uint8_t c = load_u8(rdram, task + move::byte_9c);
    const bool quiet = c == 0 || c == 7;
    if (direction(rdram, task) == 1) {
        if (quiet) call_guest(rdram, ctx, s17_function(play_music_if_idle_address), 57u);
        else return_u32(ctx, c);
        return;
    }
    if (quiet) call_guest(rdram, ctx, s17_function(play_music_if_idle_address), 56u);
    // The sound does not depend on the byte. With 7 the calls are music 56 and then sound 379;
    // with 3 only the sound plays. Either way v0 comes from the sound call.
    call_guest(rdram, ctx, s6::play_sound, 379u);
}

// Flag waits: flags 284, 285, 290, 291.
ZEPHR_FUNC void func_801D6D70_588800(uint8_t* rdram, zephr_context* ctx) { wait_for_flag(rdram, ctx, 284); }
ZEPHR_FUNC void func_801D6DC4_588854(uint8_t* rdram, zephr_context* ctx) { wait_for_flag(rdram, ctx, 285); }
ZEPHR_FUNC void func_801D6E18_5888A8(uint8_t* rdram, zephr_context* ctx) { wait_for_flag(rdram, ctx, 290); }
ZEPHR_FUNC void func_801D6E6C_5888FC(uint8_t* rdram, zephr_context* ctx) { wait_for_flag(rdram, ctx, 291); }

// 0x801D6AD0: entry A when (flag 5 clear or flag 3 set) and flag 6 clear, else B; then the flag-10 step.
ZEPHR_FUNC void func_801D6AD0_588560(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // The tests short-circuit: flag 3 is tested only when flag 5 is set. With 5 set and 3 clear
    // the result is false.
    const bool first_pair = !flag(rdram, ctx, 5) || flag(rdram, ctx, 3);
    // Flag 6 is tested only if the first pair held. With flag 5 clear and flag 6 clear the choice
    // is A; setting flag 6 turns it to B.
    const bool choose_a = first_pair && !flag(rdram, ctx, 6);
    present_collision(rdram, ctx, task, choose_a ? collision_entry_a : collision_entry_b);
    // Runs last because it may override the choice just made: with flag 10 set the task ends up
    // with entry B whatever the other flags said.
    flag_10_step(rdram, ctx, task);
}

// 0x801D6BC4: entry B when flag 3 is set, else A; then the flag-10 step.
ZEPHR_FUNC void func_801D6BC4_588654(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // Flag 3 is tested before the collision call, since the entry has to be known when that call
    // is made.
    present_collision(rdram, ctx, task, flag(rdram, ctx, 3) ? collision_entry_b : collision_entry_a);
    flag_10_step(rdram, ctx, task);
}

// 0x801D6C98: entry A when flag 3 is set, else B; the model entry of bank 120 by flag 3.
ZEPHR_FUNC void func_801D6C98_588728(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // Flag 3 is tested once and decides both the collision entry and the model entry.
    const bool flag_3 = flag(rdram, ctx, 3);
    // The choice is the reverse of func_801D6BC4, where flag 3 set means entry B. There is also no
    // flag-10 step here, so this choice stands.
    present_collision(rdram, ctx, task, flag_3 ? collision_entry_a : collision_entry_b);
    // Entry 1 goes with collision A and entry 0 with collision B, which keeps the model and the
    // collision in step.
    call_guest(rdram, ctx, s11::set_task_model_address_40, task, 120u, flag_3 ? 1u : 0u);
}

// 0x801D6D48: the task shows entry 1 of bank 120.
ZEPHR_FUNC void func_801D6D48_5887D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // The same model call as func_801D6C98 makes with flag 3 set, but without testing a flag or
    // touching the collision data.
    call_guest(rdram, ctx, s11::set_task_model_address_40, task, 120u, 1u);
}

// Camera goals that end their move at once.
ZEPHR_FUNC void func_801D6EC0_588950(uint8_t* rdram, zephr_context* ctx) { camera_goal_once(rdram, ctx, 0x24610, 192); }
// Differs from the callback above only in the tag data offset and tag number; the camera words and
// the state changes come from the shared helper.
ZEPHR_FUNC void func_801D6F80_588A10(uint8_t* rdram, zephr_context* ctx) { camera_goal_once(rdram, ctx, 0x24650, 209); }

// 0x801D7174: the first four listed tasks get moves 13, 11, 10 and 12. An
// index past the list's count gives no task: that one is skipped.
ZEPHR_FUNC void func_801D7174_588C04(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    // The position is the list index: entry 0 gets move 13 and entry 2 gets move 10. Inside this
    // function the name hides the namespace alias moves.
    constexpr uint32_t moves[4] = {13, 11, 10, 12};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t listed = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_game_state_list_entry, i));
        // Skips with continue, so later indices are still tried. If the last one is missing, v0
        // holds that lookup's result, not a set_door_type result.
        if (missing(listed)) continue;
        call_guest(rdram, ctx, s11::set_door_type, listed, moves[i]);
    }
}

// 0x801D74B0: sub-state 4 (no call, v0 unchanged).
ZEPHR_FUNC void func_801D74B0_588F40(uint8_t* rdram, zephr_context* ctx) {
    // No guest frame is needed because nothing is called; the single store is the whole callback.
    store_u8(rdram, arg_u32(ctx, 0) + move::sub_state, 4);
}

ZEPHR_FUNC void func_801D7464_588EF4(uint8_t* rdram, zephr_context* ctx) { mark_in_state(rdram, ctx, 3); }
ZEPHR_FUNC void func_801D74C0_588F50(uint8_t* rdram, zephr_context* ctx) { mark_in_state(rdram, ctx, 4); }
// Behaves exactly like func_801D74C0, but under its own address, so a change meant for both has to
// be made twice.
ZEPHR_FUNC void func_801D750C_588F9C(uint8_t* rdram, zephr_context* ctx) { mark_in_state(rdram, ctx, 4); }

// 0x801DA800: flag 5 if clear, else flag 6 if clear; nothing when both are set.
ZEPHR_FUNC void func_801DA800_58C290(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    // At most one flag is set per run. Starting with both clear, the first run sets flag 5 and the
    // next sets flag 6; after that the callback only tests.
    if (!flag(rdram, ctx, 5)) {
        call_guest(rdram, ctx, s11::game_flag_set, 5u);
    } else if (!flag(rdram, ctx, 6)) {
        call_guest(rdram, ctx, s11::game_flag_set, 6u);
    }
}

// 0x801DA988: flag 113 while flag 114 is clear.
ZEPHR_FUNC void func_801DA988_58C418(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    // Once flag 114 is set, flag 113 is left as it is, not cleared, and v0 holds the nonzero
    // result of the test.
    if (!flag(rdram, ctx, 114)) call_guest(rdram, ctx, s11::game_flag_set, 113u);
}
