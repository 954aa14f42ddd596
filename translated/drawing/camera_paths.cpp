// Camera paths: a perspective view moved along keys of eye, target and field
// of view stored in a loaded resource, sampled at the view's step timer with
// linear interpolation between two keys; a new path restarts the timer.
#include <cstdint>

#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;
namespace vr = velquora::drawing::view_record;

namespace {

constexpr uint32_t key_size = 28;  // eye, target, field of view
constexpr uint32_t path_timer = 0x54, path_address = 0x58;

}  // namespace

// play_camera_path(view, descriptor) -> 1 when the timer had reached the end of the path
ZEPHR_FUNC void func_80011678_012278(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = load_u32(rdram, arg_u32(ctx, 0) + obj::large_record);
    const uint32_t descriptor = arg_u32(ctx, 1);
    if (missing(record)) return return_u32(ctx, 0);
    const uint32_t path = static_cast<uint32_t>(
        call_guest(rdram, ctx, s6::resource_address_at, load_u16(rdram, descriptor + 2), load_u32(rdram, descriptor + 4)));
    if (load_u32(rdram, record + path_address) != path) {
        store_f32(rdram, record + path_timer, 0.0f);
        store_u32(rdram, record + path_address, path);
    }
    const uint32_t control = load_u16(rdram, descriptor);
    const float timer = load_f32(rdram, record + path_timer);
    const float last = load_f32(rdram, path) - 1.0f;
    const float span = (control & 0x7FFF) != 0 ? static_cast<float>(control & 0x7FFF) : last;
    // A path of one key has no span: it shows that key.
    float position = span != 0.0f ? timer * (last / span) : 0.0f;
    if (last < position) position = last;
    const uint32_t k = static_cast<uint32_t>(zephr::trunc_to_s64(position));
    const float fraction = position - static_cast<float>(k);
    const uint32_t key = path + 4 + key_size * k;
    for (uint32_t i = 0; i < 7; ++i) {
        float value = load_f32(rdram, key + 4 * i);
        if (fraction != 0.0f) value = value + (load_f32(rdram, key + key_size + 4 * i) - value) * fraction;
        store_f32(rdram, record + (i < 6 ? vr::look_eye + 4 * i : vr::fovy), value);
    }
    if (timer >= span) {
        if (control & 0x8000) store_f32(rdram, record + path_timer, 0.0f);
        return return_u32(ctx, 1);
    }
    store_f32(rdram, record + path_timer, timer + 1.0f);
    return_u32(ctx, 0);
}
