// The four encounters E1-E4 of scene module 38: their one routine, run by
// the members generated from handlers/encounter.tsv with their step and
// encounter, and the two task creators of block E1 that all four use.
// The encounters differ only in the records below.
#include <array>
#include <cmath>

#include "scene38_access.h"
#include "velquora/section_038/families.h"
#include "velquora/section_153.h"

using namespace velquora::scene38;

namespace {

// The sum is still a link address. Users turn it into the loaded address with here(), or read
// through module_f32 and module_f64, so a result of M must not be passed straight to load_u32.
constexpr uint32_t M(uint32_t offset) { return 0x802408F0 + offset; }  // a module offset at the link address

// A double of the module's data (link address), or a constant when 0.
struct Wide {
    double constant;
    // Doubles as the selector: value() takes the constant when this is 0. A datum can never look
    // like a constant, because M adds a non-zero base to the offset.
    uint32_t link;
};
constexpr Wide lit(double v) { return {v, 0}; }
constexpr Wide datum(uint32_t offset) { return {0.0, M(offset)}; }
// lit(-128.0) yields -128.0 without reading memory, while datum(0x1C6C8) carries the link address
// 0x8025CFB8 and is read from the module's data at every call. This lets one formula serve
// encounters that keep a coordinate in code and those that keep it in data.
double value(const uint8_t* rdram, const Wide& w) { return w.link == 0 ? w.constant : module_f64(rdram, w.link); }

// One object of an encounter's set-up.
struct ObjectSpec {
    // Handed to build_keyed_scenery when the object is created. The position in `objects`, not
    // this key, is the index that the other fields and the step functions use.
    uint32_t sort_key;
    uint16_t entry;             // of bank `bank`
    uint16_t bank = 770;
    uint16_t model_bank = 0;    // the +0x40 address from (model_bank, model_entry); 0: none
    uint16_t model_entry = 0;
    // Merged with OR, so the flag bits the object received at creation survive.
    uint32_t render_bits = 0;   // ORed into +0x24
    uint32_t display = 0;       // the draw word +0x30 (with bit 30): module offset or, when `absolute`, the word itself
    // When false, setup relocates `display` with here() and adds bit 30. When true the word is
    // stored unchanged, so it must already carry that bit, as 0xC017AF38 does.
    bool absolute = false;
    bool object_colour = false;  // +0x4C..+0x4F from game_state +0xF32..+0xF35
    uint8_t colour_at = 0;       // first written byte of +0x48..+0x4F (0: none)
    // Drives the copy loop, so a count of 0 writes nothing whatever `colour_at` holds. `colour_at`
    // + `colour_count` must stay within 0x50: E2 uses 0x4B with 5 bytes, which ends exactly at
    // +0x4F.
    uint8_t colour_count = 0;
    std::array<uint8_t, 8> colour{};
    // A clear bit leaves that coordinate as creation set it. Mask 7 writes all three; the mask 2
    // used for one E4 object writes y alone, and its x and z values are ignored.
    uint8_t position_mask = 0;   // bit 0 x, 1 y, 2 z
    float position[3] = {};
    bool scaled = false;         // scale 10.0 on all three axes
    bool yawed = false;
    uint16_t yaw = 0;
    // Signed so that -1 can mean "do not touch"; 0 and 1 are written to the object's visible byte.
    int8_t visible = -1;         // -1: left as created
};

constexpr uint32_t section_11_display_a = 0xC017AF38;  // section 11's 0x8017AF38 marked as a set-up record
constexpr uint32_t section_11_display_b = 0xC017AF90;

constexpr ObjectSpec alpha_ff(uint16_t entry, uint32_t display) {
    // Leaves the bank at its default of 770. The colour copy from game_state covers +0x4C..+0x4F
    // and the single 0xFF goes to +0x4B, so the two writes do not overlap.
    ObjectSpec o{0x80000900, entry};
    o.render_bits = 0x500;
    o.display = display;
    o.object_colour = true;
    o.colour_at = 0x4B;
    o.colour_count = 1;
    o.colour = {0xFF};
    return o;
}
constexpr ObjectSpec section_11_drawn(uint16_t entry, uint32_t display, int8_t visible) {
    // Marks the draw word as absolute because it points into section 11, which M and here() do not
    // relocate.
    ObjectSpec o{0x80000900, entry};
    o.render_bits = 0x400;
    o.display = display;
    o.absolute = true;
    o.object_colour = true;
    o.visible = visible;
    return o;
}
constexpr ObjectSpec coloured(uint32_t key, uint16_t entry, uint16_t model_bank, uint16_t model_entry, uint32_t display,
                              uint8_t from, std::array<uint8_t, 8> bytes, uint8_t count, int8_t visible) {
    // `from` and `count` must agree with the byte list: 0x48 with 8 bytes fills both colour
    // groups, while 0x4B with 5 bytes leaves +0x48..+0x4A as they were.
    ObjectSpec o{key, entry};
    o.model_bank = model_bank;
    o.model_entry = model_entry;
    o.render_bits = 0x4100;
    o.display = display;
    o.colour_at = from;
    o.colour_count = count;
    o.colour = bytes;
    o.visible = visible;
    return o;
}
constexpr ObjectSpec dark(uint32_t display, uint16_t yaw, int8_t visible) {
    // Entry 45 is the same in all four encounters. The yaw is in units of 0x2000 to a full turn,
    // so 0x800 is a quarter turn and 0x1000 a half turn.
    ObjectSpec o{0x80000900, 45};
    o.render_bits = 0x100;
    o.display = display;
    o.colour_at = 0x48;
    o.colour_count = 4;
    o.colour = {0, 0, 0, 0xFF};
    o.yawed = true;
    o.yaw = yaw;
    o.visible = visible;
    return o;
}
constexpr ObjectSpec fade(uint32_t display) {
    // Takes entry 1 of bank 3 instead of the default bank. The object starts hidden with its
    // fourth colour byte at 0, ready for circle to show it, fade_in to raise its alpha and
    // face_off to bring it down again.
    ObjectSpec o{0x80000300, 1, 3};
    o.render_bits = 0x60100;
    o.display = display;
    o.colour_at = 0x48;
    o.colour_count = 4;
    o.colour = {0xFF, 0xFF, 0xFF, 0};
    o.scaled = true;
    o.visible = 0;
    return o;
}
constexpr ObjectSpec placed(ObjectSpec o, uint8_t mask, float x, float y, float z) {
    // `o` is a copy, so placed() can wrap any of the builders above inside the table without
    // changing what they return.
    o.position_mask = mask;
    o.position[0] = x;
    o.position[1] = y;
    o.position[2] = z;
    return o;
}

// A short list of object indices.
struct Indices {
    // Needed as the end marker: unused slots of `index` are 0, and 0 is also a real object index,
    // so a count that is too high would act on object 0.
    uint8_t count;
    uint8_t index[4];
};

// A camera_orbit_target step: height, distance, angle.
struct Step {
    // Passed to camera_orbit_target once per frame while the step runs, so these are amounts per
    // frame. Lengthening a step therefore also changes how far its camera travels.
    float height, distance;
    int16_t angle;
};

// One encounter as data. The handler addresses form the chain that the steps pass to next(): wait,
// approach, appearance, scatter, orbit_state, close_in, circle, fade_in, face_off, fight_start,
// hand_over, wait_won, victory, pose, victory_orbit, return_camera, wait_312, final_state. The
// table below fills the fields by position, so a field that is added, removed or moved here needs
// the same change in all four rows.
struct Encounter {
    // Bounds both loops of setup. E1 has 7 objects, so its eighth ObjectSpec stays at its defaults
    // and is not created.
    uint32_t object_count;
    ObjectSpec objects[8];
    uint16_t collision_entry;  // of bank 770
    bool pulse_stores;         // E1: pulse_step 1, color_pulse_count 0
    // Event flag that starts the encounter, 301 to 304 by row. wait_trigger clears it as soon as
    // it sees it.
    uint16_t trigger;
    // Index of the object made by fade(), which is the last one in each row: 6 in E1 and 7 in the
    // others. Adding an object in front of it means changing this number too.
    uint32_t fade_object;
    float spot_x, spot_z;
    uint8_t colour_a[4], colour_b[3];
    uint32_t fraction;  // module float
    Wide look_x, look_z, eye_x, eye_z;
    uint32_t tag;
    uint16_t tag_number, opponent_type;
    uint32_t glow_y;  // module float
    Wide turn_x, turn_z, face_x, face_z;
    uint32_t wait, approach, appearance, scatter;
    // Set when the fight is won, 307 to 310 by row. victory_pose counts these same four flags, so
    // a new value here must also be added to the list there.
    uint16_t fight_flag;
    // `props` is not a step of the chain but the address of the encounter's prop animation, which
    // several steps call through animate_props.
    uint32_t wait_won, victory, props;
    uint32_t return_fraction;  // module float
    uint32_t return_tag;
    uint16_t return_number;
    uint32_t wait_312, final_state;
    Wide face_eye_x, face_eye_z;
    uint32_t face_tag;
    uint16_t face_number;
    uint32_t second_point;  // three module floats
    uint16_t face_sound;
    Wide effect_x, effect_z;
    uint32_t effect_w2;  // module float
    uint32_t fight_start, hand_over;
    // The victory: the white-out's camera goal, the pose's moving prop and lists, the orbit's camera and lists.
    Vec3 white_eye;
    float white_target_x;
    // E1 and E2 give an address here; E3 and E4 give 0 and use the literal that follows, 223.0 and
    // 180.0.
    uint32_t white_target_y;  // module float, or 0 for `white_target_y_value`
    float white_target_y_value, white_target_z;
    uint32_t white_fraction;  // module float
    uint32_t pose, victory_orbit, return_camera;
    uint32_t moving_prop;
    // Added to the position of `moving_prop` once a frame, as x, y and z doubles 8 bytes apart.
    uint32_t velocity;  // three module doubles
    Indices pose_hide, pose_word30;
    uint32_t pose_data;  // module data the word-30 list's objects take
    // True for E2 and E4, whose props keep moving during the orbit. In E1 and E3 the prop routine
    // is not called there, so its counters stand still as well.
    bool orbit_animates;
    uint32_t orbit_tag;
    uint16_t orbit_number;
    uint32_t alpha_factor;  // module float
    Indices fade_list, end_hide;
    // Positions for get_game_state_list_entry. The four rows use separate pairs between 1 and 8,
    // so one victory does not touch the entries of another.
    uint32_t list_entries[2];
    uint16_t subscene;
    // The struggle.
    uint32_t pulse;
    // Both offsets fall inside the effect colours at +0x204 and +0x208 that wait_trigger fills and
    // that the glow tasks copy every frame. The pulse therefore shows on the glows without any
    // call between the tasks.
    uint32_t pulse_byte[2];  // game_state offsets
    Wide pulse_amplitude[2], pulse_centre[2];
    Wide scatter_x, scatter_z;
    uint32_t orbit_state, close_in, circle, fade_in, face_off;
    uint32_t opponent_point;  // three module floats
    // The index of the dark() object in each row: 5 in E1 and 6 in the others.
    uint32_t hidden_at_switch;
    Indices shown_at_switch;
    Step camera[4];  // orbit, close in, circle, fade in
    // The first 15 bytes go to the environment block and the last 4 to the scenery colour, in the
    // same 15 + 4 split that current_channels reads.
    uint8_t environment[19];
    float environment_2a0;
};

// Indexed by the encounter number of the generated row, so the order of the rows is fixed. That
// number also selects the bss slot that holds the opponent's task.
const Encounter encounters[4] = {
    {7,
     {alpha_ff(6, M(0x184F8)), section_11_drawn(14, section_11_display_a, 0), section_11_drawn(42, section_11_display_a, 0),
      section_11_drawn(22, section_11_display_b, -1),
      placed(coloured(0x80000600, 30, 770, 38, M(0x18598), 0x48, {0x00, 0xB4, 0xFF, 0x80, 0, 0, 0xFF, 0xFF}, 8, 0), 7,
             -152.0f, 0.0f, 148.0f),
      dark(M(0x18640), 0x1000, 1), fade(M(0x18690))},
     7, true, 301, 6, -128.0f, 150.0f, {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0xC0, 0xFF},
     M(0x1C6C4), lit(-128.0), datum(0x1C6C8), lit(-128.0), datum(0x1C6D0), M(0x1C4AC), 653, 251,
     M(0x1C6D8), lit(-128.0), datum(0x1C6E0), lit(-128.0), datum(0x1C6E8),
     0x8024ABC0, 0x8024ACD8, 0x8024AF30, 0x8024B0E0,
     307, 0x8024BB68, 0x8024BBD4, 0x8024CEA0, M(0x1C734), M(0x1C610), 1201, 0x8024C560, 0x8024C5A8,
     lit(-128.0), datum(0x1C6F8), M(0x1C4E8), 899, M(0x184E8), 550, lit(-128.0), datum(0x1C700), M(0x1C708), 0x8024B96C, 0x8024BB18,
     {-168.0f, 86.0f, 180.0f}, -78.0f, M(0x1C70C), 0.0f, -218.0f, M(0x1C710), 0x8024BD1C, 0x8024BF7C, 0x8024C3BC, 3, M(0x1C718),
     {2, {4, 3}}, {1, {0}}, M(0x18548), false, M(0x1C5D4), 1153, M(0x1C730), {1, {0}}, {2, {0, 2}}, {1, 2}, 2,
     0x8024CCC4, {0x205, 0x209}, {datum(0x1C748), datum(0x1C758)}, {datum(0x1C750), datum(0x1C760)}, lit(-128.0), datum(0x1C6F0),
     0x8024B2A4, 0x8024B368, 0x8024B444, 0x8024B524, 0x8024B7A8, M(0x184DC), 5, {2, {2, 4}},
     {{0.6f, 0.0f, 22}, {0.0f, -0.4f, 0}, {-0.3f, 0.0f, -34}, {0.0f, 0.0f, -34}},
     {1, 1, 1, 90, 160, 255, 216, 131, 72, 220, 220, 255, 60, 125, 0, 0, 0, 0, 185}, 200.0f},
    {8,
     {alpha_ff(8, M(0x18780)), section_11_drawn(15, section_11_display_a, 0), section_11_drawn(21, section_11_display_b, -1),
      coloured(0x80000900, 39, 760, 12, M(0x18820), 0x4B, {0xFF, 0, 0, 0xFF, 0xFF}, 5, -1),
      coloured(0x80000600, 40, 760, 12, M(0x18820), 0x4B, {0xFF, 0, 0, 0xFF, 0xFF}, 5, 0),
      coloured(0x80000600, 41, 760, 12, M(0x18820), 0x4B, {0x80, 0, 0, 0xFF, 0xFF}, 5, 0),
      dark(M(0x188C0), 0x800, -1), fade(M(0x18910))},
     9, false, 302, 7, -143.0f, -130.0f, {0xFF, 0xFF, 0xF0, 0xFF}, {0xFF, 0x00, 0x00},
     M(0x1C944), datum(0x1C948), datum(0x1C950), datum(0x1C958), datum(0x1C960), M(0x1C79C), 605, 250,
     M(0x1C968), datum(0x1C970), datum(0x1C978), datum(0x1C980), datum(0x1C988),
     0x8024D650, 0x8024D768, 0x8024D9B8, 0x8024DB60,
     308, 0x8024E5E8, 0x8024E654, 0x8024F294, M(0x1C9EC), M(0x1C908), 1160, 0x8024F030, 0x8024F078,
     datum(0x1C9A0), datum(0x1C9A8), M(0x1C7E0), 852, M(0x18770), 549, datum(0x1C9B0), datum(0x1C9B8), M(0x1C9C0), 0x8024E3F0, 0x8024E598,
     {-173.0f, 86.0f, -180.0f}, 191.0f, M(0x1C9C4), 0.0f, -46.0f, M(0x1C9C8), 0x8024E79C, 0x8024EA0C, 0x8024EE8C, 2, M(0x1C9D0),
     {1, {2}}, {3, {0, 4, 3}}, M(0x187D0), true, M(0x1C8CC), 1109, M(0x1C9E8), {4, {0, 4, 3, 5}}, {4, {0, 4, 3, 5}}, {7, 8}, 4,
     0x8024F0B0, {0x206, 0x208}, {lit(24.0), datum(0x1C9F0)}, {lit(216.0), datum(0x1C9F8)}, datum(0x1C990), datum(0x1C998),
     0x8024DD20, 0x8024DDE4, 0x8024DEC4, 0x8024DFA8, 0x8024E230, M(0x18764), 6, {2, {4, 5}},
     {{-0.2f, -0.4f, 0}, {-0.2f, -0.4f, 0}, {0.4f, 0.1f, -22}, {0.4f, 0.1f, -22}},
     {100, 50, 0, 255, 80, 20, 226, 131, 50, 255, 150, 0, 226, 125, 20, 0, 0, 0, 185}, 1800.0f},
    {8,
     {alpha_ff(10, M(0x189A0)), section_11_drawn(16, section_11_display_a, 0), section_11_drawn(43, section_11_display_a, 0),
      section_11_drawn(23, section_11_display_b, -1),
      coloured(0x80000600, 19, 760, 19, M(0x18A40), 0x48, {0x14, 0x14, 0xFF, 0x80, 0, 0, 0xFF, 0xFF}, 8, 0),
      coloured(0x80000600, 25, 760, 17, M(0x18A40), 0x48, {0xFF, 0x64, 0xAA, 0xCC, 0, 0, 0xFF, 0xFF}, 8, 0),
      placed(dark(M(0x18AE8), 0, 1), 7, 0.0f, 0.0f, 0.0f), fade(M(0x18B38))},
     11, false, 303, 7, 125.0f, -142.0f, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xC8, 0x00},
     M(0x1CBF8), datum(0x1CC00), datum(0x1CC08), datum(0x1CC10), datum(0x1CC18), M(0x1CA40), 617, 252,
     M(0x1CC20), datum(0x1CC28), datum(0x1CC30), datum(0x1CC38), datum(0x1CC40),
     0x8024FB5C, 0x8024FC74, 0x8024FEC4, 0x8025006C,
     309, 0x80250AE8, 0x80250B54, 0x80251750, M(0x1CC9C), M(0x1CBB8), 1170, 0x802514F4, 0x8025153C,
     datum(0x1CC58), datum(0x1CC60), M(0x1CA88), 866, M(0x18990), 551, datum(0x1CC68), datum(0x1CC70), M(0x1CC78), 0x802508F0, 0x80250A98,
     {165.0f, 88.0f, -190.0f}, 134.0f, 0, 223.0f, 150.0f, M(0x1CC7C), 0x80250C9C, 0x80250F04, 0x80251350, 3, M(0x1CC80),
     {3, {5, 4, 3}}, {1, {0}}, M(0x189F0), false, M(0x1CB78), 1123, M(0x1CC98), {2, {0, 4}}, {2, {0, 2}}, {5, 6}, 8,
     0x80251574, {0x206, 0x208}, {datum(0x1CCA0), datum(0x1CCB0)}, {datum(0x1CCA8), datum(0x1CCB8)}, datum(0x1CC48), datum(0x1CC50),
     0x8025022C, 0x802502F0, 0x802503CC, 0x802504AC, 0x80250730, M(0x18984), 6, {3, {4, 5, 2}},
     {{0.6f, 0.0f, 22}, {0.0f, -0.4f, 0}, {-0.3f, 0.0f, -34}, {0.0f, 0.0f, -34}},
     {0, 0, 1, 160, 255, 160, 30, 90, 45, 255, 255, 255, 0, 138, 184, 0, 0, 0, 185}, 200.0f},
    {8,
     {alpha_ff(4, M(0x18BE0)), section_11_drawn(13, section_11_display_a, 0),
      [] {
          // Starts from alpha_ff and then changes the key, the byte at +0x4B (0x60 instead of
          // 0xFF) and the visibility. The object stays hidden until fade_in shows index 2 through
          // `shown_at_switch`.
          ObjectSpec o = alpha_ff(44, M(0x18C30));
          o.sort_key = 0x80000600;
          o.colour = {0x60};
          o.visible = 0;
          return o;
      }(),
      section_11_drawn(24, section_11_display_b, -1),
      placed(coloured(0x80000600, 17, 770, 18, M(0x18C80), 0x48, {0x96, 0x64, 0xFF, 0x80, 0, 0, 0xFF, 0xFF}, 8, 0), 2,
             0.0f, 0.0f, 0.0f),
      coloured(0x80000600, 20, 770, 18, M(0x18C80), 0x48, {0xC8, 0xFF, 0xC8, 0x4C, 0, 0, 0xFF, 0xFF}, 8, 0),
      dark(M(0x18D28), 0x1800, -1), fade(M(0x18D78))},
     5, false, 304, 7, 150.0f, 125.0f, {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0xFF, 0x00},
     M(0x1CEA8), datum(0x1CEB0), datum(0x1CEB8), datum(0x1CEC0), datum(0x1CEC8), M(0x1CCF0), 604, 253,
     M(0x1CED0), datum(0x1CED8), datum(0x1CEE0), datum(0x1CEE8), datum(0x1CEF0),
     0x80251E6C, 0x80251F80, 0x802521D0, 0x80252378,
     310, 0x80252E0C, 0x80252E78, 0x80253A80, M(0x1CF4C), M(0x1CE68), 1157, 0x80253824, 0x8025386C,
     datum(0x1CF08), datum(0x1CF10), M(0x1CD38), 853, M(0x18BD0), 552, datum(0x1CF18), datum(0x1CF20), M(0x1CF28), 0x80252C14, 0x80252DBC,
     {190.0f, 75.0f, 160.0f}, -5.0f, 0, 180.0f, 140.0f, M(0x1CF2C), 0x80252FC0, 0x80253220, 0x80253680, 3, M(0x1CF30),
     {2, {4, 3}}, {1, {0}}, M(0x18C30), true, M(0x1CE28), 1109, M(0x1CF48), {2, {0, 5}}, {3, {0, 2, 5}}, {3, 4}, 16,
     0x802538A4, {0x206, 0x209}, {datum(0x1CF50), datum(0x1CF60)}, {datum(0x1CF58), datum(0x1CF68)}, datum(0x1CEF8), datum(0x1CF00),
     0x80252538, 0x802525FC, 0x802526DC, 0x802527C0, 0x80252A54, M(0x18BC4), 6, {3, {4, 5, 2}},
     {{-0.02f, -0.15f, 0}, {-0.02f, -0.15f, 0}, {-0.02f, -0.15f, 0}, {-0.02f, -0.15f, 0}},
     {50, 62, 30, 1, 110, 1, 6, 131, 246, 200, 200, 200, 15, 81, 192, 0, 0, 0, 185}, 200.0f},
};

namespace field {
constexpr uint32_t work_flags = 0x2C;
// Frame counters for the prop animations, both zeroed by setup and moved by step_counters. They
// are u16 and expected to wrap.
constexpr uint32_t anim_up = 0x90;
constexpr uint32_t anim_down = 0x92;
// Signed step for the alpha of E1's turning prop; it flips between +1 and -1.
constexpr uint32_t pulse_step = 0x94;
// Separate from the task's ordinary counter, which the steps reset as they hand over. The colour
// pulse therefore runs on without a jump from one step to the next.
constexpr uint32_t pulse_count = 0x96;
// Working copy of the opponent's alpha: zeroed by wait_trigger, raised by fade_in and sent from
// there to the opponent's objects.
constexpr uint32_t opponent_alpha = 0x98;
// Carries the number of won fights from victory_pose to victory_orbit.
constexpr uint32_t cleared_count = 0x99;
}  // namespace field

constexpr uint32_t effect_colour_a = 0x204;
constexpr uint32_t effect_colour_b = 0x208;
constexpr uint32_t opponent_display = 0x8017BAD8;  // section 11's data the opponent's objects draw with
constexpr uint32_t no_count = 0xFFFF;              // get_task_object_count of a task that cannot move

uint32_t call_u32(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t a0) {
    // The frame is confined to this helper, so a caller can use the result inside an expression
    // without opening a block of its own.
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, f, a0));
}
// The opponent's object count; a task that cannot move has none to walk.
uint32_t opponent_objects(uint8_t* rdram, zephr_context* ctx, uint32_t opponent) {
    // The mask reduces a sign-extended -1 to 0xFFFF, which the next line turns into 0 so that
    // loops over the objects do not run. The callers use this in their loop condition, so the
    // count is fetched again on every pass.
    const uint32_t n = call_u32(rdram, ctx, s11::get_task_object_count, opponent) & 0xFFFF;
    return n == no_count ? 0 : n;
}
// A float widened, stepped by a double, rounded back: the difference the handlers take.
float less(double a, float b) { return static_cast<float>(a - wide(b)); }

void setup(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Encounter& e) {
    uint32_t count = 0;
    // All objects are created before any is configured. `count` ends up as the value from the last
    // creation, and the second loop needs that final value to find each record from its index.
    for (uint32_t i = 0; i < e.object_count; ++i) count = build_keyed_scenery(rdram, ctx, t, e.objects[i].sort_key);
    for (uint32_t i = 0; i < e.object_count; ++i) {
        const ObjectSpec& o = e.objects[i];
        set_bank_entry(rdram, ctx, t, i, o.bank, o.entry);
        const uint32_t r = counted_record(rdram, count, i);
        if (o.model_bank != 0) resolve_model(rdram, ctx, t, r, o.model_bank, o.model_entry);
        or_u32(rdram, r, kind::flags, o.render_bits);
        // A module offset must go through here() because the module may be loaded away from its
        // link address; an absolute word points elsewhere and must not be shifted.
        if (!missing(r)) store_u32(rdram, r + kind::display, o.absolute ? o.display : here(o.display) | 0x40000000);
        if (o.object_colour) copy_scenery_colour(rdram, r);
        // Runs after the colour copy, so for a spec that used both on the same bytes the explicit
        // ones would win.
        for (uint32_t k = 0; k < o.colour_count; ++k) put_u8(rdram, r, o.colour_at + k, o.colour[k]);
        for (uint32_t k = 0; k < 3; ++k)
            if (o.position_mask & (1u << k)) put_f32(rdram, r, kind::x + 4 * k, o.position[k]);
        if (o.scaled) put_scale(rdram, r, 10.0f, 10.0f, 10.0f);
        if (o.yawed && !missing(r)) store_u16(rdram, r + kind::yaw, o.yaw);
        // The visible byte belongs to the object, not to its record, so this store has its own
        // bound: an index at or beyond `count` has no object to write to.
        if (o.visible >= 0 && i < count)
            store_u8(rdram, object(rdram, object_array, i) + object_visible, static_cast<uint8_t>(o.visible));
    }
    store_u16(rdram, t + field::anim_up, 0);
    store_u16(rdram, t + field::anim_down, 0);
    // Pulse fields that only E1's row asks to have written. The step must start non-zero, because
    // the prop routine just negates it and 0 would never move the alpha.
    if (e.pulse_stores) {
        store_u16(rdram, t + field::pulse_count, 0);
        store_u16(rdram, t + field::pulse_step, 1);
    }
    // A plain store, not an OR: any earlier bits in this word are dropped, and the task starts out
    // collidable.
    store_u32(rdram, t + field::work_flags, task::collidable);
    store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, 770, e.collision_entry));
    pausable(rdram, ctx, t);
    next(rdram, ctx, t, e.wait);
}

void wait_trigger(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Encounter& e) {
    const uint32_t flags = load_u32(rdram, t + field::work_flags);
    // Recomputed on every frame before the trigger is looked at, so the task cannot be collided
    // with while a fight mode is active and becomes collidable again afterwards. Other bits of the
    // word are kept.
    store_u32(rdram, t + field::work_flags,
              fight_mode(rdram, ctx) != 0 ? flags & ~task::collidable : flags | task::collidable);
    if (!flag_test(rdram, ctx, e.trigger)) return;
    // Consumes the trigger. Left set, it would still be there the next time this handler ran.
    flag_clear(rdram, ctx, e.trigger);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::clear_overlay17_flag_36644_address));
    }
    request_take_over(rdram, ctx);
    // Moves the still hidden fade object to the opponent's spot now, so that circle later only has
    // to make it visible.
    put_position(rdram, object_record(rdram, t, objects, e.fade_object), e.spot_x, 0.0f, e.spot_z);
    // These colours must be in place before appearance and close_in start the glow tasks, which
    // copy them every frame from their first update on.
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, game_state + effect_colour_a + i, e.colour_a[i]);
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, game_state + effect_colour_b + i, e.colour_b[i]);
    store_u32(rdram, t + task::collision_data, 0);
    store_u16(rdram, t + task::counter, 0);
    store_u8(rdram, t + field::opponent_alpha, 0);
    // Both flags are shared by all encounters: close_in sets 305 and circle sets 306. A 306 left
    // over from an earlier encounter would send the new glows into their fade-out too early.
    flag_clear(rdram, ctx, 305);
    flag_clear(rdram, ctx, 306);
    next(rdram, ctx, t, e.approach);
}

void approach(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t n, const Encounter& e) {
    const uint32_t p = player_record(rdram);
    // The camera goal is rebuilt from the player on every frame: 18 above the player, looking at a
    // point 40 units ahead along the yaw. A player who still moves therefore takes the goal along.
    const Vec3 at = player_position(rdram);
    const uint32_t yaw = missing(p) ? 0 : load_u16(rdram, p + kind::yaw);
    const float s = sin13(rdram, ctx, yaw);
    const float c = cos13(rdram, ctx, yaw);
    const int32_t moving = camera_move(rdram, ctx, t, {at.x, at.y + 18.0f, at.z},
                                           {at.x + 40.0f * s, at.y + 15.0f, at.z + 40.0f * c},
                                           module_f32(rdram, e.fraction), 35.0f);
    // The step goes on when the camera has arrived, or earlier once its x and z lie within 10
    // units of the player. Without a camera record the test uses the point 0, 0.
    if (moving != 0) {
        const uint32_t cam = camera_record(rdram);
        const float ex = missing(cam) ? 0.0f : load_f32(rdram, cam + 0x30);
        const float ez = missing(cam) ? 0.0f : load_f32(rdram, cam + 0x38);
        if (!player_within(rdram, ctx, ex, ez, 10.0f)) return;
    }
    // Bearing from the player towards the encounter's look point. Player and table values are
    // subtracted as doubles and rounded once to float.
    const int32_t a = bearing(rdram, ctx, less(value(rdram, e.look_x), at.x), less(value(rdram, e.look_z), at.z));
    const float s2 = sin13(rdram, ctx, static_cast<uint32_t>(a));
    const float c2 = cos13(rdram, ctx, static_cast<uint32_t>(a));
    // Steps back 70 units from the eye point against that bearing. With a sine of 0 and a cosine
    // of 1, z drops by 70 and x stays, so the camera looks past that point to the spot.
    const Vec3 eye{static_cast<float>(value(rdram, e.eye_x) - wide(70.0f * s2)), at.y + 15.0f,
                   static_cast<float>(value(rdram, e.eye_z) - wide(70.0f * c2))};
    camera_request(rdram, ctx, e.tag, e.tag_number, t, 0, eye, {e.spot_x, 14.0f, e.spot_z}, 35.0f);
    // The opponent's task goes into this encounter's bss slot. appearance, close_in, circle,
    // fade_in, face_off and fight_start reload it from there, since each runs as a separate
    // handler call.
    store_u32(rdram, here(bss::encounter(n)), call_u32(rdram, ctx, s11::spawn_task_from_table_83300, e.opponent_type));
    // appearance recognises its first frame by a counter of 0, so this reset must come before the
    // handover.
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, e.appearance);
}

void appearance(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t n, const Encounter& e) {
    const uint32_t opponent = load_u32(rdram, here(bss::encounter(n)));
    const uint16_t timer = load_u16(rdram, t + task::counter);
    // One-time work: the spot glow, the player's turn and the sound. Storing 1 at once keeps the
    // next frame out of this branch.
    if (timer == 0) {
        store_u16(rdram, t + task::counter, 1);
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, velquora::section_38::spawn_spot_glow_task, e.spot_x, module_f32(rdram, e.glow_y),
                       e.spot_z);
        }
        const Vec3 at = player_position(rdram);
        const int32_t turn = bearing(rdram, ctx, less(value(rdram, e.turn_x), at.x), less(value(rdram, e.turn_z), at.z));
        // Writes the yaw directly, so the player faces the spot from one frame to the next instead
        // of turning there.
        if (const uint32_t p = player_record(rdram); !missing(p)) store_u16(rdram, p + kind::yaw, static_cast<uint16_t>(turn));
        sound(rdram, ctx, 386);
    } else {
        store_u16(rdram, t + task::counter, static_cast<uint16_t>(timer + 1));
    }
    // The first call leaves the counter at 1, so the 30th call is the first to get past this line.
    if (load_u16(rdram, t + task::counter) < 30) return;
    // An opponent that is not ready yet is asked again on the next frame. Position, yaw and alpha
    // are all set after this test, so none of them is sent too early.
    if (call_u32(rdram, ctx, s11::actor_accepts_requests, opponent) == 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_position, opponent, e.spot_x, 0.0f, e.spot_z);
    }
    const Vec3 at = player_position(rdram);
    // Player minus opponent, the reverse of the subtraction used for the player's turn, so this
    // bearing points from the opponent back to the player.
    const int32_t face = bearing(rdram, ctx, static_cast<float>(wide(at.x) - value(rdram, e.face_x)),
                                  static_cast<float>(wide(at.z) - value(rdram, e.face_z)));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_yaw, opponent, static_cast<uint32_t>(face));
    }
    // Gives every object of the opponent the shared draw word and alpha 0. The opponent is thus in
    // place but invisible until fade_in raises the alpha.
    for (uint32_t i = 0; i < opponent_objects(rdram, ctx, opponent); ++i) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_object_word30, opponent, i, opponent_display);
        call_guest(rdram, ctx, s11::set_task_object_alpha, opponent, i, uint32_t{0});
    }
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, e.scatter);
}


void hand_over_fight(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Encounter& e) {
    {
        GuestFrame frame(ctx, 0x18);
        // The ids are saved before sound_alt is called below, so the saved set describes what was
        // playing before this step's own request.
        call_guest(rdram, ctx, s11::save_playing_sound_ids);
        store_u16(rdram, game_state + gs::awaited_flag, e.fight_flag);
        call_guest(rdram, ctx, s11::set_game_state_word_3a2, uint32_t{0});
    }
    sound_alt(rdram, ctx, 10);
    next(rdram, ctx, t, e.wait_won);
}

// The encounter's own prop animation with the handler's two arguments.
void animate_props(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Encounter& e) {
    // Every prop routine ends by stepping the two counters. A step must therefore call this at
    // most once per frame, or the props run at double speed.
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(here(e.props)), t, objects);
}

void wait_fight_won(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Encounter& e) {
    animate_props(rdram, ctx, t, objects, e);
    // Two conditions: the win flag is set and the fight mode is no longer 1. With the flag set but
    // the mode still 1, the props keep moving and the test repeats on the next frame.
    if (!flag_test(rdram, ctx, e.fight_flag)) return;
    if (fight_mode(rdram, ctx) == 1) return;
    request_take_over(rdram, ctx);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::clear_overlay17_flag_36644_address));
    }
    next(rdram, ctx, t, e.victory);
}

void return_camera(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Encounter& e) {
    // Asked on every frame until the camera is back. The lines below run once, because next()
    // replaces the handler.
    if (!camera_back_to_player(rdram, ctx, t, module_f32(rdram, e.return_fraction), e.return_tag, e.return_number)) return;
    store_u32(rdram, t + task::collision_data, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::set_overlay17_flag_36644_address));
    }
    next(rdram, ctx, t, e.wait_312);
}

constexpr uint32_t released = 312;  // the player has reached a release circle

void wait_flag_312(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Encounter& e) {
    if (!flag_test(rdram, ctx, released)) return;
    // Object 1 was made visible at the end of victory_orbit; reaching the release circle hides it
    // again.
    set_shown(rdram, t, objects, 1, 0);
    next(rdram, ctx, t, e.final_state);
}

void keep_prop_hidden(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    // Makes no call to next(), so the chain ends here and the hiding is repeated for as long as
    // flag 312 is set.
    if (flag_test(rdram, ctx, released)) set_shown(rdram, t, objects, 1, 0);
}

// camera_orbit_target(owner, height step, distance step, angle step).
void orbit(uint8_t* rdram, zephr_context* ctx, uint32_t t, float height, float distance, int32_t angle) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::camera_orbit_target_address), t, height, distance, angle);
}
void spawn_effect(uint8_t* rdram, zephr_context* ctx, const Vec3& at, float w2, uint32_t effect_kind) {
    // Seven argument words take 0x1C bytes, more than the 0x18 frame that the shorter calls use.
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_153::spawn_effect_task_at_address), at.x, at.y, at.z, uint32_t{0},
               w2, 0.0f, effect_kind);
}

void face_off(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t n, const Encounter& e) {
    const uint32_t time = count_frame(rdram, t);
    animate_props(rdram, ctx, t, objects, e);
    if (time < 20) return;
    const uint32_t opponent = load_u32(rdram, here(bss::encounter(n)));
    // The counter starts at 0, so this camera cut happens on the 21st call; before that only the
    // props move. Later frames take the else branch and pull the new camera lower and closer.
    if (time == 20) {
        // An opponent that cannot move answers 0xFFFF: the angle -1.
        const int16_t yaw = static_cast<int16_t>(call_u32(rdram, ctx, s11::get_task_yaw, opponent));
        const float s = sin13(rdram, ctx, static_cast<uint32_t>(static_cast<int32_t>(yaw)));
        const float c = cos13(rdram, ctx, static_cast<uint32_t>(static_cast<int32_t>(yaw)));
        // Places the camera 100 units from the face point in the direction the opponent looks, at
        // height 45 and aimed at height 12, so the opponent is seen from the front.
        const Vec3 eye{static_cast<float>(wide(100.0f * s) + value(rdram, e.face_eye_x)), 45.0f,
                       static_cast<float>(wide(100.0f * c) + value(rdram, e.face_eye_z))};
        camera_request(rdram, ctx, e.face_tag, e.face_number, t, 0, eye, {e.spot_x, 12.0f, e.spot_z}, 35.0f);
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::actor_play_animation, opponent, here(e.second_point));
        }
        sound(rdram, ctx, e.face_sound);
    } else {
        orbit(rdram, ctx, t, -0.15f, -0.25f, 0);
    }
    const uint32_t r = object_record(rdram, t, objects, e.fade_object);
    // Starts from the 255 that fade_in stored: 251 on the first pass, 3 on the 63rd, and then the
    // byte wraps to 255 on the 64th. The test for 252 or more catches that wrap. The step of 4 and
    // the limit belong together; a first result of 252 or more would end the fade at once.
    add_u8(rdram, r, kind::alpha, -4);
    if (!missing(r) && load_u8(rdram, r + kind::alpha) >= 252) {
        set_shown(rdram, t, objects, e.fade_object, 0);
        store_u16(rdram, t + task::counter, 0);
        next(rdram, ctx, t, e.fight_start);
    }
}

void fight_start(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t n, const Encounter& e) {
    const uint32_t time = count_frame(rdram, t);
    animate_props(rdram, ctx, t, objects, e);
    // Even frames 0 to 58, so 30 effects in all, placed on a small ring around the effect point.
    if (time < 60 && time % 2 == 0) {
        const uint32_t angle = call_u32(rdram, ctx, s11::rng_next, 8192);
        // A draw of 17 gives a radius of 3.7. Angle and radius are drawn in separate statements
        // because C++ does not fix the order in which function arguments are evaluated, and
        // swapping the draws would change the random sequence.
        const float radius = static_cast<float>(2.0 + static_cast<int32_t>(call_u32(rdram, ctx, s11::rng_next, 30)) / 10.0);
        const float s = sin13(rdram, ctx, angle);
        const float c = cos13(rdram, ctx, angle);
        spawn_effect(rdram, ctx,
                     {static_cast<float>(wide(radius * s) + value(rdram, e.effect_x)), 14.0f,
                      static_cast<float>(wide(radius * c) + value(rdram, e.effect_z))},
                     module_f32(rdram, e.effect_w2), 5);
    }
    if (time < 120) orbit(rdram, ctx, t, -0.15f, -0.25f, 0);
    // Tested for equality so that the singleton task is requested on a single frame, 30 frames
    // before the opponent is switched over.
    if (time == 120) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::ensure_overlay17_singleton_task_address));
    }
    // From frame 150 on the switch is tried on every frame until it is accepted. The player's
    // action starts only after that, so both sides change on the same frame.
    if (time >= 150) {
        const uint32_t opponent = load_u32(rdram, here(bss::encounter(n)));
        if (call_u32(rdram, ctx, s11::switch_to_overlay20_handler, opponent) == 0) return;
        start_action_without_block(rdram, ctx, 1);
        next(rdram, ctx, t, e.hand_over);
    }
}

// fade_environment_colors' targets: the 19 channel bytes as they stand now (+0xF20..+0xF2E, +0xF32..+0xF35).
void current_channels(const uint8_t* rdram, uint32_t from_f20, uint32_t from_f32, int32_t (&bytes)[19]) {
    // The offsets are parameters because two colour sets share this layout: whiteout_and_frame
    // reads the current one and victory_orbit another one at +0xF36. The 15 bytes fill slots 0 to
    // 14 and the 4 bytes slots 15 to 18.
    for (uint32_t i = 0; i < 15; ++i) bytes[i] = load_u8(rdram, game_state + from_f20 + i);
    for (uint32_t i = 0; i < 4; ++i) bytes[15 + i] = load_u8(rdram, game_state + from_f32 + i);
}

void whiteout_and_frame(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Encounter& e) {
    animate_props(rdram, ctx, t, objects, e);
    int32_t bytes[19];
    current_channels(rdram, 0xF20, 0xF32, bytes);
    // Only the first three channels are given a new target. The other sixteen are told to stay at
    // the value they have now, which is why the bytes are read afresh on each frame.
    bytes[0] = bytes[1] = bytes[2] = 255;
    fade_environment(rdram, ctx, bytes, load_f32(rdram, game_state + gs::environment_values),
                     load_f32(rdram, game_state + gs::environment_values + 4), 2, 0.0f);
    const float target_y = e.white_target_y != 0 ? module_f32(rdram, e.white_target_y) : e.white_target_y_value;
    // While the camera still moves the step ends here, so the fade above is requested again on the
    // next frame. The sound and the handover wait for the camera to arrive.
    if (camera_move(rdram, ctx, t, e.white_eye, {e.white_target_x, target_y, e.white_target_z},
                        module_f32(rdram, e.white_fraction), 35.0f) != 0)
        return;
    store_u16(rdram, t + task::counter, 0);
    sound(rdram, ctx, 336);
    next(rdram, ctx, t, e.pose);
}

void victory_pose(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Encounter& e) {
    const uint32_t c = count_frame(rdram, t);
    animate_props(rdram, ctx, t, objects, e);
    // Frames 0 to 120 inclusive, so the velocity is added 121 times. The prop then rests until
    // frame 150.
    if (c <= 120) {
        const uint32_t r = object_record(rdram, t, objects, e.moving_prop);
        for (uint32_t k = 0; k < 3; ++k) add_f64(rdram, r, kind::x + 4 * k, module_f64(rdram, e.velocity + 8 * k));
    }
    if (c < 150) return;
    store_u16(rdram, t + task::counter, 0);
    for (uint32_t k = 0; k < e.pose_hide.count; ++k) set_shown(rdram, t, objects, e.pose_hide.index[k], 0);
    for (uint32_t k = 0; k < e.pose_word30.count; ++k) {
        const uint32_t r = object_record(rdram, t, objects, e.pose_word30.index[k]);
        if (!missing(r)) store_u32(rdram, r + kind::display, here(e.pose_data) | 0x40000000);
    }
    sound(rdram, ctx, 394);
    uint8_t won = 0;
    // Counts the won fights over all four encounters, this one included, since wait_fight_won does
    // not clear its flag. The order of the list does not affect the sum.
    for (uint32_t flag : {309u, 308u, 307u, 310u}) won = static_cast<uint8_t>(won + (flag_test(rdram, ctx, flag) ? 1 : 0));
    store_u8(rdram, t + field::cleared_count, won);
    // The action depends on how many fights are won, not on which encounter this is. Counts 1 and
    // 2 get a second action from victory_orbit once this one has ended.
    switch (won) {
        case 1: start_pose_action(rdram, ctx, 4, 0x1000, 0x04100043, 5.0f); break;
        case 2: start_pose_action(rdram, ctx, 4, 0x1000, 0x0410002C, 5.0f); break;
        case 3: start_pose_action(rdram, ctx, 4, 0x1100, 0x01B80026, 3.0f); break;
        case 4: start_pose_action(rdram, ctx, 4, 0x1100, 0x01B80032, 10.0f); break;
        default: break;
    }
    next(rdram, ctx, t, e.victory_orbit);
}

// The alpha of the orbit's fade: truncated toward zero, a negative value giving -1, its low byte kept.
uint8_t fade_alpha(float value) {
    // Truncation decides the edge: -0.5 becomes -0, which is not below 0, and gives alpha 0, while
    // -3.2 gives 0xFF. The cast goes through int32_t because converting an out-of-range float
    // straight to uint8_t is undefined in C++.
    const float whole = std::trunc(value);
    return whole < 0.0f ? uint8_t{0xFF} : static_cast<uint8_t>(static_cast<int32_t>(whole));
}

void victory_orbit(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Encounter& e) {
    const uint32_t c = count_frame(rdram, t);
    if (e.orbit_animates) animate_props(rdram, ctx, t, objects, e);
    const uint8_t won = load_u8(rdram, t + field::cleared_count);
    // Waits until the action from victory_pose has finished, then starts the follow-up for the
    // first and second win. Counts 3 and 4 keep the single action they were given.
    if (!action_running(rdram, ctx) && (won == 1 || won == 2))
        start_pose_action(rdram, ctx, 5, 0x1100, 0x01B80026, 3.0f, 10);
    const uint32_t p = player_record(rdram);
    const Vec3 at = player_position(rdram);
    const uint32_t yaw = missing(p) ? 0 : load_u16(rdram, p + kind::yaw);
    // Turns 45 units per frame from a point just past the player's yaw. A full circle of 8192
    // units would take about 182 frames; the 151 frames of this step cover 6795 units, roughly
    // five sixths of it.
    const uint32_t a = (yaw + 45 * (c + 1)) & 0x1FFF;
    const double s = sin13(rdram, ctx, a);
    const double co = cos13(rdram, ctx, a);
    const Vec3 eye{static_cast<float>(wide(at.x) - s * 15.0), at.y, static_cast<float>(wide(at.z) - co * 15.0)};
    const Vec3 target{at.x, static_cast<float>(wide(at.y) + 20.0), at.z};
    // Eye and target are also written to game_state, in addition to the camera request made from
    // the same values.
    put_vec3(rdram, game_state + 0x1E8, eye);
    put_vec3(rdram, game_state + 0x1F4, target);
    camera_request(rdram, ctx, e.orbit_tag, e.orbit_number, t, 0, eye, target, 35.0f);
    int32_t bytes[19];
    // Reads the second colour set, 15 bytes from +0xF36 and 4 from +0xF45, so the environment
    // fades from the white-out towards those stored colours.
    current_channels(rdram, 0xF36, 0xF36 + 15, bytes);
    fade_environment(rdram, ctx, bytes, load_f32(rdram, game_state + 0x2A4), load_f32(rdram, game_state + 0x2A8), 2, 6.0f);
    if (c < 90) {
        // Frame 0 gives 255 and every later frame takes off one more factor. The alpha is computed
        // from the counter instead of being lowered in place, so all objects of the list keep the
        // same value.
        const uint8_t alpha = fade_alpha(255.0f - module_f32(rdram, e.alpha_factor) * static_cast<float>(c));
        for (uint32_t k = 0; k < e.fade_list.count; ++k)
            put_u8(rdram, object_record(rdram, t, objects, e.fade_list.index[k]), kind::alpha, alpha);
    }
    if (c < 150) return;
    for (uint32_t k = 0; k < e.end_hide.count; ++k) set_shown(rdram, t, objects, e.end_hide.index[k], 0);
    // Object 1 is in none of the `end_hide` lists, so the loop above does not fight with this
    // line. wait_flag_312 takes the object away again.
    set_shown(rdram, t, objects, 1, 1);
    for (uint32_t entry : e.list_entries) {
        const uint32_t listed = call_u32(rdram, ctx, s11::get_game_state_list_entry, entry);
        // A missing entry is skipped.
        if (missing(listed)) continue;
        // Hides just the first object of the listed task and clears the task's collision data, so
        // it can be neither seen there nor run into.
        const uint32_t first = load_u32(rdram, listed + kernel::game_task::first_object);
        if (!missing(first)) store_u8(rdram, first + object_visible, 0);
        store_u32(rdram, listed + task::collision_data, 0);
    }
    call_u32(rdram, ctx, s11::request_subscene_change, e.subscene);
    // Clears this single bit and keeps the rest of the word, unlike the plain store in setup.
    store_u32(rdram, t + field::work_flags, load_u32(rdram, t + field::work_flags) & ~task::collidable);
    next(rdram, ctx, t, e.return_camera);
}

// A pulse value: truncated toward zero; a negative result stores 0xFF, otherwise its low 8 bits.
uint8_t pulse_byte(double v) {
    // 215.9 becomes 215, 256.7 wraps to 0 and -0.5 becomes 0. The step through int64_t keeps the
    // conversion defined for values outside a byte.
    const double whole = std::trunc(v);
    return whole < 0.0 ? uint8_t{0xFF} : static_cast<uint8_t>(static_cast<int64_t>(whole));
}

void pulse(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Encounter& e) {
    const uint32_t c = count_frame(rdram, t, field::pulse_count);
    // 100 times the counter is always a multiple of 4, so the mask 0x1FFC loses nothing compared
    // with 0x1FFF. One wave takes about 82 frames and the other about 74, so the two bytes drift
    // against each other.
    const uint32_t angles[2] = {(c * 100) & 0x1FFC, (c * 110) & 0x1FFF};
    for (uint32_t k = 0; k < 2; ++k) {
        // Centre plus amplitude times cosine. E2's first byte has centre 216 and amplitude 24, so
        // it swings between 192 and 240.
        const double v = value(rdram, e.pulse_centre[k]) + value(rdram, e.pulse_amplitude[k]) * wide(cos13(rdram, ctx, angles[k]));
        store_u8(rdram, game_state + e.pulse_byte[k], pulse_byte(v));
    }
}
void pulse_of(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Encounter& e) {
    GuestFrame frame(ctx, 0x18);
    // Runs the pulse through its module address, as a guest call would, and passes the task alone;
    // pulse() works from that and the encounter's record.
    call_guest(rdram, ctx, LOOKUP_FUNC(here(e.pulse)), t);
}
void orbit_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Step& s) { orbit(rdram, ctx, t, s.height, s.distance, s.angle); }
// The struggle's frame prologue: the old timer, the timer advanced, the colour pulse.
uint32_t struggle_frame(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Encounter& e) {
    // Returns the counter as it was before this frame, so the first call of a step sees 0,
    // provided that the step before it reset the counter.
    const uint32_t time = count_frame(rdram, t);
    pulse_of(rdram, ctx, t, e);
    return time;
}
void spot_effect(uint8_t* rdram, zephr_context* ctx, const Encounter& e, uint32_t effect_kind) {
    spawn_effect(rdram, ctx, {e.spot_x, 0.0f, e.spot_z}, 0.0f, effect_kind);
}

void scatter(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Encounter& e) {
    const uint32_t time = struggle_frame(rdram, ctx, t, e);
    if (time == 5) sound(rdram, ctx, 387);
    // Frames 0, 10 and 20, then every even frame from 26 to 40. Frame 40 still spawns, because the
    // end of the step is tested further down; that makes 11 effects.
    if (time % (time < 25 ? 10 : 2) == 0) {
        const uint32_t angle = call_u32(rdram, ctx, s11::rng_next, 8192);
        // A draw of 50 gives a scale of 1.5. The height is drawn between the sine and cosine calls
        // below; keep the three draws in this order, as each one moves the shared random sequence
        // on.
        const float scale = static_cast<float>(1.0 + static_cast<int32_t>(call_u32(rdram, ctx, s11::rng_next, 100)) / 100.0);
        const float s = sin13(rdram, ctx, angle);
        const int32_t h = static_cast<int32_t>(call_u32(rdram, ctx, s11::rng_next, 100));
        const float c = cos13(rdram, ctx, angle);
        spawn_effect(rdram, ctx,
                     {static_cast<float>(wide(scale * s) + value(rdram, e.scatter_x)), static_cast<float>(10.0 + h / 10.0),
                      static_cast<float>(wide(scale * c) + value(rdram, e.scatter_z))},
                     0.0f, 9);
    }
    if (time >= 40) {
        store_u16(rdram, t + task::counter, 0);
        next(rdram, ctx, t, e.orbit_state);
    }
}

void orbit_state(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Encounter& e) {
    const uint32_t time = struggle_frame(rdram, ctx, t, e);
    // Nothing but the colour pulse runs for the first 60 frames. The sound, the camera and the
    // effects all begin on frame 60.
    if (time < 60) return;
    if (time == 60) sound(rdram, ctx, 388);
    orbit_step(rdram, ctx, t, e.camera[0]);
    // Fires on frames 60, 70, 80 and 90; the last one falls on the same frame as the handover to
    // close_in.
    if (time % 10 == 0) spot_effect(rdram, ctx, e, 10);
    if (time >= 90) {
        store_u16(rdram, t + task::counter, 0);
        next(rdram, ctx, t, e.close_in);
    }
}

void close_in(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t n, const Encounter& e) {
    const uint32_t time = struggle_frame(rdram, ctx, t, e);
    orbit_step(rdram, ctx, t, e.camera[1]);
    if (time < 45) return;
    flag_set(rdram, ctx, 305);
    store_u16(rdram, t + task::counter, 0);
    const uint32_t opponent = load_u32(rdram, here(bss::encounter(n)));
    // Starts at 1, so object 0 gets no part glow. The index is cut to a byte because the new task
    // stores it in one, and its update compares that byte with its own frame counter, which
    // spreads the parts' effects over different frames.
    for (uint32_t i = 1; i < opponent_objects(rdram, ctx, opponent); ++i) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, velquora::section_38::spawn_opponent_part_task, opponent, i & 0xFF);
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::actor_play_animation, opponent, here(e.opponent_point));
    }
    sound(rdram, ctx, 389);
    next(rdram, ctx, t, e.circle);
}

void circle(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t n, const Encounter& e) {
    pulse_of(rdram, ctx, t, e);
    // The order differs from the other struggle steps: pulse and camera come first and the counter
    // is advanced after them. That has no effect on the timing, as neither uses this counter.
    orbit_step(rdram, ctx, t, e.camera[2]);
    const uint32_t time = count_frame(rdram, t);
    if (time < 90) return;
    // Tells the spot glow and all part glows to fade out and end themselves; no handle to those
    // tasks is kept here.
    flag_set(rdram, ctx, 306);
    store_u16(rdram, t + task::counter, 0);
    // Makes the fade object visible before fade_in starts to raise its alpha, so the cover grows
    // in steps instead of popping up.
    set_shown(rdram, t, objects, e.fade_object, 1);
    const uint32_t opponent = load_u32(rdram, here(bss::encounter(n)));
    for (uint32_t i = 0; i < opponent_objects(rdram, ctx, opponent); ++i) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_object_word30, opponent, i, opponent_display);
    }
    next(rdram, ctx, t, e.fade_in);
}

void fade_in(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t n, const Encounter& e) {
    const uint32_t time = struggle_frame(rdram, ctx, t, e);
    orbit_step(rdram, ctx, t, e.camera[3]);
    const uint8_t alpha = load_u8(rdram, t + field::opponent_alpha);
    // Climbs by 4 and stops at 252, reached after 63 frames; the limit of 250 keeps the byte from
    // wrapping round to a low value.
    if (alpha <= 250) store_u8(rdram, t + field::opponent_alpha, static_cast<uint8_t>(alpha + 4));
    const uint32_t opponent = load_u32(rdram, here(bss::encounter(n)));
    for (uint32_t i = 0; i < opponent_objects(rdram, ctx, opponent); ++i) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_object_alpha, opponent, i, uint32_t{load_u8(rdram, t + field::opponent_alpha)});
    }
    if (time < 52) return;
    if (time == 52) sound(rdram, ctx, 390);
    if (time % 4 == 0) spot_effect(rdram, ctx, e, 11);
    const uint32_t r = object_record(rdram, t, objects, e.fade_object);
    // Begins on frame 52. From alpha 0 it takes 15 additions to reach 240, so the scene is
    // switched on frame 66, when the opponent has already reached its full alpha.
    add_u8(rdram, r, kind::alpha, 16);
    if (missing(r) || load_u8(rdram, r + kind::alpha) < 240) return;
    // Full cover for the switch below, and also the starting value on which the wrap test in
    // face_off relies.
    store_u8(rdram, r + kind::alpha, 255);
    // Objects, player position and environment colours all change on this one frame, while the
    // fade object is at 255.
    set_shown(rdram, t, objects, e.hidden_at_switch, 0);
    for (uint32_t k = 0; k < e.shown_at_switch.count; ++k) set_shown(rdram, t, objects, e.shown_at_switch.index[k], 1);
    if (const uint32_t p = player_record(rdram); !missing(p)) {
        // Moves the player 20 units forward along the yaw. The yaw is read as signed and widened,
        // so the angle passed on is sign-extended.
        const uint32_t yaw = static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, p + kind::yaw)));
        store_f32(rdram, p + kind::x, load_f32(rdram, p + kind::x) + 20.0f * sin13(rdram, ctx, yaw));
        store_f32(rdram, p + kind::z, load_f32(rdram, p + kind::z) + 20.0f * cos13(rdram, ctx, yaw));
    }
    for (uint32_t i = 0; i < 15; ++i) store_u8(rdram, game_state + gs::environment + i, e.environment[i]);
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, game_state + gs::scenery_colour + i, e.environment[15 + i]);
    store_f32(rdram, game_state + gs::environment_values, 5.0f);
    store_f32(rdram, game_state + gs::environment_values + 4, e.environment_2a0);
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, e.face_off);
}

// A colour byte from a double product: truncated toward zero, a negative result giving -1 (0xFF).
uint8_t ramp_byte(double product) {
    // Large products wrap instead of stopping at 255: half of 300 gives 150, but half of 600 gives
    // 300, stored as 44. The ramps therefore run as repeating saw-teeth.
    const double whole = std::trunc(product);
    return whole < 0.0 ? uint8_t{0xFF} : static_cast<uint8_t>(static_cast<int64_t>(whole));
}
// The two prop counters: up +1, down -1 (both wrapping), after the frame's use.
void step_counters(uint8_t* rdram, uint32_t t) {
    store_u16(rdram, t + field::anim_up, static_cast<uint16_t>(load_u16(rdram, t + field::anim_up) + 1));
    // Starts at 0 and goes to 65535, then 65534. In E4, half of it has the low byte 0 on the first
    // frame, then 0xFF twice, then 0xFE, so the ramp falls by one every two frames.
    store_u16(rdram, t + field::anim_down, static_cast<uint16_t>(load_u16(rdram, t + field::anim_down) - 1));
}

}  // namespace

// spawn_opponent_part_task(task, index): the part glow task for one of the task's objects, or 0
ZEPHR_FUNC void func_8024CF18_642218(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t index = static_cast<uint8_t>(arg_u32(ctx, 1));
    const uint32_t made = task_from_descriptor(rdram, ctx, section, load_u32(rdram, game_state + gs::spawn_parent), M(0x184C8), 3);
    // The creator may fail. The fields are then skipped, but the missing handle is still returned
    // so that the caller can see it.
    if (!missing(made)) {
        // The byte at +0x90 and the word at +0x94 are what the part glow's update reads as its
        // part and its followed task, so both must be set before that task first updates.
        store_u8(rdram, made + 0x90, index);
        store_u32(rdram, made + 0x94, task);
    }
    return_u32(ctx, made);
}

// spawn_spot_glow_task(x, y, z): the spot glow task at the point, or 0
ZEPHR_FUNC void func_8024CF9C_64229C(uint8_t* rdram, zephr_context* ctx) {
    // The third float is fetched differently because the MIPS calling convention passes just the
    // first two leading floats in float registers; the third arrives as a plain word.
    const Vec3 point{arg_f32(ctx, 0), arg_f32(ctx, 1), arg_word_f32(rdram, ctx, 2)};
    const uint32_t made = task_from_descriptor(rdram, ctx, section, load_u32(rdram, game_state + gs::spawn_parent), M(0x184B4), 3);
    if (!missing(made)) put_vec3(rdram, made + 0x90, point);
    return_u32(ctx, made);
}

// animate_encounter_props of E1 (task, objects): object [4] turns 54 units a frame back and pulses its alpha
ZEPHR_FUNC void func_8024CEA0_6421A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = object_record(rdram, t, arg_u32(ctx, 1), 4);
    if (!missing(r)) {
        // The mask also handles the step below zero: 10 - 54 is -44, which becomes 8148. A full
        // turn takes about 152 frames.
        store_u16(rdram, r + kind::yaw, static_cast<uint16_t>((load_u16(rdram, r + kind::yaw) - 54) & 0x1FFF));
        const int16_t step = load_s16(rdram, t + field::pulse_step);
        store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(load_u8(rdram, r + kind::alpha) + step));
        const uint8_t alpha = load_u8(rdram, r + kind::alpha);
        // The alpha moves by 1 and turns round at 154 and at 36. One step back is enough to leave
        // the limit, so the sign does not flip again on the next frame; a larger or uneven step
        // would need this checked again.
        if (alpha >= 154 || alpha < 37) store_u16(rdram, t + field::pulse_step, static_cast<uint16_t>(-step));
    }
    step_counters(rdram, t);
}

// animate_encounter_props of E2 (task, objects): three colour ramps by the module's factor
ZEPHR_FUNC void func_8024F294_644594(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const double k = module_f64(rdram, M(0x1CA00));
    const double up = load_u16(rdram, t + field::anim_up), down = load_u16(rdram, t + field::anim_down);
    // Object 3 follows the falling counter while 4 and 5 follow the rising one, so one ramp fades
    // as the others grow. The factor comes from the module's data and sets the speed of all three.
    put_u8(rdram, object_record(rdram, t, objects, 3), 0x4D, ramp_byte(k * down));
    put_u8(rdram, object_record(rdram, t, objects, 4), 0x4D, ramp_byte(k * up));
    put_u8(rdram, object_record(rdram, t, objects, 5), 0x4C, ramp_byte(k * up));
    step_counters(rdram, t);
}

// animate_encounter_props of E3 (task, objects): object [5] cycles five bank entries, shown one frame in 15; [4] ramps
ZEPHR_FUNC void func_80251750_646A50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t c = load_u16(rdram, t + field::anim_up);
    // Each entry lasts 15 frames and the list repeats after 75. At counter 47 the index is 3, so
    // the u16 at byte offset 6 of the table is used.
    set_bank_entry(rdram, ctx, t, 5, 770, load_u16(rdram, here(M(0x18B98)) + 2 * ((c / 15) % 5)));
    // Counter 45 shows the object and counter 46 hides it again, so every entry appears as a
    // one-frame flash when it comes up.
    if (c % 15 == 1) set_shown(rdram, t, objects, 5, 0);
    if (c % 15 == 0) set_shown(rdram, t, objects, 5, 1);
    // Adds 2 to the byte itself instead of deriving it from a counter, so the ramp starts from the
    // colour that setup wrote and repeats every 128 frames.
    add_u8(rdram, object_record(rdram, t, objects, 4), 0x4C, 2);
    step_counters(rdram, t);
}

// animate_encounter_props of E4 (task, objects): two colour ramps at half the counters
ZEPHR_FUNC void func_80253A80_648D80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const double up = load_u16(rdram, t + field::anim_up), down = load_u16(rdram, t + field::anim_down);
    // The factor of 0.5 raises the byte by one every two frames, and it wraps after 512 frames.
    // Object 5 runs the same ramp downwards.
    put_u8(rdram, object_record(rdram, t, objects, 4), 0x4C, ramp_byte(0.5 * up));
    put_u8(rdram, object_record(rdram, t, objects, 5), 0x4C, ramp_byte(0.5 * down));
    step_counters(rdram, t);
}

namespace velquora::event_overlay {

void encounter_step(uint8_t* rdram, zephr_context* ctx, const EncounterRow& row) {
    // The arguments are read before any step runs, because guest calls made inside a step reuse
    // the same argument registers.
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // A reference into the constant table: the steps share this one record and keep all changing
    // state in the task, its objects, the bss slot and game_state.
    const Encounter& e = encounters[row.encounter];
    // The row decides which step runs; the steps themselves move on by handing next() an address
    // from the record. A new step therefore needs an entry here, an address field in Encounter and
    // a value for that field in each row.
    switch (row.step) {
        case EncounterRow::Step::setup: return setup(rdram, ctx, t, e);
        case EncounterRow::Step::wait_trigger: return wait_trigger(rdram, ctx, t, objects, e);
        // Steps that deal with the opponent's task also receive the encounter number, since the
        // bss slot is found from that number and not from the record.
        case EncounterRow::Step::approach: return approach(rdram, ctx, t, row.encounter, e);
        case EncounterRow::Step::appearance: return appearance(rdram, ctx, t, row.encounter, e);
        case EncounterRow::Step::hand_over_fight: return hand_over_fight(rdram, ctx, t, e);
        case EncounterRow::Step::wait_fight_won: return wait_fight_won(rdram, ctx, t, objects, e);
        case EncounterRow::Step::return_camera: return return_camera(rdram, ctx, t, e);
        case EncounterRow::Step::wait_flag_312: return wait_flag_312(rdram, ctx, t, objects, e);
        case EncounterRow::Step::keep_prop_hidden: return keep_prop_hidden(rdram, ctx, t, objects);
        case EncounterRow::Step::face_off: return face_off(rdram, ctx, t, objects, row.encounter, e);
        case EncounterRow::Step::fight_start: return fight_start(rdram, ctx, t, objects, row.encounter, e);
        case EncounterRow::Step::whiteout_and_frame: return whiteout_and_frame(rdram, ctx, t, objects, e);
        case EncounterRow::Step::victory_pose: return victory_pose(rdram, ctx, t, objects, e);
        case EncounterRow::Step::victory_orbit: return victory_orbit(rdram, ctx, t, objects, e);
        // Unlike the other cases this one is entered from within a running step, through pulse_of,
        // and it does not call next(), so the task's current handler stays in place.
        case EncounterRow::Step::pulse: return pulse(rdram, ctx, t, e);
        case EncounterRow::Step::scatter: return scatter(rdram, ctx, t, e);
        case EncounterRow::Step::orbit: return orbit_state(rdram, ctx, t, e);
        case EncounterRow::Step::close_in: return close_in(rdram, ctx, t, row.encounter, e);
        case EncounterRow::Step::circle: return circle(rdram, ctx, t, objects, row.encounter, e);
        case EncounterRow::Step::fade_in: return fade_in(rdram, ctx, t, objects, row.encounter, e);
    }
}

}  // namespace velquora::event_overlay
