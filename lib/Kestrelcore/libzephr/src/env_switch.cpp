/*
 * Reads settings from environment variables. Lookups go through a cache guarded by a mutex, so a
 * variable changed after its first read goes unnoticed until the cache is reset; env_flag_now
 * alone asks the environment directly. The numeric readers return the default for text that is
 * missing, empty, malformed, out of range or zero.
 */
#include "zephr/env_switch.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace zephr {
namespace {

struct SwitchCache {
    std::mutex mutex;
    // An unset variable is stored as nullopt, so its absence is remembered too.
    std::unordered_map<std::string, std::optional<std::string>> values;
};

SwitchCache& cache() {
    static SwitchCache c;
    return c;
}

std::optional<std::string> read_once(const char* name) {
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    auto it = c.values.find(name);
    if (it == c.values.end()) {
        const char* raw = std::getenv(name);
        it = c.values.emplace(name, raw ? std::optional<std::string>(raw) : std::nullopt).first;
    }
    // Returned as a copy made under the lock, so a later reset cannot invalidate it.
    return it->second;
}

}  // namespace

// A variable set to empty text still counts as on.
bool env_flag(const char* name) {
    return read_once(name).has_value();
}

bool env_flag_now(const char* name) {
    return std::getenv(name) != nullptr;
}

int64_t env_number(const char* name, int64_t default_value) {
    const auto text = read_once(name);
    if (!text || text->empty()) return default_value;
    errno = 0;
    char* end = nullptr;
    // Decimal only: "12" gives 12, while "12x" and "0x10" stop early and give the default.
    const long long v = std::strtoll(text->c_str(), &end, 10);
    if (errno != 0 || end == text->c_str() || *end != '\0' || v == 0) return default_value;
    return v;
}

uint64_t env_unsigned(const char* name, uint64_t default_value) {
    const auto text = read_once(name);
    // strtoull would accept a minus sign and wrap the value round.
    if (!text || text->empty() || text->front() == '-') return default_value;
    errno = 0;
    char* end = nullptr;
    // Base 0 follows the prefix: "0x10" is 16 and "010" is 8.
    const unsigned long long v = std::strtoull(text->c_str(), &end, 0);
    if (errno != 0 || end == text->c_str() || *end != '\0' || v == 0) return default_value;
    return v;
}

double env_double(const char* name, double default_value) {
    const auto text = read_once(name);
    if (!text || text->empty()) return default_value;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text->c_str(), &end);
    if (errno != 0 || end == text->c_str() || *end != '\0' || v == 0.0) return default_value;
    return v;
}

std::optional<std::string> env_text(const char* name) {
    return read_once(name);
}

void reset_env_switches_for_tests() {
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    c.values.clear();
}

}  // namespace zephr
