// The exchange report: two banners with a text line each, faded in over five
// frames; then either the damage line of the side and the tossed text that
// flies, is held and fades out, or (for an actor in state 10) a short hold
// before the other ending. And the grey level of a sprite's two colours.
#include "combat_moves.h"
#include "screen_objects.h"
#include "velquora/section_156/fight_records.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

// Report task fields.
constexpr uint32_t side = 0x90, target_state = 0x91, target_action = 0x92, actor_state = 0x93, actor_action = 0x94;
// The handlers share these work bytes and meet only through them: the start fills the sides,
// states and slots, and the later steps read them back on each call.
constexpr uint32_t actor_flag = 0x95, actor_level = 0x97, line_arg_1 = 0x98, line_arg_2 = 0x99, lift_1 = 0x9A, lift_2 = 0x9B;
// Offset 0xA4 has two uses: the toss reads it as the s16 toss_x, while the hold for an actor in
// state 10 writes a single byte there as hold_time.
constexpr uint32_t damage_a = 0xA0, damage_b = 0xA2, toss_x = 0xA4, toss_y = 0xA6, hold_time = 0xA4;
constexpr uint32_t slot_1 = 0xA9, slot_2 = 0xAA, object_total = 0xAB, target_flag = 0xAC, parent_copy = 0xAD, counter = 0xB0;
// Both are offsets into the parent task. parent_source has the same number as line_arg_1 of the
// report itself, so the base address decides which one is meant.
constexpr uint32_t parent_done = 0xAE, parent_source = 0x98;  // u8 of the parent
// Record fields.
constexpr uint32_t state_byte = 0x2D8, action_byte = 0x2D9, flag_2db = 0x2DB, flag_2dd = 0x2DD;
constexpr uint32_t level_count = 0x375, level_mark = 0x376, last_damage = 0x9A;
// Module data: formats and the toss constants.
constexpr uint32_t fade_in_1 = 0x8038BC14, fade_in_2 = 0x8038BC1C, damage_1 = 0x8038BC24, damage_2 = 0x8038BC2C;
constexpr uint32_t tossed = 0x8038BC38, clearing = 0x8038BC40, fading = 0x8038BC44;
constexpr uint32_t fall_modes_10_11 = 0x8038BC7C, fall_other = 0x8038BC80, drift = 0x8038BC84;
constexpr uint32_t kind_alpha = 0x0B;
constexpr uint8_t level_state = 10;

uint32_t record_a() { return g::game_state + rec::current; }
uint32_t record_b() { return g::game_state + rec::other; }
uint8_t side_of(const uint8_t* rdram, uint32_t task) { return load_u8(rdram, task + side); }
uint32_t actor_of(const uint8_t* rdram, uint32_t task) { return side_of(rdram, task) != 0 ? record_b() : record_a(); }

struct Banner {
    int32_t x, y;
    uint32_t kind;  // 0 when the banner was not made
};
// Reads the position afresh from the kind record of owned object i, so a banner moved earlier in
// the same call is seen at its new place.
Banner banner(const uint8_t* rdram, uint32_t task, uint32_t i) {
    const uint32_t kind = owned_kind(rdram, task, i);
    if (missing(kind)) return {0, 0, 0};
    return {load_s16(rdram, kind), load_s16(rdram, kind + 2), kind};
}
uint32_t line_text(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t line) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s156::compose_prompt_line_text, task, line));
}
// A report line beside its banner (print_text's x offset 1128), lifted by the line's offset byte.
void print_line(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t slot, uint32_t banner_index, uint32_t lift,
                uint32_t format, std::initializer_list<uint32_t> args) {
    const Banner b = banner(rdram, task, banner_index);
    if (b.kind == 0) return;  // a line is placed by its banner
    // A banner at (60, 198) with a lift byte of 5 puts the text at (1188, 196). The lift is
    // unsigned, so it can only raise the line.
    const int32_t x = b.x + 1128, y = b.y - load_u8(rdram, task + lift) + 3;
    GuestFrame frame(ctx, 0x28);
    const uint32_t* a = args.begin();
    // Callers must pass two or three values. A list of any other size would reach the second call,
    // which reads a[0] and a[1] without looking at the size.
    if (args.size() == 3) {
        call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format), a[0], a[1], a[2]);
    } else {
        call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format), a[0], a[1]);
    }
}
// Opens its own frame, so a handler that holds none can end with it. The counter is left alone:
// the new handler starts from whatever value was last stored.
void next_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, handler);
}
// Cuts off the fraction: fade(2, 4) is 127.5 and gives 127. The result stays within 0 to 255 as
// long as c lies between 0 and steps.
uint32_t fade(int32_t c, int32_t steps) { return static_cast<uint32_t>(zephr::trunc_to_s32(255.0 * c / steps)); }

}  // namespace

// exchange_report_start(task, object array)
ZEPHR_FUNC void func_8037D724_821344(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The selector is read once and copied to the task, so the later steps keep to this side even
    // if the selector changes during the report.
    const uint8_t s = load_u8(rdram, g::game_state + side_selector);
    const uint32_t actor = s != 0 ? record_b() : record_a(), target = other_record(actor);
    const uint32_t parent = load_u32(rdram, task + task_parent);
    store_u8(rdram, task + side, s);
    store_u8(rdram, task + target_state, load_u8(rdram, target + state_byte));
    store_u8(rdram, task + target_action, load_u8(rdram, target + action_byte));
    // This copy, not the live record, later decides which ending the intro chooses.
    store_u8(rdram, task + actor_state, load_u8(rdram, actor + state_byte));
    store_u8(rdram, task + actor_action, load_u8(rdram, actor + action_byte));
    store_u8(rdram, task + actor_flag, load_u8(rdram, actor + flag_2dd));
    store_u8(rdram, task + target_flag, load_u8(rdram, target + flag_2db));
    store_u8(rdram, task + parent_copy, load_u8(rdram, parent + parent_source));
    // Lowered here and raised to 1 when the fade out ends, so the parent can tell a running report
    // from a finished one.
    store_u8(rdram, parent + parent_done, 0);
    store_s16(rdram, task + counter, 0);
    const int32_t y_b = fight::mode_without_computer(rdram) ? 170 : 198;
    int32_t x1 = -20, y1 = 60, x2 = 60, y2 = y_b;
    uint8_t v = 0, s1 = 13, s2 = 14;
    // In state 10 the level count moves one banner and names its text slot. With v = 3, side 0
    // puts the first banner at (4, 72) with slot 3; the other side puts the second at x 36, 12
    // above y_b, also with slot 3. A count of 0 leaves the default places and the slots 13 and 14.
    if (load_u8(rdram, actor + state_byte) == level_state) {
        v = load_u8(rdram, actor + level_count);
        if (s == 0) {
            x1 = 8 * v - 20, y1 = 4 * v + 60;
            s1 = v == 0 ? 13 : v;
        } else {
            x2 = 60 - 8 * v, y2 = y_b - 4 * v;
            s2 = v == 0 ? 14 : v;
        }
    }
    store_u8(rdram, task + actor_level, v);
    store_u8(rdram, task + slot_1, s1);
    store_u8(rdram, task + slot_2, s2);
    GuestFrame frame(ctx, 0x20);
    // One byte of the frame serves both spawns by address, so the frame must outlive them and the
    // byte is cleared first, as stack memory holds old values.
    const auto made = static_cast<uint32_t>(frame.at(0x18));
    store_u8(rdram, made, 0);
    call_guest(rdram, ctx, s156::spawn_bar_sprite, task, x1, y1, uint32_t{s}, made);
    call_guest(rdram, ctx, s156::spawn_bar_sprite, task, x2, y2, uint32_t{static_cast<uint8_t>(s ^ 1)}, made);
    // The count is taken after both spawns so that it can include the new banners.
    store_u8(rdram, task + object_total, static_cast<uint8_t>(call_guest(rdram, ctx, s6::collect_task_objects, task)));
    install(rdram, ctx, task, s156::exchange_report_intro_address);
}

// exchange_report_intro(task, object array): both lines fade in over five frames
ZEPHR_FUNC void func_8037D93C_82155C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t s = side_of(rdram, task);
    const int16_t c = load_s16(rdram, task + counter);
    {
        GuestFrame frame(ctx, 0x18);
        // Must come before the texts are composed and before the argument and lift bytes are read
        // below.
        call_guest(rdram, ctx, s156::reset_prompt_line_bytes, task, uint32_t{s});
    }
    // With the counter going from 0 to 4 the alphas are 0, 63, 127, 191 and 255, the same for both
    // lines.
    const uint32_t a = fade(c, 4);
    const uint32_t text1 = line_text(rdram, ctx, task, s);
    print_line(rdram, ctx, task, load_u8(rdram, task + slot_1), 0, lift_1, fade_in_1, {a, load_u8(rdram, task + line_arg_1), text1});
    const uint32_t text2 = line_text(rdram, ctx, task, s ^ 1u);
    print_line(rdram, ctx, task, load_u8(rdram, task + slot_2), 1, lift_2, fade_in_2, {a, load_u8(rdram, task + line_arg_2), text2});
    store_s16(rdram, task + counter, static_cast<int16_t>(c + 1));
    // An equality test, so the counter has to start at 0, as the start handler leaves it. The
    // fifth call still draws, at full alpha, and then goes on.
    if (c + 1 != 5) return;
    // Both damages are copied here, so the damage line tests fixed values during its whole run.
    store_s16(rdram, task + damage_a, load_s16(rdram, record_a() + last_damage));
    store_s16(rdram, task + damage_b, load_s16(rdram, record_b() + last_damage));
    const bool level = load_u8(rdram, task + actor_state) == level_state;
    // The counter changes meaning here: until now it counted up, from here it is a countdown for
    // the chosen handler.
    store_s16(rdram, task + counter, level ? 10 : 32);
    next_state(rdram, ctx, task, level ? s156::exchange_report_hold_address : s156::exchange_report_damage_lines_address);
}

// exchange_report_damage_lines(task, object array): the side's damage line, bright to dark and back over 33 frames
ZEPHR_FUNC void func_8037DAE0_821700(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t before = load_s16(rdram, task + counter);
    const auto c = static_cast<int16_t>(before - 1);
    store_s16(rdram, task + counter, c);
    // The old value is tested, not the lowered one. Starting from 32, the calls that find 32 down
    // to 0 go on, which makes 33, and the one that finds -1 leaves.
    if (before < 0) return next_state(rdram, ctx, task, s156::flash_prompt_choices_address);
    // A V shape with its low point at 16: c = 31 gives 239, c = 17 gives 15, c = 16 gives 1 and c
    // = 1 gives 241.
    const auto v = static_cast<uint32_t>(c <= 16 ? 257 - 16 * c : 16 * c - 257);
    if (side_of(rdram, task) != 0) {
        // The damage tested is that of the record opposite the actor. When it is zero nothing is
        // drawn, but the countdown above has already run, so the timing stays the same.
        if (load_s16(rdram, task + damage_a) == 0) return;
        const uint32_t text = line_text(rdram, ctx, task, side_of(rdram, task));
        print_line(rdram, ctx, task, load_u8(rdram, task + slot_1), 0, lift_1, damage_1, {v, load_u8(rdram, task + line_arg_1), text});
    } else {
        if (load_s16(rdram, task + damage_b) == 0) return;
        const uint32_t text = line_text(rdram, ctx, task, 1);
        print_line(rdram, ctx, task, load_u8(rdram, task + slot_2), 1, lift_2, damage_2, {v, load_u8(rdram, task + line_arg_2), text});
    }
}

// exchange_report_hold(task, object array): 11 frames, then the other ending with its fade length
ZEPHR_FUNC void func_8037DC64_821884(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t before = load_s16(rdram, task + counter);
    store_s16(rdram, task + counter, static_cast<int16_t>(before - 1));
    if (before >= 0) return;
    // The mark is read live from the actor's record and compared with the level copied at the
    // start.
    const bool marked = load_u8(rdram, actor_of(rdram, task) + level_mark) == load_u8(rdram, task + actor_level);
    store_s16(rdram, task + counter, marked ? 20 : 16);
    store_u8(rdram, task + hold_time, marked ? 20 : 16);
    next_state(rdram, ctx, task, s156::fade_out_prompt_address);
}

// set_sprite_grey(unused, object, level): the red, green and blue of both colours to the level
ZEPHR_FUNC void func_8037DCEC_82190C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t kind = load_u32(rdram, arg_u32(ctx, 1) + sprite_record);
    const auto level = static_cast<uint8_t>(arg_u32(ctx, 2));
    // The gaps at 0x0B and 0x0F are deliberate steps over the bytes after each colour; 0x0B is the
    // alpha that the fade out writes, so it survives this call.
    for (uint32_t at : {0x08u, 0x09u, 0x0Au, 0x0Cu, 0x0Du, 0x0Eu}) store_u8(rdram, kind + at, level);
}

// exchange_report_toss_text(task, object array): the second line flies off under
// its fall and drift, then is held until the hold limit
ZEPHR_FUNC void func_8037DEE4_821B04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const bool short_toss = fight::mode_without_computer(rdram);
    const float g_fall = load_f32(rdram, module_data(short_toss ? fall_modes_10_11 : fall_other));
    // Frames 0 to 16 fly and 17 to 30 hold in the short form; otherwise 0 to 17 fly and 18 to 32
    // hold.
    const int16_t fly_limit = short_toss ? 16 : 17, hold_limit = short_toss ? 30 : 32;
    const int16_t h = load_s16(rdram, task + counter);
    if (h > hold_limit) {
        // The fade out lowers this before use, so 8 gives it the steps 7 to 0.
        store_s16(rdram, task + counter, 8);
        return next_state(rdram, ctx, task, s156::exchange_report_fade_out_address);
    }
    store_s16(rdram, task + counter, static_cast<int16_t>(h + 1));
    if (h > fly_limit) return;
    const uint32_t kind = owned_kind(rdram, task, 1);
    if (missing(kind)) return;  // nothing to toss without the second banner
    const float d = load_f32(rdram, module_data(drift));
    const auto fh = static_cast<float>(h);
    // Worked out from the start point each time, not added up, so cut fractions do not pile up and
    // toss_x and toss_y must stay unchanged in flight. The start speed is 14 to the left: at h =
    // 10 that part alone takes x from 60 to -80, and the drift term is added to it.
    store_s16(rdram, kind, static_cast<int16_t>(zephr::trunc_to_s32(static_cast<double>(d * fh * fh / 2.0f + static_cast<float>(load_s16(rdram, task + toss_x) - 14 * h)))));
    store_s16(rdram, kind + 2, static_cast<int16_t>(zephr::trunc_to_s32(static_cast<double>(g_fall * fh * fh / 2.0f + static_cast<float>(load_s16(rdram, task + toss_y))))));
    const uint32_t text = line_text(rdram, ctx, task, side_of(rdram, task) ^ 1u);
    // Printed after the banner has moved, since print_line takes its place from the banner.
    print_line(rdram, ctx, task, 14, 1, lift_2, tossed, {load_u8(rdram, task + line_arg_2), text});
}

// exchange_report_fade_out(task, object array): 8 frames of fading, then the slot cleared and the parent told
ZEPHR_FUNC void func_8037E0A4_821CC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const auto e = static_cast<int16_t>(load_s16(rdram, task + counter) - 1);
    store_s16(rdram, task + counter, e);
    if (e < 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::print_text, uint32_t{14}, int32_t{0}, int32_t{100}, module_data(clearing));
        // The parent is looked up and told before the task is destroyed, because its address is
        // kept in the task itself.
        store_u8(rdram, load_u32(rdram, task + task_parent) + parent_done, 1);
        call_guest(rdram, ctx, s6::destroy_task, task);
        return;
    }
    // The alphas run 223, 191, 159, 127, 95, 63, 31 and 0, and the banner below gets the same
    // value so both vanish together.
    const uint32_t a = fade(e, 8);
    const uint32_t text = line_text(rdram, ctx, task, side_of(rdram, task) ^ 1u);
    print_line(rdram, ctx, task, 14, 1, lift_2, fading, {a, load_u8(rdram, task + line_arg_2), text});
    const uint32_t kind = owned_kind(rdram, task, 1);
    if (!missing(kind)) store_u8(rdram, kind + kind_alpha, static_cast<uint8_t>(a));
}
