/*
 * Lowers text into a buffer reused from call to call, byte by byte for ASCII and through
 * LocaleLower for the whole text once any byte is 0x80 or more, and tests for byte substrings with
 * memmem.
 */
#include "search/CaseFolding.h"

#include "platform/Text.h"

#include <cstring>

namespace velmora {

std::string_view LowerCaseBuffer::Lower(std::string_view text) {
    buffer_.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The ASCII bytes lowered so far are discarded, and LocaleLower's result becomes the
        // buffer.
        if (static_cast<unsigned char>(c) >= 0x80) {
            buffer_ = LocaleLower(text);
            return buffer_;
        }
        buffer_[i] = AsciiLower(c);
    }
    return buffer_;
}

bool ContainsBytes(std::string_view text, std::string_view part) {
    if (part.empty()) return true;
    return ::memmem(text.data(), text.size(), part.data(), part.size()) != nullptr;
}

}  // namespace velmora
