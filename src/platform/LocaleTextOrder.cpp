#include "platform/LocaleTextOrder.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <thread>

namespace velmora {
namespace {

// Below this many texts one thread is quicker than starting others.
constexpr std::size_t kParallelSize = 100000;

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

const UChar* Units(const QString& text) { return reinterpret_cast<const UChar*>(text.utf16()); }

// Each UTF-16 code unit coded as UTF-8 codes a character (surrogates one by one): the bytes of
// two texts then compare as their code units do, and ASCII takes one byte.
std::string CodeUnitBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            bytes += char(u);
        } else if (u < 0x800) {
            bytes += char(0xC0 | (u >> 6));
            bytes += char(0x80 | (u & 0x3F));
        } else {
            bytes += char(0xE0 | (u >> 12));
            bytes += char(0x80 | ((u >> 6) & 0x3F));
            bytes += char(0x80 | (u & 0x3F));
        }
    }
    return bytes;
}

// Case folded: ASCII texts, the most common, without a folded copy of the text.
std::string FoldedCodeUnitBytes(const QString& text) {
    std::string bytes(std::size_t(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x80) return CodeUnitBytes(text.toCaseFolded());
        bytes[std::size_t(i)] = char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    }
    return bytes;
}

// The same settings as Qt's collator, so that both order a locale's texts alike.
UCollator* OpenCollator(const QLocale& locale, Qt::CaseSensitivity sensitivity) {
    if (locale.language() == QLocale::C) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale.bcp47Name().replace(u'-', u'_').toLatin1().constData(), &status);
    if (U_FAILURE(status)) return nullptr;
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH,
                      sensitivity == Qt::CaseSensitive ? UCOL_DEFAULT_STRENGTH : UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_SUCCESS(status)) return collator;
    ucol_close(collator);
    return nullptr;
}

// Eight bytes of a key from `from` on, zero-padded, as a number: numbers that differ order their
// keys.
std::uint64_t Head(std::string_view bytes, std::size_t from) {
    unsigned char head[8] = {};
    if (from < bytes.size()) std::memcpy(head, bytes.data() + from, std::min<std::size_t>(bytes.size() - from, 8));
    std::uint64_t number = 0;
    for (const unsigned char byte : head) number = number << 8 | byte;
    return number;
}

}  // namespace

LocaleTextOrder::LocaleTextOrder(const QLocale& locale, Qt::CaseSensitivity sensitivity)
    : locale_(locale), sensitivity_(sensitivity), collator_(OpenCollator(locale, sensitivity)) {}

LocaleTextOrder::~LocaleTextOrder() {
    if (collator_) ucol_close(collator_);
}

const LocaleTextOrder& LocaleTextOrder::System() {
    thread_local const LocaleTextOrder order{QLocale::system()};
    return order;
}

const LocaleTextOrder& LocaleTextOrder::SystemCaseSensitive() {
    thread_local const LocaleTextOrder order{QLocale::system(), Qt::CaseSensitive};
    return order;
}

LocaleTextOrder::Key LocaleTextOrder::MakeKey(const QString& text) const {
    if (!collator_)
        return {sensitivity_ == Qt::CaseSensitive ? CodeUnitBytes(text) : FoldedCodeUnitBytes(text)};
    std::array<uint8_t, 512> buffer;
    // The length returned counts the key's closing zero byte, which no comparison needs.
    const int32_t length =
        ucol_getSortKey(collator_, Units(text), int32_t(text.size()), buffer.data(), int32_t(buffer.size()));
    if (length <= int32_t(buffer.size()))
        return {
            std::string(reinterpret_cast<const char*>(buffer.data()), std::size_t(std::max(length - 1, 0)))};
    std::string bytes(std::size_t(length), '\0');
    ucol_getSortKey(collator_, Units(text), int32_t(text.size()), reinterpret_cast<uint8_t*>(bytes.data()),
                    length);
    bytes.pop_back();
    return {std::move(bytes)};
}

std::vector<LocaleTextOrder::Key> LocaleTextOrder::MakeKeys(const std::vector<QString>& texts) const {
    std::vector<Key> keys(texts.size());
    const auto fill = [&](const LocaleTextOrder& order, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) keys[i] = order.MakeKey(texts[i]);
    };
    const std::size_t threads =
        texts.size() < kParallelSize ? 1 : std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t share = (texts.size() + threads - 1) / threads;
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const LocaleTextOrder order(locale_, sensitivity_);  // a collator serves one thread
            fill(order, t * share, std::min(texts.size(), (t + 1) * share));
        });
    }
    fill(*this, 0, std::min(texts.size(), share));
    for (std::thread& worker : workers) worker.join();
    return keys;
}

LocaleTextOrder::Key LocaleTextOrder::FoldedKey(const QString& text) { return {FoldedCodeUnitBytes(text)}; }

int LocaleTextOrder::Compare(const Key& a, const Key& b) { return Sign(a.bytes.compare(b.bytes)); }

int LocaleTextOrder::Compare(const QString& a, const QString& b) const {
    if (!collator_) return Sign(a.compare(b, sensitivity_));
    return Sign(int(ucol_strcoll(collator_, Units(a), int32_t(a.size()), Units(b), int32_t(b.size()))));
}

std::vector<std::size_t> LocaleTextOrder::StableOrder(const std::vector<Key>& keys, bool descending) {
    // Most comparisons end at the numbers kept beside each entry; only equal heads read the keys.
    struct Entry {
        std::uint64_t head;
        std::uint64_t next;
        std::string_view key;
        std::size_t position;
    };
    std::vector<Entry> entries;
    entries.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        entries.push_back({Head(keys[i].bytes, 0), Head(keys[i].bytes, 8), keys[i].bytes, i});
    }
    const auto before = [descending](const Entry& a, const Entry& b) {
        if (a.head != b.head) return (a.head < b.head) != descending;
        if (a.next != b.next) return (a.next < b.next) != descending;
        if (const int order = a.key.compare(b.key); order != 0) return (order < 0) != descending;
        return a.position < b.position;
    };
    // A long list: its halves sorted on two threads, then merged.
    const auto middle = entries.begin() + std::ptrdiff_t(entries.size() / 2);
    if (entries.size() >= kParallelSize && std::thread::hardware_concurrency() > 1) {
        std::thread firstHalf([&] { std::sort(entries.begin(), middle, before); });
        std::sort(middle, entries.end(), before);
        firstHalf.join();
        std::inplace_merge(entries.begin(), middle, entries.end(), before);
    } else {
        std::sort(entries.begin(), entries.end(), before);
    }
    std::vector<std::size_t> order;
    order.reserve(entries.size());
    for (const Entry& entry : entries) order.push_back(entry.position);
    return order;
}

}  // namespace velmora
