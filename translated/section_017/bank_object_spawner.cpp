// The character-control overlay's own spawner of a bank-textured screen
// rectangle: the screen-object spawner of the resident segment with its
// arguments in this overlay's order (position first).
#include "velquora/guest.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

// spawn_bank_object_overlay17(task, counter, x, y, width, height, flags, s, t,
// alpha, bank, entry) -> 0 when the object was made (the counter byte counts
// it), 1 when not (the counter stays); the task's object array is refreshed
// either way.
ZEPHR_FUNC void func_802169AC_5C79AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), counter = arg_u32(ctx, 1);
    uint32_t a[12];
    for (int i = 2; i < 12; ++i) a[i] = arg_word(rdram, ctx, i);
    // Of the five half-words after the position, the first two are the size and
    // the last two the texture offsets; the middle one is taken as the flags.
    const uint32_t x = a[2], y = a[3], width = a[4], height = a[5], flags = a[6], s = a[7], t = a[8];
    const uint32_t alpha = a[9] & 0xFF, bank = a[10], entry = a[11];
    GuestFrame frame(ctx, 0x38);
    return_s32(ctx, call_guest(rdram, ctx, velquora::section_11::spawn_bank_object, task, counter, flags & 0xFFFF,
                               x & 0xFFFF, y & 0xFFFF, width & 0xFFFF, height & 0xFFFF, s & 0xFFFF, t & 0xFFFF, alpha,
                               bank, entry));
}
