// Camera mode 4, the camera editor: the camera stays where it is and the
// person at the fourth controller edits eye, target and field of view with a
// cursor over ten text lines; a marker object sits on the target and can be
// shown or hidden. Camera requests still place or move the camera.
#include "camera_access.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

// Halfword offsets from gs for the debug pad: buttons held, buttons newly pressed, and stick
// flicks given as direction bits.
constexpr uint32_t debug_held = 0x7E, debug_pressed = 0x80, debug_stick = 0x88;
constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_l = 0x20, button_r = 0x10;
constexpr uint16_t dir_up = 0x800, dir_down = 0x400, dir_left = 0x200, dir_right = 0x100;

// Start, timed move and goal hand-off all receive this one record, so they agree on the marker,
// the roll storage and the handlers to switch between.
constexpr MarkerMode editor_mode{
    globals::editor_camera_descriptor, globals::editor_marker_descriptor,
    globals::editor_roll, globals::editor_marker_scale,
    s11::camera_mode4_measure_view, s11::camera_mode4_move_address,
    s11::camera_mode4_editor_address};

// The start's own calls: A and B of the fourth controller repeat.
void repeat_a_and_b_of_the_fourth_pad(uint8_t* rdram, zephr_context* ctx) {
    // Controllers count from 0, so 3 is the fourth. The old repeat setting is cleared before the
    // new one is made; 0xC000 is button_a and button_b together.
    call_guest(rdram, ctx, s6::clear_button_repeat, 3);
    call_guest(rdram, ctx, s6::set_button_repeat, 0xC000, 10, 0, 3);
}

// Line, x, y and format fill the four argument registers, so the value travels as the fifth
// argument at 0x10 on the guest stack. The frame must stay alive until the call returns.
void print(uint8_t* rdram, zephr_context* ctx, int32_t line, int32_t x, int32_t y, uint32_t format, uint32_t value) {
    GuestFrame frame(ctx, 0x18);
    frame.set_stack_argument(rdram, 0x10, value);
    call_guest(rdram, ctx, s6::print_text_ex, line, x, y, format);
}
void print_no_value(uint8_t* rdram, zephr_context* ctx, int32_t line, int32_t x, int32_t y, uint32_t format) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::print_text_ex, line, x, y, format);
}

// The cursor moves by the pressed buttons and the stick flicks of the debug pad.
void move_cursor(uint8_t* rdram, uint16_t moves) {
    // The cursor moves on four rows: rows 0 and 1 have three columns, rows 2 and 3 only one. Both
    // directions wrap around.
    uint8_t row = load_u8(rdram, globals::editor_row), column = load_u8(rdram, globals::editor_column);
    uint8_t remembered = load_u8(rdram, globals::editor_remembered_column);
    if (moves & dir_up) row = row == 0 ? 3 : static_cast<uint8_t>(row - 1);
    if (moves & dir_down) row = row >= 3 ? 0 : static_cast<uint8_t>(row + 1);
    if (moves & dir_left) {
        // The row has already moved, so a diagonal press is judged by the new row. On rows 2 and 3
        // the column change is dropped, since the remembered column is not updated.
        column = column == 0 ? 2 : static_cast<uint8_t>(column - 1);
        if (row < 2) remembered = column;
    }
    if (moves & dir_right) {
        column = column >= 2 ? 0 : static_cast<uint8_t>(column + 1);
        if (row < 2) remembered = column;
    }
    // The remembered column survives a visit to the single-column rows: from row 1, column 2, down
    // gives row 2, column 0, and up again returns to column 2.
    column = row >= 2 ? 0 : remembered;
    store_u8(rdram, globals::editor_row, row);
    store_u8(rdram, globals::editor_column, column);
    store_u8(rdram, globals::editor_remembered_column, remembered);
}

// A on the item under the cursor (add), or B (subtract).
void edit(uint8_t* rdram, uint32_t camera, uint32_t marker, uint32_t item, float step, bool add) {
    // Items 0 to 2 are the eye's x, y and z, and 3 to 5 the target's. One formula serves both only
    // while the target directly follows the eye in the camera record: item 4 is eye + 16, the
    // target's y.
    if (item <= 5) {
        const uint32_t field = camera + record::eye + 4 * item;
        store_f32(rdram, field, add ? load_f32(rdram, field) + step : load_f32(rdram, field) - step);
    } else if (item == 6) {
        // The field of view stays above 0 and below 360 by refusing a step, not by clamping it.
        // With a step of 10, both adding to 355 and subtracting from 8 leave the value unchanged.
        const float fov = load_f32(rdram, camera + record::fov);
        if (add) {
            const float v = fov + step;
            if (v < 360.0f) store_f32(rdram, camera + record::fov, v);
        } else if (fov > step) {
            store_f32(rdram, camera + record::fov, fov - step);
        }
    } else if (item == 9 && !missing(marker)) {
        // Item 9 is the marker line, row 3. Here A shows and B hides, so repeating the same button
        // changes nothing.
        store_u8(rdram, marker + object::visible, add ? 1 : 0);
    }
}
}  // namespace

// camera_mode4_start(task, objects)
ZEPHR_FUNC void func_801147C0_4F3ED0(uint8_t* rdram, zephr_context* ctx) {
    // The shared start code gets the button setup as a callback, since only that part is the
    // editor's own.
    start_marker_mode(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), editor_mode, repeat_a_and_b_of_the_fourth_pad);
}

// camera_mode4_move(task): a timed move, then back to the editor
ZEPHR_FUNC void func_80114980_4F4090(uint8_t* rdram, zephr_context* ctx) {
    step_marker_mode_move(rdram, ctx, arg_u32(ctx, 0), editor_mode);
}

// camera_mode4_measure_view(): yaw, signed pitch and horizontal distance of the view
ZEPHR_FUNC void func_801152B8_4F49C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;
    const Vec3 e = load_vec(rdram, camera + record::eye), t = load_vec(rdram, camera + record::target);
    // Differences run from eye to target, so the angles give the direction in which the camera
    // looks.
    const float dx = t.x - e.x, dy = t.y - e.y, dz = t.z - e.z;
    const float h = sqrt_f32(rdram, ctx, dx * dx + dz * dz);
    store_angle(rdram, globals::editor_yaw, atan2_13(rdram, ctx, dz, dx) & 0x1FFF);
    const int32_t p = atan2_13(rdram, ctx, dy, h);
    // Bit 12 is the sign of a 13-bit angle, and it is extended to the full integer: 0x1F00 becomes
    // -256, while 0x0100 stays 256. Yaw above is kept unsigned instead, in 0 to 8191.
    store_angle(rdram, globals::editor_pitch, (p & 0x1000) ? (p | ~0x1FFF) : (p & 0x1FFF));
    store_f32(rdram, globals::editor_horizontal_distance, h);
}

// camera_mode4_editor(task, objects), each frame
ZEPHR_FUNC void func_801149C4_4F40D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;
    copy_planes(rdram, camera);
    // Camera requests come before editing: when the hand-off returns false, the frame ends here
    // with no text drawn and no edit made.
    if (!hand_off_marker_mode_goal(rdram, ctx, t, s11::apply_goal_entry_eye_target, editor_mode)) return;
    camera_get_roll(rdram, ctx, globals::editor_roll);
    print_no_value(rdram, ctx, 0, 20, 20, globals::editor_title_format);
    for (int32_t line = 1; line <= 9; ++line)
        print_no_value(rdram, ctx, line, 20, 30, globals::editor_line_formats + 4 * static_cast<uint32_t>(line - 1));

    const uint16_t pressed = load_u16(rdram, gs + debug_pressed), stick = load_u16(rdram, gs + debug_stick);
    // Presses and stick flicks use the same direction bits, so combining them lets either move the
    // cursor, and both at once count as one move.
    move_cursor(rdram, static_cast<uint16_t>(pressed | stick));
    const uint16_t held = load_u16(rdram, gs + debug_held);
    // The counter changes every frame while a button is held; holding L and R together leaves it
    // unchanged.
    if (held & button_l) store_s32(rdram, globals::editor_lr_counter, load_s32(rdram, globals::editor_lr_counter) - 1);
    if (held & button_r) store_s32(rdram, globals::editor_lr_counter, load_s32(rdram, globals::editor_lr_counter) + 1);

    const int32_t row = load_u8(rdram, globals::editor_row), column = load_u8(rdram, globals::editor_column);
    // The offsets match the text rows, which are 10 apart from y 30: row 1, column 2 puts the
    // cursor at x 145, y 40, on the target line.
    print_no_value(rdram, ctx, 1, 45 + 50 * column, 30 + 10 * row, globals::editor_cursor_format);
    struct ValueLine {
        int32_t line, x, y;
        uint32_t format, field;
    };
    const ValueLine values[] = {{2, 20, 30, globals::editor_eye_x_format, record::eye},
                                {3, 102, 30, globals::editor_eye_y_format, record::eye + 4},
                                {4, 152, 30, globals::editor_eye_z_format, record::eye + 8},
                                {5, 20, 40, globals::editor_target_x_format, record::target},
                                {6, 102, 40, globals::editor_target_y_format, record::target + 4},
                                {7, 152, 40, globals::editor_target_z_format, record::target + 8},
                                {8, 20, 50, globals::editor_fov_format, record::fov}};
    // Values are shown as whole numbers cut toward zero, so 12.9 appears as 12. Editing comes
    // after this, so a change is visible in the text on the next frame.
    for (const ValueLine& v : values)
        print(rdram, ctx, v.line, v.x, v.y, v.format,
              static_cast<uint32_t>(zephr::trunc_to_s32(load_f32(rdram, camera + v.field))));
    const uint32_t marker = marker_of(rdram, objects);
    // With no marker object the line reads as hidden.
    const bool shown = !missing(marker) && load_u8(rdram, marker + object::visible) != 0;
    print(rdram, ctx, 9, 20, 60, globals::editor_marker_format,
          shown ? globals::editor_marker_shown : globals::editor_marker_hidden);

    // R makes the step ten times larger, and it also drives the counter above.
    const float step = (held & button_r) ? 10.0f : 1.0f;
    // Three items to a row: row 2 gives 6, the field of view, and row 3 gives 9, the marker. Items
    // 7 and 8 do not occur because the column is 0 on those rows.
    const uint32_t item = static_cast<uint32_t>(row * 3 + column);
    if ((load_u16(rdram, gs + debug_pressed) & button_a) && item <= 9) edit(rdram, camera, marker, item, step, true);
    if ((load_u16(rdram, gs + debug_pressed) & button_b) && item <= 9) edit(rdram, camera, marker, item, step, false);
    // Placed after the edits, so the marker and the view heading use this frame's eye and target.
    place_marker(rdram, marker, camera);
    store_angle(rdram, gs + block::view_heading, view_heading_of(rdram, ctx, camera));
    // Refreshes yaw and pitch from the edited camera; this must come before the call below, which
    // builds the up vector from them and the roll fetched earlier.
    camera_update(rdram, ctx, globals::editor_yaw, globals::editor_pitch);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::camera_up_from_angles, load_s16(rdram, globals::editor_yaw),
               load_s16(rdram, globals::editor_pitch), load_s16(rdram, globals::editor_roll), camera + record::up,
               camera + record::up + 4, camera + record::up + 8);
}
