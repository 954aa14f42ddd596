// The model of a live placement: the init routine of each placement kind
// gives the placement task its model object, with the kind's bank entry and
// uniform scale, 2 units above the placement. One routine; the 38 kinds differ
// only in bank, entry and the scale word of the overlay's data, and each is
// its own function at its own address, reached through the kind table.
#include "field_access.h"
#include "velquora/section_011/game_state.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace pt = velquora::section17::placement_task;
namespace pos = velquora::section11::kind_position;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using velquora::section17::data_address;

constexpr uint32_t display_word = 0x30;  // the small kind record's display address
constexpr uint32_t yaw_field = 0x12;     // s16 of the kind record

void give_model(uint8_t* rdram, zephr_context* ctx, uint32_t bank, uint32_t entry, uint32_t scale_index) {
    const uint32_t task = arg_u32(ctx, 0);
    if ((load_u16(rdram, task + pt::flags) & pt::idle_after_init) != 0) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_object, task, g::object_b_descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, 0u, bank, entry);
    const uint32_t first = load_u32(rdram, velquora::kernel::task_globals::task_object_array);
    // Without an object there is nothing to place (the game does not check).
    if (missing(first)) return;
    const uint32_t k = load_u32(rdram, first + velquora::kernel::game_object::small_record);
    if (missing(k)) return;
    store_u32(rdram, k + display_word, g::render_setup_20);
    const uint32_t scale = load_u32(rdram, data_address(g::placement_kind_scale_table) + 4 * scale_index);
    store_u32(rdram, k + pos::scale_z, scale);
    store_u32(rdram, k + pos::scale_y, load_u32(rdram, k + pos::scale_z));
    store_u32(rdram, k + pos::scale_x, scale);
    store_u32(rdram, k + pos::x, load_u32(rdram, task + pt::x));
    store_f32(rdram, k + pos::y, load_f32(rdram, task + pt::y) + 2.0f);
    store_u32(rdram, k + pos::z, load_u32(rdram, task + pt::z));
    store_s16(rdram, k + yaw_field, load_s16(rdram, task + pt::yaw));
}

}  // namespace

// The members: index (of the scale word), address, ROM offset, bank, entry.
#define VQ_PLACEMENT_KIND_MODELS(X)            \
    X(0, 801FF9C0, 5B09C0, 527, 0)             \
    X(1, 801FFAB0, 5B0AB0, 527, 1)             \
    X(2, 801FFBA0, 5B0BA0, 527, 2)             \
    X(3, 801FFC90, 5B0C90, 527, 3)             \
    X(4, 801FFD80, 5B0D80, 528, 0)             \
    X(5, 801FFE70, 5B0E70, 528, 1)             \
    X(6, 801FFF60, 5B0F60, 528, 2)             \
    X(7, 80200050, 5B1050, 528, 3)             \
    X(8, 80200140, 5B1140, 529, 0)             \
    X(9, 80200230, 5B1230, 529, 1)             \
    X(10, 80200320, 5B1320, 529, 2)            \
    X(11, 80200410, 5B1410, 529, 3)            \
    X(12, 80200500, 5B1500, 530, 0)            \
    X(13, 802005F0, 5B15F0, 530, 2)            \
    X(14, 802006E0, 5B16E0, 530, 4)            \
    X(15, 802007D0, 5B17D0, 531, 0)            \
    X(16, 802008C0, 5B18C0, 531, 2)            \
    X(17, 802009B0, 5B19B0, 531, 4)            \
    X(18, 80200AA0, 5B1AA0, 531, 6)            \
    X(19, 80200B90, 5B1B90, 532, 0)            \
    X(20, 80200C80, 5B1C80, 533, 0)            \
    X(21, 80200D70, 5B1D70, 532, 1)            \
    X(22, 80200E60, 5B1E60, 533, 1)            \
    X(23, 80200F50, 5B1F50, 532, 2)            \
    X(24, 80201040, 5B2040, 533, 2)            \
    X(25, 80201130, 5B2130, 532, 3)            \
    X(26, 80201220, 5B2220, 533, 3)            \
    X(27, 80201310, 5B2310, 532, 4)            \
    X(28, 80201400, 5B2400, 533, 4)            \
    X(29, 802014F0, 5B24F0, 534, 0)            \
    X(30, 802015E0, 5B25E0, 534, 2)            \
    X(31, 802016D0, 5B26D0, 534, 4)            \
    X(32, 802017C0, 5B27C0, 535, 0)            \
    X(33, 802018B0, 5B28B0, 535, 2)            \
    X(34, 802019A0, 5B29A0, 536, 0)            \
    X(35, 80201A90, 5B2A90, 536, 1)            \
    X(36, 80201B80, 5B2B80, 536, 2)            \
    X(37, 80201C70, 5B2C70, 539, 0)

// init_placement_kind_B_E(task, objects): the kind's model at the placement
#define VQ_DEFINE_PLACEMENT_KIND_MODEL(index, address, rom, bank, entry)            \
    ZEPHR_FUNC void func_##address##_##rom(uint8_t* rdram, zephr_context* ctx) {    \
        give_model(rdram, ctx, bank, entry, index);                                 \
    }
VQ_PLACEMENT_KIND_MODELS(VQ_DEFINE_PLACEMENT_KIND_MODEL)
#undef VQ_DEFINE_PLACEMENT_KIND_MODEL
#undef VQ_PLACEMENT_KIND_MODELS
