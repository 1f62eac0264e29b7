#include "Simulator/D3D12/CommandMemory.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace D3D12 {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif
#else
constexpr bool Pooled = true;
#endif

// Blocks of up to MaxPooledBytes, in sizes of whole granules: a block given back goes on the list
// of its size, and the next request of that size takes it again. Nothing goes back to the heap,
// so the pool holds what the busiest frame needed at once. Larger blocks come from the heap.
class RecyclingPool final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t Granule = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    static constexpr std::size_t MaxPooledBytes = 4096;

private:
    struct FreeBlock {
        FreeBlock* Next;
    };

    static bool PooledSize(std::size_t bytes, std::size_t alignment)
    {
        return bytes <= MaxPooledBytes && alignment <= Granule;
    }
    static std::size_t Granules(std::size_t bytes) { return (std::max<std::size_t>(bytes, 1) + Granule - 1) / Granule; }

    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        if (!PooledSize(bytes, alignment))
            return ::operator new(bytes, std::align_val_t(alignment));
        FreeBlock*& free = Free[Granules(bytes)];
        if (!free)
            return ::operator new(Granules(bytes) * Granule);
        return std::exchange(free, free->Next);
    }

    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override
    {
        if (!PooledSize(bytes, alignment)) {
            ::operator delete(block, std::align_val_t(alignment));
            return;
        }
        FreeBlock*& free = Free[Granules(bytes)];
        free = new (block) FreeBlock{free};
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::array<FreeBlock*, MaxPooledBytes / Granule + 1> Free{}; // by size in granules
};

} // namespace

std::pmr::memory_resource& CommandMemory()
{
    if constexpr (!Pooled)
        return *std::pmr::new_delete_resource();
    // Never destroyed: a command may outlive the static objects at exit.
    static auto* pool = new RecyclingPool;
    return *pool;
}

void* InCommandMemory::operator new(std::size_t bytes)
{
    return CommandMemory().allocate(bytes, alignof(std::max_align_t));
}

void InCommandMemory::operator delete(void* object, std::size_t bytes) noexcept
{
    CommandMemory().deallocate(object, bytes, alignof(std::max_align_t));
}

} // namespace D3D12
