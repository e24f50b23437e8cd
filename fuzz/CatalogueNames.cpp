// Catalogue names: any name on disk is stored in a form that a record keeps as it is, and that
// leads back to exactly that name; any stored text at all maps to some name on disk.
#include "core/RecordCodec.h"
#include "platform/CatalogueNames.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static_cast<void>(velmora::DiskName(bytes));
    // A name on disk holds no "/" and no NUL.
    if (bytes.empty() || bytes.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) return 0;
    const std::string stored = velmora::CatalogueName(bytes);
    if (velmora::DiskName(stored) != QByteArray(bytes.data(), qsizetype(bytes.size()))) std::abort();
    if (stored.find('\\') != std::string::npos) std::abort();
    const std::string record = velmora::BuildFileRecord(stored, {}, {});
    if (velmora::RecordName(record) != stored) std::abort();
    return 0;
}
