// Scan state reader: any bytes as a file, and any entries and names behind a header whose
// hashes check out, are read or refused as damaged; what is read keeps every link and name
// inside the state.
#include "scan/ScanState.h"
#include "ScratchFile.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    if (size == 0) return 0;
    const QString path = QFile::decodeName(fuzz::WriteScratchFile(data + 1, size - 1, ".state"));
    if (data[0] % 2 == 1) {
        // The bytes as entries and names of a state that the writer seals.
        ScanState written;
        const std::size_t entries = (size - 1) / 2 / sizeof(ScanStateEntry);
        written.entries.resize(entries);
        if (entries > 0) std::memcpy(written.entries.data(), data + 1, entries * sizeof(ScanStateEntry));
        written.names.assign(reinterpret_cast<const char*>(data) + 1 + entries * sizeof(ScanStateEntry),
                             size - 1 - entries * sizeof(ScanStateEntry));
        written.records = data[0] / 2;
        if (WriteScanState(path, written) != 0) std::abort();
    }
    ScanState state;
    if (ReadScanState(path, state) != ScanStateRead::kRead) return 0;
    for (const ScanStateEntry& entry : state.entries) {
        const std::string_view name = state.Name(entry);
        if (name.data()[name.size()] != '\0') std::abort();
        if (entry.IsFolder() && entry.link > state.entries.size()) std::abort();
    }
    return 0;
}
