// The result report after a fight: a dark panel and, one step per wait, the
// first line, both scores, the percentage and the grade mark; each wait is 20
// frames (64 before the end) unless A or Z on controller 1 cuts it; at the
// end the texts are cleared and the follow-up task starts under the parent.
#include <cmath>
#include <initializer_list>

#include "combat_moves.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t counter = 0xB0, cleared_b3 = 0xB3;  // s16, u8 of the report task
constexpr uint32_t parent_ready = 0xAE;                  // u8 of the parent
// Record fields of the report.
constexpr uint32_t score = 0x2FC, counted = 0x2FD, percentage = 0x2FE, grade = 0x2FF;
constexpr uint32_t fallback_marker = 0x9E;  // u16 of record B: 0xFFFF selects the fallback line
constexpr uint32_t pad_one = 0x80089474, pad_pressed = 4;
constexpr uint16_t skip_buttons = 0x8000 | 0x2000;
constexpr uint32_t grade_red = 0x80389BC4, grade_green = 0x80389BCC, grade_blue = 0x80389BD4;
constexpr uint32_t follow_up_descriptor = 0x80389B14;
constexpr uint32_t fallback_format = 0x8038CA3C, name_format = 0x8038CA54, item_format = 0x8038CA5C;
constexpr uint32_t score_a_format = 0x8038CA64, score_b_format = 0x8038CA6C, ratio_format = 0x8038CA74;
constexpr uint32_t clear_formats[5] = {0x8038CA7C, 0x8038CA80, 0x8038CA84, 0x8038CA88, 0x8038CA8C};
constexpr uint32_t label_piece = 0x803821B0, grade_mark = 0x803822F0;
constexpr int16_t step_wait = 20, last_wait = 64;

uint32_t record_a() { return g::game_state + rec::current; }
uint32_t record_b() { return g::game_state + rec::other; }

struct Label {
    int32_t x, y;
    uint8_t r, g, b, kind;
};
void label(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t made, Label l) {
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, LOOKUP_FUNC(label_piece), task, l.x, l.y, uint32_t{l.r}, uint32_t{l.g}, uint32_t{l.b}, uint32_t{l.kind}, made);
}
void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, int32_t x, int32_t y, uint32_t format, uint32_t a, uint32_t b = 0) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format), a, b);
}
// The wait of states 2 to 5: false while it goes on.
bool waited(uint8_t* rdram, uint32_t task) {
    const int16_t c = load_s16(rdram, task + counter);
    store_s16(rdram, task + counter, static_cast<int16_t>(c - 1));
    return c < 0 || (load_u16(rdram, pad_one + pad_pressed) & skip_buttons) != 0;
}
void next(uint8_t* rdram, zephr_context* ctx, uint32_t task, int16_t wait, uint32_t handler) {
    store_s16(rdram, task + counter, wait);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, handler);
}
constexpr Label blue_label(int32_t y, uint8_t kind) { return {46, y, 80, 80, 255, kind}; }

// A step after its wait: the step's label pieces on a counter of the step's
// own, then the rest of the step with that counter.
template <typename Rest>
void report_step(uint8_t* rdram, zephr_context* ctx, uint32_t task, std::initializer_list<Label> labels, Rest&& rest) {
    if (!waited(rdram, task)) return;
    GuestFrame frame(ctx, 0x40);
    const auto made = static_cast<uint32_t>(frame.at(0x38));
    store_u8(rdram, made, 0);
    for (const Label& l : labels) label(rdram, ctx, task, made, l);
    rest(made);
}

}  // namespace

// start_result_report(task): the panel and the first line once the parent is ready
ZEPHR_FUNC void func_803823D8_825FF8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u8(rdram, load_u32(rdram, task + task_parent) + parent_ready) == 0) return;
    const uint32_t a = record_a();
    GuestFrame frame(ctx, 0x60);
    const auto made = static_cast<uint32_t>(frame.at(0x58));
    store_u8(rdram, made, 0);
    store_u8(rdram, a + grade, static_cast<uint8_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s20::grade_fight_performance_address))));
    store_u8(rdram, task + cleared_b3, 0);
    call_guest(rdram, ctx, s11::spawn_object_two_colors, task, made, int32_t{36}, int32_t{86}, int32_t{240}, int32_t{100}, uint32_t{11},
               uint32_t{32}, uint32_t{32}, uint32_t{32}, uint32_t{128}, uint32_t{2}, uint32_t{32}, uint32_t{32}, uint32_t{32}, uint32_t{64});
    label(rdram, ctx, task, made, blue_label(96, 0));
    refill_objects(rdram, ctx, task);
    const uint8_t state = load_u8(rdram, a + rec::state_class), action = load_u8(rdram, a + rec::action);
    if (load_u16(rdram, record_b() + fallback_marker) == 0xFFFF) {
        print(rdram, ctx, 2, 106, 100, fallback_format, 4);
    } else if (state <= 10 || state == 15) {
        // The name is two reads from the type data; a record without type data has no name to print.
        const uint32_t type = load_u32(rdram, a + rec::action_entry);
        const uint32_t link = missing(type) ? 0 : load_u32(rdram, type);
        if (!missing(link)) print(rdram, ctx, 2, 106, 100, name_format, 4, load_u32(rdram, link));
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::count_move_use_address), uint32_t{action});
    } else if (state == 11 || state == 12) {
        const auto word = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_item_data_word, uint32_t{action}));
        print(rdram, ctx, 2, 106, 100, item_format, 4, word);
    }
    next(rdram, ctx, task, step_wait, s156::report_show_scores_address);
}

// report_show_scores(task)
ZEPHR_FUNC void func_803825CC_8261EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    report_step(rdram, ctx, task, {blue_label(116, 1), {110, 116, 192, 192, 0, 4}, {170, 116, 192, 0, 0, 5}}, [&](uint32_t) {
        print(rdram, ctx, 3, 140, 118, score_a_format, 4, load_u8(rdram, record_a() + score));
        print(rdram, ctx, 4, 208, 118, score_b_format, 4, load_u8(rdram, record_b() + score));
        next(rdram, ctx, task, step_wait, s156::report_show_ratio_address);
    });
}

// report_show_ratio(task): the counted part of record A's score in percent
ZEPHR_FUNC void func_80382744_826364(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    report_step(rdram, ctx, task, {blue_label(136, 2)}, [&](uint32_t) {
        const uint32_t a = record_a();
        const uint8_t whole = load_u8(rdram, a + score);
        // A score of 0 has no ratio: it shows 0.
        const int32_t p = whole == 0 ? 0
                                     : static_cast<int32_t>(std::nearbyint(static_cast<float>(load_u8(rdram, a + counted)) /
                                                                           static_cast<float>(whole) * 100.0f));
        store_u8(rdram, a + percentage, static_cast<uint8_t>(p));
        print(rdram, ctx, 5, 116, 139, ratio_format, 4, static_cast<uint32_t>(p));
        next(rdram, ctx, task, step_wait, s156::report_show_grade_address);
    });
}

// report_show_grade(task)
ZEPHR_FUNC void func_803828F0_826510(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    report_step(rdram, ctx, task, {blue_label(156, 3)}, [&](uint32_t made) {
        const uint8_t g = load_u8(rdram, record_a() + grade);
        {
            GuestFrame args(ctx, 0x28);
            call_guest(rdram, ctx, LOOKUP_FUNC(grade_mark), task, int32_t{124}, int32_t{158}, uint32_t{load_u8(rdram, module_data(grade_red) + g)},
                       uint32_t{load_u8(rdram, module_data(grade_green) + g)}, uint32_t{load_u8(rdram, module_data(grade_blue) + g)}, uint32_t{g},
                       made);
        }
        next(rdram, ctx, task, last_wait, s156::report_final_wait_address);
    });
}

// report_final_wait(task)
ZEPHR_FUNC void func_80382A24_826644(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!waited(rdram, task)) return;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::end_result_report_address);
}

// end_result_report(task)
ZEPHR_FUNC void func_80382A78_826698(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    for (uint32_t i = 0; i < 5; ++i) print(rdram, ctx, 2 + i, 0, 0, clear_formats[i], 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_task, load_u32(rdram, task + task_parent), module_data(follow_up_descriptor));
    call_guest(rdram, ctx, s6::destroy_task, task);
}
