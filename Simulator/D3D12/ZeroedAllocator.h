// Storage for a resource's bytes that starts as zeros without writing them: calloc takes a large
// block fresh from the system, whose pages read as zero until first written, so a back buffer that
// nothing draws into or reads costs neither the writing nor the memory.
//
// Value-initialising an element leaves it as calloc made it, which is zero only for an element
// never used before: a vector with this allocator must not shrink and then grow again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace D3D12 {

template <typename T>
class ZeroedAllocator {
    static_assert(std::is_trivial_v<T>, "zeroed storage is for plain bytes and numbers");

public:
    using value_type = T;

    ZeroedAllocator() = default;
    template <typename U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept // NOLINT: rebinding, as allocators do
    {
    }

    T* allocate(size_t count)
    {
        if (void* block = std::calloc(count, sizeof(T)))
            return static_cast<T*>(block);
        throw std::bad_alloc();
    }
    void deallocate(T* block, size_t) noexcept { std::free(block); }

    template <typename U>
    void construct(U*) noexcept
    {
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A resource's bytes.
using ZeroedBytes = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

} // namespace D3D12
