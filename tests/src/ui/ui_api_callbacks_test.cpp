// Mod callbacks: registration, the queue the UI side fills, and the drain
// that calls the mod's function with the event record at sp. A host
// recorder mapped at a guest address stands for the mod's function.
#include <vector>

#include "ui_api_fixture.h"
#include "zephrui/mod_menu_services.h"

namespace {

using namespace uiapitest;
using zephrui::Event;
using zephrui::EventType;

// Drives mod callbacks from registration to delivery. The tests register a guest address on an
// element, raise events on the host side, close the context and drain the queue, and the recorder
// copies what it was called with into a shared list that the checks read. Order matters:
// registering and looking up a handle need a context open, while the drain opens the element's
// context itself and stops with a fatal error if one is open already.
constexpr uint32_t mod_function = 0x80300000;

struct Delivery {
    uint32_t element, record, user_data;
    uint32_t words[4];
    uint32_t open_context;
};

// Shared storage, because the recorder is a plain function with no way to reach the fixture
// object. It outlives a test, so SetUp has to clear it.
std::vector<Delivery>& deliveries() {
    static std::vector<Delivery> list;
    return list;
}

void recorder(uint8_t* rdram, zephr_context* ctx) {
    Delivery d{};
    d.element = static_cast<uint32_t>(ctx->r4);
    d.record = static_cast<uint32_t>(ctx->r5);
    d.user_data = static_cast<uint32_t>(ctx->r6);
    // The words are copied during the call: the record is on the guest stack, and successive calls
    // can get the same record address.
    for (uint32_t i = 0; i < 4; ++i) d.words[i] = zephr::load_u32(rdram, d.record + 4 * i);
    // The drain starts with no context open, so the id seen here is that of the context the drain
    // opened for the call.
    d.open_context = zephrui::get_current_context().id;
    deliveries().push_back(d);
}

class UiApiCallbacks : public UiApiTest {
protected:
    void SetUp() override {
        UiApiTest::SetUp();
        deliveries().clear();
        zephrui::take_queued_ui_callbacks();
        zephr::map_function(static_cast<int32_t>(mod_function), recorder);
        context_ = open_new_context();
        element_ = call("zephrui_create_element", {context_, root});
    }
    void TearDown() override {
        // The fatal tests drain in a child process, so an event they queued here is still in this
        // process's queue and must not reach the next test.
        zephrui::take_queued_ui_callbacks();
        zephr::unmap_function(static_cast<int32_t>(mod_function));
        UiApiTest::TearDown();
    }
    // Delivers `event` to the element as the UI side does, then drains with
    // no context open.
    void deliver_and_drain(const Event& event) {
        // The handle resolves only in the current context, so the event has to be delivered before
        // the context is closed.
        resource(element_)->handle_event(event);
        call("zephrui_close_context", {context_});
        zephrui::run_queued_ui_callbacks(rdram(), &ctx);
    }
    uint32_t context_ = 0;
    uint32_t element_ = 0;
};

TEST_F(UiApiCallbacks, TwoRegistrationsOneClickTwoCallsInOrderWithTheirUserData) {
    call("zephrui_register_callback", {element_, mod_function, 111});
    call("zephrui_register_callback", {element_, mod_function, 222});
    deliver_and_drain(Event{EventType::Click, zephrui::EventClick{3.0f, 4.5f}});
    ASSERT_EQ(deliveries().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Delivery& d = deliveries()[i];
        EXPECT_EQ(d.element, element_);
        EXPECT_EQ(d.record, stack_top);
        EXPECT_EQ(d.words[0], 1u);
        EXPECT_EQ(d.words[1], bits(3.0f));
        EXPECT_EQ(d.words[2], bits(4.5f));
        EXPECT_EQ(d.open_context, context_);
    }
    EXPECT_EQ(deliveries()[0].user_data, 111u);
    EXPECT_EQ(deliveries()[1].user_data, 222u);
    // The drain has to hand back sp as it found it and close the context it opened.
    EXPECT_EQ(ctx.r29, zephr::guest_address(stack_top));
    EXPECT_EQ(zephrui::open_context_count(), 0);
}

struct RecordCase {
    const char* name;
    Event event;
    uint32_t words[4];  // word 3 keeps the fill 0xAAAAAAAA unless written
};

class EventRecords : public UiApiCallbacks, public testing::WithParamInterface<RecordCase> {};

TEST_P(EventRecords, ReachTheGuestAsFourWords) {
    // Both fills go in before the drain. Word 3 must keep its fill for events that have no third
    // value, while the fill in word 1 must be overwritten, even by the zero of a Focus event with
    // false.
    mem.write_stack_u32(stack_top + 12, 0xAAAAAAAA);
    mem.write_stack_u32(stack_top + 4, 0xBBBBBBBB);
    call("zephrui_register_callback", {element_, mod_function, 5});
    deliver_and_drain(GetParam().event);
    ASSERT_EQ(deliveries().size(), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(deliveries()[0].words[i], GetParam().words[i]) << i;
}

// Word 0 is the event type and the payload follows. For DragMove, 1.5f is 0x3FC00000, -2.0f is
// 0xC0000000 and the Move phase is 2, so Drag is the one case here that writes word 3.
INSTANTIATE_TEST_SUITE_P(
    Callbacks, EventRecords,
    testing::Values(
        RecordCase{"FocusLost", {EventType::Focus, zephrui::EventFocus{false}}, {2, 0, 0, 0xAAAAAAAA}},
        RecordCase{"HoverEntered", {EventType::Hover, zephrui::EventHover{true}}, {3, 1, 0, 0xAAAAAAAA}},
        RecordCase{"Enabled", {EventType::Enable, zephrui::EventEnable{true}}, {4, 1, 0, 0xAAAAAAAA}},
        RecordCase{"DragMove",
                   {EventType::Drag, zephrui::EventDrag{1.5f, -2.0f, zephrui::DragPhase::Move}},
                   {5, 0x3FC00000, 0xC0000000, 2}},
        RecordCase{"Update", {EventType::Update, std::monostate{}}, {7, 0, 0, 0xAAAAAAAA}}),
    [](const testing::TestParamInfo<RecordCase>& p) { return std::string(p.param.name); });

TEST_F(UiApiCallbacks, EventsWithoutAGuestFormAreDroppedWithoutACall) {
    call("zephrui_register_callback", {element_, mod_function, 5});
    resource(element_)->handle_event(Event{EventType::Text, zephrui::EventText{"typed"}});
    resource(element_)->handle_event(Event{EventType::Navigate, zephrui::EventNavigate{zephrui::NavDirection::Up}});
    deliver_and_drain(Event{EventType::MouseButton, zephrui::EventMouseButton{1, 2, zephrui::MouseButton::Left, true}});
    EXPECT_TRUE(deliveries().empty());
    // The dropped events must not stay queued for a later drain either.
    EXPECT_TRUE(zephrui::take_queued_ui_callbacks().empty());
}

TEST_F(UiApiCallbacks, AnEmptyDrainLeavesSpAsItFoundIt) {
    call("zephrui_close_context", {context_});
    zephrui::run_queued_ui_callbacks(rdram(), &ctx);
    EXPECT_EQ(ctx.r29, zephr::guest_address(stack_top));
    EXPECT_TRUE(deliveries().empty());
}

TEST_F(UiApiCallbacks, TheCalledFunctionSeesTheHomeAreaBelowTheRecord) {
    // Static, so that the lambda can reach it without a capture and still convert to a plain
    // function pointer.
    static uint64_t seen_sp = 0;
    zephr::map_function(static_cast<int32_t>(mod_function + 0x10),
                        [](uint8_t*, zephr_context* c) { seen_sp = c->r29; });
    call("zephrui_register_callback", {element_, mod_function + 0x10, 0});
    deliver_and_drain(Event{EventType::Update, std::monostate{}});
    // The record stays at 0x80700000 while the function runs with sp at 0x806FFFF0. The 16 bytes
    // between are where a MIPS callee may store a0..a3, so doing that cannot overwrite the record.
    EXPECT_EQ(seen_sp, zephr::guest_address(stack_top - 16));
    // TearDown unmaps mod_function alone, so this second address is unmapped here.
    zephr::unmap_function(static_cast<int32_t>(mod_function + 0x10));
}

TEST_F(UiApiCallbacks, ADrainWithAContextOpenIsFatal) {
    call("zephrui_register_callback", {element_, mod_function, 5});
    // The context from SetUp is left open on purpose. The drain then fails in the ordinary
    // context-opening path, which is why the exit line names context_error.
    resource(element_)->handle_event(Event{EventType::Update, std::monostate{}});
    expect_mod_fatal([&] { zephrui::run_queued_ui_callbacks(rdram(), &ctx); },
                     "Attempted to open a UI context without closing another UI context.", "context_error",
                     "ui_context");
}

TEST_F(UiApiCallbacks, ADrainWithTheStackOutsideGuestMemoryIsFatal) {
    call("zephrui_close_context", {context_});
    // This sp is itself inside guest memory, but the 16 bytes below it start at 0x7FFFFFF8, before
    // guest memory begins. Nothing is queued, so the stack is checked even for an empty drain.
    ctx.r29 = zephr::guest_address(0x80000008);
    expect_mod_fatal([&] { zephrui::run_queued_ui_callbacks(rdram(), &ctx); },
                     "attempted to deliver UI callbacks with a stack outside guest memory", "run_queued_ui_callbacks");
}

TEST_F(UiApiCallbacks, RegisteringOnAStyleIsFatal) {
    const uint32_t style = call("zephrui_create_style", {context_});
    expect_mod_fatal([&] { call("zephrui_register_callback", {style, mod_function, 0}); },
                     "attempted to register callback on non-element or element not found in context",
                     "zephrui_register_callback");
}

}  // namespace
