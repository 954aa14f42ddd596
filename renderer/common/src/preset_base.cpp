/*
 * Keeps a preset's enabled switch in JSON; a missing key reads as false, a non-boolean value
 * throws.
 */
#include "lumbrix/preset_base.h"

namespace Lumbrix {

PresetBase::~PresetBase() = default;

bool PresetBase::readJson(const nlohmann::json& json) {
    enabled = json.value("enabled", false);
    return true;
}

bool PresetBase::writeJson(nlohmann::json& json) const {
    json["enabled"] = enabled;
    return true;
}

}  // namespace Lumbrix
