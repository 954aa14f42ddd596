// Text windows: ten window records that set_text_window fills from a string
// of two-letter field codes with one value per code, and the text-window
// task that copies every changed record into its screen box object (kind 8)
// each frame, beside an eleventh box, the panel, placed by a display option.
#include <span>

#include "velquora/drawing/draw_records.h"
#include "velquora/engine/message_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace g = velquora::globals;
namespace obj = velquora::kernel::game_object;
namespace box = velquora::drawing::screen_box;
namespace tw = velquora::engine::text_window;
namespace mg = velquora::engine::message_game_state;

constexpr uint32_t panel_object = tw::count;    // objects[10]
constexpr uint32_t panel_descriptor = 3;        // the panel is made from window 3's descriptor
constexpr int16_t screen_width = 320;
constexpr uint8_t panel_fill_alpha = 0x60;

struct PanelPlace {
    int16_t x, y, size;
};
constexpr PanelPlace panel_plain{197, 143, 80};
constexpr PanelPlace panel_expanded_option_1{241, 136, 60};

// The field a code letter after its prefix sets, and how wide it is.
struct Code {
    char letter;
    uint32_t offset;
    bool is_byte;
};
constexpr Code position_codes[] = {{'x', tw::x, false}, {'y', tw::y, false}};
constexpr Code size_codes[] = {{'x', tw::width, false}, {'y', tw::height, false}, {'f', tw::thickness, false}};
constexpr Code fill_codes[] = {{'r', tw::fill, true}, {'g', tw::fill + 1, true}, {'b', tw::fill + 2, true}, {'a', tw::fill + 3, true}};
constexpr Code frame_codes[] = {{'r', tw::frame, true}, {'g', tw::frame + 1, true}, {'b', tw::frame + 2, true}, {'a', tw::frame + 3, true}};

// Walks the layout string's letter codes, setting one field per code from the next
// value; the walk never reads past the layout string's 0 byte.
class LayoutWalk {
public:
    LayoutWalk(uint8_t* rdram, const zephr_context* ctx, uint32_t window, uint32_t layout)
        : rdram_(rdram), ctx_(ctx), window_(window), at_(layout) {}

    void run() {
        for (uint8_t c = peek(); c != 0; c = peek()) {
            if (c != ' ') {
                // The tests run in this order, each on the character the one before left.
                if (c == 'p') c = second_letter(position_codes);
                if (c == 's') c = second_letter(size_codes);
                if (c == 'w') c = second_letter(fill_codes);
                if (c == 'f') c = second_letter(frame_codes);
                // A prefix letter right before the end has no second letter: the walk ends at the 0.
                if (c == 0) return;
            }
            ++at_;
        }
    }

private:
    uint8_t peek() const { return load_u8(rdram_, at_); }

    // Steps to the letter after the prefix and sets the field it names; answers that letter.
    uint8_t second_letter(std::span<const Code> codes) {
        ++at_;
        const uint8_t c = peek();
        for (const Code& code : codes) {
            if (c != static_cast<uint8_t>(code.letter)) continue;
            const uint32_t value = arg_word(rdram_, ctx_, next_value_++);
            const uint32_t field = tw::address(window_) + code.offset;
            if (code.is_byte) store_u8(rdram_, field, static_cast<uint8_t>(value));
            else store_u16(rdram_, field, static_cast<uint16_t>(value));
        }
        return c;
    }

    uint8_t* rdram_;
    const zephr_context* ctx_;
    uint32_t window_;
    uint32_t at_;
    int next_value_ = 2;  // the values follow the window and the layout
};

void copy_window(uint8_t* rdram, uint32_t window, uint32_t record) {
    const int16_t x = load_s16(rdram, window + tw::x);
    const int16_t width = load_s16(rdram, window + tw::width);
    store_s16(rdram, record + box::x, x == tw::centred ? static_cast<int16_t>((screen_width - width) / 2) : x);
    store_s16(rdram, record + box::y, load_s16(rdram, window + tw::y));
    copy_guest_bytes(rdram, record + box::fill_colour, window + tw::fill, 4);
    copy_guest_bytes(rdram, record + box::frame_colour, window + tw::frame, 4);
    store_u16(rdram, record + box::width, static_cast<uint16_t>(width));
    store_u16(rdram, record + box::height, load_u16(rdram, window + tw::height));
    store_u16(rdram, record + box::thickness, load_u16(rdram, window + tw::thickness));
}

uint32_t object_record(uint8_t* rdram, uint32_t objects, uint32_t index) {
    const uint32_t object = load_u32(rdram, objects + 4 * index);
    return missing(object) ? 0 : load_u32(rdram, object + obj::large_record);
}

}  // namespace

// window_task_start(task): the ten window records cleared, one box object
// each, the panel, then the per-frame copy
ZEPHR_FUNC void func_8001A490_01B090(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t descriptors[tw::count];
    for (uint32_t w = 0; w < tw::count; ++w) descriptors[w] = load_u32(rdram, g::window_descriptors + 4 * w);
    for (uint32_t w = 0; w < tw::count; ++w) {
        const uint32_t window = tw::address(w);
        store_u8(rdram, window + tw::changed, 0);
        fill_guest_bytes(rdram, window + tw::x, 0, tw::size - tw::x);
        call_guest(rdram, ctx, s6::create_object, task, descriptors[w]);
    }
    call_guest(rdram, ctx, s6::create_object, task, descriptors[panel_descriptor]);
    call_guest(rdram, ctx, s6::set_task_handler, task, s6::window_task_update_address);
}

// window_task_update(task, objects): each changed window into its object, and the panel
ZEPHR_FUNC void func_8001A584_01B184(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t objects = arg_u32(ctx, 1);
    for (uint32_t w = 0; w < tw::count; ++w) {
        const uint32_t window = tw::address(w);
        if (load_u8(rdram, window + tw::changed) != 1) continue;
        store_u8(rdram, window + tw::changed, 0);
        const uint32_t record = object_record(rdram, objects, w);
        if (!missing(record)) copy_window(rdram, window, record);
    }

    const uint32_t panel = object_record(rdram, objects, panel_object);
    if (load_u8(rdram, mg::at(mg::panel_shown)) == 0) {
        if (!missing(panel)) store_u8(rdram, panel + box::fill_colour + 3, 0);
        return;
    }
    const PanelPlace place = call_guest(rdram, ctx, s11::is_expanded_and_option_1) != 0 ? panel_expanded_option_1 : panel_plain;
    if (!missing(panel)) {
        store_s16(rdram, panel + box::x, place.x);
        store_s16(rdram, panel + box::y, place.y);
        store_u16(rdram, panel + box::width, static_cast<uint16_t>(place.size));
        store_u16(rdram, panel + box::height, static_cast<uint16_t>(place.size));
        const uint8_t fill[4] = {0, 0, 0, panel_fill_alpha};
        for (uint32_t k = 0; k < 4; ++k) {
            store_u8(rdram, panel + box::fill_colour + k, fill[k]);
            store_u8(rdram, panel + box::frame_colour + k, 0);
        }
        store_u16(rdram, panel + box::thickness, 0);
    }
    store_u8(rdram, mg::at(mg::panel_byte), 0);
}

// set_text_window(window, layout, values...): the fields the layout string's codes name,
// and the changed flag
ZEPHR_FUNC void func_8001A804_01B404(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t window = arg_u32(ctx, 0) & 0xFF;
    // Past the ten records the writes would land in the slots that follow.
    if (window >= tw::count) return;
    store_u8(rdram, tw::address(window) + tw::changed, 1);
    LayoutWalk(rdram, ctx, window, arg_u32(ctx, 1)).run();
}
