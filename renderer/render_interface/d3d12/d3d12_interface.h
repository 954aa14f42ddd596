// The entry of the Direct3D 12 back end.
#pragma once

#include <memory>

#include "torvid/render_objects.h"

namespace torvid {

// Null when no DXGI factory could be made, and always on systems without
// Direct3D 12: the application then falls back to the other graphics API.
std::unique_ptr<RenderInterface> CreateD3D12Interface();

}  // namespace torvid
