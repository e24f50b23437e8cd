/*
 * From 2 MiB up, blocks get huge-page alignment and advice; below, plain malloc.
 */
#include "core/LargeAllocation.h"

#include <algorithm>
#include <sys/mman.h>

namespace velmora {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

}  // namespace

void* AllocateLarge(std::size_t size) {
    void* block = nullptr;
    if (size >= kHugePage) {
        // aligned_alloc needs a multiple of the alignment: 3 MiB becomes 4 MiB.
        const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        block = std::aligned_alloc(kHugePage, rounded);
        if (block) ::madvise(block, rounded, MADV_HUGEPAGE);
    } else {
        // Size 0 asks for 1 byte.
        block = std::malloc(std::max<std::size_t>(size, 1));
    }
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace velmora
