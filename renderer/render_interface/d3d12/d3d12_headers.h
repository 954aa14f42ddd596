// The Direct3D 12 headers: over their Windows-type stubs on other systems.
// On Windows the toolchain's RPC header is read first, so the newer
// Direct3D 12 header takes it as it is rather than asking for a newer one.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <rpc.h>
#include <rpcndr.h>
#else
#include <wsl/winadapter.h>
#endif
#include <directx/d3d12.h>
#include <directx/dxgiformat.h>
