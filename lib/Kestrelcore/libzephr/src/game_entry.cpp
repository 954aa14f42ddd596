/*
 * Keeps the registered games and the selected game id behind one mutex, and the save type in a
 * separate atomic. Lookups hand out copies of entries, so callers hold no reference into the map
 * once the lock is gone. Mod game ids are passed on to the mods code, outside the lock.
 */
#include "zephr/game_entry.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "zephr/mods.h"

namespace zephr {
namespace {

struct Games {
    std::mutex mutex;
    std::unordered_map<std::string, GameEntry> map;
    std::optional<std::string> selected;
};

// Built on first use, so a game can be registered even during static initialisation.
Games& games() {
    static Games g;
    return g;
}

std::atomic<int32_t> g_save_type{0};

}  // namespace

bool register_game(const GameEntry& entry) {
    {
        auto& g = games();
        std::lock_guard lock(g.mutex);
        // emplace keeps the first entry when an id is registered twice; the result is still true.
        g.map.emplace(entry.game_id, entry);
    }
    if (!entry.mod_game_id.empty()) register_mod_game(entry.mod_game_id);
    return true;
}

std::optional<GameEntry> find_game(const std::string& game_id) {
    auto& g = games();
    std::lock_guard lock(g.mutex);
    auto it = g.map.find(game_id);
    if (it == g.map.end()) return std::nullopt;
    return it->second;
}

std::vector<GameEntry> registered_games() {
    auto& g = games();
    std::lock_guard lock(g.mutex);
    std::vector<GameEntry> entries;
    entries.reserve(g.map.size());
    // The order is that of the hash map, not of registration.
    for (const auto& [id, entry] : g.map) entries.push_back(entry);
    return entries;
}

std::optional<std::size_t> mod_game_index(const std::string& mod_game_id) {
    return find_mod_game_index(mod_game_id);
}

void select_game(const std::string& game_id) {
    auto& g = games();
    std::lock_guard lock(g.mutex);
    // The id is not checked here; selected_game returns nothing while it is unregistered.
    g.selected = game_id;
}

std::optional<GameEntry> selected_game() {
    auto& g = games();
    std::lock_guard lock(g.mutex);
    if (!g.selected) return std::nullopt;
    auto it = g.map.find(*g.selected);
    if (it == g.map.end()) return std::nullopt;
    return it->second;
}

void set_save_type(int32_t save_type) {
    g_save_type.store(save_type);
}

int32_t get_save_type() {
    return g_save_type.load();
}

bool save_type_has_sram() {
    const int32_t type = get_save_type();
    return type == 3 || type == 5;
}

void reset_games_for_tests() {
    {
        auto& g = games();
        std::lock_guard lock(g.mutex);
        g.map.clear();
        g.selected.reset();
    }
    forget_mod_games_for_tests();
    g_save_type.store(0);
}

}  // namespace zephr
