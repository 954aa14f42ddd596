// The play-mode bytes, the demo script's preparation through the real
// resource table, and demo playback: records into controller 0's state,
// the script's commands, the caption, and the exit by A, B, Z or START.
#include <bit>
#include <memory>

#include "state_fixture.h"
#include "testbench/game_heap.h"
#include "velquora/section_011.h"

namespace state_test {
namespace {

// The three play bytes and the demo index sit side by side from 0x16A to 0x16D, directly before
// the record index halfword, so a store wider than one byte would damage its neighbour.
constexpr uint32_t play_a = game_state + 0x16A, play = game_state + 0x16B, play_b = game_state + 0x16C;
constexpr uint32_t demo_index = game_state + 0x16D, record_index = game_state + 0x16E;
constexpr uint32_t script_word = game_state + 0x170, secondary_word = game_state + 0x174;
constexpr uint32_t game_mode = game_state + 0x2C;
constexpr uint32_t controller0 = 0x80089474, frame_counter = 0x80089358;
constexpr uint32_t resource_table = 0x8008DFC0;
constexpr uint32_t script = 0x80250000;
constexpr uint32_t out = 0x80260000;
constexpr uint32_t text_slots = 0x8008EF70;

class PlayModes : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // Each of the 256 entries is 8 bytes, a tag halfword and the file's address at +4. Tag
        // 0xFFFF matches none of the file ids used here, so no file counts as resident until a
        // test adds it.
        for (uint32_t slot = 0; slot < 256; ++slot) mem.write_words(resource_table + 8 * slot, {0xFFFF0000, 0});
        // The game's request_game_mode and load_file_step run; a heap with no
        // room makes a file that is not resident fail to load (0, try again).
        testbench::init_game_heap(rdram(), &ctx, 0x80300000, 32);
        // The captions: "%%" prints no glyph but places the line; the blank is empty.
        for (uint32_t s : {0x801909F0u, 0x801909FCu}) mem.write_u32(s, 0x25250000);
        mem.write_u32(0x80190A08, 0);
    }
    // Makes a file look loaded by filling in one table entry. The address is given without the
    // 0x80000000 base: 0x00260000 is later answered as 0x80260000.
    void resident(uint32_t slot, uint16_t tag, uint32_t address) {
        mem.write_u16(resource_table + 8 * slot, tag);
        mem.write_u32(resource_table + 8 * slot + 4, address);
    }
    // The script's records: (held, pressed, x, y) as the file holds them.
    void write_records(const std::vector<std::array<uint16_t, 3>>& records) {
        // A record is 6 bytes: the held buttons, the pressed buttons, and one halfword with stick
        // x in the high byte and y in the low byte. Storing the script address at the end is what
        // turns playback on; the record index is left as it was.
        for (uint32_t i = 0; i < records.size(); ++i) {
            mem.write_u16(script + 6 * i, records[i][0]);
            mem.write_u16(script + 6 * i + 2, records[i][1]);
            mem.write_u16(script + 6 * i + 4, records[i][2]);
        }
        mem.write_u32(script_word, script);
    }
    // Playback reaches well beyond the pad state: besides the output and the game state, the list
    // takes in the text slots for the caption, the game flags that command 0 clears and the sound
    // queue used on exit.
    std::vector<testbench::GuestRange> playback_ranges() const {
        return {{out, 32}, {game_state, 0x1158}, {text_slots, 282 * 28 + 8}, {0x8008DC20, 100}, {0x801BCD90, 0xD0},
                {0x800CBAB4, 0x24}};
    }
    testbench::CallResult playback() { return call(0x80151DA4, {out}, playback_ranges()); }
    bool mode_requested() const { return mem.u8(game_state + 0x17D) != 0; }
};

// The limit is the first value refused, so limit - 1 is the highest one that can be stored.
struct SetterCase {
    uint32_t getter, setter, field, limit;
};
class Setters : public PlayModes, public testing::WithParamInterface<SetterCase> {};

TEST_P(Setters, StoreOnlyBelowTheirLimit) {
    const SetterCase& c = GetParam();
    // 0xAA is above every limit, so a refused store that wrote anyway would show. For a limit of
    // 5, the value 5 is refused while 0x104 is accepted and stored as 4.
    mem.write_u8(c.field, 0xAA);
    EXPECT_EQ(call(c.setter, {c.limit}, {}).v0_u32(), 0u);
    EXPECT_EQ(mem.u8(c.field), 0xAA);
    EXPECT_EQ(call(c.setter, {0x100u + c.limit - 1}, {{c.field, 1}}).v0_u32(), 1u) << "the low byte counts";
    EXPECT_EQ(mem.u8(c.field), c.limit - 1);
    EXPECT_EQ(call(c.getter, {}, {}).v0_u32(), c.limit - 1);
}

INSTANTIATE_TEST_SUITE_P(Fields, Setters,
                         testing::Values(SetterCase{0x80151B8C, 0x80151B98, play_a, 5},
                                         SetterCase{0x80151BC4, 0x80151BD0, play, 5},
                                         SetterCase{0x80151BFC, 0x80151C08, play_b, 2},
                                         SetterCase{0x80151C34, 0x80151C40, demo_index, 4}));

TEST_F(PlayModes, TheResetSetsTheModesAndForgetsTheScript) {
    // The 7 placed here is carried over by the reset: it ends as 6 in the byte at +0x1D, and the
    // halfword itself is cleared.
    mem.write_u16(game_state + 0x17A, 7);
    mem.write_u16(record_index, 9);
    mem.write_u32(script_word, script);
    mem.write_u32(secondary_word, 0x1234);
    call(0x80151B30, {}, {{game_state, 0x1158}});
    EXPECT_EQ(mem.u8(play_a), 1);
    EXPECT_EQ(mem.u8(play), 0);
    EXPECT_EQ(mem.u8(play_b), 0);
    EXPECT_EQ(mem.u8(demo_index), 0);
    EXPECT_EQ(mem.u8(game_state + 0x1D), 6);
    EXPECT_EQ(mem.u16(game_state + 0x17A), 0);
    EXPECT_EQ(mem.u16(record_index), 0);
    EXPECT_EQ(mem.u32(script_word), 0u);
    EXPECT_EQ(mem.u32(secondary_word), 0u);
    // The first reset left the halfword at +0x17A as 0, so the second one has nothing to carry and
    // must leave this marker alone.
    mem.write_u8(game_state + 0x1D, 0x55);
    call(0x80151B30, {}, {{game_state, 0x1158}});
    EXPECT_EQ(mem.u8(game_state + 0x1D), 0x55) << "a carried value of 0 leaves the byte";
    EXPECT_EQ(call(0x80151D80, {}, {}).v0_u32(), 0u);
}

TEST_F(PlayModes, TheScriptIsReadyOnceItsFileIsResident) {
    // Both tables hold halfwords indexed by the demo index: index 1 picks script file 0x22, and
    // index 2 picks script file 0x33 with secondary file 0x77.
    mem.write_words(0x80183370, {0x00110022, 0x00330044});  // script ids by demo index
    mem.write_words(0x80183378, {0x00550066, 0x00770088});  // secondary ids
    mem.write_u8(play_a, 1);
    EXPECT_EQ(call(0x80151C6C, {}, {}).v0_u32(), 0u) << "no demo in play mode a 1";
    mem.write_u8(play_a, 2);
    mem.write_u8(demo_index, 1);
    // File 0x22 cannot load yet; resident before the second request.
    EXPECT_EQ(call(0x80151C6C, {}, {{game_state, 0x1158}, {resource_table, 0x800}, {0x8008D574, 4}}).v0_u32(), 0u);
    EXPECT_EQ(mem.u32(script_word), 0u);
    // The file is found by its tag, so the entry number 3 is arbitrary. The caller simply asks
    // again after a 0, and the same request now succeeds and stores the address.
    resident(3, 0x22, 0x00260000);
    EXPECT_EQ(call(0x80151C6C, {}, {{game_state, 0x1158}, {resource_table, 0x800}}).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(script_word), 0x80260000u);
    EXPECT_EQ(call(0x80151D80, {}, {}).v0_u32(), 1u);

    // Play mode a 4 needs the secondary file first.
    mem.write_u8(play_a, 4);
    mem.write_u8(demo_index, 2);
    // Cleared so that the address left by the first demo cannot be mistaken for a new result.
    // Script file 0x33 is resident from here on, so the 0 that follows is due to the secondary
    // file alone, and the script word must stay 0 until that file is there.
    mem.write_u32(script_word, 0);
    resident(4, 0x33, 0x00270000);
    EXPECT_EQ(call(0x80151C6C, {}, {{game_state, 0x1158}, {resource_table, 0x800}}).v0_u32(), 0u) << "secondary 0x77 is not resident";
    EXPECT_EQ(mem.u32(script_word), 0u);
    resident(5, 0x77, 0x00280000);
    EXPECT_EQ(call(0x80151C6C, {}, {{game_state, 0x1158}, {resource_table, 0x800}}).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(secondary_word), 0x80280000u);
    EXPECT_EQ(mem.u32(script_word), 0x80270000u);
}

TEST_F(PlayModes, WithoutAScriptControllerZeroPassesThrough) {
    // The factor i + 1 gives each word its own value, so a copy that shifted or swapped words
    // would be noticed.
    for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(controller0 + i, 0x01020304 * (i + 1));
    EXPECT_EQ(playback().v0_u32(), out);
    for (uint32_t i = 0; i < 32; i += 4) EXPECT_EQ(mem.u32(out + i), mem.u32(controller0 + i)) << i;
}

TEST_F(PlayModes, ARecordReplacesButtonsAndSticks) {
    for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(controller0 + i, 0xA5A5A5A5);
    // In 0x807F the high byte 0x80 becomes x = -128 and the low byte 0x7F becomes y = 127, both
    // sign-extended to halfwords. The held buttons go to +2, the pressed ones to +4 and the stick
    // to +6 and +8.
    write_records({{0x1234, 0x0020, 0x807F}, {0x0001, 0x0000, 0x0000}});
    playback();
    EXPECT_EQ(mem.u16(out + 2), 0x1234);
    EXPECT_EQ(mem.u16(out + 4), 0x0020);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(out + 6)), -128);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(out + 8)), 127);
    EXPECT_EQ(mem.u16(out + 0), 0xA5A5) << "the rest is controller 0's";
    EXPECT_EQ(mem.u32(out + 0x10), 0xA5A5A5A5u);
    EXPECT_EQ(mem.u16(record_index), 1);
    // This routine moves the index on by one record without playing anything, here from 1 to 2.
    call(0x801521C8, {}, {{record_index, 2}});
    EXPECT_EQ(mem.u16(record_index), 2);
}

TEST_F(PlayModes, CommandZeroRestartsAtRecordOneInTheSameCall) {
    // Held buttons of 0x0C00 mark a record as a command, and its pressed field is the command
    // number. From record 2, command 0 goes back to record 1, not 0; that record is played at
    // once, so the output shows 0x0022 and the index ends at 2 again.
    write_records({{0x0011, 0, 0}, {0x0022, 0, 0}, {0x0C00, 0, 0}});
    mem.write_u16(record_index, 2);
    mem.write_bytes(0x8008DC20, std::vector<uint8_t>(4, 0xFF));
    playback();
    EXPECT_EQ(mem.u16(out + 2), 0x0022);
    EXPECT_EQ(mem.u16(record_index), 2);
    EXPECT_EQ(mem.u32(0x8008DC20), 0u) << "the game flags cleared";
}

TEST_F(PlayModes, CommandOneEndsTheDemo) {
    // Command 1 only requests the next mode; it does not stop the call. Playback goes on to record
    // 1 and delivers its 0x0033, which is why the index ends at 2.
    write_records({{0x0C00, 1, 0}, {0x0033, 0, 0}});
    playback();
    ASSERT_TRUE(mode_requested());
    EXPECT_EQ(mem.u8(game_state + 0x17C), 2u);
    EXPECT_EQ(mem.u16(game_state + 0x04), 115u);
    EXPECT_EQ(mem.u8(game_state + 0x165), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x166), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x180), 2u);
    EXPECT_EQ(mem.u16(game_state + 0x04), 115);
    EXPECT_EQ(mem.u16(game_state + 0x02), 1);
    EXPECT_EQ(mem.u16(out + 2), 0x0033);
    EXPECT_EQ(mem.u16(record_index), 2);
}

// Sets up what command 2 needs: a player and a camera that playback can reach, fakes for the two
// up-vector routines, and a script with the command at record 0 followed by one pad record.
class Placement : public PlayModes {
protected:
    static constexpr uint32_t player = 0x80270000, player_record = 0x80270100;
    static constexpr uint32_t camera = 0x80271000, camera_record = 0x80271100;
    void SetUp() override {
        PlayModes::SetUp();
        // Each object is reached through two pointers: the game state holds the object's address,
        // and the object holds the address of its record at +0x2C. The positions are written to
        // the record.
        mem.write_u32(game_state + 0xE0, player);
        mem.write_u32(player + 0x2C, player_record);
        mem.write_u32(game_state + 0xE8, camera);
        mem.write_u32(camera + 0x2C, camera_record);
        // The camera's up-vector routines are written and called directly: their entries are patched to the fakes.
        up_ = std::make_unique<testbench::PatchedEntryFake>(0x8011A148, velquora::section_11::camera_up_from_angles);
        roll_ = std::make_unique<testbench::PatchedEntryFake>(0x8011A06C,
                                                              velquora::section_11::camera_roll_from_up_vector);
        // Command 2 at record 0: yaw bytes 0x34, 0x12; player x 401, z -81;
        // target x bytes (0x10, 0x02); eye x 120, z -40; target z bytes (0xF0, 0xFF).
        mem.write_u16(script + 0, 0x0C00);
        mem.write_u16(script + 2, 2);
        // The byte pairs have the low byte first, unlike the halfwords around them: 0x34, 0x12 is
        // 0x1234, 0x10, 0x02 is 0x0210 (528), and 0xF0, 0xFF is -16.
        mem.write_bytes(script + 4, {0x34, 0x12});
        mem.write_u16(script + 6, 401);
        mem.write_u16(script + 8, static_cast<uint16_t>(-81));
        mem.write_bytes(script + 0x0A, {0x10, 0x02});
        mem.write_u16(script + 0x0C, 120);
        mem.write_u16(script + 0x0E, static_cast<uint16_t>(-40));
        mem.write_bytes(script + 0x10, {0xF0, 0xFF});
        // The command and its values fill three records of 6 bytes, so the pad record that follows
        // starts at byte 18.
        mem.write_u16(script + 18, 0x0044);
        mem.write_u32(script_word, script);
    }
    std::unique_ptr<testbench::PatchedEntryFake> up_, roll_;
};

TEST_F(Placement, CommandTwoPlacesThePlayerAndTheCameraInFortieths) {
    std::vector<testbench::GuestRange> ranges = playback_ranges();
    ranges.push_back({player_record, 0x20});
    ranges.push_back({camera_record, 0x60});
    ranges.push_back({0x80800000, 0x10000});  // the port's camera routines keep their state there
    call(0x80151DA4, {out}, ranges);
    // s16 / 40.0 in double, then to float (for 16-bit values this equals the
    // single-precision quotient, so no value tells the two apart).
    EXPECT_EQ(mem.f32(player_record + 0x04), static_cast<float>(401 / 40.0));
    EXPECT_EQ(mem.f32(player_record + 0x0C), static_cast<float>(-81 / 40.0));
    EXPECT_EQ(mem.u16(player_record + 0x12), 0x1234);
    EXPECT_EQ(mem.f32(camera_record + 0x30), 3.0f);
    EXPECT_EQ(mem.f32(camera_record + 0x38), -1.0f);
    EXPECT_EQ(mem.f32(camera_record + 0x3C), static_cast<float>(0x0210 / 40.0));
    EXPECT_EQ(mem.f32(camera_record + 0x44), static_cast<float>(-16 / 40.0));
    ASSERT_EQ(up_->calls().size(), 1u);
    // The fourth argument travels in a3 and the next two on the stack. They are the addresses of
    // three neighbouring floats in the camera record, where the routine is to put its results.
    EXPECT_EQ(up_->calls()[0].a3, camera_record + 0x48);
    EXPECT_EQ(up_->calls()[0].stack[0], camera_record + 0x4C);
    EXPECT_EQ(up_->calls()[0].stack[1], camera_record + 0x50);
    EXPECT_EQ(mem.u16(record_index), 4) << "three records, then the pad record";
    EXPECT_EQ(mem.u16(out + 2), 0x0044);
}

TEST_F(Placement, InGameModeFiveCommandTwoPlacesNothingButStillSkipsThreeRecords) {
    mem.write_u16(game_mode, 5);
    mem.write_f32(player_record + 0x04, 7.0f);
    // The player and camera records are left out of the ranges, since nothing may be placed in
    // this mode. The index must still pass the command's values, or they would be played as pad
    // records.
    call(0x80151DA4, {out}, playback_ranges());
    EXPECT_EQ(mem.f32(player_record + 0x04), 7.0f);
    EXPECT_TRUE(up_->calls().empty());
    EXPECT_EQ(mem.u16(record_index), 4);
}

TEST_F(PlayModes, ACommandOnlyScriptStopsAfterItsLimitAndResumesNextCall) {
    // Command 9 does nothing here but use up its record, so 5000 of them in a row give playback no
    // pad record to return on.
    for (uint32_t i = 0; i < 5000; ++i) {
        mem.write_u16(script + 6 * i, 0x0C00);
        mem.write_u16(script + 6 * i + 2, 9);
    }
    mem.write_u16(script + 6 * 5000, 0x0055);
    mem.write_u32(script_word, script);
    testing::internal::CaptureStderr();
    playback();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(mem.u16(record_index), 4096);
    EXPECT_NE(printed.find("resuming at record 4096"), std::string::npos) << printed;
    // The first call gave up after 4096 records and kept its place. The second one takes the
    // remaining 904 commands, reaches the pad record at 5000 and leaves the index at 5001.
    playback();
    EXPECT_EQ(mem.u16(out + 2), 0x0055);
    EXPECT_EQ(mem.u16(record_index), 5001);
}

// A frame counter and game mode with the text position they must give; x = 0 stands for the blank
// phase, in which the slot is hidden.
struct CaptionCase {
    uint16_t counter;
    uint16_t game_mode;
    int16_t x, y;
    friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << "counter " << c.counter; }
};
class Captions : public PlayModes, public testing::WithParamInterface<CaptionCase> {};

TEST_P(Captions, BlinkInSlotFifteen) {
    const CaptionCase& c = GetParam();
    write_records({{0, 0, 0}});
    mem.write_u16(frame_counter, c.counter);
    mem.write_u16(game_mode, c.game_mode);
    // Text slots are 282 bytes long, with the shown mark at +1, x at +2 and y at +4. The 999
    // written below is no expected position, so even the blank phase, which places its text at 0,
    // 0, has to write both fields.
    const uint32_t slot = text_slots + 282 * 15;
    mem.write_u16(slot + 2, 999);
    mem.write_u16(slot + 4, 999);
    playback();
    EXPECT_EQ(static_cast<int16_t>(mem.u16(slot + 2)), c.x);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(slot + 4)), c.y);
    EXPECT_EQ(mem.u8(slot + 1), c.x != 0 ? 1 : 0) << "the caption shows, the blank hides the slot";
}

// The cases fit a cycle of 21 frames: 17 shows, 18 and 20 are blank, 21 shows again, and 38 = 21 +
// 17 shows like 17. They also cover both positions, 24, 208 in game mode 5 and 124, 116 in mode 0.
INSTANTIATE_TEST_SUITE_P(Counters, Captions,
                         testing::Values(CaptionCase{17, 0, 124, 116}, CaptionCase{38, 5, 24, 208},
                                         CaptionCase{18, 0, 0, 0}, CaptionCase{20, 5, 0, 0},
                                         CaptionCase{21, 0, 124, 116}));

TEST_F(PlayModes, APressOfAbzOrStartEndsTheDemoUnlessInputIsBlocked) {
    write_records({{0, 0, 0}, {0, 0, 0}});
    mem.write_u16(controller0 + 4, 0x0800);  // not A, B, Z or START
    playback();
    EXPECT_FALSE(mode_requested());
    // 0x1000 is START. The demo must react to the real controller's pressed buttons, since the
    // script's records hold no buttons at all.
    mem.write_u16(controller0 + 4, 0x1000);
    mem.write_u8(game_state + 0x15D, 0x80);  // the fade holds the input
    playback();
    EXPECT_FALSE(mode_requested());
    mem.write_u8(game_state + 0x15D, 0);
    // Emptying the sound queue's count first means that the 1 and the sound number in the first
    // entry can only come from this press.
    mem.write_u8(0x800CBAD4, 0);
    playback();
    ASSERT_TRUE(mode_requested());
    EXPECT_EQ(mem.u16(game_state + 0x04), 115);
    EXPECT_EQ(mem.u8(0x800CBAD4), 1) << "sound 10 queued";
    EXPECT_EQ(mem.u32(0x800CBAB4), 10u);
    // Three calls used one record each, including the one blocked by the fade and the one that
    // ended the demo.
    EXPECT_EQ(mem.u16(record_index), 3) << "playback goes on this frame";
}

}  // namespace
}  // namespace state_test
