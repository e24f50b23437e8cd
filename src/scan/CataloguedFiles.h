#pragma once

// The file records of a catalogued volume, copied out of the collection so that an update on
// another thread may reuse them, with the fingerprint of the volume's contents that tells whether
// a kept scan state (ScanState.h) describes this very volume: the levels and texts of every folder
// and file below it in order, marks left out (a scan never marks), the volume's own record left
// out (its name, date and serial may change without its contents).

#include "core/CollectionTree.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

std::uint64_t VolumeContentHash(const CollectionTree& tree, Position volume);

class CataloguedFiles {
public:
    CataloguedFiles() = default;
    CataloguedFiles(const CollectionTree& tree, Position volume);

    std::uint64_t ContentHash() const { return hash_; }
    std::size_t Count() const { return ends_.size(); }
    // The n-th file record in collection order, unmarked.
    std::string_view Record(std::size_t n) const {
        const std::size_t begin = n == 0 ? 0 : ends_[n - 1];
        return std::string_view(texts_).substr(begin, ends_[n] - begin);
    }

private:
    std::uint64_t hash_ = 0;
    std::string texts_;
    std::vector<std::size_t> ends_;
};

}  // namespace velmora
