/*
 * Hashes a byte string with MurmurHash64A and chains hashes with CombineHashes, so the same bytes
 * give the same value on every machine.
 */
#include "platform/StableHash.h"

#include <cstring>
#include <endian.h>

namespace velmora {
namespace {

// MurmurHash64A: eight bytes a step, well mixed, and fast enough for megabytes at a time.
constexpr std::uint64_t kMultiplier = 0xc6a4a7935bd1e995ULL;
constexpr int kShift = 47;

std::uint64_t MixWord(std::uint64_t word) {
    word *= kMultiplier;
    word ^= word >> kShift;
    return word * kMultiplier;
}

}  // namespace

std::uint64_t StableHash(std::string_view bytes, std::uint64_t seed) {
    // The length enters first, so "a" and "a\0" start from different states.
    std::uint64_t hash = seed ^ (bytes.size() * kMultiplier);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 8; data += 8, left -= 8) {
        std::uint64_t word;
        // memcpy reads unaligned data, and le64toh fixes the byte order so that big-endian
        // machines get the same words.
        std::memcpy(&word, data, 8);
        hash = (hash ^ MixWord(le64toh(word))) * kMultiplier;
    }
    if (left > 0) {
        std::uint64_t tail = 0;
        for (std::size_t i = 0; i < left; ++i) tail |= std::uint64_t(static_cast<unsigned char>(data[i])) << (8 * i);
        hash = (hash ^ tail) * kMultiplier;
    }
    hash ^= hash >> kShift;
    hash *= kMultiplier;
    return hash ^ (hash >> kShift);
}

std::uint64_t CombineHashes(std::uint64_t hash, std::uint64_t next) {
    // Only next is mixed before the XOR, so swapping the two arguments gives a different result.
    return (hash ^ MixWord(next)) * kMultiplier + 0x9e3779b97f4a7c15ULL;
}

}  // namespace velmora
