#pragma once
// The program's frame, for the end-to-end test and the benchmark: a 512 x 512 target cleared
// to grey, then one indexed draw of a quad at x, y = +-0.25 plus an offset, textured from a
// 256 x 256 checkerboard with point sampling and clamp, multiplied by per-vertex colours, with
// back faces culled and FrontCounterClockwise. The shaders do what the program's do.

#include "Simulator/Gpu/Gpu.h"
#include "Tests/Gpu/Image.h"

#include <array>
#include <memory>

namespace GpuTest {

struct QuadVertex {
    float Position[3];
    float Uv[2];
    float Color[4];
};

using QuadColors = std::array<std::array<float, 4>, 4>;

class QuadScene {
public:
    static constexpr uint32_t TargetSize = 512;
    static constexpr uint32_t TextureSize = 256;
    static constexpr uint32_t CheckerSquare = 32; // texels per checkerboard square
    static constexpr float ClearColor[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr Pixel LightTexel = {240, 200, 40, 255};
    static constexpr Pixel DarkTexel = {20, 60, 120, 255};

    // Vertices counter-clockwise from the bottom left (y up), texture v running downwards.
    explicit QuadScene(const QuadColors& colors);
    ~QuadScene();

    void SetOffset(float x, float y);
    Gpu::DrawStats DrawFrame();

    Image Target;
    Image Texture;

private:
    class VertexShader;
    class PixelShader;

    std::array<QuadVertex, 4> vertices_;
    std::array<uint16_t, 6> indices_ = {0, 1, 2, 0, 2, 3};
    std::unique_ptr<VertexShader> vertexShader_;
    std::unique_ptr<PixelShader> pixelShader_;
    Gpu::DrawState state_;
};

} // namespace GpuTest
