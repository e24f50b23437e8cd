#include "platform/LocaleTextOrder.h"

#include <utility>

namespace velmora {
namespace {

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace

LocaleTextOrder::LocaleTextOrder(const QLocale& locale)
    : collates_(locale.language() != QLocale::C), collator_(locale) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

const LocaleTextOrder& LocaleTextOrder::System() {
    thread_local const LocaleTextOrder order{QLocale::system()};
    return order;
}

LocaleTextOrder::Key LocaleTextOrder::MakeKey(QString text) const {
    if (collates_) return {QString(), collator_.sortKey(text)};
    return {std::move(text).toCaseFolded(), std::nullopt};
}

int LocaleTextOrder::Compare(const Key& a, const Key& b) {
    if (a.collated && b.collated) return Sign(a.collated->compare(*b.collated));
    return Sign(a.folded.compare(b.folded));
}

int LocaleTextOrder::Compare(const QString& a, const QString& b) const {
    if (collates_) return Sign(collator_.compare(a, b));
    return Sign(a.compare(b, Qt::CaseInsensitive));
}

}  // namespace velmora
