// Section 63's camera lines on the event clock written by hand: the two
// interpolated pans (0x801E2D94, 0x801F0AC8) and the six handlers with clock
// segments. Every window of every handler runs once at a time inside it; the
// segments are given as the text of their tables (D1A248 is the f64 at
// D+0x1A248, F1A378 the f32 there) and the six fields are computed from that
// text, so the handlers' own tables are checked against it.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/event_action_family_harness.h"
#include "testbench/event_cast.h"
#include "testbench/fakes.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/scalar_shot_move.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section63 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;
using testbench::event_family::bits;

// SetUp records these addresses and setter_calls filters by them. An address added to one list
// must be added to the other, or its calls escape the final count of setters.
constexpr uint32_t eye = s285::set_camera_eye_address, target = s285::set_camera_target_address;
constexpr uint32_t fov = s285::set_camera_scalar_address, near_float = s285::set_shot_global_float_address;
constexpr uint32_t move_timer = s285::start_shot_timer_b_address;
const uint32_t post = eo::service_address(eo::Service::post_actor_motion);

// One line of a segment table: scale, start, length/span, the six cells.
struct LineText {
    // The three texts give the progress p = (time / scale - start) / length, with the time in
    // microseconds. A literal such as 7.5 is a constant of the handler, while a D text names a
    // double in module memory.
    const char *scale, *start, *length;
    // The factor u in these texts is the progress p. A cell becomes base + rate * p, in the order
    // eye x y z and then target x y z.
    const char* cells[6];  // "base", "base + rate u" or "base - rate u"
    bool narrow;           // p narrowed to single (0x801E2D94)
};

// clang-format off
// 0x801E2D94's segments.
const LineText pan_a{"D1A248", "D1A250", "D1A258", {"D1A268 + D1A260", "D1A270 + D1A260", "D1A280 + D1A278", "D1A290 + D1A288", "D1A2A0 + D1A298", "D1A2B0 + D1A2A8"}, true};
// The last two cells have a base only, so their rate is 0 and the target's y and z stand still
// during this segment.
const LineText pan_b{"D1A2B8", "D1A2C0", "D1A2C8", {"D1A2D8 + D1A2D0", "D1A2E8 + D1A2E0", "D1A2F8 + D1A2F0", "20.0 + D1A300", "D1A308", "D1A310"}, true};
const LineText pan_c{"D1A318", "D1A320", "7.5", {"D1A330 + D1A328", "D1A338 + D1A328", "D1A348 + D1A340", "D1A358 + D1A350", "D1A368 + D1A360", "D1A370 + D1A360"}, true};
// 0x801F0AC8's segments.
const LineText pan_1{"D1AE38", "D1AE40", "D1AE48", {"D1AE50", "D1AE50", "D1AE58", "D1AE60", "D1AE68", "D1AE70"}, false};
// Every cell of this segment is a bare base. The six fields are held constant, whatever the
// progress is.
const LineText pan_2{"D1AE80", "D1AE88", "D1AE90", {"D1AE98", "10.0", "D1AEA0", "-4.5", "D1AEA8", "2.5"}, false};
const LineText pan_3{"D1AEB8", "12.5", "D1AEC0", {"D1AEC8", "D1AED0", "D1AED8", "D1AEE0", "16.0", "D1AEE8"}, false};
const LineText pan_4{"D1AEF0", "D1AEF8", "D1AF00", {"D1AF10 + D1AF08", "D1AF20 + D1AF18", "-6.0 + D1AF28", "D1AF30", "15.5", "D1AF38"}, false};
const LineText pan_5{"D1AF40", "D1AF48", "D1AF50", {"D1AF60 + D1AF58", "2.0", "D1AF70 + D1AF68", "D1AF78", "15.5", "D1AF80"}, false};
const LineText pan_6{"D1AF88", "D1AF90", "1.0", {"D1AFA0 + D1AF98", "D1AFB0 + D1AFA8", "D1AFC0 + D1AFB8", "D1AFC8", "15.5", "D1AFD0"}, false};
const LineText pan_7{"D1AFD8", "D1AFE0", "1.5", {"D1AFF0 + D1AFE8", "D1B000 + D1AFF8", "-6.0 + D1B008", "D1B010", "15.5", "D1B018"}, false};
// The clock segments S1 to S9.
const LineText s1{"D1A508", "D1A510", "2.0", {"D1A520 + D1A518", "D1A528 - 7.0", "D1A538 + D1A530", "D1A548 + D1A540", "D1A558 + D1A550", "D1A500 + D1A500"}, false};
// Base and rate can each be a literal. "15.0 + D1A660" starts at 15 and takes its rate from
// memory, while "D1A688 - 0.5" takes its base from memory and falls by 0.5 over the segment.
const LineText s2{"D1A640", "D1A648", "1.0", {"D1A658 + D1A650", "15.0 + D1A660", "D1A670 + D1A668", "D1A680 + D1A678", "D1A688 - 0.5", "D1A698 + D1A690"}, false};
// The rates of 0.0 keep the target still. For the expected values this is the same as a bare base.
const LineText s3{"D1AD48", "D1AD50", "D1AD58", {"D1AD68 + D1AD60", "D1AD78 + D1AD70", "D1AD88 + D1AD80", "D1AD90 + 0.0", "D1AD98 + 0.0", "D1ADA0 + 0.0"}, false};
const LineText s4{"D1B020", "D1B028", "D1B030", {"D1B038 - 5.0", "D1B048 + D1B040", "D1B058 + D1B050", "D1B068 + D1B060", "11.0 + 0.5", "D1B078 + D1B070"}, false};
const LineText s5{"D1B080", "D1B088", "D1B090", {"16.0 + 7.0", "4.5 + D1B098", "D1B0A8 + D1B0A0", "-0.5 + D1B0B0", "13.0 - 2.0", "2.5 + D1B0B8"}, false};
const LineText s6{"D1B0C0", "D1B0C8", "1.0", {"D1B0D8 + D1B0D0", "D1B0E0 - 16.0", "D1B0F0 + D1B0E8", "D1B100 + D1B0F8", "D1B110 + D1B108", "D1B120 + D1B118"}, false};
const LineText s7{"D1B228", "D1B230", "1.5", {"D1B240 + D1B238", "D1B250 + D1B248", "7.0 + D1B258", "D1B268 + D1B260", "D1B270 - 0.5", "-1.5 + D1B278"}, false};
// The length matches the window: this segment runs from 93,633,333 to 99,633,333 microseconds,
// which is 6.0 seconds.
const LineText s8{"D1B5C0", "D1B5C8", "6.0", {"D1B5D8 + D1B5D0", "D1B5E8 + D1B5E0", "D1B5F8 + D1B5F0", "D1B608 + D1B600", "6.0 + D1B610", "15.5 + D1B618"}, false};
const LineText s9{"D1B628", "D1B630", "6.0", {"-3.0 + D1B638", "D1B640 - 6.5", "D1B650 + D1B648", "D1B658 + 1.5", "3.5 + D1B660", "D1B670 + D1B668"}, false};
// clang-format on

// A shot: eye x y z, then target x y z ("F1A378" the f32 at D+0x1A378).
struct ShotText {
    // Literals and stored values are both narrowed to single before they are compared, since the
    // setters take single-precision arguments.
    const char* values[6];
};

struct WindowCase {
    uint32_t handler;
    uint64_t us;
    // A handler returns one more than its waiting state once its last window is over. 0x801E2D94
    // gives 11 throughout and 12 from 148,570,000 on.
    int32_t result;
    const LineText* line;    // the segment written, if any
    const ShotText* shot;    // the shot written, if any
    // The expected value is computed with the progress of the row's line, so a row that sets this
    // must also have a line.
    const char* fov_after;   // the field of view set after the line or shot, if any
    bool move_timer_started;
};

// clang-format off
const ShotText placing_shot{{"24.5", "F1A378", "6.7", "16.5", "F1A37C", "11.7"}};
const ShotText pan_end_shot{{"F1AE28", "47.0", "-11.2", "F1AE2C", "F1AE30", "4.4"}};
const ShotText s1_end{{"F1A4F8", "29.0", "-11.5", "74.0", "F1A4FC", "-11.5"}};
const ShotText s2_end{{"77.0", "F1A638", "-42.3", "F1A63C", "14.5", "-11.7"}};
const ShotText s2_open{{"77.0", "F1A6A0", "-42.3", "F1A6A4", "14.5", "-11.7"}};
const ShotText s3_second{{"F1ADA8", "F1ADAC", "8.2", "F1ADB0", "F1ADB4", "1.9"}};
const ShotText s3_first{{"F1ADB8", "F1ADBC", "10.3", "F1ADC0", "F1ADC4", "-2.4"}};
const ShotText s7_end{{"13.0", "72.0", "7.5", "F1B220", "F1B224", "0.0"}};
const ShotText s7_open{{"F1B280", "5.0", "-6.2", "-2.0", "F1B284", "-0.7"}};

// The rows of a handler go from its latest window to its earliest. Where two windows meet, rows
// often stand one microsecond apart: 0x801E2D94 runs pan_a at 141,120,000 and pan_b at
// 141,119,999. Such pairs fix which side the boundary belongs to, so a change of a threshold by
// one microsecond shows up.
const std::vector<WindowCase> windows = {
    {0x801E2D94, 148'570'000, 12, nullptr, nullptr, nullptr, false},
    {0x801E2D94, 141'120'000, 11, &pan_a, nullptr, nullptr, false},
    {0x801E2D94, 127'770'000, 11, &pan_b, nullptr, nullptr, false},
    {0x801E2D94, 141'119'999, 11, &pan_b, nullptr, nullptr, false},
    {0x801E2D94, 120'270'000, 11, &pan_c, nullptr, nullptr, false},
    {0x801E2D94, 119'270'000, 11, nullptr, &placing_shot, nullptr, false},
    {0x801E2D94, 119'269'999, 11, nullptr, nullptr, nullptr, false},
    {0x801F0AC8, 13'099'999, 3, nullptr, &pan_end_shot, nullptr, false},
    {0x801F0AC8, 13'099'998, 2, &pan_1, nullptr, "F1AE78", false},
    {0x801F0AC8, 12'899'999, 2, &pan_1, nullptr, "F1AE78", false},
    {0x801F0AC8, 12'700'000, 2, &pan_2, nullptr, "F1AEB0", false},
    {0x801F0AC8, 12'500'000, 2, &pan_3, nullptr, nullptr, false},
    {0x801F0AC8, 12'200'000, 2, &pan_4, nullptr, nullptr, false},
    {0x801F0AC8, 11'600'000, 2, &pan_5, nullptr, nullptr, false},
    {0x801F0AC8, 10'600'000, 2, &pan_6, nullptr, nullptr, false},
    {0x801F0AC8, 10'599'999, 2, &pan_7, nullptr, nullptr, false},
    {0x801E7324, 29'900'000, 5, nullptr, &s1_end, nullptr, false},
    {0x801E7324, 27'900'000, 4, &s1, nullptr, nullptr, false},
    {0x801E7324, 23'899'999, 4, nullptr, nullptr, nullptr, false},
    {0x801E7980, 49'400'000, 8, nullptr, nullptr, nullptr, true},
    {0x801E7980, 47'400'000, 7, nullptr, &s2_end, nullptr, false},
    {0x801E7980, 46'400'000, 7, &s2, nullptr, nullptr, false},
    {0x801E7980, 46'399'999, 7, nullptr, &s2_open, nullptr, false},
    {0x801F071C, 6'100'000, 1, nullptr, nullptr, nullptr, false},
    {0x801F071C, 3'100'000, 0, &s3, nullptr, nullptr, false},
    {0x801F071C, 3'000'000, 0, nullptr, &s3_second, nullptr, false},
    {0x801F071C, 2'999'999, 0, nullptr, &s3_first, nullptr, false},
    {0x801F13A0, 16'099'999, 4, nullptr, nullptr, nullptr, false},
    {0x801F13A0, 15'299'999, 3, &s4, nullptr, nullptr, false},
    {0x801F13A0, 14'099'999, 3, &s5, nullptr, nullptr, false},
    {0x801F13A0, 14'099'998, 3, &s6, nullptr, "F1B128", false},
    {0x801F1C90, 25'099'999, 8, nullptr, &s7_end, nullptr, false},
    {0x801F1C90, 23'599'999, 7, &s7, nullptr, nullptr, false},
    {0x801F1C90, 23'599'998, 7, nullptr, &s7_open, nullptr, false},
    {0x801F35A8, 99'633'333, 23, nullptr, nullptr, nullptr, false},
    {0x801F35A8, 93'633'333, 22, &s8, nullptr, "F1B620", false},
    {0x801F35A8, 93'633'332, 22, &s9, nullptr, "D1B680 + D1B678", false},
};
// clang-format on

// The frames: the pans open the shots' small frame, the clock-segment
// handlers the camera moves' frame.
bool is_pan(uint32_t handler) { return handler == 0x801E2D94 || handler == 0x801F0AC8; }

// The leading letter must be skipped, because D and F are hex digits themselves. "D1A248" gives
// 0x1A248; read whole it would give 0xD1A248.
uint32_t offset_of(const std::string& token) { return static_cast<uint32_t>(std::strtoul(token.c_str() + 1, nullptr, 16)); }

// A case goes through three steps: write_line_data fills the doubles that a segment uses, set_time
// sets both clocks, and run() calls the handler. The expected fields then come from the same texts
// and the same memory, by way of value(), cell() and progress().
class CameraLines : public testbench::ActionFamilyHarness {
protected:
    CameraLines() : ActionFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
    void SetUp() override {
        ActionFamilyHarness::SetUp();
        set_up_camera();
        cast.build_chain(1);
        for (uint32_t a : {eye, target, fov, near_float, move_timer, post}) record_once(a);
        // The segments take the time itself, not just a yes or no against a threshold, so this
        // clock has to return a full 64-bit count: the high word in r2 and the low word in r3. The
        // callback reads clock_us at each call, so a later set_time takes effect without a new
        // fake.
        since_mark_ = std::make_unique<testbench::PatchedEntryFake>(s60::event_clock_since_mark_us_address,
                                                                     s60::event_clock_since_mark_us);
        since_mark_->on_call([this](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int32_t>(static_cast<uint32_t>(clock_us >> 32));
            c->r3 = static_cast<int32_t>(static_cast<uint32_t>(clock_us));
        });
    }
    void TearDown() override {
        // The patched entry is released before the harness is taken down, in the reverse order of
        // SetUp.
        since_mark_.reset();
        ActionFamilyHarness::TearDown();
    }
    // The threshold checks and the time since the mark come from separate sources. Both must be
    // set together, or a handler could pick its window by one time and compute its progress from
    // another.
    void set_time(uint64_t us) {
        world->set_clock_us(us);
        clock_us = us;
    }
    HandlerOutcome run(uint32_t handler, std::vector<GuestRange> allowed = {}) {
        // The six camera floats, 24 bytes from +0x30 of the record, are writable in each run. An
        // unwanted write to them is therefore not caught here but has to be checked through
        // camera_fields().
        allowed.push_back({testbench::event_family::camera_record + 0x30, 24});
        return is_pan(handler) ? run_framed(here(handler), eo::small_frame_size, eo::small_frame_ra, allowed)
                               : run_framed(here(handler), eo::scalar_shot_move_frame_size, eo::scalar_shot_move_frame_ra, allowed);
    }

    // A value of the texts: a constant, "D..." the f64 or "F..." the f32 at D+offset.
    double value(const std::string& token) const {
        // An f32 is widened to double without loss. A text that starts with neither letter is
        // parsed as a decimal number, with its minus sign if it has one.
        if (token[0] == 'D') return mem.f64(data(offset_of(token)));
        if (token[0] == 'F') return mem.f32(data(offset_of(token)));
        return std::strtod(token.c_str(), nullptr);
    }
    // "b", "b + r" or "b - r": the base and the signed rate.
    std::pair<double, double> cell(const char* text) const {
        // The text is split at spaces, so the sign between base and rate must have a space on both
        // sides. In "-6.0 + D1B008" the first minus belongs to the base.
        std::istringstream in(text);
        std::string base, op, rate;
        in >> base >> op >> rate;
        if (op.empty()) return {value(base), 0.0};
        return {value(base), op == "-" ? -value(rate) : value(rate)};
    }
    // Distinct f64 data under every D token of a line: S one second, B a
    // quarter second before the case's time, a length of 2 and bases and
    // rates that no single float holds.
    void write_line_data(const LineText& line, uint64_t us, const char* fov_text = nullptr) {
        // Literal texts are skipped, since their numbers are part of the handler and have no
        // memory to write.
        const auto put = [&](const char* token, double v) {
            if (token[0] == 'D') mem.write_f64(data(offset_of(token)), v);
        };
        put(line.scale, 1'000'000.0);
        // The start lies a quarter second before the case's time, so u is 0.25 and a length of 2
        // gives p = 0.125. With p at 0 the rates would drop out and wrong ones would go unseen.
        put(line.start, static_cast<double>(us) / 1e6 - 0.25);
        put(line.length, 2.0);
        std::vector<const char*> texts(std::begin(line.cells), std::end(line.cells));
        if (fov_text != nullptr) texts.push_back(fov_text);
        for (const char* c : texts) {
            std::istringstream in(c);
            std::string token;
            // The value depends on the offset, so reading a neighbouring double gives another
            // number: 0x1A248 holds about 2.634. The added 2^-40 is too small for a single at that
            // size, so it is lost if the handler loads the value as a float.
            while (in >> token)
                if (token[0] == 'D') mem.write_f64(data(offset_of(token)), 1.0 + offset_of(token) / 65536.0 + 0x1p-40);
        }
    }
    // p of a line at `us` by the texts' rule.
    double progress(const LineText& line, uint64_t us) const {
        // The elapsed time is rounded to single before the division, on every line. Leaving out
        // this cast would change the last bits of the expected fields.
        const double u = static_cast<float>(static_cast<double>(us) / value(line.scale) - value(line.start));
        const double p = u / value(line.length);
        // Only lines marked narrow round p a second time; the others carry the double into the
        // sum.
        return line.narrow ? static_cast<double>(static_cast<float>(p)) : p;
    }
    std::vector<float> fields(const LineText& line, uint64_t us) const {
        const double p = progress(line, us);
        std::vector<float> out;
        for (const char* c : line.cells) {
            const auto [b, r] = cell(c);
            // Base and rate are combined in double, and the result is rounded to single once, at
            // the store.
            out.push_back(static_cast<float>(b + r * p));
        }
        return out;
    }
    std::vector<float> camera_fields() const {
        std::vector<float> out;
        for (uint32_t i = 0; i < 6; ++i) out.push_back(mem.f32(testbench::event_family::camera_record + 0x30 + 4 * i));
        return out;
    }
    std::vector<ServiceCall> calls_to(const HandlerOutcome& out, uint32_t address) const {
        std::vector<ServiceCall> found;
        for (const ServiceCall& c : out.calls)
            if (c.address == address) found.push_back(c);
        return found;
    }
    // Clock calls and other services are left out. What remains is the sequence the window test
    // accounts for call by call.
    std::vector<ServiceCall> setter_calls(const HandlerOutcome& out) const {
        std::vector<ServiceCall> found;
        for (const ServiceCall& c : out.calls)
            if (c.address == eye || c.address == target || c.address == fov || c.address == near_float ||
                c.address == move_timer || c.address == post)
                found.push_back(c);
        return found;
    }
    // In the calling convention the first two floats travel in f12 and f14 and the third in the
    // integer register a2, so its bits have to be turned back into a float.
    static std::vector<float> args(const ServiceCall& c) { return {c.f12, c.f14, std::bit_cast<float>(c.a2)}; }

    uint64_t clock_us = 0;
    EventCast cast{mem};
    std::unique_ptr<testbench::PatchedEntryFake> since_mark_;
};

TEST_F(CameraLines, EveryWindowWritesWhatItsTableSays) {
    for (const WindowCase& w : windows) {
        SCOPED_TRACE(testing::Message() << std::hex << w.handler << std::dec << " at " << w.us << " us");
        if (w.line != nullptr) write_line_data(*w.line, w.us, w.fov_after);
        // The pattern is a finite float, about -4.3e8, and so equals itself when compared. A NaN
        // pattern would make the check for untouched fields fail even with nothing written.
        for (uint32_t i = 0; i < 6; ++i) mem.write_u32(testbench::event_family::camera_record + 0x30 + 4 * i, 0xCDCDCDCD);
        set_time(w.us);
        const HandlerOutcome out = run(w.handler, {{EventCast::kind(1) + 4, 12}, {EventCast::kind(1) + 0x12, 2}});
        EXPECT_EQ(out.v0, w.result);

        std::vector<ServiceCall> setters = setter_calls(out);
        if (w.handler == 0x801F071C) {  // near 5.0 and the field of view first, on every call
            ASSERT_GE(setters.size(), 2u);
            EXPECT_EQ(setters[0].address, near_float);
            EXPECT_EQ(setters[0].f12, 5.0f);
            EXPECT_EQ(setters[1].address, fov);
            EXPECT_EQ(setters[1].f12, mem.f32(data(0x1AD40)));
            // These two calls belong to the handler and not to a window. They are removed so that
            // the checks below can count from the front as they do for the others.
            setters.erase(setters.begin(), setters.begin() + 2);
        }
        // This is the number of setter calls explained so far. Each block below checks the call at
        // this place and moves on, so the order shot, field of view, timer, post is checked too.
        size_t next = 0;
        if (w.line != nullptr) {
            // The fields are stored directly into the camera record, so a segment shows no eye or
            // target call. The comparison is exact, to the last bit of each single.
            EXPECT_EQ(camera_fields(), fields(*w.line, w.us));
        } else {
            EXPECT_EQ(camera_fields(), std::vector<float>(6, std::bit_cast<float>(0xCDCDCDCDu))) << "no field written";
        }
        if (w.shot != nullptr) {
            ASSERT_GE(setters.size(), 2u);
            EXPECT_EQ(setters[0].address, eye);
            EXPECT_EQ(setters[1].address, target);
            std::vector<float> expected;
            for (const char* v : w.shot->values) expected.push_back(static_cast<float>(value(v)));
            EXPECT_EQ(args(setters[0]), std::vector<float>(expected.begin(), expected.begin() + 3));
            EXPECT_EQ(args(setters[1]), std::vector<float>(expected.begin() + 3, expected.end()));
            next = 2;
        }
        if (w.fov_after != nullptr) {
            ASSERT_GT(setters.size(), next);
            EXPECT_EQ(setters[next].address, fov);
            const auto [b, r] = cell(w.fov_after);
            // A single text such as "F1AE78" has rate 0 and stays constant. "D1B680 + D1B678"
            // moves with the same progress as the segment's fields.
            EXPECT_EQ(setters[next].f12, static_cast<float>(b + r * progress(*w.line, w.us)));
            ++next;
        }
        if (w.move_timer_started) {
            ASSERT_GT(setters.size(), next);
            EXPECT_EQ(setters[next].address, move_timer);
            ++next;
        }
        // The comparison is by address, so it picks the one row that uses this shot.
        if (w.shot == &placing_shot) {  // actor 1 placed, then its motion posted
            ASSERT_GT(setters.size(), next);
            EXPECT_EQ(setters[next].address, post);
            EXPECT_EQ(setters[next].a0, 0u);
            EXPECT_EQ(setters[next].a1, 0x01B80015u);
            EXPECT_EQ(setters[next].a2, 0u);
            EXPECT_EQ(setters[next].a3, 4097u);
            ++next;
            EXPECT_EQ(mem.f32(EventCast::kind(1) + 4), mem.f32(data(0x1A380)));
            EXPECT_EQ(mem.f32(EventCast::kind(1) + 8), 0.0f);
            EXPECT_EQ(mem.f32(EventCast::kind(1) + 0xC), 4.5f);
            EXPECT_EQ(mem.u16(EventCast::kind(1) + 0x12), 0u);
        }
        // Any recorded setter left over, such as a second shot or an unexpected timer start, fails
        // here.
        EXPECT_EQ(setters.size(), next) << "no other setter";
    }
}

TEST_F(CameraLines, TheDriftBeforeSegmentS1MovesTheEyeOnly) {
    set_time(23'900'000);
    const uint32_t record = testbench::event_family::camera_record;
    // Six different values are set first, so that a field moved by mistake or mixed up with
    // another can be told apart.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(record + 0x30 + 4 * i, 1.0f + static_cast<float>(i));
    run(0x801E7324);
    // Each eye coordinate grows by its own module float in one run, and the target stays at 4, 5
    // and 6. The step is added to what the record holds, so the drift adds up from call to call.
    EXPECT_EQ(camera_fields(), (std::vector<float>{1.0f + mem.f32(data(0x1A560)), 2.0f + mem.f32(data(0x1A564)),
                                                   3.0f + mem.f32(data(0x1A568)), 4.0f, 5.0f, 6.0f}));
}

TEST_F(CameraLines, APanBeforeItsStartExtrapolatesBackwards) {
    // segment 7: eye x = D1AFF0 + D1AFE8 p, L = 1.5; half a second before B gives p = -1/3
    mem.write_f64(data(0x1AFD8), 1'000'000.0);
    // At 8.5 seconds with a start of 9.0, u is -0.5 and p is -0.5 / 1.5 = -1/3. The eye's x is
    // then 10 + 3 * (-1/3) = 9. If progress were held at zero it would be 10.
    mem.write_f64(data(0x1AFE0), 9.0);
    mem.write_f64(data(0x1AFF0), 10.0);
    mem.write_f64(data(0x1AFE8), 3.0);
    set_time(8'500'000);
    run(0x801F0AC8);
    EXPECT_EQ(camera_fields()[0], 9.0f);
}

TEST_F(CameraLines, OnlyTheFirstPanNarrowsItsProgressToSingle) {
    // Eye x = 1.0 + 3.0 p with L = 3 over the first second of a window: the
    // first time at which the two rules give different singles is searched
    // by the rule, then each handler must give its own.
    const auto rule = [](uint64_t us, uint64_t start_us, bool narrow) {
        // This mirrors progress(): the elapsed seconds are rounded to single in both rules, and
        // only the quotient is treated differently. Dividing by 3 gives fractions that do not end
        // in binary, so rounding them can show in the result.
        const double u = static_cast<float>(static_cast<double>(us) / 1e6 - static_cast<double>(start_us) / 1e6);
        const double p = u / 3.0;
        return static_cast<float>(1.0 + 3.0 * (narrow ? static_cast<double>(static_cast<float>(p)) : p));
    };
    struct Pan {
        uint32_t handler;
        uint64_t start_us;
        // These are offsets in module memory. The start lies 8 bytes after the scale and the
        // length 16 bytes after it, which the writes below rely on.
        uint32_t scale, eye_x, rate;
        bool narrow;
    };
    for (const Pan& pan : {Pan{0x801E2D94, 141'120'000, 0x1A248, 0x1A268, 0x1A260, true},
                           Pan{0x801F0AC8, 12'200'000, 0x1AEF0, 0x1AF10, 0x1AF08, false}}) {
        uint64_t us = pan.start_us + 1;
        while (rule(us, pan.start_us, true) == rule(us, pan.start_us, false) && us < pan.start_us + 250'000) ++us;
        // The search stops after a quarter second. Without this check, a search that found nothing
        // would compare equal values and prove nothing about the rounding.
        ASSERT_NE(rule(us, pan.start_us, true), rule(us, pan.start_us, false)) << "no time where the rules differ";
        mem.write_f64(data(pan.scale), 1'000'000.0);
        mem.write_f64(data(pan.scale + 8), static_cast<double>(pan.start_us) / 1e6);
        mem.write_f64(data(pan.scale + 16), 3.0);
        mem.write_f64(data(pan.eye_x), 1.0);
        mem.write_f64(data(pan.rate), 3.0);
        set_time(us);
        run(pan.handler);
        EXPECT_EQ(camera_fields()[0], rule(us, pan.start_us, pan.narrow)) << std::hex << pan.handler << std::dec << " at " << us;
    }
}

TEST_F(CameraLines, TheFirstPanPlacesAndPostsOnEveryRunOfItsSecond) {
    // The times are the first, a middle and the last microsecond of the window from 119,270,000 to
    // 120,270,000. Each run must post again, so the handler keeps no note of having done it
    // already.
    for (uint64_t us : {119'270'000ull, 119'800'000ull, 120'269'999ull}) {
        set_time(us);
        const HandlerOutcome out = run(0x801E2D94, {{EventCast::kind(1) + 4, 12}, {EventCast::kind(1) + 0x12, 2}});
        EXPECT_EQ(calls_to(out, post).size(), 1u) << us;
        EXPECT_EQ(calls_to(out, eye).size(), 1u) << us;
    }
}

TEST_F(CameraLines, AMissingCameraSkipsTheFieldsAndKeepsTheState) {
    // A zero in the holder means that there is no camera record to write to. The handler must then
    // skip the six stores but still return its waiting state.
    mem.write_u32(velquora::globals::camera_holder, 0);
    write_line_data(s8, 94'000'000);
    set_time(94'000'000);
    const HandlerOutcome out = run(0x801F35A8);
    EXPECT_EQ(out.v0, 22);
    EXPECT_EQ(calls_to(out, fov).size(), 1u) << "the field of view goes through the setter";
}

}  // namespace
}  // namespace section63
