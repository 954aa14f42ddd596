// The JSON forms of the renderer's small records, found by the JSON
// library's conversions: vectors as arrays of numbers, the RDP's tile
// descriptor and image record as objects of unsigned numbers. Errors of the
// library reach the caller.
#pragma once

#include <nlohmann/json.hpp>

#include "lumbrix/float3.h"
#include "lumbrix/matrix_math.h"
#include "lumbrix/rdp.h"

namespace Lumbrix {

void to_json(nlohmann::json& j, const float3& v);
void from_json(const nlohmann::json& j, float3& v);
void to_json(nlohmann::json& j, const float4& v);
void from_json(const nlohmann::json& j, float4& v);
void to_json(nlohmann::json& j, const TileDescriptor& tile);
void from_json(const nlohmann::json& j, TileDescriptor& tile);
void to_json(nlohmann::json& j, const ImageDescriptor& image);
void from_json(const nlohmann::json& j, ImageDescriptor& image);

}  // namespace Lumbrix
