// The play-mode bytes of the game state, and the demo: its script found in
// the resource table, then, frame by frame, controller 0's state replaced by
// the script's records, the script's commands run, a caption blinked, and
// the demo ended by a press of A, B, Z or START.
#include <cstdint>
#include <cstdio>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/patch2.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace globals = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace pad = velquora::kernel::controller_state;

// Base in guest memory of the fields below, which carry the demo from frame to frame:
// reset_play_modes clears them, prepare_demo_script stores the script's address, and
// run_demo_playback reads that address and moves the record index on.
constexpr uint32_t state = gs::address;
// The play-mode fields of the game state.
constexpr uint32_t play_mode_a = gs::next_play_mode;  // u8, < 5
constexpr uint32_t play_mode = gs::play_mode;         // u8, < 5
constexpr uint32_t play_mode_b = 0x16C;               // u8, < 2
constexpr uint32_t demo_index = gs::play_mode_c;      // u8, < 4
// Counts records, not bytes: index 4 means byte offset 24 in the script.
constexpr uint32_t demo_record = 0x16E;               // u16: the next script record
constexpr uint32_t demo_script = 0x170;               // word: 0 = no demo
constexpr uint32_t demo_secondary = 0x174;            // word
// Holds the carried value plus one, so that 0 can mean nothing is carried.
constexpr uint32_t reset_carry = 0x17A;               // u16, consumed by the reset
constexpr uint32_t reset_carry_byte = 0x1D;           // u8
constexpr uint32_t end_marker = gs::variant_bits;     // u16: 1 after a script's end command

// Compared with a record's first halfword, which otherwise holds the held buttons, so a script
// cannot play exactly this held value as input.
constexpr uint16_t command_record = 0x0C00;
// An input record is held (2 bytes), pressed (2), stick x (1) and stick y (1).
constexpr uint32_t record_size = 6;
constexpr uint16_t exit_buttons = 0xF000;
constexpr uint16_t demo_scene = 115;
constexpr uint16_t caption_game_mode = 5;
constexpr uint32_t caption_slot = 15;
// Command records one call runs at most: a script of commands only would
// otherwise keep the game in this call for ever.
constexpr uint32_t commands_per_call = 4096;

// Setting the top bit turns a physical address into its cached KSEG0 form, 0x00200000 into
// 0x80200000; an address that already has the bit is unchanged.
uint32_t cached_address(uint32_t address) { return address | 0x80000000u; }

// A play-mode setter: stores the byte when it is below the limit.
void set_limited(uint8_t* rdram, zephr_context* ctx, uint32_t field, uint32_t limit) {
    // The argument is cut to a byte before the test, so 0x102 counts as 2. A refused value leaves
    // the field as it was.
    const uint8_t value = static_cast<uint8_t>(arg_u32(ctx, 0));
    if (value >= limit) return return_s32(ctx, 0);
    store_u8(rdram, state + field, value);
    return_s32(ctx, 1);
}

// resource_address(id) when the file of `id` is resident, else 0.
uint32_t resident_file(uint8_t* rdram, zephr_context* ctx, uint16_t id) {
    call_guest(rdram, ctx, s11::load_file_step, uint32_t{id});
    // The load call's own result is ignored; this lookup alone decides. The address returned below
    // has its top bit set, so 0 can only mean not resident.
    if (call_guest(rdram, ctx, s6::find_resource_slot, uint32_t{id}) == -1) return 0;
    return cached_address(static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address, uint32_t{id})));
}

void clear_script_flags(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s11::clear_flag_array_b);
    call_guest(rdram, ctx, s11::clear_flag_array_c);
    call_guest(rdram, ctx, s11::game_flags_clear_all);
}

// Leaves the script address and record index alone, so playback goes on supplying records until
// something else resets them.
void request_demo_end(uint8_t* rdram, zephr_context* ctx) {
    store_u16(rdram, state + gs::request_area_id, demo_scene);
    call_guest(rdram, ctx, s11::request_game_mode, 2u, uint32_t{demo_scene}, 1u, 1u, 2u);
}

// Script coordinates are in fortieths: 100 becomes 2.5, and a halfword spans about -819.2 to
// 819.2.
float fortieth(int16_t value) { return static_cast<float>(static_cast<double>(value) / 40.0); }

// Command 2: the player and the camera placed from three records. The
// camera's roll and angles come from the port's camera routines, which stand
// in the game's place.
void place_player_and_camera(uint8_t* rdram, zephr_context* ctx, const GuestFrame& frame, uint32_t record) {
    if (load_u16(rdram, state + gs::scene_kind) == caption_game_mode) return;
    auto byte = [&](uint32_t offset) { return uint32_t{load_u8(rdram, record + offset)}; };
    // Follows a state field to its object and then to the record at 0x2C; an absent object gives
    // 0, which the callers test before writing.
    auto kind_record = [&](uint32_t field) {
        const uint32_t object = load_u32(rdram, state + field);
        return missing(object) ? 0u : load_u32(rdram, object + 0x2C);
    };
    const uint32_t player = kind_record(gs::player_object);
    if (!missing(player)) {
        // Only the words at 0x04 and 0x0C are placed; the one between them at 0x08 keeps its
        // value.
        store_f32(rdram, player + 0x04, fortieth(load_s16(rdram, record + 0x06)));
        store_f32(rdram, player + 0x0C, fortieth(load_s16(rdram, record + 0x08)));
        // Built with the second byte as the high half: bytes 0x34, 0x12 give 0x1234. Two of the
        // camera values below are built the same way.
        store_u16(rdram, player + 0x12, static_cast<uint16_t>(byte(0x05) << 8 | byte(0x04)));
    }
    // The guest routines write their results through guest addresses, so these three halfwords
    // live in the caller's guest frame, below the controller copy that starts at 0x30.
    const uint32_t roll = static_cast<uint32_t>(frame.at(0x20));
    const uint32_t first_angle = static_cast<uint32_t>(frame.at(0x22));
    const uint32_t second_angle = static_cast<uint32_t>(frame.at(0x24));
    // The roll is fetched before the camera's record is changed and is used only in the last call
    // below.
    call_guest(rdram, ctx, velquora::patch2::camera_get_roll, roll);
    const uint32_t camera = kind_record(gs::camera_object);
    if (!missing(camera)) {
        store_f32(rdram, camera + 0x30, fortieth(load_s16(rdram, record + 0x0C)));
        store_f32(rdram, camera + 0x38, fortieth(load_s16(rdram, record + 0x0E)));
        store_f32(rdram, camera + 0x3C, fortieth(static_cast<int16_t>(byte(0x0B) << 8 | byte(0x0A))));
        store_f32(rdram, camera + 0x44, fortieth(static_cast<int16_t>(byte(0x11) << 8 | byte(0x10))));
    }
    if (load_u16(rdram, state + gs::scene_kind) == caption_game_mode) return;
    // Runs after the new camera values are stored; the two halfwords passed here are read back as
    // angles by the next call.
    call_guest(rdram, ctx, velquora::patch2::camera_update, first_angle, second_angle);
    call_guest(rdram, ctx, s11::camera_up_from_angles, static_cast<int32_t>(load_s16(rdram, first_angle)),
               static_cast<int32_t>(load_s16(rdram, second_angle)), static_cast<int32_t>(load_s16(rdram, roll)),
               camera + 0x48, camera + 0x4C, camera + 0x50);
}

}  // namespace

// get_play_mode_a() / set_play_mode_a(byte), below 5
ZEPHR_FUNC void func_80151B8C_53129C(uint8_t* rdram, zephr_context* ctx) { return_s32(ctx, load_u8(rdram, state + play_mode_a)); }
ZEPHR_FUNC void func_80151B98_5312A8(uint8_t* rdram, zephr_context* ctx) { set_limited(rdram, ctx, play_mode_a, 5); }
// get_play_mode() / set_play_mode(byte), below 5
ZEPHR_FUNC void func_80151BC4_5312D4(uint8_t* rdram, zephr_context* ctx) { return_s32(ctx, load_u8(rdram, state + play_mode)); }
ZEPHR_FUNC void func_80151BD0_5312E0(uint8_t* rdram, zephr_context* ctx) { set_limited(rdram, ctx, play_mode, 5); }
// get_play_mode_b() / set_play_mode_b(byte), below 2
ZEPHR_FUNC void func_80151BFC_53130C(uint8_t* rdram, zephr_context* ctx) { return_s32(ctx, load_u8(rdram, state + play_mode_b)); }
ZEPHR_FUNC void func_80151C08_531318(uint8_t* rdram, zephr_context* ctx) { set_limited(rdram, ctx, play_mode_b, 2); }
// get_demo_index() / set_demo_index(byte), below 4
ZEPHR_FUNC void func_80151C34_531344(uint8_t* rdram, zephr_context* ctx) { return_s32(ctx, load_u8(rdram, state + demo_index)); }
ZEPHR_FUNC void func_80151C40_531350(uint8_t* rdram, zephr_context* ctx) { set_limited(rdram, ctx, demo_index, 4); }

// reset_play_modes(): modes (1, 0, 0, 0), the carried value, no script.
ZEPHR_FUNC void func_80151B30_531240(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    // These go through the limited setters; all four values are under their limits, so none is
    // refused.
    call_guest(rdram, ctx, s11::set_play_mode_a, 1u);
    call_guest(rdram, ctx, s11::set_play_mode, 0u);
    call_guest(rdram, ctx, s11::set_play_mode_b, 0u);
    call_guest(rdram, ctx, s11::set_demo_index, 0u);
    const uint16_t carry = load_u16(rdram, state + reset_carry);
    // A carry of 4 stores 3 in the byte. Zeroing the carry makes it count once, so a second reset
    // leaves the byte alone.
    if (carry != 0) {
        store_u8(rdram, state + reset_carry_byte, static_cast<uint8_t>(carry - 1));
        store_u16(rdram, state + reset_carry, 0);
    }
    // prepare_demo_script does not touch this index, so it is this reset that makes a newly
    // prepared script start at record 0.
    store_u16(rdram, state + demo_record, 0);
    store_u32(rdram, state + demo_script, 0);
    store_u32(rdram, state + demo_secondary, 0);
}

// prepare_demo_script(): 1 once the demo's script (and its secondary file in
// play mode a 4) is resident and its address stored.
ZEPHR_FUNC void func_80151C6C_53137C(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t mode = load_u8(rdram, state + play_mode_a);
    // Other modes have no script. They return the same 0 as a file that is not resident yet, so
    // the result alone does not tell the two apart.
    if (mode != 2 && mode != 4) return return_s32(ctx, 0);
    const uint32_t index = load_u8(rdram, state + demo_index);
    GuestFrame frame(ctx, 0x18);
    // The secondary file comes first: until it is resident the script is not asked for and its
    // address is not stored, so this call cannot start playback early.
    if (mode == 4) {
        const uint32_t secondary = resident_file(rdram, ctx, load_u16(rdram, globals::demo_secondary_files + 2 * index));
        if (secondary == 0) return return_s32(ctx, 0);
        store_u32(rdram, state + demo_secondary, secondary);
    }
    const uint32_t script = resident_file(rdram, ctx, load_u16(rdram, globals::demo_script_files + 2 * index));
    if (script == 0) return return_s32(ctx, 0);
    store_u32(rdram, state + demo_script, script);
    return_s32(ctx, 1);
}

// demo_script_present()
ZEPHR_FUNC void func_80151D80_531490(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u32(rdram, state + demo_script) != 0 ? 1 : 0);
}

// run_demo_playback(out): controller 0's state with the next script record
// in place of its buttons and stick; v0 = out.
ZEPHR_FUNC void func_80151DA4_5314B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x60);
    const uint32_t local = static_cast<uint32_t>(frame.at(0x30));
    const uint32_t controller0 = pad::address(0);
    // The whole record is copied, so fields the script does not supply pass through from the real
    // controller, and without a script the copy is returned unchanged.
    for (uint32_t i = 0; i < pad::stride; i += 4) store_u32(rdram, local + i, load_u32(rdram, controller0 + i));
    const uint32_t script = load_u32(rdram, state + demo_script);
    if (script != 0) {
        const uint16_t t = load_u16(rdram, velquora::kernel::frame::frame_counter);
        // A 21-frame cycle: the caption shows for remainders 0 to 17 and is blanked for 18 to 20.
        // Counter 39 leaves 18, so it is blank.
        if (t % 21 < 18) {
            if (load_u16(rdram, state + gs::scene_kind) == caption_game_mode)
                call_guest(rdram, ctx, s6::print_text, caption_slot, 24u, 208u, globals::demo_caption_alternative);
            else
                call_guest(rdram, ctx, s6::print_text, caption_slot, 124u, 116u, globals::demo_caption);
        } else {
            call_guest(rdram, ctx, s6::print_text, caption_slot, 0u, 0u, globals::demo_caption_blank);
        }
        // Tests the real controller's presses, not the script's, so a scripted A press cannot end
        // the demo. Playback still supplies a record this frame.
        if (call_guest(rdram, ctx, s11::is_input_blocked) == 0 &&
            (load_u16(rdram, controller0 + pad::pressed) & exit_buttons) != 0) {
            request_demo_end(rdram, ctx);
            call_guest(rdram, ctx, s6::play_sound, 10u);
        }
        uint32_t commands = 0;
        // Commands take no frame of their own: the loop runs them until it meets an input record,
        // which fills the copy and ends the call.
        for (;;) {
            // Read again on each pass because every command moves the index through the game
            // state.
            const uint16_t index = load_u16(rdram, state + demo_record);
            const uint32_t record = script + record_size * index;
            if (load_u16(rdram, record) != command_record) {
                store_u16(rdram, local + pad::held, load_u16(rdram, record + 0));
                store_u16(rdram, local + pad::pressed, load_u16(rdram, record + 2));
                // The stick bytes are signed and widened to halfwords: 0xF6 becomes -10.
                store_s16(rdram, local + pad::stick_x, static_cast<int8_t>(load_u8(rdram, record + 4)));
                store_s16(rdram, local + pad::stick_y, static_cast<int8_t>(load_u8(rdram, record + 5)));
                store_u16(rdram, state + demo_record, static_cast<uint16_t>(index + 1));
                break;
            }
            // After 4096 commands the next one is left unrun and the index unmoved, so the next
            // call resumes there. This frame keeps the real controller's input.
            if (++commands > commands_per_call) {
                std::fprintf(stderr, "run_demo_playback: %u command records in one frame, resuming at record %u\n",
                             commands_per_call, index);
                break;
            }
            switch (load_u16(rdram, record + 2)) {
                case 0:
                    clear_script_flags(rdram, ctx);
                    // Goes to record 1 outright, not to the next record, so this command met later
                    // in a script rewinds it to just after the opening record.
                    store_u16(rdram, state + demo_record, 1);
                    break;
                case 1:
                    clear_script_flags(rdram, ctx);
                    request_demo_end(rdram, ctx);
                    // Set only by the script's own end command; ending by button leaves it alone.
                    store_u16(rdram, state + end_marker, 1);
                    // The loop continues past the end command, so the records after it are still
                    // read in this call.
                    store_u16(rdram, state + demo_record, static_cast<uint16_t>(index + 1));
                    break;
                case 2:
                    place_player_and_camera(rdram, ctx, frame, record);
                    // Steps over the command and its two data records, index 10 to 13, even when
                    // the placing returned early; otherwise the data would be read as input.
                    store_u16(rdram, state + demo_record, static_cast<uint16_t>(index + 3));
                    break;
                // An unknown command is skipped as a single record.
                default:
                    store_u16(rdram, state + demo_record, static_cast<uint16_t>(index + 1));
                    break;
            }
        }
    }
    // Written last, after controller 0 has been read.
    if (!missing(out))
        for (uint32_t i = 0; i < pad::stride; i += 4) store_u32(rdram, out + i, load_u32(rdram, local + i));
    ctx->r2 = guest_word(out);
}

// advance_demo_frame(): the record index one on.
ZEPHR_FUNC void func_801521C8_5318D8(uint8_t* rdram, zephr_context*) {
    // Moves one record whatever its kind, with or without a script, and wraps from 65535 to 0.
    store_u16(rdram, state + demo_record, static_cast<uint16_t>(load_u16(rdram, state + demo_record) + 1));
}
