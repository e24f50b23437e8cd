#pragma once

// Memory for the large arrays and text blocks of a collection. A large allocation is aligned to
// huge pages and advised for them where the system offers them: filling and scanning a whole
// collection then costs a fraction of the page faults and address translations.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace velmora {

// Uninitialised memory; throws std::bad_alloc when there is none. Freed with std::free.
void* AllocateLarge(std::size_t size);

template <class T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLarge(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t) noexcept { std::free(block); }

    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace velmora
