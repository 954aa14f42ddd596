// Mod callbacks on element events. The UI side queues a copy of every event
// that reaches an element with registrations (mod_menu_services.h); the
// drain below delivers them on a guest thread, each with its element's
// context open and the event written into guest memory.
#include <variant>

#include "ui_api_internal.h"
#include "zephr/sections.h"
#include "zephrui/mod_menu_services.h"
#include "zephrui/ui_context.h"

namespace zephrui {

using namespace api;

namespace {

void zephrui_register_callback(uint8_t*, zephr_context* ctx) {
    const ContextId context = get_current_context();
    Element* element = require_element(
        get_element_arg0(ctx), api_file, __LINE__, __func__,
        "attempted to register callback on non-element or element not found in context");
    element->register_callback(context.id, a1(ctx), a2(ctx));
}

uint32_t bits_of(float value) {
    uint32_t bits;
    __builtin_memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Writes the guest event record at `at`: the type, two zero words, then the
// payload. False for the types that have no guest form (None, Text,
// Navigate, MouseButton).
bool write_event_record(uint8_t* rdram, uint32_t at, const Event& event) {
    switch (event.type) {
    case EventType::Click:
    case EventType::Focus:
    case EventType::Hover:
    case EventType::Enable:
    case EventType::Drag:
    case EventType::Update: break;
    default: return false;
    }
    zephr::store_u32(rdram, at, static_cast<uint32_t>(event.type));
    zephr::store_u32(rdram, at + 4, 0);
    zephr::store_u32(rdram, at + 8, 0);
    std::visit(
        [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, EventClick>) {
                zephr::store_u32(rdram, at + 4, bits_of(payload.x));
                zephr::store_u32(rdram, at + 8, bits_of(payload.y));
            } else if constexpr (std::is_same_v<T, EventFocus> || std::is_same_v<T, EventHover> ||
                                 std::is_same_v<T, EventEnable>) {
                zephr::store_u32(rdram, at + 4, payload.active ? 1 : 0);
            } else if constexpr (std::is_same_v<T, EventDrag>) {
                zephr::store_u32(rdram, at + 4, bits_of(payload.x));
                zephr::store_u32(rdram, at + 8, bits_of(payload.y));
                zephr::store_u32(rdram, at + 12, static_cast<uint32_t>(payload.phase));
            }
        },
        event.payload);
    return true;
}

}  // namespace

// The program drains once per frame on the game's main thread, from the
// port's per-frame patch point, where no UI context is open.
void run_queued_ui_callbacks(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = static_cast<uint32_t>(ctx->r29);
    // The record at sp and the callee's home area below it.
    if (record < zephr::guest_segment_base + 16 || !zephr::guest_range_readable(record - 16, 32))
        mod_api_fatal(api_file, __LINE__, __func__, "attempted to deliver UI callbacks with a stack outside guest memory");
    ctx->r29 = zephr::guest_address(record - 16);
    QueuedCallback queued;
    while (take_queued_ui_callback(queued)) {
        if (!write_event_record(rdram, record, queued.event)) continue;
        const ContextId context{queued.callback.context};
        context.open();
        ctx->r4 = zephr::guest_address(queued.resource);
        ctx->r5 = zephr::guest_address(record);
        ctx->r6 = zephr::guest_address(queued.callback.user_data);
        zephr::get_function(static_cast<int32_t>(queued.callback.function))(rdram, ctx);
        context.close();
    }
    ctx->r29 = zephr::guest_address(record);
}

namespace api {

void add_callback_exports(std::vector<ApiExport>& exports) {
    exports.push_back({"zephrui_register_callback", zephrui_register_callback});
}

}  // namespace api

}  // namespace zephrui
