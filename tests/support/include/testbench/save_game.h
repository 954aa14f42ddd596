// A selected game whose save lives under a test's own user data folder: the
// game and save registries start afresh, "test.game" is registered and
// selected, and the save type is set.
#pragma once

#include <cstdint>
#include <filesystem>

namespace testbench {

void select_save_test_game(const std::filesystem::path& user_data_folder, int32_t save_type);

}  // namespace testbench
