// Language pack reader: any bytes give a table whose every message can be looked up.
#include "core/LanguagePacks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const velmora::MessageTable table(
        velmora::ParseLanguagePack(std::string_view(reinterpret_cast<const char*>(data), size)));
    for (int n = 0; n < 240; ++n) static_cast<void>(table.Text(n));
    return 0;
}
