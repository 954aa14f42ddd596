// The program entry of the process tests' build of the program: one game that
// accepts the synthetic cartridge, whose entry function plays a short game on
// real guest threads (or reads the controller) and then asks to quit; a renderer that draws nothing;
// and lines on standard error at each step so the test can check the order.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <SDL.h>
#include <xxhash.h>

#include "boot_cartridge_digests.h"
#include "lumbrix/gbi.h"
#include "process_test_rom.h"
#include "program_entry.h"
#include "rml/ElementDocument.h"
#include "rml/Elements.h"
#include "rml/Layout.h"
#include "virtual_pad_device.h"
#include "testbench/boot_cartridge.h"
#include "testbench/fill_rectangle_list.h"
#include "testbench/forwarding_renderer_application.h"
#include "testbench/idle_renderer.h"
#include "vantrel/controllers.h"
#include "vantrel/graphics_config.h"
#include "vantrel/events.h"
#include "vantrel/sp_task.h"
#include "vantrel/light_semaphore.h"
#include "vantrel/message_queues.h"
#include "vantrel/renderer_context.h"
#include "vantrel/threads.h"
#include "velquora/renderer/lumbrix_context.h"
#include "vantrel/time.h"
#include "velquora/game_entry.h"
#include "velquora/menu/config_menu.h"
#include "velquora/menu/launcher_menu.h"
#include "zephr/memory.h"
#include "zephr/mods.h"
#include "zephr/runtime.h"
#include "zephr/func.h"
#include "zephr/sections.h"
#include "zephr/stored_rom.h"
#include "zephrui/mod_menu.h"
#include "zephrui/prompt.h"
#include "zephrui/ui_hooks.h"
#include "zephrui/ui_services.h"

namespace {

constexpr uint32_t to_main_queue = 0x80400000;
constexpr uint32_t to_worker_queue = 0x80400100;
constexpr uint32_t received_word = 0x80400200;
constexpr uint32_t main_thread = 0x80410000;
constexpr uint32_t worker_thread = 0x80410200;
constexpr uint32_t idle_thread = 0x80410400;
constexpr uint32_t main_entry = 0x80500000;
constexpr uint32_t worker_entry = 0x80500010;
constexpr uint32_t idle_entry = 0x80500020;
constexpr int32_t block = 1;
constexpr int rounds = 3;

void say(const char* line) {
    std::fprintf(stderr, "[test] %s\n", line);
    std::fflush(stderr);
}

// Answers every message with ten times its value.
void worker_main(uint8_t* rdram, zephr_context*) {
    for (;;) {
        vantrel::osRecvMesg(rdram, to_worker_queue, received_word, block);
        vantrel::osSendMesg(rdram, to_main_queue, zephr::load_u32(rdram, received_word) * 10, block);
    }
}

// With VQ_TEST_TIMER_AFTER_QUIT a game thread waits on a periodic timer of
// 1 ms, as the game's own threads wait on theirs; once the quit has been
// asked for, each message has it map and look up functions as an overlay
// load does, and the first says so. It never ends.
constexpr uint32_t ticker_thread = 0x80410600;
constexpr uint32_t ticker_entry = 0x80500030;
constexpr uint32_t tick_queue = 0x80400400;
constexpr uint32_t tick_timer = 0x80400500;
constexpr uint32_t tick_word = 0x80400580;
constexpr uint32_t overlay_functions = 0x80600000;
void ticker_main(uint8_t* rdram, zephr_context*) {
    vantrel::osCreateMesgQueue(rdram, tick_queue, tick_queue + 0x40, 4);
    const uint64_t ms = vantrel::counts_per_second / 1000;
    vantrel::osSetTimer(rdram, tick_timer, ms, ms, tick_queue, 1);
    bool said = false;
    for (;;) {
        vantrel::osRecvMesg(rdram, tick_queue, tick_word, block);
        if (!vantrel::exit_flag_set()) continue;
        if (!said) say("timer woke a game thread after the quit");
        said = true;
        for (uint32_t i = 0; i < 10000; ++i) {
            zephr::map_function(static_cast<int32_t>(overlay_functions + 4 * (i % 512)), ticker_main);
            zephr::find_mapped_function(static_cast<int32_t>(main_entry));
        }
    }
}
bool ticking() { return std::getenv("VQ_TEST_TIMER_AFTER_QUIT") != nullptr; }

// Runs only once the others wait: when the game's main thread has ended and
// the thread cleaner has joined it, asks to quit; the process ends around it.
// Beside a timer it parks as the game's idle thread does, handing the
// timer's messages on.
void idle_main(uint8_t* rdram, zephr_context*) {
    vantrel::wait_for_live_thread_contexts(ticking() ? 3 : 2);
    say("main thread ended and was joined");
    zephr::quit_game();
    say("quit requested");
    if (ticking()) vantrel::pause_self(rdram);
    vantrel::LightSemaphore never;
    for (;;) never.wait();
}

// With VQ_TEST_READ_CONTROLLER the game's main thread reads controller 0 as
// the game does, every 10 ms, and says each change of its buttons; it ends
// after a press has been let go again, or after about 30 s.
constexpr uint32_t status_array = 0x80400300;
constexpr uint32_t pad_array = 0x80400340;
void read_controller(uint8_t* rdram) {
    uint8_t pattern = 0;
    vantrel::osContInit(rdram, 0, &pattern, status_array);
    std::fprintf(stderr, "[test] reading controller 0, pattern 0x%02X\n", pattern);
    std::fflush(stderr);
    uint16_t last = 0;
    bool pressed = false;
    for (int round = 0; round < 3000; ++round) {
        vantrel::osContStartReadData(rdram, 0);
        vantrel::write_controller_pads(rdram, pad_array, vantrel::osContGetReadData());
        const uint16_t buttons = zephr::load_u16(rdram, pad_array + vantrel::os_cont_pad::button);
        if (buttons != last) {
            std::fprintf(stderr, "[test] controller 0 buttons 0x%04X\n", buttons);
            std::fflush(stderr);
            last = buttons;
            pressed = pressed || buttons != 0;
            if (pressed && buttons == 0) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    say("no press seen");
}

// With VQ_TEST_DRAW_FRAME the game's main thread draws one frame through the
// real renderer: a microcode that detection knows (its segments planted in
// guest memory and named in the microcode tables, as a cartridge's would
// be), a display list of the fill-rectangle frame, and a graphics task over
// them; the framebuffer is shown and the frame drawn again until the quit.
constexpr uint32_t draw_ucode_text = 0x80300000;
constexpr uint32_t draw_ucode_data = 0x80301000;
constexpr uint32_t draw_list = 0x80302000;
constexpr uint32_t draw_task = 0x80303000;
constexpr uint32_t draw_vi_mode = 0x80304000;
void draw_frame(uint8_t* rdram) {
    constexpr uint32_t segment = 0x800;
    for (uint32_t i = 0; i < segment; i += 4) {
        zephr::store_u32(rdram, draw_ucode_text + i, 0x01234567u * (i + 1));
        zephr::store_u32(rdram, draw_ucode_data + i, 0x89ABCDEFu * (i + 5));
    }
    const Lumbrix::GBIDescription* microcode = Lumbrix::findGBIDescription("F3DEX2.fifo 2.05");
    if (microcode == nullptr) {
        say("no such microcode");
        return;
    }
    auto physical = [&](uint32_t address) { return rdram + (address & 0x3FFFFFF); };
    Lumbrix::gbiTextDatabase.push_back({segment, XXH3_64bits(physical(draw_ucode_text), segment), {microcode}});
    Lumbrix::gbiDataDatabase.push_back({segment, XXH3_64bits(physical(draw_ucode_data), segment), {microcode}});
    Lumbrix::sortGBITable(Lumbrix::gbiTextDatabase);
    Lumbrix::sortGBITable(Lumbrix::gbiDataDatabase);

    namespace fill = testbench::fill_rectangle_list;
    uint32_t address = draw_list;
    for (uint32_t word : fill::rdpCommands) zephr::store_u32(rdram, (address += 4) - 4, word);
    for (uint32_t word : fill::displayListEnd) zephr::store_u32(rdram, (address += 4) - 4, word);
    const uint32_t task[16] = {vantrel::os_task_graphics, 0, 0, 0, draw_ucode_text, segment, draw_ucode_data, segment,
                               0, 0, 0, 0, draw_list, address - draw_list, 0, 0};
    for (uint32_t i = 0; i < 16; ++i) zephr::store_u32(rdram, draw_task + i * 4, task[i]);
    // The console's NTSC 320-pixel 16-bit mode, then the frame's framebuffer.
    constexpr uint32_t mode[20] = {0x02000000, 0x311E,     0x140,      0x03E52239, 0x20D, 0xC15,      0x0C150C15,
                                   0x006C02EC, 0x200,      0,          0x280,      0x400, 0x002501FF, 0x000E0204,
                                   2,          0x280,      0x400,      0x002501FF, 0x000E0204, 2};
    for (uint32_t i = 0; i < 20; ++i) zephr::store_u32(rdram, draw_vi_mode + i * 4, mode[i]);
    vantrel::osViSetMode(rdram, draw_vi_mode);
    vantrel::osViBlack(false);
    vantrel::osViSwapBuffer(0x80000000u | fill::colorImage);
    // As a game does, a frame every few VI ticks: once the screen shows the
    // framebuffer, each finished frame is presented at once.
    vantrel::submit_rsp_task(rdram, draw_task);
    say("frame submitted");
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        vantrel::submit_rsp_task(rdram, draw_task);
    }
}

// With VQ_TEST_MOD_MENU_IN_PLAY the Mods tab is opened before the start and
// again in play, each time its buttons and the selected mod's switch said;
// the game draws its frame meanwhile (the UI is drawn over the game's
// frames), the program quits after the second look, and the calls of
// update_mod_menu are counted.
std::atomic<int> g_mod_menu_updates{0};
bool watching_mods_tab() { return std::getenv("VQ_TEST_MOD_MENU_IN_PLAY") != nullptr; }

void game_main(uint8_t* rdram, zephr_context*) {
    if (std::getenv("VQ_TEST_DRAW_FRAME") != nullptr || watching_mods_tab()) {
        draw_frame(rdram);
        return;
    }
    vantrel::osCreateThread(rdram, worker_thread, 3, worker_entry, 0, 0x80480000, 5);
    vantrel::osCreateThread(rdram, idle_thread, 1, idle_entry, 0, 0x80470000, 0);
    vantrel::osStartThread(rdram, worker_thread);
    vantrel::osStartThread(rdram, idle_thread);
    if (ticking()) {
        vantrel::osCreateThread(rdram, ticker_thread, 4, ticker_entry, 0, 0x80460000, 7);
        vantrel::osStartThread(rdram, ticker_thread);
    }
    if (std::getenv("VQ_TEST_READ_CONTROLLER") != nullptr) {
        read_controller(rdram);
        return;
    }
    std::string answers;
    for (uint32_t i = 1; i <= rounds; ++i) {
        vantrel::osSendMesg(rdram, to_worker_queue, i, block);
        vantrel::osRecvMesg(rdram, to_main_queue, received_word, block);
        answers += " " + std::to_string(zephr::load_u32(rdram, received_word));
    }
    std::fprintf(stderr, "[test] answers:%s\n", answers.c_str());
}

// With VQ_TEST_MOD_GAME_FUNCTION the game code is one section (ROM 0x1000,
// guest 0x80000400) holding one game function, which the entry calls
// directly and reports: a mod may replace it.
ZEPHR_FUNC void process_test_game_function(uint8_t*, zephr_context* ctx) { ctx->r2 = 1; }
SectionFunction g_mod_test_functions[] = {{process_test_game_function, 0, 0x10}};
CodeSection g_mod_test_sections[] = {{0x1000, 0x80000400, 0x20, g_mod_test_functions, 1, nullptr, 0, 0}};

// The game's boot code: the queues, then the first thread, started at once.
void test_entry(uint8_t* rdram, zephr_context* ctx) {
    say("entry function runs");
    if (std::getenv("VQ_TEST_MOD_GAME_FUNCTION") != nullptr) {
        zephr_context call = *ctx;
        process_test_game_function(rdram, &call);
        std::fprintf(stderr, "[test] game function gives %d\n", static_cast<int>(call.r2));
        std::fflush(stderr);
    }
    zephr::map_function(static_cast<int32_t>(main_entry), game_main);
    zephr::map_function(static_cast<int32_t>(worker_entry), worker_main);
    zephr::map_function(static_cast<int32_t>(idle_entry), idle_main);
    zephr::map_function(static_cast<int32_t>(ticker_entry), ticker_main);
    vantrel::osCreateMesgQueue(rdram, to_main_queue, to_main_queue + 0x40, 4);
    vantrel::osCreateMesgQueue(rdram, to_worker_queue, to_worker_queue + 0x40, 4);
    vantrel::osCreateThread(rdram, main_thread, 2, main_entry, 0, 0x80490000, 10);
    vantrel::osStartThread(rdram, main_thread);
}

// With VQ_TEST_BOOT_CARTRIDGE the program is the game itself: the real game
// entry and boot code over the synthetic boot cartridge, whose digests this
// build is configured with. The one thing added is the place where the
// cartridge's opening screen hands over (an address no section lists): it
// says so once.
bool boot_cartridge_mode() {
    static const bool on = std::getenv("VQ_TEST_BOOT_CARTRIDGE") != nullptr;
    return on;
}

void boot_stop_handler(uint8_t*, zephr_context*) {
    static bool said = false;
    if (!said) say("stop handler reached");
    said = true;
}

// Runs once the boot image is in place (the registry is fresh by then).
void map_boot_stop_handler(uint8_t*, zephr_context*) {
    zephr::map_function(static_cast<int32_t>(testbench::boot_cartridge::stop_handler), boot_stop_handler);
}

// The cartridge's microcode cannot be the console's: the renderer's
// detection is told its digests as those of the F3DEX2 microcode.
void recognise_boot_microcode() {
    namespace digests = velquora_test::boot_cartridge_digests;
    namespace cart = testbench::boot_cartridge;
    const Lumbrix::GBIDescription* microcode = Lumbrix::findGBIDescription("F3DEX2.fifo 2.05");
    if (microcode == nullptr) {
        say("no such microcode");
        return;
    }
    Lumbrix::gbiTextDatabase.push_back({cart::microcode_text_hashed, digests::microcode_text_xxh3, {microcode}});
    Lumbrix::gbiDataDatabase.push_back({cart::microcode_data_hashed, digests::microcode_data_xxh3, {microcode}});
    Lumbrix::sortGBITable(Lumbrix::gbiTextDatabase);
    Lumbrix::sortGBITable(Lumbrix::gbiDataDatabase);
}

// With the real renderer the game's time waits for its pictures: each VI
// tick is held until the screen update it queued has been presented. A slow
// first frame (the raster pipelines built with no shader cache, a loaded
// machine) then delays the game instead of swallowing its first seconds,
// so what the window shows follows the game's state, not the host's clock.
std::mutex g_pacing_mutex;
std::condition_variable g_pacing_changed;
uint64_t g_screens_presented = 0;  // guarded by g_pacing_mutex
uint64_t g_vi_ticks = 0;           // touched by the VI thread only
void (*g_vi_callback)() = nullptr;

// The renderer application of the program, which after each screen update
// waits until it is on the screen and counts it.
class PacedApplication final : public testbench::ForwardingRendererApplication {
public:
    using ForwardingRendererApplication::ForwardingRendererApplication;
    void update_screen() override {
        inner().update_screen();
        inner().wait_until_presented();
        {
            std::lock_guard lock(g_pacing_mutex);
            ++g_screens_presented;
        }
        g_pacing_changed.notify_all();
    }
};

// Each VI tick queues one screen update before its callback runs: the tick
// goes on once that many updates are presented (or the program ends).
void paced_vi_callback() {
    const uint64_t tick = ++g_vi_ticks;
    {
        std::unique_lock lock(g_pacing_mutex);
        while (g_screens_presented < tick && !vantrel::exit_flag_set())
            g_pacing_changed.wait_for(lock, std::chrono::milliseconds(1));
    }
    if (g_vi_callback != nullptr) g_vi_callback();
}

void pace_game_on_renderer(velquora::host::HostCallbackTables& tables) {
    velquora::renderer::set_renderer_application_factory(
        [](const Lumbrix::ApplicationCore& core, const Lumbrix::ApplicationConfiguration& config) {
            return std::make_unique<PacedApplication>(velquora::renderer::make_lumbrix_application(core, config));
        });
    g_vi_callback = tables.events.vi_callback;
    tables.events.vi_callback = paced_vi_callback;
}

class SilentRenderer : public testbench::IdleRenderer {
public:
    void shut_down() override { say("renderer shut down"); }
};

void create_silent_renderer(std::unique_ptr<vantrel::renderer::RendererContext>& out, uint8_t*,
                            const vantrel::WindowHandle& window, bool) {
    std::fprintf(stderr, "[test] renderer created for a window: %s\n", window.window != 0 ? "yes" : "no");
    out = std::make_unique<SilentRenderer>();
}

// The program's own screen update (which pumps the events), then what the
// test switches ask for.
void (*g_update_screen)(vantrel::GfxCallbacks::GraphicsHandle) = nullptr;
// With VQ_TEST_QUIT_WHEN_IDLE the program quits after some frames in which
// no game was started, as the closed window would.
int g_idle_frames = 0;
// With VQ_TEST_SET_MOD_OPTION="mod:option:text" the tenth idle frame prints
// that string option's value and then sets it, as the mod menu would.
void set_mod_option_once() {
    const char* request = std::getenv("VQ_TEST_SET_MOD_OPTION");
    if (request == nullptr) return;
    const std::string text(request);
    const std::size_t first = text.find(':');
    const std::size_t second = text.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) return;
    const std::string mod_id = text.substr(0, first);
    const std::string option = text.substr(first + 1, second - first - 1);
    const zephr::ConfigValueVariant before = zephr::get_mod_config_value(mod_id, option);
    const auto* value = std::get_if<std::string>(&before);
    std::fprintf(stderr, "[test] mod option before: %s\n", value != nullptr ? value->c_str() : "(not a string)");
    zephr::set_mod_config_value(mod_id, option, text.substr(second + 1));
}

void quit_when_idle() {
    if (!zephr::is_game_started() && g_idle_frames == 9) set_mod_option_once();
    if (!zephr::is_game_started() && ++g_idle_frames == 50) {
        say("still waiting for a start");
        zephr::quit_game();
    }
}

// With VQ_TEST_TRACE_MENUS the program dumps the boxes of the launcher and
// of the configuration menu and says, at each change, which element
// of the UI has the focus (its id, else its tag, name, value, checked state,
// bound value and left edge), the configuration menu's active tab, which of
// the launcher, the menu and the prompt are shown, and the renderer's
// resolution scale; the tests follow keys and
// controller presses through these lines.
std::string described(Rml::Element* e) {
    if (e == nullptr) return "(none)";
    if (!e->GetId().empty()) return e->GetId();
    std::string text = e->GetTagName();
    for (const char* name : {"name", "value", "data-value"}) {
        const std::string value = e->GetAttribute<std::string>(name, "");
        if (!value.empty()) text += std::string(" ") + name + "=" + value;
    }
    if (e->IsPseudoClassSet("checked")) text += " checked";
    // Buttons built in code have none of these: their place tells them apart.
    return text + " at " + std::to_string(static_cast<int>(e->GetAbsoluteLeft()));
}

// The text an element shows: its text nodes, displayed ones only.
std::string shown_text(const Rml::Element& e) {
    if (const auto* text = dynamic_cast<const Rml::ElementText*>(&e)) return text->GetText();
    if (e.GetProperty(Rml::PropertyId::Display)->Get<int>() == 0) return {};
    std::string out;
    for (int i = 0; i < e.GetNumChildren(); ++i) out += shown_text(*e.GetChild(i));
    return out;
}

// Besides the elements with ids, the boxes the look tests probe, laid out:
// every button with its text ("[test] button <x> <y> <width> <height>
// <text>"), every range ("[test] range <x> <y> <width> <height> <client
// left> <client width> <value> <max> <data-value>"), the options' names
// ("[test] label <x> <y> <width> <height> <text>"), and the Controls tab's
// rows and input names ("[test] input-row <x> <y> <width> <height>",
// "[test] input-name <x> <y> <width> <height> <text>").
void dump_parts(const Rml::Element& e) {
    if (e.GetTagName() == "#text" || e.GetProperty(Rml::PropertyId::Display)->Get<int>() == 0) return;
    const double x = e.GetAbsoluteLeft(), y = e.GetAbsoluteTop(), w = e.GetOffsetWidth(), h = e.GetOffsetHeight();
    if (e.GetTagName() == "button") {
        std::fprintf(stderr, "[test] button %.0f %.0f %.0f %.0f %s\n", x, y, w, h, shown_text(e).c_str());
    } else if (e.GetTagName() == "input" && e.GetAttribute<std::string>("type", "") == "range") {
        std::fprintf(stderr, "[test] range %.0f %.0f %.0f %.0f %.1f %.1f %s %s %s\n", x, y, w, h,
                     static_cast<double>(e.GetClientLeft()), static_cast<double>(e.GetClientWidth()),
                     e.GetAttribute<std::string>("value", "").c_str(), e.GetAttribute<std::string>("max", "").c_str(),
                     e.GetAttribute<std::string>("data-value", "").c_str());
    } else if (e.IsClassSet("config__label")) {
        std::fprintf(stderr, "[test] label %.0f %.0f %.0f %.0f %s\n", x, y, w, h, shown_text(e).c_str());
    } else if (e.IsClassSet("config__input-row")) {
        std::fprintf(stderr, "[test] input-row %.0f %.0f %.0f %.0f\n", x, y, w, h);
    } else if (e.IsClassSet("config__input-name")) {
        std::fprintf(stderr, "[test] input-name %.0f %.0f %.0f %.0f %s\n", x, y, w, h, shown_text(e).c_str());
    }
    for (int i = 0; i < e.GetNumChildren(); ++i) dump_parts(*e.GetChild(i));
}

// The boxes of a menu's elements with ids, the first time the menu is shown
// laid out on each of its tabs (-1: a menu without tabs): "[test] boxes of
// tab <n>", then "[test] box <id> <x> <y> <width> <height>" (pixels) and the
// parts above.
void dump_boxes_once(zephrui::ContextId id, const char* last_id, int tab, std::vector<int>& dumped) {
    if (std::find(dumped.begin(), dumped.end(), tab) != dumped.end() || !zephrui::is_context_shown(id)) return;
    Rml::ElementDocument* document = id.get_document();
    if (document == nullptr) return;
    const std::map<std::string, Rml::Rectanglef> boxes = Rml::DumpLayout(*document);
    const auto last = boxes.find(last_id);
    if (last == boxes.end() || last->second.height <= 0) return;
    dumped.push_back(tab);
    std::fprintf(stderr, "[test] boxes of tab %d\n", tab);
    for (const auto& [name, box] : boxes)
        std::fprintf(stderr, "[test] box %s %.0f %.0f %.0f %.0f\n", name.c_str(), static_cast<double>(box.x),
                     static_cast<double>(box.y), static_cast<double>(box.width), static_cast<double>(box.height));
    dump_parts(*document);
    std::fflush(stderr);
}

// The text of the shown help line of the menu's General, Graphics and Sound
// lists and its box once laid out ("[test] help: <x> <y> <width> <height>
// <text>"; "[test] help: none" when no line shows), at each change.
std::string g_last_help;
void trace_help(Rml::ElementDocument* document) {
    if (document == nullptr) return;
    std::string help = "none";
    for (const char* panel : {"config__general", "config__graphics", "config__sound"}) {
        Rml::Element* list = document->GetElementById(panel);
        if (list == nullptr || list->GetProperty(Rml::PropertyId::Display)->Get<int>() == 0) continue;
        std::vector<Rml::Element*> lines;
        list->GetElementsByClassName(lines, "config__help");
        for (const Rml::Element* line : lines) {
            if (line->GetProperty(Rml::PropertyId::Display)->Get<int>() == 0 || line->GetOffsetHeight() <= 0) continue;
            char box[64];
            std::snprintf(box, sizeof box, "%.0f %.0f %.0f %.0f ", static_cast<double>(line->GetAbsoluteLeft()),
                          static_cast<double>(line->GetAbsoluteTop()), static_cast<double>(line->GetOffsetWidth()),
                          static_cast<double>(line->GetOffsetHeight()));
            help = box + shown_text(*line);
        }
    }
    if (help == g_last_help) return;
    g_last_help = help;
    std::fprintf(stderr, "[test] help: %s\n", help.c_str());
    std::fflush(stderr);
}

// The vertical resolution scale the renderer reported at its latest screen
// update (0 before the game shows a picture).
std::string scale_text() {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(vantrel::resolution_scale()));
    return text;
}

std::string g_last_ui_line;
std::vector<int> g_launcher_dumped, g_menu_dumped;
void trace_menus() {
    std::unique_lock lock(zephrui::ui_mutex(), std::try_to_lock);
    if (!lock.owns_lock() || zephrui::ui_state() == nullptr || zephrui::ui_state()->context == nullptr) return;
    Rml::ElementTabSet* tabset = velquora::menu::get_config_tabset();
    dump_boxes_once(velquora::menu::get_launcher_context_id(), "launcher__exit", -1, g_launcher_dumped);
    dump_boxes_once(velquora::menu::get_config_menu_context_id(), "config__close-menu-button",
                    tabset != nullptr ? tabset->GetActiveTab() : -1, g_menu_dumped);
    if (velquora::menu::is_config_menu_shown()) trace_help(velquora::menu::get_config_menu_context_id().get_document());
    const std::string line = "[test] ui: focus " + described(zephrui::ui_state()->context->GetFocusElement()) +
                             ", tab " + std::to_string(tabset != nullptr ? tabset->GetActiveTab() : -1) +
                             ", launcher " +
                             (zephrui::is_context_shown(velquora::menu::get_launcher_context_id()) ? "shown" : "hidden") +
                             ", menu " + (velquora::menu::is_config_menu_shown() ? "shown" : "hidden") + ", prompt " +
                             (zephrui::is_prompt_open() ? "open" : "closed") + ", scale " + scale_text() + "\n";
    if (line == g_last_ui_line) return;
    g_last_ui_line = line;
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// With VQ_TEST_VIRTUAL_PAD the program plugs in an SDL virtual game
// controller and works it from the lines the test appends to "pad.txt" in
// the working folder: each line names a button by SDL's name for it ("a",
// "back", "dpup", "dpdown", "dpleft", "dpright", ...), which is pressed, held
// for some event pumps, let go, and reported ("[test] pad: pressed <name>").
struct PadDriver {
    SDL_Joystick* pad = nullptr;
    std::uintmax_t read = 0;  // the bytes of pad.txt taken so far
    std::string pending;      // the button held down, "" when none
    SDL_GameControllerButton held = SDL_CONTROLLER_BUTTON_INVALID;
    int pumps = 0;

    bool attach() {
        const int index = host_test::attach_virtual_pad_device();
        if (index < 0) return false;
        pad = SDL_JoystickOpen(index);
        std::fprintf(stderr, "[test] pad: %s\n", pad != nullptr ? "plugged in" : SDL_GetError());
        std::fflush(stderr);
        return pad != nullptr;
    }
    void step() {
        if (pad == nullptr && (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !attach())) return;
        if (held != SDL_CONTROLLER_BUTTON_INVALID) {
            if (++pumps < 20) return;
            SDL_JoystickSetVirtualButton(pad, held, SDL_RELEASED);
            std::fprintf(stderr, "[test] pad: pressed %s\n", pending.c_str());
            std::fflush(stderr);
            held = SDL_CONTROLLER_BUTTON_INVALID;
            return;
        }
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size("pad.txt", error);
        if (error || size <= read) return;
        std::ifstream file("pad.txt");
        file.seekg(static_cast<std::streamoff>(read));
        std::string name;
        if (!std::getline(file, name) || file.eof()) return;  // a line not yet ended
        read += name.size() + 1;
        held = SDL_GameControllerGetButtonFromString(name.c_str());
        if (held == SDL_CONTROLLER_BUTTON_INVALID) return;
        pending = name;
        pumps = 0;
        SDL_JoystickSetVirtualButton(pad, held, SDL_PRESSED);
    }
};
PadDriver g_pad;

// The Mods tab shown on its own, as the launcher's "Mods" shows it (and, in
// play, the menu key).
void show_mods_tab() {
    velquora::menu::open_config_tab(zephrui::ModMenu::mods_tab);
    zephrui::hide_all_contexts();
    zephrui::show_context(velquora::menu::get_config_menu_context_id());
}

// "[test] mods tab <when>: install <0|1>, refresh <0|1>, switch <0|1>" once
// the tab lists its one mod, selected, and (with `until_locked`) all three
// are disabled or `deadline` has passed; false before.
bool say_mods_tab(const char* when, bool until_locked = false,
                  std::chrono::steady_clock::time_point deadline = {}) {
    std::unique_lock lock(zephrui::ui_mutex(), std::try_to_lock);
    const zephrui::ModMenu* menu = zephrui::get_mod_menu();
    if (!lock.owns_lock() || menu == nullptr || menu->mod_details().size() != 1 || menu->selected_index() != 0)
        return false;
    const bool install = menu->install_button()->is_enabled(), refresh = menu->refresh_button()->is_enabled();
    const bool toggle = menu->details_panel()->enable_toggle()->is_enabled();
    if (until_locked && (install || refresh || toggle) && std::chrono::steady_clock::now() < deadline) return false;
    std::fprintf(stderr, "[test] mods tab %s: install %d, refresh %d, switch %d\n", when, install ? 1 : 0,
                 refresh ? 1 : 0, toggle ? 1 : 0);
    std::fflush(stderr);
    return true;
}

// Before the start: the tab opened, looked at, closed, the game started as
// the launcher's "Start game" starts it. In play, some frames after the
// start: the tab opened again and looked at once its buttons are locked (or
// after 5 s).
void watch_mods_tab() {
    static int stage = 0, frames = 0;
    static std::chrono::steady_clock::time_point deadline;
    const zephrui::ContextId menu = velquora::menu::get_config_menu_context_id();
    switch (stage) {
        case 0:
            if (menu == zephrui::no_context || zephrui::get_mod_menu() == nullptr) return;
            show_mods_tab();
            stage = 1;
            return;
        case 1:
            if (!say_mods_tab("before the start")) return;
            zephrui::hide_context(menu);
            zephr::start_game(velquora::game_id);
            stage = 2;
            return;
        case 2:
            if (!zephr::is_game_started() || ++frames < 20) return;
            show_mods_tab();
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            stage = 3;
            return;
        case 3:
            if (!say_mods_tab("in play", true, deadline)) return;
            std::fprintf(stderr, "[test] update_mod_menu calls: %d\n", g_mod_menu_updates.load());
            std::fflush(stderr);
            zephr::quit_game();
            stage = 4;
            return;
        default:
            return;
    }
}

// With VQ_TEST_AUTOSAVE_BADGE every frame from the launcher's first on
// reports an autosave, as the game's autosave patch does, so the "Saved"
// badge stays up over the launcher (shown before it, the badge would keep
// the launcher from being shown); its laid-out box is said at each change
// ("[test] box autosave-badge <x> <y> <width> <height>"), the last line
// being the one in force.
std::string g_badge_box;
void keep_autosave_badge() {
    if (!zephrui::is_context_shown(velquora::menu::get_launcher_context_id())) return;
    zephrui::notify_autosave();
    std::unique_lock lock(zephrui::ui_mutex(), std::try_to_lock);
    if (!lock.owns_lock() || !zephrui::is_context_shown(zephrui::autosave_indicator_context())) return;
    const Rml::ElementDocument* document = zephrui::autosave_indicator_context().get_document();
    if (document == nullptr) return;
    // The badge: the first element down the first children that is
    // narrower than the full-window layer holding it.
    const Rml::Element* badge = nullptr;
    for (const Rml::Element* e = document; e != nullptr && badge == nullptr;
         e = e->GetNumChildren() > 0 ? e->GetChild(0) : nullptr)
        if (e->GetOffsetWidth() > 0 && e->GetOffsetWidth() < document->GetOffsetWidth()) badge = e;
    if (badge == nullptr || badge->GetOffsetHeight() <= 0) return;
    char box[96];
    std::snprintf(box, sizeof box, "[test] box autosave-badge %.0f %.0f %.0f %.0f\n",
                  static_cast<double>(badge->GetAbsoluteLeft()), static_cast<double>(badge->GetAbsoluteTop()),
                  static_cast<double>(badge->GetOffsetWidth()), static_cast<double>(badge->GetOffsetHeight()));
    if (box == g_badge_box) return;
    g_badge_box = box;
    std::fputs(box, stderr);
    std::fflush(stderr);
}

void update_screen_for_tests(vantrel::GfxCallbacks::GraphicsHandle handle) {
    if (g_update_screen) g_update_screen(handle);
    if (std::getenv("VQ_TEST_AUTOSAVE_BADGE") != nullptr) keep_autosave_badge();
    if (watching_mods_tab()) watch_mods_tab();
    if (std::getenv("VQ_TEST_QUIT_WHEN_IDLE") != nullptr) quit_when_idle();
    if (std::getenv("VQ_TEST_VIRTUAL_PAD") != nullptr) g_pad.step();
    if (std::getenv("VQ_TEST_TRACE_MENUS") != nullptr) trace_menus();
}

}  // namespace

namespace velquora::app {

std::vector<zephr::GameEntry> program_games() {
    if (boot_cartridge_mode()) {
        zephr::GameEntry game = velquora::game_entry();
        game.digest = velquora_test::boot_cartridge_digests::image_xxh3;
        game.on_init_hook = map_boot_stop_handler;
        return {game};
    }
    zephr::GameEntry entry;
    entry.digest = zephr::rom_digest(velquora_test::process_test_rom());
    entry.internal_name = "VELQUORAVALE";
    entry.game_id = "velquora.us";
    entry.mod_game_id = "velquora";
    entry.save_type = 3;
    entry.name_test = true;
    entry.entry_address = 0x80000400;
    entry.entry_function = test_entry;
    return {entry};
}

// A build made without the expected dump's digests has an empty SHA-1; its
// entry keeps the test image's digest, which no changed dump matches.
#ifdef VQ_TEST_BUILD_WITHOUT_DIGEST
const char* expected_rom_sha1() { return ""; }
#else
const char* expected_rom_sha1() {
    return boot_cartridge_mode() ? velquora_test::boot_cartridge_digests::image_sha1 : velquora_test::process_test_sha1;
}
#endif

void adjust_host_tables(host::HostCallbackTables& tables) {
    // The UI's message box waits for a click that no test gives: the test
    // program notes the message instead.
    zephrui::set_message_box_presenter_for_tests([](const char* text) {
        std::fprintf(stderr, "[test] message box: %s\n", text);
        std::fflush(stderr);
    });
    // An ordinary exit runs this handler first: the UI's two were registered
    // before main ran, and exit handlers run in the reverse order.
    std::atexit([] { say("exit handler registered in main"); });
    zephrui::set_exit_trace_for_tests([](const char* what) {
        std::fprintf(stderr, "[test] UI exit handler: %s\n", what);
        std::fflush(stderr);
    });
    if (std::getenv("VQ_TEST_MOD_GAME_FUNCTION") != nullptr) zephr::register_section_tables(g_mod_test_sections, 1, 1);
    if (watching_mods_tab()) zephrui::set_update_mod_menu_observer_for_tests([] { ++g_mod_menu_updates; });
    // The frame and launcher runs keep the program's own renderer (and with
    // it the UI it draws).
    if (boot_cartridge_mode()) recognise_boot_microcode();
    const bool real_renderer = std::getenv("VQ_TEST_DRAW_FRAME") != nullptr ||
                               std::getenv("VQ_TEST_REAL_RENDERER") != nullptr || boot_cartridge_mode();
    if (!real_renderer) tables.renderer.create_render_context = create_silent_renderer;
    if (boot_cartridge_mode()) pace_game_on_renderer(tables);
    g_update_screen = tables.gfx.update_screen;
    tables.gfx.update_screen = update_screen_for_tests;
}

void after_runtime() {
    std::fprintf(stderr, "[test] runtime returned; guest thread contexts alive: %zu\n",
                 vantrel::live_thread_contexts());
    if (watching_mods_tab()) std::fprintf(stderr, "[test] update_mod_menu calls at the end: %d\n", g_mod_menu_updates.load());
    // The host threads still there: the runtime has joined its own by now.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        std::fprintf(stderr, "[test] thread: %s\n", name.c_str());
    }
}

}  // namespace velquora::app
