// A loaded mod builds its UI through the exports: a hand-assembled mod
// opens a context it is given, creates a label under the root, registers a
// callback for it and closes the context; a Click on the label reaches the
// mod's callback through the drain.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mod_source.h"
#include "rml/Element.h"
#include "testbench/mips_encoder.h"
#include "testbench/temp_folder.h"
#include "ui_api_fixture.h"
#include "zephr/mod_context.h"
#include "zephr/mods.h"
#include "zephrui/mod_menu_services.h"

namespace {

using namespace uiapitest;
namespace m = testbench::mips;
using mod_load_test::import_section;
using mod_load_test::ModSource;
using mod_load_test::reloc_26;

// The address the section is linked for. It differs from where it is placed, so the mod runs away
// from its link address.
constexpr uint32_t mod_vram = 0x80F00000;
constexpr uint32_t placed = 0x81000000;  // the first mod's first section
// Follows from the code size: build_function has 24 instructions of 4 bytes, 0x60 in all. The 8 of
// click_function then put the text at 0x80. Adding or removing an instruction means changing these
// offsets and perhaps the call sites.
constexpr uint32_t click_offset = 0x60;
constexpr uint32_t text_offset = 0x80;
constexpr uint32_t results = 0x80100100;  // the mod's own result words

std::vector<uint32_t> build_function() {
    // The instruction after each jal or jr runs before the target does, so it carries the last
    // argument or the stack restore. The context is kept in s0, which calls preserve, because a0
    // is overwritten before the final close needs it.
    return {
        m::addiu(m::sp, m::sp, -32),
        m::sw(m::ra, 28, m::sp),
        m::sw(m::s0, 24, m::sp),
        m::jal(0),  // zephrui_open_context(a0)
        m::addu(m::s0, m::a0, m::zero),
        m::addu(m::a0, m::s0, m::zero),
        m::addiu(m::a1, m::zero, -2),  // the root
        m::lui(m::a2, placed >> 16),
        m::ori(m::a2, m::a2, text_offset),
        m::jal(0),  // zephrui_create_label(context, root, text, 0)
        m::addiu(m::a3, m::zero, 0),
        m::lui(m::t0, results >> 16),
        m::sw(m::v0, results & 0xFFFF, m::t0),
        m::addu(m::a0, m::v0, m::zero),
        m::lui(m::a1, placed >> 16),
        m::ori(m::a1, m::a1, click_offset),
        m::jal(0),  // zephrui_register_callback(label, on_click, 77)
        m::addiu(m::a2, m::zero, 77),
        m::jal(0),  // zephrui_close_context(context)
        m::addu(m::a0, m::s0, m::zero),
        m::lw(m::ra, 28, m::sp),
        m::lw(m::s0, 24, m::sp),
        m::jr(m::ra),
        m::addiu(m::sp, m::sp, 32),
    };
}

// on_click(element, event, user data): keeps the event's type and x, the
// element and the user data.
std::vector<uint32_t> click_function() {
    // Results land after the label's word: type at +4, element at +8, x at +12 and user data at
    // +16. The last store sits in the delay slot of jr and still runs.
    return {
        m::lw(m::t1, 0, m::a1),
        m::lui(m::t0, results >> 16),
        m::sw(m::t1, (results & 0xFFFF) + 4, m::t0),
        m::lw(m::t2, 4, m::a1),
        m::sw(m::t2, (results & 0xFFFF) + 12, m::t0),
        m::sw(m::a0, (results & 0xFFFF) + 8, m::t0),
        m::jr(m::ra),
        m::sw(m::a2, (results & 0xFFFF) + 16, m::t0),
    };
}

class UiApiMod : public UiApiTest {
protected:
    void SetUp() override {
        UiApiTest::SetUp();
        manager.emplace(folder.path());
    }
    void TearDown() override {
        // The manager goes before the base fixture is torn down, the reverse of SetUp, and while
        // the temporary folder still exists.
        manager.reset();
        UiApiTest::TearDown();
    }
    testbench::TempFolder folder;
    std::optional<mod_test::FreshModManager> manager;
};

TEST_F(UiApiMod, AHandAssembledModBuildsALabelAndGetsItsClick) {
    ModSource mod;
    // "Press" is padded with zeros to 8 bytes, which ends the string and keeps the section a whole
    // number of words.
    mod.add_section(mod_vram, {build_function(), click_function()}, {'P', 'r', 'e', 's', 's', 0, 0, 0});
    const uint32_t star = mod.dependency("*");
    const char* imports[] = {"zephrui_open_context", "zephrui_create_label", "zephrui_register_callback",
                             "zephrui_close_context"};
    // Byte offsets of the four jal(0) words: instructions 3, 9, 16 and 18, times 4. They pair with
    // the imports by position, since the loop uses i as the import index.
    const uint32_t call_sites[] = {0x0C, 0x24, 0x40, 0x48};
    for (uint32_t i = 0; i < 4; ++i) {
        mod.import(imports[i], star);
        mod.reloc(0, call_sites[i], reloc_26, i, import_section);
    }
    mod.write(folder / "mods" / "ui", mod_test::manifest("ui"));

    testing::internal::CaptureStdout();
    zephr::scan_mods_folder();
    zephr::GameEntry entry;
    entry.mod_game_id = "velquora";
    uint32_t used = 0;
    const auto errors = zephr::load_mods(entry, rdram(), placed, used);
    const std::string output = testing::internal::GetCapturedStdout();
    // errors[0] is read only when the assertion fails, and then the list has an entry.
    ASSERT_TRUE(errors.empty()) << output << errors[0].details;

    const zephrui::ContextId ui = zephrui::create_context();
    // r4 is a0, the first argument register.
    ctx.r4 = zephr::guest_address(ui.id);
    // build_function comes first in the section, so its entry is the placement address itself.
    zephr::get_function(static_cast<int32_t>(placed))(rdram(), &ctx);
    // The mod must have closed what it opened and put the stack pointer back.
    EXPECT_EQ(zephrui::open_context_count(), 0);
    EXPECT_EQ(ctx.r29, zephr::guest_address(stack_top));

    const uint32_t label = mem.u32(results);
    // The mod left the context closed, so the test opens it again to look at the label.
    ui.open();
    auto* element = resource(label);
    EXPECT_EQ(element->get_type_name(), "Label");
    EXPECT_EQ(element->get_base()->GetParentNode(), ui.get_root_element()->get_base());
    ui.process_updates();
    auto* text = dynamic_cast<Rml::ElementText*>(element->get_base()->GetChild(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Press");
    // Empties the queue, so that the click below is the only callback left to run.
    zephrui::take_queued_ui_callbacks();
    // This only queues the callback; the mod's code runs in the drain, after the context is
    // closed.
    element->handle_event(zephrui::Event{zephrui::EventType::Click, zephrui::EventClick{6.0f, 7.0f}});
    ui.close();

    zephrui::run_queued_ui_callbacks(rdram(), &ctx);
    EXPECT_EQ(mem.u32(results + 4), 1u);  // Click
    EXPECT_EQ(mem.u32(results + 8), label);
    EXPECT_EQ(mem.u32(results + 12), bits(6.0f));
    EXPECT_EQ(mem.u32(results + 16), 77u);
}

}  // namespace
