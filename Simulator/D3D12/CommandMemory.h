// The memory of the commands that lists record and of the pixel work they leave pending: a pool
// that keeps what they give back for the next frame's, which are much the same, so that a steady
// frame takes nothing from the heap. One per process, used only by the machine's thread.
//
// Under AddressSanitizer the pool steps aside, so that a command used after it is gone is caught.
#pragma once

#include <cstddef>
#include <memory_resource>

namespace D3D12 {

std::pmr::memory_resource& CommandMemory();

// A base whose objects, of any derived class, are made in CommandMemory.
class InCommandMemory {
public:
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object, std::size_t bytes) noexcept;
};

} // namespace D3D12
