// The rasterizer's part of a draw or a clear, waiting on its render target until somebody reads the
// target's bytes (see Resource::Defer). It carries what the command read at its GPU time: its own
// copies of the buffers' bytes, and holds on the textures, so that their bytes outlive a release.
#pragma once

#include <vector>

namespace D3D12 {

class CommandQueue;
class Resource;

class PixelWork {
public:
    virtual ~PixelWork();
    PixelWork(const PixelWork&) = delete;
    PixelWork& operator=(const PixelWork&) = delete;

    // Whether the work reads this resource's bytes (a texture), so that a write into it must wait
    // until the work has run.
    bool Reads(const Resource& resource) const;
    // Whether the work sets every byte of `target`, so that nobody can see what came before it.
    virtual bool Overwrites(const Resource& target) const = 0;
    // Computes the pixels into `target`; the rasterizer's errors stop the run, naming the command.
    void Run(Resource& target);

protected:
    // `call` and `queue` name the command in messages; `reads` are held until the work is gone.
    PixelWork(const char* call, const CommandQueue& queue, std::vector<Resource*> reads);
    virtual void Compute(Resource& target) = 0;

private:
    const char* const Call;
    const CommandQueue& Queue;
    const std::vector<Resource*> Held;
};

} // namespace D3D12
