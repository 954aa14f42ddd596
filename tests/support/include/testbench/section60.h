// The fixture of the event runtime, section 60 (ROM 0x6B2710), which the game
// loads into the shared slot at 0x801BF1A0 (sections 14 and 57 use it too)
// and keeps loaded under the event overlays at 0x801E1BE0. SetUp loads it
// and section 285 (the event modules' shared routines) at their link
// addresses, maps the second segment, zeroes section 60's BSS
// (0x801DD670 up to 0x801E1BE0), installs a scripted console clock at 0 and
// binds the stand-ins of the routines not written yet.
//
// `image` builds the event's data: the cue, descriptor, track-pointer,
// condition and scene tables, and the nine track records they name. The
// fake event overlay maps test machine handlers at 0x801E1BE0 + 0x10·n; the
// handler n returns n (the machine moves to state n) and logs its call.
//
// The routines the event runtime calls that are not written yet are contract
// stand-ins keyed by (section, address), bound by bind_section60_stand_ins()
// (none are left: the runtime's own routines are written). A test that needs
// one of the other share's routines binds its own RecordingFake({section,
// address}) after SetUp; a written function (section 285's track services
// among them) is recorded through patched(address).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "testbench/fake_clock.h"
#include "testbench/section60_image.h"
#include "testbench/fakes.h"
#include "testbench/overlay_sections.h"
#include "vantrel/time.h"

namespace testbench {

class Section60Test : public OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        map_second_segment();
        load_section(285);
        load_section(60);
        s60.clear_bss();
        vantrel::osSetTime(0);
        section60_handler_calls().clear();
        map_section60_test_overlay();
        bind_section60_stand_ins();
    }

    // Console time: `us` microseconds since SetUp (exact for multiples of 8 µs).
    void set_clock_us(uint64_t us) { clock_.set(vantrel::start_time_point() + static_cast<int64_t>(us) * 1000); }
    void advance_clock_us(uint64_t us) { clock_.advance(static_cast<int64_t>(us) * 1000); }

    // The machine's state word.
    uint32_t state(uint32_t t, uint32_t k) const { return mem.u32(section60_fixture::machine(t, k) + 4); }
    void set_state(uint32_t t, uint32_t k, uint32_t s) { mem.write_u32(section60_fixture::machine(t, k) + 4, s); }
    // Track t's command {op, argument word, argument}.
    std::vector<uint32_t> command(uint32_t t) const {
        const uint32_t at = section60_fixture::track(t) + 0x1E8;
        return {mem.u32(at), mem.u32(at + 4), mem.u32(at + 8)};
    }
    void set_command(uint32_t t, uint32_t op, uint32_t argument_word = 0, uint32_t argument = 0) {
        const uint32_t at = section60_fixture::track(t) + 0x1E8;
        mem.write_u32(at, op);
        mem.write_u32(at + 4, argument_word);
        mem.write_u32(at + 8, argument);
    }
    const std::vector<section60_fixture::HandlerCall>& handler_calls() const { return section60_handler_calls(); }

    // A recording fake over a written function (its entry patched while the
    // fake lives); the unwritten ones take RecordingFake({section, address}).
    std::unique_ptr<PatchedEntryFake> patched(uint32_t address) {
        return std::make_unique<PatchedEntryFake>(address, zephr::find_mapped_function(static_cast<int32_t>(address)));
    }

    OverlayImage s60{mem, section60_fixture::base, section60_fixture::code_and_data_size,
                     section60_fixture::code_and_data_size + section60_fixture::bss_size};
    EventImage image{mem};

private:
    FakeClock clock_;
    ScopedHostClock installed_{clock_};
};

}  // namespace testbench
