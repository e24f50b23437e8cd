/*
 * Decides from the extension alone whether a scan catalogues a file. The text after the last dot
 * is compared, ignoring ASCII case, with eleven fixed extensions.
 */
#include "scan/AudioFileNames.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>

namespace velmora {

bool IsAudioFileName(std::string_view name) {
    static constexpr std::array<std::string_view, 11> kExtensions = {"mpa", "mp1", "mp2", "mp3", "mp+", "mpc",
                                                                     "vqf", "ogg", "wav", "mac", "ape"};
    // A name without a dot is rejected. "a.mp3.bak" yields "bak", and a trailing dot yields an
    // empty extension, which matches none.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot + 1);
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&](std::string_view audio) { return AsciiSameText(extension, audio); });
}

}  // namespace velmora
