#include "zephr/game_entry.h"

#include <mutex>
#include <unordered_map>

namespace zephr {
namespace {

struct Games {
    std::mutex mutex;
    std::unordered_map<std::string, GameEntry> map;
    std::optional<std::string> selected;
};

Games& games() {
    static Games g;
    return g;
}

}  // namespace

bool register_game(const GameEntry& entry) {
    auto& g = games();
    std::lock_guard lock(g.mutex);
    g.map.emplace(entry.game_id, entry);
    return true;
}

std::optional<GameEntry> find_game(const std::string& game_id) {
    auto& g = games();
    std::lock_guard lock(g.mutex);
    auto it = g.map.find(game_id);
    if (it == g.map.end()) return std::nullopt;
    return it->second;
}

void select_game(const std::string& game_id) {
    auto& g = games();
    std::lock_guard lock(g.mutex);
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

void reset_games_for_tests() {
    auto& g = games();
    std::lock_guard lock(g.mutex);
    g.map.clear();
    g.selected.reset();
}

}  // namespace zephr
