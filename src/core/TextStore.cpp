/*
 * Hands out text bytes from large blocks that the store owns in blocks_. free_ and freeBytes_
 * describe the unused tail of the newest block that Store fills, and bytes_ counts the full size
 * of every block. Adopted blocks join blocks_ without becoming that tail.
 */
#include "core/TextStore.h"

#include "core/LargeAllocation.h"

#include <algorithm>
#include <cstring>

namespace velmora {
namespace {

constexpr std::size_t kSmallestBlock = std::size_t(16) << 10;
constexpr std::size_t kLargestBlock = std::size_t(16) << 20;

}  // namespace

TextBlock NewTextBlock(std::size_t size) { return TextBlock(static_cast<char*>(AllocateLarge(size))); }

char* TextStore::Store(std::string_view text) {
    // A text that does not fit gets a new block of at least a quarter of the bytes held, clamped
    // to 16 KiB to 16 MiB: with 200 KiB held, a 100-byte text opens a 50 KiB block. The unused
    // rest of the old block is abandoned.
    if (text.size() > freeBytes_) {
        const std::size_t grown = std::clamp(bytes_ / 4, kSmallestBlock, kLargestBlock);
        free_ = NewBlock(std::max(text.size(), grown));
        freeBytes_ = std::max(text.size(), grown);
    }
    char* stored = free_;
    if (!text.empty()) std::memcpy(stored, text.data(), text.size());
    free_ += text.size();
    freeBytes_ -= text.size();
    return stored;
}

char* TextStore::Adopt(TextBlock block, std::size_t size) {
    blocks_.push_back(std::move(block));
    bytes_ += size;
    return blocks_.back().get();
}

void TextStore::Adopt(TextStore&& other) {
    if (&other == this) return;
    blocks_.reserve(blocks_.size() + other.blocks_.size());
    for (auto& block : other.blocks_) blocks_.push_back(std::move(block));
    bytes_ += other.bytes_;
    // Clear also drops other's free pointer, so other can no longer write into blocks this store
    // now owns.
    other.blocks_.clear();
    other.Clear();
}

void TextStore::Reserve(std::size_t bytes) {
    // As in Store, opening a new block leaves the old tail unused.
    if (bytes <= freeBytes_) return;
    free_ = NewBlock(bytes);
    freeBytes_ = bytes;
}

void TextStore::Clear() {
    blocks_.clear();
    free_ = nullptr;
    freeBytes_ = 0;
    bytes_ = 0;
}

char* TextStore::NewBlock(std::size_t size) {
    return Adopt(NewTextBlock(size), size);
}

}  // namespace velmora
