#include "platform/LocaleTextOrder.h"

#include <utility>

namespace velmora {
namespace {

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace

LocaleTextOrder::LocaleTextOrder(const QLocale& locale, Qt::CaseSensitivity sensitivity)
    : collates_(locale.language() != QLocale::C), sensitivity_(sensitivity), collator_(locale) {
    collator_.setCaseSensitivity(sensitivity);
}

const LocaleTextOrder& LocaleTextOrder::System() {
    thread_local const LocaleTextOrder order{QLocale::system()};
    return order;
}

const LocaleTextOrder& LocaleTextOrder::SystemCaseSensitive() {
    thread_local const LocaleTextOrder order{QLocale::system(), Qt::CaseSensitive};
    return order;
}

LocaleTextOrder::Key LocaleTextOrder::MakeKey(QString text) const {
    if (collates_) return {QString(), collator_.sortKey(text)};
    if (sensitivity_ == Qt::CaseSensitive) return {std::move(text), std::nullopt};
    return {std::move(text).toCaseFolded(), std::nullopt};
}

int LocaleTextOrder::Compare(const Key& a, const Key& b) {
    if (a.collated && b.collated) return Sign(a.collated->compare(*b.collated));
    return Sign(a.folded.compare(b.folded));
}

int LocaleTextOrder::Compare(const QString& a, const QString& b) const {
    if (collates_) return Sign(collator_.compare(a, b));
    return Sign(a.compare(b, sensitivity_));
}

}  // namespace velmora
