#pragma once

// Lower case by the user's locale into a buffer that is reused from text to text, so that a
// search over a million names allocates nothing per name.

#include <string>
#include <string_view>

namespace velmora {

class LowerCaseBuffer {
public:
    // The text in lower case; valid until the next call.
    std::string_view Lower(std::string_view text);

private:
    std::string buffer_;
};

// True when `part` occurs in `text` as a contiguous run of bytes; an empty part always does.
bool ContainsBytes(std::string_view text, std::string_view part);

}  // namespace velmora
