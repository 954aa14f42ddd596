// The autosave's side of the save memory: while the autosave patch writes a
// save of its own, changes of the save image are not counted as the player's;
// after a commit that followed a player's change, a rollback copy of the
// committed file is kept beside it ("<save>.manual.bak").
#pragma once

#include <cstdint>
#include <filesystem>

namespace velquora::game {

// Set by the autosave patch around its own save write.
void set_autosave_in_progress(bool in_progress);
bool autosave_in_progress();

// The save-changed hook: (offset, length) of the change, both ignored.
void mark_save_changed_hook(uint32_t offset, uint32_t length);
// The save-written hook: the path of the committed save file. Runs on the save thread.
void write_rollback_copy_hook(const std::filesystem::path& save_file);
// Gives the save memory the two hooks above; called once before the runtime starts.
void install_autosave_hooks();

void reset_autosave_glue_for_tests();

}  // namespace velquora::game
