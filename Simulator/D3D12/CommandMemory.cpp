#include "Simulator/D3D12/CommandMemory.h"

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

} // namespace

std::pmr::memory_resource& CommandMemory()
{
    if constexpr (!Pooled)
        return *std::pmr::new_delete_resource();
    // Never destroyed: a command may outlive the static objects at exit.
    static auto* pool = new std::pmr::unsynchronized_pool_resource;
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
