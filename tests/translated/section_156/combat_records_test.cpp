// The combatant record fields of the grabs, holds and strikes: each header
// constant is the record's offset.
#include <gtest/gtest.h>

#include <cstdint>

#include "velquora/section_014/combatant_records.h"

namespace {

namespace rec = velquora::section14::combatant::record;

// Checks header constants against offsets typed out by hand, one parameterised test per row, so a
// constant that moves fails alone and names its field. The two numbers must stay independent:
// filling the right column from the header would make the comparison empty.
struct CombatField {
    const char* field;
    uint32_t header, offset;
};

class CombatRecordLayout : public testing::TestWithParam<CombatField> {};

// The field name is added to the message because the two numbers alone would not tell which
// constant is off.
TEST_P(CombatRecordLayout, TheHeaderConstantIsTheRecordsOffset) { EXPECT_EQ(GetParam().header, GetParam().offset) << GetParam().field; }

// Rows run in ascending offset order. Some neighbours are one byte apart, such as 0x2DC, 0x2DD and
// 0x2DE, so a slip of one would hit another field.
const CombatField kCombatFields[] = {
    {"gauge", rec::gauge, 0x06},
    {"strength", rec::strength, 0x08},
    {"strike_factor_low", rec::strike_factor_low, 0x18},
    {"strike_factor_high", rec::strike_factor_high, 0x1C},
    {"status_byte_2", rec::status_byte_2, 0x32},
    {"hold_word", rec::hold_word, 0x38},
    {"hold_counter", rec::hold_counter, 0x44},
    {"slot_marks", rec::slot_marks, 0x2BC},
    {"reach_band", rec::reach_band, 0x2DC},
    {"hold_path", rec::hold_path, 0x2DD},
    {"window_open", rec::window_open, 0x2DE},
    {"motion_rate", rec::motion_rate, 0x2EC},
    {"strike_progress", rec::strike_progress, 0x2F4},
    {"mirror_seed", rec::mirror_seed, 0x2F9},
    {"gauge_copy", rec::gauge_copy, 0x300},
    {"strength_input", rec::strength_input, 0x302},
    {"reach_factor", rec::reach_factor, 0x308},
    {"limb_position", rec::limb_position, 0x314},
    {"gesture_state", rec::gesture_state, 0x328},
    {"gesture_angle", rec::gesture_angle, 0x32A},
    {"chain_count", rec::chain_count, 0x375},
    {"chain_length", rec::chain_length, 0x376},
    {"reach_speed", rec::reach_speed, 0x384},
    {"approach_flag", rec::approach_flag, 0x391},
    {"hold_request", rec::hold_request, 0x393},
};
// No name generator is given, so gtest numbers the cases by row: 0 is gauge, and a row inserted
// earlier shifts the later numbers.
INSTANTIATE_TEST_SUITE_P(GrabsHoldsAndStrikes, CombatRecordLayout, testing::ValuesIn(kCombatFields));

}  // namespace
