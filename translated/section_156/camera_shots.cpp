// Reaction camera shots: the shot table and its links, the placement check
// that casts rays through the volume a shot's camera path occupies, the two
// starters of the one camera shot task, the keyframes read from the ROM two
// at a time and blended, and the task's states up to the camera's return.
#include "velquora/section_156/fight_records.h"
#include "fight_sides.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::section156;

namespace {

namespace s11 = velquora::section_11;
namespace gsf = velquora::section156::fight::gs;

// An entry has its key in byte 0, flags in byte 1, start frame and hold as half words, and from
// 0x08 three link pointers, which fill it up to 20 bytes.
constexpr uint32_t shot_table = 0x80388098, shot_entry_size = 20;
// This key closes the table, so the search can never return an entry for key 87 itself.
constexpr uint8_t shot_table_end = 87;
constexpr uint32_t reaction_descriptor = 0x80387C64, direct_descriptor = 0x80387C50;
// The keyframe buffer ends where the request begins: 0x8038CC70 plus the 64 bytes of one read is
// 0x8038CCB0. A longer read would overwrite the request being played.
constexpr uint32_t shot_request = 0x8038CCB0, keyframe_buffer = 0x8038CC70;
constexpr uint32_t release_tag = 0x8038B59C, return_tag = 0x8038B604;
constexpr uint32_t release_tag_number = 508, return_tag_number = 532;
constexpr uint32_t frame_tag = 0x8038B520, frame_tag_number = 402;
// States of the shot task.
constexpr uint32_t play_frame = 0x80374994, next_shot_state = 0x803753C4, publish_request = 0x8037488C;
constexpr uint32_t play_state = 0x80374B74, release_state = 0x80374BAC, end_state = 0x80374CB8;
constexpr uint32_t restore_state = 0x80374D3C, hold_state = 0x80374CE4, wait_state = 0x8037532C;

// Table entry, link and shot record fields.
constexpr uint32_t entry_flags = 0x01, entry_start_frame = 0x02, entry_hold = 0x04, entry_links = 0x08;
constexpr uint8_t flag_mirrored_try = 0x01, flag_hold_return = 0x04, flag_hold_scaled = 0x08;
constexpr uint32_t link_bank = 0x00, link_entry = 0x02, link_next = 0x08;
// Bit 15 of the length field is a flag, so the length itself has to be masked with 0x7FFF.
constexpr uint32_t shot_keyframes = 0x00, shot_corner_a = 0x04, shot_corner_b = 0x10, shot_count = 0x1C, shot_length = 0x1E;
// Shot request fields.
constexpr uint32_t request_bank = 0x00, request_entry = 0x02, request_frame = 0x04, request_scale = 0x08;
// Camera shot task fields.
constexpr uint32_t shot_combatant = 0x2C, shot_bank = 0x30, shot_entry = 0x32, anchor = 0x34, anchor_heading = 0x40;
constexpr uint32_t early_end = 0x42, anchor_sin = 0x44, anchor_cos = 0x48, shot_mirror = 0x4C, time_scale = 0x50;
constexpr uint32_t table_entry = 0x54, shot_link = 0x58, hold_frames = 0x5C, hold_counter = 0x5E;
// Eye and target lie next to each other here as they do in the camera's kind record, which lets
// save_camera copy both as one run of 24 bytes.
constexpr uint32_t saved_eye = 0x60, saved_target = 0x6C, saved_fov = 0x78;
constexpr uint32_t kind_eye = 0x30, kind_target = 0x3C;
constexpr uint32_t model_kind = 0x74;
constexpr float camera_return_value = 35.0f;
constexpr uint8_t class_turned = 5;
// Angles have 0x2000 steps to a full turn, hence the masks with 0x1FFF in this file.
constexpr int32_t half_turn = 0x1000;

// The slot holds the one shot task, or 0 when none runs. The states read their fields through it
// and not through their own task argument, so it must stay filled until the end state.
uint32_t slot(const uint8_t* rdram) { return load_u32(rdram, g::game_state + gsf::camera_shot_task); }
bool mirrored_side(const uint8_t* rdram, uint32_t record) {
    return status_field(rdram, record, bits::mirror_shift, bits::mirror_mask) == bits::mirror_mask;
}
using velquora::section156::fight::mode_without_computer;
uint32_t bank_record(const uint8_t* rdram, uint16_t bank) { return load_u32(rdram, g::bank_table + 4u * bank); }
// The second word of the bank record points to a list of words, one for each entry, and the word
// found is used as the address of the shot record. Entry 3 is read 12 bytes into the list.
uint32_t bank_entry_word(const uint8_t* rdram, uint16_t bank, uint16_t entry) {
    return load_u32(rdram, load_u32(rdram, bank_record(rdram, bank) + 4) + 4u * entry);
}
float trig(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, int32_t angle) {
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, f, angle);
}
// The result is 0 when there is no camera object; the callers then put zeros in place of eye and
// target.
uint32_t camera_kind(const uint8_t* rdram) {
    const uint32_t camera = load_u32(rdram, g::game_state + gsf::camera_object);
    return missing(camera) ? 0 : load_u32(rdram, camera + object_kind_record);
}
void save_camera(uint8_t* rdram, uint32_t task) {
    const uint32_t kind = camera_kind(rdram);
    for (uint32_t i = 0; i < 24; i += 4) store_u32(rdram, task + saved_eye + i, missing(kind) ? 0 : load_u32(rdram, kind + kind_eye + i));
    // The third saved value is a constant and is not read from the camera, so the return ends at
    // 35 whatever the camera had before the shot.
    store_f32(rdram, task + saved_fov, camera_return_value);
}

// The placement check of one shot (bank, entry) around the task's combatant.
uint32_t shot_is_clear(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint16_t bank, uint16_t entry, bool mirror_request) {
    const uint32_t own = record_of(rdram, task);
    // The sign joins the combatant's own side with the request, and two mirrorings cancel out: a
    // mirrored combatant with a mirror request gives 1, so mirror is 0 and a clear shot returns 1.
    float s = mirrored_side(rdram, own) ? -1.0f : 1.0f;
    if (mirror_request) s = -s;
    const uint32_t mirror = s < 0.0f ? 1 : 0;
    // In this mode no ray is cast and the shot counts as clear, with the mirror value still
    // reported.
    if (mode_without_computer(rdram)) return 1 + mirror;
    const uint32_t kind = first_kind_record(rdram, task);
    const float px = load_f32(rdram, kind + kind_x), py = load_f32(rdram, kind + kind_y), pz = load_f32(rdram, kind + kind_z);
    int32_t h = load_s16(rdram, kind + kind_yaw);
    // start_reaction_camera_shot turns its anchor heading in the same way. The two must agree, or
    // the volume checked would not be the one the camera moves through.
    if (load_u8(rdram, own + rec::state_class) == class_turned) h += half_turn;
    const float c = trig(rdram, ctx, s6::cos_13bit, h), n = trig(rdram, ctx, s6::sin_13bit, h);
    const uint32_t shot = bank_entry_word(rdram, bank, entry);
    // Corner a is moved by 5 on all three axes and corner b by -5 on x and z, with its y kept.
    // Corners (-20, 0, -20) and (20, 30, 20) become (-15, 5, -15) and (15, 30, 15).
    const float corners[2][3] = {
        {load_f32(rdram, shot + shot_corner_a) + 5.0f, load_f32(rdram, shot + shot_corner_a + 4) + 5.0f, load_f32(rdram, shot + shot_corner_a + 8) + 5.0f},
        {load_f32(rdram, shot + shot_corner_b) - 5.0f, load_f32(rdram, shot + shot_corner_b + 4), load_f32(rdram, shot + shot_corner_b + 8) - 5.0f}};
    // Index 0 is the combatant's position; 1 and 2 are the two corners once turned and placed.
    float x[3] = {px, 0, 0}, y[3] = {py, 0, 0}, z[3] = {pz, 0, 0};
    for (int v = 0; v < 2; ++v) {
        // Mirroring changes the sign of the sideways offset before the turn, as step_camera_path
        // does with its keyframes. With a cosine of 0 and a sine of 1, an offset of (10, 5, 0)
        // lands at (px, py + 5, pz - 10).
        const float vx = s * corners[v][0], vy = corners[v][1], vz = corners[v][2];
        x[v + 1] = px + vx * c + vz * n;
        y[v + 1] = py + vy;
        z[v + 1] = pz - vx * n + vz * c;
    }
    GuestFrame frame(ctx, 0x20);
    const auto hit = [&](float x0, float y0, float z0, float x1, float y1, float z1) {
        return call_guest(rdram, ctx, s11::raycast_nearest_skip_surfaces_2, x0, y0, z0, x1, y1, z1) != 0;
    };
    // Eight rays go from the combatant's position to each mix of the two corners' x, y and z
    // values, and the first hit rejects the shot.
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            for (int k = 1; k <= 2; ++k)
                if (hit(x[0], y[0], z[0], x[i], y[j], z[k])) return 0;
    // The high bit of q picks the x value and the low bit the z value, so q = 2 is the x of corner
    // b with the z of corner a.
    const auto corner_x = [&](int q) { return x[1 + (q >> 1)]; };
    const auto corner_z = [&](int q) { return z[1 + (q & 1)]; };
    // At the height of corner a these rays join the four ground corners to each other, which
    // covers the four sides and both diagonals.
    for (int m = 0; m <= 2; ++m)
        for (int q = m; q <= 3; ++q)
            if (hit(corner_x(m), y[1], corner_z(m), corner_x(q), y[1], corner_z(q))) return 0;
    return 1 + mirror;
}

// The combatant's own side is tried first, and the mirrored placement follows when the first is
// blocked and the entry allows it. The result says which of the two fitted, as 1 + mirror.
uint32_t try_shot(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t link, bool mirrored_try) {
    if (missing(link)) return 0;
    const uint16_t bank = load_u16(rdram, link + link_bank), entry = load_u16(rdram, link + link_entry);
    const uint32_t r = shot_is_clear(rdram, ctx, task, bank, entry, false);
    if (r != 0 || !mirrored_try) return r;
    return shot_is_clear(rdram, ctx, task, bank, entry, true);
}

uint32_t find_entry(const uint8_t* rdram, uint8_t key) {
    // The loop has no other bound than the closing key, so a table without it would be read past
    // its end.
    for (uint32_t at = module_data(shot_table);; at += shot_entry_size) {
        const uint8_t k = load_u8(rdram, at);
        if (k == shot_table_end) return 0;
        if (k == key) return at;
    }
}

// The shot's length F for the request's time scale (a negative product counts as -1).
int32_t shot_frames(const uint8_t* rdram, uint32_t request, uint32_t shot) {
    const auto n = static_cast<uint16_t>(load_u16(rdram, shot + shot_length) & 0x7FFF);
    const double product = static_cast<double>(static_cast<float>(n) * load_f32(rdram, request + request_scale)) * 1.0;
    // The fraction is cut off: a length of 45 at scale 0.5 is 22.5 and gives 22 frames.
    return product < 0.0 ? -1 : zephr::trunc_to_s32(product);
}

// position counts in keyframes and not in frames; its whole part selects a keyframe and fraction
// is the way to the next one.
struct ShotTime {
    float position, fraction, last_position;
    uint16_t flag_and_length, last_frame;
};
ShotTime shot_time(const uint8_t* rdram, uint32_t request) {
    const uint32_t shot = bank_entry_word(rdram, load_u16(rdram, request + request_bank), load_u16(rdram, request + request_entry));
    const int32_t frames = shot_frames(rdram, request, shot);
    ShotTime t{};
    t.last_frame = static_cast<uint16_t>(frames);
    t.flag_and_length = static_cast<uint16_t>((load_u16(rdram, shot + shot_length) & 0x8000) | static_cast<uint16_t>(frames));
    // A shot of 0 frames keeps 0 here, so that the last frame does not wrap to 65535.
    if (frames != 0) t.last_frame = static_cast<uint16_t>(frames - 1);
    t.last_position = static_cast<float>(load_u16(rdram, shot + shot_count)) - 1.0f;
    // A last frame of 0 would divide by zero below; position and fraction then stay 0 and the
    // first keyframe is used.
    if (t.last_frame != 0) {
        // With 5 keyframes and 41 frames the last position is 4 and the last frame 40, so frame 25
        // lies at 4 * 25 / 40 = 2.5, with a fraction of 0.5.
        t.position = t.last_position * static_cast<float>(load_u16(rdram, request + request_frame)) / static_cast<float>(t.last_frame);
        t.fraction = t.position - static_cast<float>(zephr::trunc_to_s32(static_cast<double>(t.position)));
        // At or past the end the position is held on the last keyframe with a fraction of 0, which
        // keeps evaluate_camera_shot from blending with the data behind it.
        if (!(t.position < t.last_position)) t.position = t.last_position, t.fraction = 0.0f;
    }
    return t;
}

// A camera goal request with thirteen stack words after (tag, number, owner, mode).
void request_camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t owner, uint32_t mode,
                         uint32_t kind, const float (&eye)[3], const float (&target)[3], float fov, uint32_t* result,
                         int32_t last_word = 0) {
    // The thirteen words start at 0x10, after the space for the four register arguments, and end
    // at 0x44, so they fit in the 0x48 byte frame.
    GuestFrame frame(ctx, 0x48);
    const auto r = static_cast<uint32_t>(call_guest(rdram, ctx, s11::set_camera_goal, module_data(tag), number, owner, mode, kind, 1.0f,
                                                    eye[0], eye[1], eye[2], 1.0f, target[0], target[1], target[2], 1.0f, fov,
                                                    uint32_t{1}, last_word));
    if (result != nullptr) *result = r;
}

}  // namespace

// get_bank_rom_offset(bank) -> the ROM offset of the bank's first resource file (64 bits)
ZEPHR_FUNC void func_80373BB0_8177D0(uint8_t* rdram, zephr_context* ctx) {
    const auto bank = static_cast<uint16_t>(arg_u32(ctx, 0));
    // The first word of the bank record points to a list of file numbers, and the first of them is
    // the file looked up.
    const uint16_t file = load_u16(rdram, load_u32(rdram, bank_record(rdram, bank)));
    GuestFrame frame(ctx, 0x18);
    return_u64(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s6::file_rom_offset, uint32_t{file})));
}

// get_bank_entry_word(bank, entry) -> the entry word
ZEPHR_FUNC void func_80373BF0_817810(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, bank_entry_word(rdram, static_cast<uint16_t>(arg_u32(ctx, 0)), static_cast<uint16_t>(arg_u32(ctx, 1))));
}

// camera_shot_frame_count(request) -> the frame limit of the shot
ZEPHR_FUNC void func_80373C24_817844(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t request = arg_u32(ctx, 0);
    const uint32_t shot = bank_entry_word(rdram, load_u16(rdram, request + request_bank), load_u16(rdram, request + request_entry));
    // For a shot of one frame or more this equals the last frame that shot_time works out: 41
    // frames give 40.
    return_u32(ctx, static_cast<uint16_t>(shot_frames(rdram, request, shot) - 1));
}

// camera_shot_time(request, position out, fraction out, flag-and-length out, last frame out) -> the last position
ZEPHR_FUNC void func_80373D14_817934(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t request = arg_u32(ctx, 0), position = arg_u32(ctx, 1), fraction = arg_u32(ctx, 2);
    const uint32_t flag_and_length = arg_u32(ctx, 3), last_frame = arg_word(rdram, ctx, 4);
    const ShotTime t = shot_time(rdram, request);
    store_u16(rdram, last_frame, t.last_frame);
    store_u16(rdram, flag_and_length, t.flag_and_length);
    store_f32(rdram, position, t.position);
    store_f32(rdram, fraction, t.fraction);
    return_f32(ctx, t.last_position);
}

// evaluate_camera_shot(out keyframe, request)
ZEPHR_FUNC void func_80373F3C_817B5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), request = arg_u32(ctx, 1);
    const auto bank = static_cast<uint16_t>(load_u16(rdram, request + request_bank));
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, velquora::section_156::get_bank_rom_offset, uint32_t{bank});
    // The value must be taken from the register before the next guest call can overwrite it.
    const auto rom_base = static_cast<uint32_t>(ctx->r3);  // the low word of the 64-bit result
    const uint32_t shot = bank_entry_word(rdram, bank, load_u16(rdram, request + request_entry));
    const ShotTime t = shot_time(rdram, request);
    const auto k = static_cast<uint16_t>(zephr::trunc_to_s32(static_cast<double>(t.position)));
    const uint32_t buffer = module_data(keyframe_buffer);
    // Keyframes are 32 bytes each, so keyframe 3 is 96 bytes on. The mask drops the top byte of
    // the offset word before it is added to the ROM base.
    const uint32_t rom = rom_base + ((load_u32(rdram, shot + shot_keyframes) + 32u * k) & 0xFFFFFF);
    // One read of 64 bytes brings in keyframe k and the one after it, the two that the blend
    // needs.
    call_guest(rdram, ctx, s6::anim_dma_read, rom, buffer, uint32_t{64});
    // The whole keyframe is copied first, which is already the result when the fraction is 0.
    for (uint32_t i = 0; i < 32; i += 4) store_u32(rdram, out + i, load_u32(rdram, buffer + i));
    if (t.fraction != 0.0f) {
        // The first seven words are floats and can be blended directly. The angle in the last word
        // wraps around and is handled on its own below.
        for (uint32_t i = 0; i < 28; i += 4) {
            const float a = load_f32(rdram, buffer + i), b = load_f32(rdram, buffer + 32 + i);
            store_f32(rdram, out + i, a + (b - a) * t.fraction);
        }
        const int16_t angle_k = load_s16(rdram, buffer + 0x1C);
        // The difference is brought to the shorter way round, from -4096 to 4095. From 8000 to 100
        // it is 292 and not -7900, so a fraction of 0.5 gives 8000 + 146 = 8146.
        int32_t d = (load_s16(rdram, buffer + 0x3C) - angle_k) & 0x1FFF;
        if ((d & 0x1000) != 0) d -= 0x2000;
        const float blended = static_cast<float>(d) * t.fraction + static_cast<float>(angle_k);
        store_s16(rdram, out + 0x1C, static_cast<int16_t>(zephr::trunc_to_s32(static_cast<double>(blended))));
    }
    const uint16_t angle = load_u16(rdram, out + 0x1C);
    // The 13 bit angle is extended to a signed 16 bit value: 8146 becomes -46, and the result lies
    // between -4096 and 4095.
    store_u16(rdram, out + 0x1C, (angle & 0x1000) != 0 ? static_cast<uint16_t>(angle | 0xE000) : static_cast<uint16_t>(angle & 0x0FFF));
}

// clear_camera_shot_slot()
ZEPHR_FUNC void func_80374254_817E74(uint8_t* rdram, zephr_context*) { store_u32(rdram, g::game_state + gsf::camera_shot_task, 0); }

// camera_shot_is_clear(task, bank, entry, mirror request) -> 0 blocked, else 1 + mirror
ZEPHR_FUNC void func_80374260_817E80(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, shot_is_clear(rdram, ctx, arg_u32(ctx, 0), static_cast<uint16_t>(arg_u32(ctx, 1)),
                                  static_cast<uint16_t>(arg_u32(ctx, 2)), static_cast<uint8_t>(arg_u32(ctx, 3)) != 0));
}

// start_camera_shot_task(task, bank, entry, time scale)
ZEPHR_FUNC void func_8037470C_81832C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const auto bank = static_cast<uint16_t>(arg_u32(ctx, 1)), entry = static_cast<uint16_t>(arg_u32(ctx, 2));
    const float scale = arg_word_f32(rdram, ctx, 3);
    // A shot that is already running is left alone, and the new one is dropped without any report
    // to the caller.
    if (slot(rdram) != 0) return;
    GuestFrame frame(ctx, 0x18);
    const auto shot = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, module_data(direct_descriptor)));
    // The result is stored before it is checked, so a failed creation leaves the slot in its empty
    // state.
    store_u32(rdram, g::game_state + gsf::camera_shot_task, shot);
    if (missing(shot)) return;
    store_u32(rdram, shot + shot_combatant, task);
    store_u16(rdram, shot + shot_bank, bank);
    store_u16(rdram, shot + shot_entry, entry);
    // This starter makes no placement check; the mirroring follows from the combatant's side
    // alone. The anchor is not set here either: anchor_camera_shot fills it from the slot's task.
    store_u8(rdram, shot + shot_mirror, mirrored_side(rdram, record_of(rdram, task)) ? 1 : 0);
    store_f32(rdram, shot + time_scale, scale);
    store_s16(rdram, shot + early_end, 0);
    // A hold of 0 lets the release state pass on its first call.
    store_u16(rdram, shot + hold_frames, 0);
    store_u16(rdram, shot + hold_counter, 0);
    save_camera(rdram, shot);
}

// publish_camera_shot_request(task): the shot of the slot's task as the request being played, from its frame 0
ZEPHR_FUNC void func_8037488C_8184AC(uint8_t* rdram, zephr_context*) {
    // The slot must hold a task when this runs, since its fields are read without a check.
    const uint32_t shot = slot(rdram), request = module_data(shot_request);
    store_u16(rdram, request + request_bank, load_u16(rdram, shot + shot_bank));
    store_u16(rdram, request + request_entry, load_u16(rdram, shot + shot_entry));
    store_u16(rdram, request + request_frame, 0);
    store_f32(rdram, request + request_scale, load_f32(rdram, shot + time_scale));
}

// anchor_camera_shot(task)
ZEPHR_FUNC void func_803748C0_8184E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t shot = slot(rdram);
    const uint32_t kind = first_kind_record(rdram, load_u32(rdram, shot + shot_combatant));
    // The place is copied once, so the camera path stays where it was anchored even if the
    // combatant moves during the shot.
    for (uint32_t i = 0; i < 12; i += 4) store_u32(rdram, shot + anchor + i, load_u32(rdram, kind + kind_x + i));
    const int16_t heading = load_s16(rdram, kind + kind_yaw);
    store_s16(rdram, shot + anchor_heading, heading);
    // Sine and cosine are stored with the anchor so that step_camera_path can use them on each
    // frame without working them out again.
    store_f32(rdram, shot + anchor_sin, trig(rdram, ctx, s6::sin_13bit, heading));
    store_f32(rdram, shot + anchor_cos, trig(rdram, ctx, s6::cos_13bit, heading));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(publish_request), arg_u32(ctx, 0));
}

// camera_shot_start_state(task, object array): the anchor, then the shot plays
ZEPHR_FUNC void func_80374960_818580(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // The anchor and the request must be in place before the play state runs, because its first
    // frame reads both.
    call_guest(rdram, ctx, velquora::section_156::anchor_camera_shot, task);
    install(rdram, ctx, task, play_state);
}

// step_camera_path(task): one camera request for the shot's frame, its
// offsets mirrored sideways when asked, turned by the anchor's yaw and placed
// at the anchor; 1 once the frame count reaches the shot's last frame or an
// early end is asked for.
ZEPHR_FUNC void func_80374994_8185B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint32_t shot = slot(rdram), request = module_data(shot_request);
    const float px = load_f32(rdram, shot + anchor), py = load_f32(rdram, shot + anchor + 4), pz = load_f32(rdram, shot + anchor + 8);
    const float s = load_f32(rdram, shot + anchor_sin), c = load_f32(rdram, shot + anchor_cos);
    const bool mirror = load_u8(rdram, shot + shot_mirror) != 0;
    GuestFrame frame(ctx, 0x38);
    // The keyframe takes the 32 bytes from 0x18 to the end of the 0x38 byte frame.
    const auto sample = static_cast<uint32_t>(frame.at(0x18));
    const auto last = static_cast<uint16_t>(call_guest(rdram, ctx, velquora::section_156::camera_shot_frame_count, request));
    // The sample is taken before the frame number is raised, so the first call shows frame 0.
    call_guest(rdram, ctx, velquora::section_156::evaluate_camera_shot, sample, request);
    const auto at = [&](uint32_t i) { return load_f32(rdram, sample + 4 * i); };
    // Words 0 to 2 are the eye offset and 3 to 5 the target offset; mirroring changes the sign of
    // the sideways part of both.
    const float a = mirror ? -at(0) : at(0), b = mirror ? -at(3) : at(3);
    const float eye[3] = {px + a * c + at(2) * s, py + at(1), pz - a * s + at(2) * c};
    const float target[3] = {px + b * c + at(5) * s, py + at(4), pz - b * s + at(5) * c};
    request_camera_goal(rdram, ctx, frame_tag, frame_tag_number, owner, 0, 1, eye, target, at(6), nullptr, load_s16(rdram, sample + 0x1C));
    const auto played = static_cast<uint16_t>(load_u16(rdram, request + request_frame) + 1);
    store_u16(rdram, request + request_frame, played);
    // The raised number is compared, so with a last frame of 40 the calls for frames 0 to 38
    // return 0 and the call that shows frame 39 returns 1. An early end still gets its camera
    // request for this frame.
    return_u32(ctx, played < last && load_s16(rdram, shot + early_end) == 0 ? 0 : 1);
}

// camera_shot_play_state(task, object array)
ZEPHR_FUNC void func_80374B74_818794(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(play_frame), task, objects) != 0) install(rdram, ctx, task, release_state);
}

// camera_shot_release_state(task)
ZEPHR_FUNC void func_80374BAC_8187CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t shot = slot(rdram);
    // An early end skips whatever is left of the hold.
    if (load_s16(rdram, shot + early_end) == 0) {
        const auto counter = static_cast<uint16_t>(load_u16(rdram, shot + hold_counter) + 1);
        store_u16(rdram, shot + hold_counter, counter);
        // The raised count is compared here, so a hold of 5 is released on the fifth call, and
        // holds of 0 and 1 on the first.
        if (counter < load_u16(rdram, shot + hold_frames)) return;
    }
    // The goal is the camera's present eye and target, so the release starts from where the shot
    // has left it.
    const uint32_t kind = camera_kind(rdram);
    float eye[3] = {}, target[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
        eye[i] = missing(kind) ? 0.0f : load_f32(rdram, kind + kind_eye + 4 * i);
        target[i] = missing(kind) ? 0.0f : load_f32(rdram, kind + kind_target + 4 * i);
    }
    request_camera_goal(rdram, ctx, release_tag, release_tag_number, task, mode_without_computer(rdram) ? 8 : 3, 1, eye, target,
                        camera_return_value, nullptr);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, end_state);
}

// camera_shot_end_state(task)
ZEPHR_FUNC void func_80374CB8_8188D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Emptying the slot is what lets the two starters accept a new shot, as both refuse while it
    // is filled.
    store_u32(rdram, g::game_state + gsf::camera_shot_task, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// camera_shot_hold_state(task)
ZEPHR_FUNC void func_80374CE4_818904(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t shot = slot(rdram);
    if (load_s16(rdram, shot + early_end) == 0) {
        const uint16_t counter = load_u16(rdram, shot + hold_counter);
        store_u16(rdram, shot + hold_counter, static_cast<uint16_t>(counter + 1));
        // The count is compared as it was before the raise, so a hold of 5 ends on the sixth call
        // and leaves 6 stored. The release state, reached later through the restore state, then
        // passes at once instead of holding a second time.
        if (counter < load_u16(rdram, shot + hold_frames)) return;
    }
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, restore_state);
}

// camera_shot_restore_state(task)
ZEPHR_FUNC void func_80374D3C_81895C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t shot = slot(rdram);
    float eye[3], target[3];
    for (uint32_t i = 0; i < 3; ++i) {
        eye[i] = load_f32(rdram, shot + saved_eye + 4 * i);
        target[i] = load_f32(rdram, shot + saved_target + 4 * i);
    }
    uint32_t result = 0;
    request_camera_goal(rdram, ctx, return_tag, return_tag_number, task, 0, 2, eye, target, load_f32(rdram, shot + saved_fov), &result);
    // The request is repeated each time the state runs until it returns 0, and the release follows
    // after that.
    if (result != 0) return;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, release_state);
}

// find_reaction_shot_entry(key) -> the table entry or 0
ZEPHR_FUNC void func_80374DF0_818A10(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, find_entry(rdram, static_cast<uint8_t>(arg_u32(ctx, 0))));
}

// check_camera_shot_placement(task, link, mirror request) -> 0 or 1 + mirror
ZEPHR_FUNC void func_80374E48_818A68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), link = arg_u32(ctx, 1);
    if (missing(link)) return return_u32(ctx, 0);
    return_u32(ctx, shot_is_clear(rdram, ctx, task, load_u16(rdram, link + link_bank), load_u16(rdram, link + link_entry),
                                  static_cast<uint8_t>(arg_u32(ctx, 2)) != 0));
}

// try_reaction_shot(task, link, mirrored try allowed) -> 0 or 1 + mirror
ZEPHR_FUNC void func_80374E88_818AA8(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, try_shot(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), static_cast<uint8_t>(arg_u32(ctx, 2)) != 0));
}

// start_reaction_camera_shot(task, time scale)
ZEPHR_FUNC void func_80374F04_818B24(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const float scale = arg_word_f32(rdram, ctx, 1);
    const uint32_t opponent = opponent_of(rdram, task), own = record_of(rdram, task);
    if (load_u8(rdram, g::game_state + gsf::shots_enabled) == 0 || slot(rdram) != 0) return;
    uint8_t key = load_u8(rdram, own + rec::action);
    // Actions below 37 share the table entry with key 0; from 37 on the action number is the key
    // itself.
    if (key < 37) key = 0;
    const uint32_t entry = find_entry(rdram, key);
    if (entry == 0) return;
    const bool mirrored_try = (load_u8(rdram, entry + entry_flags) & flag_mirrored_try) != 0;
    const auto kind_of = [&](uint32_t t) {
        const uint32_t model = model_of(rdram, t);
        // 0xFF matches neither of the two kinds compared below, so a missing model leads to the
        // general search through the links.
        return missing(model) ? 0xFFu : uint32_t{load_u8(rdram, model + model_kind)};
    };
    uint32_t r = 0, link = 0;
    // For this pairing the second link is the one candidate, with no fallback to the others.
    if (kind_of(task) == 3 && kind_of(opponent) == 0) {
        link = load_u32(rdram, entry + entry_links + 4);
        r = try_shot(rdram, ctx, task, link, mirrored_try);
    } else {
        // The links are tried in table order and the first that fits ends the loop, so link still
        // names the shot that r belongs to.
        for (uint32_t i = 0; i < 3 && r == 0; ++i) {
            link = load_u32(rdram, entry + entry_links + 4 * i);
            r = try_shot(rdram, ctx, task, link, mirrored_try);
        }
    }
    // If no shot fits, no task is created and the slot stays empty for a later attempt.
    if (r == 0) return;
    GuestFrame frame(ctx, 0x18);
    const auto shot = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, module_data(reaction_descriptor)));
    store_u32(rdram, g::game_state + gsf::camera_shot_task, shot);
    if (missing(shot)) return;
    const uint32_t kind = first_kind_record(rdram, task);
    store_u32(rdram, shot + shot_combatant, task);
    for (uint32_t i = 0; i < 12; i += 4) store_u32(rdram, shot + anchor + i, load_u32(rdram, kind + kind_x + i));
    int32_t heading = load_s16(rdram, kind + kind_yaw);
    // The sum is wrapped to 13 bits before it is stored: 0x1800 + 0x1000 gives 0x0800.
    if (load_u8(rdram, own + rec::state_class) == class_turned) heading = (heading + half_turn) & 0x1FFF;
    store_s16(rdram, shot + anchor_heading, static_cast<int16_t>(heading));
    const int16_t stored = load_s16(rdram, shot + anchor_heading);
    store_f32(rdram, shot + anchor_sin, trig(rdram, ctx, s6::sin_13bit, stored));
    store_f32(rdram, shot + anchor_cos, trig(rdram, ctx, s6::cos_13bit, stored));
    // The result of the check becomes the mirror byte: 1 is stored as 0 and 2 as 1.
    store_u8(rdram, shot + shot_mirror, static_cast<uint8_t>(r - 1));
    store_f32(rdram, shot + time_scale, scale);
    store_u32(rdram, shot + table_entry, entry);
    // Bank and entry are not written here; the wait state copies them from this link before it
    // publishes the request.
    store_u32(rdram, shot + shot_link, link);
    store_s16(rdram, shot + early_end, 0);
    const uint16_t hold = load_u16(rdram, entry + entry_hold);
    if ((load_u8(rdram, entry + entry_flags) & flag_hold_scaled) == 0) {
        store_u16(rdram, shot + hold_frames, hold);
    } else {
        // The hold grows with the signed value in the record: a hold of 20 gives 90 frames at 2
        // and 30 at -1. Values below -2 make the product negative, and 0xFFFF is stored then.
        const double product = (static_cast<double>(load_s8(rdram, own + rec::hold_scaling)) + 2.5) * static_cast<double>(hold);
        store_u16(rdram, shot + hold_frames, product < 0.0 ? 0xFFFF : static_cast<uint16_t>(zephr::trunc_to_s32(product)));
    }
    store_u16(rdram, shot + hold_counter, 0);
    // The view from before the shot is kept so that camera_shot_restore_state can bring the camera
    // back to it.
    save_camera(rdram, shot);
}

// camera_shot_next_state(task, object array): plays the shot; at its end a
// further linked shot that fits waits for its start frame, else the hold or
// the release follows.
ZEPHR_FUNC void func_803753C4_818FE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(play_frame), task, objects) == 0) return;
    const uint32_t shot = slot(rdram), combatant = load_u32(rdram, shot + shot_combatant);
    const uint32_t next = load_u32(rdram, load_u32(rdram, shot + shot_link) + link_next);
    // The placement check works out the mirror byte from the side and the request, so a difference
    // between side and byte means that the mirrored try was the one used. The next shot gets a
    // mirrored try in that case alone.
    const bool flag = mirrored_side(rdram, record_of(rdram, combatant)) != (load_u8(rdram, shot + shot_mirror) != 0);
    if (next != 0 && try_shot(rdram, ctx, combatant, next, flag) != 0) {
        // The link has to be replaced before the wait state runs, as that state loads the next
        // shot from it.
        store_u32(rdram, shot + shot_link, next);
        return install(rdram, ctx, task, wait_state);
    }
    // The hold and release states count in this field, and both need it to start from 0.
    store_u16(rdram, shot + hold_counter, 0);
    // With the flag set the hold is followed by the return to the saved view and then the release;
    // without it the release follows directly.
    const bool holds = (load_u8(rdram, load_u32(rdram, shot + table_entry) + entry_flags) & flag_hold_return) != 0;
    install(rdram, ctx, task, holds ? hold_state : release_state);
}

// camera_shot_wait_state(task)
ZEPHR_FUNC void func_8037532C_818F4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t shot = slot(rdram);
    const uint32_t entry = load_u32(rdram, shot + table_entry), link = load_u32(rdram, shot + shot_link);
    GuestFrame frame(ctx, 0x18);
    const auto start = static_cast<uint16_t>(call_guest(rdram, ctx, s6::round_u16_scaled, uint32_t{load_u16(rdram, entry + entry_start_frame)}));
    const uint32_t model = model_of(rdram, load_u32(rdram, shot + shot_combatant));
    // The shot waits until the combatant's model has reached the scaled start frame. That frame
    // comes from the table entry and not from the link, so it is the same for each shot of a
    // chain.
    if (start > load_u16(rdram, model + model_frame)) return;
    store_u16(rdram, shot + shot_bank, load_u16(rdram, link + link_bank));
    store_u16(rdram, shot + shot_entry, load_u16(rdram, link + link_entry));
    // Bank and entry must be stored before this call, which copies them into the request and sets
    // its frame back to 0. The anchor is left as it was, so a linked shot plays around the same
    // place.
    call_guest(rdram, ctx, LOOKUP_FUNC(publish_request), task);
    install(rdram, ctx, task, next_shot_state);
}
