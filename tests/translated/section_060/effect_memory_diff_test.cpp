// Every effect state run once on a task of its own writes only that task, its
// objects and kind records (the task core's pools live in the test heap), the
// shared object array and the words its description names.
#include "effect_fixture.h"

namespace {

using namespace effect_test;

// One row of kStates. Rows are filled by position and most stop after also, so a new field belongs
// at the end with a default, as words has.
struct StateCase {
    const char* name;
    uint32_t state;
    bool with_object;
    // Each range is a start address and a length in bytes, added to the four ranges every row
    // gets. {0x801DEF90, 96} allows writes from 0x801DEF90 up to and including 0x801DEFEF.
    std::vector<testbench::GuestRange> also;  // section words the state writes
    // Each pair is an address and the 32-bit value put there. Being set does not make a word
    // writable: 0x801DA2B0 lies just past the allowed {0x801DA2AC, 4}, so color_transition_frame
    // must leave its 1 in place.
    std::vector<std::pair<uint32_t, uint32_t>> words = {};  // section words set before the call
};

// WithParamInterface is added to the existing fixture because TestWithParam would bring in a
// second ::testing::Test base.
class EffectStatesMemory : public EffectTest, public ::testing::WithParamInterface<StateCase> {};

// Everything the state needs is written first, then memory is copied, the state is called once and
// the two images are compared. Preparation added after the copy would be reported as a write of
// the state.
TEST_P(EffectStatesMemory, WritesOnlyItsTaskItsObjectsAndItsWords) {
    const StateCase& c = GetParam();
    // These three words are 1 for every row. In the scenario test the billboards end on the next
    // frame once effect_list_active is 0, and a task that ends here fails the alive check.
    mem.write_u32(g::effect_list_active, 1);
    mem.write_u32(g::three_part_alive, 1);
    mem.write_u32(g::effect_pair_alive, 1);
    for (const auto& [at, value] : c.words) mem.write_u32(at, value);
    const uint32_t task = world.plain_task(c.with_object);
    // Lives, periods and counts long enough that no state ends its task here.
    for (uint32_t at : {0xA0u, 0xA8u, 0xAAu, 0xB2u}) mem.write_u16(task + at, 50);
    // Only a row with an object has a record to set. The value has to be in place before the copy
    // of memory is taken.
    if (c.with_object) mem.write_u8(record(task) + 0x4B, 100);
    // This must follow the making of the task, whose object it collects, and precede the copy, so
    // that its own writes to the array are not charged to the state under test.
    world.run_state(velquora::section_6::collect_task_objects_address, task);  // the array as the walk leaves it
    const MemorySnapshot before(rdram());
    call(c.state, {task, fx::object_array});
    // The test stops here if the task is gone, since a state that ended its task did not take the
    // path its row is meant to measure.
    ASSERT_TRUE(world.alive(task)) << c.name;
    // A copy, because the row is const and the common ranges are added to it below.
    std::vector<testbench::GuestRange> allowed = c.also;
    // The task spans offsets 0 to 0xB3, so the last halfword preset above, at 0xB2, still falls
    // inside it.
    allowed.push_back({task, 0xB4});
    allowed.push_back({fx::heap, fx::heap_size});
    allowed.push_back({fx::object_array, 0x190});
    allowed.push_back({0x80089200, 0x260});  // the task system's state, free lists and object root
    // unexpected gives an empty text when each changed byte lies in an allowed range.
    EXPECT_EQ(unexpected(before, allowed), "") << c.name;
}

// A row that sets words must also give its ranges, even as {}, because words comes after them. A
// state that starts writing another section word needs that word in its own row, not in the common
// ranges, which would loosen the check for all rows.
const StateCase kStates[] = {
    {"event_model_a_init", s60::event_model_a_init_address, false, {}},
    {"event_model_a_step", s60::event_model_a_step_address, true, {}},
    {"event_model_b_init", s60::event_model_b_init_address, false, {}},
    {"event_model_b_step", s60::event_model_b_step_address, true, {}},
    {"event_model_c_init", s60::event_model_c_init_address, false, {}},
    {"event_model_d_init", s60::event_model_d_init_address, false, {{g::model_d_object_descriptor + 4, 4}}},
    {"event_effect_b_setup", s60::event_effect_b_setup_address, false, {}},
    {"event_effect_b_update", s60::event_effect_b_update_address, true, {}},
    {"event_effect_c_update", s60::event_effect_c_update_address, true, {}},
    {"event_effect_d_setup", s60::event_effect_d_setup_address, false, {}},
    {"looping_flip_book_update", s60::looping_flip_book_update_address, true, {}},
    {"rising_flip_book_update", s60::rising_flip_book_update_address, true, {}},
    {"screen_capture_show", s60::screen_capture_show_address, false, {{g::screen_capture_alpha, 4}}},
    {"billboard_flip_book_update", s60::billboard_flip_book_update_address, true, {}},
    {"three_part_model_update", s60::three_part_model_update_address, true, {}},
    {"grid_model_setup", fx::at::grid_model_setup, false, {}},
    {"grid_model_fade", s60::grid_model_fade_address, true, {}},
    {"pair_object_setup", s60::pair_object_setup_address, false, {}},
    {"pair_wait_end", s60::pair_wait_end_address, false, {}},
    {"billboard_sprite_setup", s60::billboard_sprite_setup_address, false, {}},
    {"cycling_billboard_update", s60::cycling_billboard_update_address, true, {}},
    {"billboard_8_update", s60::billboard_8_update_address, true, {}},
    {"arc_flight_update", s60::arc_flight_update_address, true, {}},
    {"rising_spin_fade_update", s60::rising_spin_fade_update_address, true, {}},
    {"burst_point_sprite_setup", s60::burst_point_sprite_setup_address, false, {}},
    {"camera_flip_book_setup", s60::camera_flip_book_setup_address, false, {}},
    {"camera_flip_book_update", s60::camera_flip_book_update_address, true, {}},
    {"color_transition_setup", s60::color_transition_setup_address, false, {{0x801DA2AC, 4}, {0x801DEF90, 8}}},
    {"color_transition_load_state", s60::color_transition_load_state_address, false, {}},
    {"color_transition_frame", s60::color_transition_frame_address, false, {{0x801DA2AC, 4}, {0x801DEF90, 96}}, {{0x801DA2B0, 1}}},
    {"event_flare_setup", s60::event_flare_setup_address, false, {}},
    {"event_tether_setup", s60::event_tether_setup_address, false, {}},
    {"screen_capture_fade_step", s60::screen_capture_fade_step_address, true, {{g::screen_capture_alpha, 4}}},
    {"event_sparkle_setup", s60::event_sparkle_setup_address, false, {{g::event_effect_random_state, 4}}},
    {"event_ember_setup", s60::event_ember_setup_address, false, {{g::event_effect_random_state, 4}}},
    {"event_ember_step", s60::event_ember_step_address, true, {}},
    {"event_rising_spark_setup", s60::event_rising_spark_setup_address, false, {}},
    {"event_rising_spark_step", s60::event_rising_spark_step_address, true, {}},
    {"drift_particle_step", s60::drift_particle_step_address, true, {{g::event_effect_random_state, 4}}},
    {"effect_pair_first_setup", s60::effect_pair_first_setup_address, false, {}},
    {"effect_pair_second_step", s60::effect_pair_second_step_address, true, {}},
    {"keyed_path_effect_setup", s60::keyed_path_effect_setup_address, false, {{0x801E04E0, 108}}},
    {"tinted_quad_setup", s60::tinted_quad_setup_address, false, {}},
    {"scripted_flash_setup", s60::scripted_flash_setup_address, false, {}},
    {"scripted_flash_step", s60::scripted_flash_step_address, true, {}, {{0x801E0550, 1}}},
    {"tracked_effect_setup", s60::tracked_effect_setup_address, false, {}},
    {"tracked_effect_step", s60::tracked_effect_step_address, true, {}, {{0x801E05D0, 1}}},
    {"facing_sprite20_step", s60::facing_sprite20_step_address, true, {}},
    {"facing_quad_setup", s60::facing_quad_setup_address, false, {}},
    {"facing_quad_b_setup", s60::facing_quad_b_setup_address, false, {}},
    {"facing_model_setup", s60::facing_model_setup_address, false, {}},
    {"scaled_quad_setup", s60::scaled_quad_setup_address, false, {}},
    {"stretching_fade_step", s60::stretching_fade_step_address, true, {}},
    {"turned_quad_setup", s60::turned_quad_setup_address, false, {}},
    {"facing_sprite12_step", s60::facing_sprite12_step_address, true, {}},
};
// The row's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(EffectStates, EffectStatesMemory, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<StateCase>& p) { return std::string(p.param.name); });

}  // namespace
