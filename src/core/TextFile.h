#pragma once

// Text files read whole into memory: the bytes, their conversion to UTF-8, and their lines.

#include "core/TextStore.h"

#include <QString>

#include <cstddef>
#include <string_view>

namespace velmora {

struct FileBytes {
    TextBlock data;
    std::size_t size = 0;

    std::string_view View() const { return {data.get(), size}; }
};

// A copy of bytes already in memory.
FileBytes CopyBytes(std::string_view bytes);

// The whole content of a regular file; false when it cannot be opened or read (memory for it
// included), or is no regular file (a FIFO or a device could block or never end).
bool ReadFileBytes(const QString& path, FileBytes& bytes);

// Bytes that are not valid UTF-8 come from an older 8-bit program: they are converted from
// Windows-1252. Valid UTF-8 stays as it is, without a copy.
void ConvertToUtf8(FileBytes& bytes);

// Splits text into lines that end at CR, at LF or at CR LF; a last line without a line end is
// still a line, and a line end at the very end starts no further line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}
    bool Next(std::string_view& line);

private:
    std::string_view rest_;
};

}  // namespace velmora
