// Everything the frames draw with apart from the pipeline, made once during initialisation: the
// quad (four vertices, six indices) and the checkerboard texture in default heaps, filled through
// upload buffers by one copy on the copy queue that the CPU waits for, and a constant buffer with
// room for two items that stays mapped.
#pragma once

#include "Engine/Memory/Allocator.h"
#include "Engine/Renderer/Pipeline.h"

#include <cstdint>

struct Renderer;

inline constexpr int TextureSize = 256;
inline constexpr int64_t TexelBytes = TextureSize * TextureSize * 4;
inline constexpr uint32_t ConstantSlotBytes = 256; // one slot per item drawn

// The quad's corners at +-0.25, counter-clockwise with y up, vertex 0 at the lower left.
extern const Vertex QuadVertices[4];
extern const uint16_t QuadIndices[6];

// Texel (x, y) is white (0xFF) where x / 32 and y / 32 differ in parity, grey (0x7F) where they
// agree; alpha 0xFF. Rows are 1024 bytes apart, row 0 first.
void FillCheckerboard(uint8_t* texels);

// The shader-visible descriptor heap of one descriptor: the texture's view.
bool CreateSrvHeap(Renderer* renderer);

// The vertex, index and constant buffers, the texels and the texture, the copy to the GPU, the
// texture's view and the wait for the copy.
bool CreateStaticResources(Renderer* renderer, LinearAllocator* initAllocator);
