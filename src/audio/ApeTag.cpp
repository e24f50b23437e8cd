#include "audio/ApeTag.h"

#include "audio/ByteOrder.h"
#include "audio/Id3v1.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velmora {

namespace {

constexpr std::size_t kFooterSize = 32;
constexpr std::uint32_t kItemTypeMask = 0x06;  // 0: UTF-8 text
constexpr std::size_t kMinItemSize = 8 + 2;    // lengths and flags, a one-letter key and its zero
// Taggers write the items smallest first, so the texts come before any picture.
constexpr std::size_t kMaxItemBytes = 1 << 20;

// The offset the footer ends at: the file's end, or the start of its ID3v1 tag.
std::int64_t TagEnd(AudioFile& file) {
    std::uint8_t mark[3];
    const std::int64_t id3v1 = file.Size() - kId3v1Size;
    return id3v1 >= 0 && file.ReadExact(id3v1, mark, 3) && std::memcmp(mark, "TAG", 3) == 0 ? id3v1 : file.Size();
}

}  // namespace

bool ReadApeTag(AudioFile& file, TagTexts& texts) {
    const std::int64_t end = TagEnd(file);
    std::uint8_t footer[kFooterSize];
    if (end < std::int64_t(kFooterSize) || !file.ReadExact(end - std::int64_t(kFooterSize), footer, kFooterSize) ||
        std::memcmp(footer, "APETAGEX", 8) != 0) {
        return false;
    }
    const std::int64_t size = LoadLE32(footer + 12);  // the items and the footer
    std::uint32_t count = LoadLE32(footer + 16);
    if (size < std::int64_t(kFooterSize) || size > end) return false;
    const std::size_t itemBytes = std::min(std::size_t(size) - kFooterSize, kMaxItemBytes);
    std::vector<std::uint8_t> items(itemBytes);
    if (!file.ReadExact(end - size, items.data(), itemBytes)) return false;
    std::size_t at = 0;
    for (; count > 0 && itemBytes - at >= kMinItemSize; --count) {
        const std::uint32_t valueSize = LoadLE32(items.data() + at);
        const std::uint32_t flags = LoadLE32(items.data() + at + 4);
        const char* key = reinterpret_cast<const char*>(items.data() + at + 8);
        const std::size_t keyLength = strnlen(key, itemBytes - at - 8);
        const std::size_t valueAt = at + 8 + keyLength + 1;
        if (valueAt > itemBytes || valueSize > itemBytes - valueAt) break;
        if ((flags & kItemTypeMask) == 0) {
            const std::string_view value(reinterpret_cast<const char*>(items.data() + valueAt), valueSize);
            // Several values of one item are separated by zero bytes: the first is the text.
            TakeTagField(texts, {key, keyLength}, value.substr(0, value.find('\0')));
        }
        at = valueAt + valueSize;
    }
    return true;
}

}  // namespace velmora
