// The scene resource script: u16 operations naming the banks and files an
// area needs and setting its light set, camera values, position vector and
// event numbers. With the loader open the script stops at a load that needs
// more frames and resumes at that operation on the next call.
#include "bank_files.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ms = velquora::section11::mode_state;
namespace gs = velquora::section11::game_state;
namespace loader = velquora::section11::background_loader;
namespace scene = velquora::section11::scene_record;
namespace globals = velquora::globals;

constexpr uint32_t state = gs::address;
constexpr uint32_t rec = loader::address;
// The loop compares this value only at an operation's first word. An argument of 0xFFFF does not
// end the script, because `run` has already stepped past it.
constexpr uint16_t end_of_script = 0xFFFF;
constexpr uint32_t keeps_position_mode = 24;

// In these modes operation 13 plays nothing and operation 14 leaves the first scene mask alone.
// Mode 24 is also `keeps_position_mode`, so there operations 3, 17, 20 and 21 have no effect
// either.
bool quiet_mode(uint32_t mode) { return mode == 9 || mode == 24 || mode == 29 || mode == 30 || mode == 31; }

// Executes one operation at a time and keeps no script position of its own: the caller owns `op`,
// and moves to `next` only when `run` returns true. Only the load operations 1, 10 and 15 can
// return false, so no operation that sets state or plays a sound is repeated after a stop.
class Script {
public:
    Script(uint8_t* rdram, zephr_context* ctx, uint32_t variants) : rdram_(rdram), ctx_(ctx), variants_(variants) {}

    // Runs the operation at `op`; false when it has to wait for a file.
    // `next` is the address after the operation's arguments.
    bool run(uint32_t op, uint32_t& next) {
        const uint16_t code = load_u16(rdram_, op);
        const uint32_t a = op + 2;
        // Arguments are signed 16-bit words, so 0xFFF6 becomes -10.0 through `f`. Bank ids, file
        // ids and masks are cast back to u16 where they are used, which keeps values from 0x8000
        // up from being sign-extended. `byte` keeps the low eight bits: 0x0180 gives 0x80.
        auto arg = [&](uint32_t i) { return load_s16(rdram_, a + 2 * i); };
        auto byte = [&](uint32_t i) { return static_cast<uint8_t>(arg(i)); };
        auto f = [&](uint32_t i) { return static_cast<float>(arg(i)); };
        const uint32_t mode = static_cast<uint32_t>(call_guest(rdram_, ctx_, s11::get_requested_game_mode));
        switch (code) {
            case 1: next = a + 2; return bank(static_cast<uint16_t>(arg(0)));
            case 3:
                // `next` is set before the mode test, so a skipped operation still advances over
                // its three arguments; otherwise the loop would read the same operation for ever.
                next = a + 6;
                if (mode == keeps_position_mode) return true;
                for (uint32_t i = 0; i < 3; ++i) store_f32(rdram_, state + ms::position_vector + 4 * i, f(i));
                store_u16(rdram_, state + ms::angle_32, 0);
                return true;
            case 4: case 5: case 6: case 7: case 8: {
                // Each code owns three consecutive bytes: code 4 starts at 0xF20, code 5 at 0xF23
                // and code 8 at 0xF2C. A second copy lies 0x16 further on, so code 8 also fills
                // 0xF42 to 0xF44.
                const uint32_t field = 0xF20 + 3 * (code - 4u);
                for (uint32_t i = 0; i < 3; ++i) {
                    store_u8(rdram_, state + field + i, byte(i));
                    store_u8(rdram_, state + field + 0x16 + i, byte(i));
                }
                next = a + 6;
                return true;
            }
            case 9:
                for (uint32_t i = 0; i < 4; ++i) {
                    // Four bytes here instead of three, and the copies are 0x13 apart rather than
                    // 0x16. The second one begins at 0xF45, directly after the second copy of code
                    // 8.
                    store_u8(rdram_, state + 0xF32 + i, byte(i));
                    store_u8(rdram_, state + 0xF45 + i, byte(i));
                }
                next = a + 8;
                return true;
            case 10:
                next = a + 4;
                // The bank loads when at least one bit is shared: with variant bits 2, an argument
                // of 6 loads it and an argument of 4 skips it. With no variant bits set, every
                // operation of this kind is skipped.
                if ((static_cast<uint16_t>(arg(0)) & variants_) == 0) return true;
                return bank(static_cast<uint16_t>(arg(1)));
            case 11:
                store_u8(rdram_, state + ms::camera_mode_2ad, byte(0));
                store_u8(rdram_, state + ms::camera_mode_2ae, byte(1));
                store_u8(rdram_, state + ms::camera_mode_2b5, byte(2));
                store_f32(rdram_, state + 0x2C0, f(3));
                store_f32(rdram_, state + 0x2CC, f(4));
                store_f32(rdram_, state + 0x2D8, f(5));
                store_f32(rdram_, state + 0x2E8, f(6));
                store_f32(rdram_, state + 0x2F4, f(7));
                store_f32(rdram_, state + 0x300, f(8));
                // Tells the task setup for scene kind 4, which runs after the script has ended, to
                // keep the three mode bytes written above instead of storing its defaults.
                store_u8(rdram_, state + ms::camera_by_script, 1);
                next = a + 18;
                return true;
            case 12:
                call_guest(rdram_, ctx_, LOOKUP_FUNC(velquora::section_60::set_event_mode_address),
                           static_cast<uint32_t>(static_cast<int32_t>(arg(0))));
                call_guest(rdram_, ctx_, LOOKUP_FUNC(velquora::section_60::set_event_number_address),
                           static_cast<uint32_t>(static_cast<int32_t>(arg(1))));
                next = a + 4;
                return true;
            case 13: {
                // The list ends with a zero word and is walked in the quiet modes too, since its
                // length is the only way to find the next operation. An empty list is just the
                // zero, giving `next` = a + 2.
                uint32_t p = a;
                for (; load_u16(rdram_, p) != 0; p += 2)
                    if (!quiet_mode(mode)) call_guest(rdram_, ctx_, s6::play_sound, uint32_t{load_u16(rdram_, p)});
                next = p + 2;
                return true;
            }
            case 14:
                // State 5 passes this mask to the first scene change once the script has ended.
                // Operation 16 tests it as well, so this operation has to come earlier in the
                // script to influence that one.
                if (!quiet_mode(mode)) store_u16(rdram_, state + ms::first_scene_mask, static_cast<uint16_t>(arg(0)));
                next = a + 2;
                return true;
            case 15:
                next = a + 2;
                // Without a free slot the file is passed over and the script goes on; it does not
                // wait for a slot to open.
                if (!free_slot()) return true;
                return call_guest(rdram_, ctx_, s11::load_file_step, uint32_t{static_cast<uint16_t>(arg(0))}) != 0;
            case 16: {
                const uint16_t mask = load_u16(rdram_, state + ms::first_scene_mask);
                // The pair is replaced only when the first scene mask shares a bit with the third
                // argument, for example mask 4 against 12. The copy below is made either way, from
                // whatever the pair then holds.
                if (mask != 0 && (mask & static_cast<uint16_t>(arg(2))) != 0) distances(f(0), f(1));
                copy_distances();
                next = a + 6;
                return true;
            }
            case 17:
                next = a + 8;
                if (mode == keeps_position_mode) return true;
                for (uint32_t i = 0; i < 3; ++i) store_f32(rdram_, state + ms::position_vector + 4 * i, f(i));
                // The fourth argument sets the angle, where operation 3 resets it to 0.
                store_u16(rdram_, state + ms::angle_32, static_cast<uint16_t>(arg(3)));
                return true;
            case 18:
                distances(f(0), f(1));
                copy_distances();
                next = a + 4;
                return true;
            case 19: play_setup(byte(0), byte(1)); next = a + 4; return true;
            case 20:
                next = a + 6;
                if (mode == keeps_position_mode) return true;
                for (uint32_t i = 0; i < 3; ++i) store_f32(rdram_, state + ms::values_111c + 4 * i, f(i));
                // Operation 20 has three arguments and zeroes the fourth value; operation 21
                // supplies all four.
                store_f32(rdram_, state + ms::values_111c + 12, 0.0f);
                return true;
            case 21:
                next = a + 8;
                if (mode == keeps_position_mode) return true;
                for (uint32_t i = 0; i < 4; ++i) store_f32(rdram_, state + ms::values_111c + 4 * i, f(i));
                return true;
            default: next = a + 2; return true;  // 2, 0 and 22 on: one argument, no effect
        }
    }

private:
    // A slot counts as free when its resource tag is 0.
    bool free_slot() {
        const int32_t slot = call_guest(rdram_, ctx_, s6::find_free_resource_slot);
        return call_guest(rdram_, ctx_, s6::get_resource_tag, static_cast<uint32_t>(slot)) == 0;
    }

    bool step(uint32_t file) { return call_guest(rdram_, ctx_, s11::load_file_step, file) != 0; }

    // Both files of a bank; the sub-step keeps the file a stop was made at.
    bool bank(uint16_t id) {
        // A bank can take several calls. While the first file is unfinished the sub-step stays 0;
        // once it is done the sub-step becomes 1, so a resumed call goes straight to the second
        // file. It returns to 0 after that file, or the next bank would skip its own first file.
        if (!free_slot()) return true;
        const velquora::section11::BankFiles files = velquora::section11::bank_files(rdram_, id);
        const uint8_t sub = load_u8(rdram_, rec + loader::bank_substep);
        if (sub > 1) return true;
        if (sub == 0) {
            if (!step(files.first)) return false;
            store_u8(rdram_, rec + loader::bank_substep, 1);
        }
        if (!step(files.second)) return false;
        store_u8(rdram_, rec + loader::bank_substep, 0);
        return true;
    }

    void distances(float d1, float d2) {
        store_f32(rdram_, state + 0x29C, d1);
        store_f32(rdram_, state + 0x2A0, d2);
    }
    void copy_distances() {
        store_u32(rdram_, state + 0x2A4, load_u32(rdram_, state + 0x29C));
        store_u32(rdram_, state + 0x2A8, load_u32(rdram_, state + 0x2A0));
    }

    void play_setup(uint8_t b, uint8_t c) {
        call_guest(rdram_, ctx_, s11::set_play_mode_a, 2u);
        call_guest(rdram_, ctx_, s11::set_play_mode_b, uint32_t{b});
        call_guest(rdram_, ctx_, s11::set_demo_index, uint32_t{c});
        // The index is read back through the getter, and that value, not `c`, selects the branch.
        const int32_t index = call_guest(rdram_, ctx_, s11::get_demo_index);
        if (index == 0 || index == 3) {
            call_guest(rdram_, ctx_, s11::load_stocked_game_records);
        } else if (index == 2) {
            store_u16(rdram_, globals::autosave_bulk, 1365);
            store_u16(rdram_, globals::autosave_bulk + 2, 1365);
        }
        // Sounds are played only when play mode b reads back as 0. Scene kinds other than the five
        // tested below stay silent.
        if (call_guest(rdram_, ctx_, s11::get_play_mode_b) != 0) return;
        const uint16_t kind = load_u16(rdram_, state + ms::scene_kind);
        if (kind == 4) call_guest(rdram_, ctx_, s6::play_sound, 109u);
        else if (kind == 5 || kind == 10 || kind == 11 || kind == 15) call_guest(rdram_, ctx_, s6::play_sound, 110u);
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint16_t variants_;
};

}  // namespace

// run_scene_resource_script(area, variant bits) -> 1 ended (loader closed), 0 waiting for a file
ZEPHR_FUNC void func_80125968_505078(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t area = static_cast<uint16_t>(arg_u32(ctx, 0));
    const uint16_t variants = static_cast<uint16_t>(arg_u32(ctx, 1));
    uint32_t op;
    // A resumed call continues at the saved address and does not look the area up again. The file
    // destination is therefore reset only on a fresh start and carries over between the calls of
    // one script.
    if (load_u8(rdram, rec + loader::script_resume) != 0) {
        op = load_u32(rdram, rec + loader::script_position);
    } else {
        const uint32_t record = load_u32(rdram, globals::scene_table + 4 * area);
        op = missing(record) ? 0 : load_u32(rdram, record + scene::script);
        store_u32(rdram, rec + loader::file_destination, 0);
        // Resuming is armed only while the loader's open byte is 1. Otherwise this function leaves
        // the flag at 0, and a later call starts from the area's first operation.
        if (load_u8(rdram, rec + loader::open) == 1) store_u8(rdram, rec + loader::script_resume, 1);
    }
    GuestFrame frame(ctx, 0x18);
    Script script(rdram, ctx, variants);
    // An area without a record or script has nothing to load.
    while (!missing(op) && load_u16(rdram, op) != end_of_script) {
        uint32_t next = op;
        if (!script.run(op, next)) {
            // Saves the address of the waiting operation itself, not of the one after it, so the
            // next call reads its arguments again and repeats the load step.
            store_u32(rdram, rec + loader::script_position, op);
            return return_s32(ctx, 0);
        }
        op = next;
    }
    // Also reached when the area has no record or script, so the caller gets 1 and can go on in
    // that case too.
    call_guest(rdram, ctx, s11::end_background_loading);
    return_s32(ctx, 1);
}
