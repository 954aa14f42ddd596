/*
 * Resets the game and saving state, then sets the user data folder, registers and selects one test
 * game, and sets the save type last, in that order.
 */
#include "testbench/save_game.h"

#include "zephr/game_entry.h"
#include "zephr/save_memory.h"
#include "zephr/user_data_folder.h"

namespace testbench {

void select_save_test_game(const std::filesystem::path& user_data_folder, int32_t save_type) {
    zephr::reset_games_for_tests();
    zephr::reset_saving_for_tests();
    zephr::set_user_data_folder(user_data_folder);
    zephr::GameEntry entry;
    entry.game_id = "test.game";
    zephr::register_game(entry);
    zephr::select_game("test.game");
    zephr::set_save_type(save_type);
}

}  // namespace testbench
