// The pixel and vertex formats of DXGI that the simulated Direct3D 12 and DXGI take, with their
// documented numbers.
#pragma once

typedef enum DXGI_FORMAT : int {
    DXGI_FORMAT_UNKNOWN = 0,
    DXGI_FORMAT_R32G32B32A32_FLOAT = 2,
    DXGI_FORMAT_R32G32B32_FLOAT = 6,
    DXGI_FORMAT_R32G32_FLOAT = 16,
    DXGI_FORMAT_R8G8B8A8_UNORM = 28,
    DXGI_FORMAT_R16_UINT = 57,
} DXGI_FORMAT;
