// Starting and stopping the library: one active synthesizer at a time.
#include <gtest/gtest.h>

#include "synth_fixture.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace synth_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using testbench::call_guest;

// Runs the library's start and stop routines with two global records and watches the guest pointer
// that names the active one. A start takes effect while that pointer is empty; a start during an
// active session must leave memory as it is. Stopping empties the pointer, after which another
// record can take its place.
constexpr uint32_t other_globals = 0x80100600;

class LibrarySetup : public SynthTest {
protected:
    uint32_t active() const { return mem.u32(al_globals_address); }
};

TEST_F(LibrarySetup, ASecondStartKeepsTheFirstSynthesizer) {
    start_synth({.max_pvoices = 1, .max_updates = 1});
    EXPECT_EQ(active(), synth_record);
    // A heap that has moved shows that the first start allocated, so the unchanged memory after
    // the second start means something.
    const uint32_t heap_used = mem.u32(heap_record + al_heap::cur);
    EXPECT_NE(heap_used, heap_base);

    testbench::MemorySnapshot before(rdram());
    call_guest(rdram(), &ctx, s6::alInit_address, {other_globals, config_record});
    EXPECT_EQ(before.describe_unexpected({}, initial_sp), "");
}

TEST_F(LibrarySetup, CloseClearsThePlayersOfTheRecordPassedIn) {
    start_synth({.max_pvoices = 1, .max_updates = 1});
    mem.write_u32(synth_record + al_synth::head, 0x80100400);
    mem.write_u32(other_globals + al_synth::head, 0x80100440);
    call_guest(rdram(), &ctx, s6::alClose_address, {other_globals});
    EXPECT_EQ(active(), 0u);
    // The head is cleared in the record given as the argument, although synth_record was the
    // active one and keeps its own head.
    EXPECT_EQ(mem.u32(other_globals + al_synth::head), 0u);
    EXPECT_EQ(mem.u32(synth_record + al_synth::head), 0x80100400u);

    // Stopped: a second close touches nothing; a new start is taken.
    mem.write_u32(other_globals + al_synth::head, 0x80100440);
    call_guest(rdram(), &ctx, s6::alClose_address, {other_globals});
    EXPECT_EQ(mem.u32(other_globals + al_synth::head), 0x80100440u);
    call_guest(rdram(), &ctx, s6::alInit_address, {other_globals, config_record});
    EXPECT_EQ(active(), other_globals);
    EXPECT_EQ(mem.u32(other_globals + al_synth::head), 0u);
}

}  // namespace
