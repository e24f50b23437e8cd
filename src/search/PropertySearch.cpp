/*
 * Decides which file records satisfy the property search. PropertyTerms holds the eighteen setting
 * slots, three per term, and replaces any out-of-range slot with its default at construction, so
 * Value always indexes inside the three-entry tables. MatchProperties decodes a record's numbers
 * once and ORs the terms in use. FindByProperty applies it to each file node from a start
 * position.
 */
#include "search/PropertySearch.h"

#include "core/DerivedValues.h"
#include "search/SearchScope.h"

namespace velmora {
namespace {

// An op outside 0..2 falls through the switch and matches nothing.
bool Compare(std::int64_t value, int op, std::int64_t reference) {
    switch (PropertyOperator(op)) {
        case PropertyOperator::Below: return value < reference;
        case PropertyOperator::Equal: return value == reference;
        case PropertyOperator::Above: return value > reference;
    }
    return false;
}

// The largest value each slot may hold: in use 0..1, operators and values 0..2, choices 0..1,
// the unused third slot of Channel mode and Valid tag 0.
constexpr PropertySlots kSlotMaxima = {1, 2, 2, 1, 2, 2, 1, 1, 0, 1, 2, 2, 1, 2, 2, 1, 1, 0};

// A record counts as tagged when any of its tag texts is non-empty.
bool AnyTagText(const RecordTextViews& texts) {
    for (const std::string_view text : texts) {
        if (!text.empty()) return true;
    }
    return false;
}

}  // namespace

PropertySlots DefaultPropertySlots() { return {1, 0, 0, 1, 0, 2, 1, 0, 0, 1, 2, 0, 1, 0, 2, 0, 0, 0}; }

PropertyTerms::PropertyTerms(const PropertySlots& values) : values_(values) {
    const PropertySlots defaults = DefaultPropertySlots();
    for (std::size_t i = 0; i < values_.size(); ++i) {
        // Example: a bit-rate value slot of 5 is above its maximum 2 and becomes its default 0; a
        // negative slot is replaced the same way.
        if (values_[i] < 0 || values_[i] > kSlotMaxima[i]) values_[i] = defaults[i];
    }
}

bool PropertyTerms::AnyInUse() const {
    for (int term = 0; term < kPropertyTermCount; ++term) {
        if (InUse(PropertyTerm(term))) return true;
    }
    return false;
}

std::int64_t ComparedBitrate(const RecordNumberFields& n) {
    const std::int64_t estimate = EstimateBitrate(n[0], n[1]);
    return n[1] > 0 ? SnapBitrate(estimate, n[2], n[3], n[4], n[5]) : estimate;
}

bool MatchProperties(std::string_view record, const PropertyTerms& terms) {
    RecordNumberFields n{};
    RecordNumbers(record, n);
    const auto holds = [&](PropertyTerm term) -> bool {
        const int choice = terms.Choice(term);
        const int value = terms.Value(term);
        switch (term) {
            case PropertyTerm::BitRate: return Compare(ComparedBitrate(n), choice, kBitRateValues[value]);
            case PropertyTerm::SampleRate:
                // The stored sample rate is in tens of hertz: 4410 times 10 compares against the
                // table's 44100.
                return Compare(std::int64_t(n[2]) * 10, choice, kSampleRateValues[value]);
            case PropertyTerm::ChannelMode:
                // Choice 0 (Mono) accepts mode codes 0, 3 and 4; choice 1 (Stereo) accepts 1 and
                // 2.
                return choice == 0 ? (n[3] == 0 || n[3] == 3 || n[3] == 4) : (n[3] == 1 || n[3] == 2);
            // The table index 0..2 is compared as value + 1, and a version code above 3 never
            // matches.
            case PropertyTerm::Version: return n[4] <= 3 && Compare(n[4], choice, value + 1);
            case PropertyTerm::Layer: return n[4] <= 3 && Compare(n[5], choice, value + 1);
            case PropertyTerm::ValidTag: {
                RecordTextViews texts;
                RecordTexts(record, texts);
                // Choice 0 (Present) holds when some tag text exists; choice 1 holds when none
                // does.
                return AnyTagText(texts) == (choice == 0);
            }
        }
        return false;
    };
    for (int term = 0; term < kPropertyTermCount; ++term) {
        // Terms are ORed: the first term in use that holds ends the loop, and with no term in use
        // nothing matches.
        if (terms.InUse(PropertyTerm(term)) && holds(PropertyTerm(term))) return true;
    }
    return false;
}

std::vector<Position> FindByProperty(const CollectionTree& tree, Position start, const PropertyTerms& terms) {
    std::vector<Position> found;
    for (Position p = start; p < tree.Count(); ++p) {
        // Nodes that are not files are skipped without decoding their record.
        if (IsFileNode(tree, p) && MatchProperties(tree.Text(p), terms)) found.push_back(p);
    }
    return found;
}

}  // namespace velmora
