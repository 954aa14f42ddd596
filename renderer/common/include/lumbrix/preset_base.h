// The base of every preset kind: the flag that says whether the preset takes
// part, and its JSON form, which every kind extends with its own keys.
#pragma once

#include <nlohmann/json.hpp>

namespace Lumbrix {

class PresetBase {
public:
    bool enabled = true;

    virtual ~PresetBase();
    // "enabled", false when the key is missing; true unless a kind refuses.
    virtual bool readJson(const nlohmann::json& json);
    virtual bool writeJson(nlohmann::json& json) const;
};

}  // namespace Lumbrix
