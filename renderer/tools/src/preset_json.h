// Reading and writing the presets' JSON values: numbers convert through the
// JSON library's arithmetic conversion (a boolean gives 0 or 1, a float is
// truncated for an integer), floats are written as the doubles they equal,
// and colours and vectors are arrays read by index. Wrongly typed values
// raise the library's errors.
#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

namespace Lumbrix::preset_json {

// Throws the JSON library's type error unless `json` is an object.
inline void requireObject(const nlohmann::json& json) { (void)json.get_ref<const nlohmann::json::object_t&>(); }

template <typename T>
T value(const nlohmann::json& object, const char* key, T fallback) {
    return object.contains(key) ? object.at(key).template get<T>() : fallback;
}

inline bool flag(const nlohmann::json& object, const char* key, bool fallback) {
    return object.contains(key) ? object.at(key).template get_ref<const nlohmann::json::boolean_t&>() : fallback;
}

template <std::size_t N>
void floats(const nlohmann::json& object, const char* key, float (&out)[N], const float (&fallback)[N]) {
    if (!object.contains(key)) {
        for (std::size_t i = 0; i < N; ++i) out[i] = fallback[i];
        return;
    }
    const nlohmann::json& array = object.at(key);
    for (std::size_t i = 0; i < N; ++i) out[i] = array.at(i).template get<float>();
}

inline nlohmann::json number(float value) { return nlohmann::json(static_cast<double>(value)); }

template <std::size_t N>
nlohmann::json array(const float (&values)[N]) {
    nlohmann::json out = nlohmann::json::array();
    for (float v : values) out.push_back(number(v));
    return out;
}

}  // namespace Lumbrix::preset_json
