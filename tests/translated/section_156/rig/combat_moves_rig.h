// What the tests of the grabs, holds and strikes add to the section-156 rig:
// a contract stand-in of the engine's motion blend and step, the character
// motion requests of the fight layer as a contract, a scripted segment cast,
// recording stand-ins of the fight-layer states the handlers hand a combatant
// to (not written yet), a synthetic strike table with its side tables, and a
// part array of 25 body parts.
//
//  - ModelMotion: blend_model_animation counts the frames blended per model
//    and, once n frames have blended (at once for n = 0), writes the request
//    into the model's +0x1C..+0x27 and answers 1; animate_model counts the
//    frame up (down with flag 0x0002) and answers 1 at last_frame[id]
//    (default 6) forwards or at frame 0 backwards; a looping motion (flags
//    0x0100, 0x0200) wraps and never ends.
//  - Character motions: make_character_motion_request gives motion id
//    0x01A00000 | index, frame 0, flag 0x0010 for mirror bits 3, the record's
//    speed; find_character_motion_index answers the index of such an id, else 255.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "section156_rig.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace section156_rig {

inline constexpr uint32_t character_motion_bank = 0x01A00000;
inline uint32_t character_motion_id(uint32_t index) { return character_motion_bank | index; }

class ModelMotion {
public:
    ModelMotion();
    std::map<uint32_t, uint16_t> last_frame;
    uint16_t default_last_frame = 6;
    testbench::PatchedEntryFake blend;  // blend_model_animation
    testbench::PatchedEntryFake step;   // animate_model

private:
    std::map<uint32_t, uint32_t> blended_;
};

// The fight layer's and the module's neighbours of the grabs, holds and strikes.
struct CombatNeighbours {
    CombatNeighbours();
    testbench::RecordingFake set_stance{testbench::SectionAddress{20, 0x802233B0}};
    testbench::RecordingFake stance_sequence{testbench::SectionAddress{20, 0x8022310C}};
    testbench::RecordingFake spawn_action{testbench::SectionAddress{20, 0x8022397C}};
    testbench::RecordingFake spawn_paired{testbench::SectionAddress{20, 0x802237EC}};
    testbench::RecordingFake step_action_state{testbench::SectionAddress{20, 0x80222450}};
    // stop_task_rumble and play_combatant_sound_mapped, recorded on their entries.
    testbench::PatchedEntryFake stop_rumble{0x80225540, velquora::section_20::stop_task_rumble};
    testbench::PatchedEntryFake mapped_sound{0x802264D0, velquora::section_20::play_combatant_sound_mapped};
    testbench::RecordingFake turn_motion{testbench::SectionAddress{20, 0x80224BEC}};
    testbench::RecordingFake rotate_bounds{testbench::SectionAddress{20, 0x80224E00}};
    testbench::RecordingFake gesture{testbench::SectionAddress{20, 0x8022518C}};
    testbench::PatchedEntryFake singleton_task{0x80236744, velquora::section_20::create_overlay20_aux_task_once};
    // Section 156's neighbours written elsewhere. The move effect and the
    // reaction shot are recorded on their entries, so that they stay stand-ins
    // once they are written.
    testbench::PatchedEntryFake move;      // spawn_move_effect (start_combatant_move)
    testbench::PatchedEntryFake reaction;  // start_reaction_camera_shot (start_combatant_reaction)
    // push_opponent_from_strike and strike_contact_feedback, recorded on their entries.
    std::unique_ptr<testbench::RecordingFake> push_from_strike, contact_feedback;
    // start_paired_action, recorded on its entry; a test of the real one resets it.
    std::unique_ptr<testbench::RecordingFake> paired_action =
        std::make_unique<testbench::PatchedEntryFake>(0x80367914, velquora::section_156::start_paired_action);
    // Written neighbours recorded: face_side_direction (answers 0 unless
    // scripted), the two character-motion contracts, and the segment cast
    // (raycast_nearest_skip_surfaces_1, answers 0 unless scripted).
    testbench::PatchedEntryFake face_side;
    testbench::PatchedEntryFake character_request;
    testbench::PatchedEntryFake character_index;
    testbench::PatchedEntryFake cast;
};

// One 32-byte strike entry.
struct StrikeEntry {
    uint8_t action = 0, slot = 0, flip = 0, level = 0;
    uint16_t start = 0, end = 0, blend = 0;
    float reach = 1.0f;
    uint32_t strike = 0, follow_through = 0, recovery = 0, counter = 0;
};

inline constexpr uint32_t strike_table = 0x80385E6C, mirror_pairs = 0x8038638C;
inline constexpr uint32_t reach_margins = 0x803863B0, limb_parts = 0x803863EC, contact_table = 0x803863FC;
inline constexpr uint32_t guard_motions = 0x80386438;
inline constexpr uint32_t defence_descriptors = 0x80385E50, defence_actions = 0x80385E64;
inline constexpr uint32_t reach_divisor_0 = 0x8038A698, reach_divisor_1 = 0x8038A6A0, reach_divisor_2 = 0x8038A6A8;
inline constexpr uint32_t reach_scale = 0x8038A6B0, reach_scale_36 = 0x8038A6B8, gauge_ratio = 0x8038A6E0;
inline constexpr uint32_t part_count = 25;
// Synthetic motion sequence descriptors (16 bytes: id, flags, next, start frame) at descriptor(k).
inline uint32_t descriptor(uint32_t k) { return 0x80387000 + 0x10 * k; }
// The kind record of part i of task a (part 0 is the root object's).
inline uint32_t part_kind_record(uint32_t i) { return i == 0 ? kind_a : 0x80318000 + 0x80 * i; }

class CombatMovesTest : public Section156Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The strike table as given, then its end marker 87.
    void write_strike_table(const std::vector<StrikeEntry>& entries, uint32_t at = strike_table);
    void write_mirror_pairs(const std::vector<std::pair<uint8_t, uint8_t>>& pairs);
    // A 12-byte motion request template at `at`: {id, frame 0, flags, speed}.
    void write_request(uint32_t at, uint32_t id, uint16_t flags, float speed);
    // Descriptor k: {id, flags, next, start frame}.
    void write_descriptor(uint32_t k, uint32_t id, uint32_t next = 0, uint16_t start_frame = 0, uint16_t flags = 0);
    // Task a's model with 25 parts: its root object and 24 more in its object list.
    void give_parts_to_a();
    // The limb part table's sentinel: slot i names body part 20 + i.
    void write_limb_parts();
    // Task a as a striker: its 25 parts, the limb parts and fight phase 5.
    void ready_striker() {
        give_parts_to_a();
        write_limb_parts();
        mem.write_u8(gs + 0x1031, 5);
    }
    uint16_t part_flags(uint32_t i) const { return mem.u16(part_kind_record(i) + 0x6C); }
    // The pad of a task at pad_of(task) (task word +0x68).
    uint32_t pad_of(uint32_t task) const { return task == task_a ? 0x80305000 : 0x80305100; }
    void press(uint32_t task, uint16_t pressed, uint16_t held = 0, int16_t x = 0, int16_t y = 0);
    void set_status(uint32_t record, uint32_t shift, uint32_t width, uint32_t value);

    std::unique_ptr<ModelMotion> model_motion;
    std::unique_ptr<CombatNeighbours> combat;
};

}  // namespace section156_rig
