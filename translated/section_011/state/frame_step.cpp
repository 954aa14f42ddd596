// The field's per-frame step: the frame counter, the four input records of
// the game state (the player's from the live pad, the demo or the neutral
// record by scene kind and play mode), and, while the main character task
// owns an object, the camera update with eleven diagnostic text lines.
#include <array>
#include <initializer_list>
#include <cmath>
#include <cstdint>

#include "state_access.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/kernel/task_records.h"
#include "velquora/patch2.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/input_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace g = velquora::globals;
namespace pad = velquora::kernel::controller_state;
namespace object = velquora::kernel::game_object;
namespace access = velquora::section11::access;
namespace inputs = velquora::section11::input_records;

constexpr uint32_t state = gs::address;
constexpr uint32_t input_record_size = 0x20;

// Kind record fields the lines read.
constexpr uint32_t position = 0x04;      // f32 x3
constexpr uint32_t angles = 0x10;        // s16 x3, +0x12 the yaw
constexpr uint32_t camera_eye = 0x30;    // f32 x3
constexpr uint32_t camera_target = 0x3C; // f32 x3
constexpr uint32_t camera_up = 0x48;     // f32 x3

constexpr uint32_t line_x = 20;

// The step's frame: outgoing arguments from +0x10 (six words at most), then
// the three halfwords the camera routines fill.
constexpr uint32_t frame_size = 0x40;
constexpr uint32_t yaw_slot = 0x30, pitch_slot = 0x32, roll_slot = 0x34;

void copy_record(uint8_t* rdram, uint32_t to, uint32_t from) {
    for (uint32_t i = 0; i < input_record_size; i += 4) store_u32(rdram, to + i, load_u32(rdram, from + i));
}

// A value printed with one decimal: its truncation, then the tenths digit of
// its magnitude (so -0.5 prints as 0 and 5; the sign lives only in the first).
std::array<uint32_t, 2> one_decimal(float value) {
    const int32_t whole = zephr::trunc_to_s32(value);
    const int32_t tenths = zephr::trunc_to_s32(static_cast<double>(std::fabs(value)) * 10.0) % 10;
    return {static_cast<uint32_t>(whole), static_cast<uint32_t>(tenths)};
}

class DiagnosticLines {
public:
    DiagnosticLines(uint8_t* rdram, zephr_context* ctx, const GuestFrame& frame, uint32_t camera, uint32_t player)
        : rdram_(rdram), ctx_(ctx), frame_(frame), camera_(camera), player_(player) {}

    void run() {
        line(8, 50, g::diagnostic_format_a, {});
        line(9, 50, g::diagnostic_format_b, {});
        line(10, 50, g::diagnostic_format_c, {});
        line(2, 50, g::diagnostic_eye_format, decimals(camera_ + camera_eye));
        line(3, 60, g::diagnostic_target_format, decimals(camera_ + camera_target));

        const uint32_t yaw_out = frame_.at(yaw_slot), pitch_out = frame_.at(pitch_slot), roll_out = frame_.at(roll_slot);
        call_guest(rdram_, ctx_, velquora::patch2::camera_update, yaw_out, pitch_out);
        call_guest(rdram_, ctx_, velquora::patch2::camera_get_roll, roll_out);
        const int32_t h = load_s16(rdram_, yaw_out), v = load_s16(rdram_, pitch_out), r = load_s16(rdram_, roll_out);

        const int32_t heading = (2048 - load_s16(rdram_, player_ + angles + 2)) & 0x1FFF;
        const uint32_t d = static_cast<uint32_t>(heading - h) & 0xFFFF;
        const uint32_t folded = (d & 0x1000) != 0 ? (d | ~0x1FFFu) : (d & 0xFFFu);
        line(4, 70, g::diagnostic_angles_format,
             {static_cast<uint32_t>(h), static_cast<uint32_t>(v), static_cast<uint32_t>(heading), folded});

        // The distances take the eye where the camera update left it.
        const float ex = load_f32(rdram_, camera_ + camera_eye), ez = load_f32(rdram_, camera_ + camera_eye + 8);
        const float tx = load_f32(rdram_, camera_ + camera_target), tz = load_f32(rdram_, camera_ + camera_target + 8);
        const float px = load_f32(rdram_, player_ + position), pz = load_f32(rdram_, player_ + position + 8);
        const float to_target = access::sqrt_f32(rdram_, ctx_, (ex - tx) * (ex - tx) + (ez - tz) * (ez - tz));
        const float to_player = access::sqrt_f32(rdram_, ctx_, (ex - px) * (ex - px) + (ez - pz) * (ez - pz));
        const auto e = one_decimal(to_target), q = one_decimal(to_player);
        line(5, 80, g::diagnostic_distances_format, {e[0], e[1], q[0], q[1]});

        auto thousandths = [&](uint32_t k) {
            return static_cast<uint32_t>(zephr::trunc_to_s32(load_f32(rdram_, camera_ + camera_up + 4 * k) * 1000.0f));
        };
        line(6, 90, g::diagnostic_up_format, {thousandths(0), thousandths(1), thousandths(2), static_cast<uint32_t>(r)});

        const uint32_t first_code = static_cast<uint32_t>(call_guest(rdram_, ctx_, s11::compute_area_number_code)) & 0xFFFF;
        const uint32_t second_code = static_cast<uint32_t>(call_guest(rdram_, ctx_, s11::compute_area_number_code)) & 0xFF;
        line(7, 100, g::diagnostic_area_format, {first_code >> 8, second_code});

        line(0, 30, g::diagnostic_position_format, decimals(player_ + position));
        line(1, 40, g::diagnostic_player_angles_format,
             {static_cast<uint32_t>(load_s16(rdram_, player_ + angles)),
              static_cast<uint32_t>(load_s16(rdram_, player_ + angles + 2) & 0x1FFF),
              static_cast<uint32_t>(load_s16(rdram_, player_ + angles + 4))});
    }

private:
    struct Words {
        std::array<uint32_t, 6> word{};
        uint32_t count = 0;
        Words(std::initializer_list<uint32_t> list) {
            for (uint32_t w : list) word[count++] = w;
        }
    };

    // Three floats from `at`, each with one decimal: six words.
    Words decimals(uint32_t at) const {
        const auto x = one_decimal(load_f32(rdram_, at)), y = one_decimal(load_f32(rdram_, at + 4)),
                   z = one_decimal(load_f32(rdram_, at + 8));
        return {x[0], x[1], y[0], y[1], z[0], z[1]};
    }

    void line(uint32_t slot, uint32_t y, uint32_t format, const Words& words) {
        for (uint32_t i = 0; i < words.count; ++i)
            frame_.set_stack_argument(rdram_, static_cast<uint32_t>(first_stack_argument) + 4 * i, words.word[i]);
        call_guest(rdram_, ctx_, s6::print_text_ex, slot, line_x, y, format);
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    const GuestFrame& frame_;
    uint32_t camera_, player_;
};

uint32_t large_record(const uint8_t* rdram, uint32_t field) {
    const uint32_t owner = load_u32(rdram, state + field);
    return missing(owner) ? 0 : load_u32(rdram, owner + object::large_record);
}

void fill_player_input(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t player_input = state + gs::player_input;
    switch (inputs::player_input_source(rdram, ctx)) {
        case inputs::PlayerInputSource::kept:
            return;
        case inputs::PlayerInputSource::controller_0:
            return copy_record(rdram, player_input, pad::address(0));
        case inputs::PlayerInputSource::neutral:
            return copy_record(rdram, player_input, g::neutral_input_record);
        case inputs::PlayerInputSource::controller_0_demo_frame:
            copy_record(rdram, player_input, pad::address(0));
            call_guest(rdram, ctx, s11::advance_demo_frame);
            return;
        case inputs::PlayerInputSource::demo_playback:
            call_guest(rdram, ctx, s11::run_demo_playback, player_input);
            return;
    }
}

}  // namespace

// run_frame_step()
ZEPHR_FUNC void func_8012E81C_50DF2C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    store_u16(rdram, state + gs::frame_counter, static_cast<uint16_t>(load_u16(rdram, state + gs::frame_counter) + 1));
    fill_player_input(rdram, ctx);
    if (inputs::second_player_input_copied(rdram)) copy_record(rdram, state + gs::second_player_input, pad::address(1));
    copy_record(rdram, state + gs::fourth_input, pad::address(3));
    copy_record(rdram, state + gs::neutral_input, g::neutral_input_record);

    if (missing(access::first_object(rdram, load_u32(rdram, state + gs::main_character_task)))) {
        store_u32(rdram, g::frame_step_idle_frames, load_u32(rdram, g::frame_step_idle_frames) + 1);
        return;
    }
    // The game reads the camera and player records unchecked; without either
    // there is nothing to show, so the lines and the camera update wait.
    const uint32_t camera = large_record(rdram, gs::camera_object), player = large_record(rdram, gs::player_object);
    if (missing(camera) || missing(player)) return;
    DiagnosticLines(rdram, ctx, frame, camera, player).run();
}
