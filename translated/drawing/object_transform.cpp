// Object transforms: the matrix a model object gets each frame from its
// position, angles and scale, by its transform mode either local, or on its
// parent's matrix of the same frame (optionally published through segments 6
// and 7 with its world position recorded), or turned to face the view first.
// Even modes also load the matrix with G_MTX. Beside it the game's small float
// matrix library: the position-rotation-scale constructor on 13-bit angles,
// the affine product, and the conversions to and from the console's 16.16
// fixed-point matrices.
#include <array>
#include <cstdint>

#include "velquora/drawing/display_list.h"
#include "model_parts.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;
namespace mr = velquora::drawing::model_record;
namespace vr = velquora::drawing::view_record;

namespace {

constexpr uint32_t matrix_size = 64;
constexpr uint32_t load_modelview = 0xDA380003;  // G_MTX: load, no push
constexpr uint32_t segment_6 = 0xDB060018, segment_7 = 0xDB06001C;

using Matrix = std::array<std::array<float, 4>, 4>;

uint32_t element(uint32_t matrix, int row, int column) {
    return matrix + 16u * static_cast<uint32_t>(row) + 4u * static_cast<uint32_t>(column);
}
Matrix load_matrix(const uint8_t* rdram, uint32_t matrix) {
    Matrix m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = load_f32(rdram, element(matrix, r, c));
    return m;
}
void store_matrix(uint8_t* rdram, uint32_t matrix, const Matrix& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) store_f32(rdram, element(matrix, r, c), m[r][c]);
}

// The view's horizontal direction (target − eye), or nothing when no view
// has drawn yet or it has no record. Every view kind is read at kind 1's
// offsets of eye and target.
struct ViewDirection {
    bool known;
    float dx, dy, dz;
};
ViewDirection view_direction(const uint8_t* rdram) {
    const uint32_t view = load_u32(rdram, task_system::at(task_system::current_view));
    if (missing(view)) return {false, 0, 0, 0};
    const uint32_t v = load_u32(rdram, view + obj::large_record);
    if (missing(v)) return {false, 0, 0, 0};
    const auto at = [&](uint32_t offset) { return load_f32(rdram, v + offset); };
    return {true, at(vr::look_target) - at(vr::look_eye), at(vr::look_target + 4) - at(vr::look_eye + 4),
            at(vr::look_target + 8) - at(vr::look_eye + 8)};
}

// Turns the record's yaw to face the view: its heading turned half a circle.
bool face_view_heading(uint8_t* rdram, zephr_context* ctx, uint32_t record, const ViewDirection& d) {
    if (!d.known || missing(record)) return false;
    const int32_t heading = call_guest(rdram, ctx, s6::atan2_13bit, d.dx, d.dz);
    store_angle(rdram, record + mr::rotation + 2, (heading + 0x1000) & 0x1FFF);
    return true;
}

}  // namespace

// make_pos_rot_scale_matrix(out, x, y, z, rx, ry, rz, sx, sy, sz): rotation
// about x, then y, then z, rows scaled, then the translation
ZEPHR_FUNC void func_8000AFE0_00BBE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0);
    const float x = arg_word_f32(rdram, ctx, 1), y = arg_word_f32(rdram, ctx, 2), z = arg_word_f32(rdram, ctx, 3);
    const auto angle = [&](int i) { return static_cast<int32_t>(static_cast<int16_t>(arg_word(rdram, ctx, i))); };
    const int32_t rx = angle(4), ry = angle(5), rz = angle(6);
    const float scale[3] = {arg_word_f32(rdram, ctx, 7), arg_word_f32(rdram, ctx, 8), arg_word_f32(rdram, ctx, 9)};
    const float sx = call_guest_f32(rdram, ctx, s6::sin_13bit, rx), cx = call_guest_f32(rdram, ctx, s6::cos_13bit, rx);
    const float sy = call_guest_f32(rdram, ctx, s6::sin_13bit, ry), cy = call_guest_f32(rdram, ctx, s6::cos_13bit, ry);
    const float sz = call_guest_f32(rdram, ctx, s6::sin_13bit, rz), cz = call_guest_f32(rdram, ctx, s6::cos_13bit, rz);
    Matrix m{};
    m[0] = {cz * cy, sz * cy, -sy, 0.0f};
    m[1] = {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0.0f};
    m[2] = {sx * sz + cx * sy * cz, cx * sy * sz - sx * cz, cx * cy, 0.0f};
    m[3] = {x, y, z, 1.0f};
    for (int r = 0; r < 3; ++r) {
        if (scale[r] == 1.0f) continue;
        for (int c = 0; c < 3; ++c) m[r][c] = m[r][c] * scale[r];
    }
    store_matrix(rdram, out, m);
}

// compose_object_local_matrix(out, object): the matrix of the object's kind record
ZEPHR_FUNC void func_8000B1E8_00BDE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0);
    const uint32_t record = model_record_of(rdram, arg_u32(ctx, 1));
    if (missing(record)) return;
    const auto word = [&](uint32_t offset) { return load_u32(rdram, record + offset); };
    const auto angle = [&](uint32_t i) { return static_cast<uint32_t>(load_u16(rdram, record + mr::rotation + 2 * i)); };
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, s6::make_pos_rot_scale_matrix, out, word(mr::position), word(mr::position + 4),
               word(mr::position + 8), angle(0), angle(1), angle(2), word(mr::scale), word(mr::scale + 4),
               word(mr::scale + 8));
}

// mtx_mul_affine_f(a, b): a = a x b over the affine parts, the last column set to (0, 0, 0, 1)
ZEPHR_FUNC void func_8000B258_00BE58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a_address = arg_u32(ctx, 0);
    const Matrix a = load_matrix(rdram, a_address), b = load_matrix(rdram, arg_u32(ctx, 1));
    Matrix p{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            p[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
            if (i == 3) p[i][j] = p[i][j] + a[3][3] * b[3][j];
        }
        p[i][3] = i == 3 ? 1.0f : 0.0f;
    }
    store_matrix(rdram, a_address, p);
}

// apply_parent_matrix(matrix, parent): matrix = matrix x the parent's matrix of this frame
ZEPHR_FUNC void func_8000B578_00C178(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t matrix = arg_u32(ctx, 0);
    const uint32_t parent = arg_u32(ctx, 1);
    // A part without a parent, or whose parent was not drawn, keeps its own matrix.
    if (missing(parent) || missing(load_u32(rdram, parent + obj::draw_word))) return;
    GuestFrame frame(ctx, 0x18 + matrix_size);
    const uint32_t parent_float = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s6::mtx_fixed_to_float, load_u32(rdram, parent + obj::draw_word), parent_float);
    call_guest(rdram, ctx, s6::mtx_mul_affine_f, matrix, parent_float);
}

// mtx_float_to_fixed(float matrix, fixed matrix): 16.16 values, integer halves first
ZEPHR_FUNC void func_8000B5AC_00C1AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t from = arg_u32(ctx, 0), to = arg_u32(ctx, 1);
    for (uint32_t k = 0; k < 8; ++k) {
        const auto fixed = [&](uint32_t e) {
            return static_cast<uint32_t>(zephr::trunc_to_s32(load_f32(rdram, from + 4 * e) * 65536.0f));
        };
        const uint32_t even = fixed(2 * k), odd = fixed(2 * k + 1);
        store_u32(rdram, to + 4 * k, (even & 0xFFFF0000) | (odd >> 16));
        store_u32(rdram, to + 32 + 4 * k, (even << 16) | (odd & 0xFFFF));
    }
}

// mtx_fixed_to_float(fixed matrix, float matrix)
ZEPHR_FUNC void func_8000B67C_00C27C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t from = arg_u32(ctx, 0), to = arg_u32(ctx, 1);
    constexpr float one_65536th = 1.0f / 65536.0f;
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t integer = load_u32(rdram, from + 4 * k), fraction = load_u32(rdram, from + 32 + 4 * k);
        const int32_t even = static_cast<int32_t>((integer & 0xFFFF0000) | (fraction >> 16));
        const int32_t odd = static_cast<int32_t>((integer << 16) | (fraction & 0xFFFF));
        store_f32(rdram, to + 8 * k, static_cast<float>(even) * one_65536th);
        store_f32(rdram, to + 8 * k + 4, static_cast<float>(odd) * one_65536th);
    }
}

// face_view_full(object): the record's yaw and pitch turned to face the view
ZEPHR_FUNC void func_8000B83C_00C43C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = model_record_of(rdram, arg_u32(ctx, 0));
    const ViewDirection d = view_direction(rdram);
    if (!face_view_heading(rdram, ctx, record, d)) return;
    const float level = call_guest_f32(rdram, ctx, s6::sqrtf, d.dx * d.dx + d.dz * d.dz);
    store_angle(rdram, record + mr::rotation, call_guest(rdram, ctx, s6::atan2_13bit, d.dy, level));
}

// face_view_yaw(object): the record's yaw turned to face the view, its pitch 0
ZEPHR_FUNC void func_8000B8F0_00C4F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = model_record_of(rdram, arg_u32(ctx, 0));
    if (!face_view_heading(rdram, ctx, record, view_direction(rdram))) return;
    store_angle(rdram, record + mr::rotation, 0);
}

// build_object_matrix(object, render flags, matrix): the object's matrix of this frame by its transform mode
ZEPHR_FUNC void func_8000C4A8_00D0A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t mode = render_flag::transform_mode(arg_u32(ctx, 1));
    const uint32_t matrix = arg_u32(ctx, 2);
    if (mode > 9) return;  // the matrix keeps what it held
    if (mode % 2 == 0) emit(rdram, load_modelview, physical(matrix));
    const uint32_t parent = load_u32(rdram, object + obj::parent);
    if (mode == 4 || mode == 5) {
        // Without a drawn parent, segment 7 names the object's own matrix.
        const uint32_t parent_matrix = missing(parent) ? 0 : load_u32(rdram, parent + obj::draw_word);
        emit(rdram, segment_6, physical(matrix));
        emit(rdram, segment_7, physical(missing(parent_matrix) ? matrix : parent_matrix));
    }
    if (mode == 6 || mode == 7) call_guest(rdram, ctx, s6::face_view_full, object);
    if (mode == 8 || mode == 9) call_guest(rdram, ctx, s6::face_view_yaw, object);

    GuestFrame frame(ctx, 0x18 + matrix_size);
    const uint32_t work = static_cast<uint32_t>(frame.at(0x18));
    call_guest(rdram, ctx, s6::compose_object_local_matrix, work, object);
    if (mode >= 2 && mode <= 5) call_guest(rdram, ctx, s6::apply_parent_matrix, work, parent);
    if (mode == 4 || mode == 5) {
        const uint32_t large = load_u32(rdram, object + obj::large_record);
        if (large != 0)
            for (int c = 0; c < 3; ++c) store_f32(rdram, large + mr::point_a + 4u * c, load_f32(rdram, element(work, 3, c)));
    }
    call_guest(rdram, ctx, s6::mtx_float_to_fixed, work, matrix);
}
