#pragma once

// The property search: files that satisfy at least one of the property terms in use (bit rate,
// sample rate, channel mode, MPEG version, MPEG layer, presence of a tag).

#include "core/CollectionTree.h"
#include "core/RecordCodec.h"

#include <array>
#include <string_view>
#include <vector>

namespace velmora {

enum class PropertyTerm { BitRate, SampleRate, ChannelMode, Version, Layer, ValidTag };
inline constexpr int kPropertyTermCount = 6;

// Operators of the comparing terms.
enum class PropertyOperator { Below = 0, Equal = 1, Above = 2 };

// The eighteen values of the setting Property0..17: three per term, in use, operator or choice,
// value.
using PropertySlots = std::array<int, 18>;

// The values of a new installation.
PropertySlots DefaultPropertySlots();

class PropertyTerms {
public:
    // A slot outside the range its place allows falls back to that slot's default.
    explicit PropertyTerms(const PropertySlots& values);

    const PropertySlots& Slots() const { return values_; }
    bool InUse(PropertyTerm term) const { return Slot(term, 0) != 0; }
    bool AnyInUse() const;
    // The operator of a comparing term, or the choice of Channel mode (0 Mono, 1 Stereo) and of
    // Valid tag (0 Present, 1 Not present).
    int Choice(PropertyTerm term) const { return Slot(term, 1); }
    // The index of the value in the term's table (see the texts in ResultTexts.h).
    int Value(PropertyTerm term) const { return Slot(term, 2); }

private:
    int Slot(PropertyTerm term, int slot) const { return values_[std::size_t(term) * 3 + std::size_t(slot)]; }
    PropertySlots values_;
};

// The values the comparing terms refer to, by table index.
inline constexpr std::array<int, 3> kBitRateValues = {128, 160, 192};
inline constexpr std::array<int, 3> kSampleRateValues = {22050, 32000, 44100};

// The bit rate a file record is compared by: the snapped nominal rate when its duration is
// positive, else (variable bit rate, or no duration) the estimate itself.
std::int64_t ComparedBitrate(const RecordNumberFields& numbers);

// True when the file record satisfies at least one term in use.
bool MatchProperties(std::string_view record, const PropertyTerms& terms);

// The file nodes from `start` on, in tree order, for which MatchProperties holds.
std::vector<Position> FindByProperty(const CollectionTree& tree, Position start, const PropertyTerms& terms);

}  // namespace velmora
