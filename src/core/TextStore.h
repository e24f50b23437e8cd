#pragma once

// Owner of the bytes of many short texts, kept in a few large blocks: no allocation per text,
// and bytes once stored never move until the store is cleared.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace velmora {

struct TextBlockDeleter {
    void operator()(char* block) const noexcept { std::free(block); }
};
using TextBlock = std::unique_ptr<char[], TextBlockDeleter>;

// An uninitialised block of bytes (see LargeAllocation.h).
TextBlock NewTextBlock(std::size_t size);

class TextStore {
public:
    // Copies text into the store and returns where it now lies.
    char* Store(std::string_view text);
    // Takes over a block the caller has filled (for example a whole file read at once).
    char* Adopt(TextBlock block, std::size_t size);
    // Takes over every block of other, which is left empty.
    void Adopt(TextStore&& other);
    // Makes room so that the next `bytes` bytes stored go into one block.
    void Reserve(std::size_t bytes);
    // Bytes held, whether still in use or not.
    std::size_t Bytes() const { return bytes_; }
    void Clear();

private:
    char* NewBlock(std::size_t size);

    std::vector<TextBlock> blocks_;
    char* free_ = nullptr;
    std::size_t freeBytes_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace velmora
