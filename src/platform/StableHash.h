#pragma once

// A 64-bit hash that stays the same across runs, builds and machines, for what the program keeps
// on disk and finds again later (keys of its own files, fingerprints of their contents). Not for
// anything an attacker picks.

#include <cstdint>
#include <string_view>

namespace velmora {

std::uint64_t StableHash(std::string_view bytes, std::uint64_t seed = 0);
// The hash of a sequence of hashes: order matters.
std::uint64_t CombineHashes(std::uint64_t hash, std::uint64_t next);

}  // namespace velmora
