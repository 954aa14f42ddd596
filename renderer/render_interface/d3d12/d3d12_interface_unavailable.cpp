// Systems without DXGI and Direct3D 12 have no Direct3D 12 interface.
#include "d3d12_interface.h"

namespace torvid {

std::unique_ptr<RenderInterface> CreateD3D12Interface() {
    return nullptr;
}

}  // namespace torvid
